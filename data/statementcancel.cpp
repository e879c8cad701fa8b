#include "data/statementcancel.h"

#include "data/connection.h"
#include "data/sqlitereader.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>

namespace {

// A function of the MySQL client library the driver loaded (the program
// has no headers of it); nullptr when there is none.
void *clientFunction(const char *name)
{
    void *f = dlsym(RTLD_DEFAULT, name);
    for (const char *lib : {"libmariadb.so.3", "libmysqlclient.so.21", "libmysqlclient.so.20"}) {
        if (f)
            break;
        if (void *h = dlopen(lib, RTLD_NOW | RTLD_NOLOAD))
            f = dlsym(h, name);
    }
    return f;
}

// The socket of a MySQL connection handle; -1 when unknown.
int mysqlSocket(void *mysql)
{
    using GetSocket = int (*)(void *);
    static const auto getSocket = reinterpret_cast<GetSocket>(clientFunction("mysql_get_socket"));
    return getSocket && mysql ? getSocket(mysql) : -1;
}

// The server's number of the connection (for KILL QUERY); 0 when unknown.
unsigned long mysqlThreadId(void *mysql)
{
    using ThreadId = unsigned long (*)(void *);
    static const auto threadId = reinterpret_cast<ThreadId>(clientFunction("mysql_thread_id"));
    return threadId && mysql ? threadId(mysql) : 0;
}

// Ends the statement of connection threadId on the server from a connection
// of its own; false when that could not be done in time.
bool killQuery(const QString &host, int port, const QString &user, const QString &password, unsigned long threadId,
               int seconds)
{
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("qv_kill_query_%1").arg(++serial);
    bool done = false;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        d.setHostName(host);
        if (port > 0)
            d.setPort(port);
        d.setUserName(user);
        d.setPassword(password);
        d.setConnectOptions(
            QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%1;MYSQL_OPT_WRITE_TIMEOUT=%1")
                .arg(seconds));
        if (d.open()) {
            QSqlQuery q(d);
            done = q.exec(QStringLiteral("KILL QUERY %1").arg(threadId));
            q.finish();
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

// The process's open sockets: descriptor and inode.
std::set<std::pair<int, unsigned long long>> openSockets()
{
    std::set<std::pair<int, unsigned long long>> sockets;
    DIR *dir = opendir("/dev/fd");
    if (!dir)
        return sockets;
    while (const dirent *e = readdir(dir)) {
        char *end = nullptr;
        const long fd = std::strtol(e->d_name, &end, 10);
        struct stat st {};
        if (end != e->d_name && *end == '\0' && fstat(int(fd), &st) == 0 && S_ISSOCK(st.st_mode))
            sockets.emplace(int(fd), static_cast<unsigned long long>(st.st_ino));
    }
    closedir(dir);
    return sockets;
}

// Whether the socket fd, new since the connect began, is the connect's:
// connected to the MySQL server at host:port (a local server's socket file
// for "localhost"), or a TCP socket still waiting for its connection to be
// taken (a server that cannot be reached).
bool ofTheConnect(int fd, const QString &host, int port)
{
    sockaddr_storage peer{};
    socklen_t len = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &len) != 0) {
        if (errno != ENOTCONN)
            return false;
        int type = 0, listening = 0;
        socklen_t size = sizeof type;
        sockaddr_storage own{};
        socklen_t ownLen = sizeof own;
        if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM)
            return false;
        size = sizeof listening;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || listening)
            return false;
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&own), &ownLen) != 0)
            return false;
        // bound by connect() to a port of its own
        if (own.ss_family == AF_INET)
            return reinterpret_cast<const sockaddr_in &>(own).sin_port != 0;
        if (own.ss_family == AF_INET6)
            return reinterpret_cast<const sockaddr_in6 &>(own).sin6_port != 0;
        return false;
    }
    const int wanted = port > 0 ? port : 3306;
    switch (peer.ss_family) {
    case AF_INET: return ntohs(reinterpret_cast<const sockaddr_in &>(peer).sin_port) == wanted;
    case AF_INET6: return ntohs(reinterpret_cast<const sockaddr_in6 &>(peer).sin6_port) == wanted;
    case AF_UNIX: return host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
    default: return false;
    }
}

// How long a cancel looks for the socket of a connect at most; the connect
// itself ends earlier by its timeout.
constexpr auto ConnectCancelBound = std::chrono::seconds(60);

void *handleOf(const QSqlDatabase &db, const char *type)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), type) != 0)
        return nullptr;
    return *static_cast<void *const *>(h.constData());
}

} // namespace

void StatementCancel::connecting(const ConnectionParams &params)
{
    if (!canCancelConnect(params.provider))
        return;
    std::lock_guard<std::mutex> lock(m_connect->mutex);
    m_connect->underWay = true;
    m_connect->host = params.server;
    m_connect->port = params.port;
    m_connect->before = openSockets();
}

void StatementCancel::connectOver()
{
    std::lock_guard<std::mutex> lock(m_connect->mutex);
    m_connect->underWay = false;
    m_connect->before.clear();
}

void StatementCancel::attach(const QSqlDatabase &db, const ConnectionParams &params, int lockWaitMs, int killSeconds)
{
    connectOver();
    const Provider provider = params.provider;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_provider = provider;
    m_killSeconds = killSeconds;
    m_lockWaitMs = lockWaitMs;
    m_sqlite = nullptr;
    m_socket = std::make_shared<Socket>();
    if (provider == Provider::SQLite && sqlitereader::sameLibrary(db.driver())) {
        m_sqlite = static_cast<sqlite3 *>(handleOf(db, "sqlite3*"));
        if (m_sqlite)
            sqlite3_busy_handler(m_sqlite, &StatementCancel::busyHandler, this);
    } else if (provider == Provider::MySQL) {
        void *mysql = handleOf(db, "MYSQL*");
        if (!mysql)
            mysql = handleOf(db, "st_mysql*");
        m_socket->fd = mysqlSocket(mysql);
        m_threadId = mysqlThreadId(mysql);
        m_host = params.server;
        m_port = params.port;
        m_user = params.user;
        m_password = params.password;
    }
}

void StatementCancel::detach()
{
    connectOver();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_sqlite)
        sqlite3_busy_handler(m_sqlite, nullptr, nullptr);
    m_sqlite = nullptr;
    std::lock_guard<std::mutex> socketLock(m_socket->mutex);
    m_socket->fd = -1;
}

bool StatementCancel::canCancel() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sqlite || m_socket->fd >= 0;
}

void StatementCancel::reset()
{
    m_cancelled = false;
    m_gaveUp = false;
    m_locked = false;
}

void StatementCancel::cancel()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cancelled = true;
    if (m_sqlite)
        sqlite3_interrupt(m_sqlite);
    {
        std::lock_guard<std::mutex> connectLock(m_connect->mutex);
        if (m_connect->underWay) {
            // The connect's sockets are shut as soon as they are connected,
            // until the connect is over; under the lock, so never one that
            // the connect has closed and another has taken since.
            std::thread([connect = m_connect] {
                const auto until = std::chrono::steady_clock::now() + ConnectCancelBound;
                while (std::chrono::steady_clock::now() < until) {
                    {
                        std::lock_guard<std::mutex> lock(connect->mutex);
                        if (!connect->underWay)
                            return;
                        for (const auto &socket : openSockets())
                            if (!connect->before.count(socket) &&
                                ofTheConnect(socket.first, connect->host, connect->port))
                                ::shutdown(socket.first, SHUT_RDWR);
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }).detach();
            return;
        }
    }
    if (m_socket->fd < 0)
        return;
    // Off the caller's thread: the server may not answer the second
    // connection either. The socket is shut under its lock, so never after
    // the connection closed and its number went to another.
    std::thread([socket = m_socket, host = m_host, port = m_port, user = m_user, password = m_password, id = m_threadId,
                 seconds = m_killSeconds] {
        if (id)
            killQuery(host, port, user, password, id, seconds);
        std::lock_guard<std::mutex> lock(socket->mutex);
        if (socket->fd >= 0)
            ::shutdown(socket->fd, SHUT_RDWR);
    }).detach();
}

int StatementCancel::busyHandler(void *p, int count)
{
    auto *self = static_cast<StatementCancel *>(p);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0)
        self->m_lockSince = now;
    if (self->m_cancelled) {
        self->m_gaveUp = true;
        return 0;
    }
    if (!self->m_waitForLocks)
        return 0;
    if (now - self->m_lockSince >= std::chrono::milliseconds(self->m_lockWaitMs))
        return 0;
    self->m_locked = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(count < 10 ? 2 : 20));
    return 1;
}
