#pragma once
// SQL scripts as the creation scripts are written: split into single
// statements, and run one after the other on an open connection.
//
// Splitting rules, for every dialect:
//  - ";" ends a statement, except inside quotes ('...', "...", and per
//    dialect `...` and [...]) and comments ("--" to the end of the line,
//    "/* */"; MySQL also "#", and "--" there only when followed by a blank).
//  - Comments and blanks before and after a statement are dropped; comments
//    inside it are kept. Statements that are empty or hold only comments are
//    dropped.
//  - SQLite: a CREATE TRIGGER statement runs to the ";" after its END (its
//    body's statements and CASE ... END are counted).
//  - MySQL: a line "DELIMITER xy" between statements makes "xy" the
//    statement terminator until the next DELIMITER line; backslashes escape
//    quotes inside strings.
//  - SQL Server: a line holding only "GO" ends the batch and the statement;
//    a batch that creates or alters a trigger, procedure or function is one
//    statement up to its GO (its ";" do not split it); /* */ comments nest.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/dberror.h"

namespace sqlscript {

enum class Dialect { SQLite, MySQL, SQLServer };

QStringList splitStatements(const QString &script, Dialect dialect);

// The first statement that failed: its index in the list, its text, the
// database's error text and its native error code.
struct Failure {
    int index = -1;
    QString statement;
    QString error;
    QString nativeCode; // as the driver reports it
};

// Runs the statements in order, each on its own, and stops at the first
// that fails. Returns that failure, or nothing when all ran.
std::optional<Failure> tryExecute(const QSqlDatabase &db, const QStringList &statements);

// The same, raising ScriptError for a failure; its text() is the database's
// error text.
class ScriptError : public DbError {
public:
    ScriptError(Failure f, Provider provider)
        : DbError(f.error, provider, f.nativeCode, f.statement), m_failure(std::move(f))
    {
    }
    const Failure &failure() const noexcept { return m_failure; }

private:
    Failure m_failure;
};
void execute(const QSqlDatabase &db, const QStringList &statements);
void executeScript(const QSqlDatabase &db, const QString &script, Dialect dialect);

} // namespace sqlscript
