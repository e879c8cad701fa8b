#include "data/statementcancel.h"

#include "data/sqlitereader.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <dlfcn.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <thread>

namespace {

// The socket of a MySQL connection handle, through the client library the
// driver loaded (the program has no headers of it): -1 when unknown.
int mysqlSocket(void *mysql)
{
    using GetSocket = int (*)(void *);
    static GetSocket getSocket = [] {
        void *f = dlsym(RTLD_DEFAULT, "mysql_get_socket");
        for (const char *lib : {"libmariadb.so.3", "libmysqlclient.so.21", "libmysqlclient.so.20"}) {
            if (f)
                break;
            if (void *h = dlopen(lib, RTLD_NOW | RTLD_NOLOAD))
                f = dlsym(h, "mysql_get_socket");
        }
        return reinterpret_cast<GetSocket>(f);
    }();
    return getSocket && mysql ? getSocket(mysql) : -1;
}

void *handleOf(const QSqlDatabase &db, const char *type)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), type) != 0)
        return nullptr;
    return *static_cast<void *const *>(h.constData());
}

} // namespace

void StatementCancel::attach(const QSqlDatabase &db, Provider provider, int lockWaitMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_provider = provider;
    m_lockWaitMs = lockWaitMs;
    m_sqlite = nullptr;
    m_socket = -1;
    if (provider == Provider::SQLite && sqlitereader::sameLibrary(db.driver())) {
        m_sqlite = static_cast<sqlite3 *>(handleOf(db, "sqlite3*"));
        if (m_sqlite)
            sqlite3_busy_handler(m_sqlite, &StatementCancel::busyHandler, this);
    } else if (provider == Provider::MySQL) {
        m_socket = mysqlSocket(handleOf(db, "MYSQL*"));
    }
}

void StatementCancel::detach()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_sqlite)
        sqlite3_busy_handler(m_sqlite, nullptr, nullptr);
    m_sqlite = nullptr;
    m_socket = -1;
}

bool StatementCancel::canCancel() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sqlite || m_socket >= 0;
}

void StatementCancel::reset()
{
    m_cancelled = false;
    m_locked = false;
}

void StatementCancel::cancel()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelled = true;
    if (m_sqlite)
        sqlite3_interrupt(m_sqlite);
    if (m_socket >= 0)
        ::shutdown(m_socket, SHUT_RDWR);
}

int StatementCancel::busyHandler(void *p, int count)
{
    auto *self = static_cast<StatementCancel *>(p);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0)
        self->m_lockSince = now;
    if (self->m_cancelled || now - self->m_lockSince >= std::chrono::milliseconds(self->m_lockWaitMs))
        return 0;
    self->m_locked = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(count < 10 ? 2 : 20));
    return 1;
}
