/*
 * Carries the list export through a chain of steps on the user-interface thread: file dialog, busy
 * panel, copy in slices, background write, result. Each step starts the next, through a direct
 * call, a timer or a future watcher, and the snapshot travels along in a shared pointer until the
 * file is written. The busy flag holds from the accepted dialog until the panel is closed, so one
 * export runs at a time. The grid print's buffer is filled apart from this chain.
 */
#include "contractlist/listexport.h"

#include "contractlist/exportpanel.h"
#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "widgets/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFutureWatcher>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QtConcurrent>

namespace {
// The rows are copied this many milliseconds at a time, so that the window
// keeps painting.
constexpr int SliceMs = 50;
} // namespace

ListExport::ListExport(ExportPanel &panel, QTableView *grid, QList<QWidget *> locked, std::function<void()> timerOff,
                       std::function<void()> timerOnByRule, QObject *parent)
    : QObject(parent), m_panel(panel), m_grid(grid), m_locked(std::move(locked)), m_timerOff(std::move(timerOff)),
      m_timerOnByRule(std::move(timerOnByRule))
{
    // The grid joins the list here, so the two loops that lock and unlock the controls cover it as
    // well.
    m_locked << grid;
    connect(m_panel.okButton(), &QAbstractButton::clicked, this, &ListExport::closeBusyPanel);
}

QString ListExport::fileFilter()
{
    return QStringLiteral("Trennzeichen-getrennt (*.csv);;Excel-Arbeitsmappe (*.xls);;Webseite (*.html);;"
                          "Word-Dokument (*.doc)");
}

void ListExport::exportList()
{
    if (m_busy)
        return; // the menu item while the panel is up
    // The auto-refresh goes off before the dialog opens. A cancelled dialog turns it back on
    // below; after a chosen file that is left to closeBusyPanel().
    m_timerOff();
    const QString file = dialogs::getSaveFileName(QStringLiteral("Exportieren"), QString(), QString(), fileFilter());
    if (file.isEmpty()) {
        m_timerOnByRule();
        return;
    }
    m_busy = true;
    showBusy();
    // The snapshot is taken after showBusy(), so whatever the event processing in there changes is
    // already part of the copy.
    m_listReset = false;
    copyOn(std::shared_ptr<ExportSnapshot>(snapshot(m_grid, SliceMs)), file);
}

void ListExport::copyOn(const std::shared_ptr<ExportSnapshot> &cells, const QString &file)
{
    // A new snapshot drops the rows copied so far and reads the columns afresh too. The flag is
    // cleared first, so the nested call goes on copying instead of coming back here.
    if (m_listReset) { // read again meanwhile: the copy starts over
        m_listReset = false;
        copyOn(std::shared_ptr<ExportSnapshot>(snapshot(m_grid, SliceMs)), file);
        return;
    }
    // A null dataset means that nothing is left to copy: a short list was finished within
    // snapshot(), or the cells came from the model's texts. Such a snapshot goes straight to
    // write().
    if (cells->dataset && !cells->copyMore(SliceMs)) {
        const Dataset *ds = cells->dataset;
        // The handle lives on the heap because the timer's lambda needs it after this call has
        // returned. The watch covers the trip through the event loop and ends before the next
        // slice.
        QMetaObject::Connection *reset = new QMetaObject::Connection;
        *reset = connect(ds, &Dataset::rowsAboutToBeReset, this, [this] { m_listReset = true; });
        // A timer of 0 ms lets the event loop handle what is waiting, such as painting, before the
        // next slice.
        QTimer::singleShot(0, this, [this, cells, file, reset] {
            disconnect(*reset);
            delete reset;
            copyOn(cells, file);
        });
        return;
    }
    write(cells, file);
}

void ListExport::write(const std::shared_ptr<ExportSnapshot> &cells, const QString &file)
{
    // The signal is connected before the future is set, so that even a very quick task is
    // reported. The watcher is inside its own signal when the lambda runs, hence deleteLater().
    auto *watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, file] {
        const QString error = watcher->result();
        watcher->deleteLater();
        finish(file, error);
    });
    // The task gets its own copy of the cells; it touches nothing else.
    watcher->setFuture(QtConcurrent::run([cells, file] { return writeCsv(file, *cells); }));
}

// Centres the panel as a box of 300 by 200: in a parent of 1000 by 800 it lands at 350, 300. The
// OK button stays hidden until finish(), so the user cannot close the panel during the copy or the
// write.
void ListExport::showBusy()
{
    m_panel.label()->setText(QStringLiteral("Exportiere Daten...!"));
    if (const QWidget *client = m_panel.parentWidget())
        m_panel.move(int((client->width() - 300) / 2.0), int((client->height() - 200) / 2.0));
    m_panel.okButton()->hide();
    for (QWidget *c : std::as_const(m_locked))
        c->setEnabled(false);
    m_panel.setEnabled(true);
    m_panel.show();
    m_panel.raise();
    m_panel.indicator()->setEnabled(true);
    m_panel.indicator()->show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); // so that the panel is drawn
}

// Either outcome leaves the panel up and the controls locked; closeBusyPanel() releases them.
void ListExport::finish(const QString &path, const QString &error)
{
    m_panel.indicator()->hide();
    if (error.isEmpty()) {
        m_panel.label()->setText(QStringLiteral("Export erfolgreich durchgeführt!"));
        m_panel.okButton()->show();
    } else {
        m_panel.label()->setText(QStringLiteral("Export fehlgeschlagen!"));
        m_panel.okButton()->show();
        dialogs::messageDlg(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.\n%2").arg(path, error),
                            dialogs::MsgKind::Error, dialogs::Ok);
    }
    m_panel.okButton()->setFocus();
    emit exportFinished(path, error);
}

void ListExport::closeBusyPanel()
{
    for (QWidget *c : std::as_const(m_locked))
        c->setEnabled(true);
    m_panel.hide();
    m_busy = false;
    m_timerOnByRule();
}

void ListExport::fillBuffer() { m_buffer = shownColumns(m_grid); }

std::unique_ptr<ExportSnapshot> ListExport::snapshot(const QTableView *grid, int maxMs)
{
    auto snap = std::make_unique<ExportSnapshot>();
    const QAbstractItemModel *model = grid->model();
    if (!model)
        return snap;
    const QHeaderView *h = grid->horizontalHeader();
    QList<int> cols;
    // v counts positions on the screen, while the model wants logical columns. With column 2
    // dragged to the front and column 0 hidden, the order 2, 0, 1 gives the list 2, 1.
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical) && h->sectionSize(logical) > 0)
            cols << logical;
    }
    for (int c : cols)
        snap->header << model->headerData(c, Qt::Horizontal).toString();
    snap->columns = int(cols.size());
    // The dataset's own cells where the model shows them as they are (the
    // display text of DatasetModel); the model's texts otherwise.
    const auto *dsModel = qobject_cast<const DatasetModel *>(model);
    if (dsModel && dsModel->dataset()) {
        const Dataset *ds = dsModel->dataset();
        std::vector<int> fieldCols;
        for (int c : cols)
            fieldCols.push_back(ds->fieldIndex(dsModel->columns().value(c).field));
        // Setting the dataset marks the rows as outstanding, and copyMore() clears it after the
        // last one. A negative maxMs gets there in this one call.
        snap->dataset = ds;
        snap->fieldCols = std::move(fieldCols);
        snap->copyMore(maxMs);
        return snap;
    }
    // This way ignores maxMs and copies every row at once.
    const int rows = model->rowCount();
    for (int r = 0; r < rows; ++r) {
        snap->cells.beginRow();
        for (int c : cols)
            snap->cells.addVariant(model->data(model->index(r, c)).toString());
        snap->cells.endRow();
    }
    return snap;
}

// nextRow is where the next slice resumes: if the first of 5000 rows end at 3000, the result is
// false and the next call starts at 3000. Clearing the dataset at the end also means that the
// writing task holds no pointer to the live data.
bool ExportSnapshot::copyMore(int maxMs)
{
    if (!dataset)
        return true;
    nextRow = dataset->copyVisibleRows(fieldCols, cells, nextRow, maxMs);
    if (nextRow < dataset->recordCount())
        return false;
    dataset = nullptr;
    return true;
}

// Reads the copied cells alone, so a snapshot still being copied yields just the rows it has so
// far.
ExportTable ExportSnapshot::texts() const
{
    ExportTable t;
    t.header = header;
    const int n = cells.size();
    t.rows.reserve(n);
    for (int r = 0; r < n; ++r) {
        const rowstore::RowRef row = cells.row(r);
        QStringList texts;
        texts.reserve(columns);
        for (int c = 0; c < columns; ++c)
            texts << DatasetModel::displayText(rowstore::cell(row, c));
        t.rows << std::move(texts);
    }
    return t;
}

ExportTable ListExport::shownColumns(const QTableView *grid) { return snapshot(grid)->texts(); }
