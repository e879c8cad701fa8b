/*
 * Keeps a contract's category assignments in step with two parallel list widgets. load() tags each
 * entry with its KZID and notes the same number in m_loadedRows. save() then deletes the noted
 * rows whose tag has gone from the widgets and inserts the entries that have none. It alters
 * neither tags nor notes, so an added entry counts as new until the next load().
 */
#include "editor/categorylist.h"

#include "data/dataset.h"

#include <QListWidget>

namespace {
// The assignment row an entry was read from; 0 for a new entry.
constexpr int RowRole = Qt::UserRole;
} // namespace

void CategoryList::clear()
{
    m_names->clear();
    m_keys->clear();
    m_contract = 0;
    m_loadedRows.clear();
}

void CategoryList::load(Dataset &assignments, Dataset &categories, qint64 contract)
{
    clear();
    assignments.close();
    assignments.setSql(QStringLiteral("Select * From KatZuordnung where VID=:VID order by KZID"));
    assignments.setParam(QStringLiteral("VID"), contract);
    assignments.open();
    if (!categories.isActive())
        categories.open();
    for (assignments.first(); !assignments.eof(); assignments.next()) {
        const qint64 row = assignments.value(QStringLiteral("KZID")).toLongLong();
        const QVariant kih = assignments.value(QStringLiteral("KIH"));
        auto *name = new QListWidgetItem(
            categories.lookup(QStringLiteral("KID"), kih, QStringLiteral("Bezeichnung")).toString());
        auto *key = new QListWidgetItem(assignments.asString(QStringLiteral("KIH")));
        name->setData(RowRole, row);
        key->setData(RowRole, row);
        m_names->addItem(name);
        m_keys->addItem(key);
        m_loadedRows << row;
    }
    assignments.close();
    // Set only after all rows were read; until then the 0 from clear() stands.
    m_contract = contract;
}

void CategoryList::add(const QString &name, qint64 key)
{
    // Without RowRole data the tag reads as 0, which marks the entry as new.
    m_names->addItem(name);
    m_keys->addItem(QString::number(key));
}

int CategoryList::count() const { return m_keys->count(); }

QString CategoryList::keyAt(int i) const { return m_keys->item(i)->text(); }

void CategoryList::save(Dataset &assignments, qint64 contract) const
{
    QList<qint64> kept;
    for (int i = 0; i < m_keys->count(); ++i)
        if (const qint64 row = m_keys->item(i)->data(RowRole).toLongLong())
            kept << row;

    assignments.close();
    // For a contract other than the loaded one nothing is deleted and all entries are inserted,
    // which copies the categories to it.
    if (contract == m_contract) {
        assignments.setSql(QStringLiteral("Delete From KatZuordnung where KZID=:KZID and VID=:VID"));
        assignments.setParam(QStringLiteral("VID"), contract);
        // With rows 11, 12 and 13 loaded and the entry of 12 removed, only 12 is deleted; 11 and
        // 13 are not written at all.
        for (qint64 row : m_loadedRows) {
            if (kept.contains(row))
                continue;
            assignments.setParam(QStringLiteral("KZID"), row);
            assignments.execSql();
        }
    }
    assignments.setSql(QStringLiteral("Insert Into KatZuordnung (VID, KIH) Values (:VID, :KIH)"));
    assignments.setParam(QStringLiteral("VID"), contract);
    for (int i = 0; i < m_keys->count(); ++i) {
        const QListWidgetItem *item = m_keys->item(i);
        // an entry read for another contract counts as new here
        if (contract == m_contract && item->data(RowRole).toLongLong() != 0)
            continue;
        assignments.setParam(QStringLiteral("KIH"), item->text().toLongLong());
        assignments.execSql();
    }
    // Replaces the INSERT, so that a later open() on this dataset reads rows.
    assignments.setSql(QStringLiteral("Select * From KatZuordnung"));
}
