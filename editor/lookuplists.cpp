#include "editor/lookuplists.h"

#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/dbworker.h"
#include "widgets/dialogs.h"
#include "editor/lookupcombo.h"
#include "editor/lookupfields.h"
#include "editor/tform3.h"

#include <QComboBox>

namespace {
// One space, the same first entry that Resolver::namesUnder() writes, so lists built at loading
// and after a leaving step begin alike.
const QString Blank = QStringLiteral(" ");

// A key column of the contract record as text; empty when it is NULL or
// no contract is loaded.
QVariant contractKey(TDM &dm, const char *column)
{
    Dataset *c = dm.Vertraege;
    if (!c->isActive() || (c->state() == Dataset::State::Browse && c->isEmpty()))
        return QVariant();
    const QVariant v = c->value(QLatin1String(column));
    // A null result leaves the field empty in selectByKey(), and as a parent key it selects the
    // rows whose parent is NULL. A key of 0 is passed on as a real key.
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return QVariant();
    return v;
}

// Tells namesOf() which names to skip; it is unrelated to lookup::Leave, the result of a leaving
// step.
enum class Leave { EmptyAndBlank, Nothing, EmptyOnly };

bool leftOut(const QString &name, Leave rule)
{
    switch (rule) {
    case Leave::EmptyAndBlank: return name.isEmpty() || name == Blank;
    case Leave::EmptyOnly: return name.isEmpty();
    case Leave::Nothing: break;
    }
    return false;
}

// The leading blank is added whatever the rule. Rows "A", "" and " " give " ", "A" under
// EmptyAndBlank, " ", "A", " " under EmptyOnly, and " ", "A", "", " " under Nothing.
QStringList namesOf(Dataset *ds, const QString &nameColumn, Leave rule)
{
    QStringList names{Blank};
    const int col = ds->fieldIndex(nameColumn);
    for (int i = 0; i < ds->recordCount(); ++i) {
        const QString n = ds->valueAt(i, col).toString();
        if (!leftOut(n, rule))
            names << n;
    }
    return names;
}

// Reads the whole table again and lists its names. The table is shared:
// a narrowing to one row (the main window's detail page shows and edits
// that row) is in force again afterwards, on the same row.
void fillFromTable(LookupComboBox *field, Dataset *ds, const QString &nameColumn, Leave rule)
{
    field->setText(QString());
    field->setItems({Blank});
    const bool narrowed = ds->filtered() && !ds->filter().isEmpty();
    ds->close();
    ds->setFiltered(false);
    ds->open();
    ds->first();
    field->setItems(namesOf(ds, nameColumn, rule));
    if (narrowed) {
        ds->setFiltered(true);
        ds->first();
    }
}

// Shows the name of the row the contract's key names; empty when there is
// no key or no such row. The dataset is left narrowed to that row unless
// told otherwise.
void selectByKey(LookupComboBox *field, Dataset *ds, const QString &keyColumn, const QString &nameColumn,
                 const QVariant &key, bool removeNarrowing)
{
    // The filter is not touched in this case, even with removeNarrowing set: after
    // fillUnderParent() the dataset stays narrowed to the parent's rows.
    if (key.isNull())
        return; // the field stays empty
    // Replaces a parent filter instead of adding to it, so the key is sought among all loaded
    // rows.
    ds->setFilter(lookup::keyFilter(keyColumn, key));
    ds->setFiltered(true);
    ds->first();
    field->setText(ds->isEmpty() ? QString() : ds->asString(nameColumn));
    if (removeNarrowing)
        ds->setFiltered(false);
}

// Lists the rows under the contract's parent row, from the rows loaded at
// start, and selects the contract's current row.
void fillUnderParent(LookupComboBox *field, Dataset *ds, const QString &parentColumn, const QVariant &parentKey,
                     const QString &keyColumn, const QString &nameColumn, const QVariant &key, bool removeNarrowing)
{
    field->setItems({});
    field->setText(QString());
    if (!ds->isActive())
        ds->open();
    ds->setFilter(lookup::keyFilter(parentColumn, parentKey));
    ds->setFiltered(true);
    ds->first();
    // The names must be taken while the parent filter is on. With Unternehmen 5 and Abteilung 7,
    // UID=5 gives the list and AID=7 then gives the text.
    field->setItems(namesOf(ds, nameColumn, Leave::EmptyOnly));
    selectByKey(field, ds, keyColumn, nameColumn, key, removeNarrowing);
}

const QString Bezeichnung = QStringLiteral("Bezeichnung");
const QString Nachname = QStringLiteral("Nachname");
} // namespace

LookupLists::LookupLists(TDM &dm, TForm3 &editor, QObject *parent) : QObject(parent), m_dm(dm), m_editor(editor)
{
    // After the editor has closed, once its own handling is over.
    connect(&editor, &QDialog::finished, this, [this] {
        if (!m_refillPending)
            return;
        DbWorker::afterWaits(this, [this] {
            if (!m_refillPending || m_editor.isVisible())
                return;
            try {
                refillPlainLists();
            } catch (const DbError &e) {
                dialogs::reportFailure(QStringLiteral("Die Auswahllisten konnten nicht aktualisiert werden"), e.text(),
                                       dialogs::MsgKind::Warning);
            }
        });
    });
}

void LookupLists::ActivateTables()
{
    struct T {
        Dataset *ds;
        bool sorted;
    };
    const T tables[] = {
        {m_dm.Unternehmen, true},     {m_dm.Abteilungen, false},     {m_dm.Bearbeiter, false},
        {m_dm.Vertragspartner, true}, {m_dm.Ansprechpartner, false}, {m_dm.VertragsArt, true},
        {m_dm.VStatus, true},         {m_dm.KFrist, true},           {m_dm.KMoeglich, true},
        {m_dm.Lager, true},           {m_dm.Anreden, false},         {m_dm.Zahlungsweise, false},
        {m_dm.Kategorien, true},
    };
    for (const T &t : tables) {
        if (t.sorted)
            t.ds->setSortOrder(Bezeichnung); // kept when the table is opened again
        t.ds->open();
    }
    m_dm.Kategorien->setFilter(QStringLiteral("Bezeichnung<>''"));
    m_dm.Kategorien->setFiltered(true);
}

void LookupLists::cbb_Unternehmen()
{
    LookupComboBox *f = m_editor.lookupField(lookup::Company);
    fillFromTable(f, m_dm.Unternehmen, Bezeichnung, Leave::Nothing);
    selectByKey(f, m_dm.Unternehmen, QStringLiteral("UID"), Bezeichnung, contractKey(m_dm, "Unternehmen"), true);
}

void LookupLists::cbb_Vertragspartner()
{
    LookupComboBox *f = m_editor.lookupField(lookup::Partner);
    fillFromTable(f, m_dm.Vertragspartner, Bezeichnung, Leave::EmptyAndBlank);
    selectByKey(f, m_dm.Vertragspartner, QStringLiteral("VPID"), Bezeichnung, contractKey(m_dm, "VPartner"), true);
}

void LookupLists::cbb_Abteilung()
{
    fillUnderParent(m_editor.lookupField(lookup::Department), m_dm.Abteilungen, QStringLiteral("UID"),
                    contractKey(m_dm, "Unternehmen"), QStringLiteral("AID"), Bezeichnung,
                    contractKey(m_dm, "Abteilung"), true);
}

void LookupLists::cbb_Bearbeiter()
{
    fillUnderParent(m_editor.lookupField(lookup::Clerk), m_dm.Bearbeiter, QStringLiteral("AID"),
                    contractKey(m_dm, "Abteilung"), QStringLiteral("BID"), Nachname, contractKey(m_dm, "Bearbeiter"),
                    false);
}

void LookupLists::cbb_Ansprechpartner()
{
    fillUnderParent(m_editor.lookupField(lookup::Contact), m_dm.Ansprechpartner, QStringLiteral("VPID"),
                    contractKey(m_dm, "VPartner"), QStringLiteral("APID"), Nachname,
                    contractKey(m_dm, "Ansprechpartner"), false);
}

void LookupLists::cbb_KFrist()
{
    fillFromTable(m_editor.lookupField(lookup::NoticePeriod), m_dm.KFrist, Bezeichnung, Leave::EmptyAndBlank);
}

void LookupLists::cbb_VertragsArt()
{
    fillFromTable(m_editor.lookupField(lookup::ContractType), m_dm.VertragsArt, Bezeichnung, Leave::EmptyAndBlank);
}

void LookupLists::cbb_Status()
{
    fillFromTable(m_editor.lookupField(lookup::Status), m_dm.VStatus, Bezeichnung, Leave::EmptyAndBlank);
}

void LookupLists::cbb_KMoeglich()
{
    fillFromTable(m_editor.lookupField(lookup::PossibleBy), m_dm.KMoeglich, Bezeichnung, Leave::EmptyAndBlank);
}

void LookupLists::cbb_Lager()
{
    fillFromTable(m_editor.lookupField(lookup::Storage), m_dm.Lager, Bezeichnung, Leave::EmptyAndBlank);
}

void LookupLists::cbb_Zahlungsweise()
{
    fillFromTable(m_editor.lookupField(lookup::PaymentMode), m_dm.Zahlungsweise, Bezeichnung, Leave::EmptyAndBlank);
}

void LookupLists::cbb_Waehrung()
{
    fillFromTable(m_editor.lookupField(lookup::Currency), m_dm.CurrTable, Bezeichnung, Leave::EmptyAndBlank);
}

void LookupLists::cbb_ContractTemplates()
{
    Dataset *q = m_dm.qry_templates;
    q->close();
    q->setSql(QStringList{QStringLiteral("Select * From ContractTemplates"), QStringLiteral("Order by Title")});
    q->open();
    q->first();
    QComboBox *titles = m_editor.controls().cbb_Templates;
    QComboBox *ids = m_editor.controls().cbb_templatesID;
    titles->clear(); // a chosen template is no longer chosen
    ids->clear();
    // Filling chooses nothing: the first entry added must not count as a choice.
    const bool blockedTitles = titles->blockSignals(true);
    const bool blockedIds = ids->blockSignals(true);
    const int idCol = q->fieldIndex(QStringLiteral("ID")), titleCol = q->fieldIndex(QStringLiteral("Title"));
    for (int i = 0; i < q->recordCount(); ++i) {
        const QString id = q->valueAt(i, idCol).toString();
        if (id.isEmpty())
            continue;
        titles->addItem(q->valueAt(i, titleCol).toString());
        ids->addItem(id);
    }
    titles->setCurrentIndex(-1);
    ids->setCurrentIndex(-1);
    titles->blockSignals(blockedTitles);
    ids->blockSignals(blockedIds);
}

void LookupLists::refillPlainListsWhenEditorClosed()
{
    // Handed over by a reload, it may come while a statement waits (opening
    // the editor, say), where its own statements would be refused.
    if (DbWorker::waiting()) {
        DbWorker::afterWaits(this, [this] { refillPlainListsWhenEditorClosed(); });
        return;
    }
    if (m_editor.isVisible()) {
        m_refillPending = true;
        return;
    }
    try {
        refillPlainLists();
    } catch (const DbError &) {
        // Comes after a reload, on its own: the lists keep their entries
        // until the next reload refills them, and the reload is what tells
        // the user that the database cannot be read.
    }
}

// Sets no filter, unlike selectByKey(), so showing a name does not narrow the master table.
// Without a key the table is not even opened.
QString LookupLists::masterName(Dataset *master, const char *key, const QVariant &value)
{
    if (value.isNull() || value.toString().isEmpty())
        return QString();
    if (!master->isActive())
        master->open();
    return master->lookup(QLatin1String(key), value, QStringLiteral("Bezeichnung")).toString();
}

void LookupLists::showPlainNames()
{
    Dataset *c = m_dm.Vertraege;
    const struct {
        const char *column;
        LookupComboBox *field;
        Dataset *master;
        const char *key;
    } plain[] = {
        {"KFrist", m_editor.lookupField(lookup::NoticePeriod), m_dm.KFrist, "KFID"},
        {"Vertragsart", m_editor.lookupField(lookup::ContractType), m_dm.VertragsArt, "VAID"},
        {"Status", m_editor.lookupField(lookup::Status), m_dm.VStatus, "STID"},
        {"kmoeglichzum", m_editor.lookupField(lookup::PossibleBy), m_dm.KMoeglich, "KMID"},
        {"Lagerstelle", m_editor.lookupField(lookup::Storage), m_dm.Lager, "LID"},
        {"Zahlungsweise", m_editor.lookupField(lookup::PaymentMode), m_dm.Zahlungsweise, "ZID"},
        {"CurID", m_editor.lookupField(lookup::Currency), m_dm.CurrTable, "CID"},
    };
    for (const auto &p : plain)
        p.field->setText(masterName(p.master, p.key, c->value(QLatin1String(p.column))));
}

void LookupLists::refillPlainLists()
{
    // Cleared first, so a direct call also settles a waiting request and a call already queued
    // finds nothing to do.
    m_refillPending = false;
    cbb_KFrist();
    cbb_VertragsArt();
    cbb_Status();
    cbb_KMoeglich();
    cbb_Lager();
    cbb_Zahlungsweise();
    cbb_Waehrung();
}

// The company and partner fields also show the contract's names if one is loaded. The dependent
// lists are left to their own methods, which need the contract's parent keys.
void LookupLists::fillAtStart()
{
    cbb_Unternehmen();
    cbb_Vertragspartner();
    refillPlainLists();
}
