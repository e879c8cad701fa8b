#pragma once
// The columns the program relies on, per table and for the contract view.
// The data module's datasets require them when they open, so a database
// that lacks one fails at once with the missing name.
#include <QStringList>

namespace schema {

inline constexpr int Version = 301;

// Columns of table `table` (case as written by the program); empty for a
// table the program does not know.
QStringList columns(const QString &table);
// Every table the program uses.
QStringList tables();
// The columns of the view Vertragstabelle: those of Vertraege, then the
// names of the referenced master rows.
QStringList viewColumns();

} // namespace schema
