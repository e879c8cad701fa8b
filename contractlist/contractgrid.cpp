/*
 * Keeps the contract grid in step with the dataset VTabelle, which supplies the rows, and with
 * Program.grid.ColumnList, which sets order, width and visibility of the columns. readColumns
 * fills that list from the dataset Columns; hiding, showing, moving and resizing change it in
 * memory until saveColumnLayout writes it back. A header click rewrites the ORDER BY line of the
 * list's SQL and opens it again. After a model reset the columns, sort arrow, selection and scroll
 * position are restored. The methods that use the dataset Columns share it, so each closes it and
 * sets its own filter and order first.
 */
#include "contractlist/contractgrid.h"

#include "contractlist/contractlistmodel.h"
#include "data/bendeftitles.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/programstate.h"
#include "widgets/dialogs.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTableView>

namespace {
// An index into this shared list is also the grid's section number, so the model's columns must be
// set again whenever the order changes.
QList<mColumn> &columns() { return Program.grid.ColumnList; }
} // namespace

ContractGrid::ContractGrid(const Widgets &widgets, TDM &dm, QObject *parent) : QObject(parent), m_w(widgets), m_dm(dm)
{
    QTableView *grid = m_w.grid;
    m_model = new ContractListModel(m_dm.VTabelle, this);
    grid->setModel(m_model);
    grid->setSortingEnabled(false); // the database orders the list
    QHeaderView *header = grid->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed); // no row is measured
    // sortByColumn reports a failed sort by throwing; it is caught here because an exception must
    // not pass from a slot into Qt's event loop.
    connect(header, &QHeaderView::sectionClicked, this, [this](int logical) {
        try {
            sortByColumn(logical);
        } catch (const DbError &e) {
            dialogs::messageDlg(e.text(), dialogs::MsgKind::Error, dialogs::Ok);
        }
    });
    // applyColumns resizes sections itself; the flag keeps those changes from being recorded as
    // widths the user chose.
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        if (!m_applyingColumns)
            columnResized(logical, newSize);
    });

    // The grid's selection and the list's current row follow each other.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        Dataset *list = m_dm.VTabelle;
        if (m_syncingSelection || !current.isValid() || !list->isActive())
            return;
        if (list->state() != Dataset::State::Browse)
            return;
        const QScopedValueRollback<bool> syncing(m_syncingSelection, true);
        list->setRecNo(current.row() + 1);
    });
    connect(m_dm.VTabelle, &Dataset::afterScroll, this, [this] { selectCurrentContract(); });
    // A reload keeps the horizontal scroll position: the user stays at the
    // columns he scrolled to.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // -1 means that no position is kept. A reload can reset the model twice, on close and on
        // open; the test keeps the first value, as the second reset would read a bar that has
        // already lost its place.
        if (m_keptScroll < 0)
            m_keptScroll = m_w.grid->horizontalScrollBar()->value();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // The widths come first, because the scroll range depends on them and a position set
        // before them could be cut off.
        applyColumns();
        updateSortIndicator();
        selectCurrentContract();
        if (m_keptScroll >= 0) {
            m_w.grid->doItemsLayout(); // the scroll range of the columns as they are now
            m_w.grid->horizontalScrollBar()->setValue(m_keptScroll);
        }
        if (m_dm.VTabelle->isActive())
            m_keptScroll = -1; // a close is followed by an open: keep it until then
    });

    // Enter and a double-click open the selected contract.
    connect(grid, &QAbstractItemView::doubleClicked, this, &ContractGrid::openRequested);
    // Key_Return is the main key and Key_Enter the one on the number pad. The widget context
    // limits both to the grid having the focus, so other fields keep their own Enter.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *enter = new QShortcut(QKeySequence(key), grid, nullptr, nullptr, Qt::WidgetShortcut);
        connect(enter, &QShortcut::activated, this, &ContractGrid::enterPressed);
    }

    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (m_w.popup)
            m_w.popup->popup(m_w.grid->viewport()->mapToGlobal(pos));
    });
}

// Selects the dataset's current row and brings it into view. scrollTo may also scroll sideways to
// column 0, so the horizontal position is taken before and set back after; during a reload the
// kept one counts, not the bar's. Without a valid row the selection is cleared.
void ContractGrid::selectCurrentContract()
{
    if (m_syncingSelection)
        return;
    const int row = m_dm.VTabelle->recNo() - 1;
    QTableView *grid = m_w.grid;
    const QScopedValueRollback<bool> syncing(m_syncingSelection, true);
    if (row >= 0 && row < m_model->rowCount()) {
        const QModelIndex idx = m_model->index(row, 0);
        // the row into view, the columns as they are
        QScrollBar *h = grid->horizontalScrollBar();
        const int x = m_keptScroll >= 0 ? m_keptScroll : h->value();
        grid->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        grid->scrollTo(idx);
        h->setValue(x);
    } else {
        grid->selectionModel()->clearSelection();
    }
}

// Brings the header in line with the column list. A visible column with width 0 keeps the size the
// header gives it, since resizing to 0 would make it vanish.
void ContractGrid::applyColumns()
{
    QHeaderView *header = m_w.grid->horizontalHeader();
    const QScopedValueRollback<bool> applying(m_applyingColumns, true);
    const QList<mColumn> &cols = columns();
    for (int i = 0; i < cols.size(); ++i) {
        const mColumn &c = cols[i];
        header->setSectionHidden(i, !c.visible);
        if (c.visible && c.width > 0)
            header->resizeSection(i, c.width);
    }
    // setModelColumns appends ShowWV after the listed columns, so with 8 of them it is section 8;
    // its data stays in the model without being shown.
    header->setSectionHidden(int(cols.size()), true); // ShowWV
}

void ContractGrid::setModelColumns()
{
    QList<DatasetModel::Column> cols;
    for (const mColumn &c : columns())
        cols.push_back({c.Fieldname, c.Header});
    cols.push_back({QStringLiteral("ShowWV"), QString()});
    m_model->setColumns(cols);
}

// Rebuilds the list in the order of Position. A filled NewFieldName takes the place of Fieldname.
// Hidden columns stay in the list with width 0, and Columnindex counts without gaps: Positions 0,
// 5 and 7 give 0, 1 and 2. The model gets its columns before applyColumns, which needs the
// sections to exist.
void ContractGrid::readColumns()
{
    QList<mColumn> &cols = columns();
    cols.clear();
    Dataset *t = m_dm.Columns;
    t->close();
    t->setFiltered(false);
    t->setSortOrder(QStringLiteral("Position"));
    t->open();
    t->first();
    int i = 0;
    while (!t->eof()) {
        mColumn c;
        const QString newName = t->asString(QStringLiteral("NewFieldName"));
        c.Fieldname = newName.isEmpty() ? t->asString(QStringLiteral("Fieldname")) : newName;
        c.Header = t->asString(QStringLiteral("FieldTitle"));
        c.visible = t->asBoolean(QStringLiteral("Visible"));
        c.width = c.visible ? t->asInteger(QStringLiteral("Width")) : 0;
        c.position = t->asInteger(QStringLiteral("Position"));
        c.Columnindex = i++;
        cols.push_back(c);
        t->next();
    }
    t->close();
    t->setSortOrder(QString());
    setModelColumns();
    applyColumns();
}

void ContractGrid::hideColumn(int index)
{
    QList<mColumn> &cols = columns();
    if (index < 0 || index >= cols.size())
        return;
    cols[index].visible = false;
    cols[index].width = 0;
    applyColumns();
}

// The caller has to supply the width, because hideColumn set the one in the list to 0.
void ContractGrid::showColumn(int index, int width)
{
    QList<mColumn> &cols = columns();
    if (index < 0 || index >= cols.size())
        return;
    cols[index].visible = true;
    cols[index].width = width;
    applyColumns();
}

// The columns in between shift by one: A B C D moved from 0 to 2 becomes B C A D. An index out of
// range or an unchanged place does nothing.
void ContractGrid::moveColumn(int from, int to)
{
    QList<mColumn> &cols = columns();
    if (from < 0 || from >= cols.size() || to < 0 || to >= cols.size() || from == to)
        return;
    cols.move(from, to);
    setModelColumns();
    applyColumns();
    selectCurrentContract();
}

void ContractGrid::columnResized(int column, double newWidth)
{
    QList<mColumn> &cols = columns();
    // A hidden column keeps its width of 0 here; a size reported for it is not the user's choice.
    if (column < 0 || column >= cols.size() || !cols[column].visible)
        return;
    cols[column].width = int(qRound(newWidth));
}

// Field number k goes into slot k - 1, and 0 means that the name numbers no field. The label shows
// the title with a colon, while the stored title and the signal carry it without. A missing label
// skips just the label text.
void ContractGrid::readUserFieldTitles()
{
    Dataset *t = m_dm.Columns;
    t->close();
    t->setSortOrder(QString());
    t->setFilter(bendef::columnsFilter());
    t->setFiltered(true);
    t->open();
    t->first();
    // Each row is the title of the field its name numbers, whatever order
    // the table delivers them in.
    while (!t->eof()) {
        const int k = bendef::fieldNumber(t->asString(QStringLiteral("Fieldname")));
        if (k != 0) {
            const QString title = t->asString(QStringLiteral("FieldTitle"));
            if (QLabel *label = m_w.benDefLabels[size_t(k - 1)])
                label->setText(title + QLatin1Char(':'));
            Program.grid.BenDefTitles[size_t(k - 1)] = title;
            emit benDefTitleRead(k, title);
        }
        t->next();
    }
    t->close();
    t->setFiltered(false);
    t->setFilter(QString());
}

// Searches from the end, so an ORDER BY in an earlier line, such as one in a subquery, is left
// alone. The whole line is replaced, so the clause has to stand on a line of its own; without one
// the new line is appended.
QStringList ContractGrid::withSortLine(const QStringList &sql, const QString &line)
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

// Gives an empty string for a field the list lacks or that is not read from the database, which
// sortByColumn takes as nothing to order by. For a text field in descending order the parts are
// ORDER BY, the quoted name, the collation and DESC; SQL wants the collation before the direction.
QString ContractGrid::sortLine(const QString &fieldName, bool descending) const
{
    Dataset *ds = m_dm.VTabelle;
    QString field = fieldName;
    // The amount as shown is made by the program; the database orders by
    // the amount itself.
    if (field.compare(QLatin1String("KostenFormatiert"), Qt::CaseInsensitive) == 0)
        field = QStringLiteral("Kosten");
    const int col = ds->fieldIndex(field);
    if (col < 0 || ds->fieldDef(col).kind != FieldKind::Data)
        return QString();
    const FieldDef &f = ds->fieldDef(col);
    QString line = QStringLiteral("ORDER BY ") + m_dm.ADOConnection1->quoteIdentifier(f.name);
    if (f.type == FieldType::Text)
        line += m_dm.ADOConnection1->caseInsensitiveCollation();
    if (descending)
        line += QStringLiteral(" DESC");
    return line;
}

void ContractGrid::sortByColumn(int column)
{
    const QList<mColumn> &cols = columns();
    if (column < 0 || column >= cols.size())
        return;
    Dataset *ds = m_dm.VTabelle;
    m_sortDescending = !m_sortDescending;
    const QString line = sortLine(cols[column].Fieldname, m_sortDescending);
    if (line.isEmpty()) {
        updateSortIndicator(); // a field the list does not have: nothing to order by
        return;
    }
    const QStringList previous = ds->sql();
    const QString previousField = m_sortField, previousLine = m_sortLine;
    // Both are set before open, because a model reset during it runs updateSortIndicator, which
    // compares m_sortLine with the SQL.
    m_sortField = cols[column].Fieldname;
    m_sortLine = line;
    ds->setSql(withSortLine(previous, line));
    try {
        ds->open();
    } catch (const DbError &e) {
        // Never leave the list empty: back to the order it had.
        m_sortField = previousField;
        m_sortLine = previousLine;
        ds->setSql(previous);
        // If this open fails as well, its own DbError goes to the caller instead of the one below.
        ds->open();
        throw DbError(dialogs::failureText(QStringLiteral("Die Liste konnte nicht sortiert werden"), e.text()));
    }
    updateSortIndicator();
}

// The arrow appears only if the last ORDER BY line of the SQL equals the one sortByColumn made, so
// SQL set elsewhere with another order shows none. The column is found by field name, as its index
// changes when columns are moved.
void ContractGrid::updateSortIndicator()
{
    QHeaderView *header = m_w.grid->horizontalHeader();
    int column = -1;
    if (!m_sortLine.isEmpty()) {
        const QStringList sql = m_dm.VTabelle->sql();
        QString orderLine;
        for (qsizetype i = sql.size() - 1; i >= 0 && orderLine.isNull(); --i)
            if (sql[i].toUpper().contains(QLatin1String("ORDER BY")))
                orderLine = sql[i];
        const QList<mColumn> &cols = columns();
        if (orderLine == m_sortLine)
            for (int i = 0; i < cols.size() && column < 0; ++i)
                if (cols[i].Fieldname == m_sortField)
                    column = i;
    }
    if (column < 0) {
        header->setSortIndicatorShown(false);
        header->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// An empty column list is not written. The filter is cleared so that all rows are reached, and the
// sort order because the walk rewrites Position. The commit comes after the last row is posted; on
// an exception the pending edit is cancelled and the commit is not reached.
void ContractGrid::saveColumnLayout()
{
    if (columns().isEmpty() || (!m_dm.ADOConnection1->isOpen() && !m_dm.ADOConnection1->isLost()))
        return;
    Dataset *t = m_dm.Columns;
    t->close();
    t->setSortOrder(QString());
    t->setFiltered(false);
    t->setFilter(QString());
    t->open();
    Transaction tx(*m_dm.ADOConnection1);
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

// A row matches by Fieldname or NewFieldName, since readColumns may have taken either. Position
// becomes the index in the list, not c.position, so moved columns are stored where they now stand;
// rows without a match stay unchanged.
void ContractGrid::storeLinkColumns(Dataset *t)
{
    const QList<mColumn> &cols = columns();
    t->first();
    while (!t->eof()) {
        const QString name = t->asString(QStringLiteral("Fieldname"));
        const QString newName = t->asString(QStringLiteral("NewFieldName"));
        for (int i = 0; i < cols.size(); ++i) {
            const mColumn &c = cols[i];
            if (c.Fieldname != name && c.Fieldname != newName)
                continue;
            t->edit();
            t->setValue(QStringLiteral("Position"), i);
            // The list holds width 0 for a hidden column; writing that would lose a stored width
            // of, say, 120.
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
