/*
 * Reads a row back to tell whether a write reached its table. inserted(), deleted() and updated()
 * read nothing themselves: they return checks that do so when called. Those checks copy their
 * arguments but hold the connection by reference, so it must outlive them. All of them go through
 * readRow(), and updated() judges each column with sameValue().
 */
#include "data/writeproof.h"

#include "data/dberror.h"
#include "data/fieldvalues.h"
#include "data/sqldialect.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace writeproof {

bool sameValue(const QVariant &a, const QVariant &b, FieldType t)
{
    // An invalid QVariant counts as NULL, while an empty text does not.
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull && bNull;
    switch (t) {
    case FieldType::DateTime: return fieldvalues::toDateTime(a) == fieldvalues::toDateTime(b);
    case FieldType::Integer: return a.toLongLong() == b.toLongLong();
    case FieldType::Boolean: return a.toBool() == b.toBool();
    case FieldType::Float: {
        const double x = a.toDouble(), y = b.toDouble();
        // The tolerance is relative: near 1000 a difference of up to 0.000001 passes. Zero equals
        // only zero, because the tolerance shrinks with the larger value. The exact test comes
        // first since equal infinities have no usable difference.
        return x == y || std::fabs(x - y) <= 1e-9 * std::max(std::fabs(x), std::fabs(y));
    }
    case FieldType::Bytes: return a.toByteArray() == b.toByteArray();
    case FieldType::Text:
    case FieldType::Unknown: break;
    }
    return a.toString() == b.toString();
}

bool readRow(Connection &c, const QString &table, const QString &keyField, const QVariant &key,
             const QStringList &columns, const QList<FieldType> &types, QVariantList &values, bool lockForUpdate)
{
    QStringList quoted;
    for (const QString &col : columns)
        quoted << c.quoteIdentifier(col);
    // Names cannot be bound as parameters, so they are quoted into the text, while the key is
    // bound. Without columns the key itself is selected, which keeps the statement valid for a
    // mere test of presence.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                      .arg(quoted.isEmpty() ? c.quoteIdentifier(keyField) : quoted.join(QStringLiteral(", ")),
                           c.quoteIdentifier(table), c.quoteIdentifier(keyField));
    // a server reads the row as it is now, not as the transaction first saw it
    if (lockForUpdate && c.provider() == Provider::MySQL)
        sql += QStringLiteral(" FOR UPDATE");
    bool found = false;
    c.run([&] {
        QSqlQuery q(c.db());
        q.setForwardOnly(true);
        c.dialect().execSelect(c.db(), q, sql, {c.toDb(key)});
        // Cleared here, so that values holds nothing from an earlier read and stays empty when no
        // row is found.
        values.clear();
        found = q.next();
        if (found)
            for (int i = 0; i < columns.size(); ++i)
                values << fieldvalues::normalise(q.value(i), types.value(i, FieldType::Unknown));
        q.finish();
    });
    return found;
}

namespace {

using Stored = Connection::Stored;

Connection::WriteCheck presence(Connection &c, const QString &table, const QString &keyField, const QVariant &key,
                                bool wanted)
{
    // No columns and no lock are needed: only the existence of the row counts.
    return [&c, table, keyField, key, wanted] {
        QVariantList none;
        const bool there = readRow(c, table, keyField, key, {}, {}, none, false);
        return there == wanted ? Stored::Yes : Stored::No;
    };
}

} // namespace

Connection::WriteCheck inserted(Connection &c, const QString &table, const QString &keyField, const QVariant &key)
{
    return presence(c, table, keyField, key, true);
}

Connection::WriteCheck deleted(Connection &c, const QString &table, const QString &keyField, const QVariant &key)
{
    return presence(c, table, keyField, key, false);
}

Connection::WriteCheck updated(Connection &c, const QString &table, const QString &keyField, const QVariant &key,
                               const QStringList &columns, const QList<FieldType> &types, const QVariantList &written,
                               const QVariantList &before)
{
    return [&c, table, keyField, key, columns, types, written, before] {
        QVariantList now;
        if (!readRow(c, table, keyField, key, columns, types, now, false))
            return Stored::Unknown; // deleted meanwhile
        // value(i) past the end of a list gives an invalid QVariant, which sameValue() treats as
        // NULL.
        const auto all = [&](const QVariantList &values) {
            for (int i = 0; i < columns.size(); ++i)
                if (!sameValue(now.value(i), values.value(i), types.value(i, FieldType::Unknown)))
                    return false;
            return true;
        };
        // Tested before the old values, so an update that changed nothing counts as stored. With 5
        // before and 7 written, finding 7 gives Yes, 5 gives No and 9 gives Unknown.
        if (all(written))
            return Stored::Yes;
        if (all(before))
            return Stored::No;
        return Stored::Unknown; // changed by someone else since
    };
}

} // namespace writeproof
