// The display text of stored cells as UTF-8 bytes: for every kind of cell
// the bytes of DatasetModel::displayText(), also where a text is not clean
// UTF-8 and where the local clock is put forward or back.
#include "data/celltext.h"
#include "data/dataset.h"
#include "data/datasetmodel.h"

#include <QDateTime>
#include <QLocale>
#include <QtTest>
#include <ctime>
#include <limits>

namespace {
// The local time zone while it lives.
class TimeZone {
public:
    // Both members take the old state before the body replaces TZ. m_had tells an unset variable
    // from one set to an empty value, which the bytes in m_old alone would not show reliably.
    explicit TimeZone(const QByteArray &zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        set(zone);
    }
    // Puts the former zone back, or removes TZ again where there was none, so a row's zone does
    // not reach the next row.
    ~TimeZone() { m_had ? set(m_old) : (qunsetenv("TZ"), tzset()); }

private:
    static void set(const QByteArray &zone)
    {
        qputenv("TZ", zone);
        // The C library rereads TZ here, so this has to follow qputenv().
        tzset();
    }
    bool m_had;
    QByteArray m_old;
};
} // namespace

class TstCellText : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the rows. The expected amounts depend on it: German writes 1234.5 as
    // "1.234,5".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void asTheGridShowsIt_data();
    void asTheGridShowsIt();
};

// A row fills either value or stored. A null stored sends value through addVariant(); otherwise
// value stays empty and the raw bytes go in through addText().
void TstCellText::asTheGridShowsIt_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("stored"); // a text cell's bytes as read, when not null
    QTest::addColumn<QByteArray>("text");
    const QByteArray utc = "UTC", berlin = "Europe/Berlin", santiago = "America/Santiago";
    // Builds a local date and time from its clock fields. The row's own zone is not yet set at
    // this point; asTheGridShowsIt() sets it later.
    const auto at = [](int y, int m, int d, int h = 0, int min = 0, int s = 0) {
        return QVariant(QDateTime(QDate(y, m, d), QTime(h, min, s)));
    };
    QTest::newRow("null") << utc << QVariant() << QByteArray() << QByteArray("");
    QTest::newRow("flags") << utc << QVariant(true) << QByteArray() << QByteArray("TRUE");
    QTest::newRow("flag off") << utc << QVariant(false) << QByteArray() << QByteArray("FALSE");
    QTest::newRow("negative integer") << utc << QVariant(-42) << QByteArray() << QByteArray("-42");
    // This number has no positive counterpart in 64 bits, so formatting it by negating first would
    // overflow.
    QTest::newRow("smallest 64-bit integer")
        << utc << QVariant(std::numeric_limits<qint64>::min()) << QByteArray() << QByteArray("-9223372036854775808");
    QTest::newRow("unsigned beyond 64-bit signed")
        << utc << QVariant(std::numeric_limits<quint64>::max()) << QByteArray() << QByteArray("18446744073709551615");
    QTest::newRow("amount in the user's locale") << utc << QVariant(1234.5) << QByteArray() << QByteArray("1.234,5");
    // As a double the sum is 0.30000000000000004; at 15 significant digits that becomes 0,3.
    QTest::newRow("amount rounded to 15 digits") << utc << QVariant(0.1 + 0.2) << QByteArray() << QByteArray("0,3");
    QTest::newRow("large amount") << utc << QVariant(1e20) << QByteArray() << QByteArray("1E+20");
    QTest::newRow("date at midnight") << utc << at(2026, 6, 30) << QByteArray() << QByteArray("30.06.2026");
    QTest::newRow("date only") << utc << QVariant(QDate(2026, 2, 1)) << QByteArray() << QByteArray("01.02.2026");
    QTest::newRow("date and time") << utc << at(2026, 1, 31, 14, 30) << QByteArray() << QByteArray("31.01.2026 14:30");
    // Only exactly 00:00:00 drops the time. 00:00:30 keeps it, although the seconds themselves are
    // not shown.
    QTest::newRow("seconds after midnight")
        << utc << at(2026, 1, 1, 0, 0, 30) << QByteArray() << QByteArray("01.01.2026 00:00");
    // Seconds are cut, not rounded: rounding 23:59:59 up would give the next day.
    QTest::newRow("last minute of the day")
        << utc << at(1999, 12, 31, 23, 59, 59) << QByteArray() << QByteArray("31.12.1999 23:59");
    QTest::newRow("year with three digits") << utc << at(812, 3, 5) << QByteArray() << QByteArray("05.03.0812");
    QTest::newRow("year with five digits") << utc << at(12345, 3, 15) << QByteArray() << QByteArray("15.03.12345");
    QTest::newRow("year before Christ") << utc << at(-44, 3, 15) << QByteArray() << QByteArray("15.03.-0044");
    QTest::newRow("summer time") << berlin << at(2024, 7, 1, 8, 5) << QByteArray() << QByteArray("01.07.2024 08:05");
    // Berlin goes from 02:00 straight to 03:00 on this day, so 02:30 does not exist and the text
    // is empty.
    QTest::newRow("hour the clock skips") << berlin << at(2024, 3, 31, 2, 30) << QByteArray() << QByteArray("");
    QTest::newRow("day the clock skips, after the change")
        << berlin << at(2024, 3, 31, 3, 30) << QByteArray() << QByteArray("31.03.2024 03:30");
    // The clock goes back from 03:00 to 02:00, so 02:30 occurs twice. Both give the same text.
    QTest::newRow("hour that comes twice")
        << berlin << at(2024, 10, 27, 2, 30) << QByteArray() << QByteArray("27.10.2024 02:30");
    // In Santiago this day begins at 01:00. A plain date stored as midnight thus falls into the
    // gap and shows nothing.
    QTest::newRow("midnight the clock skips") << santiago << at(2024, 9, 8) << QByteArray() << QByteArray("");
    QTest::newRow("the day before it") << santiago << at(2024, 9, 7) << QByteArray() << QByteArray("07.09.2024");
    QTest::newRow("empty text") << utc << QVariant(QString()) << QByteArray() << QByteArray("");
    // The expected literal is split before "e", because a hex escape takes in all hex digits that
    // follow it.
    QTest::newRow("umlauts") << utc << QVariant(QStringLiteral("Größe €")) << QByteArray()
                             << QByteArray("Gr\xC3\xB6\xC3\x9F"
                                           "e \xE2\x82\xAC");
    QTest::newRow("quotes and line breaks stay")
        << utc << QVariant(QStringLiteral("a\"b\r\nc")) << QByteArray() << QByteArray("a\"b\r\nc");
    // The explicit length 3 keeps the zero byte; without it the text would end after "a".
    QTest::newRow("zero byte") << utc << QVariant(QString::fromUtf8("a\0b", 3)) << QByteArray()
                               << QByteArray("a\0b", 3);
    QTest::newRow("byte-order mark in front is dropped") << utc << QVariant()
                                                         << QByteArray("\xEF\xBB\xBF"
                                                                       "Anfang")
                                                         << QByteArray("Anfang");
    QTest::newRow("byte-order mark inside stays") << utc << QVariant()
                                                  << QByteArray("a\xEF\xBB\xBF"
                                                                "b")
                                                  << QByteArray("a\xEF\xBB\xBF"
                                                                "b");
    // FF cannot occur in UTF-8; it becomes the replacement character U+FFFD, bytes EF BF BD.
    QTest::newRow("stored text not UTF-8") << utc << QVariant() << QByteArray("ab\xFF") << QByteArray("ab\xEF\xBF\xBD");
    // The expected text is computed by Qt, so the number of replacement characters follows its
    // decoder.
    QTest::newRow("overlong zero") << utc << QVariant() << QByteArray("\xC0\x80z")
                                   << QString::fromUtf8("\xC0\x80z").toUtf8();
    QTest::newRow("bytes") << utc << QVariant(QByteArray("xyz")) << QByteArray() << QByteArray("xyz");
    QTest::newRow("bytes not UTF-8") << utc << QVariant(QByteArray("\xFEx")) << QByteArray()
                                     << QByteArray("\xEF\xBF\xBDx");
}

void TstCellText::asTheGridShowsIt()
{
    QFETCH(QByteArray, zone);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, text);
    // Set before the cell is stored and kept until the function returns, so storing and all the
    // formatting below use the row's zone.
    const TimeZone tz(zone);
    rowstore::RowStore cells;
    cells.beginRow();
    cells.addInt(7); // a cell before it, as in a row
    // isNull() and not isEmpty(): only a null array means that the row has no raw bytes.
    if (stored.isNull())
        cells.addVariant(value);
    else
        cells.addText(stored.constData(), stored.size());
    cells.endRow();
    // One span for each of the two cells; spans[1] is the one under test.
    rowstore::RowRef spans[2];
    rowstore::cellSpans(cells.row(0), 2, spans);

    CellText cellText;
    QCOMPARE(cellText.of(spans[1]).toByteArray(), text);
    // The reference: the same cell decoded and shown by the model must give the same bytes, so
    // table, CellText and model have to agree.
    QCOMPARE(DatasetModel::displayText(rowstore::decodeCell(spans[1])).toUtf8(), text);
    // asked again (the days known by then), and from a second object sharing them
    QCOMPARE(cellText.of(spans[1]).toByteArray(), text);
    auto weeks = std::make_shared<CellText::Weeks>();
    CellText first(weeks), second(weeks);
    QCOMPARE(first.of(spans[1]).toByteArray(), text);
    QCOMPARE(second.of(spans[1]).toByteArray(), text);
}

QTEST_GUILESS_MAIN(TstCellText)
#include "tst_celltext.moc"
