#pragma once
// A whole program run for a test, over the database fixtures.
#include "tests/support/dbfixtures.h"
#include "tests/support/memorypasswordstore.h"
#include "tests/support/scripteddialogs.h"

#include "data/provider.h"

#include <QString>
#include <QStringList>
#include <memory>

class QTemporaryDir;

namespace fixtures {

// A whole program run for a test: HOME and the all-users folder in a fresh
// temporary folder, passwords in memory, every message box scripted, no
// pauses at start-up. start() creates the windows and shows the main
// window; the destructor ends the run.
class ProgramRun {
public:
    ProgramRun();
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    QString home() const;
    dialogs::ScriptedDialogs &dialogs() { return *m_dialogs; }
    keychain::MemoryPasswordStore &passwords() { return *m_store; }

    // The default database file, copied from the template, with the
    // statements run on it.
    QString prepareDatabase(const QStringList &statements = {});
    // A new database on the private MariaDB server made by the creation
    // script, with the statements run on it, and the configuration file
    // pointing at it; dropped when the run ends.
    QString prepareMariaDb(const QStringList &statements = {});
    // prepareMariaDb() for MySQL, else prepareDatabase().
    void prepare(Provider provider, const QStringList &statements = {});
    void start();
    void stop();
    bool started() const { return m_started; }

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<keychain::MemoryPasswordStore> m_store;
    keychain::PasswordStore *m_previousStore = nullptr;
    std::unique_ptr<dialogs::ScriptedDialogs> m_dialogs;
    bool m_started = false;
    QString m_mariaDb;
};

// Clicks a row of the contract list in its first shown column, as a user
// picks a contract; the list scrolls to it first.
void clickListRow(int row);

} // namespace fixtures
