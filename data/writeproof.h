#pragma once
// What a write leaves in its table, read again on a new connection: after
// the answer to COMMIT was lost, whether the transaction was stored; and
// before an update, whether the row still holds what was read.
#include "data/connection.h"
#include "data/dataset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace writeproof {

// Whether two values of a field of type t are the same stored value: NULL
// only equals NULL, date-times compare as times, numbers as numbers, texts
// exactly (case too).
bool sameValue(const QVariant &a, const QVariant &b, FieldType t);

// The columns of the row with `key`, read through c; false when there is
// no such row. Throws DbError.
bool readRow(Connection &c, const QString &table, const QString &keyField, const QVariant &key,
             const QStringList &columns, const QList<FieldType> &types, QVariantList &values, bool lockForUpdate);

// The checks of an insert (the row with the new key is there), a delete
// (it is gone) and an update (the row holds the values written, not those
// it held before), each to run on the connection once it is open again.
Connection::WriteCheck inserted(Connection &c, const QString &table, const QString &keyField, const QVariant &key);
Connection::WriteCheck deleted(Connection &c, const QString &table, const QString &keyField, const QVariant &key);
Connection::WriteCheck updated(Connection &c, const QString &table, const QString &keyField, const QVariant &key,
                               const QStringList &columns, const QList<FieldType> &types, const QVariantList &written,
                               const QVariantList &before);

} // namespace writeproof
