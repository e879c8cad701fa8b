#pragma once
// The statements that create a new server database with its login, for
// MySQL/MariaDB and SQL Server: every text that differs by server is here.
//
// Names go into statements that take no parameters, so they must pass
// isValidName() first; they are then written as quoted identifiers (and as
// string constants where the server wants a string). A password is always a
// string constant: single quotes doubled, on MySQL backslashes doubled too
// unless the session runs with NO_BACKSLASH_ESCAPES, on SQL Server a
// Unicode constant.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace creationsql {

enum class Server { MySQL, SQLServer };

inline constexpr int MaxDatabaseNameLength = 64;
inline constexpr int MaxUserNameLength = 32;

// Letters A-Z and a-z, digits and "_", not starting with a digit, 1 to
// maxLength characters.
bool isValidName(const QString &name, int maxLength);

// A string constant for the server.
QString mysqlString(const QString &value, bool backslashEscapes);
QString mssqlString(const QString &value);

// Whether the MySQL session reads backslashes in strings as escapes (true
// unless its sql_mode holds NO_BACKSLASH_ESCAPES). A mode that cannot be
// read counts as the server's default, true.
bool mysqlBackslashEscapes(const QSqlDatabase &db);

// One step of the creation: the executions it makes, in order; the step
// stops at its first failing execution and counts as one failure.
using Step = QStringList;

// MySQL: the database (latin1), then the account at any host with its
// password and all privileges on the new database.
QList<Step> mysqlSteps(const QString &dbName, const QString &user, const QString &password, bool backslashEscapes);

// SQL Server: the database (Latin1_General_CI_AS), the server login, the
// database user in the new database, and its three roles.
QList<Step> mssqlSteps(const QString &dbName, const QString &user, const QString &password);

// The MySQL creation script for the database: every "%DBNAME%" (exact
// case) replaced by the name.
QString mysqlScript(const QString &script, const QString &dbName);

// Run before the SQL Server script, so that its tables never land in
// another database when the new one could not be made current.
QString mssqlUseDatabase(const QString &dbName);

// The forms in which a password can appear in a server's error text: as
// typed, as written into the statements and (SQL Server) as written into
// the ODBC connection string. Empty for an empty password.
QStringList passwordForms(Server server, const QString &password, bool backslashEscapes);

// The text with every occurrence of each secret replaced by "xxxxxxxx";
// longer secrets first, so that one that contains another goes whole.
QString maskSecrets(QString text, QStringList secrets);

} // namespace creationsql
