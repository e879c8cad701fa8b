#pragma once
// Giving up on a statement that waits on the database ("Abbrechen" of the
// busy notice), and telling a SQLite file locked by another program from a
// statement that merely takes long.
//
// SQLite: the connection's busy handler waits for a lock in short steps and
// gives up when asked to or when the wait is over; a running statement is
// interrupted (sqlite3_interrupt). MySQL/MariaDB: a second connection ends
// the statement on the server (KILL QUERY, so that a statement waiting for
// a lock is not carried out later), then the connection's socket is shut
// down, which ends the wait also when the server no longer answers at all;
// the server rolls back an open transaction. While a MySQL/MariaDB
// connection is still being made (connecting()), the sockets that the
// connect opened are shut down, so that a server that cannot be reached or
// takes the connection but never answers the login is given up on at once.
// SQL Server: nothing (no "Abbrechen").
//
// connecting(), attach() and detach() run on the thread that runs the
// statements; cancel() may be called from any thread while a statement or
// a connect runs.
#include <QString>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "data/provider.h"

class QSqlDatabase;
struct ConnectionParams;
struct sqlite3;

class StatementCancel {
public:
    // Before a connection with params opens (until attach() or detach()):
    // cancel() then ends the connect, where canCancelConnect() says so.
    void connecting(const ConnectionParams &params);
    // After the connection opened; lockWaitMs bounds the wait for a SQLite
    // lock, killSeconds the second connection's connect.
    void attach(const QSqlDatabase &db, const ConnectionParams &params, int lockWaitMs, int killSeconds);
    // Before the connection closes.
    void detach();

    // Whether cancel() can end a statement on the attached connection.
    bool canCancel() const;
    // Whether cancel() can end a connect of provider (before it begins).
    static bool canCancelConnect(Provider provider) { return provider == Provider::MySQL; }
    // Before each statement: nothing asked, no lock seen.
    void reset();
    void cancel();
    bool cancelled() const { return m_cancelled; }
    // A wait was given up on because of cancel(), also one whose failure
    // the driver keeps to itself (SQLite's table information).
    bool gaveUp() const { return m_gaveUp; }
    // The statement waits for a lock another connection holds (SQLite).
    bool waitingOnLock() const { return m_locked; }
    // While false, a statement that finds the SQLite file locked fails at
    // once instead of waiting (a quick look that may answer "unknown").
    void setWaitForLocks(bool wait) { m_waitForLocks = wait; }

private:
    static int busyHandler(void *self, int count);

    mutable std::mutex m_mutex;
    Provider m_provider = Provider::None;
    sqlite3 *m_sqlite = nullptr;
    // The socket of one connection, shared with a cancel still under way
    // (fd -1 once the connection closed).
    struct Socket {
        std::mutex mutex;
        int fd = -1;
    };
    std::shared_ptr<Socket> m_socket = std::make_shared<Socket>();
    // A connect under way, shared with a cancel that waits for its socket:
    // where it goes and the sockets open before it began (not under way
    // once it is over).
    struct Connect {
        std::mutex mutex;
        bool underWay = false;
        QString host;
        int port = 0;
        std::set<std::pair<int, unsigned long long>> before; // descriptor, inode
    };
    std::shared_ptr<Connect> m_connect = std::make_shared<Connect>();
    void connectOver();
    unsigned long m_threadId = 0;
    QString m_host, m_user, m_password;
    int m_port = 0;
    int m_killSeconds = 2;
    int m_lockWaitMs = 5000;
    std::chrono::steady_clock::time_point m_lockSince;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_locked{false};
    std::atomic<bool> m_gaveUp{false};
    std::atomic<bool> m_waitForLocks{true};
};
