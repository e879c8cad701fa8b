/*
 * Selects the dialect object for a back end and supplies the statements, value conversion and
 * select execution that dialects inherit unless they override them. Names go into the SQL text
 * quoted, while values are left as placeholders, so values must be bound in the order in which the
 * columns were given.
 */
#include "data/sqldialect.h"

#include "data/dberror.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// Defined in the dialects' own source files. Each returns a function-local static, so the
// references that of() hands out need no deletion.
const SqlDialect &sqliteDialect();
const SqlDialect &mysqlDialect();
const SqlDialect &sqlServerDialect();

const SqlDialect &SqlDialect::of(Provider p)
{
    switch (p) {
    case Provider::MySQL: return mysqlDialect();
    case Provider::SQLServer: return sqlServerDialect();
    case Provider::SQLite:
    case Provider::None: break;
    }
    return sqliteDialect();
}

QString SqlDialect::quoteIdentifier(const QString &name) const
{
    QString n = name;
    n.replace(QLatin1Char(']'), QLatin1String("]]"));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

QVariant SqlDialect::toDb(const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? QVariant(dt.toString(dateTimeFormat())) : QVariant();
    }
    // 5 March 2024 becomes "2024-03-05 00:00:00", or "2024-03-05T00:00:00" with SQL Server's
    // override of dateTimeFormat().
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0)).toString(dateTimeFormat())) : QVariant();
    }
    case QMetaType::Bool: return QVariant(v.toBool() ? 1 : 0);
    default: return v;
    }
}

QString SqlDialect::insertSql(const QString &table, const QStringList &columns, const QString &) const
{
    const QString t = quoteIdentifier(table);
    if (columns.isEmpty())
        return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t);
    QStringList cols, marks;
    for (const QString &c : columns) {
        cols << quoteIdentifier(c);
        marks << QStringLiteral("?");
    }
    // One arg() call with three strings replaces all markers in a single pass, so a "%2" inside a
    // quoted name is not taken for a marker.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(t, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

// Bind the values in column order and the key last; columns must hold at least one name.
QString SqlDialect::updateSql(const QString &table, const QStringList &columns, const QString &keyField) const
{
    QStringList sets;
    for (const QString &c : columns)
        sets << quoteIdentifier(c) + QStringLiteral(" = ?");
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
        .arg(quoteIdentifier(table), sets.join(QStringLiteral(", ")), quoteIdentifier(keyField));
}

QString SqlDialect::deleteSql(const QString &table, const QString &keyField) const
{
    return QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoteIdentifier(table), quoteIdentifier(keyField));
}

QString SqlDialect::selectByKeySql(const QString &table, const QString &keyField) const
{
    return QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(quoteIdentifier(table), quoteIdentifier(keyField));
}

// Needs the same query object that ran the insert, since the id belongs to its result.
QVariant SqlDialect::newKey(QSqlQuery &q) const { return q.lastInsertId(); }

void SqlDialect::execSelect(const QSqlDatabase &, QSqlQuery &q, const QString &sql, const QVariantList &values) const
{
    if (!q.prepare(sql))
        throw DbError::fromSql(q.lastError(), provider(), sql);
    // Binding is by position: the first value fills the first '?'.
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw DbError::fromSql(q.lastError(), provider(), sql);
}
