#pragma once
// A table model over a dataset's visible rows, for the program's grids.
// Cells are read from the dataset when the view asks for them; nothing is
// copied.
#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

class Dataset;

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset *ds, QObject *parent = nullptr);

    struct Column {
        QString field;
        QString header;
    };
    // The columns shown; without a call, every field of the dataset under
    // its own name.
    void setColumns(const QList<Column> &columns);
    const QList<Column> &columns() const { return m_columns; }
    Dataset *dataset() const { return m_ds; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text a cell shows: dates as dd.MM.yyyy (with the time when it is
    // not midnight), numbers in the user's locale.
    static QString displayText(const QVariant &v);

private:
    // Without columns set: every field of the dataset.
    void takeColumns();
    int fieldCol(int column) const;

    QPointer<Dataset> m_ds;
    QList<Column> m_columns;
    bool m_explicitColumns = false;
    mutable QList<int> m_cols; // dataset column per model column
};
