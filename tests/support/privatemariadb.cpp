/*
 * Runs a MariaDB server through shell commands and controls it from outside: bash starts it,
 * mariadb-admin pings it and shuts it down, and signals to the process in its pid file freeze it.
 * The running and frozen flags decide which of these steps apply. The rest of the test process
 * learns which server to use from the QUORVANTA_TEST_MYSQL_ variables, so a start overwrites them
 * and the destructor restores the values read at construction. A restart needs the data folder and
 * port of an earlier start.
 */
#include "tests/support/privatemariadb.h"

#include <QFile>
#include <QProcess>
#include <signal.h>
#include <QThread>

namespace testsupport {

namespace {
void setServerEnvironment(const MariaDb &m)
{
    qputenv("QUORVANTA_TEST_MYSQL_HOST", m.host.toUtf8());
    qputenv("QUORVANTA_TEST_MYSQL_PORT", QByteArray::number(m.port));
    qputenv("QUORVANTA_TEST_MYSQL_USER", m.user.toUtf8());
    qputenv("QUORVANTA_TEST_MYSQL_PASSWORD", m.password.toUtf8());
}

// True only when the ping ended normally within 10 seconds with exit code 0; a client that cannot
// be run, hangs or crashes counts as no answer.
bool answers(const QString &socket)
{
    QProcess ping;
    ping.start(QStringLiteral("mariadb-admin"),
               {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket, QStringLiteral("--user=root"),
                QStringLiteral("--connect-timeout=2"), QStringLiteral("ping")});
    return ping.waitForFinished(10000) && ping.exitStatus() == QProcess::NormalExit && ping.exitCode() == 0;
}
} // namespace

// Sockets must stay short: the folder lies directly under /tmp.
PrivateMariaDb::PrivateMariaDb() : m_dir(QStringLiteral("/tmp/qv-mariadb-XXXXXX")), m_shared(mariaDb()) {}

PrivateMariaDb::~PrivateMariaDb()
{
    stop();
    setServerEnvironment(m_shared);
}

bool PrivateMariaDb::start()
{
    if (m_running)
        return true;
    QProcess sh;
    sh.setProcessChannelMode(QProcess::SeparateChannels);
    // The word after the script text becomes $0, so the script file is $1 and the data folder $2.
    // The && chain prints the four values only after a successful start.
    sh.start(QStringLiteral("bash"),
             {QStringLiteral("-c"),
              QStringLiteral("source \"$1\" && qv_mariadb_start \"$2\" && printf '%s\\n' \"$QV_MYSQL_HOST\" "
                             "\"$QV_MYSQL_PORT\" \"$QV_MYSQL_USER\" \"$QV_MYSQL_PASSWORD\""),
              QStringLiteral("bash"), sourceDir() + QStringLiteral("/tools/services/mariadb.sh"),
              m_dir.filePath(QStringLiteral("db"))});
    if (!sh.waitForFinished(180000) || sh.exitCode() != 0) {
        m_error = QString::fromUtf8(sh.readAllStandardError());
        return false;
    }
    const QStringList lines =
        QString::fromUtf8(sh.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Empty parts are dropped, so an empty value among the four also ends here.
    if (lines.size() != 4) {
        m_error = QStringLiteral("unexpected output of the start");
        return false;
    }
    m_server = {lines[0], lines[1].toInt(), lines[2], lines[3]};
    m_running = true;
    setServerEnvironment(m_server);
    return true;
}

bool PrivateMariaDb::restart()
{
    if (m_running)
        return true;
    const QString dir = m_dir.filePath(QStringLiteral("db"));
    // the server as tools/services/mariadb.sh starts it, on the port it had
    QProcess sh;
    // The trailing & lets bash end at once with code 0, which says nothing about the server; the
    // pings below decide. Redirecting its streams keeps the server from holding the QProcess pipes
    // open.
    sh.start(
        QStringLiteral("bash"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "bin=$(command -v mariadbd || echo /usr/sbin/mariadbd); user=(); ((EUID == 0)) && user=(--user=root); "
             "\"$bin\" --no-defaults \"${user[@]}\" --datadir=\"$1/data\" --tmpdir=\"$1/tmp\" --socket=\"$1/mysqld.sock\" "
             "--pid-file=\"$1/mysqld.pid\" --log-error=\"$1/error.log\" --bind-address=127.0.0.1 --port=\"$2\" "
             "--skip-name-resolve --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci "
             "--innodb-buffer-pool-size=128M --max-connections=500 </dev/null >>\"$1/error.log\" 2>&1 &"),
         QStringLiteral("bash"), dir, QString::number(m_server.port)});
    if (!sh.waitForFinished(30000) || sh.exitCode() != 0) {
        m_error = QStringLiteral("the server could not be started again");
        return false;
    }
    const QString socket = dir + QStringLiteral("/mysqld.sock");
    for (int i = 0; i < 120 && !answers(socket); ++i)
        QThread::msleep(500);
    m_running = answers(socket);
    if (!m_running)
        m_error = QStringLiteral("the server did not come up again");
    return m_running;
}

namespace {
// The process state letter of /proc/<pid>/stat ('T' when stopped).
char processState(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // The process name stands in parentheses and may itself contain ')', so the last one ends it:
    // in "42 (mariadbd) T 1" the state follows two characters later.
    const qsizetype close = stat.lastIndexOf(')');
    return close >= 0 && close + 2 < stat.size() ? stat[close + 2] : 0;
}

// Signals the server and returns once it has stopped (SIGSTOP) or runs
// again (SIGCONT): the signal alone may still find a thread at work.
bool signalServer(const QString &pidFile, int signal)
{
    QFile f(pidFile);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const pid_t pid = pid_t(f.readAll().trimmed().toLongLong());
    // An empty or garbled file parses to 0, and kill() with 0 or a negative number would signal a
    // whole process group.
    if (pid <= 0 || ::kill(pid, signal) != 0)
        return false;
    for (int i = 0; i < 200; ++i) {
        // SIGSTOP waits for 'T', SIGCONT for anything else, for up to 200 pauses of 10 ms.
        if ((processState(pid) == 'T') == (signal == SIGSTOP))
            return true;
        QThread::msleep(10);
    }
    return false;
}
} // namespace

bool PrivateMariaDb::freeze()
{
    if (!m_running || m_frozen)
        return m_frozen;
    m_frozen = signalServer(m_dir.filePath(QStringLiteral("db/mysqld.pid")), SIGSTOP);
    return m_frozen;
}

bool PrivateMariaDb::resume()
{
    if (m_frozen && signalServer(m_dir.filePath(QStringLiteral("db/mysqld.pid")), SIGCONT))
        m_frozen = false;
    return !m_frozen;
}

bool PrivateMariaDb::stop()
{
    // A stopped process cannot answer the shutdown request, so SIGCONT has to come first.
    resume();
    if (!m_running)
        return true;
    const QString socket = m_dir.filePath(QStringLiteral("db/mysqld.sock"));
    QProcess down;
    down.start(QStringLiteral("mariadb-admin"),
               {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket, QStringLiteral("--user=root"),
                QStringLiteral("--connect-timeout=2"), QStringLiteral("shutdown")});
    down.waitForFinished(60000);
    // The shutdown returns when the server has ended; make sure of it.
    for (int i = 0; i < 120 && answers(socket); ++i)
        QThread::msleep(500);
    // The ping decides, so after a failed shutdown the flag stays set and a later stop() tries
    // again.
    m_running = answers(socket);
    return !m_running;
}

} // namespace testsupport
