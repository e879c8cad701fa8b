#pragma once
// Creating a new database with its login on a MySQL/MariaDB or SQL Server,
// through a connection of its own under an administrator's login: connect
// without a database, run the statement steps (a failed step is logged and
// the next one runs all the same), then run the creation script. A name
// the server has already is refused before any statement changes anything.
//
// Names must have passed creationsql::isValidName() before. No entry of the
// log holds a password: the user's and the administrator's, as typed and as
// written into the statements, are masked.
#include "settings/creationsql.h"

#include <QString>
#include <QStringList>

class Connection;

namespace servercreation {

struct Request {
    creationsql::Server server = creationsql::Server::MySQL;
    QString host;
    int port = 0;
    QString dbName;
    QString user;
    QString userPassword;
    QString admin;
    QString adminPassword;
    QString scriptFile; // CreateMySQL.sql or CreateMSSQL.sql
};

enum class Outcome {
    Created,          // every step and the script ran
    ConnectionFailed, // nothing was sent; the log holds the error text alone
    NameTaken,        // the server has a database of that name: nothing was sent
    Failed,           // at least one step or the script failed
};

struct Result {
    Outcome outcome = Outcome::Failed;
    QStringList entries; // the new log entries, in order
    QString refusal;     // NameTaken: the German text that says so
};

// The text that refuses a database name the server has already.
QString nameTakenText(const QString &dbName);

// A log entry of a failed step: the local date in the system's short format,
// the time in its long format, ": " and the text.
QString entry(const QString &text);

// The text of the log entry for a missing script.
QString missingScriptText(); // "Erstellungsdatei liegt nicht vor!"

// Executes one statement on the connection; false and the server's error
// text when it fails.
bool execSQL(Connection &connection, const QString &statement, QString &error);

// Runs the creation on connection, which is set up and opened here and
// closed again, its password cleared, before this returns.
Result run(Connection &connection, const Request &request);

} // namespace servercreation
