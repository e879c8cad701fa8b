#pragma once
// A printout laid out in advance: pages of positioned texts, filled boxes and
// rules, in millimetres from the paper's top-left corner (or, for a long
// list, the plan of its pages, each made when it is shown: PageSource). A report builds
// one from its rows, then hands it to the print preview or the print dialog;
// the preview repaints from the printout alone, so nothing that changes in
// the program while it is open can change what it shows.
//
//     printout::Printout p;
//     p.pageSize = QPageSize(QPageSize::A4);
//     p.pages.append({});
//     p.pages[0].items.append(printout::text({10, 10, 190, 6}, "Vertragsliste", 12, true));
//     printout::preview(p);
//
// Tests replace preview and print dialog with a handler (see
// tests/support/recordingprinter.h). With no handler and no screen (see
// dialogs::isHeadless()) nothing is shown: the request goes to stderr and
// counts as cancelled.
//
// Painting, the preview and the print dialog are for the user-interface
// thread only; the measuring works on any thread, a TextWidths on one.
#include <QColor>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace printout {

struct Item {
    enum Kind { Text, Box, Rule };
    Kind kind = Text;
    QRectF rect; // millimetres from the paper's top-left corner
    QString text;
    int flags = Qt::AlignLeft | Qt::AlignVCenter; // alignment; Qt::TextWordWrap wraps, else one elided line
    qreal pointSize = 9;
    bool bold = false;
    QColor fill;     // background of the rect; invalid: none
    qreal frame = 0; // Box: width of the frame in millimetres, 0 = none
                     // Rule: a line of this thickness along the rect's top
};

// A text in the rect, a filled and/or framed box, a horizontal rule.
Item text(const QRectF &rect, const QString &text, qreal pointSize = 9, bool bold = false,
          int flags = Qt::AlignLeft | Qt::AlignVCenter);
Item box(const QRectF &rect, const QColor &fill, qreal frame = 0);
Item rule(qreal x, qreal y, qreal width, qreal thickness);

// What a text takes when painted at its point size and weight, in
// millimetres: the larger of screen and printer, so a rect of that size
// holds it whole in the preview and on paper.
qreal textWidthMm(const QString &text, qreal pointSize, bool bold = false);
qreal lineHeightMm(qreal pointSize, bool bold = false);
// textWidthMm() and wrappedHeightMm() for many texts of one point size and
// weight: the fonts are set up once and each distinct text is measured once.
class TextWidths {
public:
    TextWidths(qreal pointSize, bool bold = false);
    ~TextWidths();
    TextWidths(const TextWidths &) = delete;
    TextWidths &operator=(const TextWidths &) = delete;
    qreal operator()(const QString &text);
    // The widest of `count` texts, `textAt(0)` to `textAt(count - 1)`, as
    // the largest of their widths; most are never measured whole. With
    // `atLeast`, the width of another text already measured, the larger of
    // the two, and only texts that can be wider than it are measured.
    qreal widestMm(qsizetype count, const std::function<const QString &(qsizetype)> &textAt, qreal atLeast = 0);
    // wrappedHeightMm() at this point size and weight
    qreal wrappedHeightMm(const QString &text, qreal widthMm);

private:
    qreal boundMm(const QString &text); // at least the width; -1: no bound
    struct Metrics;
    std::unique_ptr<Metrics> m;
};
// The height the text takes wrapped to `widthMm` (anywhere, a long word
// too), as a text item with Qt::TextWordWrap | Qt::TextWrapAnywhere.
qreal wrappedHeightMm(const QString &text, qreal pointSize, bool bold, qreal widthMm);

struct Page {
    QList<Item> items;
    // The texts of the page's text items in the order they were added, one
    // a line.
    QString text() const;
};

// Pages made when they are painted or printed, for printouts too long to
// hold whole: the layout decides where each page begins, a page's items
// are made when it is asked for. Asked on the user-interface thread.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int pageCount() const = 0;
    virtual Page page(int index) const = 0;
};

struct Printout {
    QString title; // the document's name for the printer and the preview
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QList<Page> pages; // laid out in advance
    // When set, the pages come from here instead (pages stays empty).
    std::shared_ptr<const PageSource> source;

    int pageCount() const;
    // Page `index`, laid out or made now; an empty page outside the range.
    Page page(int index) const;
    // Makes every page of the source and keeps them in pages.
    void makeAllPages();

    // Width and height of the paper as laid out, in millimetres.
    QSizeF paperMm() const;
    QPageLayout pageLayout() const;
};

// Paints page `page` with the painter, at `pixelsPerMm` device pixels per
// millimetre, the paper's corner at the painter's origin.
void paintPage(const Printout &p, int page, QPainter &painter, qreal pixelsPerMm);
// Paints every page on the printer (paper size and orientation set from the
// printout); false when the printer could not be painted on or the user
// stopped it. From ProgressFromPages pages on, a progress dialog ("Seite 3
// von 40 …", "Abbrechen") comes up after ProgressDelayMs milliseconds.
bool paint(const Printout &p, QPrinter *printer);
extern int ProgressFromPages;
extern int ProgressDelayMs;
// The printout as a PDF file; false when it could not be written.
bool writePdf(const Printout &p, const QString &file);

// The print preview, modal; the user prints or saves from there.
void preview(const Printout &p);
// The print dialog, then the print; false when cancelled or not printed.
bool print(const Printout &p);

// Replaces preview() and print(); an empty std::function restores them.
// Returns the handler it replaces. The handler's result is print()'s.
enum class Request { Preview, Print };
using Handler = std::function<bool(const Printout &, Request)>;
Handler setHandler(Handler handler);

} // namespace printout
