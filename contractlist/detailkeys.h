#pragma once
// The contract's references to master rows as the detail pages read them.
// Row 1 of every master table stands for "no choice", so a key counts as set
// only when it is neither NULL (or empty) nor 0 nor 1.
#include <QString>
#include <QVariant>
#include <optional>

class Dataset;

namespace detailkeys {

// A key column's value as an integer; none for NULL, an empty text or a
// text that is no number.
std::optional<qint64> toKey(const QVariant &value);

// Whether the key refers to a real master row.
bool isSet(const QVariant &value);

// The value of a column of the list's current contract; NULL without one.
QVariant current(const Dataset &list, const QString &column);

// "column=key" for a local filter, the key written as an integer.
QString filterText(const QString &column, qint64 key);

} // namespace detailkeys
