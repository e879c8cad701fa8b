#include "contractlist/contractlistmodel.h"

#include "data/dataset.h"

#include <QColor>

bool ContractListModel::isDue(int row) const
{
    Dataset *ds = dataset();
    if (!ds)
        return false;
    const int col = ds->fieldIndex(QStringLiteral("ShowWV"));
    return col >= 0 && ds->valueAt(row, col).toBool();
}

QVariant ContractListModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::ForegroundRole && index.isValid())
        return isDue(index.row()) ? QColor(0xFF, 0x00, 0x00) : QColor(0x00, 0x00, 0x00);
    return DatasetModel::data(index, role);
}
