// Reading a dataset's loaded rows by key without touching its filter, its
// current row or its view: the lookup fields, the editor's lists and the
// master dialogs share the data module's datasets, and none of them may
// narrow or move a dataset another one shows.
#include "data/dataset.h"

#include "data/dberror.h"
#include "data/fieldvalues.h"
#include "data/rowstore.h"

#include <algorithm>

using namespace fieldvalues;

QVariant Dataset::lookupIn(int keyCol, const QVariant &key, int resultCol) const
{
    // A new m_generation makes the stored row indexes stale, so the hashes of all key columns are
    // dropped together and rebuilt on demand.
    if (m_lookupIndexGen != m_generation) {
        m_lookupIndex.clear();
        m_lookupIndexGen = m_generation;
    }
    // The hash for a key column maps key text to row index and is built on the first lookup by
    // that column. It is filled from m_rows, not from m_view, so a row missing from the view is
    // still found.
    auto it = m_lookupIndex.find(keyCol);
    if (it == m_lookupIndex.end()) {
        QHash<QString, int> idx;
        idx.reserve(qsizetype(m_rows.size()));
        // insert() replaces an earlier entry: with key 7 in rows 2 and 5, row 5 goes in first and
        // row 2 then overwrites it.
        for (int r = m_rows.size() - 1; r >= 0; --r) // first row wins
            if (!m_deleted[size_t(r)])
                idx.insert(keyText(rowstore::cell(m_rows.row(r), keyCol)), r);
        it = m_lookupIndex.insert(keyCol, idx);
    }
    const auto hit = it->constFind(keyText(key));
    if (hit == it->constEnd())
        return QVariant();
    return cellValue(hit.value(), resultCol);
}

QVariant Dataset::lookup(const QString &keyField, const QVariant &key, const QString &resultField) const
{
    // A null key has to stop here: keyText() turns null into an empty text, under which rows with
    // a null key cell are indexed too.
    if (!isActive() || key.isNull() || !key.isValid())
        return QVariant();
    const int kc = fieldIndex(keyField), rc = fieldIndex(resultField);
    if (kc < 0 || rc < 0 || kc >= m_dataFieldCount)
        return QVariant();
    return lookupIn(kc, key, rc);
}

// Scans the rows and returns indexes into m_rows, ordered by m_sort or, without one, as loaded. A
// negative keyCol takes each row not deleted; a null key selects the rows whose key cell is null.
std::vector<int> Dataset::rowsWhere(int keyCol, const QVariant &key) const
{
    std::vector<int> out;
    const bool nullKey = !key.isValid() || key.isNull();
    const QString want = nullKey ? QString() : keyText(key);
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_deleted[size_t(r)])
            continue;
        if (keyCol >= 0) {
            const QVariant v = rowstore::cell(m_rows.row(r), keyCol);
            const bool isNull = !v.isValid() || v.isNull();
            // Null matches only null: a null cell is rejected before keyText() could make it equal
            // to an empty text.
            if (nullKey ? !isNull : (isNull || keyText(v) != want))
                continue;
        }
        out.push_back(r);
    }
    if (!m_sort.empty())
        std::stable_sort(out.begin(), out.end(), [this](int a, int b) {
            for (const SortKey &k : m_sort) {
                int c = compareForSort(cellValue(a, k.col), cellValue(b, k.col));
                // Turning the sign also moves nulls, which compareForSort() puts first, to the
                // end.
                if (k.desc)
                    c = -c;
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
    return out;
}

QVariantList Dataset::valuesWhere(const QString &keyField, const QVariant &key, const QString &resultField) const
{
    QVariantList out;
    if (!isActive())
        return out;
    const int kc = requireField(keyField), rc = requireField(resultField);
    if (kc >= m_dataFieldCount)
        throw DbError(QStringLiteral("Datenmenge %1: \"%2\" ist kein Datenfeld").arg(name(), keyField));
    for (int r : rowsWhere(kc, key))
        out << cellValue(r, rc);
    return out;
}

QVariantList Dataset::allValues(const QString &field) const
{
    QVariantList out;
    if (!isActive())
        return out;
    const int col = requireField(field);
    for (int r : rowsWhere(-1, QVariant()))
        out << cellValue(r, col);
    return out;
}

// Scans without the index and takes the first match in loaded order, not in sort order; no match
// gives an empty hash.
QVariantHash Dataset::rowWhere(const QString &keyField, const QVariant &key) const
{
    QVariantHash out;
    if (!isActive() || !key.isValid() || key.isNull())
        return out;
    const int kc = fieldIndex(keyField);
    if (kc < 0 || kc >= m_dataFieldCount)
        return out;
    const QString want = keyText(key);
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_deleted[size_t(r)] || keyText(rowstore::cell(m_rows.row(r), kc)) != want)
            continue;
        for (int c = 0; c < fieldCount(); ++c)
            out.insert(m_fields[size_t(c)].name, cellValue(r, c));
        break;
    }
    return out;
}
