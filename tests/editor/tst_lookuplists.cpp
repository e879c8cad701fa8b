// The lookup lists of the contract editor on a running program, on SQLite
// and on the private MariaDB server: the nine lists filled at start, the
// five fillers that follow a contract (blank items, duplicates kept, a
// department of another company, a key with no row), the template chooser
// and the refill after an auto-refresh.
#include "tests/support/byname.h"
#include "data/programstate.h"
#include "app/tform1.h"
#include "editor/lookuplists.h"
#include "data/connection.h"
#include "data/datamodule.h"
#include "widgets/dialogs.h"
#include "editor/lookupcombo.h"
#include "editor/tform3.h"
#include "tests/support/fixtures.h"
#include "tests/support/testsupport.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {
// Contract 1 belongs to company 10 but names department 22 of company 11, and its contact 51
// belongs to partner 41, not to its partner 40. Contract 4 names clerk 30 of department 20 and
// contact 50 of partner 40. Company 99 of contract 2 has no row. The expectations below are
// derived from these keys, so a changed or added row shifts several of them, the entry counts 7
// and 3 included.
const QStringList Fixture = {
    QStringLiteral("INSERT INTO Unternehmen (UID, Bezeichnung) VALUES (10, 'Nord GmbH'), (11, 'Süd AG'), (12, ' '), "
                   "(13, 'Nord GmbH'), (14, 'alpha')"),
    QStringLiteral("INSERT INTO Abteilungen (AID, UID, Bezeichnung) VALUES (20, 10, 'Einkauf'), (21, 10, ' '), "
                   "(22, 11, 'Lager'), (23, 10, ''), (24, 10, 'Einkauf')"),
    QStringLiteral(
        "INSERT INTO Bearbeiter (BID, AID, Nachname) VALUES (30, 20, 'Schulz'), (31, 22, 'Krause'), (32, 22, '')"),
    QStringLiteral(
        "INSERT INTO Vertragspartner (VPID, Bezeichnung) VALUES (40, 'Partner B'), (41, 'Partner A'), (42, ' '), (43, '')"),
    QStringLiteral(
        "INSERT INTO Ansprechpartner (APID, VPID, Nachname) VALUES (50, 40, 'Meier'), (51, 41, 'Berg'), (52, 40, ' ')"),
    QStringLiteral(
        "INSERT INTO Lagerstellen (LID, Bezeichnung) VALUES (60, 'Keller'), (61, ' '), (62, 'Archiv'), (63, 'Keller')"),
    QStringLiteral("INSERT INTO Waehrung (CID, Bezeichnung) VALUES (5, ' '), (6, 'EUR')"),
    QStringLiteral("INSERT INTO Kategorien (KID, Bezeichnung) VALUES (50, 'IT'), (51, '')"),
    QStringLiteral(
        "INSERT INTO Vertraege (VertragsID, Vertragstitel, Unternehmen, Abteilung, Bearbeiter, VPartner, Ansprechpartner) "
        "VALUES (1, 'Eins', 10, 22, 31, 40, 51)"),
    QStringLiteral("INSERT INTO Vertraege (VertragsID, Vertragstitel, Unternehmen) VALUES (2, 'Zwei', 99)"),
    QStringLiteral(
        "INSERT INTO Vertraege (VertragsID, Vertragstitel, Unternehmen, Abteilung, Bearbeiter, VPartner, Ansprechpartner) "
        "VALUES (3, 'Drei', 1, 1, 1, 1, 1)"),
    QStringLiteral(
        "INSERT INTO Vertraege (VertragsID, Vertragstitel, Unternehmen, Abteilung, Bearbeiter, VPartner, Ansprechpartner) "
        "VALUES (4, 'Vier', 11, 22, 30, 41, 50)"),
};

// Entries come back in display order with blanks and duplicates kept, so comparing the result
// checks sorting and the number of entries as well as the names.
QStringList itemsOf(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// The fillers take no argument; the contract they follow is the row left open in this shared
// dataset. The query is swapped while the dataset is closed, and open() runs it with the new id.
void loadContract(int id)
{
    Dataset *v = DM->Vertraege;
    v->close();
    v->setSql(QStringLiteral("Select * From Vertraege where VertragsID=:id"));
    v->setParam(QStringLiteral("id"), id);
    v->open();
}

// Parents are filled before their dependents: company, department, clerk, then partner and
// contact. The result depends on the contract that loadContract opened last.
void fillForContract()
{
    Form1->lookupLists()->cbb_Unternehmen();
    Form1->lookupLists()->cbb_Abteilung();
    Form1->lookupLists()->cbb_Bearbeiter();
    Form1->lookupLists()->cbb_Vertragspartner();
    Form1->lookupLists()->cbb_Ansprechpartner();
}
} // namespace

// The class is declared with Q_OBJECT in a .cpp file, so the .moc include at the end of the file
// has to stay.
class TstLookupLists : public QObject {
    Q_OBJECT
public:
    // The backend is fixed for the lifetime of the object, so its test functions all run against
    // the same kind of database.
    explicit TstLookupLists(Provider p) : m_provider(p) {}

private slots:
    void init();
    void cleanup();

    void listsAtStart();
    void masterTablesOpened();
    void fillersFollowTheContract_data();
    void fillersFollowTheContract();
    void templateChooser();
    void refillAfterAutoRefresh();

private:
    void exec(const QString &sql);
    Provider m_provider;
    std::unique_ptr<fixtures::ProgramRun> m_run;
};

// Qt Test calls this before each test function and each data row, so the four rows of
// fillersFollowTheContract start the program four times.
void TstLookupLists::init()
{
    if (m_provider == Provider::MySQL)
        QV_REQUIRE_MARIADB();
    m_run = std::make_unique<fixtures::ProgramRun>();
    // The rows have to be in place before start(), because the lists are filled during the start
    // and listsAtStart reads them without calling a filler.
    m_run->prepare(m_provider, Fixture);
    m_run->start();
    QVERIFY(!Program.run.StartupPending);
    QCOMPARE(DM->ADOConnection1->provider(), m_provider);
    QVERIFY(Form3);
}

void TstLookupLists::cleanup() { m_run.reset(); }

void TstLookupLists::exec(const QString &sql)
{
    QSqlQuery q(DM->ADOConnection1->db());
    // The failing statement itself becomes the failure message. QVERIFY2 returns from this helper,
    // not from the test function that called it.
    QVERIFY2(q.exec(sql), qPrintable(sql));
}

void TstLookupLists::listsAtStart()
{
    // every name of the companies, blank ones too, by name
    QCOMPARE(itemsOf(byName<LookupComboBox>(Form3, "cmb_UnternehmenBez")),
             (QStringList{" ", "", " ", "alpha", "Nord GmbH", "Nord GmbH", "Süd AG"}));
    // Partners 42 (' ') and 43 ('') add no entries of their own: a single blank stands on top,
    // unlike in the company list above, which shows its nameless rows.
    QCOMPARE(itemsOf(byName<LookupComboBox>(Form3, "cmb_VPartnerBez")), (QStringList{" ", "Partner A", "Partner B"}));
    QCOMPARE(itemsOf(byName<LookupComboBox>(Form3, "cmb_LagerBez")), (QStringList{" ", "Archiv", "Keller", "Keller"}));
    // The periods are sorted as text, not by length of time: "12 Monate" comes before "2 Wochen"
    // because '1' sorts before '2'.
    QCOMPARE(itemsOf(byName<LookupComboBox>(Form3, "cmb_KFrist")),
             (QStringList{" ", "1 Monat", "12 Monate", "2 Wochen", "3 Monate", "4 Wochen", "6 Monate"}));
    QCOMPARE(itemsOf(byName<LookupComboBox>(Form3, "cmb_VArtBez")),
             (QStringList{" ", "Dienstleistung", "Lieferung", "Lizenz", "Miete / Leasing", "Versicherung", "Wartung"}));
    QCOMPARE(itemsOf(byName<LookupComboBox>(Form3, "cmb_StatusBez")),
             (QStringList{" ", "aktiv", "beendet", "gekündigt", "in Vorbereitung"}));
    QCOMPARE(itemsOf(byName<LookupComboBox>(Form3, "cmb_moeglich")),
             (QStringList{" ", "Halbjahresende", "Jahresende", "Monatsende", "Quartalsende", "Vertragsende"}));
    // the order the database delivers
    QCOMPARE(itemsOf(byName<LookupComboBox>(Form3, "cmb_ZWeiseBez")),
             (QStringList{" ", "monatlich", "vierteljährlich", "halbjährlich", "jährlich", "einmalig"}));
    // The Fixture adds a second EUR, which is listed again, while its blank currency 5 adds
    // nothing beyond the leading blank.
    QCOMPARE(itemsOf(byName<LookupComboBox>(Form3, "cmb_Currency")),
             (QStringList{" ", "EUR", "USD", "CHF", "GBP", "EUR"}));
    // no contract is loaded at start: nothing chosen, and the dependent
    // lists are not filled yet
    for (int slot = 0; slot < lookup::SlotCount; ++slot)
        QCOMPARE(Form3->lookupField(slot)->text(), QString());
    // Zero is expected, not one: a filler that finds no rows still leaves the blank entry, as the
    // rows for contracts 2 and 3 expect. An empty list therefore means that the filler has not
    // run.
    QCOMPARE(byName<LookupComboBox>(Form3, "cmb_AbteilungenBez")->count(), 0);
    QCOMPARE(byName<LookupComboBox>(Form3, "cmb_BearbeiterBez")->count(), 0);
    QCOMPARE(byName<LookupComboBox>(Form3, "cmb_AnsprechpartnerBez")->count(), 0);
}

void TstLookupLists::masterTablesOpened()
{
    for (Dataset *d : {DM->Unternehmen, DM->Abteilungen, DM->Bearbeiter, DM->Vertragspartner, DM->Ansprechpartner,
                       DM->VertragsArt, DM->VStatus, DM->KFrist, DM->KMoeglich, DM->Lager, DM->Anreden,
                       DM->Zahlungsweise, DM->Kategorien, DM->CurrTable})
        QVERIFY2(d->isActive(), qPrintable(d->name()));
    // The sort order belongs to the dataset, and the lists checked in listsAtStart show it. The
    // payment intervals below have none, which matches their unsorted list there.
    for (Dataset *d : {DM->Unternehmen, DM->Vertragspartner, DM->VertragsArt, DM->VStatus, DM->KFrist, DM->KMoeglich,
                       DM->Lager, DM->Kategorien})
        QCOMPARE(d->sortOrder(), QStringLiteral("Bezeichnung"));
    QCOMPARE(DM->Zahlungsweise->sortOrder(), QString());
    // categories without a name are hidden
    QVERIFY(DM->Kategorien->filtered());
    // The names are read through the filtered dataset, so recordCount() has to leave out category
    // 51 with its empty name and just "IT" remains.
    QStringList names;
    for (int i = 0; i < DM->Kategorien->recordCount(); ++i)
        names << DM->Kategorien->valueAt(i, DM->Kategorien->fieldIndex(QStringLiteral("Bezeichnung"))).toString();
    QCOMPARE(names, QStringList{"IT"});
}

// For contract 1, company 10 has departments 20, 21, 23 and 24; 23 is empty and drops out, which
// leaves "Einkauf", " ", "Einkauf" after the leading blank. The shown text is "Lager", department
// 22, although it is not in that list. The clerks follow department 22, not the company: 31 gives
// "Krause" and the empty 32 drops out.
void TstLookupLists::fillersFollowTheContract_data()
{
    // "contract" is the input; the other columns are expectations that QTEST looks up by name, so
    // a column renamed here has to be renamed in the test function too.
    QTest::addColumn<int>("contract");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QStringList>("departments");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QStringList>("clerks");
    QTest::addColumn<QString>("clerk");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QStringList>("contacts");
    QTest::addColumn<QString>("contact");
    // contract 1: a department of another company, a contact of another
    // partner; blank names listed, empty ones left out, duplicates kept
    QTest::newRow("rows outside the parent") << 1 << "Nord GmbH" << QStringList{" ", "Einkauf", " ", "Einkauf"}
                                             << "Lager" << QStringList{" ", "Krause"} << "Krause"
                                             << "Partner B" << QStringList{" ", "Meier", " "} << "Berg";
    // Company 99 matches no row and the other four keys are NULL. Both cases end in an empty text
    // and a list with just the blank entry.
    QTest::newRow("keys without rows and without values") << 2 << "" << QStringList{" "} << "" << QStringList{" "} << ""
                                                          << "" << QStringList{" "} << "";
    QTest::newRow("the reserved rows") << 3 << "" << QStringList{" "} << "" << QStringList{" "} << ""
                                       << "" << QStringList{" "} << "";
    // Department 22 does belong to company 11, but "Schulz" (clerk 30) and "Meier" (contact 50)
    // come from another department and another partner. They are shown as text while the lists
    // offer "Krause" and "Berg".
    QTest::newRow("rows under their parents")
        << 4 << "Süd AG" << QStringList{" ", "Lager"} << "Lager" << QStringList{" ", "Krause"} << "Schulz"
        << "Partner A" << QStringList{" ", "Berg"} << "Meier";
}

void TstLookupLists::fillersFollowTheContract()
{
    QFETCH(int, contract);
    // another contract first: nothing of it may be left over
    loadContract(contract == 1 ? 4 : 1);
    // The first fill leaves foreign texts and entries behind: contract 2, for example, runs after
    // contract 1, so "Nord GmbH" or "Einkauf" would still show if a filler skipped clearing.
    fillForContract();
    loadContract(contract);
    fillForContract();
    QTEST(byName<LookupComboBox>(Form3, "cmb_UnternehmenBez")->text(), "company");
    QTEST(itemsOf(byName<LookupComboBox>(Form3, "cmb_AbteilungenBez")), "departments");
    // Text and entries are checked separately because the text comes from the contract's key and
    // need not be among the entries.
    QTEST(byName<LookupComboBox>(Form3, "cmb_AbteilungenBez")->text(), "department");
    QTEST(itemsOf(byName<LookupComboBox>(Form3, "cmb_BearbeiterBez")), "clerks");
    QTEST(byName<LookupComboBox>(Form3, "cmb_BearbeiterBez")->text(), "clerk");
    QTEST(byName<LookupComboBox>(Form3, "cmb_VPartnerBez")->text(), "partner");
    QTEST(itemsOf(byName<LookupComboBox>(Form3, "cmb_AnsprechpartnerBez")), "contacts");
    QTEST(byName<LookupComboBox>(Form3, "cmb_AnsprechpartnerBez")->text(), "contact");
    // the company and partner lists hold the whole table
    QCOMPARE(byName<LookupComboBox>(Form3, "cmb_UnternehmenBez")->count(), 7);
    QCOMPARE(byName<LookupComboBox>(Form3, "cmb_VPartnerBez")->count(), 3);
    // a chosen clerk and contact leave their tables on that row; a chosen
    // department leaves its table unnarrowed
    if (contract == 4) {
        QVERIFY(!DM->Abteilungen->filtered());
        // Department 22 has two clerks, 31 and 32, so a count of 1 means the table is narrowed to
        // the chosen clerk and not merely to the department.
        QCOMPARE(DM->Bearbeiter->recordCount(), 1);
        QCOMPARE(DM->Ansprechpartner->recordCount(), 1);
    }
}

void TstLookupLists::templateChooser()
{
    Form1->lookupLists()->cbb_ContractTemplates();
    QCOMPARE(byName<QComboBox>(Form3, "cbb_Templates")->count(), 0);
    QCOMPARE(byName<QComboBox>(Form3, "cbb_Templates")->currentIndex(), -1);

    exec(QStringLiteral("INSERT INTO ContractTemplates (ID, Title) VALUES (7, 'Wartung'), (8, 'Miete'), (9, '')"));
    // The spy is attached before the fill, so a selection made while the entries are added would
    // be recorded.
    QSignalSpy chosen(byName<QComboBox>(Form3, "cbb_Templates"), &QComboBox::currentIndexChanged);
    Form1->lookupLists()->cbb_ContractTemplates();
    QCOMPARE(itemsOf(byName<QComboBox>(Form3, "cbb_Templates")), (QStringList{"", "Miete", "Wartung"}));
    // The two boxes run in parallel: the ID at an index belongs to the title at the same index.
    // Sorting by title therefore turns the IDs round to 9, 8, 7. The empty title stays listed
    // here, and no blank is put in front.
    QCOMPARE(itemsOf(byName<QComboBox>(Form3, "cbb_templatesID")), (QStringList{"9", "8", "7"}));
    QCOMPARE(byName<QComboBox>(Form3, "cbb_Templates")->currentIndex(), -1);
    QCOMPARE(chosen.size(), 0); // filling chooses no template
    // isVisibleTo asks whether the box would show together with its form, so the check does not
    // depend on the form being on screen.
    QVERIFY(!byName<QComboBox>(Form3, "cbb_templatesID")->isVisibleTo(Form3));

    // a chosen template is no longer chosen after a refill
    byName<QComboBox>(Form3, "cbb_Templates")->setCurrentIndex(1);
    // Drops the signal of the selection just made, so that what follows counts the refill alone.
    chosen.clear();
    Form1->lookupLists()->cbb_ContractTemplates();
    QCOMPARE(byName<QComboBox>(Form3, "cbb_Templates")->currentIndex(), -1);
    // A QComboBox selects index 0 by itself when it receives its first item. One signal carrying
    // -1 means that no such intermediate choice reached the listeners.
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen[0][0].toInt(), -1);
}

void TstLookupLists::refillAfterAutoRefresh()
{
    // A text is set first so that the empty field at the end proves the filler cleared it.
    byName<LookupComboBox>(Form3, "cmb_LagerBez")->setText(QStringLiteral("Keller"));
    exec(QStringLiteral("INSERT INTO Lagerstellen (LID, Bezeichnung) VALUES (64, 'Dachboden')"));
    exec(QStringLiteral("INSERT INTO Waehrung (CID, Bezeichnung) VALUES (7, 'JPY')"));
    exec(QStringLiteral("INSERT INTO Unternehmen (UID, Bezeichnung) VALUES (15, 'Neu AG')"));
    Form1->btn_refreshClick();
    // The refill may arrive after the click handler has returned, so this comparison retries while
    // events are processed. The comparisons after it do not wait and rely on the other lists being
    // refilled by then.
    QTRY_COMPARE(itemsOf(byName<LookupComboBox>(Form3, "cmb_LagerBez")),
                 (QStringList{" ", "Archiv", "Dachboden", "Keller", "Keller"}));
    // JPY is appended at the end because this list keeps the database order, whereas "Dachboden"
    // was sorted into the middle of its list.
    QCOMPARE(itemsOf(byName<LookupComboBox>(Form3, "cmb_Currency")),
             (QStringList{" ", "EUR", "USD", "CHF", "GBP", "EUR", "JPY"}));
    QCOMPARE(byName<LookupComboBox>(Form3, "cmb_LagerBez")->text(), QString()); // a plain filler empties its field
    // the company list is not one of the seven
    QVERIFY(!itemsOf(byName<LookupComboBox>(Form3, "cmb_UnternehmenBez")).contains(QStringLiteral("Neu AG")));
}

// The tests work on real widgets, which need a QApplication.
QV_MAIN_BOTH_BACKENDS(TstLookupLists, QApplication)

#include "tst_lookuplists.moc"
