// The filter bar on a running program, on SQLite and on the private MariaDB
// server: every criterion's rows on a small fixture, stop, sorting under a
// running filter, and the controls each criterion shows.
#include "tests/support/byname.h"
#include "data/programstate.h"
#include "app/tform1.h"
#include "contractlist/filterbar.h"
#include "data/clock.h"
#include "data/connection.h"
#include "data/datamodule.h"
#include "widgets/dialogs.h"
#include "widgets/dateeditempty.h"
#include "tests/support/fixtures.h"
#include "tests/support/testsupport.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {
// The four contracts differ so that each criterion has rows to find and rows to leave out.
// Contract 1 refers to every name row except 'Leer', contract 2 holds the awkward text (quote,
// percent, backslash, underscore), contract 3 has the only category link, and contract 4 has just
// a title and a number, so its dates and keys are NULL. The backslash in contract 2 is doubled in
// the SQL text itself; init() turns it into a single one for SQLite.
const QStringList Fixture = {
    QStringLiteral("INSERT INTO Vertragsarten (VAID, Bezeichnung) VALUES (50, 'Testart')"),
    QStringLiteral("INSERT INTO VertragsStatus (STID, Bezeichnung) VALUES (50, 'Teststatus')"),
    QStringLiteral("INSERT INTO Kategorien (KID, Bezeichnung) VALUES (50, 'IT'), (51, 'Leer')"),
    QStringLiteral("INSERT INTO Lagerstellen (LID, Bezeichnung) VALUES (50, 'Keller')"),
    QStringLiteral("INSERT INTO Unternehmen (UID, Bezeichnung) VALUES (50, 'Nord GmbH')"),
    QStringLiteral("INSERT INTO Abteilungen (AID, UID, Bezeichnung) VALUES (50, 50, 'Einkauf')"),
    QStringLiteral("INSERT INTO Bearbeiter (BID, AID, Nachname) VALUES (50, 50, 'Schulz')"),
    QStringLiteral("INSERT INTO Vertragspartner (VPID, Bezeichnung) VALUES (50, 'Partner A')"),
    QStringLiteral("INSERT INTO Ansprechpartner (APID, VPID, Nachname) VALUES (50, 50, 'Meier')"),
    QStringLiteral(
        "INSERT INTO Vertraege (VertragsID, Vertragstitel, VertragsNr, Vertragsart, Status, Lagerstelle, Unternehmen, "
        "Abteilung, Bearbeiter, VPartner, Ansprechpartner, KEText, VEnde, Wiedervorlage) VALUES "
        "(1, 'Wartung Drucker', 'A-100', 50, 50, 50, 50, 50, 50, 50, 50, 'Kosten', '2026-12-21 00:00:00', '2026-12-21 18:00:00')"),
    QStringLiteral("INSERT INTO Vertraege (VertragsID, Vertragstitel, VertragsNr, KEText, VEnde, Wiedervorlage) VALUES "
                   "(2, 'O''Brien 100% \\\\ Sache', 'B_200', 'Erträge', '2026-12-20 00:00:00', '2026-12-22 00:00:00')"),
    QStringLiteral(
        "INSERT INTO Vertraege (VertragsID, Vertragstitel, VertragsNr, VEnde) VALUES (3, 'Wartung Heizung', 'A-101', '2026-12-22 00:00:00')"),
    QStringLiteral("INSERT INTO Vertraege (VertragsID, Vertragstitel, VertragsNr) VALUES (4, 'Übersetzung', 'AB100')"),
    QStringLiteral("INSERT INTO KatZuordnung (VID, KIH) VALUES (3, 50)"),
};

// Contract keys now in the list, sorted, so a comparison checks which rows are there and not their
// order. Duplicates are kept: a contract listed twice gives its key twice and fails the
// comparison.
QList<int> keys()
{
    QList<int> out;
    Dataset *ds = DM->VTabelle;
    for (int i = 0; i < ds->recordCount(); ++i)
        out << ds->valueAt(i, ds->fieldIndex(QStringLiteral("VertragsID"))).toInt();
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

// Each test gets a fresh program on the fixture, started under a pinned clock. Tests set the bar
// through choose() or the widgets, start it by button, Enter or handler, and then read the result
// from DM->VTabelle, mostly through keys(). Widgets are looked up by object name on the global
// Form1, so nothing here works before init() has started the program.
class TstFilterBar : public QObject {
    Q_OBJECT
public:
    // The backend is fixed for the lifetime of the object; init() reads it to decide how the
    // database is prepared.
    explicit TstFilterBar(Provider p) : m_provider(p) {}

private slots:
    void init();
    void cleanup();

    void criteria_data();
    void criteria();
    void stopShowsTheFullListUnsorted();
    void sortUnderARunningFilter();
    void umlautsSortWithTheirBaseLetter();
    void categoryWithoutContracts();
    void startsThatDoNothing();
    void controlsPerCriterion();
    void followUpCriterionThatFails();
    void emptiedDateFieldIsRefused_data();
    void emptiedDateFieldIsRefused();
    void valueListsSortUmlautsWithTheirBaseLetter();

private:
    void choose(int criterion, const QString &value);
    Provider m_provider;
    // Left to the destructor, m_clock would go before m_run, because members are destroyed in
    // reverse order of declaration. cleanup() therefore resets both by hand in the order needed.
    std::unique_ptr<fixtures::ProgramRun> m_run;
    std::unique_ptr<Clock::Override> m_clock;
};

void TstFilterBar::init()
{
    if (m_provider == Provider::MySQL)
        QV_REQUIRE_MARIADB();
    // Pinned before the program exists, so that the start already sees 21.12.2026, 10:00. The
    // expected rows of the date and follow-up criteria depend on this day.
    m_clock = std::make_unique<Clock::Override>(QDateTime(QDate(2026, 12, 21), QTime(10, 0)));
    m_run = std::make_unique<fixtures::ProgramRun>();
    // MySQL reads a backslash in a literal as an escape: write the same text
    QStringList fixture = Fixture;
    if (m_provider == Provider::MySQL)
        m_run->prepareMariaDb(fixture);
    else
        m_run->prepareDatabase(fixture.replaceInStrings(QStringLiteral("\\\\"), QStringLiteral("\\")));
    // Contract 1 has a follow-up today, so the start asks whether to show the follow-ups. The
    // answer must be queued before start(), and No leaves the full list with no filter running.
    m_run->dialogs().answerNext(dialogs::No); // the follow-up question
    m_run->start();
    QVERIFY(!Program.run.StartupPending);
    QCOMPARE(DM->ADOConnection1->provider(), m_provider);
    QCOMPARE(keys(), (QList<int>{1, 2, 3, 4}));
    // keys() sorts, so this looks at the last row directly: contract 4 has to be at the end of the
    // unsorted list.
    QCOMPARE(
        DM->VTabelle->valueAt(DM->VTabelle->recordCount() - 1, DM->VTabelle->fieldIndex(QStringLiteral("VertragsID")))
            .toInt(),
        4);
    // Drops the question asked at start, so that tests can count messages from zero.
    m_run->dialogs().clearRecords();
}

void TstFilterBar::cleanup()
{
    // The program goes first, while the clock is still pinned; the other way round it would shut
    // down under the real time.
    m_run.reset();
    m_clock.reset();
}

// Picks a criterion and puts the value into whichever control that criterion shows. It does not
// start the filter.
void TstFilterBar::choose(int criterion, const QString &value)
{
    // Must come first, since changing the criterion decides which of the controls below is
    // visible.
    byName<QComboBox>(Form1, "ComboBox1")->setCurrentIndex(criterion);
    // isVisibleTo() asks about visibility relative to lyt_Filter, so the answer does not depend on
    // whether the window itself is on screen.
    if (byName<QComboBox>(Form1, "ComboBox2")->isVisibleTo(byName<QWidget>(Form1, "lyt_Filter"))) {
        // findText() gives -1 for a name that is not in the list, which leaves the box without a
        // choice instead of failing here.
        byName<QComboBox>(Form1, "ComboBox2")->setCurrentIndex(byName<QComboBox>(Form1, "ComboBox2")->findText(value));
    } else if (byName<QComboBox>(Form1, "ComboBox4")->isVisibleTo(byName<QWidget>(Form1, "lyt_Filter"))) {
        byName<QComboBox>(Form1, "ComboBox4")->setCurrentIndex(byName<QComboBox>(Form1, "ComboBox4")->findText(value));
    } else if (byName<DateEditEmpty>(Form1, "DateEdit1")->isVisibleTo(byName<QWidget>(Form1, "lyt_Filter"))) {
        // The value has to be written as dd.MM.yyyy; other text gives an invalid date.
        byName<DateEditEmpty>(Form1, "DateEdit1")->setDate(QDate::fromString(value, QStringLiteral("dd.MM.yyyy")));
    } else if (byName<QLineEdit>(Form1, "Edit1")->isEnabled()) {
        // Criterion 16 shows the field but disables it, so its value is ignored.
        byName<QLineEdit>(Form1, "Edit1")->setText(value);
    }
}

// The number is the row in ComboBox1, the text is what choose() enters, and the list holds the
// expected contract keys in ascending order, as keys() returns them.
void TstFilterBar::criteria_data()
{
    QTest::addColumn<int>("criterion");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("title") << 1 << "Wartung" << QList<int>{1, 3};
    QTest::newRow("title, other case") << 1 << "wartung" << QList<int>{1, 3};
    QTest::newRow("title with quote") << 1 << "O'Brien" << QList<int>{2};
    QTest::newRow("percent stays a wildcard") << 1 << "O'Brien 1%e" << QList<int>{2};
    // Only the backslash is under test: if it were read as an escape for the blank after it, it
    // would not match the one stored in the title.
    QTest::newRow("backslash is literal") << 1 << "O'Brien 100% \\ S" << QList<int>{2};
    // The underscore stands for the W in "Wartung".
    QTest::newRow("underscore stays a wildcard") << 1 << "_artung" << QList<int>{1, 3};
    QTest::newRow("umlaut") << 1 << "Übers" << QList<int>{4};
    QTest::newRow("umlaut, other case") << 1 << "übers" << QList<int>{4};
    QTest::newRow("no match") << 1 << "x" << QList<int>{};
    QTest::newRow("number") << 5 << "A-10" << QList<int>{1, 3};
    // Contract 4 has the number AB100, where a B followed by another character sits in the middle.
    // It must not be found, only B_200.
    QTest::newRow("number with underscore") << 5 << "B_" << QList<int>{2};
    QTest::newRow("type") << 2 << "Testart" << QList<int>{1};
    QTest::newRow("state") << 3 << "Teststatus" << QList<int>{1};
    // The category is not a column of the contract: contract 3 is found through its row in
    // KatZuordnung.
    QTest::newRow("category") << 4 << "IT" << QList<int>{3};
    QTest::newRow("storage") << 6 << "Keller" << QList<int>{1};
    QTest::newRow("company") << 7 << "Nord GmbH" << QList<int>{1};
    QTest::newRow("department") << 8 << "Einkauf" << QList<int>{1};
    QTest::newRow("clerk") << 9 << "Schulz" << QList<int>{1};
    QTest::newRow("partner") << 10 << "Partner A" << QList<int>{1};
    QTest::newRow("contact") << 11 << "Meier" << QList<int>{1};
    QTest::newRow("revenue") << 12 << "Erträge" << QList<int>{2};
    QTest::newRow("ends on the day") << 13 << "21.12.2026" << QList<int>{1};
    // The chosen day itself counts here but not in the next row. Contract 4 has no end date and
    // appears in none of the three date criteria.
    QTest::newRow("ends from the day") << 14 << "21.12.2026" << QList<int>{1, 3};
    QTest::newRow("ends before the day") << 15 << "21.12.2026" << QList<int>{2};
    // Contract 1 is due at 18:00 while the clock says 10:00, so the day counts and not the time.
    // Contract 2 is due at midnight tomorrow and stays out.
    QTest::newRow("follow-ups: today late, not tomorrow") << 16 << "" << QList<int>{1};
}

void TstFilterBar::criteria()
{
    QFETCH(int, criterion);
    QFETCH(QString, value);
    QFETCH(QList<int>, rows);
    choose(criterion, value);
    byName<QToolButton>(Form1, "btn_StartFilter")->click();
    QCOMPARE(keys(), rows);
    QVERIFY(byName<QToolButton>(Form1, "btn_StopFilter")->isVisibleTo(Form1));
    QVERIFY(!byName<QToolButton>(Form1, "btn_StartFilter")->isVisibleTo(Form1));
    // While a filter runs, the criterion is locked and the stop button takes the place of the
    // start button. Other tests use this box's enabled state to tell whether a filter is running.
    QVERIFY(!byName<QComboBox>(Form1, "ComboBox1")->isEnabled());
    QCOMPARE(m_run->dialogs().messages().size(), 0);
    // every value went in as a parameter: the text has no quote of its own
    QVERIFY(!DM->VTabelle->sqlText().contains(QLatin1Char('\'')));
}

void TstFilterBar::stopShowsTheFullListUnsorted()
{
    choose(1, QStringLiteral("Wartung"));
    byName<QLineEdit>(Form1, "Edit1")->setFocus();
    emit byName<QLineEdit>(Form1, "Edit1")->returnPressed(); // Enter starts like the button
    QCOMPARE(keys(), (QList<int>{1, 3}));
    // Sorts while the filter runs, so that the check of the statement below can show that stopping
    // drops the sort order as well as the condition.
    Form1->DBAdvGrid1CanSortColumn(2);
    byName<QToolButton>(Form1, "btn_StopFilter")->click();
    QCOMPARE(keys(), (QList<int>{1, 2, 3, 4}));
    // The exact text matters: neither a WHERE nor an ORDER BY may be left over.
    QCOMPARE(DM->VTabelle->sqlText(), QStringLiteral("Select * from Vertragstabelle"));
    QCOMPARE(byName<QComboBox>(Form1, "ComboBox1")->currentIndex(), 1); // the criterion stays chosen
    QVERIFY(byName<QComboBox>(Form1, "ComboBox1")->isEnabled());
    QVERIFY(byName<QLineEdit>(Form1, "Edit1")->isEnabled());
    QVERIFY(!byName<QLineEdit>(Form1, "Edit1")->isReadOnly());
    // Stop empties the typed value although the criterion keeps its place.
    QCOMPARE(byName<QLineEdit>(Form1, "Edit1")->text(), QString());
    QVERIFY(byName<QToolButton>(Form1, "btn_StartFilter")->isVisibleTo(Form1));
}

void TstFilterBar::sortUnderARunningFilter()
{
    // Ends from the 20th on: contracts 1, 2 and 3 with the 21st, 20th and 22nd. Contract 4 has no
    // end date and drops out.
    choose(14, QStringLiteral("20.12.2026"));
    // Starts the filter by calling the handler directly; QVOfficeButton27Click() is its
    // counterpart for stopping.
    Form1->QVOfficeButton28Click();
    // The position of the title column is looked up by field name, so the test does not depend on
    // the column order.
    int title = -1;
    for (int i = 0; i < Program.grid.ColumnList.size(); ++i)
        if (Program.grid.ColumnList[i].Fieldname == QLatin1String("Vertragstitel"))
            title = i;
    Form1->DBAdvGrid1CanSortColumn(title); // descending
    QStringList got;
    for (int i = 0; i < DM->VTabelle->recordCount(); ++i)
        got << DM->VTabelle->valueAt(i, DM->VTabelle->fieldIndex(QStringLiteral("Vertragstitel"))).toString();
    // Three rows and not four: sorting has to keep the filter condition. "Wartung Heizung" comes
    // before "Wartung Drucker" because the order is descending.
    QCOMPARE(got, (QStringList{"Wartung Heizung", "Wartung Drucker", "O'Brien 100% \\ Sache"}));
}

void TstFilterBar::umlautsSortWithTheirBaseLetter()
{
    int title = -1;
    for (int i = 0; i < Program.grid.ColumnList.size(); ++i)
        if (Program.grid.ColumnList[i].Fieldname == QLatin1String("Vertragstitel"))
            title = i;
    QHeaderView *h = byName<QTableView>(Form1, "DBAdvGrid1")->horizontalHeader();
    // The middle of the header section, away from its edges, where a press would resize the column
    // instead of sorting. The index in ColumnList is used as the section number of the header, so
    // both must agree.
    const QPoint at(h->sectionViewportPosition(title) + h->sectionSize(title) / 2, h->height() / 2);
    // The click goes to the viewport, which is the widget that receives the header's mouse events.
    // The first click sorts descending, so ascending order needs a second one.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at); // descending
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at); // ascending
    QStringList got;
    for (int i = 0; i < DM->VTabelle->recordCount(); ++i)
        got << DM->VTabelle->valueAt(i, DM->VTabelle->fieldIndex(QStringLiteral("Vertragstitel"))).toString();
    // Ü sorts like U, between O and W. By plain character codes it would come after W and
    // "Übersetzung" would be last.
    QCOMPARE(got, (QStringList{"O'Brien 100% \\ Sache", "Übersetzung", "Wartung Drucker", "Wartung Heizung"}));
}

void TstFilterBar::categoryWithoutContracts()
{
    // 'Leer' exists as a category, but no row in KatZuordnung points to it.
    choose(4, QStringLiteral("Leer"));
    Form1->QVOfficeButton28Click();
    // The user is told by a message instead of being shown an empty list, and the bar stays idle
    // with the criterion still chosen.
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{"Es wurde kein Eintrag mit dieser Kategorie gefunden!"});
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Information);
    QCOMPARE(keys(), (QList<int>{1, 2, 3, 4})); // the list as it was
    QCOMPARE(byName<QComboBox>(Form1, "ComboBox1")->currentIndex(), 4);
    QVERIFY(byName<QComboBox>(Form1, "ComboBox1")->isEnabled());
    QVERIFY(byName<QToolButton>(Form1, "btn_StartFilter")->isVisibleTo(Form1));
    QVERIFY(!byName<QToolButton>(Form1, "btn_StopFilter")->isVisibleTo(Form1));
}

void TstFilterBar::startsThatDoNothing()
{
    // a key criterion with no name chosen
    byName<QComboBox>(Form1, "ComboBox1")->setCurrentIndex(10);
    // Filling the list must not preselect a name: -1 means no choice, and the start below then has
    // no key to filter by.
    QCOMPARE(byName<QComboBox>(Form1, "ComboBox2")->currentIndex(), -1);
    QCOMPARE(byName<QComboBox>(Form1, "ComboBox2")->count(), 2); // the reserved row and Partner A
    Form1->QVOfficeButton28Click();
    QVERIFY(byName<QComboBox>(Form1, "ComboBox1")->isEnabled());
    QCOMPARE(keys(), (QList<int>{1, 2, 3, 4}));
    // a text criterion with nothing typed runs, and leaves the list
    choose(1, QString());
    Form1->QVOfficeButton28Click();
    // Unlike the key criterion above, this one does start: the box is locked. An empty search text
    // matches each of the four titles.
    QVERIFY(!byName<QComboBox>(Form1, "ComboBox1")->isEnabled());
    QCOMPARE(keys(), (QList<int>{1, 2, 3, 4}));
    // Back to idle, because the criterion box is locked while a filter runs.
    Form1->QVOfficeButton27Click();
    // an empty date field starts nothing
    byName<QComboBox>(Form1, "ComboBox1")->setCurrentIndex(13);
    // Choosing the criterion has filled in today's date, so the field has to be emptied
    // explicitly.
    byName<DateEditEmpty>(Form1, "DateEdit1")->clear();
    Form1->QVOfficeButton28Click();
    QVERIFY(byName<QComboBox>(Form1, "ComboBox1")->isEnabled());
    QCOMPARE(keys(), (QList<int>{1, 2, 3, 4}));
    // the empty criterion cannot be started
    byName<QComboBox>(Form1, "ComboBox1")->setCurrentIndex(0);
    QVERIFY(!byName<QToolButton>(Form1, "btn_StartFilter")->isEnabled());
    QVERIFY(!byName<QLineEdit>(Form1, "Edit1")->isEnabled());
}

void TstFilterBar::controlsPerCriterion()
{
    // Names of the value controls that are visible, in the fixed order of this list. ComboBox3 is
    // included to show that it stays hidden: it only holds the keys.
    auto shown = [&] {
        QStringList out;
        for (QWidget *w : std::initializer_list<QWidget *>{
                 byName<QLineEdit>(Form1, "Edit1"), byName<QComboBox>(Form1, "ComboBox2"),
                 byName<QComboBox>(Form1, "ComboBox3"), byName<QComboBox>(Form1, "ComboBox4"),
                 byName<DateEditEmpty>(Form1, "DateEdit1")})
            if (w->isVisibleTo(byName<QWidget>(Form1, "lyt_Filter")))
                out << w->objectName();
        return out;
    };
    byName<QComboBox>(Form1, "ComboBox1")->setCurrentIndex(2);
    QCOMPARE(shown(), QStringList{"ComboBox2"});
    QCOMPARE(byName<QComboBox>(Form1, "ComboBox2")->itemText(0), QString()); // the reserved row first, by name
    // ComboBox3 runs parallel to ComboBox2: the key of a name stands at the same index. Here the
    // reserved row has key 1.
    QCOMPARE(byName<QComboBox>(Form1, "ComboBox3")->itemText(0), QStringLiteral("1"));
    byName<QComboBox>(Form1, "ComboBox1")->setCurrentIndex(12);
    QCOMPARE(shown(), QStringList{"ComboBox4"});
    byName<QComboBox>(Form1, "ComboBox1")->setCurrentIndex(1);
    QCOMPARE(shown(), QStringList{"Edit1"});
    byName<QComboBox>(Form1, "ComboBox1")->setCurrentIndex(13);
    QCOMPARE(shown(), QStringList{"DateEdit1"});
    // The field starts with the pinned day, not with the real date.
    QCOMPARE(byName<DateEditEmpty>(Form1, "DateEdit1")->date(), QDate(2026, 12, 21));
    byName<QComboBox>(Form1, "ComboBox1")->setCurrentIndex(16);
    QCOMPARE(shown(), QStringList{"Edit1"});
    // The follow-up criterion takes no value, so the text field is visible but locked.
    QVERIFY(!byName<QLineEdit>(Form1, "Edit1")->isEnabled());
}

void TstFilterBar::followUpCriterionThatFails()
{
    DM->ADOConnection1->close(); // the database went away
    byName<QComboBox>(Form1, "ComboBox1")->setCurrentIndex(16);
    // The start must catch the database failure itself and turn it into one error message; an
    // exception leaving the handler would end the test.
    Form1->QVOfficeButton28Click();
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Error);
    QVERIFY(m_run->dialogs().messages()[0].text.startsWith(
        QStringLiteral("Die Wiedervorlagen konnten nicht gelesen werden")));
    QVERIFY(byName<QToolButton>(Form1, "btn_StopFilter")->isVisibleTo(Form1)); // stop is there to go back
}

void TstFilterBar::emptiedDateFieldIsRefused_data()
{
    QTest::addColumn<int>("criterion");
    QTest::newRow("Vertragsende am") << 13;
    QTest::newRow("Vertragsende ab") << 14;
    QTest::newRow("Vertragsende vor") << 15;
}

void TstFilterBar::emptiedDateFieldIsRefused()
{
    QFETCH(int, criterion);
    Form1->activateWindow();
    // Key presses and focus need an active window, so the test waits for it before typing.
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    byName<QComboBox>(Form1, "ComboBox1")->setCurrentIndex(criterion);
    auto *date = byName<DateEditEmpty>(Form1, "DateEdit1");
    QVERIFY(date->date().isValid()); // set to today by the criterion
    // the user empties the field with the keyboard and starts at once
    date->lineEdit()->setFocus();
    date->lineEdit()->selectAll();
    // Sent to the inner line edit as real key and mouse events, unlike the clear() call in
    // startsThatDoNothing(). This covers the path where the text was removed by typing.
    QTest::keyClick(date->lineEdit(), Qt::Key_Delete);
    QTest::mouseClick(byName<QToolButton>(Form1, "btn_StartFilter"), Qt::LeftButton);
    // Exactly one message, and it asks for a valid date; the filter must not run with an empty
    // one.
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList{QStringLiteral("Bitte geben Sie ein gültiges Datum ein.")});
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Error);
    // nothing started: the bar stays idle, the list as it was
    QVERIFY(byName<QComboBox>(Form1, "ComboBox1")->isEnabled());
    QVERIFY(byName<QToolButton>(Form1, "btn_StartFilter")->isVisibleTo(Form1));
    QCOMPARE(keys(), (QList<int>{1, 2, 3, 4}));
}

void TstFilterBar::valueListsSortUmlautsWithTheirBaseLetter()
{
    // The rows are added after the program has started, so they can only show up if the list is
    // read when the criterion is chosen.
    QSqlQuery q(DM->ADOConnection1->db());
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Vertragspartner (VPID, Bezeichnung) VALUES "
                                  "(51, 'Zeta AG'), (52, 'Ärzte GmbH'), (53, 'apfel KG'), (54, 'Öko eG')")));
    auto *criterion = byName<QComboBox>(Form1, "ComboBox1");
    criterion->setCurrentIndex(10); // "Vertragspartner ="
    QStringList names;
    auto *list = byName<QComboBox>(Form1, "ComboBox2");
    for (int i = 0; i < list->count(); ++i)
        if (!list->itemText(i).trimmed().isEmpty())
            names << list->itemText(i);
    // The reserved blank row is left out above. Case and umlauts do not count: "apfel" comes
    // before "Ärzte" because p precedes r, and "Öko" sorts under O. By character codes "apfel"
    // would follow "Zeta" and the umlauts would come last.
    QCOMPARE(names, (QStringList{"apfel KG", "Ärzte GmbH", "Öko eG", "Partner A", "Zeta AG"}));
    // each name keeps its own key
    list->setCurrentIndex(list->findText(QStringLiteral("Öko eG")));
    // Names and keys sit in two separate boxes, so sorting one without the other would give "Öko
    // eG" the key of another partner.
    QCOMPARE(byName<QComboBox>(Form1, "ComboBox3")->itemText(list->currentIndex()), QStringLiteral("54"));
}

QV_MAIN_BOTH_BACKENDS(TstFilterBar, QApplication)

#include "tst_filterbar.moc"
