#pragma once
// The export of the contract list to a CSV file: the shown columns of the
// contract grid in their order and all its rows, as the grid displays them.
// The shown cells are copied on the user-interface thread as the dataset
// stores them (a snapshot), a few thousand rows at a time with the event
// loop running in between (the window is disabled and the auto-refresh off
// meanwhile; a list read again during the copy starts it over); a task on
// the thread pool writes the file straight from them, its row ranges made
// side by side; the busy panel over the main window reports the end. The
// export leaves the buffer alone: the grid print fills it itself.
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "data/rowstore.h"

class ExportPanel;
class QTableView;
class QWidget;

// Texts of the grid as shown: the captions, then one row per contract.
struct ExportTable {
    QStringList header;
    QList<QStringList> rows;
};

// The shown columns of a grid at one moment: the captions and the cells,
// as the dataset stores them; texts() may be made on any thread.
struct ExportSnapshot {
    QStringList header;
    int columns = 0;
    rowstore::RowStore cells; // one row per grid row, one cell per shown column
    ExportTable texts() const;

    // Where the cells come from, until all are copied.
    const class Dataset *dataset = nullptr;
    std::vector<int> fieldCols; // the dataset's column per shown column
    int nextRow = 0;
    // Copies further rows for about maxMs milliseconds (negative: all);
    // returns whether all are copied.
    bool copyMore(int maxMs);
};

class ListExport : public QObject {
    Q_OBJECT
public:
    // grid is the contract grid; the controls of locked (the toolbar, the
    // list and the detail tabs) are disabled with it while the file is
    // written. timerOff and timerOnByRule switch the auto-refresh off and
    // back on.
    ListExport(ExportPanel &panel, QTableView *grid, QList<QWidget *> locked, std::function<void()> timerOff,
               std::function<void()> timerOnByRule, QObject *parent = nullptr);

    // The export command: save dialog, busy panel, copy, background write.
    void exportList();
    // Fills the buffer from the grid (the texts the grid print prints).
    void fillBuffer();
    // The busy panel's OK.
    void closeBusyPanel();

    const ExportTable &buffer() const { return m_buffer; }
    bool busy() const { return m_busy; }

    // The save dialog's file types; each writes the CSV format.
    static QString fileFilter();
    // The shown columns of a grid in their visual order (hidden sections and
    // those of width 0 left out) and all its rows, as displayed.
    static ExportTable shownColumns(const QTableView *grid);
    // The same, not yet as texts; with maxMs >= 0 only the rows copied in
    // that time (copyMore() copies the rest).
    static std::unique_ptr<ExportSnapshot> snapshot(const QTableView *grid, int maxMs = -1);
    // The file's content: UTF-8 with byte-order mark, ";" between fields,
    // every field quoted, CR LF after every row. Of cells, the same as of
    // their texts(), made without them.
    static QByteArray csv(const ExportTable &table);
    static QByteArray csv(const ExportSnapshot &cells);
    // Writes csv(table) or csv(cells) to a temporary file beside path and
    // renames it to path, so that a failure leaves an existing file intact.
    // Returns the reason of a failure, empty on success. Safe on any thread.
    static QString writeCsv(const QString &path, const ExportTable &table);
    static QString writeCsv(const QString &path, const ExportSnapshot &cells);

signals:
    // The file is complete (error empty) or could not be written.
    void exportFinished(const QString &path, const QString &error);

private:
    void showBusy();
    // Copies the next rows, then carries on from the event loop; writes the
    // file once all are copied.
    void copyOn(const std::shared_ptr<ExportSnapshot> &cells, const QString &file);
    void write(const std::shared_ptr<ExportSnapshot> &cells, const QString &file);
    void finish(const QString &path, const QString &error);

    ExportPanel &m_panel;
    QTableView *m_grid;
    QList<QWidget *> m_locked; // the grid last

    std::function<void()> m_timerOff, m_timerOnByRule;
    ExportTable m_buffer;
    bool m_busy = false;
    bool m_listReset = false; // the list was read again while it was copied
};
