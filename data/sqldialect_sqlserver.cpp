// SQL Server's SQL (through ODBC).
#include "data/sqldialect.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

class SqlServerDialect final : public SqlDialect {
public:
    Provider provider() const override { return Provider::SQLServer; }
    QString caseInsensitiveCollation() const override { return QStringLiteral(" COLLATE Latin1_General_CI_AS"); }
    // The form SQL Server reads the same under every language setting.
    QString dateTimeFormat() const override { return QStringLiteral("yyyy-MM-ddTHH:mm:ss"); }
    // SQL Server reads [..] as a set of characters.
    QString likePrefixPattern(const QString &text) const override
    {
        QString p = text;
        p.replace(QLatin1Char('['), QLatin1String("[[]"));
        return p + QLatin1Char('%');
    }
    // The ODBC driver's own waits for the login and for the connection's
    // other requests; without them a silent server is waited for forever.
    QString connectOptions(int connectSeconds, int) const override
    {
        return QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(connectSeconds);
    }
    // The new key comes as the statement's own result: the driver knows no
    // last insert id.
    QString insertSql(const QString &table, const QStringList &columns, const QString &keyField) const override
    {
        const QString sql = SqlDialect::insertSql(table, columns, keyField);
        if (keyField.isEmpty())
            return sql;
        return QStringLiteral("SET NOCOUNT ON; ") + sql +
               QStringLiteral("; SELECT CAST(SCOPE_IDENTITY() AS BIGINT) AS NewID");
    }
    QVariant newKey(QSqlQuery &q) const override
    {
        do {
            if (q.isSelect() && q.next())
                return q.value(0);
        } while (q.nextResult());
        return QVariant();
    }
    // 2627: violation of a PRIMARY KEY or UNIQUE constraint; 2601: a
    // duplicate row in a unique index.
    // The ODBC driver may list the codes of several diagnostic records.
    bool isDuplicateKey(const QString &nativeCode) const override
    {
        const QStringList codes = nativeCode.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString &c : codes)
            if (c.trimmed() == QLatin1String("2627") || c.trimmed() == QLatin1String("2601"))
                return true;
        return false;
    }
    // SQLSTATE 08S01 (communication link failure) and 08003 (connection
    // not open): the driver lists the states of its diagnostic records after
    // their texts, and FreeTDS's text for 08S01 says the same.
    bool isConnectionLost(const QString &nativeCode, const QString &text) const override
    {
        Q_UNUSED(nativeCode);
        static const QRegularExpression state(QStringLiteral("\\b08(S01|003)\\b"));
        return state.match(text).hasMatch() ||
               text.contains(QLatin1String("Communication link failure"), Qt::CaseInsensitive);
    }
    // a broken link says nothing of whether the server ran the statement
    bool lostAfterSending(const QString &nativeCode, const QString &text) const override
    {
        return isConnectionLost(nativeCode, text);
    }
};

} // namespace

const SqlDialect &sqlServerDialect()
{
    static const SqlServerDialect d;
    return d;
}
