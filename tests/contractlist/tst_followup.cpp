// The automatic extension and the follow-up check at start, on a running
// program with the clock pinned.
#include "tests/support/byname.h"
#include "data/programstate.h"
#include "data/programstate.h"
#include "app/startup.h"
#include "app/tform1.h"
#include "contractlist/followup.h"
#include "data/clock.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "widgets/dialogs.h"
#include "tests/support/fixtures.h"
#include "tests/support/testsupport.h"

#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {
// The pinned day of all tests. An end date of 2026-12-21 is not yet past, one of 2026-12-20 is.
const QDateTime Today(QDate(2026, 12, 21), QTime(10, 0));

QString dbValue(const QString &sql)
{
    QSqlQuery q(DM->ADOConnection1->db());
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<none>");
    const QVariant v = q.value(0);
    if (v.isNull())
        return QStringLiteral("NULL");
    // A driver may return a date column as a date or as text. Formatting the date gives the same
    // text that the fixtures use, so one expected string serves both backends.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}
} // namespace

// init() pins the clock and creates the program run but does not start it. Each test that needs
// the program prepares its own rows, queues an answer if a question will come, and then calls
// start(), which runs the extension and the follow-up check. Results are read from the recorded
// dialogs, the widgets and the database. extensionPeriods() tests the date arithmetic alone,
// without a start.
class TstFollowUp : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void extensionPeriods_data();
    void extensionPeriods();
    void extensionAtStart();
    void extensionOnMariaDb();
    void manyContractsEachByItsKey_data();
    void manyContractsEachByItsKey();
    void failedExtensionMovesNone();
    void lockedDatabaseStillStarts();
    void questionWithCount_data();
    void questionWithCount();
    void nothingDueAsksNothing();
    void failingCheckWarnsOnce();

private:
    // Declared before m_run so that the destructor too would end the program first and release the
    // clock afterwards, as cleanup() does.
    std::unique_ptr<Clock::Override> m_clock;
    std::unique_ptr<fixtures::ProgramRun> m_run;
};

void TstFollowUp::init()
{
    m_clock = std::make_unique<Clock::Override>(Today);
    m_run = std::make_unique<fixtures::ProgramRun>();
}

void TstFollowUp::cleanup()
{
    m_run.reset();
    m_clock.reset();
}

// A period is a letter and a count. Only a capital M means months; the rows with m and X show that
// other letters count as years.
void TstFollowUp::extensionPeriods_data()
{
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QDate>("moved"); // invalid: not a period, stays
    QTest::newRow("months") << QDate(2026, 12, 20) << "M3" << QDate(2027, 3, 20);
    QTest::newRow("years") << QDate(2026, 12, 20) << "J1" << QDate(2027, 12, 20);
    QTest::newRow("lower-case m is years") << QDate(2026, 12, 20) << "m3" << QDate(2029, 12, 20);
    QTest::newRow("other letter is years") << QDate(2026, 1, 5) << "X2" << QDate(2028, 1, 5);
    // A day that the target month lacks becomes its last day: 31 January plus one month is 28
    // February, or the 29th in a leap year.
    QTest::newRow("month end") << QDate(2026, 1, 31) << "M1" << QDate(2026, 2, 28);
    QTest::newRow("leap month end") << QDate(2024, 1, 31) << "M1" << QDate(2024, 2, 29);
    QTest::newRow("leap day plus a year") << QDate(2024, 2, 29) << "J1" << QDate(2025, 2, 28);
    // 14 months run over the turn of the year: March 2026 becomes May 2027, and the 31st is kept
    // because May has one.
    QTest::newRow("many months") << QDate(2026, 3, 31) << "M14" << QDate(2027, 5, 31);
    // Without a positive whole count there is no period. extendedEnd() then returns an invalid
    // date, which compares equal to QDate().
    QTest::newRow("count missing") << QDate(2026, 1, 1) << "M" << QDate();
    QTest::newRow("count not a number") << QDate(2026, 1, 1) << "Mx" << QDate();
    QTest::newRow("count zero") << QDate(2026, 1, 1) << "J0" << QDate();
    QTest::newRow("count negative") << QDate(2026, 1, 1) << "M-2" << QDate();
}

void TstFollowUp::extensionPeriods()
{
    QFETCH(QDate, end);
    QFETCH(QString, period);
    QFETCH(QDate, moved);
    const QDateTime got = followup::extendedEnd(QDateTime(end, QTime(0, 0)), period);
    QCOMPARE(got.date(), moved);
    // An invalid result has no time worth comparing; a valid one must stay at midnight.
    if (moved.isValid())
        QCOMPARE(got.time(), QTime(0, 0));
}

void TstFollowUp::extensionAtStart()
{
    // One contract for each case of the extension. The only follow-up date lies in 2030, so the
    // start has no reason to ask a question.
    m_run->prepareDatabase({QStringLiteral(
        "INSERT INTO Vertraege (VertragsID, Vertragstitel, VEnde, autoverl, KTermin, Wiedervorlage) VALUES "
        "(1, 'gestern M3', '2026-12-20 00:00:00', 'M3', '2026-09-20 00:00:00', '2030-01-01 00:00:00'),"
        "(2, 'vor zwei Jahren J1', '2024-12-01 00:00:00', 'J1', NULL, NULL),"
        "(3, 'heute', '2026-12-21 00:00:00', 'M1', NULL, NULL),"
        "(4, 'ohne Periode', '2026-01-01 00:00:00', NULL, NULL, NULL),"
        "(5, 'ohne Ende', NULL, 'M1', NULL, NULL),"
        "(6, 'kaputt', '2026-01-01 00:00:00', 'Mzz', NULL, NULL),"
        "(7, 'Monatsende', '2026-01-31 00:00:00', 'M1', NULL, NULL)")});
    m_run->start();
    QVERIFY(!Program.run.StartupPending);
    QCOMPARE(m_run->dialogs().messages().size(), 0); // no follow-up due, nothing asked
    const auto vende = [](int id) {
        return dbValue(QStringLiteral("SELECT VEnde FROM Vertraege WHERE VertragsID=%1").arg(id));
    };
    QCOMPARE(vende(1), QStringLiteral("2027-03-20 00:00:00"));
    // One year is added once, from 2024-12-01 to 2025-12-01, although the result is still more
    // than a year before the pinned day.
    QCOMPARE(vende(2), QStringLiteral("2025-12-01 00:00:00")); // one period per start, still past
    QCOMPARE(vende(3), QStringLiteral("2026-12-21 00:00:00")); // today is not before today
    QCOMPARE(vende(4), QStringLiteral("2026-01-01 00:00:00"));
    QCOMPARE(vende(5), QStringLiteral("NULL"));
    QCOMPARE(vende(6), QStringLiteral("2026-01-01 00:00:00")); // not a period: left alone, start goes on
    QCOMPARE(vende(7), QStringLiteral("2026-02-28 00:00:00"));
    // only the end date moves
    QCOMPARE(dbValue(QStringLiteral("SELECT KTermin FROM Vertraege WHERE VertragsID=1")),
             QStringLiteral("2026-09-20 00:00:00"));
    QCOMPARE(dbValue(QStringLiteral("SELECT Wiedervorlage FROM Vertraege WHERE VertragsID=1")),
             QStringLiteral("2030-01-01 00:00:00"));
    // the next start moves the two-year-old one on again
    m_run->stop();
    // The second start uses the same database, so it works on the dates the first one wrote. The
    // global program state has to be cleared in between, and the pause is set to zero again after
    // that.
    resetProgramState();
    StartupSequence::PauseMs = 0;
    m_run->start();
    // The second year is added now: 2025-12-01 becomes 2026-12-01. Contract 1 lies in the future
    // since the first start and stays.
    QCOMPARE(vende(2), QStringLiteral("2026-12-01 00:00:00"));
    QCOMPARE(vende(1), QStringLiteral("2027-03-20 00:00:00"));
}

void TstFollowUp::extensionOnMariaDb()
{
    QV_REQUIRE_MARIADB();
    // The same rules on the other backend: a month period, a leap day plus a year that lands on 28
    // February, and an end date of today that stays.
    m_run->prepareMariaDb({QStringLiteral(
        "INSERT INTO Vertraege (VertragsID, VEnde, autoverl) VALUES (1, '2026-12-20 00:00:00', 'M3'), (2, '2024-02-29 00:00:00', 'J1'), "
        "(3, '2026-12-21 00:00:00', 'J1')")});
    m_run->start();
    QVERIFY(!Program.run.StartupPending);
    QCOMPARE(dbValue(QStringLiteral("SELECT VEnde FROM Vertraege WHERE VertragsID=1")),
             QStringLiteral("2027-03-20 00:00:00"));
    QCOMPARE(dbValue(QStringLiteral("SELECT VEnde FROM Vertraege WHERE VertragsID=2")),
             QStringLiteral("2025-02-28 00:00:00"));
    QCOMPARE(dbValue(QStringLiteral("SELECT VEnde FROM Vertraege WHERE VertragsID=3")),
             QStringLiteral("2026-12-21 00:00:00"));
}

void TstFollowUp::manyContractsEachByItsKey_data()
{
    QTest::addColumn<bool>("mariaDb");
    QTest::addColumn<int>("due");
    for (const bool mariaDb : {false, true}) {
        // With 1 due contract there is no group of equal ones, as 0 is not below 1 / 2 = 0. With
        // 1234 the first 617 are alike, and 176 contracts that are not due are mixed in.
        for (const int due : {1, 27, 501, 1234}) {
            QTest::addRow("%s, %d due", mariaDb ? "MariaDB" : "SQLite", due) << mariaDb << due;
        }
    }
}

// Many due contracts with a few end dates and periods, keys interleaved
// with contracts that are not due: each due one moves by its own period,
// every other stays. Periods differing only in case or blanks move apart.
void TstFollowUp::manyContractsEachByItsKey()
{
    QFETCH(bool, mariaDb);
    QFETCH(int, due);
    if (mariaDb)
        QV_REQUIRE_MARIADB();
    // Combined with the periods by i % 3 and i % 6, each date meets two periods. 2024-02-29 gets
    // both "m2" and "M2", which must become 2026-02-28 and 2024-04-29; treating them as the same
    // period would move one of them wrongly.
    const QDate ends[] = {QDate(2026, 12, 20), QDate(2026, 1, 31), QDate(2024, 2, 29)};
    const struct {
        const char *period;
        // Years are written as months here, so addMonths() alone gives the expected date: "m2" is
        // two years and thus 24.
        int months; // 0: not a period, stays
    } periods[] = {{"M1", 1}, {"J1", 12}, {"m2", 24}, {"M 3", 3}, {"Mx", 0}, {"M2", 2}};
    QStringList values;
    QMap<int, QDate> expected;
    int id = 0;
    for (int i = 0; i < due; ++i) {
        // the first half all alike, one large group; then a few of each
        const bool alike = i < due / 2;
        const QDate end = alike ? ends[0] : ends[i % 3];
        const auto &p = alike ? periods[0] : periods[i % 6];
        // The key is raised while the row is built, so the expected entry below uses the same one.
        values << QStringLiteral("(%1, '%2 00:00:00', '%3')")
                      .arg(++id)
                      .arg(end.toString(Qt::ISODate), QLatin1String(p.period));
        expected.insert(id, p.months ? end.addMonths(p.months) : end);
        // Takes the next key, which puts gaps between the keys of the due contracts. An update
        // over a range of keys would move these rows too and fail.
        if (i % 7 == 3) { // not due: today and later stay
            values << QStringLiteral("(%1, '2026-12-21 00:00:00', 'M1')").arg(++id);
            expected.insert(id, QDate(2026, 12, 21));
        }
    }
    // All rows go in with one INSERT, and values is never empty because due is at least 1.
    const QStringList insert{QStringLiteral("INSERT INTO Vertraege (VertragsID, VEnde, autoverl) VALUES ") +
                             values.join(QLatin1Char(','))};
    m_run->prepare(mariaDb ? Provider::MySQL : Provider::SQLite, insert);
    m_run->start();
    QVERIFY(!Program.run.StartupPending);
    QCOMPARE(m_run->dialogs().messages().size(), 0);
    QSqlQuery q(DM->ADOConnection1->db());
    QVERIFY(q.exec(QStringLiteral("SELECT VertragsID, VEnde FROM Vertraege ORDER BY VertragsID")));
    QMap<int, QDate> got;
    while (q.next()) {
        // A date comes as QDateTime or as text depending on the driver; in the text form the first
        // ten characters are the ISO date.
        const QVariant v = q.value(1);
        got.insert(q.value(0).toInt(), v.typeId() == QMetaType::QDateTime
                                           ? v.toDateTime().date()
                                           : QDate::fromString(v.toString().left(10), Qt::ISODate));
    }
    // Comparing whole maps also catches missing and additional contracts, not just wrong dates.
    QCOMPARE(got, expected);
    QVERIFY(!DM->ADOConnection1->inTransaction());
}

void TstFollowUp::failedExtensionMovesNone()
{
    // Both contracts are due with the same date and period. The trigger aborts the update for
    // contract 2 only, so contract 1 shows whether the extension is all or nothing.
    m_run->prepareDatabase({
        QStringLiteral(
            "INSERT INTO Vertraege (VertragsID, VEnde, autoverl) VALUES (1, '2026-01-01 00:00:00', 'M1'), (2, '2026-01-01 00:00:00', 'M1')"),
        QStringLiteral(
            "CREATE TRIGGER frozen BEFORE UPDATE ON Vertraege WHEN NEW.VertragsID = 2 BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"),
    });
    m_run->start();
    // the error is shown once, in German with the reason, and the start goes on
    const auto &m = m_run->dialogs().messages();
    QCOMPARE(m.size(), 1);
    QCOMPARE(m[0].kind, dialogs::MsgKind::Warning);
    QVERIFY(m[0].text.startsWith(QStringLiteral("Die fälligen Verträge konnten nicht verlängert werden:\n")));
    // The reason given by the database, here the text raised by the trigger, has to reach the
    // user.
    QVERIFY(m[0].text.contains(QStringLiteral("gesperrt")));
    QVERIFY(!Program.run.StartupPending);
    QCOMPARE(DM->VTabelle->recordCount(), 2);
    // Contract 1 could have been moved on its own, but must be back at its old date once the
    // update of contract 2 fails.
    QCOMPARE(dbValue(QStringLiteral("SELECT VEnde FROM Vertraege WHERE VertragsID=1")),
             QStringLiteral("2026-01-01 00:00:00"));
    // A transaction left open after the failure would take in whatever the program writes later.
    QVERIFY(!DM->ADOConnection1->inTransaction());
}

void TstFollowUp::lockedDatabaseStillStarts()
{
    const QString file = m_run->prepareDatabase({QStringLiteral(
        "INSERT INTO Vertraege (VertragsID, VEnde, autoverl) VALUES (1, '2026-01-01 00:00:00', 'M1')")});
    // another program holds the write lock all through the start
    const QString name = QStringLiteral("otherProgram");
    {
        // This block ends the lives of the connection and its query before removeDatabase(), which
        // Qt requires; otherwise it warns that the connection is still in use.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(file);
        QVERIFY(other.open());
        QSqlQuery lock(other);
        // BEGIN IMMEDIATE takes the write lock at once but lets others read. The extension
        // therefore fails, while the list can still be loaded.
        QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
        m_run->start();
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
    const auto &m = m_run->dialogs().messages();
    QCOMPARE(m.size(), 1);
    QVERIFY(m[0].text.startsWith(QStringLiteral("Die fälligen Verträge konnten nicht verlängert werden:\n")));
    // Part of SQLite's own message, "database is locked".
    QVERIFY(m[0].text.contains(QStringLiteral("locked")));
    QVERIFY(!Program.run.StartupPending);
    // The list is filled although the extension could not be written.
    QCOMPARE(DM->VTabelle->recordCount(), 1);
    QCOMPARE(dbValue(QStringLiteral("SELECT VEnde FROM Vertraege WHERE VertragsID=1")),
             QStringLiteral("2026-01-01 00:00:00"));
    // a later start, with the lock gone, moves it
    m_run->stop();
    resetProgramState();
    StartupSequence::PauseMs = 0;
    m_run->start();
    // The contract is still past its end, so a start without the lock makes up for the move: 1
    // January plus one month.
    QCOMPARE(dbValue(QStringLiteral("SELECT VEnde FROM Vertraege WHERE VertragsID=1")),
             QStringLiteral("2026-02-01 00:00:00"));
}

void TstFollowUp::questionWithCount_data()
{
    QTest::addColumn<int>("due");
    QTest::addColumn<int>("answer");
    QTest::newRow("one, yes") << 1 << int(dialogs::Yes);
    QTest::newRow("three, yes") << 3 << int(dialogs::Yes);
    QTest::newRow("two, no") << 2 << int(dialogs::No);
}

void TstFollowUp::questionWithCount()
{
    QFETCH(int, due);
    QFETCH(int, answer);
    QStringList rows;
    // One date per due contract, so due may be 3 at most. The first is later today than the pinned
    // 10:00 and still counts as due.
    const QString dates[] = {QStringLiteral("2026-12-21 18:00:00"), QStringLiteral("2026-12-01 00:00:00"),
                             QStringLiteral("2020-05-05 00:00:00")};
    for (int i = 0; i < due; ++i)
        rows << QStringLiteral("INSERT INTO Vertraege (Vertragstitel, Wiedervorlage) VALUES ('fällig %1', '%2')")
                    .arg(i)
                    .arg(dates[i]);
    // Two contracts that must not be counted, one for tomorrow and one without a date. They
    // explain the due + 2 in the full list below.
    rows << QStringLiteral(
        "INSERT INTO Vertraege (Vertragstitel, Wiedervorlage) VALUES ('morgen', '2026-12-22 00:00:00'), ('ohne', NULL)");
    m_run->prepareDatabase(rows);
    // Queued before the start, because the question comes up during it.
    m_run->dialogs().answerNext(answer);
    m_run->start();
    QCOMPARE(m_run->dialogs().messages().size(), 1);
    QCOMPARE(m_run->dialogs().messages()[0].kind, dialogs::MsgKind::Confirmation);
    // The count is put into a fixed sentence, so a single follow-up also reads "1 Wiedervorlagen".
    QCOMPARE(m_run->dialogs().messages()[0].text,
             QStringLiteral("Es liegen %1 Wiedervorlagen vor, sollen die Wiedervorlagen angezeigt werden?").arg(due));
    if (answer == dialogs::Yes) {
        QCOMPARE(DM->VTabelle->recordCount(), due);
        // Yes leaves the filter bar as if the user had started criterion 16 by hand: criterion
        // locked, stop button shown. Stopping it brings back the full list.
        QCOMPARE(byName<QComboBox>(Form1, "ComboBox1")->currentIndex(), 16);
        QVERIFY(!byName<QComboBox>(Form1, "ComboBox1")->isEnabled());
        QVERIFY(byName<QToolButton>(Form1, "btn_StopFilter")->isVisible());
        QVERIFY(!byName<QToolButton>(Form1, "btn_StartFilter")->isVisible());
        byName<QToolButton>(Form1, "btn_StopFilter")->click();
        QCOMPARE(DM->VTabelle->recordCount(), due + 2);
    } else {
        QCOMPARE(DM->VTabelle->recordCount(), due + 2);
        QVERIFY(byName<QComboBox>(Form1, "ComboBox1")->isEnabled());
        // After No the list is the plain, unfiltered statement.
        QCOMPARE(DM->VTabelle->sqlText(), QStringLiteral("Select * from Vertragstabelle"));
    }
    // Whatever the answer, the program ends up on the first tab with the dataset MemoTitel open.
    QCOMPARE(byName<QTabWidget>(Form1, "AdvOfficePager1")->currentIndex(), 0);
    QVERIFY(DM->MemoTitel->isActive());
}

void TstFollowUp::nothingDueAsksNothing()
{
    m_run->prepareDatabase({QStringLiteral(
        "INSERT INTO Vertraege (Vertragstitel, Wiedervorlage) VALUES ('morgen', '2026-12-22 00:00:00')")});
    m_run->start();
    QCOMPARE(m_run->dialogs().messages().size(), 0);
    QCOMPARE(DM->VTabelle->recordCount(), 1);
    // The list stands on its first record after an undisturbed start.
    QCOMPARE(DM->VTabelle->recNo(), 1);
}

void TstFollowUp::failingCheckWarnsOnce()
{
    m_run->prepareDatabase({QStringLiteral("INSERT INTO Vertraege (Vertragstitel) VALUES ('eins')")});
    m_run->start();
    QVERIFY(!Program.run.StartupPending);
    // the database goes away before a login runs the check again
    DM->ADOConnection1->close();
    // The check first warns and then falls back to the full list, whose failure leaves CheckWV()
    // as a DbError. The test expects both, in that order.
    QVERIFY_THROWS_EXCEPTION(DbError, Form1->CheckWV()); // the full list cannot be read either
    const auto &m = m_run->dialogs().messages();
    QCOMPARE(m.size(), 1);
    QCOMPARE(m[0].kind, dialogs::MsgKind::Warning);
    QVERIFY(m[0].text.startsWith(QStringLiteral("Die Wiedervorlagen konnten nicht geprüft werden")));
    // A count that could not be read must not be reported as no follow-ups.
    QVERIFY(!m_run->dialogs().messageTexts().contains(QStringLiteral("Es liegen keine aktuellen Wiedervorlagen vor!")));
}

QTEST_MAIN(TstFollowUp)
#include "tst_followup.moc"
