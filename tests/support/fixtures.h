#pragma once
// Databases for tests: a private copy of the template database, and the
// data module connected to it.
#include <QString>

class TDM;
class QTemporaryDir;

namespace fixtures {

// Copies the built template database into dir; returns the copy's path.
QString copyTemplate(const QTemporaryDir &dir, const QString &fileName = QStringLiteral("Quorvanta.sqlite"));

// Points dm's connection at the SQLite file and opens it.
void connectSqlite(TDM &dm, const QString &file);

// Runs statements on dm's connection, failing the test on an error.
void execAll(TDM &dm, const QStringList &statements);

} // namespace fixtures
