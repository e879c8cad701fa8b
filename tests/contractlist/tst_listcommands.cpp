// Commands around the contract list on a running program: deleting a
// contract, the auto-refresh with its skip conditions and the refresh
// command, the refill hand-off and the refresh after the master-table editor
// posts.
#include "tests/support/byname.h"
#include "data/programstate.h"
#include "app/tform1.h"
#include "contractlist/autorefresh.h"
#include "contractlist/tform19.h"
#include "data/datamodule.h"
#include "widgets/dialogs.h"
#include "tests/support/fixtures.h"

#include <QDialog>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {
// The contracts get the keys 1 to 4 in this order, and the tests rely on that. The description m5
// belongs to key 5, which exists only once a test inserts a fifth contract; the category entry
// hangs on contract 2, the one the delete test removes.
const QStringList Contracts = {
    QStringLiteral("INSERT INTO Vertraege (Vertragstitel) VALUES ('eins'), ('zwei \"quoted\"'), ('drei'), ('vier')"),
    QStringLiteral("INSERT INTO Memos (VertragsID, MemoTitel) VALUES (1, 'm1'), (5, 'm5')"),
    QStringLiteral("INSERT INTO KatZuordnung (VID, KIH) VALUES (2, 1)"),
};

QStringList titles() { return fixtures::listValues(QStringLiteral("Vertragstitel")); }

// Changes the database behind the list's back, as another user would: the open dataset shows
// nothing of it until it is reloaded. A failed statement marks the test as failed but returns only
// from this helper.
void exec(const QString &sql)
{
    QSqlQuery q(DM->ADOConnection1->db());
    QVERIFY2(q.exec(sql), qPrintable(sql));
}

// Gives -1 when the statement fails, so that an error cannot pass for a count of 0.
int count(const QString &sql)
{
    QSqlQuery q(DM->ADOConnection1->db());
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}
} // namespace

class TstListCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void deleteAsksAndKeepsFilterAndSort_data();
    void deleteAsksAndKeepsFilterAndSort();
    void deleteOnEmptyListDeletesNothing();
    void failedDeleteSaysWhyAndRestartsTheTimer();
    void refreshKeepsPlaceFilterAndSort();
    void refreshSkipsWhileDialogsShow();
    void refreshCommandAndTimerRule_data();
    void refreshCommandAndTimerRule();
    void descriptionsFollowAfterReload();
    void lookupsRefilledAfterTheReload();
    void masterTableEditorPostRefreshes();
    void serverGoneDuringRefresh();

private:
    void startWith(int refreshSeconds, const QStringList &more = {});
    std::unique_ptr<fixtures::ProgramRun> m_run;
};

// Runs before every test function and every data row, so each starts with a program and database
// of its own.
void TstListCommands::init() { m_run = std::make_unique<fixtures::ProgramRun>(); }

// Called after a failed check too, so the run is taken down before the next one is set up.
void TstListCommands::cleanup() { m_run.reset(); }

// The interval goes into the options table before the program starts, since the timer is set up
// from it; 0 means no timer. The extra statements run last and can refer to the contracts. A
// refresh is skipped while the startup is pending, hence the check before the list is opened.
void TstListCommands::startWith(int refreshSeconds, const QStringList &more)
{
    m_run->prepareDatabase(
        Contracts + QStringList{QStringLiteral("UPDATE optionen SET RefreshTime = %1").arg(refreshSeconds)} + more);
    m_run->start();
    QVERIFY(!Program.run.StartupPending);
    DM->VTabelle->open();
}

void TstListCommands::deleteAsksAndKeepsFilterAndSort_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("refreshSeconds");
    QTest::newRow("yes, no timer") << int(dialogs::Yes) << 0;
    QTest::newRow("no, no timer") << int(dialogs::No) << 0;
    QTest::newRow("yes, timer") << int(dialogs::Yes) << 60;
    QTest::newRow("no, timer") << int(dialogs::No) << 60;
}

void TstListCommands::deleteAsksAndKeepsFilterAndSort()
{
    QFETCH(int, answer);
    QFETCH(int, refreshSeconds);
    startWith(refreshSeconds);
    Dataset *ds = DM->VTabelle;
    // The filter hides contract 4 and the sort goes by title, so the test can tell whether both
    // survive the delete.
    ds->setSql(QStringList{QStringLiteral("Select * from Vertragstabelle"), QStringLiteral("where VertragsID <> :skip"),
                           QStringLiteral("ORDER BY [Vertragstitel] COLLATE NOCASE")});
    ds->setParam(QStringLiteral("skip"), 4);
    ds->open();
    QCOMPARE(titles(), (QStringList{"drei", "eins", "zwei \"quoted\""}));
    // Places count from 1, so this is the contract with the key 2, whose title contains quotation
    // marks.
    ds->setRecNo(3);
    // The answer has to be queued before the click, because the question is asked and answered
    // within it.
    m_run->dialogs().answerNext(answer);
    byName<QAction>(Form1, "mm_delete")->setEnabled(true);
    byName<QToolButton>(Form1, "btn_Contractdelete")->click(); // the toolbar button runs the menu's command
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Confirmation);
    QCOMPARE(m_run->dialogs().messages()[0].buttons, int(dialogs::Yes | dialogs::No));
    // The title appears as it is stored: its own quotation marks are neither doubled nor escaped.
    QCOMPARE(m_run->dialogs().messages()[0].text,
             QStringLiteral("Soll der Vertrag mit der Bezeichnung \"zwei \"quoted\"\"\r\nwirklich gelöscht werden?"));
    if (answer == dialogs::Yes) {
        QCOMPARE(titles(), (QStringList{"drei", "eins"})); // filter and sort stay
        // After a delete the list stands on its first row, unlike after a refresh, which keeps the
        // place.
        QCOMPARE(ds->recNo(), 1);
        // Counted in the table and not in the list, so the hidden contract 4 is included: 4 - 1 =
        // 3.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Vertraege")), 3);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KatZuordnung WHERE VID = 2")), 0); // dependants go too
    } else {
        QCOMPARE(titles().size(), 3);
        QCOMPARE(ds->recNo(), 3);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Vertraege")), 4);
    }
    // Whatever the answer, the timer must run again if an interval is set, and must not be started
    // if it is 0.
    QCOMPARE(Form1->tmr_refresh->isActive(), refreshSeconds != 0);
}

// The question is asked even without a current contract, with an empty title. Yes must then
// neither delete a row nor bring up an error, so the question stays the only message.
void TstListCommands::deleteOnEmptyListDeletesNothing()
{
    startWith(0);
    DM->VTabelle->setSql(QStringLiteral("Select * from Vertragstabelle where VertragsID < 0"));
    DM->VTabelle->open();
    m_run->dialogs().answerNext(dialogs::Yes);
    Form1->Label2Click();
    QCOMPARE(m_run->dialogs().messages()[0].text,
             QStringLiteral("Soll der Vertrag mit der Bezeichnung \"\"\r\nwirklich gelöscht werden?"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Vertraege")), 4);
    QCOMPARE(m_run->dialogs().messages().size(), 1);
}

void TstListCommands::failedDeleteSaysWhyAndRestartsTheTimer()
{
    // The trigger makes the database refuse the delete with a text of its own, which the error
    // message has to pass on.
    startWith(
        60,
        {QStringLiteral(
            "CREATE TRIGGER keep BEFORE DELETE ON Vertraege BEGIN SELECT RAISE(ABORT, 'Vertrag ist archiviert'); END")});
    m_run->dialogs().answerNext(dialogs::Yes);
    Form1->Label2Click();
    // The first message is the question, the second the error.
    QCOMPARE(m_run->dialogs().messages().size(), 2);
    QCOMPARE(m_run->dialogs().messages()[1].kind, dialogs::MsgKind::Error);
    QVERIFY(m_run->dialogs().messages()[1].text.contains(QStringLiteral("Vertrag ist archiviert")));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Vertraege")), 4);
    QCOMPARE(DM->VTabelle->recordCount(), 4);
    QVERIFY(Form1->tmr_refresh->isActive());
}

void TstListCommands::refreshKeepsPlaceFilterAndSort()
{
    startWith(0);
    Dataset *ds = DM->VTabelle;
    // Shows the keys 4, 3, 2 in this order. The new contract gets key 5 and moves to the top, so
    // place 2 changes from "drei" to "vier".
    ds->setSql(QStringList{QStringLiteral("Select * from Vertragstabelle where VertragsID >= :von"),
                           QStringLiteral("ORDER BY [VertragsID] DESC")});
    ds->setParam(QStringLiteral("von"), 2);
    ds->open();
    ds->setRecNo(2); // drei
    exec(QStringLiteral("INSERT INTO Vertraege (Vertragstitel) VALUES ('neu')"));
    Form1->tmr_refreshTimer();
    // another user's new row comes first: the place is kept, not the contract
    QCOMPARE(titles(), (QStringList{"neu", "vier", "drei", "zwei \"quoted\""}));
    QCOMPARE(ds->recNo(), 2);
    QCOMPARE(ds->sql().last(), QStringLiteral("ORDER BY [VertragsID] DESC"));
    QVERIFY(!Program.run.RefreshRunning);
    // a list that got shorter: the last row that exists
    ds->setRecNo(4);
    // Leaves only the keys 5 and 4 within the filter. The list stood on place 4, which is gone, so
    // it has to settle on place 2.
    exec(QStringLiteral("DELETE FROM Vertraege WHERE VertragsID IN (2, 3)"));
    Form1->tmr_refreshTimer();
    QCOMPARE(ds->recordCount(), 2);
    QCOMPARE(ds->recNo(), 2);
    // The grid counts rows from 0, so its row 1 is the dataset's place 2; the two must not drift
    // apart.
    QCOMPARE(byName<QTableView>(Form1, "DBAdvGrid1")->currentIndex().row(), 1);
}

void TstListCommands::refreshSkipsWhileDialogsShow()
{
    startWith(0);
    // Adds a row before each try, so that a reload is certain to change the record count and an
    // unchanged count proves that it was skipped.
    auto reloads = [&] {
        exec(QStringLiteral("INSERT INTO Vertraege (Vertragstitel) VALUES ('x')"));
        const int before = DM->VTabelle->recordCount();
        Form1->tmr_refreshTimer();
        return DM->VTabelle->recordCount() != before;
    };
    Form19->show();
    QVERIFY(!reloads());
    Form19->hide();
    QWidget editor;
    // The list of blockers holds plain pointers, so it is cleared below while the widget still
    // exists.
    Form1->autoRefresh()->blockers << &editor;
    editor.show();
    QVERIFY(!reloads());
    editor.hide();
    Form1->autoRefresh()->blockers.clear();
    QDialog modal(Form1);
    // Returns at once, unlike exec(), so the refresh can be tried while the dialog is showing.
    modal.open(); // any modal dialog of the program
    QVERIFY(!reloads());
    modal.close();
    Program.run.StartupPending = true;
    QVERIFY(!reloads());
    Program.run.StartupPending = false;
    // With every obstacle gone the refresh works again, so none of the skips above left something
    // blocked. The list now takes in all five added rows at once, from 4 to 9.
    QVERIFY(reloads());
}

void TstListCommands::refreshCommandAndTimerRule_data()
{
    QTest::addColumn<int>("refreshSeconds");
    QTest::addColumn<bool>("blocked");
    QTest::newRow("off") << 0 << false;
    QTest::newRow("every minute") << 60 << false;
    QTest::newRow("blocked, timer on") << 60 << true;
}

void TstListCommands::refreshCommandAndTimerRule()
{
    QFETCH(int, refreshSeconds);
    QFETCH(bool, blocked);
    startWith(refreshSeconds);
    QCOMPARE(Form1->tmr_refresh->isActive(), refreshSeconds != 0);
    // The option is in seconds, the timer's interval in milliseconds: 60 becomes 60000.
    if (refreshSeconds)
        QCOMPARE(Form1->tmr_refresh->interval(), refreshSeconds * 1000);
    exec(QStringLiteral("INSERT INTO Vertraege (Vertragstitel) VALUES ('neu')"));
    if (blocked)
        Form19->show();
    byName<QToolButton>(Form1, "btn_refresh")->setEnabled(true);
    byName<QToolButton>(Form1, "btn_refresh")->click();
    // The command obeys the same skip conditions as the timer: while the other form shows, the new
    // contract stays out of the list.
    QCOMPARE(DM->VTabelle->recordCount(), blocked ? 4 : 5);
    // A skipped refresh must leave the timer running as well, or the list would stop updating
    // after it.
    QCOMPARE(Form1->tmr_refresh->isActive(), refreshSeconds != 0);
    Form19->hide();
}

void TstListCommands::descriptionsFollowAfterReload()
{
    startWith(0);
    Dataset *ds = DM->VTabelle;
    ds->setSql(QStringLiteral("Select * from Vertragstabelle ORDER BY VertragsID DESC"));
    ds->open();
    ds->last(); // eins, with description m1
    QCOMPARE(DM->Memos->asString(QStringLiteral("MemoTitel")), QStringLiteral("m1"));
    // The order by descending key puts this contract on top and moves the others down one place,
    // so place 4 passes from key 1 to key 2.
    exec(QStringLiteral("INSERT INTO Vertraege (Vertragstitel) VALUES ('fünf')")); // key 5, has m5
    Form1->tmr_refreshTimer();
    // place 4 now holds "zwei": the descriptions shown are its own (none)
    QCOMPARE(ds->recNo(), 4);
    // The place number is 4 before and after the reload although the contract has changed, so the
    // descriptions cannot wait for the number to change.
    QCOMPARE(ds->asInteger(QStringLiteral("VertragsID")), 2);
    QCOMPARE(DM->Memos->recordCount(), 0);
    ds->setRecNo(1);
    QCOMPARE(DM->Memos->asString(QStringLiteral("MemoTitel")), QStringLiteral("m5"));
}

void TstListCommands::lookupsRefilledAfterTheReload()
{
    startWith(0);
    QList<bool> onUiThread;
    bool reloadOver = false;
    // The handlers note the thread they run in and whether the reload is already over by then; the
    // second one shows that more than one listener is served.
    connect(Form1->autoRefresh(), &AutoRefresh::lookupRefillDue, this, [&] {
        onUiThread << (QThread::currentThread() == qApp->thread());
        reloadOver = !Program.run.RefreshRunning;
    });
    connect(Form1->autoRefresh(), &AutoRefresh::lookupRefillDue, this,
            [&] { onUiThread << (QThread::currentThread() == qApp->thread()); });
    exec(QStringLiteral("INSERT INTO Vertraege (Vertragstitel) VALUES ('neu')")); // something to read
    Form1->tmr_refreshTimer();
    QCOMPARE(onUiThread.size(), 0); // nothing waits for the refill
    // Lets the event loop run until the signal has arrived. One signal with two handlers makes two
    // entries.
    QTRY_COMPARE(onUiThread.size(), 2);
    QCOMPARE(onUiThread, (QList<bool>{true, true}));
    QVERIFY(reloadOver);
}

void TstListCommands::masterTableEditorPostRefreshes()
{
    startWith(0);
    DM->VTabelle->setRecNo(3);
    // The editor's post does not touch this contract. That it turns up in the list afterwards
    // shows that posting alone set off a reload, as no refresh is called here.
    exec(QStringLiteral("INSERT INTO Vertraege (Vertragstitel) VALUES ('neu')"));
    Dataset *cfg = DM->Config;
    cfg->setSql(QStringLiteral("Select * From Vertragsarten"));
    cfg->open();
    cfg->append();
    cfg->setValue(QStringLiteral("Bezeichnung"), QStringLiteral("Leasing"));
    cfg->post();
    QCOMPARE(DM->VTabelle->recordCount(), 5);
    QCOMPARE(DM->VTabelle->recNo(), 3);
}

void TstListCommands::serverGoneDuringRefresh()
{
    startWith(60);
    // Without the view the list's query fails, which stands in for a server that no longer
    // answers.
    exec(QStringLiteral("DROP VIEW Vertragstabelle"));
    Form1->tmr_refreshTimer();
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QVERIFY(m_run->dialogs().messages()[0].text.startsWith(
        QStringLiteral("Die Vertragsliste konnte nicht aktualisiert werden")));
    // The flag has to be cleared on the failing path too, or the program would go on as if a
    // refresh were still running.
    QVERIFY(!Program.run.RefreshRunning);
    // the timer tries again at its next interval, and the same outage is
    // told once, not once per interval
    QVERIFY(Form1->tmr_refresh->isActive());
    // The view is still missing, so this refresh fails as well, but it must not add a second
    // message.
    Form1->tmr_refreshTimer();
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QVERIFY(Form1->tmr_refresh->isActive());
    QVERIFY(!Program.run.RefreshRunning);
}

QTEST_MAIN(TstListCommands)
#include "tst_listcommands.moc"
