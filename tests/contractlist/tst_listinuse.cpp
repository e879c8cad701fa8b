// The contract list used as a person uses it, with another program writing
// to the same SQLite file: typing in the filter bar while the list reloads,
// the horizontal scroll position across reloads, refreshes with nothing to
// read, a delete and a refresh whose reload fails, the red colour of follow-ups due
// today, the sort arrow, the filter bar's buttons, and the timer's interval.
#include "tests/support/byname.h"
#include "tests/support/modal.h"
#include "data/programstate.h"
#include "app/tform1.h"
#include "contractlist/autorefresh.h"
#include "contractlist/contractlistmodel.h"
#include "contractlist/tform19.h"
#include "data/clock.h"
#include "data/datamodule.h"
#include "editor/tform3.h"
#include "widgets/dialogs.h"
#include "tests/support/fixtures.h"

#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>
#include <limits>
#include <memory>

namespace {
// Inserted in this order into the fixture's database; tests address contract 2 as Reinigung and
// contract 4 as Leasing. Measured from the clock set in init(), 21 December 2026 at 10:00, the
// follow-ups lie later the same day, on the day before, on the next day, and nowhere. Two titles
// begin with Wartung.
const QStringList Contracts = {
    QStringLiteral("INSERT INTO Vertraege (Vertragstitel, VEnde, Wiedervorlage) VALUES "
                   "('Wartung Drucker', '2027-03-31 00:00:00', '2026-12-21 18:00:00'), "
                   "('Reinigung', '2027-06-30 00:00:00', '2026-12-20 00:00:00'), "
                   "('Wartung Heizung', '2027-09-30 00:00:00', '2026-12-22 00:00:00'), "
                   "('Leasing', NULL, NULL)"),
};

int column(const QString &field) { return fixtures::listColumn(field); }

QTableView *grid() { return byName<QTableView>(Form1, "DBAdvGrid1"); }

// A click on the header of a column, as the mouse does it.
void clickHeader(int col)
{
    // Positions are relative to the visible part of the header, so a column scrolled out to the
    // left has a negative one and cannot be hit. A column at 200 that is 90 wide is clicked at
    // 245.
    QHeaderView *h = grid()->horizontalHeader();
    const int x = h->sectionViewportPosition(col) + h->sectionSize(col) / 2;
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
}
} // namespace

// Each test has a program of its own on a fresh SQLite file and a clock that stands still until
// the test moves it. start() brings the list up; otherProgramWrites() then changes the file behind
// the program's back, and the tests call the timer's slot directly instead of waiting for a tick.
class TstListInUse : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void typingInTheFilterWhileTheListReloads();
    void reloadsKeepTheHorizontalScroll_data();
    void reloadsKeepTheHorizontalScroll();
    void refreshReadsOnlyWhenTheDatabaseChanged();
    void deleteDoneButListNotReadAgain();
    void failedRefreshKeepsTheRows_data();
    void failedRefreshKeepsTheRows();
    void followUpDueLaterTodayIsRed();
    void sortArrowOnlyOnTheOrderedColumn();
    void filterButtonStaysInPlace();
    void refreshIntervalWithinWhatATimerHolds_data();
    void refreshIntervalWithinWhatATimerHolds();

private:
    void start(int refreshSeconds = 0, const QStringList &more = {});
    // A list whose reading fails once a contract is gone.
    void listFailingBelowFourContracts();
    // A commit of another program on the same file.
    void otherProgramWrites(const QString &sql);
    std::unique_ptr<fixtures::ProgramRun> m_run;
    std::unique_ptr<Clock::Override> m_clock;
    // Set by start(), so otherProgramWrites() can be used only after it.
    QString m_file;
};

void TstListInUse::init()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The clock is set before the program run exists, so the start already sees this time;
    // cleanup() takes them down in reverse.
    m_clock = std::make_unique<Clock::Override>(QDateTime(QDate(2026, 12, 21), QTime(10, 0)));
    m_run = std::make_unique<fixtures::ProgramRun>();
}

void TstListInUse::cleanup()
{
    m_run.reset();
    m_clock.reset();
}

void TstListInUse::start(int refreshSeconds, const QStringList &more)
{
    m_file = m_run->prepareDatabase(
        Contracts + QStringList{QStringLiteral("UPDATE optionen SET RefreshTime = %1").arg(refreshSeconds)} + more);
    // Must be queued before start(), because the question about the follow-ups appears while the
    // program is starting.
    m_run->dialogs().answerNext(dialogs::No); // the follow-up question at start
    m_run->start();
    QVERIFY(!Program.run.StartupPending);
    // Narrow enough that the columns do not all fit, which the test of the horizontal scroll
    // position relies on.
    Form1->resize(900, 700);
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    // Drops the question from the start, so that a test counts just the messages it causes itself.
    m_run->dialogs().clearRecords();
}

void TstListInUse::otherProgramWrites(const QString &sql) { fixtures::sqliteExec(m_file, {sql}); }

void TstListInUse::typingInTheFilterWhileTheListReloads()
{
    start();
    bool editorShown = false;
    // The timer also fires inside the event loop of a modal editor. It notes the editor and closes
    // it, and the test then fails at its last check on editorShown.
    QTimer guard; // an editor opened by a stray Enter is closed again, so nothing hangs
    connect(&guard, &QTimer::timeout, this, [&] {
        if (Form3->isVisible()) {
            editorShown = true;
            Form3->QVOfficeButton3Click();
        }
    });
    guard.start(20);

    byName<QComboBox>(Form1, "ComboBox1")->setCurrentIndex(1); // "Vertragstitel beginnt mit"
    QLineEdit *text = byName<QLineEdit>(Form1, "Edit1");
    QTest::mouseClick(text, Qt::LeftButton);
    QVERIFY(text->hasFocus());
    QTest::keyClicks(text, QStringLiteral("Wart"));
    otherProgramWrites(QStringLiteral("INSERT INTO Vertraege (Vertragstitel) VALUES ('Wartung Aufzug')"));
    Form1->tmr_refreshTimer();
    // The four contracts and the new one. Without this proof of a reload, the focus check that
    // follows would mean little.
    QCOMPARE(DM->VTabelle->recordCount(), 5); // it did reload
    QVERIFY(text->hasFocus());
    // Sent to whichever widget has the focus, as real keys are. Had the reload moved the focus to
    // the grid, the rest of the word would be missing from the field and Return would reach the
    // grid.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ung"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(text->text(), QStringLiteral("Wartung"));
    // Wartung Drucker, Wartung Heizung and the new Wartung Aufzug; Reinigung and Leasing are
    // filtered out.
    QCOMPARE(fixtures::listValues(QStringLiteral("Vertragstitel")).size(), 3); // the filter ran
    QVERIFY(!editorShown);

    // from the grid the focus stays in the grid
    byName<QToolButton>(Form1, "btn_StopFilter")->click();
    grid()->setFocus();
    otherProgramWrites(QStringLiteral("INSERT INTO Vertraege (Vertragstitel) VALUES ('neu')"));
    Form1->tmr_refreshTimer();
    QVERIFY(grid()->hasFocus());
}

void TstListInUse::reloadsKeepTheHorizontalScroll_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("auto-refresh") << "timer";
    QTest::newRow("Aktualisieren") << "refresh";
    QTest::newRow("header click") << "sort";
    QTest::newRow("delete") << "delete";
}

void TstListInUse::reloadsKeepTheHorizontalScroll()
{
    QFETCH(QString, action);
    start();
    DM->VTabelle->setRecNo(2);
    QScrollBar *h = grid()->horizontalScrollBar();
    QVERIFY(h->maximum() > 0);
    const int end = column(QStringLiteral("VEnde"));
    QVERIFY(end >= 0);
    // Half way first, then on as far as the end date needs to be seen. The position is noted after
    // both steps, so the header click further down finds its column in view and has no reason to
    // scroll.
    h->setValue(h->maximum() / 2); // the user scrolled the list sideways
    grid()->scrollTo(Form1->contractModel()->index(1, end));
    const int scrolled = h->value();
    QVERIFY(scrolled > 0);

    if (action == QLatin1String("timer")) {
        otherProgramWrites(
            QStringLiteral("UPDATE Vertraege SET Vertragstitel = 'Reinigung Büro' WHERE VertragsID = 2"));
        Form1->tmr_refreshTimer();
        // Shows that the reload took place and that the current record is still the second one.
        QCOMPARE(DM->VTabelle->asString(QStringLiteral("Vertragstitel")), QStringLiteral("Reinigung Büro"));
    } else if (action == QLatin1String("refresh")) {
        // Enabled by hand, so the test does not depend on the state the program has left the
        // command in.
        byName<QAction>(Form1, "mm_refresh")->setEnabled(true);
        byName<QToolButton>(Form1, "btn_refresh")->click();
    } else if (action == QLatin1String("sort")) {
        // clickHeader() cannot reach a column that begins left of the visible part.
        QVERIFY(grid()->horizontalHeader()->sectionViewportPosition(end) >= 0);
        clickHeader(end);
        QVERIFY(DM->VTabelle->sql().last().contains(QStringLiteral("VEnde")));
    } else {
        m_run->dialogs().answerNext(dialogs::Yes);
        byName<QAction>(Form1, "mm_delete")->setEnabled(true);
        byName<QToolButton>(Form1, "btn_Contractdelete")->click();
        QCOMPARE(DM->VTabelle->recordCount(), 3);
    }
    QCOMPARE(h->value(), scrolled);
    QCoreApplication::processEvents(); // also once the view has laid itself out
    QCOMPARE(h->value(), scrolled);
}

void TstListInUse::refreshReadsOnlyWhenTheDatabaseChanged()
{
    start();
    int reads = 0;
    connect(DM->VTabelle, &Dataset::afterOpen, this, [&] { ++reads; });
    // The first tick after the start reads once to learn the state of the database, so the counter
    // is set back before the ticks that must not read.
    Form1->tmr_refreshTimer(); // the list read at start-up: one read to know where it stands
    reads = 0;
    Form1->tmr_refreshTimer();
    Form1->tmr_refreshTimer();
    QCOMPARE(reads, 0);

    otherProgramWrites(QStringLiteral("UPDATE Vertraege SET Vertragstitel = 'Leasing Pkw' WHERE VertragsID = 4"));
    Form1->tmr_refreshTimer();
    QCOMPARE(reads, 1);
    QVERIFY(fixtures::listValues(QStringLiteral("Vertragstitel")).contains(QStringLiteral("Leasing Pkw")));
    Form1->tmr_refreshTimer();
    QCOMPARE(reads, 1);

    // our own writes: a row through the data module, and a view changed
    QSqlQuery own(DM->ADOConnection1->db());
    // Goes through the program's own connection. A change made there has to count as much as one
    // from outside, so the next tick reads again and the counter goes from 1 to 2.
    QVERIFY(own.exec(QStringLiteral("INSERT INTO Vertraege (Vertragstitel) VALUES ('eigener')")));
    Form1->tmr_refreshTimer();
    QCOMPARE(reads, 2);
    QCOMPARE(DM->VTabelle->recordCount(), 5);

    // "Aktualisieren" reads whatever happened
    byName<QAction>(Form1, "mm_refresh")->setEnabled(true);
    byName<QToolButton>(Form1, "btn_refresh")->click();
    QCOMPARE(reads, 3);

    // the colours follow the clock without a read
    Form1->tmr_refreshTimer();
    QCOMPARE(reads, 3);
}

void TstListInUse::listFailingBelowFourContracts()
{
    Dataset *list = DM->VTabelle;
    // With four contracts the CASE gives 1 and the condition holds for each row. With three it
    // computes abs of the smallest 64-bit integer, which has no positive counterpart, and SQLite
    // reports an integer overflow. The list thus opens now and fails at the first reading after a
    // contract is gone.
    list->setSql(QStringList{
        QStringLiteral("Select * from Vertragstabelle"),
        QStringLiteral(
            "where 1 = CASE WHEN (Select count(*) from Vertraege) < 4 THEN abs(-9223372036854775807 - 1) ELSE 1 END")});
    list->open();
    QCOMPARE(list->recordCount(), 4);
}

void TstListInUse::deleteDoneButListNotReadAgain()
{
    start();
    listFailingBelowFourContracts();
    Dataset *list = DM->VTabelle;
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                      grid()->visualRect(grid()->model()->index(2, column(QStringLiteral("Vertragstitel")))).center());
    // Model rows count from 0, records from 1: a click on row 2 makes record 3 current.
    QCOMPARE(list->recNo(), 3);
    const QStringList shown = fixtures::listValues(QStringLiteral("Vertragstitel"));
    m_run->dialogs().answerNext(dialogs::Yes);
    byName<QAction>(Form1, "mm_delete")->setEnabled(true);
    byName<QToolButton>(Form1, "btn_Contractdelete")->click();
    const QStringList texts = m_run->dialogs().messageTexts();
    // First the question before the delete, then the report that the list could not be read.
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts[1].startsWith(QStringLiteral("Die Vertragsliste konnte nicht aktualisiert werden:\n")),
             qPrintable(texts[1]));
    // The contract is gone from the table, so the second message is about the list alone and must
    // not speak of the delete.
    QVERIFY(!texts[1].contains(QStringLiteral("gelöscht")));
    QSqlQuery q(DM->ADOConnection1->db());
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Vertraege")) && q.next());
    QCOMPARE(q.value(0).toInt(), 3); // the delete is done
    // the list shows what it showed, in the grid too
    QVERIFY(list->isActive());
    // The rows stay as they were before the delete, with four of them against three in the table,
    // and the current record stays on 3.
    QCOMPARE(fixtures::listValues(QStringLiteral("Vertragstitel")), shown);
    QCOMPARE(grid()->model()->rowCount(), 4);
    QCOMPARE(list->recNo(), 3);
}

void TstListInUse::failedRefreshKeepsTheRows_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("timer") << false;
    QTest::newRow("Aktualisieren") << true;
}

void TstListInUse::failedRefreshKeepsTheRows()
{
    QFETCH(bool, byButton);
    start(60);
    listFailingBelowFourContracts();
    Dataset *list = DM->VTabelle;
    list->setRecNo(2);
    const QStringList shown = fixtures::listValues(QStringLiteral("Vertragstitel"));
    // Leaves three contracts, so the next reading of the list fails.
    otherProgramWrites(QStringLiteral("DELETE FROM Vertraege WHERE Vertragstitel = 'Leasing'"));
    if (byButton) {
        byName<QAction>(Form1, "mm_refresh")->setEnabled(true);
        QTest::mouseClick(byName<QToolButton>(Form1, "btn_refresh"), Qt::LeftButton);
    } else {
        Form1->tmr_refreshTimer();
    }
    const QStringList texts = m_run->dialogs().messageTexts();
    // One message and no more, whether the timer or the button asked for the reading.
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts[0].startsWith(QStringLiteral("Die Vertragsliste konnte nicht aktualisiert werden:\n")),
             qPrintable(texts[0]));
    QVERIFY(list->isActive());
    QCOMPARE(fixtures::listValues(QStringLiteral("Vertragstitel")), shown);
    QCOMPARE(grid()->model()->rowCount(), 4);
    QCOMPARE(list->recNo(), 2);
    QCOMPARE(list->asString(QStringLiteral("Vertragstitel")), shown[1]);
}

void TstListInUse::followUpDueLaterTodayIsRed()
{
    start();
    ContractListModel *model = Form1->contractModel();
    // Collects the titles painted in pure red, asked from the model as the view would do it.
    // Sorting them makes the comparison independent of the row order.
    auto redTitles = [&] {
        QStringList out;
        const int title = column(QStringLiteral("Vertragstitel"));
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->data(model->index(r, title), Qt::ForegroundRole).value<QColor>() == QColor(0xFF, 0, 0))
                out << model->data(model->index(r, title)).toString();
        out.sort();
        return out;
    };
    // at 10:00 the follow-up of 18:00 today is counted, and so red
    QCOMPARE(redTitles(), (QStringList{"Reinigung", "Wartung Drucker"}));
    // The filter and the colour must agree on what is due: this criterion leaves two rows, and
    // both are red.
    byName<QComboBox>(Form1, "ComboBox1")->setCurrentIndex(16);
    byName<QToolButton>(Form1, "btn_StartFilter")->click();
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(redTitles().size(), model->rowCount());
    byName<QToolButton>(Form1, "btn_StopFilter")->click();

    // the next day the list turns red at the next paint, without a read
    int reads = 0;
    // This tick is allowed its one read and therefore comes before the counter is connected.
    Form1->tmr_refreshTimer();
    connect(DM->VTabelle, &Dataset::afterOpen, this, [&] { ++reads; });
    // Now 22 December, 10:00. The follow-up of Wartung Heizung, 22 December at midnight, has
    // become due, so a third title turns red although no row was read again.
    m_clock->advanceSecs(24 * 3600);
    Form1->tmr_refreshTimer();
    QCOMPARE(reads, 0);
    QCOMPARE(redTitles(), (QStringList{"Reinigung", "Wartung Drucker", "Wartung Heizung"}));
    QCOMPARE(DM->VTabelle->valueAt(0, DM->VTabelle->fieldIndex(QStringLiteral("ShowWV"))).toBool(), true);
}

void TstListInUse::sortArrowOnlyOnTheOrderedColumn()
{
    start();
    QHeaderView *h = grid()->horizontalHeader();
    const int title = column(QStringLiteral("Vertragstitel"));
    clickHeader(title);
    QVERIFY(h->isSortIndicatorShown());
    QCOMPARE(h->sortIndicatorSection(), title);
    // The first click on a column after the start sorts downwards.
    QCOMPARE(h->sortIndicatorOrder(), Qt::DescendingOrder);

    // a filter replaces the order: no arrow
    byName<QComboBox>(Form1, "ComboBox1")->setCurrentIndex(1);
    QTest::keyClicks(byName<QLineEdit>(Form1, "Edit1"), QStringLiteral("Wart"));
    byName<QToolButton>(Form1, "btn_StartFilter")->click();
    QVERIFY(!h->isSortIndicatorShown());
    clickHeader(title);
    QVERIFY(h->isSortIndicatorShown());
    byName<QToolButton>(Form1, "btn_StopFilter")->click();
    QVERIFY(!h->isSortIndicatorShown());

    // moving columns in the column dialog: the arrow goes with its column
    clickHeader(title);
    QVERIFY(h->isSortIndicatorShown());
    // abelleanpassen1Click() does not return until the column dialog is closed, so the steps
    // inside the dialog are set up beforehand and run while it is open.
    modal::afterWaits(this, [&] {
        QListWidget *list = byName<QListWidget>(Form19, "lst_Columns");
        const QList<QListWidgetItem *> found =
            list->findItems(Form1->contractModel()->headerData(title, Qt::Horizontal).toString(), Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        // The dialog lists the columns in the order of the grid, so the row in the list equals the
        // column number. Two clicks on the up button therefore give title - 2, which the checks
        // after the dialog expect.
        QCOMPARE(list->row(found[0]), title);
        list->setCurrentItem(found[0]);
        QTest::mouseClick(byName<QAbstractButton>(Form19, "btn_up"), Qt::LeftButton);
        QTest::mouseClick(byName<QAbstractButton>(Form19, "btn_up"), Qt::LeftButton);
        QTest::mouseClick(byName<QAbstractButton>(Form19, "QVOfficeButton3"), Qt::LeftButton);
    });
    Form1->abelleanpassen1Click();
    QCOMPARE(column(QStringLiteral("Vertragstitel")), title - 2);
    QVERIFY(h->isSortIndicatorShown());
    QCOMPARE(h->sortIndicatorSection(), title - 2);
}

void TstListInUse::filterButtonStaysInPlace()
{
    // Adds a very long contract type, the kind of entry that would push the buttons aside if the
    // input field grew with its content.
    start(
        0,
        {QStringLiteral(
            "INSERT INTO Vertragsarten (Bezeichnung) VALUES ('Wartungs- und Instandhaltungsvertrag für Gebäudetechnik')")});
    QComboBox *criterion = byName<QComboBox>(Form1, "ComboBox1");
    QWidget *bar = byName<QWidget>(Form1, "lyt_Filter");
    auto buttonX = [&](const char *name) {
        // The layout is computed at once here; otherwise the geometry would still be that of the
        // previous criterion until the event loop runs.
        bar->layout()->activate();
        return byName<QToolButton>(Form1, name)->geometry().x();
    };
    QList<int> starts;
    for (int item : {1, 2, 12, 13, 16}) {
        criterion->setCurrentIndex(item);
        // Picks the last entry of the second box, so that this criterion is measured with an entry
        // selected.
        if (item == 2)
            byName<QComboBox>(Form1, "ComboBox2")->setCurrentIndex(byName<QComboBox>(Form1, "ComboBox2")->count() - 1);
        starts << buttonX("btn_StartFilter");
    }
    QCOMPARE(starts, QList<int>(5, starts.first()));
    criterion->setCurrentIndex(13);
    byName<QToolButton>(Form1, "btn_StartFilter")->click();
    // While a filter is set, its stop button stands exactly where the start button was.
    QCOMPARE(buttonX("btn_StopFilter"), starts.first());
}

void TstListInUse::refreshIntervalWithinWhatATimerHolds_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<int>("interval");
    QTest::newRow("a minute") << qint64(60) << 60000;
    // A month is 2592000000 ms, more than the 2147483647 an int can hold. The interval is capped
    // at the largest number of whole seconds that fits, 2147483000 ms.
    QTest::newRow("a month") << qint64(2592000) << (std::numeric_limits<int>::max() / 1000) * 1000;
    QTest::newRow("largest integer") << qint64(std::numeric_limits<int>::max())
                                     << (std::numeric_limits<int>::max() / 1000) * 1000;
    // A negative time gives one second, neither a timer that is off nor one that fires without
    // pause.
    QTest::newRow("negative") << qint64(-5) << 1000;
}

void TstListInUse::refreshIntervalWithinWhatATimerHolds()
{
    QFETCH(qint64, seconds);
    QFETCH(int, interval);
    start(int(seconds));
    QVERIFY(Form1->tmr_refresh->isActive());
    QCOMPARE(Form1->tmr_refresh->interval(), interval);
}

QTEST_MAIN(TstListInUse)
#include "tst_listinuse.moc"
