#include "settings/mastertableeditor.h"

#include "data/datamodule.h"
#include "data/datasetmodel.h"
#include "data/dberror.h"
#include "data/programstate.h"
#include "settings/mastertables.h"
#include "widgets/dialogs.h"

#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <optional>

namespace {

constexpr int TablesPage = 2;

// The logged-in user's group opens the page "Stammtabellen" (always without
// user login).
bool pageAllowed()
{
    const bool userLoggedIn =
        Program.options.loginKind() == LoginKind::UserLogin && Program.user.CurrentUserId != 0;
    return !userLoggedIn || Program.user.SettingsPages[TablesPage];
}

QString refusedMessage() { return QStringLiteral("Sie haben keine Berechtigung für diesen Befehl."); }

} // namespace

// The grid's model: the key as hidden column 0, then the shown columns;
// a changed cell is written at once, by the row's key.
class MasterTableModel : public DatasetModel {
    Q_OBJECT
public:
    explicit MasterTableModel(Dataset *ds, QObject *parent) : DatasetModel(ds, parent) {}

    void setTable(const mastertables::MasterTable *table)
    {
        m_table = table;
        m_pending.clear();
        QList<Column> cols;
        if (table) {
            cols.push_back({table->key, table->key});
            for (const mastertables::ShownColumn &c : table->columns)
                cols.push_back({c.field, c.caption});
        }
        setColumns(cols);
    }
    const mastertables::MasterTable *table() const { return m_table; }

    const mastertables::ShownColumn *shown(int column) const
    {
        if (!m_table || column < 1 || column > m_table->columns.size())
            return nullptr;
        return &m_table->columns[column - 1];
    }

    bool isInteger(int column) const
    {
        const mastertables::ShownColumn *c = shown(column);
        const Dataset *ds = dataset();
        if (!c || !ds || !ds->isActive())
            return false;
        const int col = ds->fieldIndex(c->field);
        return col >= 0 && ds->fieldDef(col).type == FieldType::Integer;
    }

    // Text typed into a cell whose storing failed, offered again by the
    // next editor of that cell.
    std::optional<QString> takePending(const QModelIndex &index)
    {
        const auto it = m_pending.find(pendingKey(index));
        if (it == m_pending.end())
            return std::nullopt;
        const QString text = it.value();
        m_pending.erase(it);
        return text;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = DatasetModel::flags(index);
        if (shown(index.column()) && pageAllowed())
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::EditRole)
            return DatasetModel::data(index, Qt::DisplayRole);
        return DatasetModel::data(index, role);
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        const mastertables::ShownColumn *c = shown(index.column());
        Dataset *ds = dataset();
        if (role != Qt::EditRole || !c || !ds || !ds->isActive() || ds->state() != Dataset::State::Browse
            || index.row() >= ds->recordCount())
            return false;
        const QString text = value.toString();
        if (!pageAllowed()) {
            dialogs::messageDlg(refusedMessage(), dialogs::MsgKind::Error, dialogs::Ok);
            return false;
        }
        const int col = ds->fieldIndex(c->field);
        QVariant stored = text;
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
            if (ds->state() != Dataset::State::Browse)
                ds->cancel();
            refuse(index, text, dialogs::failureText(QStringLiteral("Die Änderung konnte nicht gespeichert werden"), e.text()));
            return false;
        }
        return true;
    }

signals:
    // Storing the cell failed; the typed text waits for its next editor.
    void storeRefused(const QModelIndex &index);

private:
    void refuse(const QModelIndex &index, const QString &text, const QString &message)
    {
        m_pending.insert(pendingKey(index), text);
        dialogs::messageDlg(message, dialogs::MsgKind::Error, dialogs::Ok);
        emit storeRefused(index);
    }
    static quint64 pendingKey(const QModelIndex &index)
    {
        return (quint64(quint32(index.row())) << 32) | quint32(index.column());
    }

    const mastertables::MasterTable *m_table = nullptr;
    QHash<quint64, QString> m_pending;
};

namespace {

// A cell's editor: a line edit limited to the column's length, digits only
// for whole-number columns.
class MasterTableDelegate : public QStyledItemDelegate {
public:
    MasterTableDelegate(MasterTableModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        if (m_model->isInteger(index.column())) {
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\s*-?\\d{0,18}\\s*")), edit));
        } else if (const mastertables::ShownColumn *c = m_model->shown(index.column()); c && c->maxLength > 0) {
            edit->setMaxLength(c->maxLength);
        }
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *edit = static_cast<QLineEdit *>(editor);
        const QString text = m_model->takePending(index).value_or(index.data(Qt::EditRole).toString());
        if (text.size() > edit->maxLength())
            edit->setMaxLength(int(text.size())); // never cut what is stored
        edit->setText(text);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
    }

private:
    MasterTableModel *m_model;
};

} // namespace

MasterTableEditor::MasterTableEditor(const Widgets &widgets, TDM &dm, QObject *parent)
    : QObject(parent), w(widgets), m_dm(dm), m_model(new MasterTableModel(dm.Config, this))
{
    QComboBox *choice = w.cbb_Auswahl;
    choice->setEditable(false);
    choice->clear();
    for (const mastertables::MasterTable &t : mastertables::all())
        choice->addItem(t.entry);
    choice->setMaxVisibleItems(int(mastertables::all().size()));
    choice->setCurrentIndex(-1);

    QTableView *grid = w.grd_Tabellen;
    grid->setModel(m_model);
    grid->setItemDelegate(new MasterTableDelegate(m_model, grid));
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    grid->horizontalHeader()->setMinimumSectionSize(0);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->verticalHeader()->setMinimumWidth(20);

    // A reset of the model forgets the widths and the hidden key.
    connect(m_model, &QAbstractItemModel::modelReset, this, &MasterTableEditor::layOutGrid);
    // A refused cell opens again with what was typed.
    connect(m_model, &MasterTableModel::storeRefused, this, [this](const QModelIndex &index) {
        const QPersistentModelIndex cell(index);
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

bool MasterTableEditor::allowed() const { return pageAllowed(); }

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
    m_model->setTable(&t);
    config->setSql(t.statement);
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
    grid->setColumnHidden(0, true); // the key
    for (int i = 0; i < t->columns.size(); ++i)
        grid->setColumnWidth(i + 1, t->columns[i].width);
}

void MasterTableEditor::btn_DelRecordClick()
{
    Dataset *config = m_dm.Config;
    const mastertables::MasterTable *t = m_model->table();
    const QModelIndex current = w.grd_Tabellen->currentIndex();
    if (!t || !config->isActive() || config->state() != Dataset::State::Browse || !current.isValid()
        || current.row() >= config->recordCount())
        return;
    if (!allowed()) {
        dialogs::messageDlg(refusedMessage(), dialogs::MsgKind::Error, dialogs::Ok);
        return;
    }
    qlonglong key = 0;
    try {
        config->setRecNo(current.row() + 1);
        key = config->value(t->key).toLongLong();
    } catch (const DbError &e) {
        dialogs::reportFailure(QStringLiteral("Der Datensatz konnte nicht gelöscht werden"), e.text());
        return;
    }
    const int pos = w.cbb_Auswahl->currentIndex();
    if (pos == mastertables::CompanyEntry && key == Program.options.StdUnternehmen) {
        dialogs::messageDlg(standardCompanyMessage(), dialogs::MsgKind::Error, dialogs::Ok);
        return;
    }
    if (pos == mastertables::CurrencyEntry && key == Program.options.DefaultCur) {
        dialogs::messageDlg(standardCurrencyMessage(), dialogs::MsgKind::Error, dialogs::Ok);
        return;
    }
    if (dialogs::messageDlg(QStringLiteral("Soll der Datensatz wirklich gelöscht werden?"), dialogs::MsgKind::Confirmation,
                            dialogs::Yes | dialogs::No)
        != dialogs::Yes)
        return;
    try {
        config->deleteRecord();
    } catch (const DbError &e) {
        dialogs::reportFailure(QStringLiteral("Der Datensatz konnte nicht gelöscht werden"), e.text());
    }
}

#include "mastertableeditor.moc"
