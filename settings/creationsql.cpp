/*
 * Builds the SQL text that creates a database and its login on MySQL or SQL Server, and masks
 * passwords in text meant for display. Apart from the sql_mode query nothing is executed here: the
 * caller runs the returned steps in order. That query has to come before mysqlSteps(), because its
 * answer decides how the password constant is written.
 */
#include "settings/creationsql.h"

#include "data/connection.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>

namespace creationsql {

namespace {
QString mysqlId(const QString &name) { return Connection::quoteIdentifier(Provider::MySQL, name); }
QString mssqlId(const QString &name) { return Connection::quoteIdentifier(Provider::SQLServer, name); }

// The flag can be fixed at true: a user name that passed isValidName() holds no backslash, so both
// settings give the same text. The name app becomes 'app'@'%'.
QString mysqlAccount(const QString &user) { return mysqlString(user, true) + QStringLiteral("@'%'"); }
} // namespace

bool isValidName(const QString &name, int maxLength)
{
    // \z matches at the very end only, whereas $ would also accept a name followed by a line
    // break.
    static const QRegularExpression rule(QStringLiteral("\\A[A-Za-z_][A-Za-z0-9_]*\\z"));
    return !name.isEmpty() && name.size() <= maxLength && rule.match(name).hasMatch();
}

QString mysqlString(const QString &value, bool backslashEscapes)
{
    QString v = value;
    // In this mode a single backslash at the end of the value would escape the closing quote, and
    // the constant would run on into the statement.
    if (backslashEscapes)
        v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

QString mssqlString(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    return QStringLiteral("N'") + v + QLatin1Char('\'');
}

bool mysqlBackslashEscapes(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT @@SESSION.sql_mode")) || !q.next())
        return true;
    const QStringList modes = q.value(0).toString().toUpper().split(QLatin1Char(','), Qt::SkipEmptyParts);
    return !modes.contains(QStringLiteral("NO_BACKSLASH_ESCAPES"));
}

QList<Step> mysqlSteps(const QString &dbName, const QString &user, const QString &password, bool backslashEscapes)
{
    const QString account = mysqlAccount(user);
    // The account and its grant share a step, so a failed CREATE USER also skips the GRANT. The
    // two-argument arg() fills both places in one pass; a password that contains "%2" therefore
    // stays as typed.
    return {
        {QStringLiteral("CREATE DATABASE %1 DEFAULT CHARACTER SET latin1").arg(mysqlId(dbName))},
        {QStringLiteral("CREATE USER %1 IDENTIFIED BY %2").arg(account, mysqlString(password, backslashEscapes)),
         QStringLiteral("GRANT ALL PRIVILEGES ON %1.* TO %2").arg(mysqlId(dbName), account)},
    };
}

QList<Step> mssqlSteps(const QString &dbName, const QString &user, const QString &password)
{
    const QString db = mssqlId(dbName);
    const QString use = QStringLiteral("USE %1;\n").arg(db);
    QString roles;
    // Role membership belongs to a database, so each EXEC has its own USE in front. The three
    // pairs form one text and are sent as a single execution.
    for (const char *role : {"db_datareader", "db_datawriter", "db_owner"})
        roles += use + QStringLiteral("EXEC sp_addrolemember %1, %2;\n")
                           .arg(mssqlString(QString::fromLatin1(role)), mssqlString(user));
    roles.chop(1);
    // The order matters: the login names the database as its default, the user needs the login,
    // and the roles need the user. The login belongs to the server and so has no USE in front.
    return {
        {QStringLiteral("CREATE DATABASE %1 COLLATE Latin1_General_CI_AS").arg(db)},
        {QStringLiteral("CREATE LOGIN %1 WITH PASSWORD = %2, DEFAULT_DATABASE = %3, DEFAULT_LANGUAGE = [Deutsch], "
                        "CHECK_EXPIRATION = OFF, CHECK_POLICY = OFF")
             .arg(mssqlId(user), mssqlString(password), db)},
        {use + QStringLiteral("CREATE USER %1 FOR LOGIN %1 WITH DEFAULT_SCHEMA = [dbo];").arg(mssqlId(user))},
        {roles},
    };
}

QString mysqlScript(const QString &script, const QString &dbName)
{
    QString s = script;
    s.replace(QStringLiteral("%DBNAME%"), dbName, Qt::CaseSensitive);
    return s;
}

QString mssqlUseDatabase(const QString &dbName) { return QStringLiteral("USE %1").arg(mssqlId(dbName)); }

QStringList passwordForms(Server server, const QString &password, bool backslashEscapes)
{
    if (password.isEmpty())
        return {};
    QString written = server == Server::MySQL ? mysqlString(password, backslashEscapes) : mssqlString(password);
    // the constant without its quotes: what lies between them in the statement
    written = written.mid(server == Server::MySQL ? 1 : 2);
    written.chop(1);
    QStringList forms{password};
    // The password it's is written as 'it''s' or N'it''s'; without the quotes both leave it''s,
    // which is added because it differs from the typed form.
    if (written != password)
        forms << written;
    if (server == Server::SQLServer) {
        // A value in braces in an ODBC connection string has its closing braces doubled, so a}b
        // can turn up as a}}b.
        QString odbc = password;
        odbc.replace(QLatin1Char('}'), QLatin1String("}}"));
        if (!forms.contains(odbc))
            forms << odbc;
    }
    return forms;
}

QString maskSecrets(QString text, QStringList secrets)
{
    // An empty search text matches at every position, so replacing it would scatter the mask
    // through the whole text.
    secrets.removeAll(QString());
    // With the secrets ab and abc, replacing ab first would turn abc into the mask followed by a
    // readable c.
    std::sort(secrets.begin(), secrets.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &s : secrets)
        text.replace(s, QStringLiteral("xxxxxxxx"));
    return text;
}

} // namespace creationsql
