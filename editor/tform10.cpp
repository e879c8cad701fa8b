/*
 * Lets the user pick a category from a grid that follows the categories dataset in both
 * directions: selecting a grid row moves the dataset, and a model reset moves the selection.
 * Saving reads the dataset's current row, not the grid, and hands it to the editor's list or
 * stores an assignment, depending on the caller mode.
 */
#include "editor/tform10.h"

#include "data/datamodule.h"
#include "data/datasetmodel.h"
#include "data/dberror.h"
#include "data/programstate.h"
#include "editor/categorylist.h"
#include "editor/tform4.h"
#include "widgets/dialogs.h"
#include "ui_TForm10.h"
#include "widgets/windowrules.h"

#include <QHeaderView>
#include <QItemSelectionModel>

TForm10 *Form10 = nullptr;

TForm10::TForm10(TDM &dm, TForm4 *newEntry, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TForm10>()), m_dm(dm), m_newEntry(newEntry),
      m_model(new DatasetModel(dm.Kategorien, this))
{
    ui->setupUi(this);
    setWindowFlags(windowrules::DialogFlags);
    m_model->setColumns({{QStringLiteral("Bezeichnung"), QStringLiteral("Bezeichnung")}});
    ui->DBAdvGrid1->setModel(m_model);
    ui->DBAdvGrid1->horizontalHeader()->setStretchLastSection(true);
    ui->DBAdvGrid1->verticalHeader()->hide();
    // Connected after setModel, because Qt gives the view a new selection model there.
    connect(ui->DBAdvGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TForm10::rowSelected);
    // after a reset (a new category) the grid shows the current row again
    connect(m_model, &QAbstractItemModel::modelReset, this, &TForm10::showCurrentRow);
    connect(ui->SpeedButton1, &QAbstractButton::clicked, this, &TForm10::SpeedButton1Click);
    connect(ui->QVOfficeButton2, &QPushButton::clicked, this, &TForm10::QVOfficeButton2Click);
    connect(ui->QVOfficeButton3, &QPushButton::clicked, this, &TForm10::QVOfficeButton3Click);
}

TForm10::~TForm10()
{
    if (Form10 == this)
        Form10 = nullptr;
}

void TForm10::showEvent(QShowEvent *event)
{
    showCurrentRow();
    ui->DBAdvGrid1->setFocus();
    QDialog::showEvent(event);
}

void TForm10::showCurrentRow()
{
    Dataset *k = m_dm.Kategorien;
    // recNo counts from 1 and grid rows from 0, so record 3 is row 2; -1 stands for no row.
    const int row = k->isActive() && !k->isEmpty() ? k->recNo() - 1 : -1;
    // Changing the selection fires rowSelected, which would write the position back to the
    // dataset; the flag stops that loop.
    m_syncing = true;
    if (row >= 0)
        ui->DBAdvGrid1->setCurrentIndex(m_model->index(row, 0));
    else
        ui->DBAdvGrid1->selectionModel()->clear();
    m_syncing = false;
}

void TForm10::rowSelected()
{
    if (m_syncing)
        return;
    const QModelIndex i = ui->DBAdvGrid1->currentIndex();
    Dataset *k = m_dm.Kategorien;
    // Moves only in Browse state, so a click cannot leave a record that is being edited or added.
    if (i.isValid() && k->isActive() && k->state() == Dataset::State::Browse)
        k->setRecNo(i.row() + 1);
}

void TForm10::SpeedButton1Click()
{
    if (m_newEntry)
        m_newEntry->newCategory();
    showCurrentRow();
}

void TForm10::QVOfficeButton2Click()
{
    Dataset *k = m_dm.Kategorien;
    if (!k->isActive() || k->isEmpty() || k->recNo() == 0) {
        QDialog::reject(); // nothing to add
        return;
    }
    const qint64 category = k->value(QStringLiteral("KID")).toLongLong();
    // The editor mode stores nothing in the database; the category only joins the list in memory.
    if (Program.modes.CategoryCallerMode == FromEditor) {
        if (m_editorList)
            m_editorList->add(k->asString(QStringLiteral("Bezeichnung")), category);
        accept();
        return;
    }
    Dataset *list = m_dm.VTabelle;
    if (!list->isActive() || list->isEmpty() || list->isNull(QStringLiteral("VertragsID"))) {
        QDialog::reject(); // no contract to assign it to
        return;
    }
    Dataset *a = m_dm.KatZuOrd;
    try {
        const qint64 contract = list->value(QStringLiteral("VertragsID")).toLongLong();
        if (!a->isActive()) {
            a->setSql(QStringLiteral("Select * From KatZuordnung where VID=:VID"));
            a->setParam(QStringLiteral("VID"), contract);
            a->open();
        }
        a->append();
        // The row carries its own contract key, so it does not depend on which contract an already
        // open dataset was read for.
        a->setValue(QStringLiteral("VID"), contract);
        a->setValue(QStringLiteral("KIH"), category);
        a->post();
    } catch (const DbError &e) {
        // Drops the unsaved row; the dialog stays open for another try.
        a->cancel();
        dialogs::messageDlg(QStringLiteral("Die Kategorie konnte nicht zugeordnet werden:\n%1").arg(e.text()),
                            dialogs::MsgKind::Error, dialogs::Ok);
        return;
    }
    accept();
}

// The base version is named explicitly: the override below calls this method, so a plain reject()
// would recurse without end.
void TForm10::QVOfficeButton3Click() { QDialog::reject(); }

void TForm10::reject() { QVOfficeButton3Click(); }
