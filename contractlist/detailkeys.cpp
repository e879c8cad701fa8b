/*
 * Reads key columns of the current contract as integers and writes them as filter conditions;
 * toKey does the parsing that isSet builds on.
 */
#include "contractlist/detailkeys.h"

#include "data/dataset.h"

namespace detailkeys {

std::optional<qint64> toKey(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    // Parsing the text form treats number and text fields alike: " 42 " gives 42, "4a" gives none.
    const qint64 key = value.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return key;
}

bool isSet(const QVariant &value)
{
    const std::optional<qint64> key = toKey(value);
    return key && *key != 0 && *key != 1;
}

QVariant current(const Dataset &list, const QString &column)
{
    if (!list.isActive() || list.isEmpty() || list.recNo() == 0 || !list.hasField(column))
        return QVariant();
    return list.value(column);
}

QString filterText(const QString &column, qint64 key) { return column + QLatin1Char('=') + QString::number(key); }

} // namespace detailkeys
