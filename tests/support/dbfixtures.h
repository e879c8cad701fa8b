#pragma once
// Databases for tests: a private copy of the template database, the data
// module connected to it, and statements run on it.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QSqlDatabase;
class QTemporaryDir;
class TDM;

namespace fixtures {

// Copies the built template database into dir; returns the copy's path.
QString copyTemplate(const QTemporaryDir &dir);

// Points dm's connection at the SQLite file and opens it.
void connectSqlite(TDM &dm, const QString &file);

// Runs statements on a connection, one after the other; throws
// std::runtime_error with the database's text and the failing statement.
void execOn(QSqlDatabase &db, const QStringList &statements);
// The same on a connection of its own under connName, made by open and
// removed again afterwards.
void execOnOwnConnection(const QString &connName, const std::function<QSqlDatabase()> &open,
                         const QStringList &statements);
// The same on dm's connection.
void execAll(TDM &dm, const QStringList &statements);

// Runs statements on a SQLite file through a connection of its own; throws
// like execAll.
void sqliteExec(const QString &file, const QStringList &statements);
// The same on a database of the private MariaDB server, as another program
// connected to it does.
void mariaDbExec(const QString &database, const QStringList &statements);
// The first column of the first row a query gives on such a connection;
// invalid when it gives no row or fails.
QVariant mariaDbValue(const QString &database, const QString &sql);

// The first column of the first row a query on DM's connection gives; the
// text "<none>" when it gives no row or fails.
QVariant dbValue(const QString &sql);
// dbValue() as a number (a count); 0 for "<none>".
int count(const QString &sql);

// The values of one field of the contract list (DM->VTabelle), in list order.
QStringList listValues(const QString &field);
// The grid column that shows a field of the contract list (ColumnList, in
// display order); -1 when it is not shown.
int listColumn(const QString &field);

// Program.user given the rights of group id (a rights.ID) as a user login
// grants them; a group that does not exist grants none.
void grantRightsOfGroup(int id);

void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

} // namespace fixtures
