#pragma once
// Teaches a SQLite connection the program's text order (data/textcollation.h):
// the collation NOCASE and the LIKE operator then fold every letter, not
// only A to Z, so that filters and header sorts find and order "Äpfel" and
// "Übersetzung" as MariaDB does. "%" and "_" keep their meaning.
class QSqlDatabase;

namespace sqlitecollation {

// For an open QSQLITE connection; false (with a warning) when the driver
// gives no handle or SQLite refuses.
bool install(const QSqlDatabase &db);

} // namespace sqlitecollation
