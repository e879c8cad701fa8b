/*
 * Runs the whole program inside a test with its surroundings replaced, and clicks in its contract
 * list. The constructor of ProgramRun redirects folders, password store and dialogs; one of the
 * prepare methods then sets up a database, start() creates the windows and waits for the start-up
 * to begin, and stop() or the destructor takes them down.
 */
#include "tests/support/fixtures.h"

#include "app/mainprogram.h"
#include "app/startup.h"
#include "app/tform1.h"
#include "data/keychain.h"
#include "data/paths.h"
#include "data/programstate.h"
#include "tests/support/byname.h"
#include "tests/support/testsupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

namespace fixtures {

ProgramRun::ProgramRun()
    : m_home(std::make_unique<QTemporaryDir>()), m_store(std::make_unique<keychain::MemoryPasswordStore>())
{
    qputenv("HOME", m_home->path().toUtf8());
    qputenv(paths::kAllUsersConfigDirEnv, (m_home->path() + QStringLiteral("/shared")).toUtf8());
    m_previousStore = keychain::setStore(m_store.get());
    m_dialogs = std::make_unique<dialogs::ScriptedDialogs>();
    resetProgramState();
    StartupSequence::PauseMs = 0;
}

ProgramRun::~ProgramRun()
{
    // The windows go first, while the database, the scripted dialogs and the password store they
    // may use still exist.
    stop();
    if (!m_mariaDb.isEmpty())
        testsupport::dropMariaDbDatabase(m_mariaDb);
    m_dialogs.reset();
    keychain::setStore(m_previousStore);
}

QString ProgramRun::home() const { return m_home->path(); }

QString ProgramRun::prepareDatabase(const QStringList &statements)
{
    QDir().mkpath(paths::defaultDatabaseDir());
    const QString file = testsupport::copyTemplateDatabase(paths::defaultDatabaseDir());
    sqliteExec(file, statements);
    return file;
}

QString ProgramRun::prepareMariaDb(const QStringList &statements)
{
    const testsupport::MariaDb m = testsupport::mariaDb();
    // Kept in the member at once, so the destructor drops the database even when a later step here
    // throws.
    m_mariaDb = testsupport::createMariaDbFromScript(QStringLiteral("qv_run"));
    mariaDbExec(m_mariaDb, statements);
    m_store->writePassword(QStringLiteral("MySQL"), m.password);
    // The password goes into the store above and not into this file. The last arg() fills %3 and
    // %4 in one pass, so a percent sequence in the user name is not replaced again.
    writeFile(paths::userConfigFile(),
              QStringLiteral("[Database]\nDBSource=2\n[MySQL]\nServer=%1\nPort=%2\nUser=%3\nDBName=%4\n")
                  .arg(m.host)
                  .arg(m.port)
                  .arg(m.user, m_mariaDb)
                  .toUtf8());
    return m_mariaDb;
}

void ProgramRun::prepare(Provider provider, const QStringList &statements)
{
    if (provider == Provider::MySQL)
        prepareMariaDb(statements);
    else
        prepareDatabase(statements);
}

void ProgramRun::start()
{
    createWindows();
    // Set before the wait, so that stop() still destroys the windows when the wait throws; it
    // stays false when createWindows() throws.
    m_started = true;
    Form1->show();
    // the start-up runs once the window is on screen
    QDeadlineTimer deadline(30000);
    while (Form1 && Form1->startup().scheduled() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (Form1 && Form1->startup().scheduled())
        throw std::runtime_error("the start-up did not begin within 30 s");
}

void ProgramRun::stop()
{
    if (!m_started)
        return;
    destroyWindows();
    m_started = false;
}

void clickListRow(int row)
{
    QTableView *grid = byName<QTableView>(Form1, "DBAdvGrid1");
    int column = 0;
    // With columns 0 and 1 hidden this stops at 2; a hidden cell has no visible rectangle to
    // click.
    while (grid->horizontalHeader()->isSectionHidden(column))
        ++column;
    const QModelIndex index = grid->model()->index(row, column);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

} // namespace fixtures
