// Servers that stop answering, over real sockets on the loopback: a listener
// that takes connections and never says a word, and a relay to the private
// MariaDB server that goes silent once the connection is up. Every wait ends
// with an error in bounded time instead of holding the window.
#include "data/connection.h"
#include "data/dberror.h"
#include "tests/support/testsupport.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A socket listening on 127.0.0.1 whose connections the kernel completes and
// nobody ever reads or answers.
class SilentListener {
public:
    // Needs every call in the chain to succeed. On a failure m_port stays 0, so callers check
    // port() > 0 before they connect.
    SilentListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero here, so the kernel picks a free one and getsockname() reads it back
        // into the same struct. Test runs side by side therefore don't collide.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), len) != 0 || ::listen(m_fd, 8) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
    }
    ~SilentListener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// Relays one connection to the server until stall() is called; from then on
// it holds both sides open and passes nothing on. Bounded: it ends by itself
// after a minute at the latest.
class StallingRelay {
public:
    // Works like the listener above: port() stays 0 and no thread is started when the socket can't
    // be set up.
    StallingRelay(const QString &host, int port)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), len) != 0 ||
            ::listen(m_listen, 1) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
        sockaddr_in up{};
        up.sin_family = AF_INET;
        up.sin_port = htons(quint16(port));
        ::inet_pton(AF_INET, host == QLatin1String("localhost") ? "127.0.0.1" : qPrintable(host), &up.sin_addr);
        // The address is captured by value because it is a local of this constructor, while the
        // thread outlives it. The socket already listens, so a client that connects before
        // accept() waits in the backlog.
        m_thread = std::thread([this, up] { run(up); });
    }
    ~StallingRelay()
    {
        // The order matters: raise the flag, join, then close. The thread uses m_listen and both
        // flags until run() returns. After an early return in the constructor there is no thread,
        // hence joinable().
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listen);
    }
    int port() const { return m_port; }
    void stall() { m_stalled = true; }

private:
    void run(sockaddr_in up)
    {
        pollfd l{m_listen, POLLIN, 0};
        QElapsedTimer t;
        t.start();
        // poll() returns 0 after 100 ms without a client, so the loop looks at the stop flag and
        // the one-minute limit about ten times a second.
        while (!m_stop && ::poll(&l, 1, 100) == 0 && t.elapsed() < 60000) {
        }
        if (m_stop || !(l.revents & POLLIN))
            return;
        const int client = ::accept(m_listen, nullptr, nullptr);
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        if (client < 0 || server < 0 || ::connect(server, reinterpret_cast<sockaddr *>(&up), sizeof up) != 0) {
            ::close(client);
            ::close(server);
            return;
        }
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        char buf[16384];
        while (!m_stop && t.elapsed() < 60000) {
            // A stalled relay neither reads nor closes. Closing would give the driver an immediate
            // error, and the test would no longer exercise a wait.
            if (m_stalled) {
                ::usleep(50000);
                continue;
            }
            if (::poll(fds, 2, 50) <= 0)
                continue;
            bool closed = false;
            for (int i = 0; i < 2 && !closed; ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP)))
                    continue;
                const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
                // Data goes to the other end: from the client (0) to fds[1], from the server (1)
                // to fds[0]. End of stream, a read error and a short write all end the relay.
                closed = n <= 0 || ::write(fds[1 - i].fd, buf, size_t(n)) != n;
            }
            if (closed)
                break;
        }
        ::close(client);
        ::close(server);
    }

    int m_listen = -1;
    int m_port = 0;
    // Both flags are set by the test's thread and read by the relay's thread, so they have to be
    // atomic.
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_stalled{false};
    std::thread m_thread;
};

} // namespace

class TstConnectionTimeouts : public QObject {
    Q_OBJECT
private slots:
    // Timeouts is shared by all connections, so it is shortened before each test opens one and put
    // back to its defaults afterwards.
    void init() { Connection::Timeouts = {2, 2}; }
    void cleanup() { Connection::Timeouts = {}; }

    void silentServerEndsTheConnect_data();
    void silentServerEndsTheConnect();
    void mysqlServerThatStopsAnswering();
};

void TstConnectionTimeouts::silentServerEndsTheConnect_data()
{
    QTest::addColumn<int>("provider");
    QTest::addColumn<QString>("driver");
    QTest::newRow("SQL Server") << int(Provider::SQLServer) << "QODBC";
    QTest::newRow("MySQL") << int(Provider::MySQL) << "QMYSQL";
}

void TstConnectionTimeouts::silentServerEndsTheConnect()
{
    QFETCH(int, provider);
    QFETCH(QString, driver);
    if (!QSqlDatabase::isDriverAvailable(driver))
        QSKIP("driver not installed");
    // The listener must live until the end of the test. Without it the connect would be refused at
    // once instead of left waiting.
    SilentListener silent;
    QVERIFY(silent.port() > 0);
    Connection c(QStringLiteral("tst_silent"));
    c.setParams({Provider(provider), QStringLiteral("127.0.0.1"), silent.port(), QStringLiteral("qv"),
                 QStringLiteral("pw"), QStringLiteral("Vertraege")});
    QElapsedTimer t;
    t.start();
    QVERIFY_THROWS_EXCEPTION(DbError, c.open());
    // the driver's own waits, with some room, never an open end
    QVERIFY2(t.elapsed() < 15000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!c.isOpen());
}

void TstConnectionTimeouts::mysqlServerThatStopsAnswering()
{
    QV_REQUIRE_MARIADB();
    const testsupport::MariaDb m = testsupport::mariaDb();
    StallingRelay relay(m.host, m.port);
    QVERIFY(relay.port() > 0);
    Connection c(QStringLiteral("tst_stalling"));
    c.setParams({Provider::MySQL, QStringLiteral("127.0.0.1"), relay.port(), m.user, m.password, QString()});
    c.open();
    {
        // One answered query shows that the relay passes traffic both ways, so the later failure
        // comes from the stall and not from the setup.
        QSqlQuery q(c.db());
        QVERIFY2(q.exec(QStringLiteral("SELECT 1")), qPrintable(q.lastError().text()));
    }
    relay.stall();
    QElapsedTimer t;
    t.start();
    QSqlQuery q(c.db());
    // The connection is still open at this point, so only the driver's own timeout can end the
    // call. It has to report failure and leave an error text.
    QVERIFY(!q.exec(QStringLiteral("SELECT 2")));
    QVERIFY2(t.elapsed() < 15000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!q.lastError().text().isEmpty());
}

QTEST_GUILESS_MAIN(TstConnectionTimeouts)
#include "tst_connectiontimeouts.moc"
