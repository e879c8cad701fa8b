// The contract grid: its columns from table Columns, the titles of the
// user-defined fields, sorting by a header click, and storing the layout when
// the main window closes.
#include "app/globals.h"
#include "app/tform1.h"
#include "contractlist/contractlistmodel.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "widgets/dialogs.h"
#include "ui_TForm1.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTableView>

void TForm1::setUpContractGrid()
{
    QTableView *grid = ui->DBAdvGrid1;
    m_contractModel = new ContractListModel(DM->VTabelle, this);
    grid->setModel(m_contractModel);
    grid->setSortingEnabled(false); // the database orders the list
    QHeaderView *header = grid->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed); // no row is measured
    connect(header, &QHeaderView::sectionClicked, this, [this](int logical) {
        try {
            DBAdvGrid1CanSortColumn(logical);
        } catch (const DbError &e) {
            dialogs::messageDlg(e.text(), dialogs::MsgKind::Error, dialogs::Ok);
        }
    });
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        if (!m_applyingColumns)
            DBAdvGrid1ColumnSized(logical, newSize);
    });

    // The grid's selection and the list's current row follow each other.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_syncingSelection || !current.isValid() || !DM->VTabelle->isActive())
                    return;
                if (DM->VTabelle->state() != Dataset::State::Browse)
                    return;
                const QScopedValueRollback<bool> syncing(m_syncingSelection, true);
                DM->VTabelle->setRecNo(current.row() + 1);
            });
    connect(DM->VTabelle, &Dataset::afterScroll, this, [this] { selectCurrentContract(); });
    connect(m_contractModel, &QAbstractItemModel::modelReset, this, [this] {
        applyLinkColumns();
        selectCurrentContract();
    });

    // Enter and a double-click open the selected contract.
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { btn_contractchangeClick(); });
    auto *enter = new QShortcut(QKeySequence(Qt::Key_Return), grid, nullptr, nullptr, Qt::WidgetShortcut);
    connect(enter, &QShortcut::activated, this, [this] { Label8Click(); });
    auto *enterPad = new QShortcut(QKeySequence(Qt::Key_Enter), grid, nullptr, nullptr, Qt::WidgetShortcut);
    connect(enterPad, &QShortcut::activated, this, [this] { Label8Click(); });

    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint &pos) { PopupMenu1->popup(grid->viewport()->mapToGlobal(pos)); });
}

void TForm1::selectCurrentContract()
{
    if (m_syncingSelection || !m_contractModel)
        return;
    const int row = DM->VTabelle->recNo() - 1;
    QTableView *grid = ui->DBAdvGrid1;
    const QScopedValueRollback<bool> syncing(m_syncingSelection, true);
    if (row >= 0 && row < m_contractModel->rowCount()) {
        const QModelIndex idx = m_contractModel->index(row, 0);
        grid->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        grid->scrollTo(idx);
    } else {
        grid->selectionModel()->clearSelection();
    }
}

void TForm1::applyLinkColumns()
{
    if (!m_contractModel)
        return;
    QHeaderView *header = ui->DBAdvGrid1->horizontalHeader();
    m_applyingColumns = true;
    for (int i = 0; i < m_link.size(); ++i) {
        const LinkColumn &c = m_link[i];
        header->setSectionHidden(i, !c.visible);
        if (c.visible && c.width > 0)
            header->resizeSection(i, c.width);
    }
    header->setSectionHidden(int(m_link.size()), true); // ShowWV
    m_applyingColumns = false;
}

namespace {
QList<DatasetModel::Column> modelColumns(const QList<TForm1::LinkColumn> &link)
{
    QList<DatasetModel::Column> cols;
    for (const TForm1::LinkColumn &c : link)
        cols.push_back({c.fieldName, c.header});
    cols.push_back({QStringLiteral("ShowWV"), QString()});
    return cols;
}
} // namespace

void TForm1::ReadColumns()
{
    ColumnList.clear();
    m_link.clear();
    Dataset *t = DM->Columns;
    t->close();
    t->setFiltered(false);
    t->setSortOrder(QStringLiteral("Position"));
    t->open();
    t->first();
    int i = 0;
    while (!t->eof()) {
        LinkColumn c;
        const QString newName = t->asString(QStringLiteral("NewFieldName"));
        c.fieldName = newName.isEmpty() ? t->asString(QStringLiteral("Fieldname")) : newName;
        c.header = t->asString(QStringLiteral("FieldTitle"));
        c.visible = t->asBoolean(QStringLiteral("Visible"));
        c.width = c.visible ? t->asInteger(QStringLiteral("Width")) : 0;
        m_link.push_back(c);
        mColumn m;
        m.Fieldname = c.fieldName;
        m.Header = c.header;
        m.visible = c.visible;
        m.width = c.width;
        m.Columnindex = i;
        ColumnList.push_back(m);
        ++i;
        t->next();
    }
    t->close();
    t->setSortOrder(QString());
    m_contractModel->setColumns(modelColumns(m_link));
    applyLinkColumns();
}

void TForm1::hideLinkColumn(int index)
{
    if (index < 0 || index >= m_link.size())
        return;
    m_link[index].visible = false;
    m_link[index].width = 0;
    applyLinkColumns();
}

void TForm1::showLinkColumn(int index, int width)
{
    if (index < 0 || index >= m_link.size())
        return;
    m_link[index].visible = true;
    m_link[index].width = width;
    applyLinkColumns();
}

void TForm1::moveLinkColumn(int from, int to)
{
    if (from < 0 || from >= m_link.size() || to < 0 || to >= m_link.size() || from == to)
        return;
    m_link.move(from, to);
    m_contractModel->setColumns(modelColumns(m_link));
    applyLinkColumns();
    selectCurrentContract();
}

void TForm1::DBAdvGrid1ColumnSized(int column, double newWidth)
{
    if (column < 0 || column >= m_link.size() || !m_link[column].visible)
        return;
    m_link[column].width = int(qRound(newWidth));
}

void TForm1::BenDefFelderaktualisieren()
{
    static const QRegularExpression number(QStringLiteral("^BenDef(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    QLabel *labels[10] = {ui->Label67, ui->Label68, ui->Label69, ui->Label70, ui->Label71,
                          ui->Label72, ui->Label73, ui->Label74, ui->Label75, ui->Label76};
    Dataset *t = DM->Columns;
    t->close();
    t->setSortOrder(QString());
    t->setFilter(QStringLiteral("fieldname like 'BenDef%'"));
    t->setFiltered(true);
    t->open();
    t->first();
    // Each row is the title of the field its name numbers, whatever order
    // the table delivers them in.
    while (!t->eof()) {
        const QRegularExpressionMatch m = number.match(t->asString(QStringLiteral("Fieldname")).trimmed());
        const int k = m.hasMatch() ? m.captured(1).toInt() : 0;
        if (k >= 1 && k <= 10) {
            const QString title = t->asString(QStringLiteral("FieldTitle"));
            labels[k - 1]->setText(title + QLatin1Char(':'));
            BenDefTitles[size_t(k - 1)] = title;
            for (const auto &apply : benDefTitleListeners)
                apply(k, title);
        }
        t->next();
    }
    t->close();
    t->setFiltered(false);
    t->setFilter(QString());
}

QStringList TForm1::withSortLine(const QStringList &sql, const QString &line)
{
    QStringList out = sql;
    for (int i = int(out.size()) - 1; i >= 0; --i) {
        if (out[i].toUpper().contains(QLatin1String("ORDER BY"))) {
            out[i] = line;
            return out;
        }
    }
    out << line;
    return out;
}

QString TForm1::sortLine(const QString &fieldName, bool descending) const
{
    Dataset *ds = DM->VTabelle;
    QString field = fieldName;
    // The amount as shown is made by the program; the database orders by
    // the amount itself.
    if (field.compare(QLatin1String("KostenFormatiert"), Qt::CaseInsensitive) == 0)
        field = QStringLiteral("Kosten");
    const int col = ds->fieldIndex(field);
    if (col < 0 || ds->fieldDef(col).kind != FieldKind::Data)
        return QString();
    const FieldDef &f = ds->fieldDef(col);
    QString line = QStringLiteral("ORDER BY ") + DM->ADOConnection1->quoteIdentifier(f.name);
    if (f.type == FieldType::Text)
        line += DM->ADOConnection1->caseInsensitiveCollation();
    if (descending)
        line += QStringLiteral(" DESC");
    return line;
}

void TForm1::DBAdvGrid1CanSortColumn(int column)
{
    if (column < 0 || column >= m_link.size())
        return;
    Dataset *ds = DM->VTabelle;
    m_sortColumn = column;
    m_sortDescending = !m_sortDescending;
    const QString line = sortLine(m_link[column].fieldName, m_sortDescending);
    if (line.isEmpty())
        return; // a field the list does not have: nothing to order by
    const QStringList previous = ds->sql();
    ds->setSql(withSortLine(previous, line));
    try {
        ds->open();
    } catch (const DbError &e) {
        // Never leave the list empty: back to the order it had.
        ds->setSql(previous);
        ds->open();
        throw DbError(QStringLiteral("Die Liste konnte nicht sortiert werden:\n%1").arg(e.text()));
    }
    QHeaderView *header = ui->DBAdvGrid1->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TForm1::saveColumnLayout()
{
    if (m_link.isEmpty() || !DM || !DM->ADOConnection1->isOpen())
        return;
    Dataset *t = DM->Columns;
    t->close();
    t->setSortOrder(QString());
    t->setFiltered(false);
    t->setFilter(QString());
    t->open();
    Transaction tx(*DM->ADOConnection1);
    try {
        storeLinkColumns(t);
    } catch (...) {
        t->cancel();
        t->close();
        throw;
    }
    tx.commit();
    t->close();
}

void TForm1::storeLinkColumns(Dataset *t)
{
    t->first();
    while (!t->eof()) {
        const QString name = t->asString(QStringLiteral("Fieldname"));
        const QString newName = t->asString(QStringLiteral("NewFieldName"));
        for (int i = 0; i < m_link.size(); ++i) {
            const LinkColumn &c = m_link[i];
            if (c.fieldName != name && c.fieldName != newName)
                continue;
            t->edit();
            t->setValue(QStringLiteral("Position"), i);
            if (!c.visible) {
                t->setValue(QStringLiteral("Visible"), false); // the stored width stays
            } else {
                t->setValue(QStringLiteral("Width"), c.width);
                t->setValue(QStringLiteral("Visible"), true);
            }
            t->post();
        }
        t->next();
    }
}
