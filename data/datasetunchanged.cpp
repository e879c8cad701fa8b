// Refusing to overwrite a row that another user changed since it was read.
#include "data/dataset.h"

#include "data/connection.h"
#include "data/dberror.h"
#include "data/rowstore.h"
#include "data/writeproof.h"

QString Dataset::changedMeanwhileText()
{
    return QStringLiteral("Ein anderer Benutzer hat den Datensatz geändert, seit er hier geöffnet wurde; Ihre "
                          "Änderungen wurden nicht gespeichert, damit seine nicht verloren gehen. Bitte öffnen Sie "
                          "den Datensatz neu.");
}

// Compares the loaded values of every data field but the key with the same row read now, and
// throws at the first difference; a normal return means none was found.
void Dataset::refuseIfChangedMeanwhile(const QString &table, const QString &key, const QVariant &keyValue, int rowIdx)
{
    const int keyCol = fieldIndex(key);
    QStringList columns;
    QList<FieldType> types;
    QVariantList loaded;
    for (int c = 0; c < m_dataFieldCount; ++c) {
        // The key is what readRow() finds the row by, so comparing it would tell nothing.
        if (c == keyCol)
            continue;
        columns << m_fields[size_t(c)].name;
        types << m_fields[size_t(c)].type;
        loaded << rowstore::cell(m_rows.row(rowIdx), c);
    }
    QVariantList stored;
    if (!writeproof::readRow(*m_conn, table, key, keyValue, columns, types, stored, true))
        throw DbError(QStringLiteral("Der Datensatz ist nicht mehr vorhanden; er wurde inzwischen gelöscht."));
    // i counts the collected columns, not the fields: with the key as field 0, i = 0 is field 1,
    // in columns, types and loaded alike.
    for (int i = 0; i < columns.size(); ++i)
        if (!writeproof::sameValue(stored.value(i), loaded.value(i), types[i]))
            throw DbError(changedMeanwhileText());
}
