// The grid print: the buffer as a table in landscape. The font size, the
// column widths, the bands of columns that fit side by side and the row
// each page begins with are worked out in advance, the measuring spread
// over the thread pool; a page's boxes and texts are made only when it is
// painted or printed, so a long list holds a few numbers per row instead of
// all its items.
#include "contractlist/reportlayouts.h"

#include <QSet>
#include <QtConcurrent>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <vector>

using printout::Page;
using printout::Printout;

namespace reports {

namespace {

constexpr qreal Margin = 10; // millimetres, on all sides, as the other printouts
const QColor HeadingGrey(0xD9, 0xD9, 0xD9);
constexpr qreal Pad = 1, Slack = 0.5;
constexpr qreal FullPoint = 8, SmallestPoint = 6;
constexpr int Wrapped = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextWrapAnywhere;
// The rows one task measures. A width is the largest of exact measures and
// a height is measured row by row, so the result is the same however the
// rows are split and however many threads there are.
constexpr qsizetype ChunkRows = 1024;

const QString &cellOf(const ExportTable &t, qsizetype row, int column)
{
    static const QString none;
    const QStringList &r = t.rows[row];
    return column < r.size() ? r[column] : none;
}

// A run of rows of one band (heights).
struct Chunk {
    int index;
    qsizetype from, to;
};

std::vector<Chunk> chunksOf(int index, qsizetype rows)
{
    std::vector<Chunk> chunks;
    for (qsizetype from = 0; from < rows; from += ChunkRows)
        chunks.push_back({index, from, std::min(rows, from + ChunkRows)});
    return chunks;
}

bool stopped(const std::atomic<bool> *cancel) { return cancel && cancel->load(); }

void raiseTo(std::atomic<qreal> &most, qreal width)
{
    qreal now = most.load();
    while (width > now && !most.compare_exchange_weak(now, width)) {
    }
}

// Each column as wide as its longest text at the point size, caption
// included, with its padding. Each distinct text of a column counts once;
// they are measured in runs on the thread pool, each run skipping the texts
// that cannot be wider than the widest its column has so far.
using Distinct = std::vector<std::vector<const QString *>>; // per column

// The distinct texts of each column.
Distinct distinctTexts(const ExportTable &table, const std::atomic<bool> *cancel)
{
    const int columns = int(table.header.size());
    Distinct distinct(static_cast<size_t>(columns));
    std::vector<int> all(static_cast<size_t>(columns));
    std::iota(all.begin(), all.end(), 0);
    QtConcurrent::blockingMap(all, [&](int c) {
        QSet<QString> seen;
        std::vector<const QString *> &texts = distinct[size_t(c)];
        for (qsizetype r = 0; r < table.rows.size() && !stopped(cancel); ++r) {
            const QString &text = cellOf(table, r, c);
            const qsizetype before = seen.size();
            seen.insert(text);
            if (seen.size() != before)
                texts.push_back(&text);
        }
        // the longest first: the widest is found early, and most of the
        // rest need not be measured
        std::stable_sort(texts.begin(), texts.end(),
                         [](const QString *a, const QString *b) { return a->size() > b->size(); });
    });
    return distinct;
}

std::pair<QList<qreal>, qreal> widthsAt(const ExportTable &table, const Distinct &distinct, qreal point,
                                        const std::atomic<bool> *cancel)
{
    const int columns = int(table.header.size());
    std::vector<std::atomic<qreal>> widest(static_cast<size_t>(columns));
    {
        printout::TextWidths captionWidth(point, true);
        for (int c = 0; c < columns; ++c)
            widest[size_t(c)] = captionWidth(table.header[c]);
    }
    // the first run of every column first, then the second, ...
    std::vector<Chunk> runs;
    for (qsizetype from = 0;; from += ChunkRows) {
        const size_t before = runs.size();
        for (int c = 0; c < columns; ++c) {
            const qsizetype n = qsizetype(distinct[size_t(c)].size());
            if (from < n)
                runs.push_back({c, from, std::min(n, from + ChunkRows)});
        }
        if (runs.size() == before)
            break;
    }
    QtConcurrent::blockingMap(runs, [&](const Chunk &run) {
        if (stopped(cancel))
            return;
        printout::TextWidths cellWidth(point);
        const std::vector<const QString *> &texts = distinct[size_t(run.index)];
        std::atomic<qreal> &most = widest[size_t(run.index)];
        raiseTo(most, cellWidth.widestMm(
                          run.to - run.from,
                          [&](qsizetype i) -> const QString & { return *texts[size_t(run.from + i)]; }, most.load()));
    });
    QList<qreal> w(columns, 0);
    qreal total = 0;
    for (int c = 0; c < columns; ++c)
        total += w[c] = widest[size_t(c)].load() + (2 * Pad + Slack);
    return {w, total};
}

// Whether the texts at full size are so much wider than the page that they
// will be printed at the smallest size: already the caption and the longest
// text of each column, whose widths none of the column's widest falls short
// of, leave less room than that. Spares measuring every text at full size.
bool smallestSurely(const ExportTable &table, const Distinct &distinct, qreal width)
{
    const int columns = int(table.header.size());
    printout::TextWidths captionWidth(FullPoint, true), cellWidth(FullPoint);
    qreal text = 0;
    for (int c = 0; c < columns; ++c) {
        const std::vector<const QString *> &texts = distinct[size_t(c)];
        text += std::max(captionWidth(table.header[c]), texts.empty() ? 0 : cellWidth(*texts.front()));
    }
    const qreal pads = columns * (2 * Pad + Slack);
    const qreal room = width - pads;
    return text + pads > width && (room <= 0 || FullPoint * room / text < SmallestPoint);
}

// The plan of the pages; page(i) makes page i from it.
class GridPages : public printout::PageSource {
public:
    struct Band {
        QList<int> columns;
        // height of row k, 0 the captions, k the buffer's row k - 1; empty:
        // every row singleRow high (no column of the band wraps)
        std::vector<qreal> heights;
        std::vector<qsizetype> starts; // the row k each page of the band begins with
        int firstPage = 0;
    };

    ExportTable table;
    QList<qreal> widths;
    QList<bool> wraps;
    qreal point = FullPoint;
    qreal singleRow = 0;
    std::vector<Band> bands;
    int pages = 0;

    int pageCount() const override { return pages; }

    Page page(int index) const override
    {
        const auto after =
            std::upper_bound(bands.begin(), bands.end(), index, [](int i, const Band &b) { return i < b.firstPage; });
        const Band &band = *(after - 1);
        const size_t within = size_t(index - band.firstPage);
        const qsizetype first = band.starts[within];
        const qsizetype end = within + 1 < band.starts.size() ? band.starts[within + 1] : table.rows.size() + 1;
        Page page;
        page.items.reserve((end - first) * band.columns.size() * 2);
        qreal y = Margin;
        for (qsizetype k = first; k < end; ++k) {
            const bool header = k == 0;
            const QStringList &cells = header ? table.header : table.rows[k - 1];
            const qreal height = band.heights.empty() ? singleRow : band.heights[size_t(k)];
            qreal x = Margin;
            for (int c : band.columns) {
                page.items << printout::box({x, y, widths[c], height}, header ? HeadingGrey : QColor(), 0.1);
                page.items << printout::text({x + Pad, y, widths[c] - 2 * Pad, height}, cells.value(c), point, header,
                                             wraps[c] ? Wrapped : Qt::AlignLeft | Qt::AlignVCenter);
                x += widths[c];
            }
            y += height;
        }
        return page;
    }
};

} // namespace

Printout gridPrintOnDemand(const ExportTable &table, const std::atomic<bool> *cancel)
{
    Printout p;
    p.title = QStringLiteral("Vertragsliste");
    p.pageSize = QPageSize(QPageSize::A4);
    p.orientation = QPageLayout::Landscape;
    const QSizeF paper = p.paperMm();
    const qreal width = paper.width() - 2 * Margin;
    const qreal bottom = paper.height() - Margin;
    const int columns = int(table.header.size());

    // Too wide for the page: a smaller font first, down to 6 points; then
    // as below. No text is cut.
    const Distinct distinct = distinctTexts(table, cancel);
    qreal point = FullPoint;
    QList<qreal> widths;
    if (smallestSurely(table, distinct, width)) {
        point = SmallestPoint;
    } else {
        qreal total = 0;
        std::tie(widths, total) = widthsAt(table, distinct, FullPoint, cancel);
        if (total > width) {
            const qreal text = total - columns * (2 * Pad + Slack);
            const qreal room = width - columns * (2 * Pad + Slack);
            point = std::max(SmallestPoint, room > 0 ? FullPoint * room / text : SmallestPoint);
            // whole tenths of a point, rounded down, so the texts still fit
            point = std::floor(point * 10) / 10;
        }
    }
    if (point != FullPoint)
        widths = widthsAt(table, distinct, point, cancel).first;
    // A column wider than the page alone wraps its texts onto more lines;
    // columns that do not fit side by side go on to pages of their own,
    // each with the captions again.
    QList<bool> wraps(columns, false);
    for (int c = 0; c < columns; ++c)
        if (widths[c] > width) {
            widths[c] = width;
            wraps[c] = true;
        }
    auto pages = std::make_shared<GridPages>();
    std::vector<GridPages::Band> &bands = pages->bands;
    qreal used = 0;
    for (int c = 0; c < columns; ++c) {
        if (bands.empty() || used + widths[c] > width) {
            bands.emplace_back();
            used = 0;
        }
        bands.back().columns << c;
        used += widths[c];
    }
    if (bands.empty() || stopped(cancel)) {
        p.pages.append(Page());
        return p;
    }

    const qreal line = printout::lineHeightMm(point, true);
    const qreal singleRow = std::max(line + 1, 5 * point / FullPoint);
    // The heights of the rows of bands with a wrapping column.
    const auto wrapsIn = [&wraps](const GridPages::Band &band) {
        return std::any_of(band.columns.begin(), band.columns.end(), [&wraps](int c) { return wraps[c]; });
    };
    const auto heightOf = [&](printout::TextWidths &measure, const GridPages::Band &band, const QStringList &cells) {
        qreal height = singleRow;
        for (int c : band.columns)
            if (wraps[c])
                height = std::max(height, measure.wrappedHeightMm(cells.value(c), widths[c] - 2 * Pad) + 1);
        return height;
    };
    std::vector<Chunk> rowChunks;
    for (int b = 0; b < int(bands.size()); ++b)
        if (wrapsIn(bands[size_t(b)])) {
            GridPages::Band &band = bands[size_t(b)];
            band.heights.resize(size_t(table.rows.size()) + 1);
            printout::TextWidths captionHeight(point, true);
            band.heights[0] = heightOf(captionHeight, band, table.header);
            for (const Chunk &chunk : chunksOf(b, table.rows.size()))
                rowChunks.push_back(chunk);
        }
    QtConcurrent::blockingMap(rowChunks, [&](Chunk &chunk) {
        if (stopped(cancel))
            return;
        printout::TextWidths cellHeight(point);
        GridPages::Band &band = bands[size_t(chunk.index)];
        for (qsizetype r = chunk.from; r < chunk.to; ++r)
            band.heights[size_t(r) + 1] = heightOf(cellHeight, band, table.rows[r]);
    });
    if (stopped(cancel)) {
        p.pages.append(Page());
        return p;
    }

    // Each band from the top of a new page, the captions first; a row that
    // does not fit under the ones before starts the next page.
    int pageCount = 0;
    for (GridPages::Band &band : bands) {
        band.firstPage = pageCount;
        band.starts.push_back(0);
        qreal y = Margin;
        for (qsizetype k = 0; k <= table.rows.size(); ++k) {
            const qreal height = band.heights.empty() ? singleRow : band.heights[size_t(k)];
            if (y + height > bottom && y > Margin) {
                band.starts.push_back(k);
                y = Margin;
            }
            y += height;
        }
        pageCount += int(band.starts.size());
    }
    pages->table = table;
    pages->widths = widths;
    pages->wraps = wraps;
    pages->point = point;
    pages->singleRow = singleRow;
    pages->pages = pageCount;
    p.source = std::move(pages);
    return p;
}

Printout gridPrint(const ExportTable &table)
{
    Printout p = gridPrintOnDemand(table);
    p.makeAllPages();
    return p;
}

} // namespace reports
