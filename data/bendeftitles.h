#pragma once
// The ten user-defined contract fields BenDef1 .. BenDef10 and their rows in
// table Columns, which hold the fields' titles.
#include <QString>

namespace bendef {

// The local filter that selects the user-defined fields' rows of Columns.
QString columnsFilter(); // "fieldname like 'BenDef%'"

// The number 1..10 of the user-defined field a row of Columns describes,
// from its Fieldname ("BenDef7" is 7, blanks around it ignored, any letter
// case); 0 for every other row.
int fieldNumber(const QString &fieldname);

} // namespace bendef
