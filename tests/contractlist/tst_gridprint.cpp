// The grid print's layout, pages made on demand: each column as wide as its
// widest text measured alone, the font made smaller when the columns do not
// fit, bands of columns side by side, a column wider than the page wrapped,
// every row once per band in order, a page break only where the next row
// does not fit; the same whatever the number of threads, and stopped early
// when cancelled.
#include "contractlist/reportlayouts.h"
#include "tests/support/recordingprinter.h"

#include <QThreadPool>
#include <QtTest>
#include <atomic>
#include <cmath>

using printout::Item;
using printout::Printout;

namespace {

// Millimetres. The expected layout is computed again from these numbers: a column is its widest
// text plus a pad on either side plus the slack, so 2 * 1 + 0.5 = 2.5 more than the text.
constexpr qreal Margin = 10, Pad = 1, Slack = 0.5;

// A text of about `length` characters, different in every row.
QString textOf(int row, int column, int length)
{
    static const QString words[] = {QStringLiteral("Wartung"), QStringLiteral("Miete"), QStringLiteral("Büro"),
                                    QStringLiteral("Heizung"), QStringLiteral("AVAVA"), QStringLiteral("iiii"),
                                    QStringLiteral("Lüftung"), QStringLiteral("WMWM")};
    // The row number comes first so that rows differ, but the cut at the end can shorten it: row
    // 12 with length 1 gives "1".
    QString t = QString::number(row);
    // The words rotate with row, column and position: row 1, column 2 starts at (7 + 6 + 0) % 8 =
    // 5, "iiii". A length of 0 never enters the loop and returns an empty text.
    for (int i = 0; t.size() < length; ++i)
        t += QLatin1Char(' ') + words[(row * 7 + column * 3 + i) % 8];
    return t.left(length);
}

// Takes the greatest text length per column, not a fixed one. Row 1 of a column with length 6 gets
// 1 + 13 % 6 = 2 characters, so the widest text sits somewhere among the rows. A length of 0 gives
// empty cells, and testing for it keeps the remainder from dividing by zero.
ExportTable tableOf(const QList<int> &lengths, int rows)
{
    ExportTable t;
    for (int c = 0; c < lengths.size(); ++c)
        t.header << QStringLiteral("Spalte %1").arg(c + 1);
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < lengths.size(); ++c)
            row << textOf(r, c, lengths[c] > 0 ? 1 + (r * 13 + c) % lengths[c] : 0);
        t.rows << row;
    }
    return t;
}

// One row of a page: its top, height and the cells' texts and widths.
struct Row {
    qreal y = 0, height = 0;
    bool header = false;
    QStringList texts;
    QList<qreal> widths;
    QList<bool> wrapped;
};

// Rebuilds rows from the flat item list. Text items that follow each other with exactly the same
// top belong to one row, so this relies on the layout emitting a row's cells together; fills and
// frames are skipped. Height and header flag come from the first cell of the row.
QList<Row> rowsOf(const printout::Page &page)
{
    QList<Row> rows;
    for (const Item &i : page.items) {
        if (i.kind != Item::Text)
            continue;
        if (rows.isEmpty() || i.rect.y() != rows.last().y) {
            rows.append(Row());
            rows.last().y = i.rect.y();
            rows.last().height = i.rect.height();
            rows.last().header = i.bold;
        }
        rows.last().texts << i.text;
        // The text rectangle lies inside the cell's pads, so both are added back to get the
        // column's width.
        rows.last().widths << i.rect.width() + 2 * Pad;
        rows.last().wrapped << bool(i.flags & Qt::TextWordWrap);
    }
    return rows;
}

// The coordinates are compared one by one with ==, because QRectF's own comparison is approximate
// and would let small differences through. A failed check returns only from this helper; the
// caller runs on, with the test already marked as failed.
void comparePrintouts(const Printout &a, const Printout &b)
{
    QCOMPARE(a.pageCount(), b.pageCount());
    for (int p = 0; p < a.pageCount(); ++p) {
        const QList<Item> x = a.page(p).items, y = b.page(p).items;
        QCOMPARE(x.size(), y.size());
        for (qsizetype k = 0; k < x.size(); ++k) {
            QVERIFY2(x[k].kind == y[k].kind && x[k].text == y[k].text && x[k].flags == y[k].flags &&
                         x[k].bold == y[k].bold && x[k].fill == y[k].fill && x[k].frame == y[k].frame &&
                         x[k].pointSize == y[k].pointSize && x[k].rect.x() == y[k].rect.x() &&
                         x[k].rect.y() == y[k].rect.y() && x[k].rect.width() == y[k].rect.width() &&
                         x[k].rect.height() == y[k].rect.height(),
                     qPrintable(QStringLiteral("page %1, item %2").arg(p).arg(k)));
        }
    }
}

} // namespace

class TstGridPrint : public QObject {
    Q_OBJECT
private slots:
    void laidOutByItsRules_data();
    void laidOutByItsRules();
    void sameWhateverTheThreads();
    void cancelledStopsEarly();
    void printsThePagesItMakes();
};

void TstGridPrint::laidOutByItsRules_data()
{
    QTest::addColumn<ExportTable>("table");
    QTest::addColumn<QString>("size"); // "full", "smaller" or "smallest"
    QTest::addColumn<int>("bands");
    QTest::addColumn<bool>("wraps");
    QTest::newRow("full size, many pages") << tableOf({6, 20, 12}, 130) << "full" << 1 << false;
    QTest::newRow("smaller") << tableOf({10, 30, 30, 30, 20, 20, 20, 20}, 90) << "smaller" << 1 << false;
    QTest::newRow("smallest, bands") << tableOf(QList<int>(16, 40), 60) << "smallest" << 4 << false;
    QTest::newRow("a column wider than the page")
        << tableOf({6, 400, 12, 20, 20, 30, 30, 30, 30, 30}, 70) << "smallest" << 4 << true;
    // the widest text short, among thousands of longer narrow ones
    ExportTable narrow;
    // Texts of up to 26 i's and four digits, 30 characters in all, are still narrower in a
    // proportional font than the twelve W's put into row 2500. Taking the longest text for the
    // widest one would make this column too narrow.
    narrow.header = QStringList{QStringLiteral("Nr."), QStringLiteral("Kennung")};
    for (int r = 0; r < 3000; ++r)
        narrow.rows << QStringList{QString::number(r), QString(10 + r % 17, QLatin1Char('i')) + QString::number(r)};
    narrow.rows[2500][1] = QStringLiteral("WWWWWWWWWWWW");
    QTest::newRow("the widest text short") << narrow << "full" << 1 << false;
    // Every third row is cut to r % 4 cells: row 0 keeps none, row 3 three, row 6 two, row 9 one.
    // The missing cells must print as empty ones.
    ExportTable ragged = tableOf({8, 25, 25, 15}, 40);
    for (int r = 0; r < ragged.rows.size(); r += 3)
        ragged.rows[r] = ragged.rows[r].mid(0, r % 4);
    QTest::newRow("rows with fewer cells") << ragged << "full" << 1 << false;
    QTest::newRow("captions only") << tableOf({8, 8}, 0) << "full" << 1 << false;
}

// Works out the expected font size, widths, bands and row heights from the table alone, then walks
// through the pages and checks each row against them. The walk carries the current band's columns,
// the next table row and the bottom of the page before from one page to the next.
void TstGridPrint::laidOutByItsRules()
{
    QFETCH(ExportTable, table);
    QFETCH(QString, size);
    QFETCH(int, bands);
    QFETCH(bool, wraps);
    const Printout p = reports::gridPrintOnDemand(table);
    QVERIFY(p.source);
    QCOMPARE(p.orientation, QPageLayout::Landscape);
    // The width loses both margins, but bottom is a position measured from the top edge of the
    // paper, so only the lower margin is taken off.
    const qreal pageWidth = p.paperMm().width() - 2 * Margin, bottom = p.paperMm().height() - Margin;
    const int columns = int(table.header.size());

    // the widths of the columns, each text measured alone
    const auto widthsAt = [&](qreal point) {
        QList<qreal> w(columns);
        for (int c = 0; c < columns; ++c) {
            // Captions are measured in bold, as they are printed, and can be what sets a column's
            // width.
            w[c] = printout::textWidthMm(table.header[c], point, true);
            for (const QStringList &row : table.rows)
                w[c] = std::max(w[c], printout::textWidthMm(row.value(c), point));
            w[c] += 2 * Pad + Slack;
        }
        return w;
    };
    const qreal point = p.page(0).items.value(1).pointSize;
    QList<qreal> full = widthsAt(8);
    const qreal fullTotal = std::accumulate(full.begin(), full.end(), qreal(0));
    // Pads and slack keep their size when the font shrinks, so they are taken off both sides
    // before the scale is worked out. With eight columns they are 20; for a page width of 277 and
    // a total of 340 the size is 8 * 257 / 320 = 6.425, cut down to 6.4. It never goes below 6.
    const qreal pads = columns * (2 * Pad + Slack);
    const qreal expectedPoint =
        fullTotal <= pageWidth ? 8
                               : std::floor(std::max<qreal>(6, 8 * (pageWidth - pads) / (fullTotal - pads)) * 10) / 10;
    QCOMPARE(point, expectedPoint);
    QCOMPARE(size, QString(point == 8 ? "full" : point == 6 ? "smallest" : "smaller"));
    // Measured again at the smaller size instead of scaled, since text widths need not shrink in
    // exact proportion to the font.
    QList<qreal> widths = point == 8 ? full : widthsAt(point);
    // After this cap, a width equal to the page width marks a column whose texts wrap; the check
    // of the wrap flag below depends on it.
    for (qreal &w : widths)
        w = std::min(w, pageWidth);
    // A row has a least height of 5 at 8 point, which shrinks with the font to 3.75 at 6 point,
    // unless a bold line plus 1 is taller.
    const qreal singleRow = std::max(printout::lineHeightMm(point, true) + 1, 5 * point / 8);

    // page by page: the bands in turn, each row once and in order, the
    // captions at the top of a band's first page
    int band = -1, nextRow = 0, seenBands = 0;
    QList<int> bandColumns;
    bool anyWrapped = false;
    qreal lastBottom = 0;
    for (int i = 0; i < p.pageCount(); ++i) {
        const printout::Page page = p.page(i);
        for (const Item &item : page.items)
            if (item.kind == Item::Text)
                QCOMPARE(item.pointSize, point);
        const QList<Row> rows = rowsOf(page);
        QVERIFY(!rows.isEmpty());
        if (rows.first().header) {
            // a new band: the columns after those of the band before
            QCOMPARE(nextRow, band < 0 ? 0 : int(table.rows.size()));
            ++band;
            ++seenBands;
            // Bands follow each other without gap or overlap: after a band with columns 0 to 3 the
            // next one starts at column 4.
            const int first = bandColumns.isEmpty() ? 0 : bandColumns.last() + 1;
            bandColumns.clear();
            for (int c = 0; c < rows.first().texts.size(); ++c)
                bandColumns << first + c;
            QCOMPARE(rows.first().texts, table.header.mid(first, bandColumns.size()));
            // as many columns as fit side by side
            const qreal used = std::accumulate(bandColumns.begin(), bandColumns.end(), qreal(0),
                                               [&](qreal sum, int c) { return sum + widths[c]; });
            // The small allowance takes up rounding in the sum of the widths.
            QVERIFY(used <= pageWidth + 1e-9);
            // A band must be filled as far as possible, so the next column, if there is one, would
            // have run over the page.
            if (bandColumns.last() + 1 < columns)
                QVERIFY(used + widths[bandColumns.last() + 1] > pageWidth);
            // Each band prints the whole table again for its own columns, so the count of rows
            // starts over.
            nextRow = 0;
        } else {
            // the page before was full: this page's first row did not fit
            QVERIFY2(lastBottom + rows.first().height > bottom, qPrintable(QString::number(i)));
        }
        qreal y = Margin;
        for (const Row &row : rows) {
            QCOMPARE(row.y, y);
            QStringList expected;
            if (row.header) {
                // Compares addresses: captions may stand only in the first row of a page.
                QCOMPARE(&row, &rows.first());
                expected = table.header.mid(bandColumns.first(), bandColumns.size());
            } else {
                QVERIFY(nextRow < table.rows.size());
                for (int c : bandColumns)
                    expected << table.rows[nextRow].value(c);
                ++nextRow;
            }
            QCOMPARE(row.texts, expected);
            // Rows without a wrapped cell all have the same height; a wrapped cell can only make
            // its row taller, measured at the width left between the pads.
            qreal height = singleRow;
            for (int k = 0; k < bandColumns.size(); ++k) {
                const int c = bandColumns[k];
                QCOMPARE(row.widths[k], widths[c]);
                QCOMPARE(row.wrapped[k], widths[c] == pageWidth);
                if (row.wrapped[k]) {
                    anyWrapped = true;
                    height = std::max(
                        height, printout::wrappedHeightMm(row.texts[k], point, row.header, widths[c] - 2 * Pad) + 1);
                }
            }
            QCOMPARE(row.height, height);
            y += row.height;
        }
        // A row too tall for a whole page may run past the bottom, but only when it stands alone
        // on its page.
        QVERIFY(y <= bottom || rows.size() == 1);
        lastBottom = y;
    }
    // The row count of a band is checked when the next band starts, so the last band needs its
    // check here.
    QCOMPARE(nextRow, int(table.rows.size()));
    QCOMPARE(bandColumns.last(), columns - 1);
    QCOMPARE(seenBands, bands);
    QCOMPARE(anyWrapped, wraps);
    // laid out whole, the same pages
    comparePrintouts(reports::gridPrint(table), p);
    QVERIFY(!reports::gridPrint(table).source);
}

void TstGridPrint::sameWhateverTheThreads()
{
    const ExportTable table = tableOf({6, 300, 12, 20, 20, 30, 30, 30, 30, 30, 14, 14}, 3000);
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    const Printout one = reports::gridPrintOnDemand(table);
    pool->setMaxThreadCount(std::max(8, threads));
    const Printout many = reports::gridPrintOnDemand(table);
    // The pool is shared by the whole process. Its thread count is put back before the first
    // check, because a failing check returns at once and would leave the changed number behind.
    pool->setMaxThreadCount(threads);
    // Makes sure that the comparison covers a printout of many pages.
    QVERIFY(one.pageCount() > 10);
    comparePrintouts(one, many);
}

void TstGridPrint::cancelledStopsEarly()
{
    const ExportTable table = tableOf({6, 300, 12, 20}, 2000);
    // Set before the call, so the outcome does not depend on timing. A cancelled layout comes back
    // as one empty page without a source, which callers can tell from a finished one.
    std::atomic<bool> cancel{true};
    const Printout p = reports::gridPrintOnDemand(table, &cancel);
    QVERIFY(!p.source);
    QCOMPARE(p.pageCount(), 1);
    QVERIFY(p.page(0).items.isEmpty());
    // A flag that is passed but never set must not change the result.
    std::atomic<bool> goOn{false};
    QVERIFY(reports::gridPrintOnDemand(table, &goOn).pageCount() > 1);
}

void TstGridPrint::printsThePagesItMakes()
{
    const ExportTable table = tableOf({6, 20, 12}, 130);
    const Printout p = reports::gridPrintOnDemand(table);
    QVERIFY(p.pageCount() > 1);
    // Declared before the file object, so the file is closed before the directory is removed with
    // its contents.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("liste.pdf"));
    QVERIFY(printout::writePdf(p, file));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(printout::pdfPageCount(f.readAll()), p.pageCount());
    // a page outside the printout is empty
    QVERIFY(p.page(p.pageCount()).items.isEmpty());
    // Both ends are tried: the index just past the last page and a negative one.
    QVERIFY(p.page(-1).items.isEmpty());
}

QTEST_MAIN(TstGridPrint)
#include "tst_gridprint.moc"
