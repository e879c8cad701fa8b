/*
 * Lists the captioned columns of the global ColumnList as checkable entries and passes each tick
 * and move to the grid at once. List rows and ColumnList indexes drift apart where a column has no
 * caption, so linkIndexOfEntry translates a row before the grid is called. ColumnListFilling marks
 * changes made by the code itself, which the tick handler must ignore. The list is rebuilt each
 * time the dialog is shown.
 */
#include "contractlist/tform19.h"

#include "contractlist/contractgrid.h"
#include "data/datamodule.h"
#include "data/programstate.h"
#include "ui_TForm19.h"

#include <QCloseEvent>
#include "widgets/windowrules.h"

namespace {
QList<mColumn> &ColumnList() { return Program.grid.ColumnList; }
} // namespace

TForm19 *Form19 = nullptr;
bool ColumnListFilling = false;

TForm19::TForm19(ContractGrid *grid, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TForm19>()), m_grid(grid)
{
    ui->setupUi(this);
    setWindowFlags(windowrules::DialogFlags);
    connect(ui->lst_Columns, &QListWidget::itemChanged, this, &TForm19::lst_ColumnsChangeCheck);
    connect(ui->btn_up, &QToolButton::clicked, this, &TForm19::btn_upClick);
    connect(ui->btn_down, &QToolButton::clicked, this, &TForm19::btn_downClick);
    connect(ui->QVOfficeButton3, &QPushButton::clicked, this, &TForm19::QVOfficeButton3Click);
}

TForm19::~TForm19()
{
    // Cleared only if it points to this dialog, so another one's pointer survives.
    if (Form19 == this)
        Form19 = nullptr;
}

void TForm19::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TForm19::closeEvent(QCloseEvent *event)
{
    if (isVisible())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// With the captions "A", "" and "B", entry 1 gives index 2. An entry that does not exist gives -1.
int TForm19::linkIndexOfEntry(int entry)
{
    // Columns without a caption are not listed; count past them.
    int listed = -1;
    for (int i = 0; i < ColumnList().size(); ++i) {
        if (ColumnList()[i].Header.trimmed().isEmpty())
            continue;
        if (++listed == entry)
            return i;
    }
    return -1;
}

void TForm19::FormShow()
{
    // Each item is in the list before its check state is set, so itemChanged fires during filling
    // and would otherwise hide or show grid columns.
    ColumnListFilling = true;
    ui->lst_Columns->clear();
    for (const mColumn &c : ColumnList()) {
        if (c.Header.trimmed().isEmpty())
            continue;
        auto *item = new QListWidgetItem(c.Header, ui->lst_Columns);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(c.visible ? Qt::Checked : Qt::Unchecked);
    }
    if (ui->lst_Columns->count() > 0)
        ui->lst_Columns->setCurrentRow(0);
    ColumnListFilling = false;
}

void TForm19::lst_ColumnsChangeCheck(QListWidgetItem *item)
{
    if (ColumnListFilling || !item || !m_grid)
        return;
    const int link = linkIndexOfEntry(ui->lst_Columns->row(item));
    if (link < 0)
        return;
    if (item->checkState() == Qt::Unchecked) {
        m_grid->hideColumn(link);
        return;
    }
    // Shown again: with the width stored at the last closing.
    const QString field = ColumnList().at(link).Fieldname;
    int width = 0;
    Dataset *t = DM->Columns;
    // Reopened without a filter so that the search sees all rows. It is left closed; if no row
    // matches, the width passed on stays 0.
    t->close();
    t->setFiltered(false);
    t->open();
    for (t->first(); !t->eof(); t->next()) {
        if (t->asString(QStringLiteral("Fieldname")) == field || t->asString(QStringLiteral("NewFieldName")) == field) {
            width = t->asInteger(QStringLiteral("Width"));
            break;
        }
    }
    t->close();
    m_grid->showColumn(link, width);
}

// Moves the selected entry by one row; at either end of the list, or with nothing selected, it
// does nothing.
void TForm19::moveSelected(int delta)
{
    QListWidget *list = ui->lst_Columns;
    const int i = list->currentRow();
    const int j = i + delta;
    if (i < 0 || j < 0 || j >= list->count())
        return;
    // Both indexes are taken before moveColumn, from the same column order. They can be more than
    // 1 apart when uncaptioned columns lie between.
    const int from = linkIndexOfEntry(i), to = linkIndexOfEntry(j);
    ColumnListFilling = true;
    QListWidgetItem *item = list->takeItem(i);
    list->insertItem(j, item);
    list->setCurrentRow(j);
    ColumnListFilling = false;
    if (m_grid)
        m_grid->moveColumn(from, to);
}

void TForm19::btn_upClick() { moveSelected(-1); }

void TForm19::btn_downClick() { moveSelected(+1); }

void TForm19::QVOfficeButton3Click() { accept(); }
