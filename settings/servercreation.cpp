/*
 * Creates a database with its login on a server and hands back what happened as an outcome and log
 * entries. run() opens the connection as administrator, asks whether the name is taken, executes
 * the steps built by creationsql and then the statements that loadScript() takes from the script
 * file. Error texts that come from the server pass through the masking lambda in run() before they
 * become entries. An AdminSession created at the start of run() closes the connection on every way
 * out, so the caller must not expect it to be open afterwards.
 */
#include "settings/servercreation.h"

#include "data/clock.h"
#include "data/connection.h"
#include "data/dberror.h"
#include "data/sqlscript.h"

#include <QFile>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace servercreation {

namespace {

// Closes the connection and forgets the administrator's password however
// the creation ends.
class AdminSession {
public:
    // Keeps only a reference, so the connection must outlive the session.
    explicit AdminSession(Connection &c) : m_c(c) {}
    ~AdminSession()
    {
        m_c.close();
        // Provider, server, port and user stay in the parameters; only the password is emptied.
        ConnectionParams cleared = m_c.params();
        cleared.password.clear();
        m_c.setParams(cleared);
    }
    AdminSession(const AdminSession &) = delete;
    AdminSession &operator=(const AdminSession &) = delete;

private:
    Connection &m_c;
};

// The script's statements, or the text of the entry that says why there are none.
bool loadScript(const Request &r, QStringList &statements, QString &problem)
{
    QFile f(r.scriptFile);
    if (!f.exists()) {
        problem = missingScriptText();
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("Die Erstellungsdatei „%1“ kann nicht gelesen werden: %2")
                      .arg(r.scriptFile, f.errorString());
        return false;
    }
    QString script = QString::fromUtf8(f.readAll());
    if (r.server == creationsql::Server::MySQL) {
        // For MySQL the database name is worked into the script's text before it is split; for SQL
        // Server a statement is put in front instead.
        script = creationsql::mysqlScript(script, r.dbName);
        statements = sqlscript::splitStatements(script, sqlscript::Dialect::MySQL);
    } else {
        statements = sqlscript::splitStatements(script, sqlscript::Dialect::SQLServer);
        // Must come first, because the connection was opened without a database. It counts in the
        // numbering of a failure entry, so the script's own first statement is number 2 there.
        statements.prepend(creationsql::mssqlUseDatabase(r.dbName));
    }
    return true;
}

// Whether the server has a database named `name`; the error text when the
// question itself failed.
std::optional<bool> databaseExists(Connection &connection, bool mysql, const QString &name, QString &error)
{
    QSqlQuery q(connection.db());
    const QString sql = mysql ? QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?")
                              : QStringLiteral("SELECT COUNT(*) FROM sys.databases WHERE name = ?");
    if (!q.prepare(sql)) {
        error = DbError::textOf(q.lastError(), connection.provider());
        return std::nullopt;
    }
    // The name is bound as a value and compared as text; it does not become part of the statement.
    q.addBindValue(name);
    // COUNT(*) gives one row even for an unknown name, so a missing row counts as a failed
    // question and not as "no such database".
    if (!q.exec() || !q.next()) {
        error = DbError::textOf(q.lastError(), connection.provider());
        return std::nullopt;
    }
    return q.value(0).toInt() > 0;
}

} // namespace

QString nameTakenText(const QString &dbName)
{
    return QStringLiteral("Auf dem Server gibt es schon eine Datenbank „%1“. Sie wurde nicht verändert; bitte wählen "
                          "Sie einen anderen Datenbanknamen.")
        .arg(dbName);
}

QString entry(const QString &text)
{
    // The clock is read once, so date and time belong to the same moment even around midnight.
    const QDateTime now = Clock::now();
    const QLocale loc = QLocale::system();
    return loc.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           loc.toString(now.time(), QLocale::LongFormat) + QStringLiteral(": ") + text;
}

QString missingScriptText() { return QStringLiteral("Erstellungsdatei liegt nicht vor!"); }

bool execSQL(Connection &connection, const QString &statement, QString &error)
{
    QSqlQuery q(connection.db());
    if (q.exec(statement))
        return true;
    error = DbError::textOf(q.lastError(), connection.provider());
    return false;
}

Result run(Connection &connection, const Request &r)
{
    Result result;
    const bool mysql = r.server == creationsql::Server::MySQL;
    // Stands before the first return, so that a refused login also ends with the password cleared.
    AdminSession session(connection);

    ConnectionParams p;
    p.provider = mysql ? Provider::MySQL : Provider::SQLServer;
    p.server = r.host;
    p.port = r.port;
    p.user = r.admin;
    p.password = r.adminPassword;
    connection.setParams(p);

    // Before the mode is known both ways of writing a backslash are masked.
    QStringList secrets = creationsql::passwordForms(r.server, r.userPassword, true) +
                          creationsql::passwordForms(r.server, r.userPassword, false) +
                          creationsql::passwordForms(r.server, r.adminPassword, true) +
                          creationsql::passwordForms(r.server, r.adminPassword, false);
    // one line an entry, passwords masked
    const auto masked = [&secrets](const QString &text) {
        // Masking comes before the line breaks are replaced: a password that contains a line break
        // would no longer be found afterwards.
        QString line = creationsql::maskSecrets(text, secrets);
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return line;
    };

    // Only SQL Server parameters are checked here, before the connection is tried; for MySQL the
    // refusal is empty and the code goes on to open().
    const QString refusal = mysql ? QString() : Connection::odbcRefusal(p, QStringLiteral("des Administrators"));
    if (!refusal.isEmpty()) {
        result.outcome = Outcome::ConnectionFailed;
        result.entries << refusal;
        return result;
    }
    try {
        connection.open();
    } catch (const DbError &e) {
        result.outcome = Outcome::ConnectionFailed;
        result.entries << masked(e.text());
        return result;
    }

    QString error;
    const std::optional<bool> exists = databaseExists(connection, mysql, r.dbName, error);
    // This tests whether there is an answer at all, and *exists below is the answer. A failed
    // question ends the creation instead of passing for a free name.
    if (!exists) {
        result.outcome = Outcome::Failed;
        result.entries << entry(masked(error));
        return result;
    }
    if (*exists) {
        result.outcome = Outcome::NameTaken;
        result.refusal = nameTakenText(r.dbName);
        return result;
    }

    bool failed = false;
    // Built only after open(), since the MySQL steps depend on how the connected server treats
    // backslashes in strings.
    const QList<creationsql::Step> steps =
        mysql ? creationsql::mysqlSteps(r.dbName, r.user, r.userPassword,
                                        creationsql::mysqlBackslashEscapes(connection.db()))
              : creationsql::mssqlSteps(r.dbName, r.user, r.userPassword);
    for (const creationsql::Step &step : steps) {
        for (const QString &statement : step) {
            QString error;
            if (!execSQL(connection, statement, error)) {
                result.entries << entry(masked(error));
                failed = true;
                break; // the rest of this step; the next step runs
            }
        }
    }

    QStringList statements;
    QString problem;
    // Reached even when a step has failed, so the log can hold failures of the steps and of the
    // script from one run.
    if (!loadScript(r, statements, problem)) {
        result.entries << entry(masked(problem));
        failed = true;
    } else if (const auto f = sqlscript::tryExecute(connection.db(), statements)) {
        // The index counts from 0: a failure at index 2 among 40 statements reads "Anweisung 3 von
        // 40".
        result.entries << entry(masked(QStringLiteral("Erstellungsdatei, Anweisung %1 von %2: %3")
                                           .arg(f->index + 1)
                                           .arg(statements.size())
                                           .arg(f->error)));
        failed = true;
    }

    result.outcome = failed ? Outcome::Failed : Outcome::Created;
    return result;
}

} // namespace servercreation
