// mkmanual: renders the user manual from its Markdown source into the PDF
// that ships in Resources/ ("Quorvanta.pdf").
//
//   mkmanual <manual.md> <manual.pdf> [version]
//
// Run it with QT_QPA_PLATFORM=offscreen (it sets that itself when the
// variable is unset); it needs no display, only a font that fontconfig finds.
//
// The source: a first line "# <title>", an introduction, then the chapters,
// each starting with "## " (sections "### "). Markdown as QTextDocument reads
// it (GitHub dialect: paragraphs, lists, tables, bold, italics). A line of
// its own "![Bildunterschrift](bilder/name.png)" is a figure: the picture,
// a file beside the source (PNG or another format Qt reads), centred, as
// wide as its pixels at the manual's picture scale but never wider than the
// page, with "Abbildung n: Bildunterschrift" below it.
//
// The PDF: A4 portrait. Page 1 carries the title, the version, the
// introduction and the table of contents (the chapters with their page
// numbers). The chapters follow from page 2; every page after the first has
// a footer with the title and "Seite n von m". A heading never stands alone
// at the bottom of a page, and a table of up to a third of a page is never
// split (longer ones keep their header row with their first row). A figure
// and its caption stay on one page.
//
// The PDF is written to a temporary file next to the target and renamed over
// it only when it is complete. On any failure the program prints a message
// to stderr and exits with a non-zero code; an older PDF stays as it was.

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Page geometry and look

constexpr int kResolution = 300; // dots per inch of the PDF device
constexpr double kMarginLeftMm = 22.0;
constexpr double kMarginRightMm = 20.0;
constexpr double kMarginTopMm = 20.0;
constexpr double kMarginBottomMm = 24.0; // the footer lives in this margin
constexpr double kFooterOffsetMm = 12.0; // footer text above the page's edge

const char *const kFontFamily = "DejaVu Sans";
constexpr double kBodyPt = 9.5;
constexpr double kFooterPt = 7.5;

// Screenshots keep one scale, so that the windows' texts come out at the
// same size in every picture; the widest ones shrink to the page.
constexpr double kPictureMmPerPixel = 0.18;
constexpr double kCaptionPt = 8.5;

const QColor kHeadingColor(0x1f, 0x3a, 0x5f);
const QColor kTextColor(0x1a, 0x1a, 0x1a);
const QColor kMutedColor(0x5a, 0x64, 0x70);
const QColor kRuleColor(0x9a, 0xa5, 0xb1);
const QColor kTableHeaderBackground(0xe6, 0xec, 0xf2);

const QString kDefaultTitle = QStringLiteral("Quorvanta – Handbuch");
const QString kSubtitle = QStringLiteral("Benutzerhandbuch der Vertragsverwaltung");

void message(const QString &text) { std::fprintf(stderr, "mkmanual: %s\n", qPrintable(text)); }

// Lengths for the PDF writer. Painting and the page size are in device
// pixels; the text layout scales its own lengths (margins, paddings, borders,
// indents) from 96 dpi to the device, so those are given in 96-dpi pixels.
struct Units {
    double pt(double v) const { return v * kResolution / 72.0; } // device
    double mm(double v) const { return v * kResolution / 25.4; } // device
    double layoutPt(double v) const { return v * 96.0 / 72.0; }  // layout
    double layoutMm(double v) const { return v * 96.0 / 25.4; }  // layout
};

QFont bodyFont()
{
    QFont f(QString::fromLatin1(kFontFamily));
    f.setPointSizeF(kBodyPt);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

// The manual is useless without glyphs: on a machine without any font the
// pages would come out blank. Refuse that instead of writing such a PDF.
bool checkFonts()
{
    const QString wanted = QString::fromLatin1(kFontFamily);
    const QString hint = QStringLiteral("; install a font package such as fonts-dejavu-core");
    if (QFontDatabase::families().isEmpty()) {
        message(QStringLiteral("no font found") + hint);
        return false;
    }
    // Without font files fontconfig still names its generic families, and
    // Qt falls back to an engine that draws boxes: no family, no font tables.
    const QFont font = bodyFont();
    const QString used = QFontInfo(font).family();
    const QRawFont raw = QRawFont::fromFont(font);
    if (used.isEmpty() || !raw.isValid() || raw.fontTable("head").isEmpty()) {
        message(QStringLiteral("no usable font for \"%1\"").arg(wanted) + hint);
        return false;
    }
    for (const QChar c : QStringLiteral("Aaäöüß–„“›×")) {
        if (!raw.supportsCharacter(c)) {
            message(QStringLiteral("no glyph for '%1' in the font found for \"%2\"").arg(QString(c), wanted) + hint);
            return false;
        }
    }
    if (used != wanted)
        message(QStringLiteral("note: \"%1\" not found, using \"%2\"").arg(wanted, used));
    return true;
}

bool readUtf8(const QString &path, QString *text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        message(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder decode(QStringDecoder::Utf8);
    *text = decode(bytes);
    if (decode.hasError()) {
        message(QStringLiteral("%1 is not valid UTF-8").arg(path));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The source

struct Source {
    QString title;    // from the first line "# ..."
    QString intro;    // Markdown between the title and the first chapter
    QString chapters; // Markdown from the first "## " on
};

bool splitSource(const QString &markdown, const QString &path, Source *out)
{
    static const QRegularExpression titleLine(QStringLiteral("^#[ \\t]+(.+?)[ \\t#]*$"));
    static const QRegularExpression chapterLine(QStringLiteral("^##[ \\t]"));
    const QStringList lines = markdown.split(QLatin1Char('\n'));
    int i = 0;
    while (i < lines.size() && lines[i].trimmed().isEmpty())
        ++i;
    out->title = kDefaultTitle;
    if (i < lines.size()) {
        const QRegularExpressionMatch m = titleLine.match(lines[i].trimmed());
        if (m.hasMatch()) {
            out->title = m.captured(1);
            ++i;
        }
    }
    int chapter = i;
    while (chapter < lines.size() && !chapterLine.match(lines[chapter]).hasMatch())
        ++chapter;
    if (chapter == lines.size()) {
        message(QStringLiteral("%1 has no chapter (no line starting with \"## \")").arg(path));
        return false;
    }
    out->intro = lines.mid(i, chapter - i).join(QLatin1Char('\n')).trimmed();
    out->chapters = lines.mid(chapter).join(QLatin1Char('\n'));
    return true;
}

// ---------------------------------------------------------------------------
// Figures

struct Figure {
    QString caption;
    QString file; // as written in the source
    QImage image;
};

QString figurePlaceholder(int n) { return QStringLiteral("mkmanual-figure-%1").arg(n); }

// Takes the figure lines out of the Markdown, each replaced by a paragraph
// of its own that names it, and loads their pictures. Fails on a picture
// that is missing or unreadable: a manual with a hole in it is no manual.
bool takeFigures(QString *markdown, const QString &sourceDir, std::vector<Figure> *figures)
{
    static const QRegularExpression line(QStringLiteral("^[ \\t]*!\\[([^\\]]*)\\]\\(([^)\\s]+)\\)[ \\t]*$"));
    QStringList lines = markdown->split(QLatin1Char('\n'));
    for (QString &l : lines) {
        const QRegularExpressionMatch m = line.match(l);
        if (!m.hasMatch())
            continue;
        Figure f{m.captured(1).trimmed(), m.captured(2), QImage()};
        const QString path = QDir(sourceDir).filePath(f.file);
        if (!QFileInfo::exists(path)) {
            message(QStringLiteral("the picture %1 is missing").arg(QDir::toNativeSeparators(path)));
            return false;
        }
        if (!f.image.load(path)) {
            message(QStringLiteral("cannot read the picture %1").arg(QDir::toNativeSeparators(path)));
            return false;
        }
        // a thin frame: a window's light background would blend into the page
        QImage framed(f.image.width() + 2, f.image.height() + 2, QImage::Format_RGB32);
        framed.fill(kRuleColor);
        QPainter p(&framed);
        p.drawImage(1, 1, f.image);
        p.end();
        f.image = framed;
        l = QStringLiteral("\n%1\n").arg(figurePlaceholder(int(figures->size())));
        figures->push_back(std::move(f));
    }
    *markdown = lines.join(QLatin1Char('\n'));
    return true;
}

// Puts each figure's picture and caption where its placeholder paragraph is.
bool placeFigures(QTextDocument *doc, const std::vector<Figure> &figures, double contentWidthMm, const Units &u)
{
    int placed = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        static const QRegularExpression placeholder(QStringLiteral("^mkmanual-figure-(\\d+)$"));
        const QRegularExpressionMatch m = placeholder.match(b.text().trimmed());
        if (!m.hasMatch())
            continue;
        const int n = m.captured(1).toInt();
        const Figure &f = figures.at(size_t(n));
        const QUrl name(QStringLiteral("mkmanual-figure:%1").arg(n));
        doc->addResource(QTextDocument::ImageResource, name, f.image);

        const double widthMm = std::min(contentWidthMm, f.image.width() * kPictureMmPerPixel);
        QTextImageFormat image;
        image.setName(name.toString());
        image.setWidth(u.layoutMm(widthMm));
        image.setHeight(u.layoutMm(widthMm * f.image.height() / f.image.width()));

        QTextCursor c(b);
        QTextBlockFormat bf;
        bf.setAlignment(Qt::AlignHCenter);
        bf.setTopMargin(u.layoutPt(4.0));
        bf.setBottomMargin(u.layoutPt(3.0));
        c.setBlockFormat(bf);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.insertImage(image);

        QTextBlockFormat captionBlock;
        captionBlock.setAlignment(Qt::AlignHCenter);
        captionBlock.setBottomMargin(u.layoutPt(9.0));
        QTextCharFormat captionChars;
        captionChars.setFontPointSize(kCaptionPt);
        captionChars.setFontItalic(true);
        captionChars.setForeground(kMutedColor);
        c.insertBlock(captionBlock, captionChars);
        c.insertText(f.caption.isEmpty() ? QStringLiteral("Abbildung %1").arg(n + 1)
                                         : QStringLiteral("Abbildung %1: %2").arg(n + 1).arg(f.caption),
                     captionChars);
        b = c.block();
        ++placed;
    }
    if (placed != int(figures.size())) {
        message(QStringLiteral("%1 of %2 pictures found no place in the document")
                    .arg(int(figures.size()) - placed)
                    .arg(figures.size()));
        return false;
    }
    return true;
}

bool isFigure(const QTextBlock &b)
{
    for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Styling

double headingPt(int level)
{
    switch (level) {
    case 1:
    case 2: return 14.0;
    case 3: return 11.0;
    default: return 10.0;
    }
}

std::vector<QTextTable *> tablesOf(QTextDocument *doc)
{
    std::vector<QTextTable *> tables;
    QTextCursor cursor(doc);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        cursor.setPosition(b.position());
        if (QTextTable *t = cursor.currentTable()) {
            if (std::find(tables.begin(), tables.end(), t) == tables.end())
                tables.push_back(t);
        }
    }
    return tables;
}

// Gives what the Markdown importer made the manual's look.
void styleText(QTextDocument *doc, const Units &u)
{
    QTextCursor cursor(doc);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        cursor.setPosition(b.position());
        QTextBlockFormat bf = b.blockFormat();
        const int level = bf.headingLevel();
        if (level > 0) {
            bf.setTopMargin(u.layoutPt(level <= 2 ? 14.0 : 9.0));
            bf.setBottomMargin(u.layoutPt(level <= 2 ? 5.0 : 3.0));
            cursor.setBlockFormat(bf);
            // The importer sizes headings by a relative adjustment, which
            // would win over an explicit point size; replace it fragment by
            // fragment.
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                QTextCharFormat cf = frag.charFormat();
                cf.clearProperty(QTextFormat::FontSizeAdjustment);
                cf.setFontPointSize(headingPt(level));
                cf.setFontWeight(QFont::Bold);
                cf.setForeground(kHeadingColor);
                QTextCursor fc(doc);
                fc.setPosition(frag.position());
                fc.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
                fc.setCharFormat(cf);
            }
        } else if (cursor.currentTable()) {
            bf.setTopMargin(0);
            bf.setBottomMargin(0);
            bf.setLineHeight(108, QTextBlockFormat::ProportionalHeight);
            cursor.setBlockFormat(bf);
        } else if (b.textList()) {
            const QTextBlock after = b.next();
            const bool lastItem = !after.isValid() || after.textList() != b.textList();
            bf.setTopMargin(0);
            bf.setBottomMargin(u.layoutPt(lastItem ? 5.0 : 2.0));
            bf.setLineHeight(118, QTextBlockFormat::ProportionalHeight);
            cursor.setBlockFormat(bf);
        } else {
            bf.setTopMargin(0);
            bf.setBottomMargin(u.layoutPt(5.0));
            bf.setLineHeight(118, QTextBlockFormat::ProportionalHeight);
            cursor.setBlockFormat(bf);
        }
    }
    doc->setIndentWidth(u.layoutPt(14.0));

    // Tables: full width, a thin rule under every row, a shaded header row
    // that repeats on every page the table runs over.
    for (QTextTable *t : tablesOf(doc)) {
        QTextTableFormat tf = t->format();
        tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        tf.setBorder(0);
        tf.setBorderCollapse(true);
        tf.setCellSpacing(0);
        tf.setCellPadding(u.layoutPt(2.6));
        tf.setTopMargin(u.layoutPt(2.0));
        tf.setBottomMargin(u.layoutPt(7.0));
        tf.setHeaderRowCount(1);
        t->setFormat(tf);
        for (int row = 0; row < t->rows(); ++row) {
            for (int col = 0; col < t->columns(); ++col) {
                QTextTableCell cell = t->cellAt(row, col);
                QTextTableCellFormat cf = cell.format().toTableCellFormat();
                cf.setBottomBorder(u.layoutPt(row == 0 ? 0.9 : 0.5));
                cf.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                cf.setBottomBorderBrush(row == 0 ? kHeadingColor : kRuleColor);
                if (row == 0) {
                    cf.setTopBorder(u.layoutPt(0.9));
                    cf.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                    cf.setTopBorderBrush(kHeadingColor);
                    cf.setBackground(kTableHeaderBackground);
                }
                cell.setFormat(cf);
                if (row == 0) {
                    QTextCursor c = cell.firstCursorPosition();
                    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                    QTextCharFormat bold;
                    bold.setFontWeight(QFont::Bold);
                    c.mergeCharFormat(bold);
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Pagination

// Vertical extent of a block in document coordinates (pages stacked).
double blockTop(QTextDocument *doc, const QTextBlock &b) { return doc->documentLayout()->blockBoundingRect(b).top(); }

double blockBottom(QTextDocument *doc, const QTextBlock &b)
{
    return doc->documentLayout()->blockBoundingRect(b).bottom();
}

double firstLineBottom(QTextDocument *doc, const QTextBlock &b)
{
    const QTextLayout *layout = b.layout();
    if (layout && layout->lineCount() > 0) {
        const QTextLine line = layout->lineAt(0);
        return blockTop(doc, b) + line.y() + line.height();
    }
    return blockBottom(doc, b);
}

struct RowExtent {
    double top = 0;
    double bottom = 0;
};

RowExtent rowExtent(QTextDocument *doc, QTextTable *t, int row)
{
    RowExtent e{1e300, -1e300};
    for (int col = 0; col < t->columns(); ++col) {
        const QTextTableCell cell = t->cellAt(row, col);
        e.top = std::min(e.top, blockTop(doc, cell.firstCursorPosition().block()));
        e.bottom = std::max(e.bottom, blockBottom(doc, cell.lastCursorPosition().block()));
    }
    return e;
}

// A place that needs a page break, and how to put it there.
struct Break {
    int position = -1; // in the document, to fix the earliest first
    std::function<void()> apply;
};

void breakBefore(const QTextBlock &b)
{
    QTextCursor c(b);
    QTextBlockFormat bf = b.blockFormat();
    bf.setPageBreakPolicy(bf.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
    c.setBlockFormat(bf);
}

bool isHeading(const QTextBlock &b)
{
    return b.isValid() && b.blockFormat().headingLevel() > 0 && !QTextCursor(b).currentTable();
}

bool hasBreakBefore(const QTextBlock &b)
{
    return b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
}

// Headings stay with the first line that follows them (for a table: with
// its header row and first row).
Break headingBreak(QTextDocument *doc, double pageHeight)
{
    const auto page = [&](double y) { return int(y / pageHeight); };
    QTextCursor cursor(doc);
    for (QTextBlock h = doc->begin(); h.isValid(); h = h.next()) {
        if (h.blockFormat().headingLevel() == 0 || hasBreakBefore(h))
            continue;
        QTextBlock text = h.next();
        while (text.isValid() && text.blockFormat().headingLevel() > 0)
            text = text.next();
        if (!text.isValid())
            continue;
        cursor.setPosition(text.position());
        double bottom = firstLineBottom(doc, text);
        if (QTextTable *t = cursor.currentTable())
            bottom = rowExtent(doc, t, std::min(1, t->rows() - 1)).bottom;
        if (page(blockTop(doc, h)) != page(bottom - 0.5))
            return {h.position(), [h] { breakBefore(h); }};
    }
    return {};
}

// A table that would be split although it is short (a third of a page at
// most), or split inside a row although it is not long (up to about half a
// page), or whose header row would stay behind without its first row, starts
// on the next page instead, together with a lead-in paragraph that ends in a
// colon. Longer tables run over the page break; their header row repeats on
// the next page.
Break tableBreak(QTextDocument *doc, double pageHeight)
{
    const auto page = [&](double y) { return int(y / pageHeight); };
    for (QTextTable *t : tablesOf(doc)) {
        if (t->rows() < 2)
            continue;
        const RowExtent header = rowExtent(doc, t, 0);
        const RowExtent first = rowExtent(doc, t, 1);
        const RowExtent last = rowExtent(doc, t, t->rows() - 1);
        const double height = last.bottom - header.top;
        bool move = page(header.top) != page(first.bottom - 0.5) ||
                    (height < pageHeight / 3 && page(header.top) != page(last.bottom - 0.5));
        if (!move && height < pageHeight * 0.55) {
            for (int row = 1; row < t->rows() && !move; ++row) {
                const RowExtent r = rowExtent(doc, t, row);
                move = page(r.top) != page(r.bottom - 0.5);
            }
        }
        if (!move)
            continue;
        // What goes along: a lead-in paragraph and the headings above it.
        QTextBlock lead = t->cellAt(0, 0).firstCursorPosition().block().previous();
        if (!lead.isValid() || QTextCursor(lead).currentTable() ||
            (!isHeading(lead) && !lead.text().trimmed().endsWith(QLatin1Char(':'))))
            lead = QTextBlock();
        while (lead.isValid() && isHeading(lead.previous()))
            lead = lead.previous();
        if (lead.isValid()) {
            if (hasBreakBefore(lead))
                continue;
            return {lead.position(), [lead] { breakBefore(lead); }};
        }
        if (t->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            continue;
        return {t->firstPosition(), [t] {
                    QTextTableFormat tf = t->format();
                    tf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                    t->setFormat(tf);
                }};
    }
    return {};
}

// A picture and its caption below it go onto one page.
Break figureBreak(QTextDocument *doc, double pageHeight)
{
    const auto page = [&](double y) { return int(y / pageHeight); };
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (!isFigure(b) || hasBreakBefore(b) || !b.next().isValid())
            continue;
        if (page(blockTop(doc, b)) != page(firstLineBottom(doc, b.next()) - 0.5))
            return {b.position(), [b] { breakBefore(b); }};
    }
    return {};
}

void paginate(QTextDocument *doc, double pageHeight)
{
    for (int round = 0; round < 500; ++round) {
        doc->pageCount(); // lays the document out
        Break found[] = {headingBreak(doc, pageHeight), tableBreak(doc, pageHeight), figureBreak(doc, pageHeight)};
        Break *first = nullptr;
        for (Break &b : found)
            if (b.position >= 0 && (!first || b.position < first->position))
                first = &b;
        if (!first)
            return;
        // Fix the earliest place only; everything after it moves.
        first->apply();
    }
    message(QStringLiteral("note: page breaks did not settle"));
}

struct Chapter {
    QString text;
    int page = 0; // 0-based page within the chapters document
};

std::vector<Chapter> chaptersOf(QTextDocument *doc, double pageHeight)
{
    std::vector<Chapter> out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() == 2)
            out.push_back({b.text().trimmed(), int(blockTop(doc, b) / pageHeight)});
    }
    return out;
}

// ---------------------------------------------------------------------------
// Title page: title, version, introduction, table of contents

std::unique_ptr<QTextDocument> newDocument(QPaintDevice *device, const QSizeF &pageSize)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(device);
    doc->setDefaultFont(bodyFont());
    doc->setDocumentMargin(0);
    doc->setPageSize(pageSize);
    return doc;
}

std::unique_ptr<QTextDocument> titlePage(const Source &src, const QString &version, const std::vector<Chapter> &toc,
                                         int firstChapterPage, QPaintDevice *device, const QSizeF &pageSize,
                                         const Units &u)
{
    auto doc = newDocument(device, pageSize);
    QTextCursor c(doc.get());

    QTextBlockFormat titleBlock;
    titleBlock.setTopMargin(u.layoutMm(24));
    titleBlock.setBottomMargin(u.layoutPt(6));
    c.setBlockFormat(titleBlock);
    QTextCharFormat titleChars;
    titleChars.setFontPointSize(26);
    titleChars.setFontWeight(QFont::Bold);
    titleChars.setForeground(kHeadingColor);
    c.insertText(src.title, titleChars);

    QTextBlockFormat sub;
    sub.setBottomMargin(u.layoutPt(3));
    QTextCharFormat subChars;
    subChars.setFontPointSize(13);
    subChars.setForeground(kTextColor);
    c.insertBlock(sub);
    c.insertText(kSubtitle, subChars);
    if (!version.isEmpty()) {
        QTextCharFormat muted;
        muted.setFontPointSize(kBodyPt);
        muted.setForeground(kMutedColor);
        c.insertBlock(sub);
        c.insertText(QStringLiteral("Version %1").arg(version), muted);
    }

    if (!src.intro.isEmpty()) {
        c.insertBlock(QTextBlockFormat(), QTextCharFormat());
        const int start = c.position();
        c.insertMarkdown(src.intro, QTextDocument::MarkdownDialectGitHub);
        const int end = c.position();
        for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() <= end; b = b.next()) {
            QTextCursor bc(b);
            QTextBlockFormat bf = b.blockFormat();
            bf.setTopMargin(b.position() == start ? u.layoutMm(12) : 0);
            bf.setBottomMargin(u.layoutPt(5));
            bf.setLineHeight(125, QTextBlockFormat::ProportionalHeight);
            bc.setBlockFormat(bf);
            bc.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            QTextCharFormat cf;
            cf.setFontPointSize(10.5);
            cf.setForeground(kTextColor);
            bc.mergeCharFormat(cf);
        }
    }

    QTextBlockFormat tocHead;
    tocHead.setTopMargin(u.layoutMm(12));
    tocHead.setBottomMargin(u.layoutPt(6));
    QTextCharFormat tocHeadChars;
    tocHeadChars.setFontPointSize(14);
    tocHeadChars.setFontWeight(QFont::Bold);
    tocHeadChars.setForeground(kHeadingColor);
    c.insertBlock(tocHead);
    c.insertText(QStringLiteral("Inhalt"), tocHeadChars);

    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setCellSpacing(0);
    tf.setCellPadding(u.layoutPt(2.2));
    tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    tf.setColumnWidthConstraints(
        {QTextLength(QTextLength::PercentageLength, 90), QTextLength(QTextLength::PercentageLength, 10)});
    QTextTable *table = c.insertTable(int(toc.size()), 2, tf);
    QTextCharFormat entry;
    entry.setFontPointSize(10.5);
    entry.setForeground(kTextColor);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    for (int i = 0; i < int(toc.size()); ++i) {
        QTextCursor left = table->cellAt(i, 0).firstCursorPosition();
        left.insertText(toc[size_t(i)].text, entry);
        QTextCursor num = table->cellAt(i, 1).firstCursorPosition();
        num.setBlockFormat(right);
        num.insertText(QString::number(firstChapterPage + toc[size_t(i)].page), entry);
    }
    doc->pageCount();
    return doc;
}

// ---------------------------------------------------------------------------
// Painting

void paintPage(QPainter *p, QTextDocument *doc, int page, const QRectF &content)
{
    const double h = content.height();
    p->save();
    p->translate(content.left(), content.top() - page * h);
    const QRectF clip(0, page * h, content.width(), h);
    p->setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = clip;
    ctx.palette.setColor(QPalette::Text, kTextColor);
    doc->documentLayout()->draw(p, ctx);
    p->restore();
}

void paintFooter(QPainter *p, const QString &title, int pageNo, int pageCount, const QRectF &content, double pageHeight,
                 const Units &u)
{
    p->save();
    QFont f = bodyFont();
    f.setPointSizeF(kFooterPt);
    p->setFont(f);
    const double bottom = pageHeight - u.mm(kFooterOffsetMm);
    const double ruleY = bottom - u.pt(kFooterPt) - u.pt(5);
    p->setPen(QPen(kRuleColor, u.pt(0.5)));
    p->drawLine(QPointF(content.left(), ruleY), QPointF(content.right(), ruleY));
    p->setPen(kMutedColor);
    const QRectF box(content.left(), ruleY + u.pt(2.5), content.width(), bottom - ruleY);
    p->drawText(box, Qt::AlignLeft | Qt::AlignTop, title);
    p->drawText(box, Qt::AlignRight | Qt::AlignTop, QStringLiteral("Seite %1 von %2").arg(pageNo).arg(pageCount));
    p->restore();
}

int run(const QString &inPath, const QString &outPath, const QString &version)
{
    QString markdown;
    Source src;
    if (!readUtf8(inPath, &markdown) || !splitSource(markdown, inPath, &src) || !checkFonts())
        return 1;

    const QFileInfo outInfo(outPath);
    if (!QDir().mkpath(outInfo.absolutePath())) {
        message(QStringLiteral("cannot create the folder %1").arg(outInfo.absolutePath()));
        return 1;
    }

    // QSaveFile writes a temporary file beside the target and renames it over
    // the target on commit(); until then the old file stays untouched.
    QSaveFile out(outInfo.absoluteFilePath());
    if (!out.open(QIODevice::WriteOnly)) {
        message(QStringLiteral("cannot write %1: %2").arg(outPath, out.errorString()));
        return 1;
    }

    QPdfWriter writer(&out);
    writer.setResolution(kResolution);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    writer.setTitle(src.title);
    writer.setCreator(QStringLiteral("Quorvanta mkmanual"));

    const Units u;
    const double pageW = writer.width();
    const double pageH = writer.height();
    const QRectF content(u.mm(kMarginLeftMm), u.mm(kMarginTopMm), pageW - u.mm(kMarginLeftMm) - u.mm(kMarginRightMm),
                         pageH - u.mm(kMarginTopMm) - u.mm(kMarginBottomMm));
    if (content.width() <= 0 || content.height() <= 0) {
        message(QStringLiteral("the PDF device reports no usable page size"));
        return 1;
    }

    std::vector<Figure> figures;
    QString chapterText = src.chapters;
    if (!takeFigures(&chapterText, QFileInfo(inPath).absolutePath(), &figures))
        return 1;
    auto chapters = newDocument(&writer, content.size());
    chapters->setMarkdown(chapterText, QTextDocument::MarkdownDialectGitHub);
    styleText(chapters.get(), u);
    if (!placeFigures(chapters.get(), figures, content.width() * 25.4 / kResolution, u))
        return 1;
    paginate(chapters.get(), content.height());
    const std::vector<Chapter> toc = chaptersOf(chapters.get(), content.height());

    // How long the title page is does not depend on the page numbers it
    // lists: lay it out once to learn where the chapters start, then for real.
    const int frontPages = titlePage(src, version, toc, 1, &writer, content.size(), u)->pageCount();
    const auto front = titlePage(src, version, toc, frontPages + 1, &writer, content.size(), u);
    if (front->pageCount() != frontPages) {
        message(QStringLiteral("the table of contents does not settle on a page count"));
        return 1;
    }
    const int chapterPages = chapters->pageCount();
    const int total = frontPages + chapterPages;

    QPainter painter;
    if (!painter.begin(&writer)) {
        message(QStringLiteral("cannot start painting into %1").arg(outPath));
        return 1;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    int pageNo = 0;
    for (int i = 0; i < frontPages; ++i) {
        if (pageNo++ > 0)
            writer.newPage();
        paintPage(&painter, front.get(), i, content);
        if (pageNo > 1)
            paintFooter(&painter, src.title, pageNo, total, content, pageH, u);
    }
    for (int i = 0; i < chapterPages; ++i) {
        if (pageNo++ > 0)
            writer.newPage();
        paintPage(&painter, chapters.get(), i, content);
        paintFooter(&painter, src.title, pageNo, total, content, pageH, u);
    }
    if (!painter.end()) {
        message(QStringLiteral("writing the PDF failed"));
        return 1;
    }
    if (out.size() < 1024) {
        message(QStringLiteral("the PDF came out empty"));
        return 1;
    }
    if (!out.commit()) {
        message(QStringLiteral("cannot save %1: %2").arg(outPath, out.errorString()));
        return 1;
    }
    std::printf("mkmanual: %s: %d pages, %d pictures\n", qPrintable(QDir::toNativeSeparators(outPath)), total,
                int(figures.size()));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3 || args.size() > 4) {
        std::fprintf(stderr, "usage: mkmanual <manual.md> <manual.pdf> [version]\n");
        return 2;
    }
    return run(args.at(1), args.at(2), args.size() > 3 ? args.at(3) : QString());
}
