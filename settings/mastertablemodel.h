#pragma once
// The master-table editor's grid: the model over the data module's query
// Config, with the table's key as hidden column 0 and the shown columns
// after it, that writes a changed cell at once by the row's key; and the
// cells' editor, a line edit limited to the column's length (digits only
// for whole-number columns). A cell whose storing failed keeps what was
// typed for its next editor.
#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "settings/mastertables.h"

#include <QHash>
#include <QStyledItemDelegate>
#include <optional>

class MasterTableModel : public DatasetModel {
    Q_OBJECT
public:
    explicit MasterTableModel(Dataset *ds, QObject *parent = nullptr);

    // The listed table (none: no columns).
    void setTable(const mastertables::MasterTable *table);
    const mastertables::MasterTable *table() const { return m_table; }
    // The shown column at a model column; null for the key and beyond.
    const mastertables::ShownColumn *shown(int column) const;
    bool isInteger(int column) const;
    // The typed text of a cell whose storing failed, once.
    std::optional<QString> takePending(const QModelIndex &index);

    // The logged-in user's group opens the page "Stammtabellen" (always
    // without user login).
    static bool pageAllowed();
    static QString refusedMessage();

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

signals:
    // Storing the cell failed; the typed text waits for its next editor.
    void storeRefused(const QModelIndex &index);

private:
    void refuse(const QModelIndex &index, const QString &text, const QString &message);
    static quint64 pendingKey(const QModelIndex &index);

    const mastertables::MasterTable *m_table = nullptr;
    QHash<quint64, QString> m_pending;
};

class MasterTableDelegate : public QStyledItemDelegate {
public:
    MasterTableDelegate(MasterTableModel *model, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    MasterTableModel *m_model;
};
