// The item lists of the contract editor's lookup fields and template
// chooser, filled from the master tables, and the opening of those tables.
// Every list of a lookup field begins with one blank entry (no choice) and
// holds names only; the key is found again by name when the field is left.
#include "app/tform1.h"
#include "data/datamodule.h"
#include "editor/lookupcombo.h"
#include "editor/lookupfields.h"
#include "editor/tform3.h"
#include "ui_TForm3.h"

namespace {
const QString Blank = QStringLiteral(" ");

// A key column of the contract record as text; empty when it is NULL or
// no contract is loaded.
QVariant contractKey(const char *column)
{
    Dataset *c = DM->Vertraege;
    if (!c->isActive() || (c->state() == Dataset::State::Browse && c->isEmpty()))
        return QVariant();
    const QVariant v = c->value(QLatin1String(column));
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return QVariant();
    return v;
}

enum class Leave { EmptyAndBlank, Nothing, EmptyOnly };

bool leftOut(const QString &name, Leave rule)
{
    switch (rule) {
    case Leave::EmptyAndBlank:
        return name.isEmpty() || name == Blank;
    case Leave::EmptyOnly:
        return name.isEmpty();
    case Leave::Nothing:
        break;
    }
    return false;
}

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

// Reads the whole table again and lists its names.
void fillFromTable(LookupComboBox *field, Dataset *ds, const QString &nameColumn, Leave rule)
{
    field->setText(QString());
    field->setItems({Blank});
    ds->close();
    ds->setFiltered(false);
    ds->open();
    ds->first();
    field->setItems(namesOf(ds, nameColumn, rule));
}

// Shows the name of the row the contract's key names; empty when there is
// no key or no such row. The dataset is left narrowed to that row unless
// told otherwise.
void selectByKey(LookupComboBox *field, Dataset *ds, const QString &keyColumn, const QString &nameColumn,
                 const QVariant &key, bool removeNarrowing)
{
    if (key.isNull())
        return; // the field stays empty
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
    field->setItems(namesOf(ds, nameColumn, Leave::EmptyOnly));
    selectByKey(field, ds, keyColumn, nameColumn, key, removeNarrowing);
}

const QString Bezeichnung = QStringLiteral("Bezeichnung");
const QString Nachname = QStringLiteral("Nachname");
} // namespace

void TForm1::ActivateTables()
{
    struct T {
        Dataset *ds;
        bool sorted;
    };
    const T tables[] = {
        {DM->Unternehmen, true}, {DM->Abteilungen, false}, {DM->Bearbeiter, false}, {DM->Vertragspartner, true},
        {DM->Ansprechpartner, false}, {DM->VertragsArt, true}, {DM->VStatus, true}, {DM->KFrist, true},
        {DM->KMoeglich, true}, {DM->Lager, true}, {DM->Anreden, false}, {DM->Zahlungsweise, false},
        {DM->Kategorien, true},
    };
    for (const T &t : tables) {
        if (t.sorted)
            t.ds->setSortOrder(Bezeichnung); // kept when the table is opened again
        t.ds->open();
    }
    DM->Kategorien->setFilter(QStringLiteral("Bezeichnung<>''"));
    DM->Kategorien->setFiltered(true);
}

void TForm1::cbb_Unternehmen()
{
    if (!Form3)
        return;
    LookupComboBox *f = Form3->ui->cmb_UnternehmenBez;
    fillFromTable(f, DM->Unternehmen, Bezeichnung, Leave::Nothing);
    selectByKey(f, DM->Unternehmen, QStringLiteral("UID"), Bezeichnung, contractKey("Unternehmen"), true);
}

void TForm1::cbb_Vertragspartner()
{
    if (!Form3)
        return;
    LookupComboBox *f = Form3->ui->cmb_VPartnerBez;
    fillFromTable(f, DM->Vertragspartner, Bezeichnung, Leave::EmptyAndBlank);
    selectByKey(f, DM->Vertragspartner, QStringLiteral("VPID"), Bezeichnung, contractKey("VPartner"), true);
}

void TForm1::cbb_Abteilung()
{
    if (!Form3)
        return;
    fillUnderParent(Form3->ui->cmb_AbteilungenBez, DM->Abteilungen, QStringLiteral("UID"), contractKey("Unternehmen"),
                    QStringLiteral("AID"), Bezeichnung, contractKey("Abteilung"), true);
}

void TForm1::cbb_Bearbeiter()
{
    if (!Form3)
        return;
    fillUnderParent(Form3->ui->cmb_BearbeiterBez, DM->Bearbeiter, QStringLiteral("AID"), contractKey("Abteilung"),
                    QStringLiteral("BID"), Nachname, contractKey("Bearbeiter"), false);
}

void TForm1::cbb_Ansprechpartner()
{
    if (!Form3)
        return;
    fillUnderParent(Form3->ui->cmb_AnsprechpartnerBez, DM->Ansprechpartner, QStringLiteral("VPID"),
                    contractKey("VPartner"), QStringLiteral("APID"), Nachname, contractKey("Ansprechpartner"), false);
}

void TForm1::cbb_KFrist()
{
    if (Form3)
        fillFromTable(Form3->ui->cmb_KFrist, DM->KFrist, Bezeichnung, Leave::EmptyAndBlank);
}

void TForm1::cbb_VertragsArt()
{
    if (Form3)
        fillFromTable(Form3->ui->cmb_VArtBez, DM->VertragsArt, Bezeichnung, Leave::EmptyAndBlank);
}

void TForm1::cbb_Status()
{
    if (Form3)
        fillFromTable(Form3->ui->cmb_StatusBez, DM->VStatus, Bezeichnung, Leave::EmptyAndBlank);
}

void TForm1::cbb_KMoeglich()
{
    if (Form3)
        fillFromTable(Form3->ui->cmb_moeglich, DM->KMoeglich, Bezeichnung, Leave::EmptyAndBlank);
}

void TForm1::cbb_Lager()
{
    if (Form3)
        fillFromTable(Form3->ui->cmb_LagerBez, DM->Lager, Bezeichnung, Leave::EmptyAndBlank);
}

void TForm1::cbb_Zahlungsweise()
{
    if (Form3)
        fillFromTable(Form3->ui->cmb_ZWeiseBez, DM->Zahlungsweise, Bezeichnung, Leave::EmptyAndBlank);
}

void TForm1::cbb_Waehrung()
{
    if (Form3)
        fillFromTable(Form3->ui->cmb_Currency, DM->CurrTable, Bezeichnung, Leave::EmptyAndBlank);
}

void TForm1::cbb_ContractTemplates()
{
    if (!Form3)
        return;
    Dataset *q = DM->qry_templates;
    q->close();
    q->setSql(QStringList{QStringLiteral("Select * From ContractTemplates"), QStringLiteral("Order by Title")});
    q->open();
    q->first();
    QComboBox *titles = Form3->ui->cbb_Templates;
    QComboBox *ids = Form3->ui->cbb_templatesID;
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

void TForm1::registerEditorLookupFillers()
{
    editorLookupFillers << [this] { cbb_KFrist(); } << [this] { cbb_VertragsArt(); } << [this] { cbb_Status(); }
                        << [this] { cbb_KMoeglich(); } << [this] { cbb_Lager(); } << [this] { cbb_Zahlungsweise(); }
                        << [this] { cbb_Waehrung(); };
}
