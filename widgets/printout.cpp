/*
 * Builds positioned items, measures the room texts need and paints finished pages. Measuring takes
 * the largest result over several resolutions, and TextWidths adds caches to it for long lists.
 * Painting runs from paint() or paintPage() through Printout::page() to paintItem(), which scales
 * millimetres to device units. preview() and print() share one handler that comes before
 * everything else; without it they refuse when headless, and otherwise open their dialogs.
 */
#include "widgets/printout.h"

#include "widgets/dialogs.h"
#include "widgets/printpreview.h"

#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <array>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QApplication>
#include <QProgressDialog>
#include <QPrinter>
#include <cstdio>
#include <memory>
#include <vector>

namespace printout {

Item text(const QRectF &rect, const QString &text, qreal pointSize, bool bold, int flags)
{
    Item i;
    i.kind = Item::Text;
    i.rect = rect;
    i.text = text;
    i.pointSize = pointSize;
    i.bold = bold;
    i.flags = flags;
    return i;
}

Item box(const QRectF &rect, const QColor &fill, qreal frame)
{
    Item i;
    i.kind = Item::Box;
    i.rect = rect;
    i.fill = fill;
    i.frame = frame;
    return i;
}

Item rule(qreal x, qreal y, qreal width, qreal thickness)
{
    Item i;
    i.kind = Item::Rule;
    i.rect = QRectF(x, y, width, thickness);
    // Painting takes the thickness from here and not from the rect's height.
    i.frame = thickness;
    return i;
}

namespace {

// Screen resolutions (the preview at its zoom steps) and printer
// resolutions: hinting makes small texts wider on a screen, by a different
// amount at each, so a text is measured at several and the widest counts.
constexpr qreal Resolutions[] = {96, 101.6, 120, 144, 300, 600, 1200};

// A single pixel is enough, as the image only carries a resolution to QFontMetricsF. An inch is
// 0.0254 m, so 96 dpi becomes 3780 dots per metre (3779.5, rounded).
QImage deviceAt(qreal dpi)
{
    QImage img(1, 1, QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    return img;
}

// Built once, on first use, and const afterwards. The order is that of Resolutions: index i must
// mean the same resolution in both, because the loops below pair them.
const std::vector<QImage> &devices()
{
    static const std::vector<QImage> d = [] {
        std::vector<QImage> out;
        for (const qreal dpi : Resolutions)
            out.push_back(deviceAt(dpi));
        return out;
    }();
    return d;
}

// The family stays that of the application's default font.
QFont fontOf(qreal pointSize, bool bold)
{
    QFont font;
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

// The largest of `measure(metrics, pixels per mm)` over the resolutions.
template <typename F> qreal widest(qreal pointSize, bool bold, F measure)
{
    const QFont font = fontOf(pointSize, bold);
    qreal most = 0;
    // `measure` gets metrics in device pixels and has to return millimetres. At 300 dpi a
    // millimetre is 300 / 25.4 = 11.81 pixels, so 236 pixels come to about 20 mm.
    for (size_t i = 0; i < devices().size(); ++i)
        most = std::max(most, measure(QFontMetricsF(font, &devices()[i]), Resolutions[i] / 25.4));
    return most;
}

} // namespace

qreal textWidthMm(const QString &text, qreal pointSize, bool bold)
{
    return widest(pointSize, bold,
                  [&text](const QFontMetricsF &fm, qreal perMm) { return fm.horizontalAdvance(text) / perMm; });
}

// What one TextWidths has measured so far. atResolution runs parallel to Resolutions; the caches
// are filled without a lock and keep their entries as long as the object lives.
struct TextWidths::Metrics {
    std::vector<QFontMetricsF> atResolution;
    QHash<QString, qreal> known;
    // The width is compared exactly, so the same text at a slightly different width is measured
    // anew.
    QHash<std::pair<qreal, QString>, qreal> knownWrapped;
    // a character below U+0300 alone, at its widest; -1: not yet measured
    std::array<qreal, 0x300> chars;
};

TextWidths::TextWidths(qreal pointSize, bool bold) : m(std::make_unique<Metrics>())
{
    // Not 0, which can be a real width, as of a character without an advance.
    m->chars.fill(-1);
    const QFont font = fontOf(pointSize, bold);
    for (const QImage &device : devices())
        m->atResolution.emplace_back(font, &device);
}

// Defined here, where Metrics is complete: the unique_ptr needs the whole type to delete it.
TextWidths::~TextWidths() = default;

qreal TextWidths::operator()(const QString &text)
{
    const auto at = m->known.constFind(text);
    if (at != m->known.constEnd())
        return *at;
    qreal most = 0;
    for (size_t i = 0; i < m->atResolution.size(); ++i)
        most = std::max(most, m->atResolution[i].horizontalAdvance(text) / (Resolutions[i] / 25.4));
    m->known.insert(text, most);
    return most;
}

// Adds up the cached widths of the single characters. Three letters of 2 mm each give 6 * 1.1 +
// 0.5 = 7.1 mm, an empty text 0.5 mm. One character outside the range from 0x20 to 0x2FF leaves
// the whole text without a bound, and widestMm() then measures it directly.
qreal TextWidths::boundMm(const QString &text)
{
    qreal sum = 0;
    for (const QChar c : text) {
        // Controls, combining marks and the scripts that shape their
        // letters together are measured as a whole.
        if (c.unicode() < 0x20 || c.unicode() >= 0x0300)
            return -1;
        // The check above keeps the index within the 0x300 slots.
        qreal &width = m->chars[c.unicode()];
        if (width < 0) {
            qreal most = 0;
            for (size_t i = 0; i < m->atResolution.size(); ++i)
                most = std::max(most, m->atResolution[i].horizontalAdvance(c) / (Resolutions[i] / 25.4));
            width = most;
        }
        sum += width;
    }
    // room for kerning, which seldom widens a text at all
    return sum * 1.1 + 0.5;
}

// Example: with atLeast 20, three texts have the bounds 40, 30 and 22. The first is measured and
// comes to 31; the next bound, 30, cannot beat that, so two of the three are never measured. With
// a count of 0 the result is atLeast.
qreal TextWidths::widestMm(qsizetype count, const std::function<const QString &(qsizetype)> &textAt, qreal atLeast)
{
    // A text can only be the widest if its bound (the sum of its letters
    // alone, at their widest, and some room) reaches the widest measured:
    // the texts are measured from the largest bound down until none can.
    struct Candidate {
        qreal bound;
        qsizetype index;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(size_t(count));
    qreal most = atLeast;
    for (qsizetype i = 0; i < count; ++i) {
        const QString &text = textAt(i);
        const qreal bound = boundMm(text);
        // Without a bound a text cannot be ranked, so it is measured at once. That may raise
        // `most` and keep later texts off the list.
        if (bound < 0)
            most = std::max(most, (*this)(text));
        else if (bound > most)
            candidates.push_back({bound, i});
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate &a, const Candidate &b) { return a.bound > b.bound; });
    for (const Candidate &c : candidates) {
        // The bounds descend, so no later candidate can be wider either.
        if (c.bound <= most)
            break;
        // The text is fetched a second time by its index: textAt() must give the same text for an
        // index throughout the call, and the reference must stay valid while it is measured.
        most = std::max(most, (*this)(textAt(c.index)));
    }
    return most;
}

qreal TextWidths::wrappedHeightMm(const QString &text, qreal widthMm)
{
    const std::pair<qreal, QString> key(widthMm, text);
    const auto at = m->knownWrapped.constFind(key);
    if (at != m->knownWrapped.constEnd())
        return *at;
    qreal most = 0;
    // The width is scaled up to each resolution's pixels before wrapping and the height back down
    // after it. The lines may break at different places, and the tallest layout counts.
    for (size_t i = 0; i < m->atResolution.size(); ++i) {
        const qreal perMm = Resolutions[i] / 25.4;
        most = std::max(
            most, m->atResolution[i]
                          .boundingRect(QRectF(0, 0, widthMm * perMm, 1e9),
                                        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextWrapAnywhere, text)
                          .height() /
                      perMm);
    }
    m->knownWrapped.insert(key, most);
    return most;
}

qreal lineHeightMm(qreal pointSize, bool bold)
{
    return widest(pointSize, bold, [](const QFontMetricsF &fm, qreal perMm) { return fm.height() / perMm; });
}

qreal wrappedHeightMm(const QString &text, qreal pointSize, bool bold, qreal widthMm)
{
    return widest(pointSize, bold, [&text, widthMm](const QFontMetricsF &fm, qreal perMm) {
        // The rect is practically endless downwards, so the width alone decides where lines break.
        // Flags and formula have to stay the same as in TextWidths::wrappedHeightMm(), which
        // stands in for this function.
        return fm.boundingRect(QRectF(0, 0, widthMm * perMm, 1e9),
                               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextWrapAnywhere, text)
                   .height() /
               perMm;
    });
}

QString Page::text() const
{
    QStringList lines;
    for (const Item &i : items)
        if (i.kind == Item::Text)
            lines << i.text;
    return lines.join(QLatin1Char('\n'));
}

int Printout::pageCount() const { return source ? source->pageCount() : int(pages.size()); }

Page Printout::page(int index) const
{
    if (source)
        return index >= 0 && index < source->pageCount() ? source->page(index) : Page();
    // value() gives a default page for an index out of range, as the check above does for a
    // source.
    return pages.value(index);
}

void Printout::makeAllPages()
{
    if (!source)
        return;
    // pageCount() and page() follow `source` while it is set, so it is emptied to switch them over
    // to `pages`. The local pointer keeps the source alive until the last page is made.
    const std::shared_ptr<const PageSource> from = std::move(source);
    source.reset();
    pages.clear();
    const int n = from->pageCount();
    pages.reserve(n);
    for (int i = 0; i < n; ++i)
        pages.append(from->page(i));
}

QSizeF Printout::paperMm() const
{
    const QSizeF s = pageSize.size(QPageSize::Millimeter);
    // A4, 210 by 297 mm, becomes 297 by 210 in landscape.
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

QPageLayout Printout::pageLayout() const
{
    // No margins, because items count from the paper's corner; paint() sets the full page for the
    // same reason.
    return QPageLayout(pageSize, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

namespace {

Handler g_handler;

// The two scales are separate because a printer's resolution may differ across and down. Point
// sizes are not scaled here: the device's resolution, or the painter's own transform, sees to
// them.
void paintItem(QPainter &painter, const Item &item, qreal sx, qreal sy)
{
    const QRectF r(item.rect.x() * sx, item.rect.y() * sy, item.rect.width() * sx, item.rect.height() * sy);
    switch (item.kind) {
    case Item::Box:
        if (item.fill.isValid())
            painter.fillRect(r, item.fill);
        if (item.frame > 0) {
            // The pen runs centred on the edge, so half the frame's width falls outside the rect.
            painter.setPen(QPen(Qt::black, item.frame * sx));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
        }
        break;
    case Item::Rule:
        // At least one unit thick, so a fine rule does not vanish: 0.1 mm at 96 dpi would be 0.38
        // pixels.
        painter.fillRect(QRectF(r.x(), r.y(), r.width(), std::max(item.frame * sy, 1.0)), Qt::black);
        break;
    case Item::Text: {
        if (item.fill.isValid())
            painter.fillRect(r, item.fill);
        QFont font = painter.font();
        font.setPointSizeF(item.pointSize);
        font.setBold(item.bold);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // Saved for the clip alone, which must not reach the next item. Font and pen were set
        // before and stay on the painter, so each text sets both again.
        painter.save();
        painter.setClipRect(r);
        if (item.flags & Qt::TextWordWrap) {
            painter.drawText(r, item.flags, item.text);
        } else {
            QString line = item.text;
            // The pair goes first; otherwise "\r\n" would leave two blanks instead of one.
            line.replace(QLatin1String("\r\n"), QLatin1String(" "));
            line.replace(QLatin1Char('\n'), QLatin1Char(' '));
            line.replace(QLatin1Char('\r'), QLatin1Char(' '));
            // Metrics of the device painted on, so the text is cut to what fits at this very
            // resolution.
            const QFontMetricsF fm(font, painter.device());
            painter.drawText(r, item.flags, fm.elidedText(line, Qt::ElideRight, r.width()));
        }
        painter.restore();
        break;
    }
    }
}

bool headlessRefusal(const Printout &p, const char *what)
{
    const QByteArray line =
        QStringLiteral("Quorvanta: no %1 shown (no screen, no handler): %2").arg(QLatin1String(what), p.title).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
    // Lets print() return the refusal directly as its own result.
    return false;
}

} // namespace

// Both are read on each call of paint(), so a new value counts from the next printout on.
int ProgressFromPages = 20;
int ProgressDelayMs = 500;

void paintPage(const Printout &p, int page, QPainter &painter, qreal pixelsPerMm)
{
    // With a PageSource the page is made on each call and dropped afterwards, so every repaint of
    // the preview makes it again.
    const Page made = p.page(page);
    for (const Item &item : made.items)
        paintItem(painter, item, pixelsPerMm, pixelsPerMm);
}

bool paint(const Printout &p, QPrinter *printer)
{
    // Puts the origin at the paper's corner instead of the printable area's. These settings come
    // before begin(), as an active printer does not accept all of them.
    printer->setFullPage(true);
    printer->setPageLayout(p.pageLayout());
    if (!p.title.isEmpty())
        printer->setDocName(p.title);
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    // Millimetres to device pixels; fonts keep their point sizes.
    const qreal sx = printer->logicalDpiX() / 25.4, sy = printer->logicalDpiY() / 25.4;
    const int n = p.pageCount();
    // Many pages take a while: the window says how far it got and can stop.
    std::unique_ptr<QProgressDialog> progress;
    if (n >= ProgressFromPages && QApplication::instance()) {
        progress =
            std::make_unique<QProgressDialog>(QString(), QStringLiteral("Abbrechen"), 0, n, dialogs::dialogParent());
        progress->setObjectName(QStringLiteral("printProgress"));
        progress->setWindowTitle(QStringLiteral("Drucken"));
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setMinimumDuration(ProgressDelayMs);
        // A dialog that is up stays until this function returns and destroys it.
        progress->setAutoReset(false);
    }
    for (int i = 0; i < n; ++i) {
        if (progress) {
            progress->setLabelText(QStringLiteral("Seite %1 von %2 …").arg(i + 1).arg(n));
            // In a modal progress dialog setValue() also processes waiting events. A click on
            // "Abbrechen" arrives through it, hence the order: first setValue(), then
            // wasCanceled().
            progress->setValue(i);
            if (progress->wasCanceled()) {
                printer->abort();
                painter.end();
                return false;
            }
        }
        // begin() has already opened the first page, so n pages take n - 1 calls.
        if (i > 0 && !printer->newPage())
            return false;
        const Page made = p.page(i);
        for (const Item &item : made.items)
            paintItem(painter, item, sx, sy);
    }
    if (progress)
        progress->setValue(n);
    return painter.end();
}

bool writePdf(const Printout &p, const QString &file)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return paint(p, &printer);
}

void preview(const Printout &p)
{
    if (g_handler) {
        // A copy, so that a handler calling setHandler() does not destroy the function it is
        // running in.
        const Handler handler = g_handler;
        handler(p, Request::Preview);
        return;
    }
    if (dialogs::isHeadless()) {
        headlessRefusal(p, "print preview");
        return;
    }
    PreviewDialog dlg(p, dialogs::dialogParent());
    dlg.exec();
}

bool print(const Printout &p)
{
    if (g_handler) {
        const Handler handler = g_handler;
        return handler(p, Request::Print);
    }
    if (dialogs::isHeadless())
        return headlessRefusal(p, "print dialog");
    QPrinter printer(QPrinter::HighResolution);
    // Gives the dialog the printout's paper to start from. paint() sets the same layout again, so
    // paper size and orientation follow the printout whatever the dialog left in the printer.
    printer.setPageLayout(p.pageLayout());
    QPrintDialog dlg(&printer, dialogs::dialogParent());
    dlg.setWindowTitle(QStringLiteral("Drucken"));
    if (dlg.exec() != QDialog::Accepted)
        return false;
    if (!paint(p, &printer)) {
        dialogs::messageDlg(QStringLiteral("Der Druck konnte nicht ausgeführt werden."), dialogs::MsgKind::Error,
                            dialogs::Ok);
        return false;
    }
    return true;
}

Handler setHandler(Handler handler)
{
    Handler previous = std::move(g_handler);
    g_handler = std::move(handler);
    return previous;
}

} // namespace printout
