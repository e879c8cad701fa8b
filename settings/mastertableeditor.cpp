/*
 * Connects the drop-down, the grid and the delete button to the one dataset Config. A new choice
 * closes the dataset, hands the table's description to the model, sets the statement and opens it
 * again. Cell edits go through the model, which signals a refused value so that the editor can be
 * reopened here. Deleting works on the same dataset, by way of the grid's current row. Model,
 * statement and drop-down position must therefore describe the same table at any time a row is
 * changed.
 */
#include "settings/mastertableeditor.h"

#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/programstate.h"
#include "settings/mastertablemodel.h"
#include "settings/mastertables.h"
#include "widgets/dialogs.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

MasterTableEditor::MasterTableEditor(const Widgets &widgets, TDM &dm, QObject *parent)
    : QObject(parent), w(widgets), m_dm(dm), m_model(new MasterTableModel(dm.Config, this))
{
    QComboBox *choice = w.cbb_Auswahl;
    choice->setEditable(false);
    choice->clear();
    for (const mastertables::MasterTable &t : mastertables::all())
        choice->addItem(t.entry);
    choice->setMaxVisibleItems(int(mastertables::all().size()));
    // Adding the first entry to an empty combo box selects it, so the choice is cleared here. The
    // change signal is connected only further down, so filling the list opens no table.
    choice->setCurrentIndex(-1);

    QTableView *grid = w.grd_Tabellen;
    grid->setModel(m_model);
    grid->setItemDelegate(new MasterTableDelegate(m_model, grid));
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    grid->horizontalHeader()->setMinimumSectionSize(0);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->verticalHeader()->setMinimumWidth(20);

    // A reset of the model forgets the widths and the hidden key.
    connect(m_model, &QAbstractItemModel::modelReset, this, &MasterTableEditor::layOutGrid);
    // A refused cell opens again with what was typed.
    connect(m_model, &MasterTableModel::storeRefused, this, [this](const QModelIndex &index) {
        const QPersistentModelIndex cell(index);
        // The signal arrives while the old cell editor is still handing over its text, so the new
        // one is opened from the event loop. The persistent index turns invalid if the model is
        // reset in between, and then nothing opens.
        QTimer::singleShot(0, w.grd_Tabellen, [this, cell] {
            if (!cell.isValid())
                return;
            w.grd_Tabellen->setCurrentIndex(cell);
            w.grd_Tabellen->edit(cell);
        });
    });
    connect(choice, &QComboBox::currentIndexChanged, this, &MasterTableEditor::cbb_AuswahlChange);
    connect(w.btn_DelRecord, &QPushButton::clicked, this, &MasterTableEditor::btn_DelRecordClick);
}

QString MasterTableEditor::standardCompanyMessage()
{
    return QStringLiteral("Das ausgewählgte Unternehmen ist als Standardunternehmen definiert und kann aus diesem "
                          "Grund nicht glöscht werden!");
}

QString MasterTableEditor::standardCurrencyMessage()
{
    return QStringLiteral("Die ausgewählte Währung ist als Standardwährung definiert und kann aus diesem Grund nicht "
                          "glöscht werden!");
}

bool MasterTableEditor::allowed() const { return MasterTableModel::pageAllowed(); }

void MasterTableEditor::cbb_AuswahlChange()
{
    Dataset *config = m_dm.Config;
    config->close();
    const int pos = w.cbb_Auswahl->currentIndex();
    const QList<mastertables::MasterTable> &tables = mastertables::all();
    if (pos < 0 || pos >= tables.size()) {
        m_model->setTable(nullptr);
        return;
    }
    const mastertables::MasterTable &t = tables[pos];
    // The model keeps this pointer. It stays valid because all() returns a reference to one static
    // list.
    m_model->setTable(&t);
    config->setSql(t.statement);
    // The database table can differ from the entry shown: "Währung" is stored in Waehrung with the
    // key CID.
    config->setUpdateTable(t.table, t.key);
    try {
        config->open();
    } catch (const DbError &e) {
        dialogs::reportFailure(QStringLiteral("Die Tabelle \"%1\" konnte nicht gelesen werden").arg(t.entry), e.text());
    }
    layOutGrid();
}

void MasterTableEditor::layOutGrid()
{
    QTableView *grid = w.grd_Tabellen;
    const mastertables::MasterTable *t = m_model->table();
    if (!t)
        return;
    // Model column 0 is the key, so shown column i sits at i + 1: for "Anreden", columns[0] gives
    // model column 1 its width of 450.
    grid->setColumnHidden(0, true); // the key
    for (int i = 0; i < t->columns.size(); ++i)
        grid->setColumnWidth(i + 1, t->columns[i].width);
}

void MasterTableEditor::btn_DelRecordClick()
{
    Dataset *config = m_dm.Config;
    const mastertables::MasterTable *t = m_model->table();
    const QModelIndex current = w.grd_Tabellen->currentIndex();
    // Any state but Browse means a row is still being edited or added; moving to another record is
    // refused then.
    if (!t || !config->isActive() || config->state() != Dataset::State::Browse || !current.isValid() ||
        current.row() >= config->recordCount())
        return;
    if (!allowed()) {
        dialogs::messageDlg(MasterTableModel::refusedMessage(), dialogs::MsgKind::Error, dialogs::Ok);
        return;
    }
    qlonglong key = 0;
    try {
        // Record numbers start at 1, grid rows at 0. This also makes the row current for
        // deleteRecord() below.
        config->setRecNo(current.row() + 1);
        key = config->value(t->key).toLongLong();
    } catch (const DbError &e) {
        dialogs::reportFailure(QStringLiteral("Der Datensatz konnte nicht gelöscht werden"), e.text());
        return;
    }
    const int pos = w.cbb_Auswahl->currentIndex();
    // The position is compared as well as the key, because keys are unique only within a table:
    // key 3 in "Anreden" may go even if the standard company has key 3.
    if (pos == mastertables::CompanyEntry && key == Program.options.StdUnternehmen) {
        dialogs::messageDlg(standardCompanyMessage(), dialogs::MsgKind::Error, dialogs::Ok);
        return;
    }
    if (pos == mastertables::CurrencyEntry && key == Program.options.DefaultCur) {
        dialogs::messageDlg(standardCurrencyMessage(), dialogs::MsgKind::Error, dialogs::Ok);
        return;
    }
    if (dialogs::messageDlg(QStringLiteral("Soll der Datensatz wirklich gelöscht werden?"),
                            dialogs::MsgKind::Confirmation, dialogs::Yes | dialogs::No) != dialogs::Yes)
        return;
    try {
        config->deleteRecord();
    } catch (const DbError &e) {
        dialogs::reportFailure(QStringLiteral("Der Datensatz konnte nicht gelöscht werden"), e.text());
    }
}
