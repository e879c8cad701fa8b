/*
 * Links the file grid of the detail panel with the dataset qry_Files. When the data module signals
 * that files are due, loadCurrent queries the rows by contract key; a model reset then lays out
 * the columns and selects the current record again. Grid selection and dataset record follow each
 * other, with m_syncing stopping the echo. Adding splits and checks each chosen path before its
 * row is posted. Removing and opening work on the dataset's current record, not on the grid's
 * selection.
 */
#include "contractlist/attachedfiles.h"

#include "contractlist/detailkeys.h"
#include "data/datamodule.h"
#include "data/datasetmodel.h"
#include "data/dberror.h"
#include "data/programstate.h"
#include "widgets/dialogs.h"
#include "widgets/opener.h"
#include "ui_detailpanel.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTableView>
#include <functional>

namespace {

const QString Dateiname = QStringLiteral("Dateiname");
const QString Dateipfad = QStringLiteral("Dateipfad");
const QString Dateityp = QStringLiteral("Dateityp");

// The values are the positions of the columns in FilesModel's setColumns list; changing one
// without the other would size or hide the wrong section in layOutList.
enum Column { Fixed = 0, TypeColumn = 1, IconColumn = 2, NameColumn = 3, FolderColumn = 4 };

// The list's model: the icon column shows the picture of the row's origin.
class FilesModel : public DatasetModel {
public:
    FilesModel(Dataset *ds, std::function<QPixmap(int)> icon, QObject *parent)
        : DatasetModel(ds, parent), m_icon(std::move(icon))
    {
        setColumns({{QString(), QString()},
                    {Dateityp, QString()},
                    {QStringLiteral("OSImage"), QString()},
                    {Dateiname, Dateiname},
                    {Dateipfad, Dateipfad}});
    }
    // The picture is asked for by row number at each request and not kept in the model; other
    // columns and roles go to DatasetModel.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.isValid() && index.column() == IconColumn && role == Qt::DecorationRole)
            return m_icon(index.row());
        return DatasetModel::data(index, role);
    }

private:
    std::function<QPixmap(int)> m_icon;
};

QString valueAt(const Dataset *ds, int row, const QString &field)
{
    return ds->valueAt(row, ds->fieldIndex(field)).toString();
}

} // namespace

AttachedFiles::AttachedFiles(Ui::DetailPanel &form, TDM &dm, QObject *parent) : QObject(parent), w(form), m_dm(dm)
{
    // The two form labels hold the row pictures. An icon of the style fills in where the form
    // supplies none, since a null pixmap would leave the icon cell blank.
    QStyle *style = w.dbgrid_files->style();
    if (w.img_Apple->pixmap().isNull())
        w.img_Apple->setPixmap(style->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16));
    if (w.img_WIN->pixmap().isNull())
        w.img_WIN->setPixmap(style->standardIcon(QStyle::SP_DriveNetIcon).pixmap(16, 16));

    Dataset *files = dm.qry_Files;
    m_model = new FilesModel(
        files, [this](int row) { return dbgrid_filesGetCellLayout(row); }, this);
    QTableView *grid = w.dbgrid_files;
    // setModel gives the grid a new selection model, so it has to come before the connection to
    // selectionModel() below.
    grid->setModel(m_model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without this the header could raise the 10 and 20 pixel sections to the style's minimum
    // width.
    grid->horizontalHeader()->setMinimumSectionSize(0);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    // A reset of the model forgets the column widths: lay them out again.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        layOutList();
        selectCurrentRow();
    });
    connect(files, &Dataset::afterScroll, this, [this] { selectCurrentRow(); });
    // A row the user picks becomes the current record: grid row 0 is record 1. Nothing moves while
    // a record is being inserted or edited, nor while selectCurrentRow is itself setting the
    // selection.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        Dataset *f = m_dm.qry_Files;
        if (m_syncing || !current.isValid() || !f->isActive() || f->state() != Dataset::State::Browse)
            return;
        const QScopedValueRollback<bool> syncing(m_syncing, true);
        f->setRecNo(current.row() + 1);
    });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        Dataset *f = m_dm.qry_Files;
        if (index.isValid() && f->isActive() && f->state() == Dataset::State::Browse)
            f->setRecNo(index.row() + 1);
        openSelected();
    });
    connect(&dm, &TDM::filesUpdateDue, this, &AttachedFiles::loadCurrent);
    layOutList();
}

// Closing first means that without a contract key the dataset stays closed, with no rows of the
// previous contract. A DbError from open leaves this method before the layout; addFiles catches
// it.
void AttachedFiles::loadCurrent()
{
    Dataset *f = m_dm.qry_Files;
    f->close();
    const std::optional<qint64> contract =
        detailkeys::toKey(detailkeys::current(*m_dm.VTabelle, QStringLiteral("VertragsID")));
    if (contract) {
        f->setSql(QStringLiteral("Select * From Dateien where VID=%1").arg(*contract));
        f->open();
        f->first();
    }
    layOutList();
}

// The name column gets its content width plus 10, but at least 100: contents of 80 give 100, of
// 120 give 130. Measuring resizes all sections, so the fixed widths are set after it.
void AttachedFiles::layOutList()
{
    const Dataset *f = m_dm.qry_Files;
    QTableView *grid = w.dbgrid_files;
    QHeaderView *h = grid->horizontalHeader();
    const bool anyFile = f->isActive() && !f->isEmpty() && !valueAt(f, 0, Dateiname).isEmpty();
    int nameWidth = 100;
    if (anyFile) {
        grid->resizeColumnsToContents();
        nameWidth = std::max(h->sectionSize(NameColumn) + 10, 100);
    }
    h->resizeSection(Fixed, 10);
    h->setSectionHidden(TypeColumn, true); // width 0
    h->resizeSection(IconColumn, 20);
    h->resizeSection(NameColumn, nameWidth);
    h->setStretchLastSection(true); // the folder takes the rest
}

void AttachedFiles::selectCurrentRow()
{
    if (m_syncing)
        return;
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    const Dataset *f = m_dm.qry_Files;
    const int row = f->isActive() ? f->recNo() - 1 : -1;
    QItemSelectionModel *sel = w.dbgrid_files->selectionModel();
    if (row >= 0 && row < m_model->rowCount())
        sel->setCurrentIndex(m_model->index(row, NameColumn),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        sel->clear();
}

// A blank Dateityp selects img_WIN, any other text img_Apple; rows added by appendRow carry
// "macOS" and so get the latter.
QPixmap AttachedFiles::dbgrid_filesGetCellLayout(int row) const
{
    const Dataset *f = m_dm.qry_Files;
    const bool unmarked = valueAt(f, row, Dateityp).trimmed().isEmpty();
    return unmarked ? w.img_WIN->pixmap() : w.img_Apple->pixmap();
}

// "/home/a/Plan.v2.pdf" gives the name "Plan.v2.pdf", the folder "/home/a/" and the extension
// ".pdf". Without a slash lastIndexOf returns -1, so the whole path becomes the name and the
// folder is empty.
AttachedFiles::StoredPath AttachedFiles::splitPath(const QString &path)
{
    StoredPath p;
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    p.name = path.mid(slash + 1);
    p.folder = path.left(slash + 1);
    const int dot = int(p.name.lastIndexOf(QLatin1Char('.')));
    if (dot >= 0)
        p.extension = p.name.mid(dot);
    return p;
}

// Reports the first part that fails, in the order name, folder, extension. A name of 255
// characters fits, one of 256 does not; the extension counts with its dot.
QString AttachedFiles::tooLong(const StoredPath &p)
{
    if (p.name.size() > NameColumns)
        return QStringLiteral("Der Dateiname ist länger als %1 Zeichen.").arg(NameColumns);
    if (p.folder.size() > NameColumns)
        return QStringLiteral("Der Ordnerpfad ist länger als %1 Zeichen.").arg(NameColumns);
    if (p.extension.size() > ExtensionColumn)
        return QStringLiteral("Die Dateiendung ist länger als %1 Zeichen.").arg(ExtensionColumn);
    return QString();
}

// Posts one row and returns true, leaving error untouched; a DbError gives false and the text for
// the user, the one use of path here.
bool AttachedFiles::appendRow(qint64 contract, const QString &path, const StoredPath &p, QString &error)
{
    Dataset *f = m_dm.qry_Files;
    try {
        f->append();
        f->setValue(QStringLiteral("VID"), contract);
        f->setValue(Dateiname, p.name);
        f->setValue(Dateipfad, p.folder);
        f->setValue(QStringLiteral("Dateiendung"), p.extension);
        f->setValue(Dateityp, OriginMark);
        f->post();
        return true;
    } catch (const DbError &e) {
        // A refused post can leave the new row pending. Without cancel the dataset would stay in
        // Insert, where the selection handler ignores clicks.
        if (f->state() == Dataset::State::Insert)
            f->cancel();
        error = QStringLiteral("Die Datei \"%1\" konnte nicht angehängt werden:\n%2").arg(path, e.text());
        return false;
    }
}

// The key is fetched before the file dialog and used for all chosen files. A path that is too long
// is skipped, while a database error ends the loop; rows posted before it stay. If the second of
// three names has 300 characters, the first and third are still attached.
void AttachedFiles::addFiles()
{
    if (!Program.options.FilesEnabled)
        return;
    const std::optional<qint64> contract =
        detailkeys::toKey(detailkeys::current(*m_dm.VTabelle, QStringLiteral("VertragsID")));
    if (!contract)
        return; // no contract to attach to
    const QStringList paths = dialogs::getOpenFileNames(QStringLiteral("Dateien hinzufügen"), QString(), QString());
    if (paths.isEmpty())
        return;
    Dataset *f = m_dm.qry_Files;
    if (!f->isActive()) {
        try {
            loadCurrent();
        } catch (const DbError &e) {
            dialogs::messageDlg(e.text(), dialogs::MsgKind::Error, dialogs::Ok);
            return;
        }
    }
    QStringList refused;
    QString error;
    for (const QString &path : paths) {
        const StoredPath p = splitPath(path);
        const QString reason = tooLong(p);
        if (!reason.isEmpty()) {
            refused << QStringLiteral("\"%1\": %2").arg(path, reason);
            continue;
        }
        if (!appendRow(*contract, path, p, error))
            break; // the database refuses: the rest would fail alike
    }
    layOutList();
    if (!refused.isEmpty())
        dialogs::messageDlg(QStringLiteral("Nicht angehängt, weil der Name zu lang für die Dateiliste ist:\n") +
                                refused.join(QLatin1Char('\n')),
                            dialogs::MsgKind::Warning, dialogs::Ok);
    if (!error.isEmpty())
        dialogs::messageDlg(error, dialogs::MsgKind::Error, dialogs::Ok);
}

// A current record without a file name counts as nothing to remove, and an answer other than Yes
// leaves the row.
void AttachedFiles::removeSelected()
{
    if (!Program.options.FilesEnabled)
        return;
    Dataset *f = m_dm.qry_Files;
    if (!f->isActive() || f->isEmpty() || f->asString(Dateiname).isEmpty())
        return;
    if (dialogs::messageDlg(
            QStringLiteral("Wollen Sie wirklich die ausgewählte Datei löschen aus der Tabelle löschen?"),
            dialogs::MsgKind::Confirmation, dialogs::Yes | dialogs::No) != dialogs::Yes)
        return;
    try {
        f->deleteRecord(); // the row only: the file stays where it is
    } catch (const DbError &e) {
        dialogs::messageDlg(QStringLiteral("Die Datei konnte nicht aus der Liste entfernt werden:\n%1").arg(e.text()),
                            dialogs::MsgKind::Error, dialogs::Ok);
    }
}

void AttachedFiles::openSelected()
{
    const Dataset *f = m_dm.qry_Files;
    if (!f->isActive() || f->isEmpty())
        return;
    // The folder was stored with its trailing "/", so plain joining restores the chosen path.
    const QString path = f->asString(Dateipfad) + f->asString(Dateiname);
    if (!path.isEmpty())
        OpenFile(path);
}

void AttachedFiles::OpenFile(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        dialogs::messageDlg(QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.").arg(path),
                            dialogs::MsgKind::Warning, dialogs::Ok);
        return;
    }
    // handed on as one path, never through a shell
    opener::openFile(path);
}

void AttachedFiles::showList() { w.dbgrid_files->setVisible(true); }
