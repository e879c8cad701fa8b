#pragma once
// Keeps a grid's current row and its dataset's current row together: a row
// the user makes current in the grid becomes the dataset's current row, and
// a move of the dataset (open, post, delete, code) selects its row in the
// grid. So a command on "the selected row" acts on the row the user sees
// selected.
//
//     auto *link = new GridRowLink(grid, dm.KatZuOrd, this);
//     connect(link, &GridRowLink::rowChosen, this, ...); // also the same row again
#include <QObject>
#include <QPointer>

class Dataset;
class QTableView;

class GridRowLink : public QObject {
    Q_OBJECT
public:
    GridRowLink(QTableView *grid, Dataset *ds, QObject *parent = nullptr);

    // Selects the dataset's current row in the grid; none when it has none
    // or is not browsing.
    void showCurrent();
    // While the grid's selection is changed by code (cleared), nothing
    // follows it.
    bool isSyncing() const { return m_syncing; }

signals:
    // The user made a row current in the grid; the dataset stands on it.
    void rowChosen(int recNo);

private:
    QPointer<QTableView> m_grid;
    QPointer<Dataset> m_ds;
    bool m_syncing = false;
};
