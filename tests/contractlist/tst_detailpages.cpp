// The detail tabs on a running program, on SQLite and on MariaDB: what each
// page shows for a contract chosen in the list, which values and buttons it
// hides for references that are not set, the widening of the partner
// column, the messages of the contact and clerk buttons, the descriptions
// viewer and the link labels.
#include "tests/support/byname.h"
#include "app/tform1.h"
#include "contractlist/detailpages.h"
#include "contractlist/masterdetails.h"
#include "data/datamodule.h"
#include "data/programstate.h"
#include "editor/lookuplists.h"
#include "tests/support/fixtures.h"
#include "tests/support/modal.h"
#include "tests/support/recordingopener.h"
#include "tests/support/testsupport.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollArea>
#include <QSqlQuery>
#include <QToolButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {
// Has to stay wider than MasterDetails::DesignValueWidth in the label's font, or
// partnerColumnWidens has nothing to widen for. It must also stay free of apostrophes, since it is
// put unescaped into an SQL literal, and must be defined before Fixture, which reads it during
// initialization.
const QString LongName =
    QStringLiteral("Internationale Gesellschaft für Gebäudeverwaltung und Facility-Management mbH");

// Contract 1 points to partner 5, contact 7, company 3, department 4, clerk 6 and storage place 8;
// the tests expect these numbers in filters such as VPID=5. The rows use keys above 1 because the
// pages show a reference of 0 or 1 as not set. The order of the contracts matters as well: the
// keyboard steps in contractPageAndUserFields go from Voll to Leer to Null.
const QStringList Fixture = {
    QStringLiteral(
        "INSERT INTO Vertragspartner (VPID, Bezeichnung, Strasse, PLZ, Ort, Land, Homepage, Telefon, Fax, Email) VALUES "
        "(5, 'Müller & Söhne', 'Hauptstr. 1', '12345', 'Berlin', 'DE', 'www.mueller.de', '030 1', '030 2', 'info@mueller.de'), "
        "(9, '%1', 'Weg 2', '1', 'Bonn', 'DE', '', '', '', '')")
        .arg(LongName),
    QStringLiteral(
        "INSERT INTO Ansprechpartner (APID, VPID, Nachname, Vorname, Anrede, Telefon, Fax, Email, Mobil) VALUES "
        "(7, 5, 'Schmidt', 'Anna', 2, '030 3', '030 4', 'anna@mueller.de?attach=/etc/passwd', '0170 5')"),
    QStringLiteral(
        "INSERT INTO Unternehmen (UID, Bezeichnung, Strasse, PLZ, Ort, Land, Homepage, Telefon, Fax, Email) VALUES "
        "(3, 'Eigen AG', 'Ring 3', '20095', 'Hamburg', 'DE', 'https://eigen.example/kontakt', '040 1', '040 2', 'post@eigen.example')"),
    QStringLiteral("INSERT INTO Abteilungen (AID, UID, Bezeichnung) VALUES (4, 3, 'Einkauf')"),
    QStringLiteral("INSERT INTO Bearbeiter (BID, AID, Nachname, Vorname, Telefon, Email, Fax, mobil, Anrede) VALUES "
                   "(6, 4, 'Weber', 'Paul', '040 3', 'paul@eigen.example', '040 4', '0171 6', 1)"),
    QStringLiteral(
        "INSERT INTO Lagerstellen (LID, Bezeichnung, Strasse, PLZ, Ort, Land) VALUES (8, 'Archiv', 'Kellerweg 2', '54321', 'Kiel', 'DE')"),
    QStringLiteral("INSERT INTO Kategorien (KID, Bezeichnung) VALUES (50, 'IT'), (51, 'Recht')"),
    // one contract per kind of key: set, NULL, 0, 1
    QStringLiteral(
        "INSERT INTO Vertraege (VertragsID, Vertragstitel, VertragsNr, VPartner, Ansprechpartner, Unternehmen, Abteilung, "
        "Bearbeiter, Lagerstelle, Kosten, KEText, CurID, Stockwerk, RaumNr, AktenNr, Beschreibung, BenDef3) VALUES "
        "(1, 'Voll', 'V-1', 5, 7, 3, 4, 6, 8, 12.5, 'Kosten', 1, '2. OG', '201', 'A-17', 'Eigene Beschreibung', 'drei'), "
        "(2, 'Leer', 'V-2', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'Erträge', NULL, 'EG', NULL, NULL, NULL, NULL), "
        "(3, 'Null', 'V-3', 0, 0, 0, 0, 0, 0, 0, 'Kosten', 1, NULL, NULL, NULL, NULL, NULL), "
        "(4, 'Eins', 'V-4', 1, 1, 1, 1, 1, 1, 5, 'Kosten', 1, NULL, NULL, NULL, NULL, NULL), "
        "(5, 'Kontakt ohne Partner', 'V-5', NULL, 7, 3, NULL, 6, NULL, 5, 'Kosten', 1, NULL, NULL, NULL, NULL, NULL), "
        "(6, 'Langer Partner', 'V-6', 9, 1, 3, 4, 6, NULL, 5, 'Kosten', 1, NULL, NULL, NULL, NULL, NULL)"),
    QStringLiteral("INSERT INTO KatZuordnung (VID, KIH) VALUES (1, 50), (1, 51), (2, 51)"),
    QStringLiteral(
        "INSERT INTO Memos (VertragsID, MemoTitel, Memo) VALUES (1, 'Angebot', 'Text A'), (1, 'Nachtrag', 'Text B')"),
};

// selectContract takes the position in this list as the row to click, so it must follow the order
// on the screen.
QStringList titles() { return fixtures::listValues(QStringLiteral("Vertragstitel")); }

// Gives the first column of the first row. "(none)" stands for a failed statement or no row, which
// keeps a missing row apart from an empty value; a NULL comes back as an empty string. It reads
// through the program's own connection, so the program must be running.
QString stored(const QString &sql)
{
    QSqlQuery q(DM->ADOConnection1->db());
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("(none)");
    return q.value(0).toString();
}

// A failed statement gives the same empty list as one without hits, so expect at least one value
// where that difference matters.
QStringList storedList(const QString &sql)
{
    QSqlQuery q(DM->ADOConnection1->db());
    QStringList out;
    if (q.exec(sql))
        while (q.next())
            out << q.value(0).toString();
    return out;
}

// The rows a list shows selected.
QList<int> selectedRows(QTableView *grid)
{
    // selectedRows counts a row only when all its columns are selected; a single selected cell in
    // a wider grid would not appear here.
    QList<int> rows;
    for (const QModelIndex &i : grid->selectionModel()->selectedRows())
        rows << i.row();
    return rows;
}

// visualRect is in viewport coordinates, which is why the click goes to the viewport and not to
// the view. The row must be scrolled into sight, or the click misses it.
void clickRow(QTableView *grid, int row)
{
    const QModelIndex index = grid->model()->index(row, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

// Presses "Aktualisieren" with its key and waits for the lookup lists'
// refill that follows it.
void refreshWithKey()
{
    // The wait lets the event loop run for 50 ms. Checks made straight after the key could still
    // read the lists from before the refill.
    QTest::keyClick(Form1, Qt::Key_R, Qt::ControlModifier);
    QTest::qWait(50);
    QCoreApplication::processEvents();
}

// Clicks the contract's row in the list, as a user does.
void selectContract(const QString &title)
{
    // With two contracts of the same title the first would be clicked, so the titles in the
    // fixture have to differ.
    const int row = int(titles().indexOf(title));
    // A failed check in a helper leaves only the helper: the failure is recorded, but the calling
    // test runs on.
    QVERIFY2(row >= 0, qPrintable(title));
    fixtures::clickListRow(row);
    // Confirms that the data set followed the click, since the detail pages show its current row
    // and not the grid's selection.
    QCOMPARE(DM->VTabelle->asString(QStringLiteral("Vertragstitel")), title);
}

// Clicks the tab of a page.
void selectPage(int page)
{
    // The tab bar is a child of the tab widget, and tabRect is in the bar's coordinates, so the
    // click is sent to the bar itself. The page number is used as the tab's index.
    QTabBar *bar = byName<QTabWidget>(Form1, "AdvOfficePager1")->findChild<QTabBar *>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    QCOMPARE(byName<QTabWidget>(Form1, "AdvOfficePager1")->currentIndex(), page);
}

// isHidden tells whether a label was hidden itself, so it also works for labels on a page that is
// not in front, where isVisible would be false. A group that is partly hidden fails for true and
// for false alike; thus "not all shown" is not the same as "all hidden".
bool allShown(const QList<QLabel *> &labels, bool shown)
{
    for (QLabel *l : labels)
        if (l->isHidden() == shown)
            return false;
    return true;
}

// The labels are looked up again at each call, so no pointer is kept from one program run to the
// next.
QList<QLabel *> partnerLabels()
{
    return {byName<QLabel>(Form1, "DBL_VPName"), byName<QLabel>(Form1, "DBL_VPStrasse"),
            byName<QLabel>(Form1, "DBL_VPPLZ"),  byName<QLabel>(Form1, "DBL_VPOrt"),
            byName<QLabel>(Form1, "DBL_VPLand"), byName<QLabel>(Form1, "DBL_VPTelefon"),
            byName<QLabel>(Form1, "DBL_VPFax"),  byName<QLabel>(Form1, "DBL_VPHomepage"),
            byName<QLabel>(Form1, "DBL_VPEMail")};
}
// Kept apart from the partner's labels because the two groups hide independently: the contract
// "Langer Partner" shows its partner while its contact key of 1 hides these.
QList<QLabel *> contactLabels()
{
    return {byName<QLabel>(Form1, "DBL_APAnrede"),    byName<QLabel>(Form1, "DBL_APNachname"),
            byName<QLabel>(Form1, "DBL_APVorname"),   byName<QLabel>(Form1, "DBL_APTelefon"),
            byName<QLabel>(Form1, "DBL_APFaxnummer"), byName<QLabel>(Form1, "DBL_APHandy"),
            byName<QLabel>(Form1, "DBL_APEmail")};
}
QList<QLabel *> companyLabels()
{
    return {byName<QLabel>(Form1, "DBL_UName"), byName<QLabel>(Form1, "DBL_UStrasse"),
            byName<QLabel>(Form1, "DBL_UPLZ"),  byName<QLabel>(Form1, "DBL_UOrt"),
            byName<QLabel>(Form1, "DBL_ULand"), byName<QLabel>(Form1, "DBL_UTelefon"),
            byName<QLabel>(Form1, "DBL_UFax"),  byName<QLabel>(Form1, "DBL_UHomepage"),
            byName<QLabel>(Form1, "DBL_UEMail")};
}
// DBL_BAbteilung is left out on purpose: pagesByKey expects it to stay on the page even when no
// clerk is set.
QList<QLabel *> clerkLabels()
{
    return {byName<QLabel>(Form1, "DBL_BAnrede"),  byName<QLabel>(Form1, "DBL_BNachname"),
            byName<QLabel>(Form1, "DBL_BVorname"), byName<QLabel>(Form1, "DBL_BTelefon"),
            byName<QLabel>(Form1, "DBL_BFax"),     byName<QLabel>(Form1, "DBL_BHandy"),
            byName<QLabel>(Form1, "DBL_BEMail")};
}
// DBL_Stockwerk is missing here because the floor is stored with the contract, not with the
// storage place, and stays shown without one.
QList<QLabel *> storageLabels()
{
    return {byName<QLabel>(Form1, "DBL_Lagerort"), byName<QLabel>(Form1, "DBL_LOStrasse"),
            byName<QLabel>(Form1, "DBL_LOPLZ"), byName<QLabel>(Form1, "DBL_LOOrt"),
            byName<QLabel>(Form1, "DBL_LOLand")};
}
} // namespace

// Every test works on a program run of its own: init builds it, the test fills the database and
// starts it, cleanup ends it. Qt Test does this for each data row too, so changes a test makes to
// the tables do not reach the next row. The provider given to the constructor decides which
// database the run uses.
class TstDetailPages : public QObject {
    Q_OBJECT
public:
    explicit TstDetailPages(Provider p) : m_provider(p) {}

private slots:
    void init();
    void cleanup();

    void pagesByKey_data();
    void pagesByKey();
    void contractPageAndUserFields();
    void onlyTheShownPageFollowsTheList();
    void partnerColumnWidens();
    void widenedWidth_data();
    void widenedWidth();
    void contactAndClerkButtonsCheckFirst();
    void viewOnlyUserNeverGetsTheStorageButton();
    void descriptionsViewer();
    void linkLabelsOpenTheirValue();
    void minusRemovesTheSelectedCategory();
    void savedNewDescriptionIsSelected();
    void categoryFilterWithoutHitsKeepsTheCategories();
    void pagesKeepTheirContractAfterRefill_data();
    void pagesKeepTheirContractAfterRefill();
    void storageSaveWritesTheContractsRow();
    void longValuesAreCutNotDrawnOver_data();
    void longValuesAreCutNotDrawnOver();

private:
    // Not a slot, so Qt Test does not take it for a test. Tests that need further rows or another
    // window size call prepare and start on m_run themselves.
    void start();
    Provider m_provider;
    std::unique_ptr<fixtures::ProgramRun> m_run;
};

void TstDetailPages::init()
{
    // The requirement concerns the MySQL provider alone. It comes before the run is built; should
    // it leave init early, m_run stays empty, which cleanup's reset accepts.
    if (m_provider == Provider::MySQL)
        QV_REQUIRE_MARIADB();
    // Set before the program is built, since the tests compare German forms such as "12,50 EUR"
    // with a decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    m_run = std::make_unique<fixtures::ProgramRun>();
}

// Qt Test calls this after a failed test as well, so the program run ends before init builds the
// next one.
void TstDetailPages::cleanup() { m_run.reset(); }

void TstDetailPages::start()
{
    // The rows have to be in the database before the program starts, because the start already
    // reads the lists from it.
    m_run->prepare(m_provider, Fixture);
    m_run->start();
    QVERIFY(!Program.run.StartupPending);
    // Without this check a run on the wrong database could pass unnoticed, as the expected values
    // are the same for both.
    QCOMPARE(DM->ADOConnection1->provider(), m_provider);
    // A fixed size gives the layout the same room in each run; partnerColumnWidens compares exact
    // pixel widths, and clicks need their targets inside the window.
    Form1->resize(1100, 720);
    QCoreApplication::processEvents();
    // Drops what the start itself reported, so that message counts in the tests begin at zero.
    m_run->dialogs().clearRecords();
}

void TstDetailPages::pagesByKey_data()
{
    QTest::addColumn<QString>("contract");
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("clerkFilter"); // of the clerk table afterwards; "-" = none of the page's own
    QTest::newRow("real keys") << "Voll" << true << "BID=6";
    // NULL and 0 look alike on the pages but differ in the clerk table: NULL leaves its filter as
    // it was, while 0 and 1 are still written into it, as BID=0 and BID=1.
    QTest::newRow("NULL") << "Leer" << false << "-";
    QTest::newRow("0") << "Null" << false << "BID=0";
    QTest::newRow("1") << "Eins" << false << "BID=1";
}

void TstDetailPages::pagesByKey()
{
    QFETCH(QString, contract);
    QFETCH(bool, set);
    QFETCH(QString, clerkFilter);
    start();
    selectContract(contract);

    selectPage(DetailPages::StoragePage);
    QVERIFY(allShown(storageLabels(), set));
    // The storage page disables its button when no place is set and keeps it in view; the partner
    // and company pages hide theirs instead.
    QCOMPARE(byName<QPushButton>(Form1, "AdvGlowButton8")->isEnabled(), set);
    QVERIFY(!byName<QPushButton>(Form1, "AdvGlowButton8")->isHidden());
    QVERIFY(!byName<QLabel>(Form1, "DBL_Stockwerk")->isHidden()); // the contract's own values stay
    if (set) {
        QCOMPARE(byName<QLabel>(Form1, "DBL_Lagerort")->text(), QStringLiteral("Archiv"));
        QCOMPARE(byName<QLabel>(Form1, "DBL_LOStrasse")->text(), QStringLiteral("Kellerweg 2"));
        QCOMPARE(byName<QLabel>(Form1, "DBL_Stockwerk")->text(), QStringLiteral("2. OG"));
        // One record, although the table also holds the row with LID 1: the storage table is
        // narrowed to the contract's own place.
        QCOMPARE(DM->Lager->recordCount(), 1);
    }

    selectPage(DetailPages::PartnerPage);
    QVERIFY(allShown(partnerLabels(), set));
    QVERIFY(allShown(contactLabels(), set));
    // Button 10 belongs to the partner and button 12 to the contact. In this test's contracts both
    // references are set or both are not, so the two go together.
    QCOMPARE(byName<QPushButton>(Form1, "AdvGlowButton10")->isHidden(), !set);
    QCOMPARE(byName<QPushButton>(Form1, "AdvGlowButton12")->isHidden(), !set);
    if (set) {
        QCOMPARE(byName<QLabel>(Form1, "DBL_VPName")->text(), QStringLiteral("Müller & Söhne"));
        QCOMPARE(byName<QLabel>(Form1, "DBL_VPEMail")->text(), QStringLiteral("info@mueller.de"));
        // The salutation is stored as a number and shown as a word: 2 gives "Frau" here, and the
        // clerk's 1 gives "Herr" further down.
        QCOMPARE(byName<QLabel>(Form1, "DBL_APAnrede")->text(), QStringLiteral("Frau"));
        QCOMPARE(byName<QLabel>(Form1, "DBL_APHandy")->text(), QStringLiteral("0170 5"));
        QCOMPARE(DM->Vertragspartner->filter(), QStringLiteral("VPID=5"));
    }

    // Must be read before the company page opens, since opening it may set the filter. A filter
    // that is switched off counts as empty, so a leftover filter text does not matter in the
    // comparison.
    const QString clerkFilterBefore = DM->Bearbeiter->filtered() ? DM->Bearbeiter->filter() : QString();
    selectPage(DetailPages::CompanyPage);
    QVERIFY(allShown(companyLabels(), set));
    QVERIFY(allShown(clerkLabels(), set));
    QCOMPARE(byName<QPushButton>(Form1, "AdvGlowButton14")->isHidden(), !set);
    QCOMPARE(byName<QPushButton>(Form1, "AdvGlowButton16")->isHidden(), !set);
    QVERIFY(!byName<QLabel>(Form1, "DBL_BAbteilung")->isHidden());
    if (clerkFilter == QLatin1String("-")) {
        // For a NULL clerk the page must leave the table as it found it, so before and after are
        // compared instead of a fixed text.
        QCOMPARE(DM->Bearbeiter->filtered() ? DM->Bearbeiter->filter() : QString(), clerkFilterBefore);
    } else {
        QVERIFY(DM->Bearbeiter->filtered());
        QCOMPARE(DM->Bearbeiter->filter(), clerkFilter);
    }
    if (set) {
        QCOMPARE(byName<QLabel>(Form1, "DBL_UName")->text(), QStringLiteral("Eigen AG"));
        QCOMPARE(byName<QLabel>(Form1, "DBL_BAbteilung")->text(), QStringLiteral("Einkauf"));
        QCOMPARE(byName<QLabel>(Form1, "DBL_BNachname")->text(), QStringLiteral("Weber"));
        QCOMPARE(byName<QLabel>(Form1, "DBL_BAnrede")->text(), QStringLiteral("Herr"));
        QCOMPARE(byName<QLabel>(Form1, "DBL_BHandy")->text(), QStringLiteral("0171 6"));
    }
    // Moving through the pages must not raise a message, not even for references that are not set.
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstDetailPages::contractPageAndUserFields()
{
    start();
    selectContract(QStringLiteral("Voll"));
    selectPage(DetailPages::ContractPage);
    QCOMPARE(byName<QLabel>(Form1, "DBL_VertragsNr")->text(), QStringLiteral("V-1"));
    QCOMPARE(byName<QLabel>(Form1, "DBL_KostenOErtraege")->text(), QStringLiteral("Kosten"));
    // The stored 12.5 is shown with two decimals, a comma and the currency of the contract's CurID
    // 1.
    QCOMPARE(byName<QLabel>(Form1, "DBL_Betrag")->text(), QStringLiteral("12,50 EUR"));
    QVERIFY(!byName<QLabel>(Form1, "DBL_Betrag")->isHidden());
    // Two rows, from the assignments (1, 50) and (1, 51); the next contract has just (2, 51), and
    // the third has none.
    QCOMPARE(byName<QTableView>(Form1, "DBAdvGrid3")->model()->rowCount(), 2);
    QCOMPARE(byName<QTableView>(Form1, "DBAdvGrid3")->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("Kategorien"));
    QCOMPARE(byName<QTableView>(Form1, "DBAdvGrid3")->model()->index(0, 0).data().toString(), QStringLiteral("IT"));
    QCOMPARE(byName<QLabel>(Form1, "DBL_BenDef3")->text(), QStringLiteral("drei"));

    // with the keyboard to the next contracts: cost 0 and NULL show no amount
    QTest::keyClick(byName<QTableView>(Form1, "DBAdvGrid1"), Qt::Key_Down);
    // The arrow key has to move the data set along with the grid, just as a click does; from then
    // on the labels must follow without a change of page.
    QCOMPARE(DM->VTabelle->asString(QStringLiteral("Vertragstitel")), QStringLiteral("Leer"));
    QVERIFY(byName<QLabel>(Form1, "DBL_Betrag")->isHidden());
    QCOMPARE(byName<QLabel>(Form1, "DBL_KostenOErtraege")->text(), QStringLiteral("Erträge"));
    QCOMPARE(byName<QTableView>(Form1, "DBAdvGrid3")->model()->rowCount(), 1);
    // The field is NULL for this contract, so the label must be emptied and not keep "drei" from
    // the one before.
    QCOMPARE(byName<QLabel>(Form1, "DBL_BenDef3")->text(), QString());
    QTest::keyClick(byName<QTableView>(Form1, "DBAdvGrid1"), Qt::Key_Down);
    QCOMPARE(DM->VTabelle->asString(QStringLiteral("Vertragstitel")), QStringLiteral("Null"));
    QVERIFY(byName<QLabel>(Form1, "DBL_Betrag")->isHidden());
    QCOMPARE(byName<QLabel>(Form1, "DBL_KostenOErtraege")->text(), QStringLiteral("Kosten"));
    QCOMPARE(byName<QTableView>(Form1, "DBAdvGrid3")->model()->rowCount(), 0);

    // an empty list loads no categories
    const QString categoriesSql = DM->KatZuOrd->sqlText();
    // No contract has a negative key, so the list opens empty. The page refresh is then called
    // directly, as there is no row left to click.
    DM->VTabelle->setSql(QStringLiteral("Select * from Vertragstabelle where VertragsID < 0"));
    DM->VTabelle->open();
    DM->OfficePageraktualisieren();
    QVERIFY(byName<QLabel>(Form1, "DBL_Betrag")->isHidden());
    // An unchanged statement shows that the category query was not set up again when there was no
    // contract to read a key from.
    QCOMPARE(DM->KatZuOrd->sqlText(), categoriesSql);
    QCOMPARE(byName<QLabel>(Form1, "DBL_VertragsNr")->text(), QString());
}

void TstDetailPages::onlyTheShownPageFollowsTheList()
{
    start();
    selectContract(QStringLiteral("Voll"));
    selectPage(DetailPages::PartnerPage);
    QVERIFY(allShown(partnerLabels(), true));
    selectPage(DetailPages::ContractPage);
    selectContract(QStringLiteral("Leer"));
    // not shown: still the earlier contract's partner
    QVERIFY(allShown(partnerLabels(), true));
    // The table keeps its filter as well, not just the labels: nothing is looked up for a page
    // nobody sees until its tab is chosen.
    QCOMPARE(DM->Vertragspartner->filter(), QStringLiteral("VPID=5"));
    selectPage(DetailPages::PartnerPage);
    // Bringing the page to the front has to catch up with the move made in the meantime.
    QVERIFY(allShown(partnerLabels(), false));
    // while shown, a move refreshes it at once
    selectContract(QStringLiteral("Voll"));
    QVERIFY(allShown(partnerLabels(), true));
}

void TstDetailPages::partnerColumnWidens()
{
    start();
    QScrollArea *column = byName<QScrollArea>(Form1, "scbx_VPLeft");
    selectPage(DetailPages::PartnerPage);
    selectContract(QStringLiteral("Voll"));
    // The starting width, taken with short values; the widening below is reckoned from it.
    QCOMPARE(column->width(), 280);
    selectContract(QStringLiteral("Langer Partner"));
    QCOMPARE(byName<QLabel>(Form1, "DBL_VPName")->text(), LongName);
    // Measured in the label's own font, so the expected width holds whichever font the machine
    // provides.
    const int measured = byName<QLabel>(Form1, "DBL_VPName")->fontMetrics().horizontalAdvance(LongName);
    QVERIFY(measured > MasterDetails::DesignValueWidth);
    // What exceeds 173 pixels is added to the 280 of the column: a name 400 pixels wide would give
    // 400 - 173 + 280 = 507.
    const int wide = measured - 173 + 280;
    // The maximum width is set at once, but the real width changes only when the layout has run,
    // hence the processEvents before the next comparison.
    QCOMPARE(column->maximumWidth(), wide);
    QCoreApplication::processEvents();
    QCOMPARE(column->width(), wide);
    QVERIFY(byName<QLabel>(Form1, "DBL_VPName")->width() >= measured); // the whole name shows
    QVERIFY(allShown(contactLabels(), false));                         // contact key 1
    // a contract with short values does not narrow it again
    selectContract(QStringLiteral("Voll"));
    // The width only grows during a run, so the columns do not jump back and forth while the user
    // moves through the list.
    QCOMPARE(column->maximumWidth(), wide);
}

void TstDetailPages::widenedWidth_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("largest");
    QTest::addColumn<int>("width");
    QTest::newRow("fits") << 280 << 173 << 280;
    // The limit is exact: 173 still fits, and one pixel more widens the column by one pixel.
    QTest::newRow("one more") << 280 << 174 << 281;
    QTest::newRow("250 wide") << 280 << 250 << 357;
    // The sum starts from 280, not from the current width: 200 - 173 + 280 = 307, which is less
    // than 357, so 357 stays. Adding the 27 surplus pixels to the current width would give 384.
    QTest::newRow("never narrower") << 357 << 200 << 357;
    // Taken literally the sum would be 0 - 173 + 280 = 107, so the current width has to act as the
    // lower bound.
    QTest::newRow("empty values") << 280 << 0 << 280;
}

void TstDetailPages::widenedWidth()
{
    QFETCH(int, current);
    QFETCH(int, largest);
    QFETCH(int, width);
    QCOMPARE(MasterDetails::widenedColumnWidth(current, largest), width);
}

void TstDetailPages::contactAndClerkButtonsCheckFirst()
{
    start();
    // The spies are connected before the first click, and their counts run on through the whole
    // test; the later numbers include the earlier clicks.
    QSignalSpy contact(Form1->masterDetails(), &MasterDetails::changeContactRequested);
    QSignalSpy clerk(Form1->masterDetails(), &MasterDetails::changeClerkRequested);
    QSignalSpy partner(Form1->masterDetails(), &MasterDetails::changePartnerRequested);
    // every dialog a button opens is seen and closed again
    QStringList opened;
    // A click that opens a modal dialog does not return until the dialog closes. The timer goes on
    // firing in the dialog's own event loop, notes the title and rejects it, so it must be running
    // before the first click or the test would hang.
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, this, [&] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            opened << d->windowTitle();
            d->reject();
        }
    });
    closer.start();

    // a contact without a partner, a clerk without a department
    selectContract(QStringLiteral("Kontakt ohne Partner"));
    selectPage(DetailPages::PartnerPage);
    // This contract has contact 7 but no partner. The button is therefore shown and can be
    // pressed, and the missing partner is found only when it is.
    QVERIFY(byName<QPushButton>(Form1, "AdvGlowButton12")->isEnabled() &&
            !byName<QPushButton>(Form1, "AdvGlowButton12")->isHidden());
    QTest::mouseClick(byName<QPushButton>(Form1, "AdvGlowButton12"), Qt::LeftButton);
    selectPage(DetailPages::CompanyPage);
    // The same case for the clerk: clerk 6 is set while the department is NULL.
    QTest::mouseClick(byName<QPushButton>(Form1, "AdvGlowButton16"), Qt::LeftButton);
    QCOMPARE(m_run->dialogs().messageTexts(),
             (QStringList{QStringLiteral("Es wurde noch kein Vertragspartner ausgewählt!"),
                          QStringLiteral("Es wurde noch keine Abteilung ausgewählt!")}));
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Information);
    QCOMPARE(m_run->dialogs().messages()[0].buttons, int(dialogs::Ok));
    // The message must replace the request: a signal here would mean the dialog was asked for in
    // spite of the failed check.
    QCOMPARE(contact.count(), 0);
    QCOMPARE(clerk.count(), 0);
    m_run->dialogs().clearRecords();

    // a partner key of 1 passes the check
    selectContract(QStringLiteral("Eins"));
    // Called directly because the page hides the contact button for a contact key of 1, so a click
    // could not reach it. The handler tests the partner key, and 1 counts as chosen there although
    // the page shows no partner for it.
    Form1->QVOfficeButton20Click();
    QCOMPARE(contact.count(), 1);
    // with a partner and a department the dialogs are asked for
    selectContract(QStringLiteral("Voll"));
    selectPage(DetailPages::PartnerPage);
    QTest::mouseClick(byName<QPushButton>(Form1, "AdvGlowButton10"), Qt::LeftButton);
    QTest::mouseClick(byName<QPushButton>(Form1, "AdvGlowButton12"), Qt::LeftButton);
    selectPage(DetailPages::CompanyPage);
    QTest::mouseClick(byName<QPushButton>(Form1, "AdvGlowButton16"), Qt::LeftButton);
    QCOMPARE(partner.count(), 1);
    // Two requests: the direct call for "Eins" and the click for "Voll".
    QCOMPARE(contact.count(), 2);
    QCOMPARE(clerk.count(), 1);
    QCOMPARE(m_run->dialogs().messages().size(), 0);
    // In the order of the calls: contact for "Eins", then partner, contact and clerk for "Voll".
    // The leading blank is part of the window titles.
    QCOMPARE(opened,
             (QStringList{QStringLiteral(" Ansprechpartner bearbeiten"), QStringLiteral(" Vertragspartner bearbeiten"),
                          QStringLiteral(" Ansprechpartner bearbeiten"), QStringLiteral(" Bearbeiter bearbeiten")}));
}

void TstDetailPages::viewOnlyUserNeverGetsTheStorageButton()
{
    start();
    Program.user.MayEditContracts = false;
    selectPage(DetailPages::StoragePage);
    // Going away from the contract with a storage place and back again makes the page set the
    // button anew; a place that is set must not enable it without the right.
    for (const QString &c : {QStringLiteral("Voll"), QStringLiteral("Leer"), QStringLiteral("Voll")}) {
        selectContract(c);
        QVERIFY(!byName<QPushButton>(Form1, "AdvGlowButton8")->isEnabled());
    }
    Program.user.MayEditContracts = true;
    // The list already stands on "Voll", so the test moves away and back to have the page
    // refreshed under the changed right.
    selectContract(QStringLiteral("Leer"));
    selectContract(QStringLiteral("Voll"));
    QVERIFY(byName<QPushButton>(Form1, "AdvGlowButton8")->isEnabled());
}

void TstDetailPages::descriptionsViewer()
{
    start();
    Form1->activateWindow();
    // Focus is given only in an active window; without this wait the hasFocus checks could fail
    // for reasons outside the program.
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    selectContract(QStringLiteral("Voll"));
    selectPage(DetailPages::DescriptionsPage);
    QVERIFY(byName<QTableView>(Form1, "DBAdvGrid1")->hasFocus()); // back to the contract list
    QTableView *list = byName<QTableView>(Form1, "DBAdvGrid2");
    QCOMPARE(list->model()->rowCount(), 2);
    // The header is more than a caption: a click on it brings back the contract's own description,
    // as tested below.
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Standardbeschreibung"));
    // Two text fields take turns: DBMemo1 holds the contract's own description, DBMemo2 the text
    // of the chosen entry, and just one of them is shown at a time.
    QVERIFY(!byName<QPlainTextEdit>(Form1, "DBMemo1")->isHidden());
    QVERIFY(byName<QPlainTextEdit>(Form1, "DBMemo2")->isHidden());
    QCOMPARE(byName<QPlainTextEdit>(Form1, "DBMemo1")->toPlainText(), QStringLiteral("Eigene Beschreibung"));

    // Hides the file's clickRow inside this test and is bound to the descriptions list, so here it
    // takes the row alone.
    const auto clickRow = [list](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    };
    clickRow(1);
    QVERIFY(byName<QPlainTextEdit>(Form1, "DBMemo1")->isHidden());
    QVERIFY(!byName<QPlainTextEdit>(Form1, "DBMemo2")->isHidden());
    QCOMPARE(byName<QPlainTextEdit>(Form1, "DBMemo2")->toPlainText(), QStringLiteral("Text B"));

    QHeaderView *header = list->horizontalHeader();
    // A header section has no widget of its own, so the click goes to a point 10 pixels inside the
    // first one, at half height.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    QVERIFY(!byName<QPlainTextEdit>(Form1, "DBMemo1")->isHidden());
    QVERIFY(byName<QPlainTextEdit>(Form1, "DBMemo2")->isHidden());
    // The selection must be cleared together with the text. If row 1 stayed selected, clicking it
    // again might change nothing, and its text could not be brought back.
    QVERIFY(list->selectionModel()->selectedRows().isEmpty());
    QVERIFY(byName<QPlainTextEdit>(Form1, "DBMemo1")->hasFocus());
    // the same row again shows its text again
    clickRow(1);
    QVERIFY(!byName<QPlainTextEdit>(Form1, "DBMemo2")->isHidden());
    QCOMPARE(byName<QPlainTextEdit>(Form1, "DBMemo2")->toPlainText(), QStringLiteral("Text B"));

    // while the auto-refresh reloads the list the page keeps its state
    Program.run.RefreshRunning = true;
    DM->OfficePageraktualisieren();
    QVERIFY(!byName<QPlainTextEdit>(Form1, "DBMemo2")->isHidden());
    // Has to be off again before the next contract is chosen, since that move is expected to reset
    // the page.
    Program.run.RefreshRunning = false;
    // another contract: its own text first
    selectContract(QStringLiteral("Leer"));
    QVERIFY(!byName<QPlainTextEdit>(Form1, "DBMemo1")->isHidden());
    // The description of this contract is NULL, so the field must be empty and not show the
    // previous contract's text.
    QCOMPARE(byName<QPlainTextEdit>(Form1, "DBMemo1")->toPlainText(), QString());
    QCOMPARE(list->model()->rowCount(), 0);
}

void TstDetailPages::linkLabelsOpenTheirValue()
{
    start();
    // Takes the requests the labels make, so no mail program or browser starts. It has to exist
    // before the first click.
    opener::RecordingOpener opened;
    selectContract(QStringLiteral("Voll"));
    selectPage(DetailPages::PartnerPage);
    QTest::mouseClick(byName<QLabel>(Form1, "DBL_VPEMail"), Qt::LeftButton);
    QTest::mouseClick(byName<QLabel>(Form1, "DBL_VPHomepage"), Qt::LeftButton);
    // The stored address carries "?attach=/etc/passwd", which checks the encoding along the whole
    // way from the database over the label to the opener.
    QTest::mouseClick(byName<QLabel>(Form1, "DBL_APEmail"), Qt::LeftButton);
    selectPage(DetailPages::CompanyPage);
    QTest::mouseClick(byName<QLabel>(Form1, "DBL_UEMail"), Qt::LeftButton);
    QTest::mouseClick(byName<QLabel>(Form1, "DBL_UHomepage"), Qt::LeftButton);
    QTest::mouseClick(byName<QLabel>(Form1, "DBL_BEMail"), Qt::LeftButton);
    QStringList got;
    // The encoded form is compared so that %3F and a plain question mark stay apart; it is pure
    // ASCII, so Latin-1 loses nothing.
    for (const QUrl &u : opened.urls())
        got << QString::fromLatin1(u.toEncoded());
    QCOMPARE(got,
             (QStringList{QStringLiteral("mailto:info@mueller.de"), QStringLiteral("http://www.mueller.de"),
                          QStringLiteral("mailto:anna@mueller.de%3Fattach%3D%2Fetc%2Fpasswd"),
                          QStringLiteral("mailto:post@eigen.example"), QStringLiteral("https://eigen.example/kontakt"),
                          QStringLiteral("mailto:paul@eigen.example")}));
    QVERIFY(opened.files().isEmpty());
    QCOMPARE(byName<QLabel>(Form1, "DBL_VPEMail")->cursor().shape(), Qt::PointingHandCursor);
}

void TstDetailPages::minusRemovesTheSelectedCategory()
{
    start();
    selectContract(QStringLiteral("Voll"));
    selectPage(DetailPages::DescriptionsPage);
    selectPage(DetailPages::ContractPage); // the categories are read again
    QTableView *categories = byName<QTableView>(Form1, "DBAdvGrid3");
    QCOMPARE(categories->model()->rowCount(), 2);
    QCOMPARE(selectedRows(categories), QList<int>{0}); // the current assignment shows selected
    // Moves off the preselected row, so that the test can tell "removes the selected one" from
    // "removes the first one".
    clickRow(categories, 1);
    QCOMPARE(selectedRows(categories), QList<int>{1});
    QCOMPARE(categories->model()->index(1, 0).data().toString(), QStringLiteral("Recht"));
    QTest::mouseClick(byName<QToolButton>(Form1, "AdvGlowButton7"), Qt::LeftButton);
    QCOMPARE(storedList(QStringLiteral("SELECT KIH FROM KatZuordnung WHERE VID = 1")),
             QStringList{QStringLiteral("50")});
    // Contract 2 has category 51 as well. A deletion by category alone would take its assignment
    // too, so both keys have to limit the statement.
    QCOMPARE(storedList(QStringLiteral("SELECT KIH FROM KatZuordnung WHERE VID = 2")),
             QStringList{QStringLiteral("51")});
    QCOMPARE(categories->model()->rowCount(), 1);
    QCOMPARE(categories->model()->index(0, 0).data().toString(), QStringLiteral("IT"));
    // The selection has to land on a remaining row by itself; otherwise the next press of the
    // button would have no target.
    QCOMPARE(selectedRows(categories), QList<int>{0}); // the one left is the one "−" removes next
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstDetailPages::savedNewDescriptionIsSelected()
{
    start();
    Form1->activateWindow();
    selectContract(QStringLiteral("Voll"));
    selectPage(DetailPages::DescriptionsPage);
    QTableView *list = byName<QTableView>(Form1, "DBAdvGrid2");
    QVERIFY(selectedRows(list).isEmpty()); // the contract's own description
    bool ran = false;
    // The handler must be set up before the click, because the click returns only after the dialog
    // has closed. The flag then shows that a dialog really opened; without it, a button that does
    // nothing would leave the steps inside unchecked.
    const auto handler = modal::onNextModal(
        [](QDialog *d) {
            modal::type(byName<QLineEdit>(d, "edt_MemoTitel"), QStringLiteral("Verlängerung"));
            // Leaving the field with Tab finishes the entry of the title before the text is typed,
            // as it would be for a user.
            QTest::keyClick(byName<QLineEdit>(d, "edt_MemoTitel"), Qt::Key_Tab);
            modal::type(byName<QPlainTextEdit>(d, "Memo1"), QStringLiteral("Ein Jahr mehr"));
            // The dialog and the main window both have an AdvGlowButton1 and an AdvGlowButton2.
            // The first argument of byName decides which is meant: d for the dialog, Form1 for the
            // page.
            QTest::mouseClick(byName<QPushButton>(d, "AdvGlowButton1"), Qt::LeftButton);
        },
        &ran);
    QTest::mouseClick(byName<QToolButton>(Form1, "AdvGlowButton1"), Qt::LeftButton);
    QVERIFY(ran);
    QCOMPARE(list->model()->rowCount(), 3);
    // The two entries of the fixture come first, so the new one is row 2. It must be selected
    // after saving, since the buttons for changing and deleting act on the selected entry.
    QCOMPARE(selectedRows(list), QList<int>{2});
    QCOMPARE(list->model()->index(2, 0).data().toString(), QStringLiteral("Verlängerung"));
    QVERIFY(!byName<QPlainTextEdit>(Form1, "DBMemo2")->isHidden());
    QCOMPARE(byName<QPlainTextEdit>(Form1, "DBMemo2")->toPlainText(), QStringLiteral("Ein Jahr mehr"));

    // "Ändern" changes that description, not the contract
    ran = false;
    QString titleShown;
    const auto secondHandler = modal::onNextModal(
        [&](QDialog *d) {
            titleShown = byName<QLineEdit>(d, "edt_MemoTitel")->text();
            QTest::mouseClick(byName<QPushButton>(d, "AdvGlowButton2"), Qt::LeftButton);
        },
        &ran);
    QTest::mouseClick(byName<QToolButton>(Form1, "AdvGlowButton2"), Qt::LeftButton);
    QVERIFY(ran);
    QCOMPARE(titleShown, QStringLiteral("Verlängerung"));

    // "Löschen" asks about it and deletes it
    m_run->dialogs().answerNext(dialogs::Yes);
    QTest::mouseClick(byName<QToolButton>(Form1, "AdvGlowButton3"), Qt::LeftButton);
    QCOMPARE(m_run->dialogs().messageTexts(),
             QStringList{QStringLiteral("Soll die Bemerkung \"Verlängerung\"\r\nwirklich gelöscht werden?")});
    // Sorted by ID because a database promises no order without it; the two entries of the fixture
    // must both survive.
    QCOMPARE(storedList(QStringLiteral("SELECT MemoTitel FROM Memos WHERE VertragsID = 1 ORDER BY ID")),
             (QStringList{QStringLiteral("Angebot"), QStringLiteral("Nachtrag")}));
}

void TstDetailPages::categoryFilterWithoutHitsKeepsTheCategories()
{
    // Does without start() because category 52 must be there before the program fills its lists.
    // No contract uses it, so filtering by it finds nothing.
    m_run->prepare(m_provider, Fixture + QStringList{QStringLiteral(
                                             "INSERT INTO Kategorien (KID, Bezeichnung) VALUES (52, 'Unbenutzt')")});
    m_run->start();
    Form1->resize(1100, 720);
    QCoreApplication::processEvents();
    m_run->dialogs().clearRecords();
    selectContract(QStringLiteral("Voll"));
    selectPage(DetailPages::ContractPage);
    QTableView *categories = byName<QTableView>(Form1, "DBAdvGrid3");
    QCOMPARE(categories->model()->rowCount(), 2);

    auto *criterion = byName<QComboBox>(Form1, "ComboBox1");
    criterion->setCurrentIndex(4); // "Kategorie ="
    auto *names = byName<QComboBox>(Form1, "ComboBox2");
    // findText gives -1 for a missing name, which would leave the box without a choice; the
    // message expected below would then not be about this category.
    names->setCurrentIndex(names->findText(QStringLiteral("Unbenutzt")));
    QTest::mouseClick(byName<QAbstractButton>(Form1, "btn_StartFilter"), Qt::LeftButton);
    QCOMPARE(m_run->dialogs().messageTexts(),
             QStringList{QStringLiteral("Es wurde kein Eintrag mit dieser Kategorie gefunden!")});
    // A filter without hits must leave the list on the contract it had. The categories are
    // compared next because the search could have left their table on other rows.
    QCOMPARE(DM->VTabelle->asString(QStringLiteral("Vertragstitel")), QStringLiteral("Voll"));
    QCOMPARE(categories->model()->rowCount(), 2);
    QCOMPARE(categories->model()->index(1, 0).data().toString(), QStringLiteral("Recht"));
    // and "−" still removes one of this contract's
    clickRow(categories, 1);
    QTest::mouseClick(byName<QToolButton>(Form1, "AdvGlowButton7"), Qt::LeftButton);
    // The removal is checked in the database as well: it must hit contract 1's category 51,
    // although a filter for another category ran just before.
    QCOMPARE(storedList(QStringLiteral("SELECT KIH FROM KatZuordnung WHERE VID = 1")),
             QStringList{QStringLiteral("50")});
}

void TstDetailPages::pagesKeepTheirContractAfterRefill_data()
{
    // The partner and company pages have two rows each, one per button, as each shows two records
    // that a refill could lose separately.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shows");
    QTest::addColumn<QString>("button"); // the page's "Daten ändern", empty for none
    QTest::addColumn<QString>("edits");  // what its dialog's first edit shows
    QTest::newRow("Vertragsdaten") << int(DetailPages::ContractPage) << "DBL_VertragsNr"
                                   << "V-1"
                                   << ""
                                   << "";
    // This page has no single label to compare, so the empty name skips that check and the number
    // of descriptions is counted instead.
    QTest::newRow("Beschreibungen") << int(DetailPages::DescriptionsPage) << ""
                                    << ""
                                    << ""
                                    << "";
    // Label and dialog are compared by different fields: the page shows the street, while the
    // first edit of the dialog holds the name.
    QTest::newRow("Lagerort") << int(DetailPages::StoragePage) << "DBL_LOStrasse"
                              << "Kellerweg 2"
                              << "AdvGlowButton8"
                              << "Archiv";
    QTest::newRow("Vertragspartner") << int(DetailPages::PartnerPage) << "DBL_VPStrasse"
                                     << "Hauptstr. 1"
                                     << "AdvGlowButton10"
                                     << "Müller & Söhne";
    QTest::newRow("Ansprechpartner") << int(DetailPages::PartnerPage) << "DBL_APNachname"
                                     << "Schmidt"
                                     << "AdvGlowButton12"
                                     << "Schmidt";
    QTest::newRow("Unternehmen") << int(DetailPages::CompanyPage) << "DBL_UStrasse"
                                 << "Ring 3"
                                 << "AdvGlowButton14"
                                 << "Eigen AG";
    QTest::newRow("Bearbeiter") << int(DetailPages::CompanyPage) << "DBL_BNachname"
                                << "Weber"
                                << "AdvGlowButton16"
                                << "Weber";
    QTest::newRow("Weitere Daten") << int(DetailPages::UserFieldsPage) << "DBL_BenDef3"
                                   << "drei"
                                   << ""
                                   << "";
}

void TstDetailPages::pagesKeepTheirContractAfterRefill()
{
    QFETCH(int, page);
    QFETCH(QString, label);
    QFETCH(QString, shows);
    QFETCH(QString, button);
    QFETCH(QString, edits);
    start();
    Form1->activateWindow();
    selectContract(QStringLiteral("Voll"));
    selectPage(page);
    // The same checks run three times: before any refill, after the refresh key, and after the
    // refill of the lookup lists. A failed comparison leaves just the lambda, so the test goes on
    // to the next step.
    const auto check = [&] {
        QCOMPARE(DM->VTabelle->asString(QStringLiteral("Vertragstitel")), QStringLiteral("Voll"));
        if (!label.isEmpty()) {
            // The name comes from the data row, so the result is tested for null before it is
            // used; a mistyped name fails the check instead of crashing.
            QLabel *l = Form1->findChild<QLabel *>(label);
            QVERIFY(l && !l->isHidden());
            QCOMPARE(l->text(), shows);
        }
        if (page == DetailPages::DescriptionsPage)
            QCOMPARE(byName<QTableView>(Form1, "DBAdvGrid2")->model()->rowCount(), 2);
        if (page == DetailPages::ContractPage)
            QCOMPARE(byName<QTableView>(Form1, "DBAdvGrid3")->model()->rowCount(), 2);
    };
    check();
    refreshWithKey(); // "Aktualisieren"
    check();
    // Called directly, so the test need not wait for the refresh timer. The refill reads the
    // lookup tables anew, and the pages must find their contract's rows in them again.
    Form1->lookupLists()->refillPlainListsWhenEditorClosed(); // as the auto-refresh does after its reload
    check();
    if (button.isEmpty())
        return;
    bool ran = false;
    QString first;
    // Labels could still show the right text while the table behind them had moved to another row.
    // What the dialog offers for editing shows which row it would really change.
    const auto handler = modal::onNextModal([&](QDialog *d) { first = byName<QLineEdit>(d, "DBEdit1")->text(); }, &ran);
    QTest::mouseClick(Form1->findChild<QAbstractButton *>(button), Qt::LeftButton);
    QVERIFY(ran);
    QCOMPARE(first, edits);
}

void TstDetailPages::storageSaveWritesTheContractsRow()
{
    start();
    Form1->activateWindow();
    selectContract(QStringLiteral("Voll"));
    selectPage(DetailPages::StoragePage);
    // Remembers the name in row 1 before anything is saved, to show at the end that no save went
    // into that row.
    const QString reserved = stored(QStringLiteral("SELECT Bezeichnung FROM Lagerstellen WHERE LID = 1"));
    // Two rounds, because the first save makes the program read its lists again. The second one
    // shows that the dialog still works on storage place 8 after that and not on whichever row the
    // refill left current.
    for (const QString &street : {QStringLiteral("Kellerweg 3"), QStringLiteral("Kellerweg 4")}) {
        bool ran = false;
        const auto handler = modal::onNextModal(
            [&](QDialog *d) {
                QLineEdit *edit = byName<QLineEdit>(d, "DBEdit2");
                // Typing replaces a selection; without it the new street would be added to the old
                // one.
                edit->selectAll();
                modal::type(edit, street);
                QTest::mouseClick(byName<QPushButton>(d, "QVOfficeButton2"), Qt::LeftButton);
            },
            &ran);
        QTest::mouseClick(byName<QPushButton>(Form1, "AdvGlowButton8"), Qt::LeftButton);
        QVERIFY(ran);
        QTest::qWait(50); // the list is read again, then the lookup lists
        // Looked up by key and not through the form, so a save into another row cannot pass.
        QCOMPARE(stored(QStringLiteral("SELECT Strasse FROM Lagerstellen WHERE LID = 8")), street);
        QCOMPARE(byName<QLabel>(Form1, "DBL_LOStrasse")->text(), street);
        QCOMPARE(byName<QLabel>(Form1, "DBL_Lagerort")->text(), QStringLiteral("Archiv"));
    }
    QCOMPARE(stored(QStringLiteral("SELECT Bezeichnung FROM Lagerstellen WHERE LID = 1")), reserved);
    // Row 1 has to exist with an empty street: a missing row would give "(none)" and fail, and a
    // street saved to the wrong place would show up here.
    QCOMPARE(stored(QStringLiteral("SELECT COALESCE(Strasse, '') FROM Lagerstellen WHERE LID = 1")), QString());
    QCOMPARE(m_run->dialogs().messages().size(), 0);
}

void TstDetailPages::longValuesAreCutNotDrawnOver_data()
{
    QTest::addColumn<QSize>("window");
    // Says whether at least one value must be cut at this size; with false, not a single one may
    // be.
    QTest::addColumn<bool>("cut"); // the long values do not fit
    QTest::newRow("850 x 640") << QSize(850, 640) << true;
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << false;
}

void TstDetailPages::longValuesAreCutNotDrawnOver()
{
    QFETCH(QSize, window);
    QFETCH(bool, cut);
    const QString street = QStringLiteral("Großer Industriepark-Nordring 123a, Gebäude C, Eingang Süd, Hinterhaus");
    const QString mail = QStringLiteral("anna-katharina.schmidt-rottluff@gebaeudeverwaltung-international.example");
    // The updates are added after the inserts because they change rows that those create. The
    // texts must stay free of apostrophes, as they go into the SQL unescaped.
    m_run->prepare(
        m_provider,
        Fixture + QStringList{QStringLiteral("UPDATE Vertragspartner SET Strasse = '%1' WHERE VPID = 5").arg(street),
                              QStringLiteral("UPDATE Ansprechpartner SET Email = '%1' WHERE APID = 7").arg(mail)});
    m_run->start();
    // The size comes from the data row, which is why this test does not use start() with its fixed
    // 1100 x 720.
    Form1->resize(window);
    QCoreApplication::processEvents();
    selectContract(QStringLiteral("Voll"));
    selectPage(DetailPages::PartnerPage);
    QCoreApplication::processEvents();
    QLabel *streetLabel = byName<QLabel>(Form1, "DBL_VPStrasse");
    QLabel *mailLabel = byName<QLabel>(Form1, "DBL_APEmail");
    QCOMPARE(streetLabel->text(), street); // the whole value, also when cut
    QCOMPARE(mailLabel->text(), mail);

    // the left column ends before the contact's captions begin
    QScrollArea *left = byName<QScrollArea>(Form1, "scbx_VPLeft");
    QWidget *page = left->parentWidget();
    // Both positions are mapped to the same page widget: the labels sit in different parents, and
    // their own coordinates could not be compared.
    const QRect leftColumn(left->mapTo(page, QPoint(0, 0)), left->size());
    const QRect firstContact(byName<QLabel>(Form1, "DBL_APAnrede")->mapTo(page, QPoint(0, 0)), QSize(1, 1));
    // The captions stand to the left of the contact's values and take 94 pixels, so the partner
    // column must end before them and not just before the values.
    QVERIFY(leftColumn.right() < firstContact.left() - 94); // the caption column of the contact
    (void)Form1->grab();                                    // painted as on the screen
    int cutLabels = 0;
    for (QLabel *l : partnerLabels() + contactLabels()) {
        QVERIFY2(!l->isHidden(), qPrintable(l->objectName()));
        const QRect onWindow(l->mapTo(Form1, QPoint(0, 0)), l->size());
        QVERIFY2(Form1->rect().contains(onWindow), qPrintable(l->objectName()));
        // Only the partner's labels lie in the left scroll area. They are measured against its
        // viewport, the part that is really seen, and not against the full content that could be
        // scrolled.
        if (partnerLabels().contains(l)) // inside its column, not under the next
            QVERIFY2(left->viewport()->rect().contains(QRect(l->mapTo(left->viewport(), QPoint(0, 0)), l->size())),
                     qPrintable(l->objectName()));
        // a cut value has the whole text as its tooltip
        const bool tooLong = l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width();
        // Holds in both directions: a cut value needs its tooltip, and one that fits must have
        // none left over from a narrower window or another contract.
        QCOMPARE(l->toolTip(), tooLong ? l->text() : QString());
        cutLabels += tooLong ? 1 : 0;
    }
    // At 850 x 640 the long street or address must really have been too wide, or the tooltip check
    // would have passed without meeting a cut value.
    QCOMPARE(cutLabels > 0, cut);
    // Optional: with the variable unset or empty nothing is written. Otherwise it names the folder
    // for the pictures, which must exist already, as saving does not create it.
    const QByteArray shots = qgetenv("QUORVANTA_SCREENSHOTS");
    if (!shots.isEmpty())
        Form1->grab().save(QStringLiteral("%1/partner-%2x%3.png")
                               .arg(QString::fromLocal8Bit(shots))
                               .arg(window.width())
                               .arg(window.height()));
}

// Takes QApplication because the tests drive real widgets; the link tests get by without a window.
QV_MAIN_BOTH_BACKENDS(TstDetailPages, QApplication)
#include "tst_detailpages.moc"
