#pragma once
// The program's database connection over QtSql: SQLite (a file that must
// exist), MySQL/MariaDB, or SQL Server through ODBC (FreeTDS).
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>
#include <memory>

#include "data/provider.h"

class DbError;
class QSqlError;
class QSqlQuery;
class SqlDialect;
class DbWorker;
class StatementCancel;

// How long a connection waits for its server, in seconds. Together they
// bound a statement on a server that stopped answering: one read or write
// wait, then one failed connect, well within 15 seconds.
struct ConnectionTimeouts {
    int connectSeconds = 5;   // to connect and log in
    int readWriteSeconds = 8; // each read or write of a statement (MySQL)
};

struct ConnectionParams {
    Provider provider = Provider::None;
    QString server; // host (SQL Server: host or host\instance)
    int port = 0;
    QString user;
    QString password; // held in memory only, never logged
    QString database; // SQLite: the file's full path
};

// Its statements run on a thread of their own (data/dbworker.h): open(),
// run(), commit() and rollback() hand their work over and wait without
// freezing the window, with the busy notice after a second.
class Connection {
public:
    explicit Connection(QString connectionName);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // The waits of connections opened from now on (tests shorten them).
    static ConnectionTimeouts Timeouts;

    void setParams(const ConnectionParams &p);
    const ConnectionParams &params() const { return m_params; }
    Provider provider() const { return m_params.provider; }

    // Opens the connection; throws DbError with the reason. A missing SQLite
    // file is an error (never a new empty file); a file that is no SQLite
    // database is detected here rather than at the first query.
    void open();
    // The failure of open() given up with "Abbrechen" of the busy notice.
    static QString connectCancelledText();
    void close();
    bool isOpen() const;
    // The connection to the server was lost and could not be opened again;
    // the next statement tries once more.
    bool isLost() const { return m_lost; }

    // Runs one statement: statement() prepares it on db(), binds its values
    // and runs it, throwing the DbError of a failure, and keeps no query
    // or handle of db() after it returns. When it fails because the
    // connection to the server was lost and no transaction is open, the
    // connection is opened again as at first (the same parameters and
    // waits) and statement() runs once more; a failed new connect raises
    // DbError::reconnectFailed. Inside a transaction nothing is repeated:
    // the transaction is gone, and DbError::lostInTransaction says so.
    // A statement that must not run twice (an insert, a free statement)
    // is not repeated when the server may have carried it out already:
    // the connection is opened again and DbError::lostWhileRunning raised;
    // such a statement is sent only after a round trip proved the
    // connection alive.
    enum class Repeat { Safe, NotTwice };
    void run(const std::function<void()> &statement, Repeat repeat = Repeat::Safe);

    QSqlDatabase db() const;
    QString connectionName() const { return m_name; }
    // A statement is running; another one is refused until it is over.
    bool isBusy() const;
    // Runs look on the calling thread with db(), between statements; a
    // SQLite file locked by another program fails its statements at once
    // rather than holding the window while the lock lasts.
    void lookWithoutWaiting(const std::function<void()> &look) const;

    // Transactions; each throws DbError on failure. Beginning one on a lost
    // connection opens it again first.
    void beginTransaction();
    // When the answer to COMMIT is lost with the connection, a new
    // connection finds out from the checks noted by the transaction's writes
    // whether it was stored: then commit() returns as if the answer had
    // come; when it was not, DbError::lostInTransaction is raised (a retry
    // stores once); when that cannot be told, DbError::lostWhileRunning.
    void commit();
    void rollback() noexcept;
    bool inTransaction() const { return m_inTransaction; }

    // A check, on the connection opened again, whether one write of a
    // transaction is stored (data/writeproof.h makes them).
    enum class Stored { Yes, No, Unknown };
    using WriteCheck = std::function<Stored()>;
    // Notes a check for the open transaction; outside one it is dropped.
    void noteWrite(WriteCheck check);

    // The SQL of the back end in use (data/sqldialect.h).
    const SqlDialect &dialect() const;

    // These forward to the dialect.
    QString quoteIdentifier(const QString &name) const;
    static QString quoteIdentifier(Provider p, const QString &name);
    // The case-insensitive collation clause for ORDER BY on text columns;
    // empty while no back end is set.
    QString caseInsensitiveCollation() const;
    QVariant toDb(const QVariant &v) const;
    static QVariant toDb(Provider p, const QVariant &v);

    // The error of a statement that failed on this connection.
    DbError sqlError(const QSqlError &e, const QString &statement) const;
    // Prepares sql on q, binds values in their order and runs it; a failure
    // raises sqlError() naming `statement` (sql when empty). For use inside
    // run().
    void execBound(QSqlQuery &q, const QString &sql, const QVariantList &values,
                   const QString &statement = QString()) const;

    // ODBC connection string for SQL Server with every value in braces, so a
    // ';' in a value cannot add attributes; inside the braces a '}' is
    // written twice. An empty database leaves DATABASE out (the login's
    // default database).
    static QString odbcConnectionString(const ConnectionParams &p);
    static QString odbcQuote(const QString &value);
    // The driver reads a value as a C string: one holding a NUL character
    // cannot be carried. The German message naming the field of the first
    // such value (and `whose` it is, "des Administrators" for instance);
    // empty when all can be carried. open() refuses such parameters.
    static QString odbcRefusal(const ConnectionParams &p, const QString &whose = QString());

private:
    // Throws "Keine Datenbankverbindung." when the connection is closed,
    // unless it was lost: then it is opened again.
    void requireOpen();
    // Opens the lost connection again, or throws DbError::reconnectFailed
    // (given up with "Abbrechen": the failure of a cancelled `repeat`).
    void reconnect(const DbError &lost, Repeat repeat = Repeat::Safe);
    // After the answer to COMMIT was lost: returns when the new connection
    // finds the transaction stored, throws otherwise (see commit()).
    void settleLostCommit(const DbError &lost, const std::vector<WriteCheck> &checks);
    // Runs work on the statements' thread, waiting as data/dbworker.h says.
    void onWorker(const std::function<void()> &work);
    // The failure of a statement given up with "Abbrechen".
    DbError cancelled(const DbError &e, Repeat repeat);

    QString m_name;
    ConnectionParams m_params;
    bool m_inTransaction = false;
    bool m_lost = false;
    std::vector<WriteCheck> m_checks; // of the open transaction
    std::unique_ptr<StatementCancel> m_cancel;
    std::unique_ptr<DbWorker> m_worker;
};

// Begins a transaction and rolls it back unless commit() was called.
class Transaction {
public:
    explicit Transaction(Connection &c) : m_c(c) { m_c.beginTransaction(); }
    ~Transaction()
    {
        if (!m_done)
            m_c.rollback();
    }
    void commit()
    {
        m_c.commit();
        m_done = true;
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Connection &m_c;
    bool m_done = false;
};
