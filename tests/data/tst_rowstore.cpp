// The row store on its own: every kind of cell comes back as it went in,
// including integers at the edges of their encodings, texts and bytes
// longer than a block, and rows written across the end of a block.
#include "data/rowstore.h"

#include <QtTest>
#include <limits>

using namespace rowstore;

class TstRowStore : public QObject {
    Q_OBJECT
private slots:
    void cellsRoundTrip_data();
    void cellsRoundTrip();
    void rowLargerThanABlock();
    void rowsAcrossBlockEnds();
    void replacedCellKeepsTheOthers();
    void cellByCellEqualsEncoded();
};

// in is what goes into the row, out what must come back. They differ where a value returns in
// another type, for example a date as a date-time.
void TstRowStore::cellsRoundTrip_data()
{
    QTest::addColumn<QVariant>("in");
    QTest::addColumn<QVariant>("out");
    // Kept as 64-bit values so that i32min - 1 and i32max + 1 below do not overflow.
    const qint64 i32min = std::numeric_limits<qint32>::min(), i32max = std::numeric_limits<qint32>::max();
    const qint64 i64min = std::numeric_limits<qint64>::min(), i64max = std::numeric_limits<qint64>::max();
    QTest::newRow("null") << QVariant() << QVariant();
    QTest::newRow("false") << QVariant(false) << QVariant(false);
    QTest::newRow("true") << QVariant(true) << QVariant(true);
    QTest::newRow("zero") << QVariant(0) << QVariant(0);
    // The input is a 64-bit integer but comes back as a 32-bit one: the value decides the type,
    // not the type it was given in.
    QTest::newRow("int32 min") << QVariant(i32min) << QVariant(qint32(i32min));
    QTest::newRow("int32 max") << QVariant(i32max) << QVariant(qint32(i32max));
    // One step outside the 32-bit range on either side, the value must stay 64-bit.
    QTest::newRow("below int32") << QVariant(i32min - 1) << QVariant(i32min - 1);
    QTest::newRow("above int32") << QVariant(i32max + 1) << QVariant(i32max + 1);
    QTest::newRow("int64 min") << QVariant(i64min) << QVariant(i64min);
    QTest::newRow("int64 max") << QVariant(i64max) << QVariant(i64max);
    // 4294967295 does not fit a signed 32-bit integer, so it returns as a signed 64-bit one.
    QTest::newRow("uint32 max") << QVariant(std::numeric_limits<quint32>::max())
                                << QVariant(qint64(std::numeric_limits<quint32>::max()));
    QTest::newRow("uint64 at int64 max") << QVariant(quint64(i64max)) << QVariant(i64max);
    // beyond the signed range: the digits, not a wrapped negative number
    QTest::newRow("uint64 max") << QVariant(std::numeric_limits<quint64>::max())
                                << QVariant(QStringLiteral("18446744073709551615"));
    QTest::newRow("double") << QVariant(-0.1) << QVariant(-0.1);
    QTest::newRow("double max") << QVariant(std::numeric_limits<double>::max())
                                << QVariant(std::numeric_limits<double>::max());
    // A null QString is still a text: it comes back empty, not as a null cell.
    QTest::newRow("empty text") << QVariant(QString()) << QVariant(QString(""));
    // Covers UTF-8 sequences of one to four bytes; the last character is a surrogate pair in
    // UTF-16.
    QTest::newRow("text with umlauts") << QVariant(QStringLiteral("Größe ä€𝄞"))
                                       << QVariant(QStringLiteral("Größe ä€𝄞"));
    // 127 is the largest length that fits in seven bits; the next row is one byte longer.
    QTest::newRow("text of 127 bytes") << QVariant(QString(127, u'x')) << QVariant(QString(127, u'x'));
    QTest::newRow("text of 128 bytes") << QVariant(QString(128, u'x')) << QVariant(QString(128, u'x'));
    // The explicit length 4 is needed, since without it the literal would end at its first zero
    // byte.
    QTest::newRow("bytes with zeros") << QVariant(QByteArray("a\0b\0", 4)) << QVariant(QByteArray("a\0b\0", 4));
    const QDateTime dt(QDate(2024, 2, 29), QTime(23, 59, 59, 999));
    QTest::newRow("date-time") << QVariant(dt) << QVariant(dt);
    QTest::newRow("date is midnight") << QVariant(QDate(2026, 1, 1))
                                      << QVariant(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    QTest::newRow("invalid date-time is null") << QVariant(QDateTime()) << QVariant();
}

void TstRowStore::cellsRoundTrip()
{
    QFETCH(QVariant, in);
    QFETCH(QVariant, out);
    // between two other cells, so a wrong length shows in the neighbours
    const QByteArray row = encode({QStringLiteral("vor"), in, qint64(7)});
    const QVariant got = cell(row, 1);
    QCOMPARE(got.isNull(), out.isNull());
    if (!out.isNull()) {
        // Compared separately because QVariants of different number types can be equal; QCOMPARE
        // of the values alone would not notice a 32-bit integer returned as a 64-bit one.
        QCOMPARE(got.typeId(), out.typeId());
        QCOMPARE(got, out);
    }
    QCOMPARE(cell(row, 0), QVariant(QStringLiteral("vor")));
    QCOMPARE(cell(row, 2).toLongLong(), qint64(7));

    // The same row built cell by cell in the store must give the same bytes as encode().
    RowStore store;
    store.beginRow();
    store.addVariant(QStringLiteral("vor"));
    store.addVariant(in);
    store.addVariant(qint64(7));
    const int i = store.endRow();
    QCOMPARE(store.rowBytes(i), row);
}

void TstRowStore::rowLargerThanABlock()
{
    RowStore store;
    // The small rows before and after the large one show whether it damaged its neighbours.
    store.append(encode({1, QStringLiteral("klein")}));
    const QString big(3 * 1024 * 1024 / 2, u'ä'); // 3 MB of UTF-8, more than one block
    // An odd size, 2097155 bytes, so that the end does not fall on a round boundary.
    const QByteArray blob(2 * 1024 * 1024 + 3, 'b');
    store.beginRow();
    store.addInt(2);
    store.addVariant(big);
    store.addBytes(blob.constData(), blob.size());
    const int i = store.endRow();
    const int after = store.append(encode({3, QStringLiteral("danach")}));
    QCOMPARE(cell(store.row(0), 1).toString(), QStringLiteral("klein"));
    QCOMPARE(cell(store.row(i), 0).toLongLong(), qint64(2));
    QCOMPARE(cell(store.row(i), 1).toString(), big);
    QCOMPARE(cell(store.row(i), 2).toByteArray(), blob);
    QCOMPARE(cell(store.row(after), 1).toString(), QStringLiteral("danach"));
}

void TstRowStore::rowsAcrossBlockEnds()
{
    // rows of a size that does not divide a block: some start near a
    // block's end and must move whole into the next one
    RowStore store;
    const int n = 20000;
    for (int r = 0; r < n; ++r) {
        store.beginRow();
        store.addInt(r);
        // The length changes from row to row: for r = 20 the text is "20" repeated 1 + 20 % 17 = 4
        // times, that is 8 bytes.
        const QByteArray t = QByteArray::number(r).repeated(1 + r % 17);
        store.addText(t.constData(), t.size());
        // The remainder keeps the milliseconds within one day of 86400000.
        store.addDateTime(2460000 + r, r * 1000 % 86400000);
        store.endRow();
    }
    // Guards the test itself: the rows must have taken more than 1 MiB, or there might have been
    // no block end to cross.
    QVERIFY(store.capacityBytes() > qsizetype(1) << 20);
    // 97 and 17 have no common factor, so the sampled rows still go through all 17 repeat counts.
    for (int r = 0; r < n; r += 97) {
        QCOMPARE(cell(store.row(r), 0).toLongLong(), qint64(r));
        QCOMPARE(cell(store.row(r), 1).toString(), QString::number(r).repeated(1 + r % 17));
        QCOMPARE(cell(store.row(r), 2).toDateTime().date(), QDate::fromJulianDay(2460000 + r));
    }
}

void TstRowStore::replacedCellKeepsTheOthers()
{
    RowStore store;
    const int i = store.append(encode({1, QStringLiteral("alt"), QVariant(), 2.5}));
    // The text grows from 3 to 300 characters, so the new row cannot fit in the place of the old
    // one.
    store.replace(i, replaced(store.row(i), 1, QString(300, u'n')));
    QCOMPARE(cell(store.row(i), 0).toInt(), 1);
    QCOMPARE(cell(store.row(i), 1).toString(), QString(300, u'n'));
    QVERIFY(cell(store.row(i), 2).isNull());
    QCOMPARE(cell(store.row(i), 3).toDouble(), 2.5);
    QCOMPARE(cellTag(store.row(i), 2), Tag::Null);
    // a column beyond the row is no cell
    QVERIFY(!cell(store.row(i), 4).isValid() || cell(store.row(i), 4).isNull());
}

void TstRowStore::cellByCellEqualsEncoded()
{
    RowStore store;
    store.beginRow();
    store.addNull();
    store.addBool(true);
    // 2147483648, the first value that needs the 64-bit form.
    store.addInt(std::numeric_limits<qint32>::max() + qint64(1));
    store.addDouble(1.5);
    // 1000 milliseconds after midnight, the 0:00:01 of the expected row.
    store.addDateTime(QDate(2026, 3, 31).toJulianDay(), 1000);
    store.addText("ab", 2);
    const int i = store.endRow();
    const QByteArray expected = encode({QVariant(), true, std::numeric_limits<qint32>::max() + qint64(1), 1.5,
                                        QDateTime(QDate(2026, 3, 31), QTime(0, 0, 1)), QStringLiteral("ab")});
    // Comparing the bytes, not the cells, proves that both ways of building a row write one and
    // the same format.
    QCOMPARE(store.rowBytes(i), expected);
}

QTEST_GUILESS_MAIN(TstRowStore)
#include "tst_rowstore.moc"
