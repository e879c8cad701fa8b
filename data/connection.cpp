/*
 * Keeps one named QtSql connection and sends its statements through a worker thread. open(),
 * run(), commit() and rollback() call themselves again on that thread when entered from another
 * one. A statement passes from run() through requireOpen() to the caller's function; a loss leads
 * through reconnect() back to open(). m_lost permits such a reopening, m_inTransaction forbids
 * repeating a statement, and close() resets only the second. The cancel object is reset at each
 * hand-over and consulted after a failure, to tell giving up from a real loss.
 */
#include "data/connection.h"

#include "data/busynotice.h"
#include "data/dberror.h"
#include "data/dbworker.h"
#include "data/sqldialect.h"
#include "data/statementcancel.h"
#include "data/sqlitereader.h"
#include "data/sqlitecollation.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

ConnectionTimeouts Connection::Timeouts;

// How long a statement waits for a SQLite file another program has locked.
constexpr int SqliteLockWaitMs = 5000;

Connection::Connection(QString connectionName)
    : m_name(std::move(connectionName)), m_cancel(std::make_unique<StatementCancel>()),
      m_worker(std::make_unique<DbWorker>(m_name))
{
}

Connection::~Connection()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

// The old connection is closed at once and open() has to be called afterwards. m_lost is cleared
// because otherwise the next statement would connect on its own with the new parameters.
void Connection::setParams(const ConnectionParams &p)
{
    close();
    m_params = p;
    m_lost = false;
}

// The false keeps QtSql from opening a closed connection merely because it is asked for. The
// result counts as a use of the connection, so it must be gone before close() removes the name.
QSqlDatabase Connection::db() const { return QSqlDatabase::database(m_name, false); }

bool Connection::isOpen() const { return QSqlDatabase::contains(m_name) && db().isOpen(); }

bool Connection::isBusy() const { return m_worker->busy(); }

void Connection::lookWithoutWaiting(const std::function<void()> &look) const
{
    m_cancel->setWaitForLocks(false);
    // The destructor turns lock waiting on again also when look() throws; otherwise later
    // statements would not wait for a locked file.
    struct Restore {
        StatementCancel &c;
        ~Restore() { c.setWaitForLocks(true); }
    } restore{*m_cancel};
    look();
}

void Connection::onWorker(const std::function<void()> &work)
{
    DbWorker::Waiting waiting;
    waiting.text = [this] {
        if (m_params.provider != Provider::SQLite)
            return BusyNotice::serverText();
        return m_cancel->waitingOnLock() ? BusyNotice::lockedFileText() : BusyNotice::databaseText();
    };
    // a connect (also the one of a lost connection) can be given up on too
    if (m_params.provider != Provider::SQLServer &&
        (m_cancel->canCancel() || (StatementCancel::canCancelConnect(m_params.provider) && !isOpen())))
        waiting.cancel = [this] { m_cancel->cancel(); };
    // A cancel of earlier work must not count against this one. Calls nested on the worker do not
    // come here, so a cancel stays visible through a reconnect inside run().
    m_cancel->reset();
    m_worker->call(work, waiting);
}

// Does more than build the error: a server connection is closed and m_lost set, so that the next
// statement connects anew, while SQLite stays open. inTransaction is copied first because close()
// clears the flag. Outside a transaction, NotTwice adds that the outcome is unknown; Safe adds
// nothing.
DbError Connection::cancelled(const DbError &e, Repeat repeat)
{
    QString text = QStringLiteral("Der Schritt wurde abgebrochen, bevor die Datenbank geantwortet hat.");
    if (m_params.provider == Provider::SQLite) {
        text += QStringLiteral(" Es wurde nichts gespeichert.");
    } else {
        // the socket is shut: the server has dropped the connection
        const bool inTransaction = m_inTransaction;
        close();
        m_lost = true;
        if (inTransaction)
            text += QStringLiteral(" Die begonnenen Änderungen wurden nicht gespeichert.");
        else if (repeat == Repeat::NotTwice)
            text += QStringLiteral(" Ob die Änderung gespeichert wurde, ist nicht bekannt. Bitte aktualisieren Sie die "
                                   "Anzeige und prüfen Sie die Daten.");
    }
    return DbError(text, e.provider(), e.nativeCode(), e.statement());
}

void Connection::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    m_cancel->detach();
    {
        // This handle has to end with the block: Qt requires that no handle or query of the
        // connection remains at removeDatabase().
        QSqlDatabase d = db();
        if (d.isOpen())
            d.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_inTransaction = false;
}

// Closes whatever was open, and leaves m_lost false even when it throws later on. Callers that
// reopen a lost connection therefore set m_lost again in their catch blocks.
void Connection::open()
{
    if (!m_worker->onWorker()) {
        onWorker([this] { open(); });
        return;
    }
    close();
    m_lost = false;
    QString driver;
    switch (m_params.provider) {
    case Provider::SQLite: driver = QStringLiteral("QSQLITE"); break;
    case Provider::MySQL: driver = QStringLiteral("QMYSQL"); break;
    case Provider::SQLServer: driver = QStringLiteral("QODBC"); break;
    case Provider::None: throw DbError(QStringLiteral("Keine Datenbankart eingestellt."));
    }
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw DbError(QStringLiteral("Der Datenbanktreiber %1 ist nicht installiert.").arg(driver));

    if (m_params.provider == Provider::SQLServer) {
        const QString refusal = odbcRefusal(m_params);
        if (!refusal.isEmpty())
            throw DbError(refusal);
    }
    if (m_params.provider == Provider::SQLite) {
        const QFileInfo fi(m_params.database);
        if (!fi.isFile())
            throw DbError(QStringLiteral("Die Datenbankdatei \"%1\" wurde nicht gefunden.").arg(m_params.database));
    }

    const QString notOpened = QStringLiteral("Die Datenbank konnte nicht geöffnet werden.");
    QString failure;
    {
        // d and probe live only in this block, and a failure is kept as text instead of thrown, so
        // close() below can remove the connection.
        QSqlDatabase d = QSqlDatabase::addDatabase(driver, m_name);
        switch (m_params.provider) {
        case Provider::SQLite: d.setDatabaseName(m_params.database); break;
        case Provider::MySQL:
            d.setHostName(m_params.server);
            if (m_params.port > 0)
                d.setPort(m_params.port);
            d.setUserName(m_params.user);
            d.setPassword(m_params.password);
            d.setDatabaseName(m_params.database);
            break;
        case Provider::SQLServer: d.setDatabaseName(odbcConnectionString(m_params)); break;
        case Provider::None: break;
        }
        d.setConnectOptions(dialect().connectOptions(Timeouts.connectSeconds, Timeouts.readWriteSeconds));
        m_cancel->connecting(m_params);
        if (!d.open()) {
            failure = DbError::textOf(d.lastError(), m_params.provider, notOpened);
        } else {
            // through the driver's handle, so only where it is our SQLite
            if (m_params.provider == Provider::SQLite && sqlitereader::sameLibrary(d.driver()))
                sqlitecollation::install(d);
            // SQLite does not read the file on opening it, so a file of another format shows up
            // only with a first query. SQL Server is not probed and ok stays true.
            QSqlQuery probe(d);
            bool ok = true;
            if (m_params.provider == Provider::SQLite)
                ok = probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            else if (m_params.provider == Provider::MySQL)
                ok = probe.exec(QStringLiteral("SET NAMES utf8mb4"));
            if (!ok)
                failure = DbError::textOf(probe.lastError(), m_params.provider, notOpened);
            else if (m_params.provider == Provider::SQLite)
                sqlitereader::useExtendedResultCodes(d);
        }
    }
    // "Abbrechen" during the connect: no connection, also when the server
    // answered after all
    const bool cancelled = m_cancel->cancelled();
    if (!failure.isNull() || !db().isOpen() || cancelled) {
        close();
        throw DbError(cancelled ? connectCancelledText() : failure.isEmpty() ? notOpened : failure);
    }
    // The last argument is capped at two seconds: with connectSeconds 5 it is 2, with 1 it stays
    // 1.
    m_cancel->attach(db(), m_params, SqliteLockWaitMs, qMin(Timeouts.connectSeconds, 2));
}

QString Connection::connectCancelledText()
{
    return QStringLiteral("Der Verbindungsaufbau wurde abgebrochen; es besteht keine Verbindung zur Datenbank.");
}

void Connection::requireOpen()
{
    if (isOpen())
        return;
    if (!m_lost)
        throw DbError(QStringLiteral("Keine Datenbankverbindung."));
    const DbError lost(QStringLiteral("Keine Datenbankverbindung."), m_params.provider, QString(), QString());
    try {
        open();
    } catch (const DbError &failure) {
        // open() has cleared the flag; with it set again, the next statement makes another attempt
        // instead of ending in the plain error above.
        m_lost = true;
        if (m_cancel->cancelled())
            throw cancelled(lost, Repeat::Safe); // nothing was sent
        throw DbError::reconnectFailed(lost, failure);
    }
}

void Connection::reconnect(const DbError &lost, Repeat repeat)
{
    qCWarning(lcSqlFailure).noquote() << "connection to the server lost; connecting again";
    try {
        open();
    } catch (const DbError &failure) {
        m_lost = true;
        // If the lost statement cannot have run, it is reported as Safe, so the text does not
        // speak of an unknown outcome.
        if (m_cancel->cancelled())
            throw cancelled(lost, lost.mayHaveRun() ? repeat : Repeat::Safe);
        throw DbError::reconnectFailed(lost, failure);
    }
}

// Calls statement at most twice: a loss in the first call leads to a new connection and a second
// call. That one stands outside the try block, so its error goes straight to the caller.
void Connection::run(const std::function<void()> &statement, Repeat repeat)
{
    if (!m_worker->onWorker()) {
        onWorker([&] { run(statement, repeat); });
        return;
    }
    requireOpen();
    // A connection the server ended while it was idle (a KILL, its idle
    // timeout) reports the same loss as one broken while a statement ran.
    // A statement that must not run twice goes out only on a connection
    // just seen alive, so that its own loss means an unknown outcome.
    if (repeat == Repeat::NotTwice && !m_inTransaction && m_params.provider != Provider::SQLite) {
        // The inner run() is Safe, so it does not probe again. If the idle connection has died,
        // the loss hits SELECT 1, which is repeated on a new connection before the real statement
        // goes out.
        run([this] {
            QSqlQuery q(db());
            if (!q.exec(QStringLiteral("SELECT 1")))
                throw sqlError(q.lastError(), QStringLiteral("SELECT 1"));
        });
    }
    try {
        statement();
        if (m_cancel->gaveUp())
            throw cancelled(DbError(QString()), repeat);
        return;
    } catch (const DbError &e) {
        // Tested before the loss, because cancelling on a server shuts the socket and would
        // otherwise be taken for a lost connection and retried.
        if (m_cancel->cancelled())
            throw cancelled(e, repeat);
        if (!e.isConnectionLost())
            throw;
        if (m_inTransaction)
            throw DbError::lostInTransaction(e);
        // Reconnecting comes before the outcome is judged. An insert that cannot have run is then
        // sent again; one that may have run raises lostWhileRunning, with the connection usable
        // again.
        reconnect(e, repeat);
        if (repeat == Repeat::NotTwice && e.mayHaveRun())
            throw DbError::lostWhileRunning(e);
    }
    statement();
}

void Connection::beginTransaction()
{
    run([this] {
        QSqlDatabase d = db();
        if (!d.transaction())
            throw DbError::fromSql(d.lastError(), m_params.provider, QStringLiteral("BEGIN TRANSACTION"));
    });
    // Set only after run() has returned: set earlier, a connection lost during the begin would
    // raise lostInTransaction instead of being reopened and begun again.
    m_inTransaction = true;
    m_checks.clear();
}

// Does not go through run(), which could send COMMIT again on a new connection that has no
// transaction.
void Connection::commit()
{
    if (!m_worker->onWorker()) {
        onWorker([this] { commit(); });
        return;
    }
    std::optional<DbError> failed;
    {
        QSqlDatabase d = db();
        if (d.commit()) {
            m_inTransaction = false;
            m_checks.clear();
            return;
        }
        failed.emplace(DbError::fromSql(d.lastError(), m_params.provider, QStringLiteral("COMMIT")));
    } // no handle of the connection is left for opening it again
    const DbError e = *failed;
    // Moved to a local, so that m_checks is empty for the next transaction while
    // settleLostCommit() still has the checks.
    std::vector<WriteCheck> checks = std::move(m_checks);
    m_checks.clear();
    if (!e.isConnectionLost()) {
        rollback();
        throw e;
    }
    m_inTransaction = false;
    settleLostCommit(e, checks);
}

// Clears m_inTransaction on both paths whatever the database answers, and swallows exceptions of
// the hand-over because ~Transaction() calls it. Without an open transaction only the checks are
// dropped.
void Connection::rollback() noexcept
{
    m_checks.clear();
    if (!m_inTransaction)
        return;
    if (!m_worker->onWorker()) {
        try {
            onWorker([this] { rollback(); });
        } catch (...) {
            // a refused or failed rollback: the server ends the transaction
            // with the connection
        }
        m_inTransaction = false;
        return;
    }
    m_inTransaction = false;
    QSqlDatabase d = db();
    if (d.isOpen())
        d.rollback();
}

void Connection::noteWrite(WriteCheck check)
{
    if (m_inTransaction && check)
        m_checks.push_back(std::move(check));
}

const SqlDialect &Connection::dialect() const { return SqlDialect::of(m_params.provider); }

QString Connection::quoteIdentifier(Provider p, const QString &name) { return SqlDialect::of(p).quoteIdentifier(name); }

QString Connection::quoteIdentifier(const QString &name) const { return dialect().quoteIdentifier(name); }

QString Connection::caseInsensitiveCollation() const
{
    return m_params.provider == Provider::None ? QString() : dialect().caseInsensitiveCollation();
}

QVariant Connection::toDb(Provider p, const QVariant &v) { return SqlDialect::of(p).toDb(v); }

QVariant Connection::toDb(const QVariant &v) const { return dialect().toDb(v); }

DbError Connection::sqlError(const QSqlError &e, const QString &statement) const
{
    return DbError::fromSql(e, m_params.provider, statement);
}

// Binding goes by position, so values must follow the order of the placeholders in sql.
void Connection::execBound(QSqlQuery &q, const QString &sql, const QVariantList &values, const QString &statement) const
{
    const QString &named = statement.isEmpty() ? sql : statement;
    if (!q.prepare(sql))
        throw sqlError(q.lastError(), named);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw sqlError(q.lastError(), named);
}

// Example: a}b;c becomes {a}}b;c}, and an empty value becomes {}.
QString Connection::odbcQuote(const QString &value)
{
    QString inner = value;
    inner.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + inner + QLatin1Char('}');
}

// Fields are tested in the order of the table: with a NUL in both server and password, the message
// names the server.
QString Connection::odbcRefusal(const ConnectionParams &p, const QString &whose)
{
    const std::pair<const QString *, const char *> fields[] = {{&p.server, "Servername"},
                                                               {&p.database, "Datenbankname"},
                                                               {&p.user, "Benutzername"},
                                                               {&p.password, "Passwort"}};
    for (const auto &[value, field] : fields) {
        if (value->contains(QChar(u'\0')))
            return QStringLiteral("Das Feld „%1“%2 enthält ein Nullzeichen, das die Verbindung zu SQL Server nicht "
                                  "übertragen kann. Bitte einen Wert ohne dieses Zeichen verwenden.")
                .arg(QLatin1String(field), whose.isEmpty() ? QString() : QLatin1Char(' ') + whose);
    }
    return QString();
}

// Example: server db1, port 1433 and no database give DRIVER={FreeTDS};SERVER={db1};PORT=1433;
// followed by UID, PWD and the two fixed settings. The password is in the result in plain text, so
// it must not reach a log.
QString Connection::odbcConnectionString(const ConnectionParams &p)
{
    QStringList parts;
    parts << QStringLiteral("DRIVER={FreeTDS}");
    parts << QStringLiteral("SERVER=") + odbcQuote(p.server);
    // With a named instance the port is found by the server's browser service.
    if (p.port > 0 && !p.server.contains(QLatin1Char('\\')))
        parts << QStringLiteral("PORT=%1").arg(p.port);
    // Without a database the login's default database is used.
    if (!p.database.isEmpty())
        parts << QStringLiteral("DATABASE=") + odbcQuote(p.database);
    parts << QStringLiteral("UID=") + odbcQuote(p.user);
    parts << QStringLiteral("PWD=") + odbcQuote(p.password);
    parts << QStringLiteral("TDS_Version=7.4");
    parts << QStringLiteral("ClientCharset=UTF-8");
    return parts.join(QLatin1Char(';')) + QLatin1Char(';');
}
