/*
 * Turns ready-made texts into pages of items placed in millimetres. SheetWriter stacks framed
 * sections on the single page of the contract sheet, while ListWriter sets fixed-height blocks for
 * contractList and expiryList and starts a page with a repeated header when a block would not fit.
 * Both keep a running y that moves down by what was just laid out, so the order of calls is the
 * order on paper. The page size has to be set before paperMm() is asked for a width or a writer is
 * made, and list footers come last, when the page count is known.
 */
#include "contractlist/reportlayouts.h"

#include <QFontMetricsF>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <functional>

using printout::Item;
using printout::Page;
using printout::Printout;

namespace reports {

namespace {

constexpr qreal Margin = 10; // millimetres, on all sides
constexpr qreal FooterHeight = 6;
// Text boxes, steps down and the block height in listBlocks all build on this value, so header and
// blocks change together.
constexpr qreal ListLine = 4.5; // one line of a list block
const QColor HeadingGrey(0xD9, 0xD9, 0xD9);
const QColor BlockGrey(0xEE, 0xEE, 0xEE);

// Fills the strip that ends at the bottom margin, one text in each half. On paper 297 mm high it
// starts at 297 - 10 - 6 = 281.
void footer(Page &page, const QSizeF &paper, const QString &left, const QString &right)
{
    const qreal y = paper.height() - Margin - FooterHeight;
    const qreal w = paper.width() - 2 * Margin;
    page.items << printout::text({Margin, y, w / 2, FooterHeight}, left, 8);
    page.items << printout::text({Margin + w / 2, y, w / 2, FooterHeight}, right, 8, false,
                                 Qt::AlignRight | Qt::AlignVCenter);
}

// --- contract sheet ------------------------------------------------------------------------

struct Pair {
    QString label;
    QString value;
    bool heading = false; // a sub-heading in bold, without value
};

// Never starts a page itself, so the sections have to fit on the page it is given. It holds only a
// reference, and that page must stay in place while the writer is used.
class SheetWriter {
public:
    SheetWriter(Page &page, qreal width) : m_page(page), m_width(width) {}
    qreal y = Margin;

    void section(const QString &heading, const QList<QList<Pair>> &lines)
    {
        // Kept for the frame, whose height is known only after the lines. With three lines y moves
        // 6.5 + 3 * 5 + 1 = 22.5, which is the frame's height; the next section starts 3 mm below
        // it.
        const qreal top = y;
        m_page.items << printout::box({Margin, y, m_width, 6}, HeadingGrey);
        m_page.items << printout::text({Margin + 2, y, m_width - 4, 6}, heading, 10, true);
        y += 6.5;
        for (const QList<Pair> &line : lines)
            pairs(line);
        y += 1;
        m_page.items << printout::box({Margin, top, m_width, y - top}, QColor(), 0.3);
        y += 3;
    }

    // A line of one, two or three label/value pairs side by side.
    void pairs(const QList<Pair> &line)
    {
        const qreal inner = m_width - 4;
        // Equal shares of the line. At a width of 190 the inner width is 186: two pairs get 93
        // each (label 35, value 57), three get 62 each (label 22, value 39), with 1 mm left free
        // after each value.
        const qreal slot = inner / qreal(line.size());
        const qreal labelWidth = line.size() == 3 ? 22 : 35;
        qreal x = Margin + 2;
        for (const Pair &p : line) {
            if (p.heading) {
                m_page.items << printout::text({x, y, slot, 5}, p.label, 9, true);
            } else {
                m_page.items << printout::text({x, y, labelWidth, 5}, p.label, 9);
                m_page.items << printout::text({x + labelWidth, y, slot - labelWidth - 1, 5}, p.value, 9);
            }
            x += slot;
        }
        y += 5;
    }

private:
    Page &m_page;
    qreal m_width;
};

// --- lists ---------------------------------------------------------------------------------------

// Lays out blocks of fixed height under a header that repeats on every page.
class ListWriter {
public:
    // Reads the paper size once, so the page size must already be set on `p`. The printout is held
    // by reference and has to outlive the writer.
    ListWriter(Printout &p, std::function<void(Page &, qreal &)> header) : m_p(p), m_header(std::move(header))
    {
        m_paper = p.paperMm();
        // The lowest point a block may reach, 1 mm above the footer. On paper 279 mm high that is
        // 279 - 10 - 6 - 1 = 262.
        m_bottom = m_paper.height() - Margin - FooterHeight - 1;
    }
    qreal width() const { return m_paper.width() - 2 * Margin; }
    // The reference is good only until the next startPage(), because appending a page may move the
    // others in memory. There must be a page already.
    Page &page() { return m_p.pages.last(); }
    qreal y = Margin;

    // The page is appended before the header runs: the header writes onto page() and recognises
    // the first page by a page count of 1. It moves y on, so the first block starts right below
    // it.
    void startPage()
    {
        m_p.pages.append(Page());
        if (m_p.pages.size() > 1)
            y = Margin;
        m_header(page(), y);
    }
    // Call before writing a block, with its full height, so that a block is never split between
    // pages. One that ends exactly at the bottom limit still stays on the page.
    void need(qreal height)
    {
        if (y + height > m_bottom)
            startPage();
    }
    // Goes over the finished pages, so it belongs after the last block. `right` gets the page
    // number counted from 1 and the total.
    void footers(const QString &left, const std::function<QString(int, int)> &right)
    {
        for (int i = 0; i < m_p.pages.size(); ++i)
            footer(m_p.pages[i], m_paper, left, right(i + 1, int(m_p.pages.size())));
    }

private:
    Printout &m_p;
    std::function<void(Page &, qreal &)> m_header;
    QSizeF m_paper;
    qreal m_bottom = 0;
};

// Three texts side by side at the list's columns.
void threeColumns(Page &page, qreal y, qreal width, const QString &a, const QString &b, const QString &c, bool bold)
{
    // The columns start 50 mm apart, at x = 10, 60 and 110. The first two leave a 1 mm gap, and
    // the third takes whatever width remains.
    const qreal col = 50;
    page.items << printout::text({Margin, y, col - 1, ListLine}, a, 9, bold);
    page.items << printout::text({Margin + col, y, col - 1, ListLine}, b, 9, bold);
    page.items << printout::text({Margin + 2 * col, y, width - 2 * col, ListLine}, c, 9, bold);
}

// Names the lines in the order in which listBlocks writes them, so the two have to change
// together. `y` is the writer's own position and ends below the rule: 24.5 mm further down with
// costs, 20 mm without.
void listHeader(Page &page, qreal &y, qreal width, const QString &third, bool withCosts)
{
    auto line = [&](const QString &text) {
        page.items << printout::text({Margin, y, width, ListLine}, text, 9, true);
        y += ListLine;
    };
    line(QStringLiteral("Vertragsnummer: Bezeichnung (Status)"));
    line(QStringLiteral("Vertragsart"));
    line(QStringLiteral("Vertragspartner"));
    threeColumns(page, y, width, QStringLiteral("Vertragsbeginn"), QStringLiteral("Vertragsende"), third, true);
    y += ListLine;
    if (withCosts) {
        page.items << printout::text({Margin, y, width / 2, ListLine}, QStringLiteral("Kosten/Ertrag"), 9, true);
        page.items << printout::text({Margin + width / 2, y, width / 2, ListLine},
                                     QStringLiteral("Kosten - Zahlungsweise"), 9, true,
                                     Qt::AlignRight | Qt::AlignVCenter);
        y += ListLine;
    }
    y += 0.5;
    page.items << printout::rule(Margin, y, width, 0.7);
    y += 1.5;
}

// Expects a started page. Every block takes the same height whether or not its texts are empty,
// which lets need() decide before anything is written.
void listBlocks(ListWriter &w, const QList<ContractBlock> &blocks, bool withCosts)
{
    const int lines = withCosts ? 5 : 4;
    // 5 * 4.5 + 1 = 23.5 mm with the cost line, 4 * 4.5 + 1 = 19 mm without; the extra millimetre
    // is half above and half below the texts.
    const qreal height = lines * ListLine + 1;
    const qreal width = w.width();
    int counter = 0;
    for (const ContractBlock &b : blocks) {
        w.need(height);
        // Fetched only after need(), which may have started a new page.
        Page &page = w.page();
        qreal y = w.y;
        // The count runs on over page breaks, so grey and white keep alternating and a page may
        // begin with either.
        if (++counter % 2 == 0)
            page.items << printout::box({Margin, y, width, height}, BlockGrey);
        y += 0.5;
        page.items << printout::text(
            {Margin, y, width, ListLine},
            b.number + QStringLiteral(": ") + b.title + QStringLiteral(" (") + b.status + QLatin1Char(')'), 9, true);
        y += ListLine;
        page.items << printout::text({Margin, y, width, ListLine}, b.type);
        y += ListLine;
        page.items << printout::text({Margin, y, width, ListLine}, b.partner);
        y += ListLine;
        threeColumns(page, y, width, b.begin, b.end, b.third, false);
        y += ListLine;
        if (withCosts) {
            page.items << printout::text({Margin, y, width / 2, ListLine}, b.costLabel);
            page.items << printout::text({Margin + width / 2, y, width / 2, ListLine}, b.costRight, 9, false,
                                         Qt::AlignRight | Qt::AlignVCenter);
        }
        // The local y only walked through the lines; the writer moves on by the full height that
        // need() checked.
        w.y += height;
    }
}

} // namespace

// Uses the default QLocale; an invalid date gives an empty text.
QString shortDate(const QDate &day) { return QLocale().toString(day, QLocale::ShortFormat); }

// All on one page: the five sections have a fixed number of lines, and the description takes the
// space left.
Printout contractSheet(const QHash<QString, QString> &v, const QDate &printed)
{
    Printout p;
    p.title = QStringLiteral("Vertragsdaten");
    p.pageSize = QPageSize(QPageSize::A4);
    p.pages.append(Page());
    Page &page = p.pages[0];
    const QSizeF paper = p.paperMm();
    const qreal width = paper.width() - 2 * Margin;
    // A name missing from the hash gives an empty text, so its label is printed with nothing
    // beside it.
    auto val = [&v](const char *name) { return v.value(QLatin1String(name)); };

    // the heading as wide as it prints, the title after it
    const QString heading = QStringLiteral("Vertragsdaten:");
    // Measured in the size and weight it is printed in, plus a 2 mm gap, so the title starts just
    // behind it.
    const qreal headingWidth = printout::textWidthMm(heading, 12, true) + 2;
    page.items << printout::text({Margin, Margin, headingWidth, 7}, heading, 12, true);
    page.items << printout::text({Margin + headingWidth, Margin, width - headingWidth, 7}, val("Vertragstitel"), 12,
                                 true);
    SheetWriter s(page, width);
    s.y = Margin + 10;
    s.section(QStringLiteral("Eigenes Unternehmen"),
              {{{QStringLiteral("Bezeichnung:"), val("Unternehmen.Bezeichnung")}},
               {{QStringLiteral("Abteilung:"), val("Bezeichnung_3")}},
               {{QStringLiteral("Bearbeiter:"), val("Bearbeiter.Nachname")}}});
    s.section(QStringLiteral("Vertragspartner"), {{{QStringLiteral("Bezeichnung:"), val("Bezeichnung")}},
                                                  {{QStringLiteral("Strasse:"), val("VPStrasse")}},
                                                  {{QStringLiteral("PLZ:"), val("VPPLZ")}},
                                                  {{QStringLiteral("Ort:"), val("VPOrt")}},
                                                  {{QStringLiteral("Ansprechpartner:"), QString(), true}},
                                                  {{QStringLiteral("Anrede:"), val("APAnrede")}},
                                                  {{QStringLiteral("Nachname:"), val("APNachname")}},
                                                  {{QStringLiteral("Vorname:"), val("APVorname")}}});
    s.section(QStringLiteral("Vertragsdaten"),
              {{{QStringLiteral("VertragsNr.:"), val("VertragsNr")}},
               {{QStringLiteral("VertragsArt:"), val("Bezeichnung_1")}},
               {{QStringLiteral("Status:"), val("Bezeichnung_2")}},
               {{QStringLiteral("Abschlussdatum:"), val("Abschlussdatum")}},
               {{QStringLiteral("Vertragsbeginn:"), val("VBegin")}, {QStringLiteral("Vertragsende:"), val("VEnde")}},
               {{QStringLiteral("Kündigungsfrist:"), val("KFrist.Bezeichnung")},
                {QStringLiteral("möglich zum:"), val("Bezeichnung_5")}}});
    s.section(QStringLiteral("Lagerort"), {{{QStringLiteral("Bezeichnung:"), val("Bezeichnung_4")}},
                                           {{QStringLiteral("Stockwerk:"), val("Stockwerk")},
                                            {QStringLiteral("RaumNr.:"), val("RaumNr")},
                                            {QStringLiteral("AktenNr."), val("AktenNr")}}});
    // The label of the first line is itself a value, unlike the fixed labels elsewhere on the
    // sheet.
    s.section(QStringLiteral("Kosten"), {{{val("KostenErtraege"), val("Betrag")}},
                                         {{QStringLiteral("Zahlungsweise:"), val("Zahlungsweise.Bezeichnung")}}});

    // The description fills the rest of the page.
    const qreal top = s.y;
    // Ends 2 mm above the footer. On A4 the sections end at 20 + 21 lines * 5 + 5 * 10.5 = 177.5
    // and the bottom is 297 - 18 = 279, which leaves the description block 101.5 mm. A line added
    // above takes 5 mm from it.
    const qreal bottom = paper.height() - Margin - FooterHeight - 2;
    page.items << printout::box({Margin, top, width, 6}, HeadingGrey);
    page.items << printout::text({Margin + 2, top, width - 4, 6}, QStringLiteral("Vertragsbeschreibung"), 10, true);
    page.items << printout::text({Margin + 2, top + 7, width - 4, bottom - top - 8}, val("myBeschreibung"), 9, false,
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    page.items << printout::box({Margin, top, width, bottom - top}, QColor(), 0.3);

    // The page number can be fixed text because a long description does not start a second page.
    footer(page, paper, QStringLiteral("erstellt am:  ") + shortDate(printed), QStringLiteral("Seite 1 von 1"));
    return p;
}

Printout contractList(const QList<ContractBlock> &blocks, const QDate &printed)
{
    Printout p;
    p.title = QStringLiteral("Vertragsliste");
    p.pageSize = QPageSize(QPageSize::Letter);
    const qreal width = p.paperMm().width() - 2 * Margin;
    // The header keeps `p` by reference to see the current page count; the title is printed on
    // page 1 only, so later pages start their column heads 10 mm higher.
    ListWriter w(p, [&p, width](Page &page, qreal &y) {
        if (p.pages.size() == 1) {
            page.items << printout::text({Margin, y, width, 8}, QStringLiteral("Vertragsliste"), 14, true,
                                         Qt::AlignCenter);
            y += 10;
        }
        listHeader(page, y, width, QStringLiteral("Kündigungsfrist"), true);
    });
    // Called even when there are no blocks, so an empty list still gives a page with title, header
    // and footer.
    w.startPage();
    listBlocks(w, blocks, true);
    w.footers(QStringLiteral("erstellt am: ") + shortDate(printed),
              [](int page, int) { return QStringLiteral("Seite %1").arg(page); });
    return p;
}

// Built like contractList, but with two centred title lines (16 mm on page 1), the notice date as
// third column and no cost line. The header and listBlocks must get the same cost flag, or heads
// and blocks no longer match.
Printout expiryList(const QString &title1, const QString &title2, const QList<ContractBlock> &blocks,
                    const QDate &printed)
{
    Printout p;
    p.title = title1;
    p.pageSize = QPageSize(QPageSize::Letter);
    const qreal width = p.paperMm().width() - 2 * Margin;
    ListWriter w(p, [&p, width, title1, title2](Page &page, qreal &y) {
        if (p.pages.size() == 1) {
            page.items << printout::text({Margin, y, width, 8}, title1, 14, true, Qt::AlignCenter);
            y += 8;
            page.items << printout::text({Margin, y, width, 6}, title2, 11, true, Qt::AlignCenter);
            y += 8;
        }
        listHeader(page, y, width, QStringLiteral("Gekündigt am"), false);
    });
    w.startPage();
    listBlocks(w, blocks, false);
    w.footers(QStringLiteral("erstellt am: ") + shortDate(printed),
              [](int page, int) { return QStringLiteral("Seite %1").arg(page); });
    return p;
}

} // namespace reports
