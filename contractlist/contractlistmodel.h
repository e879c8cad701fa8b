#pragma once
// The contract grid's model: the list's fields in the grid's column order,
// every cell of a contract whose follow-up is due in red. Whether it is due
// is worked out at each paint, so the colour follows the clock without the
// list being read again.
#include "data/dataset.h"
#include "data/datasetmodel.h"

class ContractListModel : public DatasetModel {
    Q_OBJECT
public:
    using DatasetModel::DatasetModel;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Whether the contract in row `row` has a due follow-up.
    bool isDue(int row) const;
};
