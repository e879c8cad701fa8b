// The notice date from the contract end and a notice period, and the
// follow-up date from the notice date.
#include "editor/noticedates.h"

#include <QtTest>

// Checks two date calculations with table-driven tests: each _data() slot fills the rows that the
// slot of the same name then runs through, one call per row. Both functions count backwards from
// the date they are given, whatever the sign of the count. The rows fix month ends, leap days and
// input that gives no date.
class TstNoticeDates : public QObject {
    Q_OBJECT
private slots:
    void noticeDate_data();
    void noticeDate();
    void followUpDate_data();
    void followUpDate();
};

void TstNoticeDates::noticeDate_data()
{
    QTest::addColumn<QDate>("end");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QDate>("notice"); // invalid: left alone
    QTest::newRow("3 months to a shorter month") << QDate(2017, 5, 31) << 3 << "M" << QDate(2017, 2, 28);
    QTest::newRow("leap year") << QDate(2016, 5, 31) << 3 << "M" << QDate(2016, 2, 29);
    // The sign is dropped: -3 and 3 both go back three months.
    QTest::newRow("negative count") << QDate(2017, 5, 31) << -3 << "M" << QDate(2017, 2, 28);
    QTest::newRow("lower-case unit") << QDate(2017, 5, 31) << 3 << "m" << QDate(2017, 2, 28);
    QTest::newRow("day kept") << QDate(2017, 3, 15) << 1 << "M" << QDate(2017, 2, 15);
    QTest::newRow("over the year") << QDate(2017, 1, 31) << 12 << "M" << QDate(2016, 1, 31);
    // One month back would be 30 February, so the last day of that month is taken, the 29th in
    // 2020.
    QTest::newRow("30th to February") << QDate(2020, 3, 30) << 1 << "M" << QDate(2020, 2, 29);
    // 42 days back: 31 lead to 30 April, 11 more to the 19th.
    QTest::newRow("6 weeks") << QDate(2017, 5, 31) << 6 << "W" << QDate(2017, 4, 19);
    QTest::newRow("weeks over a leap day") << QDate(2016, 3, 7) << 1 << "w" << QDate(2016, 2, 29);
    QTest::newRow("negative weeks") << QDate(2017, 5, 31) << -6 << "W" << QDate(2017, 4, 19);
    QTest::newRow("no count") << QDate(2017, 5, 31) << 0 << "M" << QDate(2017, 5, 31);
    // The unit is M or W in either case; anything else gives an invalid date, and a trailing blank
    // is not trimmed.
    QTest::newRow("other unit") << QDate(2017, 5, 31) << 3 << "J" << QDate();
    QTest::newRow("unit with a blank") << QDate(2017, 5, 31) << 3 << "M " << QDate();
    QTest::newRow("no unit") << QDate(2017, 5, 31) << 3 << "" << QDate();
    QTest::newRow("no contract end") << QDate() << 3 << "M" << QDate();
}

void TstNoticeDates::noticeDate()
{
    QFETCH(QDate, end);
    QFETCH(int, count);
    QFETCH(QString, unit);
    QTEST(noticedates::noticeDate(end, count, unit), "notice");
}

void TstNoticeDates::followUpDate_data()
{
    QTest::addColumn<QDate>("notice");
    QTest::addColumn<int>("weeks");
    QTest::addColumn<QDate>("followUp");
    QTest::newRow("4 weeks") << QDate(2017, 2, 28) << 4 << QDate(2017, 1, 31);
    QTest::newRow("negative period") << QDate(2017, 2, 28) << -4 << QDate(2017, 1, 31);
    QTest::newRow("over a leap day") << QDate(2016, 3, 14) << 2 << QDate(2016, 2, 29);
    QTest::newRow("no period") << QDate(2017, 2, 28) << 0 << QDate(2017, 2, 28);
    QTest::newRow("no notice date") << QDate() << 4 << QDate();
}

void TstNoticeDates::followUpDate()
{
    QFETCH(QDate, notice);
    QFETCH(int, weeks);
    QTEST(noticedates::followUpDate(notice, weeks), "followUp");
}

// No application object is created, since date arithmetic needs no event loop.
QTEST_APPLESS_MAIN(TstNoticeDates)
#include "tst_noticedates.moc"
