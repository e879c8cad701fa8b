#pragma once
// The contract grid: its columns from table Columns (the one column list
// Program.grid.ColumnList), the titles of the user-defined fields, sorting by
// a header click, the grid's selection following the list's current row, and
// storing the layout when the main window closes.
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>

class ContractListModel;
class Dataset;
class QLabel;
class QMenu;
class QTableView;
class TDM;

class ContractGrid : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QTableView *grid = nullptr;              // DBAdvGrid1
        std::array<QLabel *, 10> benDefLabels{}; // the detail page's titles of the user-defined fields
        QMenu *popup = nullptr;                  // PopupMenu1
    };
    ContractGrid(const Widgets &widgets, TDM &dm, QObject *parent = nullptr);

    ContractListModel *contractModel() const { return m_model; }
    bool sortDescending() const { return m_sortDescending; }

    void readColumns();
    void readUserFieldTitles();
    // A click on the header of grid column `column` (0 = the first listed
    // field): orders the list by that field, flipping the one direction.
    void sortByColumn(int column);
    void columnResized(int column, double newWidth);
    void saveColumnLayout();
    void storeLinkColumns(Dataset *columns);

    // Changes of the column dialog, shown at once.
    void hideColumn(int index);
    void showColumn(int index, int width);
    void moveColumn(int from, int to);

    // The one ORDER BY line of the list's SQL text for a field, as the
    // connected back end needs it; empty when the list has no such field.
    QString sortLine(const QString &fieldName, bool descending) const;
    static QStringList withSortLine(const QStringList &sql, const QString &line);

signals:
    // A double-click or Enter on a row.
    void openRequested();
    void enterPressed();
    // The title of user-defined field `number` (1..10) was read.
    void benDefTitleRead(int number, const QString &title);

private:
    void applyColumns();
    void selectCurrentContract();
    void setModelColumns();
    void updateSortIndicator();

    Widgets m_w;
    TDM &m_dm;
    ContractListModel *m_model = nullptr;
    bool m_sortDescending = false;
    // The field and the ORDER BY line of the last header click; the arrow
    // shows while the list's SQL text still ends its order with that line.
    QString m_sortField, m_sortLine;
    // The horizontal scroll position kept across a reload (-1: none).
    int m_keptScroll = -1;
    bool m_syncingSelection = false;
    bool m_applyingColumns = false;
};
