#pragma once
// How the data layer turns the values a driver delivers into the values a
// dataset keeps: field types from declared and driver types, the date-time
// forms it reads, and keys and sort order of cells.
#include "data/dataset.h"

#include <QByteArray>
#include <QDateTime>
#include <QVariant>

class QSqlField;

namespace fieldvalues {

FieldType typeFromDeclared(const QByteArray &declared);
FieldType typeFromField(const QSqlField &f);
QDateTime parseDateTime(const QString &s);
// A date-time cell as a date-time: a text in one of the read forms, an
// invalid date-time for NULL.
QDateTime toDateTime(const QVariant &v);
// The value as it is kept for a field of the given type.
QVariant normalise(const QVariant &v, FieldType t);
// A key as text, so that 5, 5.0 and "5" compare equal; NULL gives "".
QString keyText(const QVariant &v);
// The order of two cells for a local sort: NULL first, texts without case,
// date-times by time, everything else as numbers.
int compareForSort(const QVariant &a, const QVariant &b);

} // namespace fieldvalues
