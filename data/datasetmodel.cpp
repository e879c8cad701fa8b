/*
 * Presents a dataset's records as a table and follows the dataset's signals. Row count and cell
 * values are asked from the dataset on each call; the model holds only its column list and a map
 * from model column to dataset field. A dataset reset drops the map and, unless setColumns() has
 * chosen the columns, reads the list anew.
 */
#include "data/datasetmodel.h"

#include "data/dataset.h"

#include <QDateTime>
#include <QLocale>

DatasetModel::DatasetModel(Dataset *ds, QObject *parent) : QAbstractTableModel(parent), m_ds(ds)
{
    // The dataset announces a change of its rows before it makes it, so the
    // reset begins while views and proxies can still read the old rows.
    connect(ds, &Dataset::rowsAboutToBeReset, this, [this] { beginResetModel(); });
    connect(ds, &Dataset::rowsReset, this, [this] {
        // Must happen before endResetModel(), after which views ask for the new columns.
        takeColumns();
        endResetModel();
    });
    connect(ds, &Dataset::rowChanged, this, [this](int rec) {
        if (rec >= 0 && rec < rowCount())
            emit dataChanged(index(rec, 0), index(rec, columnCount() - 1));
    });
    takeColumns();
}

void DatasetModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_explicitColumns = true;
    m_cols.clear();
    endResetModel();
}

void DatasetModel::takeColumns()
{
    if (!m_explicitColumns) {
        m_columns.clear();
        if (m_ds)
            for (const QString &f : m_ds->fieldNames())
                m_columns.push_back({f, f});
    }
    m_cols.clear();
}

int DatasetModel::fieldCol(int column) const
{
    // A size mismatch is the only sign of an outdated map, so whoever changes m_columns must clear
    // m_cols, even if the number of columns stays the same. A field the dataset lacks gives -1,
    // and its cells stay empty.
    if (m_cols.size() != m_columns.size()) {
        m_cols.clear();
        for (const Column &c : m_columns)
            m_cols << (m_ds ? m_ds->fieldIndex(c.field) : -1);
    }
    return m_cols.value(column, -1);
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children, so a valid parent gives 0.
    return parent.isValid() || !m_ds ? 0 : m_ds->recordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QString DatasetModel::displayText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd.MM.yyyy"))
                                        : dt.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    }
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    // 15 significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
    case QMetaType::Double: return QLocale().toString(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!m_ds || !index.isValid())
        return QVariant();
    const int col = fieldCol(index.column());
    if (col < 0)
        return QVariant();
    if (role == Qt::DisplayRole)
        return displayText(m_ds->valueAt(index.row(), col));
    // The unformatted value, so numbers and dates can be compared as such.
    if (role == Qt::EditRole)
        return m_ds->valueAt(index.row(), col);
    return QVariant();
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return m_columns.value(section).header;
    return section + 1;
}
