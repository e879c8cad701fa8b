#include "contractlist/listexport.h"

#include "contractlist/exportpanel.h"
#include "widgets/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFutureWatcher>
#include <QHeaderView>
#include <QLabel>
#include <QSaveFile>
#include <QTableView>
#include <QtConcurrent>

ListExport::ListExport(ExportPanel &panel, QTableView *grid, QList<QWidget *> locked, std::function<void()> timerOff,
                       std::function<void()> timerOnByRule, QObject *parent)
    : QObject(parent), m_panel(panel), m_grid(grid), m_locked(std::move(locked)), m_timerOff(std::move(timerOff)),
      m_timerOnByRule(std::move(timerOnByRule))
{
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
    m_timerOff();
    const QString file = dialogs::getSaveFileName(QStringLiteral("Exportieren"), QString(), QString(), fileFilter());
    if (file.isEmpty()) {
        m_timerOnByRule();
        return;
    }
    m_busy = true;
    showBusy();
    fillBuffer();
    auto *watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, file] {
        const QString error = watcher->result();
        watcher->deleteLater();
        finish(file, error);
    });
    // The task gets its own copy of the texts; it touches nothing else.
    watcher->setFuture(QtConcurrent::run([table = m_buffer, file] { return writeCsv(file, table); }));
}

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

ExportTable ListExport::shownColumns(const QTableView *grid)
{
    ExportTable t;
    const QAbstractItemModel *model = grid->model();
    if (!model)
        return t;
    const QHeaderView *h = grid->horizontalHeader();
    QList<int> cols;
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical) && h->sectionSize(logical) > 0)
            cols << logical;
    }
    for (int c : cols)
        t.header << model->headerData(c, Qt::Horizontal).toString();
    const int rows = model->rowCount();
    t.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        row.reserve(cols.size());
        for (int c : cols)
            row << model->data(model->index(r, c)).toString();
        t.rows << row;
    }
    return t;
}

namespace {
void appendRow(QByteArray &out, const QStringList &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ';';
        out += '"';
        const QString &f = fields[i];
        QByteArray u = f.contains(QLatin1Char('\r')) ? QString(f).replace(QLatin1String("\r\n"), QLatin1String("\n")).toUtf8()
                                                      : f.toUtf8();
        if (u.contains('"'))
            u.replace("\"", "\"\"");
        out += u;
        out += '"';
    }
    out += "\r\n";
}
} // namespace

QByteArray ListExport::csv(const ExportTable &table)
{
    QByteArray out;
    out.reserve(qsizetype(table.rows.size() + 1) * 24 * qMax<qsizetype>(1, table.header.size()));
    out += "\xEF\xBB\xBF";
    appendRow(out, table.header);
    for (const QStringList &row : table.rows)
        appendRow(out, row);
    return out;
}

QString ListExport::writeCsv(const QString &path, const ExportTable &table)
{
    QSaveFile f(path);
    // Unbuffered, so that a short write (a full disk) shows at once and is
    // never committed as a complete file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return f.errorString();
    const QByteArray bytes = csv(table);
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = f.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            const QString e = f.errorString();
            f.cancelWriting();
            return e;
        }
        done += n;
    }
    if (!f.commit())
        return f.errorString();
    return QString();
}
