#pragma once
// Reading the rows of a SQLite statement straight through SQLite's C
// interface into a row store.
//
// This holds only where QtSql's SQLite driver and this program use one and
// the same SQLite library (the system's shared one): the handles the driver
// hands out are then that library's own. Where the driver carries a copy of
// its own (Qt built with its bundled SQLite), the handles belong to the
// other copy and must not be used here; the datasets then read through
// QtSql alone. sameLibrary() checks this at run time. On that plain path
// the declared column types (which QtSql does not report) are read from the
// table the statement reads; a column renamed with AS then counts as text.
#include "data/dataset.h"
#include "data/rowstore.h"

#include <QHash>
#include <vector>

class QSqlDatabase;
class QSqlDriver;
class QSqlQuery;
struct sqlite3_stmt;

namespace sqlitereader {

// Whether the driver calls the SQLite library this program is linked to
// (decided once per driver plugin); false while forcePlainPath is on.
bool sameLibrary(const QSqlDriver *driver);
// Makes sameLibrary() false, as where the driver has its own SQLite; for
// tests of the plain path.
void forcePlainPath(bool on);

// The statement of q (a query executed on SQLite) when it may be read
// here, else nullptr.
sqlite3_stmt *statementOf(const QSqlQuery &q);

// On a connection of the same library: error codes of failed statements in
// SQLite's extended form (a UNIQUE constraint is told from a NOT NULL one).
void useExtendedResultCodes(const QSqlDatabase &db);

// The declared types of a table's columns by lower-case name, asked
// through QtSql ("PRAGMA table_info"); empty for an unknown table.
QHash<QString, QByteArray> declaredTypes(const QSqlDatabase &db, const QString &table);

// Reads every row of the statement that q prepared, bound and executed.
void readRows(QSqlQuery &q, sqlite3_stmt *stmt, const std::vector<FieldDef> &fields, rowstore::RowStore &rows);

} // namespace sqlitereader
