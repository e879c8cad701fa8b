#pragma once
// The error of the data layer: the database's own text (or our German text
// when the layer itself refuses something), and for a failed statement the
// back end, the database's native error code and the statement's text —
// never the values bound to it.
#include "data/error.h"
#include "data/provider.h"

#include <QLoggingCategory>
#include <QString>

class QSqlError;

// Failed statements: the statement's text and the native code, never values.
Q_DECLARE_LOGGING_CATEGORY(lcSqlFailure)

class DbError : public ProgramError {
public:
    explicit DbError(const QString &text) : ProgramError(text) {}
    DbError(const QString &text, Provider provider, const QString &nativeCode, const QString &statement)
        : ProgramError(text), m_provider(provider), m_nativeCode(nativeCode), m_statement(statement)
    {
    }

    // The error of a statement that failed, logged under lcSqlFailure.
    static DbError fromSql(const QSqlError &e, Provider provider, const QString &statement);
    // The text of a database error as the program shows it: the database's
    // own text, else the driver's, else `fallback`. For the common causes
    // (locked, read-only, disk full, lost connection, timeout, access
    // denied, unknown database) a German sentence comes first and the
    // database's text follows in parentheses.
    static QString textOf(const QSqlError &e, Provider provider = Provider::None,
                          const QString &fallback = QStringLiteral("Unbekannter Datenbankfehler"));
    // The database's own text of a text made by textOf() (the text itself
    // when it has no German sentence before it).
    static QString detailOf(const QString &text);
    // The German sentence of the cause of an error with this native code and
    // text; empty when the cause is none of the common ones.
    static QString causeOf(Provider provider, const QString &nativeCode, const QString &text);

    Provider provider() const noexcept { return m_provider; }
    // As the driver reports it: SQLite's (extended) result code, MySQL's
    // error number, SQL Server's native error number; empty when unknown.
    const QString &nativeCode() const noexcept { return m_nativeCode; }
    const QString &statement() const noexcept { return m_statement; }

    // The statement broke a unique index or the primary key.
    bool isDuplicateKey() const;
    // The statement failed because the connection to the server was lost.
    bool isConnectionLost() const;
    // Of a lost connection: the server may have carried the statement out.
    bool mayHaveRun() const;

    // A lost connection that could not be opened again (failure: why the
    // new connect failed). Keeps the lost statement's back end, code and
    // text.
    static DbError reconnectFailed(const DbError &lost, const DbError &failure);
    // A lost connection while a transaction was open: what the transaction
    // changed is gone.
    static DbError lostInTransaction(const DbError &lost);
    // A lost connection while a statement that must not run twice was
    // running: whether it was carried out is not known.
    static DbError lostWhileRunning(const DbError &lost);

private:
    Provider m_provider = Provider::None;
    QString m_nativeCode;
    QString m_statement;
};
