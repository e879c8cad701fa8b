/*
 * Shows the chosen table's rows and writes a changed cell to the dataset as soon as its editor is
 * committed. The delegate creates a line edit and passes its text to setData(), which checks
 * permission, converts whole numbers, skips unchanged values and posts the row. On a refused
 * value, refuse() keeps the text in m_pending and emits storeRefused. When an editor opens on that
 * cell again, setEditorData() takes the text back out.
 */
#include "settings/mastertablemodel.h"

#include "data/dataset.h"
#include "data/dberror.h"
#include "data/programstate.h"
#include "widgets/dialogs.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {
constexpr int TablesPage = 2;
}

MasterTableModel::MasterTableModel(Dataset *ds, QObject *parent) : DatasetModel(ds, parent) {}

// The page right counts only for a user login with a nonzero user id; in the other cases the
// result is true.
bool MasterTableModel::pageAllowed()
{
    const bool userLoggedIn = Program.options.loginKind() == LoginKind::UserLogin && Program.user.CurrentUserId != 0;
    return !userLoggedIn || Program.user.SettingsPages[TablesPage];
}

QString MasterTableModel::refusedMessage() { return QStringLiteral("Sie haben keine Berechtigung für diesen Befehl."); }

void MasterTableModel::setTable(const mastertables::MasterTable *table)
{
    m_table = table;
    // Pending texts are keyed by row and column alone, so a leftover one would turn up in the new
    // table's cell at the same place.
    m_pending.clear();
    QList<Column> cols;
    if (table) {
        cols.push_back({table->key, table->key});
        for (const mastertables::ShownColumn &c : table->columns)
            cols.push_back({c.field, c.caption});
    }
    setColumns(cols);
}

// Column 1 maps to columns[0]. Callers rely on the null for column 0 to keep the key from being
// edited.
const mastertables::ShownColumn *MasterTableModel::shown(int column) const
{
    if (!m_table || column < 1 || column > m_table->columns.size())
        return nullptr;
    return &m_table->columns[column - 1];
}

bool MasterTableModel::isInteger(int column) const
{
    const mastertables::ShownColumn *c = shown(column);
    const Dataset *ds = dataset();
    if (!c || !ds || !ds->isActive())
        return false;
    const int col = ds->fieldIndex(c->field);
    return col >= 0 && ds->fieldDef(col).type == FieldType::Integer;
}

// Removes the text as it hands it out, so a later edit of the cell starts from the stored value
// again.
std::optional<QString> MasterTableModel::takePending(const QModelIndex &index)
{
    const auto it = m_pending.find(pendingKey(index));
    if (it == m_pending.end())
        return std::nullopt;
    const QString text = it.value();
    m_pending.erase(it);
    return text;
}

Qt::ItemFlags MasterTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = DatasetModel::flags(index);
    if (shown(index.column()) && pageAllowed())
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant MasterTableModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::EditRole)
        return DatasetModel::data(index, Qt::DisplayRole);
    return DatasetModel::data(index, role);
}

bool MasterTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const mastertables::ShownColumn *c = shown(index.column());
    Dataset *ds = dataset();
    if (role != Qt::EditRole || !c || !ds || !ds->isActive() || ds->state() != Dataset::State::Browse ||
        index.row() >= ds->recordCount())
        return false;
    const QString text = value.toString();
    if (!pageAllowed()) {
        dialogs::messageDlg(refusedMessage(), dialogs::MsgKind::Error, dialogs::Ok);
        return false;
    }
    const int col = ds->fieldIndex(c->field);
    QVariant stored = text;
    // " 12 " is stored as 12 and a blank text as NULL. A lone "-" passes the editor's validator
    // but is no number, so it is refused here.
    if (isInteger(index.column())) {
        const QString t = text.trimmed();
        stored = QVariant();
        if (!t.isEmpty()) {
            bool ok = false;
            const qlonglong n = t.toLongLong(&ok);
            if (!ok) {
                refuse(index, text,
                       QStringLiteral("In der Spalte \"%1\" ist nur eine ganze Zahl möglich.").arg(c->caption));
                return false;
            }
            stored = n;
        }
    }
    // An untouched NULL cell comes back as empty text and counts as unchanged, so no write
    // replaces the NULL. Numbers are compared after conversion: "05" over a stored 5 writes
    // nothing.
    const QVariant old = ds->valueAt(index.row(), col);
    const bool unchanged = old.isNull() ? stored.isNull() || stored.toString().isEmpty()
                                        : !stored.isNull() && old.toString() == stored.toString();
    if (unchanged)
        return true;
    try {
        ds->setRecNo(index.row() + 1);
        ds->edit();
        ds->setValue(c->field, stored);
        ds->post();
    } catch (const DbError &e) {
        // setRecNo() can fail before editing has begun, so there may be nothing to cancel. The
        // dataset must be back in Browse for the retry, since setData() turns down any other
        // state.
        if (ds->state() != Dataset::State::Browse)
            ds->cancel();
        refuse(index, text,
               dialogs::failureText(QStringLiteral("Die Änderung konnte nicht gespeichert werden"), e.text()));
        return false;
    }
    return true;
}

void MasterTableModel::refuse(const QModelIndex &index, const QString &text, const QString &message)
{
    // The text must be stored before the signal, whose receiver opens the editor that fetches it.
    m_pending.insert(pendingKey(index), text);
    dialogs::messageDlg(message, dialogs::MsgKind::Error, dialogs::Ok);
    emit storeRefused(index);
}

quint64 MasterTableModel::pendingKey(const QModelIndex &index)
{
    // The row fills the upper 32 bits and the column the lower: row 2, column 3 gives 2 *
    // 4294967296 + 3 = 8589934595.
    return (quint64(quint32(index.row())) << 32) | quint32(index.column());
}

MasterTableDelegate::MasterTableDelegate(MasterTableModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

QWidget *MasterTableDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                           const QModelIndex &index) const
{
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    if (m_model->isInteger(index.column())) {
        // Eighteen digits always fit a signed 64-bit number, so toLongLong() cannot overflow on
        // typed input.
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\s*-?\\d{0,18}\\s*")), edit));
    } else if (const mastertables::ShownColumn *c = m_model->shown(index.column()); c && c->maxLength > 0) {
        edit->setMaxLength(c->maxLength);
    }
    return edit;
}

void MasterTableDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = static_cast<QLineEdit *>(editor);
    const QString text = m_model->takePending(index).value_or(index.data(Qt::EditRole).toString());
    // Must precede setText(), which cuts at the limit: 60 stored characters under a limit of 50
    // raise it to 60.
    if (text.size() > edit->maxLength())
        edit->setMaxLength(int(text.size())); // never cut what is stored
    edit->setText(text);
}

void MasterTableDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
}
