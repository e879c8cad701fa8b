/*
 * Shows a printout as a column of white sheets on a dark ground, under a bar for printing, zooming
 * and closing. The view places its pages by arithmetic alone: page i begins at Gap + i *
 * pageStep(), less the scroll position. Scrolling and zooming repaint the viewport and emit
 * viewChanged(), on which the dialog renews its page and zoom labels. Sheets are painted through
 * paintPage(), and only those the dirty rect touches.
 */
#include "widgets/printpreview.h"

#include "widgets/windowrules.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace printout {

namespace {

constexpr int Gap = 12; // pixels around and between the pages
// In ascending order, as zoomBy() moves through it by index.
constexpr qreal Zooms[] = {0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 3, 4};

} // namespace

PageView::PageView(const Printout &p, QWidget *parent) : QAbstractScrollArea(parent), m_p(p)
{
    setObjectName(QStringLiteral("previewPages"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    updateScrollBars();
}

// Without the zoom, which pageSize() and the painter's scale in paintEvent() each add for
// themselves.
qreal PageView::pixelsPerMm() const { return logicalDpiX() / 25.4; }

QSize PageView::pageSize() const
{
    const QSizeF mm = m_p.paperMm();
    // A4 at 96 dpi and zoom 1 gives 794 by 1123 pixels, and with the Gap a page step of 1135.
    return QSize(qRound(mm.width() * pixelsPerMm() * m_zoom), qRound(mm.height() * pixelsPerMm() * m_zoom));
}

int PageView::pageStep() const { return pageSize().height() + Gap; }

void PageView::setZoom(qreal zoom)
{
    if (zoom == m_zoom)
        return;
    // Keep the page at the top in view.
    const int page = currentPage();
    // Negative when currentPage() already names the next page. At step 1135 and value 3000 the
    // page is 3, `within` is 3000 - 3405 = -405 and the ratio -0.357; at double zoom the step is
    // 2257 and the new value 6771 - 805 = 5966.
    const qreal within = verticalScrollBar()->value() - page * pageStep();
    const qreal ratio = within / pageStep();
    m_zoom = zoom;
    // Has to come before setValue(), which would cut the new position to the old range.
    updateScrollBars();
    verticalScrollBar()->setValue(page * pageStep() + qRound(ratio * pageStep()));
    viewport()->update();
    // Needed besides scrollContentsBy(), which is not called when the scroll position stays the
    // same, as at the very top.
    emit viewChanged();
}

int PageView::currentPage() const
{
    const int n = m_p.pageCount();
    // If everything fits, value and maximum are both 0; without the second test the last page
    // would then be named instead of the first.
    if (verticalScrollBar()->value() == verticalScrollBar()->maximum() && verticalScrollBar()->maximum() > 0)
        return std::max(0, n - 1); // scrolled to the end: the last page is in view
    // The page that fills the top of the view, counting from its middle.
    const int page = (verticalScrollBar()->value() + pageStep() / 2) / pageStep();
    // Without pages both limits are 0, so the result is 0 and the lower limit never exceeds the
    // upper one.
    return std::clamp(page, 0, std::max(0, n - 1));
}

// Leaves the Gap above the page in view. The scroll bar limits a position outside its range.
void PageView::showPage(int page) { verticalScrollBar()->setValue(page * pageStep()); }

void PageView::updateScrollBars()
{
    const QSize page = pageSize();
    const QSize view = viewport()->size();
    // Counted in 64 bits: 2,000,000 pages at a step of 1135 make 2.27e9 pixels, more than an int
    // holds. The range is cut to INT_MAX below.
    const qint64 total = qint64(m_p.pageCount()) * pageStep() + Gap;
    verticalScrollBar()->setRange(0, int(std::min<qint64>(std::max<qint64>(0, total - view.height()), INT_MAX)));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(std::max(1, page.height() / 20));
    horizontalScrollBar()->setRange(0, std::max(0, page.width() + 2 * Gap - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(std::max(1, page.width() / 20));
}

void PageView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Home)
        verticalScrollBar()->setValue(0);
    else if (event->key() == Qt::Key_End)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void PageView::scrollContentsBy(int, int)
{
    // Repaints everything instead of shifting the pixels already there.
    viewport()->update();
    emit viewChanged();
}

void PageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QSize size = pageSize();
    const int step = pageStep();
    const int top = verticalScrollBar()->value();
    // Centred while the page is narrower than the view, else Gap from the left edge and moved by
    // the horizontal scroll bar.
    const int x = std::max(Gap, (viewport()->width() - size.width()) / 2) - horizontalScrollBar()->value();
    const QRect dirty = event->rect();
    const int n = m_p.pageCount();
    // Only the pages the dirty rect touches.
    const int first = std::max(0, (top + dirty.top() - Gap) / step);
    for (int i = first; i < n; ++i) {
        const int y = Gap + i * step - top;
        if (y > dirty.bottom())
            break;
        const QRect rect(QPoint(x, y), size);
        if (!rect.intersects(dirty))
            continue;
        painter.fillRect(rect.translated(2, 2), QColor(0, 0, 0, 80));
        painter.fillRect(rect, Qt::white);
        painter.save();
        // Set before the transform, so the clip is in viewport pixels like `rect` and `dirty`.
        painter.setClipRect(rect.intersected(dirty));
        painter.translate(rect.topLeft());
        painter.scale(m_zoom, m_zoom); // fonts grow with the zoom, too
        // Passed without the zoom, which the scale above already applies; otherwise it would count
        // twice.
        paintPage(m_p, i, painter, pixelsPerMm());
        painter.restore();
        ++m_painted;
    }
}

PreviewDialog::PreviewDialog(const Printout &p, QWidget *parent)
    : QDialog(parent), m_p(p), m_view(new PageView(p, this)), m_pageLabel(new QLabel(this)),
      m_zoomLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("printPreview"));
    // closing the preview loses nothing: the window manager may close it
    setWindowFlags(windowrules::DialogFlags | Qt::WindowCloseButtonHint);
    setWindowTitle(p.title.isEmpty() ? QStringLiteral("Druckvorschau") : p.title);
    const auto button = [this](const QString &name, const QString &text) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    QToolButton *zoomOut = button(QStringLiteral("previewZoomOut"), QStringLiteral("Verkleinern"));
    QToolButton *zoomIn = button(QStringLiteral("previewZoomIn"), QStringLiteral("Vergrößern"));
    QToolButton *printButton = button(QStringLiteral("previewPrint"), QStringLiteral("Drucken"));
    QToolButton *closeButton = button(QStringLiteral("previewClose"), QStringLiteral("Schließen"));
    m_pageLabel->setObjectName(QStringLiteral("previewPage"));
    m_zoomLabel->setObjectName(QStringLiteral("previewZoom"));
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    zoomIn->setShortcut(QKeySequence::ZoomIn);
    printButton->setShortcut(QKeySequence::Print);

    auto *bar = new QHBoxLayout;
    bar->addWidget(printButton);
    bar->addSpacing(12);
    bar->addWidget(zoomOut);
    bar->addWidget(m_zoomLabel);
    bar->addWidget(zoomIn);
    bar->addSpacing(12);
    bar->addWidget(m_pageLabel);
    bar->addStretch();
    bar->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);

    connect(zoomOut, &QToolButton::clicked, this, [this] { zoomBy(-1); });
    connect(zoomIn, &QToolButton::clicked, this, [this] { zoomBy(1); });
    // The preview stays open whatever print() returns.
    connect(printButton, &QToolButton::clicked, this, [this] { print(m_p); });
    connect(closeButton, &QToolButton::clicked, this, &QDialog::reject);
    connect(m_view, &PageView::viewChanged, this, &PreviewDialog::updateLabels);
    resize(900, 700);
    // viewChanged() reports changes only, so the first texts are set by hand.
    updateLabels();
    // Home, End and the arrow keys then scroll the pages at once.
    m_view->setFocus();
}

void PreviewDialog::zoomBy(int steps)
{
    const auto *at = std::find(std::begin(Zooms), std::end(Zooms), m_view->zoom());
    // A zoom set from the table is found by exact comparison. Any other value counts as index 3,
    // zoom 1.
    const int i = at == std::end(Zooms) ? 3 : int(at - std::begin(Zooms));
    // At either end the clamp yields the current zoom again, and setZoom() returns without doing
    // anything.
    m_view->setZoom(Zooms[std::clamp(i + steps, 0, int(std::size(Zooms)) - 1)]);
}

void PreviewDialog::updateLabels()
{
    // A printout without pages reads "Seite 1 von 1", since currentPage() is 0 then.
    m_pageLabel->setText(
        QStringLiteral("Seite %1 von %2").arg(m_view->currentPage() + 1).arg(std::max(1, m_p.pageCount())));
    m_zoomLabel->setText(QStringLiteral("%1 %").arg(qRound(m_view->zoom() * 100)));
}

} // namespace printout
