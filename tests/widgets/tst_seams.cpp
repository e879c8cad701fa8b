// The clock and the opener: pinning "now" and "today" (nesting, day edges,
// other time specs), and handing files and links on as one URL each.
#include "tests/support/recordingopener.h"
#include "data/clock.h"
#include "widgets/dialogs.h"
#include "widgets/opener.h"

#include <QDir>
#include <QTemporaryFile>
#include <QtTest>
#include <unistd.h>

// Checks the two places where the program reaches outside itself: the time and the desktop. Both
// are replaced by objects that work through their lifetime: a Clock::Override pins the time until
// its scope ends, and a RecordingOpener collects requests that the test then reads back. The tests
// therefore open inner scopes where they need to see what holds after a guard is gone. The first
// and last tests use no such object and look at the plain behaviour.
class TstSeams : public QObject {
    Q_OBJECT
private slots:
    void clockRunsWhenNotPinned();
    void clockPinsNowAndToday_data();
    void clockPinsNowAndToday();
    void clockGuardsNestAndAdvance();
    void clockTakesOtherTimeSpecsAsTheSameInstant();

    void openerRecordsFilesAsOneUrl_data();
    void openerRecordsFilesAsOneUrl();
    void openerRecordsUrlsAndReportsFailure();
    void openerRefusesEmptyRequests();
    void openerLaunchesNothingHeadless();
};

void TstSeams::clockRunsWhenNotPinned()
{
    QVERIFY(!Clock::isPinned());
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = Clock::now();
    const QDateTime after = QDateTime::currentDateTime();
    // Two readings of the system clock enclose the tested one, so no tolerance is needed.
    QVERIFY(before <= now && now <= after);
    QCOMPARE(now.timeSpec(), Qt::LocalTime);
    const QDate today = Clock::today();
    // Midnight may fall between the readings, so either date is right.
    QVERIFY(today == before.date() || today == after.date());
}

void TstSeams::clockPinsNowAndToday_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::newRow("leap day, last second") << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59));
    QTest::newRow("new year, midnight") << QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    QTest::newRow("with milliseconds") << QDateTime(QDate(2023, 10, 29), QTime(12, 30, 15, 250));
}

void TstSeams::clockPinsNowAndToday()
{
    QFETCH(QDateTime, moment);
    {
        // Has its own scope so that the override is gone before the checks below.
        Clock::Override at(moment);
        QVERIFY(Clock::isPinned());
        QCOMPARE(Clock::now(), moment);
        QCOMPARE(Clock::today(), moment.date());
        QTest::qWait(20);
        QCOMPARE(Clock::now(), moment); // it does not run on
    }
    QVERIFY(!Clock::isPinned());
    // The pinned moments lie years back, so a clock still pinned could not come within 5 seconds.
    QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) < 5);
}

void TstSeams::clockGuardsNestAndAdvance()
{
    const QDateTime outerMoment(QDate(2024, 12, 31), QTime(23, 59, 30));
    const QDateTime innerMoment(QDate(2020, 6, 1), QTime(8, 0));
    Clock::Override outer(outerMoment);
    {
        Clock::Override inner(innerMoment);
        QCOMPARE(Clock::now(), innerMoment);
        // Changes the moment inside the same guard: 1 June plus 3 days is 4 June.
        inner.set(innerMoment.addDays(3));
        QCOMPARE(Clock::today(), QDate(2020, 6, 4));
    }
    // The end of the inner guard brings back the outer moment, not the running time.
    QCOMPARE(Clock::now(), outerMoment);

    // 23:59:30 plus 30 seconds is midnight, so day, month and year all change.
    outer.advanceSecs(30);
    QCOMPARE(Clock::now(), QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    QCOMPARE(Clock::today(), QDate(2025, 1, 1));
}

void TstSeams::clockTakesOtherTimeSpecsAsTheSameInstant()
{
    const QDateTime utc(QDate(2024, 7, 1), QTime(22, 30), Qt::UTC);
    Clock::Override at(utc);
    // QDateTime compares instants whatever their time spec, so the spec needs a check of its own.
    QCOMPARE(Clock::now().timeSpec(), Qt::LocalTime);
    QCOMPARE(Clock::now().toUTC(), utc);
    // Two hours east of UTC, 22:30 is already 00:30 on 2 July. The expected date is converted the
    // same way, so the test holds in any time zone.
    QCOMPARE(Clock::today(), utc.toLocalTime().date());
}

void TstSeams::openerRecordsFilesAsOneUrl_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("blanks") << "Vertrag 2024 final.pdf";
    QTest::newRow("shell characters") << "a;b & c $(rm -rf x) 'q' \"d\".txt";
    // In a URL "#" starts the fragment and "%" an escape; both must come back as part of the name.
    QTest::newRow("hash and percent") << "Nr#12 100%.docx";
    QTest::newRow("umlauts") << QString::fromUtf8("Kündigung Müller.pdf");
}

void TstSeams::openerRecordsFilesAsOneUrl()
{
    QFETCH(QString, name);
    // The file is not created; only the request is looked at.
    const QString path = QDir::tempPath() + QLatin1Char('/') + name;

    opener::RecordingOpener opened;
    QVERIFY(opener::openFile(path));
    QCOMPARE(opened.files(), QStringList{path});
    QCOMPARE(opened.requests().size(), 1);
    const QUrl url = opened.requests()[0].url;
    QVERIFY(url.isLocalFile());
    QCOMPARE(url.toLocalFile(), path);
    QVERIFY(opened.urls().isEmpty());
}

void TstSeams::openerRecordsUrlsAndReportsFailure()
{
    opener::RecordingOpener opened;
    const QUrl mail(QStringLiteral("mailto:info@example.com"));
    const QUrl web(QStringLiteral("https://example.com/a?b=c"));
    QVERIFY(opener::openUrl(mail));
    // From here on requests report failure but are still recorded, as the list below shows.
    opened.setResult(false);
    QVERIFY(!opener::openUrl(web));
    QCOMPARE(opened.urls(), (QList<QUrl>{mail, web}));
    QVERIFY(opened.files().isEmpty());

    // A relative path is opened relative to the current folder.
    const QString relative = QStringLiteral("anhang.pdf");
    // The result is ignored because failure is still set; what counts is the recorded path.
    opener::openFile(relative);
    QCOMPARE(opened.files().value(0), QDir::current().absoluteFilePath(relative));
}

void TstSeams::openerRefusesEmptyRequests()
{
    opener::RecordingOpener opened;
    QVERIFY(!opener::openFile(QString()));
    QVERIFY(!opener::openUrl(QUrl()));
    // Refused requests leave no record, unlike failed ones.
    QVERIFY(opened.requests().isEmpty());
}

void TstSeams::openerLaunchesNothingHeadless()
{
    // No handler and no screen: nothing may be started; the request goes to
    // stderr instead.
    if (!dialogs::isHeadless())
        QSKIP("needs a run without screen (QT_QPA_PLATFORM=offscreen)");
    QTemporaryFile errFile;
    QVERIFY(errFile.open());
    // Empties the buffer first, so that earlier output does not land in the file.
    std::fflush(stderr);
    // The redirection works on the descriptor and so catches output however it is written to
    // stderr; the copy is needed to restore it.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(errFile.handle(), STDERR_FILENO);
    const bool ok = opener::openUrl(QUrl(QStringLiteral("https://example.com/headless")));
    // Must come before the restore, or buffered text would go to the real stderr.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // The duplicated descriptor shares its file offset, which now stands behind the written text.
    errFile.seek(0);
    const QString err = QString::fromUtf8(errFile.readAll());

    // Checked only after stderr is restored, because a failing QVERIFY returns at once.
    QVERIFY(!ok);
    QVERIFY2(err.contains(QStringLiteral("https://example.com/headless")), qPrintable(err));
}

QTEST_MAIN(TstSeams)
#include "tst_seams.moc"
