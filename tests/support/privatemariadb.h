#pragma once
// A MariaDB server of one test's own, for tests that stop the server: made
// and started as tools/services/mariadb.sh does it, in a temporary folder,
// and shut down again. From its start, testsupport::mariaDb() and the
// fixtures built on it point at it; the destructor stops it and points them
// back at the shared server.
#include "tests/support/testsupport.h"

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class PrivateMariaDb {
public:
    PrivateMariaDb();
    ~PrivateMariaDb();
    PrivateMariaDb(const PrivateMariaDb &) = delete;
    PrivateMariaDb &operator=(const PrivateMariaDb &) = delete;

    // Starts the server; false (and why in error()) when it did not come up.
    bool start();
    // Shuts the server down and returns once it no longer answers.
    bool stop();
    // Starts the stopped server again on its data, port and accounts.
    bool restart();
    // Freezes the running server (SIGSTOP): it keeps its connections and
    // answers nothing, as one behind a cut cable; resume() lets it go on.
    // The destructor resumes a frozen server before it shuts it down.
    bool freeze();
    bool resume();
    bool running() const { return m_running; }
    const MariaDb &server() const { return m_server; }
    const QString &error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    MariaDb m_server;
    MariaDb m_shared;
    bool m_running = false;
    bool m_frozen = false;
    QString m_error;
};

} // namespace testsupport
