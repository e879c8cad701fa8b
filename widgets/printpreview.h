#pragma once
// The print preview: the printout's pages one under the other, painted from
// the printout as they come into view, never all at once, so a list of
// thousands of pages opens at once and the window keeps answering. Zoom,
// the page in view ("Seite 3 von 40") and "Drucken" (the print dialog, then
// the print with its progress) are in its tool bar.
//
// printout::preview() opens it modally; tests may show it themselves.
#include "widgets/printout.h"

#include <QAbstractScrollArea>
#include <QDialog>

class QLabel;

namespace printout {

// The pages, painted on demand.
class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    PageView(const Printout &p, QWidget *parent = nullptr);

    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);
    // The page at the top of the view, from 0.
    int currentPage() const;
    void showPage(int page);
    // How many pages were painted since the view was made.
    int pagesPainted() const { return m_painted; }

signals:
    void viewChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    qreal pixelsPerMm() const;
    QSize pageSize() const; // one page on the screen, in pixels
    int pageStep() const;   // page height and the gap below it
    void updateScrollBars();

    const Printout &m_p;
    qreal m_zoom = 1;
    int m_painted = 0;
};

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewDialog(const Printout &p, QWidget *parent = nullptr);

    PageView *view() const { return m_view; }

private:
    void zoomBy(int steps);
    void updateLabels();

    const Printout &m_p;
    PageView *m_view;
    QLabel *m_pageLabel;
    QLabel *m_zoomLabel;
};

} // namespace printout
