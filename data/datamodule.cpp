/*
 * Creates the program's datasets on one shared connection and ties them together. The constructor
 * makes the datasets first, because the lookup fields and signal connections set up after them
 * need their pointers. From then on scrolling drives the work: a new current row filters a
 * dependent table or reloads the memos of the selected contract. Windows are told by signals, and
 * the flags editorShowing and partnerDialogShowing hold back the filtering.
 */
#include "data/datamodule.h"

#include "data/clock.h"
#include "data/programstate.h"
#include "data/schema.h"

#include <QLocale>

TDM *DM = nullptr;

TDM::TDM(QObject *parent) : QObject(parent), ADOConnection1(new Connection(QStringLiteral("ADOConnection1")))
{
    setObjectName(QStringLiteral("DM"));
    using K = Dataset::Kind;
    // The first argument is the name dataset() searches for, the last one the table or SQL. They
    // can differ: CurrTable reads the table Waehrung.
    Vertraege = add(QStringLiteral("Vertraege"), K::Query, QStringLiteral("Select * From Vertraege"));
    // Two editors of one contract (an expired lock taken over): the later
    // save must not silently overwrite the earlier one.
    Vertraege->setRefuseChangedMeanwhile(true);
    VTabelle = add(QStringLiteral("VTabelle"), K::Query, QStringLiteral("Select * from Vertragstabelle"));
    qry_report = add(QStringLiteral("qry_report"), K::Query, QStringLiteral("Select * from Vertragstabelle"));
    Unternehmen = add(QStringLiteral("Unternehmen"), K::Table, QStringLiteral("Unternehmen"));
    Abteilungen = add(QStringLiteral("Abteilungen"), K::Table, QStringLiteral("Abteilungen"));
    Bearbeiter = add(QStringLiteral("Bearbeiter"), K::Table, QStringLiteral("Bearbeiter"));
    Vertragspartner = add(QStringLiteral("Vertragspartner"), K::Table, QStringLiteral("Vertragspartner"));
    Ansprechpartner = add(QStringLiteral("Ansprechpartner"), K::Table, QStringLiteral("Ansprechpartner"));
    VertragsArt = add(QStringLiteral("VertragsArt"), K::Table, QStringLiteral("Vertragsarten"));
    VStatus = add(QStringLiteral("VStatus"), K::Table, QStringLiteral("VertragsStatus"));
    KFrist = add(QStringLiteral("KFrist"), K::Table, QStringLiteral("KFrist"));
    KMoeglich = add(QStringLiteral("KMoeglich"), K::Table, QStringLiteral("KMoeglich"));
    Lager = add(QStringLiteral("Lager"), K::Table, QStringLiteral("Lagerstellen"));
    Anreden = add(QStringLiteral("Anreden"), K::Table, QStringLiteral("Anreden"));
    Zahlungsweise = add(QStringLiteral("Zahlungsweise"), K::Table, QStringLiteral("Zahlungsweise"));
    Kategorien = add(QStringLiteral("Kategorien"), K::Table, QStringLiteral("Kategorien"));
    CurrTable = add(QStringLiteral("CurrTable"), K::Table, QStringLiteral("Waehrung"));
    KatZuOrd = add(QStringLiteral("KatZuOrd"), K::Query, QStringLiteral("Select * From KatZuordnung"));
    Memos = add(QStringLiteral("Memos"), K::Query, QStringLiteral("Select * From Memos order by VertragsID"));
    // A second dataset on the table Memos, so the SQL that reloadDescriptions() gives to Memos
    // does not change this one.
    MemoTitel = add(QStringLiteral("MemoTitel"), K::Table, QStringLiteral("Memos"));
    // For an empty text add() sets no SQL, so this query needs a statement before it is opened.
    qry_Files = add(QStringLiteral("qry_Files"), K::Query, QString());
    Optionen = add(QStringLiteral("Optionen"), K::Table, QStringLiteral("optionen"));
    Columns = add(QStringLiteral("Columns"), K::Table, QStringLiteral("Columns"));
    qry_users = add(QStringLiteral("qry_users"), K::Query, QString());
    tbl_rights = add(QStringLiteral("tbl_rights"), K::Table, QStringLiteral("rights"));
    tbl_groups = add(QStringLiteral("tbl_groups"), K::Table, QStringLiteral("groups"));
    qry_open = add(QStringLiteral("qry_open"), K::Query, QString());
    qry_templates = add(QStringLiteral("qry_templates"), K::Query, QStringLiteral("Select * From ContractTemplates"));
    SuchQuery = add(QStringLiteral("SuchQuery"), K::Query, QString());
    Config = add(QStringLiteral("Config"), K::Query, QStringLiteral("Select * From Ansprechpartner"));
    PREX = add(QStringLiteral("PREX"), K::Query, QString());

    // The fields each dataset is designed with: a database that lacks one
    // fails when the dataset opens.
    const QStringList view = schema::viewColumns();
    VTabelle->setRequiredFields(view);
    qry_report->setRequiredFields(view);
    Vertraege->setRequiredFields(schema::columns(QStringLiteral("Vertraege")));
    KatZuOrd->setRequiredFields(schema::columns(QStringLiteral("KatZuordnung")));
    Memos->setRequiredFields(schema::columns(QStringLiteral("Memos")));
    qry_templates->setRequiredFields(schema::columns(QStringLiteral("ContractTemplates")));
    // Tables can be handled in a loop because they know their table name; the queries above hold
    // only SQL and need the table spelled out.
    for (Dataset *d : m_datasets)
        if (d->kind() == Dataset::Kind::Table)
            d->setRequiredFields(schema::columns(d->tableName()));
    // Edits of these queries go to their table.
    Vertraege->setUpdateTable(QStringLiteral("Vertraege"), QStringLiteral("VertragsID"));
    KatZuOrd->setUpdateTable(QStringLiteral("KatZuordnung"), QStringLiteral("KZID"));
    Memos->setUpdateTable(QStringLiteral("Memos"), QStringLiteral("ID"));
    qry_templates->setUpdateTable(QStringLiteral("ContractTemplates"), QStringLiteral("ID"));
    qry_Files->setUpdateTable(QStringLiteral("Dateien"), QStringLiteral("ID"));
    qry_Files->setRequiredFields(schema::columns(QStringLiteral("Dateien")));
    // shown as the file's icon, never given a value
    qry_Files->addCalculatedField(QStringLiteral("OSImage"), FieldType::Text);

    // One row describes one lookup field of Vertraege: the value of `key` is sought in `masterKey`
    // of `master`, and `result` supplies the value of `name`. With VPartner 3, BezVPartner is the
    // Bezeichnung of the partner whose VPID is 3. The rows copy dataset pointers, so they must
    // stay below the add() calls.
    struct L {
        const char *name, *key;
        Dataset *master;
        const char *masterKey, *result;
    };
    const L lookups[] = {
        {"BezVPartner", "VPartner", Vertragspartner, "VPID", "Bezeichnung"},
        {"BezVertragsart", "Vertragsart", VertragsArt, "VAID", "Bezeichnung"},
        {"BezVStatus", "Status", VStatus, "STID", "Bezeichnung"},
        {"BezZWeise", "Zahlungsweise", Zahlungsweise, "ZID", "Bezeichnung"},
        {"BezAbteilung", "Abteilung", Abteilungen, "AID", "Bezeichnung"},
        {"BezBearbeiter", "Bearbeiter", Bearbeiter, "BID", "Nachname"},
        {"BezLager", "Lagerstelle", Lager, "LID", "Bezeichnung"},
        {"BezUnternehmen", "Unternehmen", Unternehmen, "UID", "Bezeichnung"},
        {"BezAP", "Ansprechpartner", Ansprechpartner, "APID", "Nachname"},
        {"BezKFrist", "KFrist", KFrist, "KFID", "Bezeichnung"},
        {"BezKM", "kmoeglichzum", KMoeglich, "KMID", "Bezeichnung"},
    };
    for (const L &l : lookups)
        Vertraege->addLookupField(QLatin1String(l.name), QLatin1String(l.key), l.master, QLatin1String(l.masterKey),
                                  QLatin1String(l.result));
    Bearbeiter->addLookupField(QStringLiteral("AnredeBez"), QStringLiteral("Anrede"), Anreden, QStringLiteral("AID"),
                               QStringLiteral("Bezeichnung"), 10);
    Ansprechpartner->addLookupField(QStringLiteral("AnredeBez"), QStringLiteral("Anrede"), Anreden,
                                    QStringLiteral("AID"), QStringLiteral("Bezeichnung"));
    KatZuOrd->addLookupField(QStringLiteral("BezKat"), QStringLiteral("KIH"), Kategorien, QStringLiteral("KID"),
                             QStringLiteral("Bezeichnung"));

    for (Dataset *d : {VTabelle, qry_report}) {
        d->addCalculatedField(QStringLiteral("KostenFormatiert"), FieldType::Text, 15);
        d->addCalculatedField(QStringLiteral("ShowWV"), FieldType::Boolean);
    }
    VTabelle->setOnCalcFields(&TDM::VTabelleCalcFields); // the expiry list's fields stay empty

    // Scrolling can cascade: a new row in Unternehmen filters Abteilungen, and if that moves the
    // row there, Bearbeiter is filtered in turn.
    connect(Unternehmen, &Dataset::afterScroll, this, &TDM::UnternehmenAfterScroll);
    connect(Abteilungen, &Dataset::afterScroll, this, &TDM::AbteilungenAfterScroll);
    connect(Vertragspartner, &Dataset::afterScroll, this, &TDM::VertragspartnerAfterScroll);
    connect(VTabelle, &Dataset::afterScroll, this, &TDM::VTabelleAfterScroll);
    connect(Memos, &Dataset::afterScroll, this, &TDM::MemosAfterScroll);
    connect(Config, &Dataset::afterPost, this, &TDM::ConfigAfterPost);
}

// The datasets were given a pointer to the connection, so they go before it. DM is reset only when
// it points to this module.
TDM::~TDM()
{
    qDeleteAll(m_datasets);
    m_datasets.clear();
    delete ADOConnection1;
    if (DM == this)
        DM = nullptr;
}

// m_datasets owns the result until the destructor deletes it. For a Table the text is a table
// name, otherwise it is SQL.
Dataset *TDM::add(const QString &name, Dataset::Kind kind, const QString &tableOrSql)
{
    auto *d = new Dataset(name, kind, ADOConnection1);
    if (kind == Dataset::Kind::Table)
        d->setTableName(tableOrSql);
    else if (!tableOrSql.isEmpty())
        d->setSql(tableOrSql);
    m_datasets << d;
    return d;
}

// Ignores case and returns nullptr for an unknown name, so the caller has to test the result.
Dataset *TDM::dataset(const QString &name) const
{
    for (Dataset *d : m_datasets)
        if (d->name().compare(name, Qt::CaseInsensitive) == 0)
            return d;
    return nullptr;
}

// Filters detail to the rows that belong to master's current row. keyField has to exist under the
// same name in both and be numeric, because its value enters the filter without quotes: key 7
// gives UID=7. When master is closed, empty or without a key, detail keeps the filter it had.
void TDM::narrow(Dataset *master, const char *keyField, Dataset *detail)
{
    if (editorShowing)
        return; // the editor narrows these tables itself
    if (!master->isActive() || master->isEmpty())
        return;
    const QString key = master->asString(QLatin1String(keyField));
    if (key.isEmpty())
        return;
    detail->setFilter(QLatin1String(keyField) + QLatin1Char('=') + key);
    detail->setFiltered(true);
}

void TDM::UnternehmenAfterScroll(Dataset *) { narrow(Unternehmen, "UID", Abteilungen); }

void TDM::AbteilungenAfterScroll(Dataset *) { narrow(Abteilungen, "AID", Bearbeiter); }

void TDM::VertragspartnerAfterScroll(Dataset *)
{
    // This flag covers only the partner dialog; narrow() tests editorShowing itself, so either of
    // them stops the filtering.
    if (partnerDialogShowing)
        return;
    narrow(Vertragspartner, "VPID", Ansprechpartner);
}

void TDM::VTabelleAfterScroll(Dataset *)
{
    // During a refresh the memos are not queried for the row, but both signals below still go out.
    if (!Program.run.RefreshRunning)
        reloadDescriptions();
    UpdateFiles();
    OfficePageraktualisieren();
}

void TDM::reloadDescriptions()
{
    if (!VTabelle->isActive() || VTabelle->isEmpty() || VTabelle->isNull(QStringLiteral("VertragsID")))
        return;
    // Closed before the SQL is replaced, then opened with the new one. For contract 42 the
    // statement ends in where VertragsID=42 order by ID.
    Memos->close();
    // the key comes from the database, never from typed text
    Memos->setSql(QStringLiteral("Select * From Memos where VertragsID=%1 order by ID")
                      .arg(VTabelle->value(QStringLiteral("VertragsID")).toLongLong()));
    Memos->open();
}

void TDM::UpdateFiles() { emit filesUpdateDue(); }

void TDM::OfficePageraktualisieren() { emit detailPagesUpdateDue(); }

void TDM::MemosAfterScroll(Dataset *) { emit memoSelected(); }

void TDM::ConfigAfterPost(Dataset *) { emit listRefreshDue(); }

// A message holding both words, such as "Datensatz bereits vorhanden", is dropped; with only one
// of them it is still reported. Upper and lower case count.
void TDM::DBSc_UpdateError(const QString &message)
{
    if (message.contains(QStringLiteral("bereits")) && message.contains(QStringLiteral("vorhanden")))
        return;
    emit updateErrorReported(message);
}

// Follows the default locale but leaves out group separators: under a German one, 1234.5 and EUR
// give 1234,50 EUR, not 1.234,50 EUR. The blank is added even when currency is empty.
QString TDM::formatAmount(double amount, const QString &currency)
{
    QLocale loc;
    loc.setNumberOptions(loc.numberOptions() | QLocale::OmitGroupSeparator);
    // "%20.2f" then the currency, with the leading blanks removed
    return loc.toString(amount, 'f', 2) + QLatin1Char(' ') + currency;
}

void TDM::VTabelleCalcFields(Dataset &ds)
{
    // A NULL in Kosten gives no formatted text at all, so it stays distinct from a cost of zero.
    // Bezeichnung_6 supplies the currency.
    if (!ds.isNull(QStringLiteral("Kosten")))
        ds.setValue(QStringLiteral("KostenFormatiert"),
                    formatAmount(ds.asFloat(QStringLiteral("Kosten")), ds.asString(QStringLiteral("Bezeichnung_6"))));
    ds.setValue(QStringLiteral("ShowWV"), followUpDue(ds.asDateTime(QStringLiteral("Wiedervorlage"))));
}

// Only the dates are compared, so a follow-up at 18:00 today is already due in the morning, while
// one for tomorrow is not. Without a valid date nothing is due.
bool TDM::followUpDue(const QDateTime &followUp) { return followUp.isValid() && followUp.date() <= Clock::today(); }
