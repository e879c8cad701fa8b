/*
 * Couples a grid's selection model and a dataset in both directions. Each direction holds
 * m_syncing while it acts, so the change it causes on the other side does not come back. Dataset
 * record numbers start at 1 and grid rows at 0, hence the shift by one.
 */
#include "widgets/gridrowlink.h"

#include "data/dataset.h"

#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QTableView>

GridRowLink::GridRowLink(QTableView *grid, Dataset *ds, QObject *parent) : QObject(parent), m_grid(grid), m_ds(ds)
{
    // The connection is to the selection model the grid has now, so the grid needs its model set
    // before the link is made.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (m_syncing || !current.isValid() || !m_ds || !m_ds->isActive() || m_ds->state() != Dataset::State::Browse)
            return;
        const QScopedValueRollback<bool> syncing(m_syncing, true);
        if (m_ds->recNo() != current.row() + 1)
            m_ds->setRecNo(current.row() + 1);
        // Emitted even when the dataset already stood on the row, so listeners hear of the choice
        // either way.
        emit rowChosen(m_ds->recNo());
    });
    connect(ds, &Dataset::afterScroll, this, &GridRowLink::showCurrent);
}

void GridRowLink::showCurrent()
{
    if (m_syncing || !m_grid || !m_ds)
        return;
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    QItemSelectionModel *sel = m_grid->selectionModel();
    const QAbstractItemModel *model = m_grid->model();
    const bool browsing = m_ds->isActive() && m_ds->state() == Dataset::State::Browse && !m_ds->isEmpty();
    const int row = browsing ? m_ds->recNo() - 1 : -1;
    if (row >= 0 && row < model->rowCount()) {
        // Keeps the user's column; with no current index column() is -1, which becomes 0.
        const int column = std::max(sel->currentIndex().column(), 0);
        sel->setCurrentIndex(model->index(row, column),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        sel->clear();
    }
}
