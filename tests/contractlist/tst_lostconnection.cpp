// The contract list on the private MariaDB server when the program's
// connection is lost (ended from a second connection, as an administrator's
// KILL or the server's idle timeout does): "Aktualisieren", a delete and the
// layout stored at close work after one new connect; with the server
// stopped, "Aktualisieren" says so in German and the list keeps its rows.
#include "tests/support/byname.h"
#include "app/tform1.h"
#include "data/connection.h"
#include "data/datamodule.h"
#include "data/programstate.h"
#include "widgets/busynoticewidget.h"
#include "widgets/dialogs.h"
#include "tests/support/fixtures.h"
#include "tests/support/privatemariadb.h"
#include "tests/support/testsupport.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include <stdexcept>

namespace {
// Four rows are the baseline for the counts below: start() expects 4, an insert from another
// connection makes 5, a delete leaves 3.
const QStringList Contracts = {
    QStringLiteral("INSERT INTO Vertraege (Vertragstitel, VEnde) VALUES "
                   "('Wartung Drucker', '2027-03-31 00:00:00'), ('Reinigung', '2027-06-30 00:00:00'), "
                   "('Wartung Heizung', '2027-09-30 00:00:00'), ('Leasing', NULL)"),
};

int column(const QString &field) { return fixtures::listColumn(field); }

QTableView *grid() { return byName<QTableView>(Form1, "DBAdvGrid1"); }

// Asks over the program's own connection, since CONNECTION_ID() answers for the session that sends
// it. A failed query gives an empty string, so callers test for that before they use the number.
QString connectionId()
{
    QSqlQuery q(DM->ADOConnection1->db());
    if (!q.exec(QStringLiteral("SELECT CONNECTION_ID()")) || !q.next())
        return QString();
    return q.value(0).toString();
}

void clickRefresh()
{
    // A click on a disabled button does nothing, so the action is switched on before the button is
    // clicked.
    byName<QAction>(Form1, "mm_refresh")->setEnabled(true);
    QTest::mouseClick(byName<QToolButton>(Form1, "btn_refresh"), Qt::LeftButton);
}
} // namespace

// The tests call start() themselves, not init(), because those with a PrivateMariaDb of their own
// must have it running before the database is prepared. A test then breaks the connection or the
// server, acts through the window, and compares the messages, the dataset and the server.
class TstLostConnection : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void refreshAfterKilledConnection();
    void deleteAfterKilledConnection();
    void layoutAtCloseAfterKilledConnection();
    void refreshWithTheServerStopped();
    void refreshWithTheServerFrozen();
    void timerRefreshesAgainAfterAnOutage();

private:
    void start();
    // Runs statements on a connection of its own, as another program does.
    void otherProgram(const QStringList &statements);
    void killProgramsConnection();
    // Reads by database name and not through DM, so the result can be held against what the
    // program's list shows, even after the window has closed.
    QVariant serverValue(const QString &sql);

    std::unique_ptr<fixtures::ProgramRun> m_run;
    // Set by start(). otherProgram() and serverValue() use it, so they come after start().
    QString m_db;
};

void TstLostConnection::init()
{
    QV_REQUIRE_MARIADB();
    m_run = std::make_unique<fixtures::ProgramRun>();
}

void TstLostConnection::cleanup() { m_run.reset(); }

void TstLostConnection::start()
{
    // The database is filled before the program starts, so the four rows are there when the list
    // first loads.
    m_db = m_run->prepareMariaDb(Contracts);
    m_run->start();
    QVERIFY(!Program.run.StartupPending);
    QCOMPARE(DM->VTabelle->recordCount(), 4);
    // Messages from the start are dropped, so the message counts in a test cover that test's own
    // steps.
    m_run->dialogs().clearRecords();
}

void TstLostConnection::otherProgram(const QStringList &statements)
{
    // The exception becomes a test failure with its text instead of leaving the test function.
    try {
        fixtures::mariaDbExec(m_db, statements);
    } catch (const std::runtime_error &e) {
        QFAIL(e.what());
    }
}

QVariant TstLostConnection::serverValue(const QString &sql) { return fixtures::mariaDbValue(m_db, sql); }

void TstLostConnection::killProgramsConnection()
{
    // The number has to be fetched before the KILL, and over the connection that is to die. The
    // KILL itself goes out over the other one.
    const QString id = connectionId();
    QVERIFY(!id.isEmpty());
    otherProgram({QStringLiteral("KILL CONNECTION %1").arg(id)});
}

void TstLostConnection::refreshAfterKilledConnection()
{
    start();
    const QString before = connectionId();
    killProgramsConnection();
    // Added after the KILL, so the fifth row can reach the list just by a reload over a working
    // connection.
    otherProgram({QStringLiteral("INSERT INTO Vertraege (Vertragstitel) VALUES ('neu von nebenan')")});
    clickRefresh();
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
    QCOMPARE(DM->VTabelle->recordCount(), 5);
    QCOMPARE(grid()->model()->rowCount(), 5);
    QVERIFY(fixtures::listValues(QStringLiteral("Vertragstitel")).contains(QStringLiteral("neu von nebenan")));
    // A number that is present and differs from the earlier one shows that the program now has a
    // new session.
    const QString after = connectionId();
    QVERIFY(!after.isEmpty() && after != before);
}

void TstLostConnection::deleteAfterKilledConnection()
{
    start();
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                      grid()->visualRect(grid()->model()->index(1, column(QStringLiteral("Vertragstitel")))).center());
    // Taken from the current record after the click, not assumed from the insert order. It is kept
    // because the record is gone when the last check needs it.
    const QString title = DM->VTabelle->asString(QStringLiteral("Vertragstitel"));
    killProgramsConnection();
    // Queued before the click, because the question comes up while the click is being handled.
    m_run->dialogs().answerNext(dialogs::Yes);
    byName<QAction>(Form1, "mm_delete")->setEnabled(true);
    QTest::mouseClick(byName<QToolButton>(Form1, "btn_Contractdelete"), Qt::LeftButton);
    const QStringList texts = m_run->dialogs().messageTexts();
    QCOMPARE(texts.size(), 1); // the question only
    QVERIFY(texts[0].startsWith(QStringLiteral("Soll der Vertrag mit der Bezeichnung \"%1\"").arg(title)));
    // Checked on the server and in the list: 4 - 1 = 3 in both, so the row was deleted for good
    // and the grid followed.
    QCOMPARE(serverValue(QStringLiteral("SELECT COUNT(*) FROM Vertraege")).toInt(), 3);
    QCOMPARE(DM->VTabelle->recordCount(), 3);
    QVERIFY(!fixtures::listValues(QStringLiteral("Vertragstitel")).contains(title));
}

void TstLostConnection::layoutAtCloseAfterKilledConnection()
{
    start();
    // The width 150 exists just in the header until the window closes. The value read from Columns
    // afterwards proves that the store got through on a new connection.
    grid()->horizontalHeader()->resizeSection(column(QStringLiteral("VertragsNr")), 150);
    killProgramsConnection();
    Form1->close();
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
    QCOMPARE(serverValue(QStringLiteral("SELECT Width FROM Columns WHERE Fieldname = 'VertragsNr'")).toInt(), 150);
}

void TstLostConnection::refreshWithTheServerStopped()
{
    // Started before start(), which prepares its database on this server. It is a local object, so
    // the program has to be stopped before the function ends.
    testsupport::PrivateMariaDb server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    start();
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                      grid()->visualRect(grid()->model()->index(2, column(QStringLiteral("Vertragstitel")))).center());
    const QStringList shown = fixtures::listValues(QStringLiteral("Vertragstitel"));
    QVERIFY(server.stop());
    clickRefresh();
    const QStringList texts = m_run->dialogs().messageTexts();
    QCOMPARE(texts.size(), 1);
    // Compares the beginning of the text and leaves open whatever follows it.
    QVERIFY2(texts[0].startsWith(QStringLiteral("Die Vertragsliste konnte nicht aktualisiert werden:\n"
                                                "Die Verbindung zum Datenbankserver ist unterbrochen und konnte nicht "
                                                "wiederhergestellt werden.")),
             qPrintable(texts[0]));
    QVERIFY(DM->VTabelle->isActive());
    QCOMPARE(fixtures::listValues(QStringLiteral("Vertragstitel")), shown);
    QCOMPARE(grid()->model()->rowCount(), 4);
    // The click went to model row 2, and recNo() counts from 1, so the selected record is still
    // number 3 after the failed refresh.
    QCOMPARE(DM->VTabelle->recNo(), 3);
    m_run->stop(); // while the settings still name the stopped server
}

// A server that stops answering with the connection open (a cut cable):
// the window paints on, the notice says so after a second, and the message
// comes within 15 seconds; the list keeps its rows.
void TstLostConnection::refreshWithTheServerFrozen()
{
    testsupport::PrivateMariaDb server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    start();
    auto *notice = dynamic_cast<BusyNoticeWidget *>(BusyNotice::current());
    QVERIFY(notice);
    QElapsedTimer since;
    // -1 means not shown yet. The handler below keeps the first showing and passes over later
    // signals.
    qint64 shownAfter = -1;
    QString shownText;
    bool onTheWindow = false;
    connect(notice, &BusyNoticeWidget::shown, this, [&](QFrame *box) {
        if (shownAfter >= 0)
            return;
        shownAfter = since.elapsed();
        shownText = byName<QLabel>(box, "busyNoticeText")->text();
        onTheWindow = box->window() == Form1 && box->isVisible();
    });
    const QStringList shown = fixtures::listValues(QStringLiteral("Vertragstitel"));
    QVERIFY(server.freeze());
    // Started after the freeze and right before the click, so both measured times leave out the
    // work of freezing.
    since.start();
    clickRefresh();
    const qint64 took = since.elapsed();
    // Resumed before the checks, since a failed check leaves the function and the server would
    // stay frozen.
    QVERIFY(server.resume());
    QVERIFY2(took < 15000, qPrintable(QString::number(took)));
    // The notice is due after one second; 950 leaves a little room for a timer that fires early.
    QVERIFY2(shownAfter >= 950 && shownAfter < 2000, qPrintable(QString::number(shownAfter)));
    QCOMPARE(shownText, QStringLiteral("Warte auf den Datenbankserver …"));
    QVERIFY(onTheWindow);
    QVERIFY(!notice->box());
    const QStringList texts = m_run->dialogs().messageTexts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts[0].startsWith(QStringLiteral("Die Vertragsliste konnte nicht aktualisiert werden:\n")),
             qPrintable(texts[0]));
    QCOMPARE(fixtures::listValues(QStringLiteral("Vertragstitel")), shown);
    // the server answers again: the next refresh works
    m_run->dialogs().clearRecords();
    clickRefresh();
    QCOMPARE(m_run->dialogs().messageTexts(), QStringList());
    QCOMPARE(DM->VTabelle->recordCount(), 4);
    m_run->stop();
}

void TstLostConnection::timerRefreshesAgainAfterAnOutage()
{
    testsupport::PrivateMariaDb server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    start();
    auto *timer = Form1->findChild<QTimer *>(QStringLiteral("tmr_refresh"));
    QVERIFY(timer);
    // Set before refreshTimerOnByRule(), so the timer starts with the one-second interval.
    Program.options.RefreshSeconds = 1;
    Form1->refreshTimerOnByRule();
    QVERIFY(timer->isActive());

    QVERIFY(server.stop());
    // Nothing is clicked here: the waiting runs the event loop, and a timer tick has to meet the
    // stopped server.
    QTRY_COMPARE_WITH_TIMEOUT(m_run->dialogs().messageTexts().size(), 1, 15000);
    QVERIFY2(m_run->dialogs().messageTexts()[0].startsWith(
                 QStringLiteral("Die Vertragsliste konnte nicht aktualisiert werden")),
             qPrintable(m_run->dialogs().messageTexts()[0]));
    // more ticks of the same outage: the timer goes on, and says nothing more
    QTest::qWait(3500);
    // 3.5 seconds leave room for about three more ticks at one second each, yet the count stays at
    // 1.
    QCOMPARE(m_run->dialogs().messageTexts().size(), 1);
    QVERIFY(timer->isActive());
    QCOMPARE(DM->VTabelle->recordCount(), 4);

    QVERIFY2(server.restart(), qPrintable(server.error()));
    otherProgram({QStringLiteral("INSERT INTO Vertraege (Vertragstitel) VALUES ('nach dem Ausfall')")});
    // The restarted server still has the four rows, so the new one makes 5, again brought in by a
    // tick.
    QTRY_COMPARE_WITH_TIMEOUT(DM->VTabelle->recordCount(), 5, 15000);
    QVERIFY(fixtures::listValues(QStringLiteral("Vertragstitel")).contains(QStringLiteral("nach dem Ausfall")));
    QCOMPARE(m_run->dialogs().messageTexts().size(), 1);

    // a second outage is told again
    QVERIFY(server.stop());
    // The records are not cleared in between, so the count goes from 1 to 2: a refresh that worked
    // makes the next outage count as new.
    QTRY_COMPARE_WITH_TIMEOUT(m_run->dialogs().messageTexts().size(), 2, 15000);
    // Stopped first, so no further tick runs into the stopped server while the program shuts down.
    timer->stop();
    m_run->stop();
}

QTEST_MAIN(TstLostConnection)
#include "tst_lostconnection.moc"
