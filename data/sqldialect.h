#pragma once
// The SQL that differs by back end, in one place per back end: quoting of
// identifiers, the text form of date-times, the case-insensitive collation,
// LIKE patterns, the statements that edits run, reading a new key, running
// a select, which native error codes mean "duplicate key" and which ones
// a lost connection.
#include "data/provider.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlDatabase;
class QSqlQuery;

class SqlDialect {
public:
    virtual ~SqlDialect() = default;
    // The dialect of a back end; Provider::None gets SQLite's.
    static const SqlDialect &of(Provider p);

    virtual Provider provider() const = 0;

    // An identifier quoted as the back end requires: [name] on SQLite and
    // SQL Server, `name` on MySQL.
    virtual QString quoteIdentifier(const QString &name) const;
    // The clause for a case-insensitive ORDER BY on text columns, with a
    // leading blank.
    virtual QString caseInsensitiveCollation() const = 0;
    // The one text form in which date-times are bound.
    virtual QString dateTimeFormat() const { return QStringLiteral("yyyy-MM-dd HH:mm:ss"); }
    // Values as they are bound: date-times in dateTimeFormat(), dates at
    // midnight, Booleans as 0/1; NULL stays NULL.
    QVariant toDb(const QVariant &v) const;
    // The pattern for "column LIKE ?" that finds texts starting with text.
    // The user's own % and _ keep their meaning; only what the back end
    // would read differently from the text (an escape character, a set) is
    // escaped.
    virtual QString likePrefixPattern(const QString &text) const { return text + QLatin1Char('%'); }

    // Statements of edits; every value is a '?' placeholder. insertSql with
    // a key field also delivers the new key where the back end needs that.
    virtual QString insertSql(const QString &table, const QStringList &columns, const QString &keyField) const;
    QString updateSql(const QString &table, const QStringList &columns, const QString &keyField) const;
    QString deleteSql(const QString &table, const QString &keyField) const;
    QString selectByKeySql(const QString &table, const QString &keyField) const;
    // The key of the row that q (which ran insertSql) inserted; NULL when
    // there is none.
    virtual QVariant newKey(QSqlQuery &q) const;

    // Runs a statement with '?' placeholders and the values for them (as
    // toDb gives them) so that q, a query on db, delivers its rows. Throws
    // DbError.
    virtual void execSelect(const QSqlDatabase &db, QSqlQuery &q, const QString &sql, const QVariantList &values) const;
    // MySQL: the statements execSelect runs for a select with values, in
    // order (the first binds the select's text and then the values).
    static QStringList mysqlTextSelectStatements(int valueCount);

    // The driver's connect options: how long a connect, a login and (where
    // the driver can bound it) each read and write may wait, in seconds.
    virtual QString connectOptions(int connectSeconds, int readWriteSeconds) const = 0;

    // Whether the native error code reports a broken unique index or
    // primary key.
    virtual bool isDuplicateKey(const QString &nativeCode) const = 0;
    // Whether the error (native code and the driver's text) says that the
    // connection to the server is gone; the connection may then be opened
    // again. Never on SQLite.
    virtual bool isConnectionLost(const QString &nativeCode, const QString &text) const
    {
        Q_UNUSED(nativeCode);
        Q_UNUSED(text);
        return false;
    }
    // Of a lost connection: it broke after the server had the statement,
    // so the statement may have been carried out.
    virtual bool lostAfterSending(const QString &nativeCode, const QString &text) const
    {
        Q_UNUSED(nativeCode);
        Q_UNUSED(text);
        return false;
    }
};
