#pragma once
// Reading the rows of a SQLite statement straight through SQLite's C
// interface into a row store.
#include "data/dataset.h"
#include "data/rowstore.h"

#include <vector>

class QSqlQuery;
struct sqlite3_stmt;

namespace sqlitereader {

// Reads every row of the statement that q prepared, bound and executed.
void readRows(QSqlQuery &q, sqlite3_stmt *stmt, const std::vector<FieldDef> &fields, rowstore::RowStore &rows);

} // namespace sqlitereader
