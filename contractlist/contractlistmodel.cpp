/*
 * Decides the text colour of the grid: data answers the foreground role from isDue and leaves
 * other roles, and an invalid index, to DatasetModel.
 */
#include "contractlist/contractlistmodel.h"

#include "data/dataset.h"
#include "data/datamodule.h"
#include "data/fieldvalues.h"

#include <QColor>

bool ContractListModel::isDue(int row) const
{
    Dataset *ds = dataset();
    if (!ds)
        return false;
    const int col = ds->fieldIndex(QStringLiteral("Wiedervorlage"));
    // Without the column no row is due, so the whole list stays black.
    if (col < 0)
        return false;
    const QVariant v = fieldvalues::normalise(ds->valueAt(row, col), FieldType::DateTime);
    return TDM::followUpDue(v.toDateTime());
}

QVariant ContractListModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::ForegroundRole && index.isValid())
        return isDue(index.row()) ? QColor(0xFF, 0x00, 0x00) : QColor(0x00, 0x00, 0x00);
    return DatasetModel::data(index, role);
}
