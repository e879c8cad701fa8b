#pragma once
// Giving up on a statement that waits on the database ("Abbrechen" of the
// busy notice), and telling a SQLite file locked by another program from a
// statement that merely takes long.
//
// SQLite: the connection's busy handler waits for a lock in short steps and
// gives up when asked to or when the wait is over; a running statement is
// interrupted (sqlite3_interrupt). MySQL/MariaDB: the connection's socket is
// shut down, which ends the wait at once also when the server no longer
// answers at all; the server rolls back an open transaction. SQL Server:
// nothing (no "Abbrechen").
//
// attach() and detach() run on the thread that runs the statements;
// cancel() may be called from any thread while a statement runs.
#include <QString>
#include <atomic>
#include <chrono>
#include <mutex>

#include "data/provider.h"

class QSqlDatabase;
struct sqlite3;

class StatementCancel {
public:
    // After the connection opened; lockWaitMs bounds the wait for a SQLite
    // lock.
    void attach(const QSqlDatabase &db, Provider provider, int lockWaitMs);
    // Before the connection closes.
    void detach();

    // Whether cancel() can end a statement on the attached connection.
    bool canCancel() const;
    // Before each statement: nothing asked, no lock seen.
    void reset();
    void cancel();
    bool cancelled() const { return m_cancelled; }
    // The statement waits for a lock another connection holds (SQLite).
    bool waitingOnLock() const { return m_locked; }

private:
    static int busyHandler(void *self, int count);

    mutable std::mutex m_mutex;
    Provider m_provider = Provider::None;
    sqlite3 *m_sqlite = nullptr;
    int m_socket = -1;
    int m_lockWaitMs = 5000;
    std::chrono::steady_clock::time_point m_lockSince;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_locked{false};
};
