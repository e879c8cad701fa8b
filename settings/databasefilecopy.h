#pragma once
// Putting a SQLite database file into a folder: a copy of the current
// database or of the template.
#include <QString>

namespace databasefilecopy {

// Whether the file starts with the header of a SQLite 3 database.
bool isSqliteDatabase(const QString &file);

// Copies the database source to target, replacing a file of that name.
// The copy is written under a temporary name in the target's folder and
// renamed when complete, so an interrupted copy never looks like a
// database. Refuses a source that is missing or no SQLite database, and a
// target that is the source itself. Returns the German reason of a
// failure, empty on success.
QString copyDatabase(const QString &source, const QString &target);

} // namespace databasefilecopy
