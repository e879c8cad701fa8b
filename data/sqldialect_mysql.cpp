// MySQL's and MariaDB's SQL.
//
// Selects run so that their rows come as text: some client libraries turn
// DATETIME values of prepared statements' (binary) results into invalid
// dates, while the text form is read alike by every version. The values stay
// bound: they are handed to the server by a prepared SET into session
// variables, and the select itself is a server-side PREPARE / EXECUTE USING
// those variables, whose result the server sends as text.
#include "data/sqldialect.h"

#include "data/dberror.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

class MySqlDialect final : public SqlDialect {
public:
    Provider provider() const override { return Provider::MySQL; }
    QString quoteIdentifier(const QString &name) const override
    {
        QString n = name;
        n.replace(QLatin1Char('`'), QLatin1String("``"));
        return QLatin1Char('`') + n + QLatin1Char('`');
    }
    QString caseInsensitiveCollation() const override { return QStringLiteral(" COLLATE utf8mb4_unicode_ci"); }
    // MySQL's LIKE escapes with a backslash.
    QString likePrefixPattern(const QString &text) const override
    {
        QString p = text;
        p.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        return p + QLatin1Char('%');
    }
    QString insertSql(const QString &table, const QStringList &columns, const QString &keyField) const override
    {
        if (columns.isEmpty())
            return QStringLiteral("INSERT INTO %1 () VALUES ()").arg(quoteIdentifier(table));
        return SqlDialect::insertSql(table, columns, keyField);
    }
    // Found rows, not changed ones, so that an update by key can tell a
    // missing row from one that already held the values. The read and write
    // timeouts turn a server that stops answering into an error instead of
    // a wait without end.
    QString connectOptions(int connectSeconds, int readWriteSeconds) const override
    {
        return QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%2;"
                              "MYSQL_OPT_RECONNECT=0;CLIENT_FOUND_ROWS")
            .arg(connectSeconds)
            .arg(readWriteSeconds);
    }
    void execSelect(const QSqlDatabase &db, QSqlQuery &q, const QString &sql, const QVariantList &values) const override
    {
        if (values.isEmpty()) {
            if (!q.exec(sql))
                throw DbError::fromSql(q.lastError(), provider(), sql);
            return;
        }
        const QStringList steps = mysqlTextSelectStatements(int(values.size()));
        {
            QSqlQuery bind(db);
            if (!bind.prepare(steps[0]))
                throw DbError::fromSql(bind.lastError(), provider(), sql);
            bind.addBindValue(sql);
            for (const QVariant &v : values)
                bind.addBindValue(v);
            if (!bind.exec())
                throw DbError::fromSql(bind.lastError(), provider(), sql);
        }
        {
            QSqlQuery prepare(db);
            if (!prepare.exec(steps[1]))
                throw DbError::fromSql(prepare.lastError(), provider(), sql);
        }
        const bool ok = q.exec(steps[2]);
        // The driver holds the whole result now: the values need not stay
        // on the server.
        {
            QSqlQuery clear(db);
            clear.exec(steps[3]);
        }
        if (!ok)
            throw DbError::fromSql(q.lastError(), provider(), sql);
    }
    // 1062: ER_DUP_ENTRY
    bool isDuplicateKey(const QString &nativeCode) const override { return nativeCode == QLatin1String("1062"); }
    // 2006 CR_SERVER_GONE_ERROR, 2013 CR_SERVER_LOST (the client's codes),
    // 4031 ER_CLIENT_INTERACTION_TIMEOUT (the server closed an idle
    // connection), 1927 ER_CONNECTION_KILLED (MariaDB: the connection was
    // ended by KILL), 1053 ER_SERVER_SHUTDOWN (the server is stopping).
    bool isConnectionLost(const QString &nativeCode, const QString &) const override
    {
        static const QStringList codes = {QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("4031"),
                                          QStringLiteral("1927"), QStringLiteral("1053")};
        return codes.contains(nativeCode);
    }
    // "Lost connection to server during query"
    bool lostAfterSending(const QString &nativeCode, const QString &) const override
    {
        return nativeCode == QLatin1String("2013");
    }
};

} // namespace

const SqlDialect &mysqlDialect()
{
    static const MySqlDialect d;
    return d;
}

QStringList SqlDialect::mysqlTextSelectStatements(int valueCount)
{
    QStringList vars;
    for (int i = 1; i <= valueCount; ++i)
        vars << QStringLiteral("@qv_%1").arg(i);
    QStringList set{QStringLiteral("@qv_sql = ?")}, clear{QStringLiteral("@qv_sql = NULL")};
    for (const QString &v : vars) {
        set << v + QStringLiteral(" = ?");
        clear << v + QStringLiteral(" = NULL");
    }
    return {QStringLiteral("SET ") + set.join(QStringLiteral(", ")), QStringLiteral("PREPARE qv_select FROM @qv_sql"),
            QStringLiteral("EXECUTE qv_select USING ") + vars.join(QStringLiteral(", ")),
            QStringLiteral("SET ") + clear.join(QStringLiteral(", "))};
}
