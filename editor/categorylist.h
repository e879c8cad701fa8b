#pragma once
// The contract editor's categories: the names in one list widget and the
// keys (as decimal text) in a hidden parallel one, entry i of one belonging
// to entry i of the other. An entry read from the contract's assignment
// rows remembers its row, so that a save deletes only the rows whose entry
// was removed and inserts only the entries that are new; an assignment
// added meanwhile from elsewhere is left alone.
#include <QList>
#include <QString>

class Dataset;
class QListWidget;

class CategoryList {
public:
    CategoryList(QListWidget *names, QListWidget *keys) : m_names(names), m_keys(keys) {}

    // No entries (a new contract).
    void clear();
    // The contract's assignment rows, read through `assignments` (left
    // closed), with the names from `categories` (a deleted category shows
    // an empty name and keeps its key).
    void load(Dataset &assignments, Dataset &categories, qint64 contract);
    // A new entry, stored with the next save.
    void add(const QString &name, qint64 key);
    int count() const;
    QString keyAt(int i) const;

    // Writes the difference to the loaded rows for `contract` through
    // `assignments` (its SQL text is replaced; it is left closed). Runs
    // inside the caller's transaction; throws DbError.
    void save(Dataset &assignments, qint64 contract) const;

private:
    QListWidget *m_names;
    QListWidget *m_keys;
    qint64 m_contract = 0;
    QList<qint64> m_loadedRows; // KatZuordnung.KZID of the loaded entries
};
