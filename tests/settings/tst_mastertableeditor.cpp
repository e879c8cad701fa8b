// The master-table editor of the settings page "Stammtabellen" on a running
// program, on SQLite and on the private MariaDB server, driven on a small
// page that holds its three controls: the fourteen entries with their
// headers, widths and rows (empty names and the reserved row 1 left out as
// each entry says), rows with the same name corrected one at a time by key,
// deleting by key after the question, the protected standard company and
// currency, the contract list refreshed after a correction, a row that
// vanished meanwhile, no choice and no right.
#include "tests/support/byname.h"
#include "data/datamodule.h"
#include "data/programstate.h"
#include "settings/mastertableeditor.h"
#include "tests/support/fixtures.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

namespace {

using fixtures::count;
using fixtures::dbValue;

// deleteByKey and protectedRows compare the whole recorded message with this text, so a new
// wording in the program has to be followed here.
const QString Question = QStringLiteral("Soll der Datensatz wirklich gelöscht werden?");

// Pairs of rows share one name (two 'Einkauf', two 'Maier', two 'IT', a second 'EUR') so that
// their key alone tells them apart. Rows with an empty name stand in where a list has to leave
// them out or, for Anreden, has to show them. The keys, counts and row numbers expected by the
// tests below are taken from these statements, so an added or removed row changes them too.
const QStringList Rows = {
    QStringLiteral(
        "INSERT INTO Abteilungen (AID, UID, Bezeichnung) VALUES (2, 1, 'Einkauf'), (3, 1, 'Einkauf'), (4, 1, '')"),
    QStringLiteral("INSERT INTO Anreden (AID, Bezeichnung) VALUES (3, '')"),
    QStringLiteral(
        "INSERT INTO Ansprechpartner (APID, VPID, Nachname, Vorname, Anrede, Telefon, Fax, Email, Mobil) VALUES "
        "(2, 2, 'Maier', 'Max', 1, '0711', '0712', 'm@x.de', '0170'), "
        "(3, 3, 'Maier', 'Max', 1, '0711', '0712', 'm@x.de', '0170'), "
        "(4, 2, '', 'Ohne', 1, '', '', '', '')"),
    QStringLiteral("INSERT INTO Bearbeiter (BID, AID, Nachname, Vorname, Telefon, Email, Fax, mobil, Anrede) VALUES "
                   "(2, 2, 'Huber', 'Hans', '089', 'h@h.de', '0891', '0160', 1)"),
    QStringLiteral("INSERT INTO Kategorien (KID, Bezeichnung) VALUES (1, 'IT'), (2, 'IT'), (3, 'Büro')"),
    QStringLiteral("INSERT INTO Lagerstellen (LID, Bezeichnung, Strasse, PLZ, Ort, Land) VALUES "
                   "(2, 'Keller', 'Weg 1', '12345', 'Ulm', 'DE')"),
    QStringLiteral(
        "INSERT INTO Unternehmen (UID, Bezeichnung, Ort) VALUES (2, 'Firma A', 'Köln'), (3, 'Firma A', 'Köln')"),
    QStringLiteral("UPDATE Vertragspartner SET Bezeichnung = 'Reserviert' WHERE VPID = 1"),
    QStringLiteral("INSERT INTO Vertragspartner (VPID, Bezeichnung) VALUES (2, 'Partner X'), (3, 'Partner X')"),
    QStringLiteral("UPDATE VertragsStatus SET Bezeichnung = 'Reserviert' WHERE STID = 1"),
    QStringLiteral("INSERT INTO Waehrung (CID, Bezeichnung) VALUES (5, 'EUR')"),
    QStringLiteral("INSERT INTO Vertraege (VertragsID, Vertragstitel, Vertragsart) VALUES (1, 'Wartung Heizung', 4)"),
};

// The page "Stammtabellen" as the settings dialog holds it.
struct Page {
    // Declared before the editor: members are destroyed in reverse order, so the editor goes
    // first, while the controls it was given still exist as children of this widget.
    QWidget widget;
    QComboBox *choice;
    QTableView *grid;
    QPushButton *del;
    std::unique_ptr<MasterTableEditor> editor;

    // Needs a running program, since the editor is built on the data module DM; init therefore
    // makes the page after starting the run.
    Page()
    {
        auto *layout = new QVBoxLayout(&widget);
        choice = new QComboBox(&widget);
        // The object names have to be set before the editor is built, because byName looks the
        // three controls up by these names further down.
        choice->setObjectName(QStringLiteral("cbb_Auswahl"));
        grid = new QTableView(&widget);
        grid->setObjectName(QStringLiteral("grd_Tabellen"));
        del = new QPushButton(QStringLiteral("Datensatz löschen"), &widget);
        del->setObjectName(QStringLiteral("btn_DelRecord"));
        layout->addWidget(choice);
        layout->addWidget(grid);
        layout->addWidget(del);
        widget.resize(1200, 500);
        // Comes after all three controls are made and named. The names are the ones asked for when
        // the widgets are handed over, so a control renamed above has to be renamed here as well.
        editor = std::make_unique<MasterTableEditor>(
            MasterTableEditor::Widgets{byName<QComboBox>(&widget, "cbb_Auswahl"),
                                       byName<QTableView>(&widget, "grd_Tabellen"),
                                       byName<QPushButton>(&widget, "btn_DelRecord")},
            *DM);
        // Shown and made the active window because the tests work with real focus:
        // QApplication::focusWidget() gives nothing while no window of the program is active, and
        // openCell relies on it.
        widget.show();
        QApplication::setActiveWindow(&widget);
    }
};

// Picks an entry with the keyboard, as a person does.
void choose(QComboBox *box, int pos)
{
    // The keys move one entry at a time, so the entries on the way are chosen as well: from no
    // choice (-1) to 4 takes five presses of Down. pos has to be an existing entry, because at the
    // end of the list a key press changes nothing and the loop would go on.
    box->setFocus();
    while (box->currentIndex() < pos)
        QTest::keyClick(box, Qt::Key_Down);
    // Runs when the wanted entry lies above the current one; when the box already stands on pos,
    // neither loop sends a key.
    while (box->currentIndex() > pos)
        QTest::keyClick(box, Qt::Key_Up);
}

QStringList visibleHeaders(QTableView *grid)
{
    // Walks the model's columns and drops the hidden ones, so the fetched key column does not
    // appear and the list can be compared with what a person reads.
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            out << grid->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

QList<int> visibleWidths(QTableView *grid)
{
    // Goes through the columns in the same order and with the same test as visibleHeaders, so the
    // n-th width belongs to the n-th header.
    QList<int> out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            out << grid->columnWidth(c);
    return out;
}

QStringList columnTexts(QTableView *grid, int col)
{
    // Asks the model and not the view, so it also reads a hidden column; entries uses that to read
    // the keys from column 0.
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, col).data().toString();
    return out;
}

QPoint cellCentre(QTableView *grid, int row, int col)
{
    // Scrolls first, because visualRect is measured in the viewport's coordinates and a click on a
    // cell outside the visible part would miss it. The point is valid until the grid scrolls
    // again.
    grid->scrollTo(grid->model()->index(row, col));
    return grid->visualRect(grid->model()->index(row, col)).center();
}

// Opens a cell's editor with a double-click; the editor has the focus.
QLineEdit *openCell(QTableView *grid, int row, int col)
{
    // The single click makes the cell current, then the double-click opens it. Without an editor
    // in the focus the cast gives null, which is what callers test to tell an opened cell from one
    // that stayed closed.
    const QPoint at = cellCentre(grid, row, col);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    return qobject_cast<QLineEdit *>(QApplication::focusWidget());
}

// Return in a cell's editor: the grid stores the cell once the event loop
// runs again.
void commit(QLineEdit *edit)
{
    // The editor closes with this, so its pointer is done with afterwards; a test that goes on
    // typing gets a new one from openCell or from the focus.
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// The grid column of a shown field by its header.
int columnOf(QTableView *grid, const QString &header)
{
    // The number counts hidden columns too, so it fits the model's index() directly. As the key is
    // hidden in column 0, a shown field gives 1 or more, and -1 means that no shown column has
    // this header.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c) && grid->model()->headerData(c, Qt::Horizontal).toString() == header)
            return c;
    return -1;
}

void selectRow(QTableView *grid, int row)
{
    // Clicks in column 1, the first shown one: the hidden column 0 has no area in the viewport
    // that could be clicked.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, row, 1));
}

} // namespace

class TstMasterTableEditor : public QObject {
    Q_OBJECT
public:
    // The back end is fixed for the whole object; init passes it to each test's new run.
    explicit TstMasterTableEditor(Provider p) : m_provider(p) {}

private slots:
    void init();
    void cleanup();

    void entries_data();
    void entries();
    void sameNamesCorrectedOneAtATime_data();
    void sameNamesCorrectedOneAtATime();
    void wholeNumbersOnly();
    void correctionRefreshesTheContractList();
    void vanishedRowKeepsWhatWasTyped();
    void deleteByKey_data();
    void deleteByKey();
    void protectedRows_data();
    void protectedRows();
    void noChoiceEmptiesTheGrid();
    void withoutTheRightNothingChanges();

private:
    Provider m_provider;
    // Built before the page and taken down after it, as the page's editor works on the data module
    // of the running program.
    std::unique_ptr<fixtures::ProgramRun> m_run;
    std::unique_ptr<Page> m_page;
};

// Each test, and each data row of one, starts with its own prepared data, so a deletion or
// correction cannot be seen by the next.
void TstMasterTableEditor::init()
{
    if (m_provider == Provider::MySQL)
        QV_REQUIRE_MARIADB();
    m_run = std::make_unique<fixtures::ProgramRun>();
    // The rows have to be in place before start, so that the program finds them when it comes up.
    m_run->prepare(m_provider, Rows);
    m_run->start();
    QVERIFY(!Program.run.StartupPending);
    // Makes sure that the connection really uses the wanted back end; otherwise the tests could
    // pass twice on the same database.
    QCOMPARE(DM->ADOConnection1->provider(), m_provider);
    m_page = std::make_unique<Page>();
    // Drops what was recorded during the start, so that the tests can compare the complete list of
    // messages and not just its end.
    m_run->dialogs().clearRecords();
}

void TstMasterTableEditor::cleanup()
{
    // The reverse of init: first the editor and its controls, then the program they were working
    // on.
    m_page.reset();
    m_run.reset();
}

void TstMasterTableEditor::entries_data()
{
    // pos is the entry's place in the choice box, counted from 0, and has to match the entry text
    // beside it. Names and keys are lists of equal length, one item per grid row, both in the
    // order of the keys.
    QTest::addColumn<int>("pos");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QStringList>("names"); // the first shown column
    QTest::addColumn<QStringList>("keys");
    const QStringList name = {"Bezeichnung"};
    // Shared by Ansprechpartner and Bearbeiter. The header "Handy" stands for the column Mobil or
    // mobil, as the select statements of the correction test show.
    const QStringList person = {"Nachname", "Vorname", "Telefon", "Fax", "Email", "Handy"};
    const QList<int> personWidths = {250, 250, 100, 100, 250, 100};
    const QStringList firm = {"Bezeichnung", "Strasse", "PLZ", "Ort", "Land", "Homepage", "Telefon", "Fax", "Email"};
    const QList<int> firmWidths = {250, 150, 80, 150, 150, 150, 100, 100, 150};
    const QList<int> wide = {450};
    // Rows inserts the keys 2, 3 and 4; key 4 has an empty name and is missing from the expected
    // list, while the two equal names both stay.
    QTest::newRow("Abteilungen") << 0 << "Abteilungen"
                                 << "AID" << name << wide << QStringList{"Einkauf", "Einkauf"} << QStringList{"2", "3"};
    QTest::newRow("Anreden, also the empty name")
        << 1 << "Anreden"
        << "AID" << name << wide << QStringList{"Herr", "Frau", ""} << QStringList{"1", "2", "3"};
    QTest::newRow("Ansprechpartner") << 2 << "Ansprechpartner"
                                     << "APID" << person << personWidths << QStringList{"Maier", "Maier"}
                                     << QStringList{"2", "3"};
    QTest::newRow("Bearbeiter") << 3 << "Bearbeiter"
                                << "BID" << person << personWidths << QStringList{"Huber"} << QStringList{"2"};
    // Here key 1 is an ordinary row and has to be listed, unlike in the lists whose first expected
    // key is 2.
    QTest::newRow("Kategorien, with key 1")
        << 4 << "Kategorien"
        << "KID" << name << wide << QStringList{"IT", "IT", "Büro"} << QStringList{"1", "2", "3"};
    QTest::newRow("Kündigungsfristen") << 5 << "Kündigungsfristen"
                                       << "KFID" << QStringList{"Bezeichnung", "Anzahl", "KalEinheiten"}
                                       << QList<int>{290, 80, 80} << QStringList{"2 Wochen", "4 Wochen", "1 Monat",
                                                                                 "3 Monate", "6 Monate", "12 Monate"}
                                       << QStringList{"2", "3", "4", "5", "6", "7"};
    QTest::newRow("Kündigungsmöglichkeiten")
        << 6 << "Kündigungsmöglichkeiten"
        << "KMID" << name << wide
        << QStringList{"Monatsende", "Quartalsende", "Halbjahresende", "Jahresende", "Vertragsende"}
        << QStringList{"2", "3", "4", "5", "6"};
    QTest::newRow("Lagerstellen") << 7 << "Lagerstellen"
                                  << "LID" << QStringList{"Bezeichnung", "Strasse", "PLZ", "Ort", "Land"}
                                  << QList<int>{250, 150, 80, 150, 150} << QStringList{"Keller"} << QStringList{"2"};
    QTest::newRow("Unternehmen") << 8 << "Unternehmen"
                                 << "UID" << firm << firmWidths << QStringList{"Firma A", "Firma A"}
                                 << QStringList{"2", "3"};
    QTest::newRow("Vertragsarten") << 9 << "Vertragsarten"
                                   << "VAID" << name << wide
                                   << QStringList{"Dienstleistung", "Miete / Leasing", "Wartung",
                                                  "Versicherung",   "Lizenz",          "Lieferung"}
                                   << QStringList{"2", "3", "4", "5", "6", "7"};
    // Rows gives row 1 the name 'Reserviert'. That it is still not expected shows that the row is
    // left out by its key and not because its name is empty.
    QTest::newRow("Vertragspartner, without row 1 although named")
        << 10 << "Vertragspartner"
        << "VPID" << firm << firmWidths << QStringList{"Partner X", "Partner X"} << QStringList{"2", "3"};
    QTest::newRow("Vertragsstatus, without row 1 although named")
        << 11 << "Vertragsstatus"
        << "STID" << name << wide << QStringList{"in Vorbereitung", "aktiv", "gekündigt", "beendet"}
        << QStringList{"2", "3", "4", "5"};
    QTest::newRow("Zahlungsweise") << 12 << "Zahlungsweise"
                                   << "ZID" << name << wide
                                   << QStringList{"monatlich", "vierteljährlich", "halbjährlich", "jährlich",
                                                  "einmalig"}
                                   << QStringList{"2", "3", "4", "5", "6"};
    // Starts with key 1 as well. The fifth row is the second 'EUR', inserted by Rows with key 5,
    // which the correction and deletion tests reach as row 4.
    QTest::newRow("Währung") << 13 << "Währung"
                             << "CID" << name << wide << QStringList{"EUR", "USD", "CHF", "GBP", "EUR"}
                             << QStringList{"1", "2", "3", "4", "5"};
}

void TstMasterTableEditor::entries()
{
    QFETCH(int, pos);
    QFETCH(QString, entry);
    QFETCH(QString, key);
    QFETCH(QStringList, headers);
    QFETCH(QList<int>, widths);
    QFETCH(QStringList, names);
    QFETCH(QStringList, keys);
    QComboBox *choice = m_page->choice;
    QTableView *grid = m_page->grid;
    // Before anything is chosen, all entries are there, the opened list has room for them without
    // scrolling, no entry is current and the grid is empty.
    QCOMPARE(choice->count(), 14);
    QCOMPARE(choice->maxVisibleItems(), 14);
    QCOMPARE(choice->currentIndex(), -1);
    QCOMPARE(grid->model()->rowCount(), 0);
    QCOMPARE(choice->itemText(pos), entry);
    choose(choice, pos);
    QCOMPARE(choice->currentIndex(), pos);
    // Choosing an entry opens the dataset Config, the same one that noChoiceEmptiesTheGrid expects
    // closed again.
    QVERIFY(DM->Config->isActive());
    QCOMPARE(visibleHeaders(grid), headers);
    QCOMPARE(visibleWidths(grid), widths);
    // the key is fetched as the hidden first column
    QVERIFY(grid->isColumnHidden(0));
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), key);
    // Names and keys are compared separately but row by row, so together they also prove which key
    // belongs to which of two equal names.
    QCOMPARE(columnTexts(grid, 1), names);
    QCOMPARE(columnTexts(grid, 0), keys);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
}

void TstMasterTableEditor::sameNamesCorrectedOneAtATime_data()
{
    // row counts the grid's rows from 0. key is the row that is corrected and twin another row of
    // the same table, whose value twinValue has to survive.
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // as the column holds it afterwards
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("select"); // the corrected column of a key: %1
    QTest::addColumn<qint64>("key");
    QTest::addColumn<qint64>("twin");
    QTest::addColumn<QString>("twinValue");
    QTest::newRow("Abteilungen, second of two")
        << 0 << 1 << "Bezeichnung"
        << "Vertrieb"
        << "Vertrieb" << 255 << "SELECT Bezeichnung FROM Abteilungen WHERE AID = %1" << qint64(3) << qint64(2)
        << "Einkauf";
    QTest::newRow("Ansprechpartner, Handy is Mobil")
        << 2 << 1 << "Handy"
        << "0999"
        << "0999" << 255 << "SELECT Mobil FROM Ansprechpartner WHERE APID = %1" << qint64(3) << qint64(2) << "0170";
    // The grid shows a single person here, so the twin is key 1, which is not in the list; its
    // number reads as empty before and after.
    QTest::newRow("Bearbeiter, the short mobile column")
        << 3 << 0 << "Handy"
        << "0151"
        << "0151" << 50 << "SELECT mobil FROM Bearbeiter WHERE BID = %1" << qint64(2) << qint64(1) << "";
    QTest::newRow("Kategorien, first of two")
        << 4 << 0 << "Bezeichnung"
        << "Technik"
        << "Technik" << 255 << "SELECT Bezeichnung FROM Kategorien WHERE KID = %1" << qint64(1) << qint64(2) << "IT";
    QTest::newRow("Unternehmen, the town of the first")
        << 8 << 0 << "Ort"
        << "Bonn"
        << "Bonn" << 255 << "SELECT Ort FROM Unternehmen WHERE UID = %1" << qint64(2) << qint64(3) << "Köln";
    QTest::newRow("Vertragspartner, second of two")
        << 10 << 1 << "Bezeichnung"
        << "Partner Y"
        << "Partner Y" << 255 << "SELECT Bezeichnung FROM Vertragspartner WHERE VPID = %1" << qint64(3) << qint64(2)
        << "Partner X";
    // The typed text has 14 characters and the field takes 10, so "Euro-Zone-Mark" ends as
    // "Euro-Zone-". Row 4 has key 5, and the first 'EUR' with key 1 has to keep its name.
    QTest::newRow("Währung, the second EUR, ten letters at most")
        << 13 << 4 << "Bezeichnung"
        << "Euro-Zone-Mark"
        << "Euro-Zone-" << 10 << "SELECT Bezeichnung FROM Waehrung WHERE CID = %1" << qint64(5) << qint64(1) << "EUR";
}

void TstMasterTableEditor::sameNamesCorrectedOneAtATime()
{
    QFETCH(int, pos);
    QFETCH(int, row);
    QFETCH(QString, header);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(int, maxLength);
    QFETCH(QString, select);
    QFETCH(qint64, key);
    QFETCH(qint64, twin);
    QFETCH(QString, twinValue);
    QTableView *grid = m_page->grid;
    choose(m_page->choice, pos);
    const int col = columnOf(grid, header);
    // Refuses a header that was not found (-1) and also the hidden key column 0, which must not be
    // edited.
    QVERIFY(col > 0);
    // Set up after the entry was chosen, so that just the signals of the correction itself are
    // counted.
    QSignalSpy refreshes(DM, &TDM::listRefreshDue);
    QLineEdit *edit = openCell(grid, row, col);
    QVERIFY(edit);
    QCOMPARE(edit->maxLength(), maxLength);
    modal::retype(edit, typed);
    commit(edit);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
    // Read from the database by key and not from the grid: a statement that looked for the old
    // name would have changed both rows, and the twin would show it.
    QCOMPARE(dbValue(select.arg(key)).toString(), stored);
    QCOMPARE(dbValue(select.arg(twin)).toString(), twinValue);
    // The grid shows the stored text as well, without the entry being chosen again.
    QCOMPARE(grid->model()->index(row, col).data().toString(), stored);
    QCOMPARE(refreshes.count(), 1);
    // leaving a cell unchanged stores nothing and refreshes nothing
    edit = openCell(grid, row, col);
    QVERIFY(edit);
    commit(edit);
    QCOMPARE(refreshes.count(), 1);
}

void TstMasterTableEditor::wholeNumbersOnly()
{
    // Row 0 is key 2 ("2 Wochen") and row 1 is key 3 ("4 Wochen"), the keys that the two database
    // checks use.
    QTableView *grid = m_page->grid;
    choose(m_page->choice, 5); // Kündigungsfristen
    const int col = columnOf(grid, QStringLiteral("Anzahl"));
    QLineEdit *edit = openCell(grid, 0, col);
    QVERIFY(edit);
    QVERIFY(edit->validator());
    // The letter is typed between the digits: the validator drops it and lets the rest through, so
    // "1a4" leaves "14" in the field.
    modal::retype(edit, QStringLiteral("1a4"));
    QCOMPARE(edit->text(), QStringLiteral("14"));
    commit(edit);
    // count serves here to read a single number, not to count rows.
    QCOMPARE(count(QStringLiteral("SELECT Anzahl FROM KFrist WHERE KFID = 2")), 14);
    // emptied, the number is none
    edit = openCell(grid, 1, col);
    modal::retype(edit, QString());
    commit(edit);
    // An emptied number has to arrive as NULL, which a comparison with 0 could not tell from a
    // stored zero.
    QVERIFY(dbValue(QStringLiteral("SELECT Anzahl FROM KFrist WHERE KFID = 3")).isNull());
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
}

void TstMasterTableEditor::correctionRefreshesTheContractList()
{
    // The contract in Rows has contract type 4, and key 4 is "Wartung", so this is the list's one
    // value before the correction.
    QCOMPARE(fixtures::listValues(QStringLiteral("Bezeichnung_1")), QStringList{QStringLiteral("Wartung")});
    QTableView *grid = m_page->grid;
    choose(m_page->choice, 9); // Vertragsarten
    // Row 2 is the third type in the list. Keys start at 2, so it is key 4, the type the contract
    // uses.
    QLineEdit *edit = openCell(grid, 2, 1);
    QVERIFY(edit);
    QCOMPARE(edit->text(), QStringLiteral("Wartung"));
    modal::retype(edit, QStringLiteral("Wartung & Pflege"));
    commit(edit);
    // Nothing in the test reloads the list, so the new name can be there only through the refresh
    // that the correction set off.
    QCOMPARE(fixtures::listValues(QStringLiteral("Bezeichnung_1")), QStringList{QStringLiteral("Wartung & Pflege")});
}

void TstMasterTableEditor::vanishedRowKeepsWhatWasTyped()
{
    QTableView *grid = m_page->grid;
    choose(m_page->choice, 0); // Abteilungen
    // Deleted past the editor after the grid was filled, so the grid still shows the row with key
    // 3 and lets it be opened.
    fixtures::execAll(*DM, {QStringLiteral("DELETE FROM Abteilungen WHERE AID = 3")});
    QLineEdit *edit = openCell(grid, 1, 1);
    QVERIFY(edit);
    modal::retype(edit, QStringLiteral("Vertrieb"));
    commit(edit);
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    // Only the start of the message is compared below, as what follows the line break is not fixed
    // by this test.
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Error);
    QVERIFY(m_run->dialogs().messages()[0].text.startsWith(
        QStringLiteral("Die Änderung konnte nicht gespeichert werden:\n")));
    // the cell opens again with the typed text
    QCoreApplication::processEvents();
    // Taken from the focus again, because the cell was closed and opened anew; the old pointer
    // belongs to the closed editor.
    edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(edit);
    QCOMPARE(edit->text(), QStringLiteral("Vertrieb"));
    QCOMPARE(grid->currentIndex(), grid->model()->index(1, 1));
    // The dataset is out of its edit although the cell is open again, so the failed correction
    // leaves no half-finished change behind.
    QCOMPARE(DM->Config->state(), Dataset::State::Browse);
    // Also shows that the text did not land in the other 'Einkauf', key 2.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Abteilungen WHERE Bezeichnung = 'Vertrieb'")), 0);
    // Escape gives it up
    QTest::keyClick(edit, Qt::Key_Escape);
    QCoreApplication::processEvents();
    // After Escape no line edit has the focus, so the cell is closed and does not open a second
    // time.
    QVERIFY(!qobject_cast<QLineEdit *>(QApplication::focusWidget()));
}

void TstMasterTableEditor::deleteByKey_data()
{
    // Each row deletes with the standard company 2 and the standard currency 1 set by the test,
    // and so picks other keys in those two tables. countKey gives 1 or 0, as it asks for a key.
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("countKey"); // rows of a key: %1
    QTest::addColumn<qint64>("key");
    QTest::addColumn<qint64>("twin");
    QTest::addColumn<int>("width"); // of the first shown column
    QTest::newRow("Abteilungen, second of two")
        << 0 << 1 << int(dialogs::Yes) << "SELECT COUNT(*) FROM Abteilungen WHERE AID = %1" << qint64(3) << qint64(2)
        << 450;
    QTest::newRow("Kategorien, first of two")
        << 4 << 0 << int(dialogs::Yes) << "SELECT COUNT(*) FROM Kategorien WHERE KID = %1" << qint64(1) << qint64(2)
        << 450;
    QTest::newRow("Kategorien, No deletes nothing")
        << 4 << 0 << int(dialogs::No) << "SELECT COUNT(*) FROM Kategorien WHERE KID = %1" << qint64(1) << qint64(2)
        << 450;
    QTest::newRow("Ansprechpartner, second of two")
        << 2 << 1 << int(dialogs::Yes) << "SELECT COUNT(*) FROM Ansprechpartner WHERE APID = %1" << qint64(3)
        << qint64(2) << 250;
    QTest::newRow("Unternehmen, not the standard company")
        << 8 << 1 << int(dialogs::Yes) << "SELECT COUNT(*) FROM Unternehmen WHERE UID = %1" << qint64(3) << qint64(2)
        << 250;
    QTest::newRow("Währung, not the standard currency")
        << 13 << 4 << int(dialogs::Yes) << "SELECT COUNT(*) FROM Waehrung WHERE CID = %1" << qint64(5) << qint64(1)
        << 450;
    // only the company list protects the standard company's key
    QTest::newRow("Vertragspartner with the standard company's key")
        << 10 << 0 << int(dialogs::Yes) << "SELECT COUNT(*) FROM Vertragspartner WHERE VPID = %1" << qint64(2)
        << qint64(3) << 250;
}

void TstMasterTableEditor::deleteByKey()
{
    QFETCH(int, pos);
    QFETCH(int, row);
    QFETCH(int, answer);
    QFETCH(QString, countKey);
    QFETCH(qint64, key);
    QFETCH(qint64, twin);
    QFETCH(int, width);
    // Set directly in the running program and after its start, so these values and not the stored
    // ones decide what is protected.
    Program.options.StdUnternehmen = 2;
    Program.options.DefaultCur = 1;
    QTableView *grid = m_page->grid;
    choose(m_page->choice, pos);
    const int rowsBefore = grid->model()->rowCount();
    selectRow(grid, row);
    // The answer has to be ready before the click, because the click returns only when the
    // question has been answered.
    m_run->dialogs().answerNext(answer);
    QTest::mouseClick(m_page->del, Qt::LeftButton);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{Question});
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Confirmation);
    QCOMPARE(m_run->dialogs().messages()[0].buttons, int(dialogs::Yes | dialogs::No));
    const bool deleted = answer == dialogs::Yes;
    // With No the row is still there and the row count below stays the same; with Yes both drop by
    // one. The twin has to remain in either case.
    QCOMPARE(count(countKey.arg(key)), deleted ? 0 : 1);
    QCOMPARE(count(countKey.arg(twin)), 1);
    QCOMPARE(grid->model()->rowCount(), rowsBefore - (deleted ? 1 : 0));
    // the widths survive the list's change
    QCOMPARE(grid->isColumnHidden(0), true);
    QCOMPARE(grid->columnWidth(1), width);
}

void TstMasterTableEditor::protectedRows_data()
{
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("company");
    QTest::addColumn<int>("currency");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("message"); // empty: the question comes
    QTest::addColumn<QString>("countKey");
    QTest::addColumn<qint64>("key");
    // Row 0 of the company list is key 2 and so the standard one. Its neighbour with the same
    // name, row 1 and key 3, may be deleted, so the protection goes by key and not by name.
    QTest::newRow("the standard company") << 8 << 2 << 1 << 0 << MasterTableEditor::standardCompanyMessage()
                                          << "SELECT COUNT(*) FROM Unternehmen WHERE UID = %1" << qint64(2);
    QTest::newRow("its twin of the same name") << 8 << 2 << 1 << 1 << ""
                                               << "SELECT COUNT(*) FROM Unternehmen WHERE UID = %1" << qint64(3);
    QTest::newRow("the standard currency") << 13 << 2 << 1 << 0 << MasterTableEditor::standardCurrencyMessage()
                                           << "SELECT COUNT(*) FROM Waehrung WHERE CID = %1" << qint64(1);
    // With currency 2 set, row 1 (key 2) is protected and, in the next data row, row 0 (key 1) is
    // free. The protection thus follows the current option and is not tied to key 1.
    QTest::newRow("a new standard currency is the protected one")
        << 13 << 2 << 2 << 1 << MasterTableEditor::standardCurrencyMessage()
        << "SELECT COUNT(*) FROM Waehrung WHERE CID = %1" << qint64(2);
    QTest::newRow("the former standard currency may go") << 13 << 2 << 2 << 0 << ""
                                                         << "SELECT COUNT(*) FROM Waehrung WHERE CID = %1" << qint64(1);
}

void TstMasterTableEditor::protectedRows()
{
    QFETCH(int, pos);
    QFETCH(int, company);
    QFETCH(int, currency);
    QFETCH(int, row);
    QFETCH(QString, message);
    QFETCH(QString, countKey);
    QFETCH(qint64, key);
    Program.options.StdUnternehmen = company;
    Program.options.DefaultCur = currency;
    choose(m_page->choice, pos);
    selectRow(m_page->grid, row);
    // One message is expected in each case, the question or the refusal, and it gets the answer
    // that fits its buttons.
    m_run->dialogs().answerNext(message.isEmpty() ? dialogs::Yes : dialogs::Ok);
    QTest::mouseClick(m_page->del, Qt::LeftButton);
    // No message came that the test had not prepared an answer for.
    QCOMPARE(m_run->dialogs().unscripted(), 0);
    if (message.isEmpty()) {
        QCOMPARE(m_run->dialogs().messageTexts(), QStringList{Question});
        QCOMPARE(count(countKey.arg(key)), 0);
    } else {
        QCOMPARE(m_run->dialogs().messageTexts(), QStringList{message});
        QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Error);
        QCOMPARE(m_run->dialogs().messages()[0].buttons, int(dialogs::Ok));
        QCOMPARE(count(countKey.arg(key)), 1);
    }
}

void TstMasterTableEditor::noChoiceEmptiesTheGrid()
{
    choose(m_page->choice, 4);
    QVERIFY(m_page->grid->model()->rowCount() > 0);
    // Set by the program, because the keys used by choose cannot lead back to no choice.
    m_page->choice->setCurrentIndex(-1);
    QVERIFY(!DM->Config->isActive());
    QCOMPARE(m_page->grid->model()->rowCount(), 0);
    // the button has nothing to delete
    QTest::mouseClick(m_page->del, Qt::LeftButton);
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
    // All three categories of Rows are still there.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Kategorien")), 3);
}

void TstMasterTableEditor::withoutTheRightNothingChanges()
{
    // Under user login the settings pages granted to the user decide. The third flag, index 2,
    // belongs to this page, and it is the one switched off.
    Program.options.LoginMode = 2;
    Program.user.CurrentUserId = 1;
    Program.user.SettingsPages = {true, true, false, true, true};
    QTableView *grid = m_page->grid;
    choose(m_page->choice, 4);
    // The refusal already sits in the model's flags, so the double-click that follows opens no
    // cell.
    QVERIFY(!(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 0, 1));
    QVERIFY(!qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    selectRow(grid, 0);
    QTest::mouseClick(m_page->del, Qt::LeftButton);
    QCOMPARE(m_run->dialogs().messageTexts(),
             QStringList{QStringLiteral("Sie haben keine Berechtigung für diesen Befehl.")});
    // Deleting is refused with a message in place of the question, and the table stays complete.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Kategorien")), 3);
    // with the page, the same user may
    Program.user.SettingsPages[2] = true;
    // The entry is not chosen again in between: the flags follow the right as it is at the moment
    // they are asked for.
    QVERIFY(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable);
}

// The tests show widgets and use focus, mouse and keys, which needs a QApplication and not a mere
// QCoreApplication.
QV_MAIN_BOTH_BACKENDS(TstMasterTableEditor, QApplication)
#include "tst_mastertableeditor.moc"
