// The print preview paints only the pages in view, follows scrolling and
// zoom with the page shown and its number, and prints the whole printout
// from "Drucken".
#include "tests/support/recordingprinter.h"
#include "widgets/printpreview.h"

#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

// Page i: a box over most of the paper in a colour of its own.
QColor colourOf(int page) { return QColor::fromHsv((page * 37) % 360, 255, 200).toRgb(); }

// Makes all n pages up front. The index starts at 0 and the printed number at 1, so pages[59]
// reads "Seite 60". The hue repeats after 360 pages, because 37 and 360 share no factor; in longer
// printouts a matching colour alone does not identify the page.
printout::Printout pages(int n)
{
    printout::Printout p;
    p.title = QStringLiteral("Vertragsliste");
    for (int i = 0; i < n; ++i) {
        printout::Page page;
        // The box spans y 20 to 277 and the text y 10 to 18, so no letter lies over the box, where
        // middleColour() is meant to sample.
        page.items << printout::box(QRectF(20, 20, 170, 257), colourOf(i));
        page.items << printout::text(QRectF(20, 10, 100, 8), QStringLiteral("Seite %1").arg(i + 1));
        p.pages << page;
    }
    return p;
}

// The pages of pages(n), each made when it is asked for; notes which.
class MadePages : public printout::PageSource {
public:
    explicit MadePages(int n) : m_n(n) {}
    int pageCount() const override { return m_n; }
    printout::Page page(int index) const override
    {
        // Noted on each call, so the set shows which pages the preview or the print really asked
        // for.
        made << index;
        printout::Page page;
        page.items << printout::box(QRectF(20, 20, 170, 257), colourOf(index));
        page.items << printout::text(QRectF(20, 10, 100, 8), QStringLiteral("Seite %1").arg(index + 1));
        return page;
    }
    // Mutable because page() is const. As a set it counts different pages: a page made twice still
    // adds one.
    mutable QSet<int> made;

private:
    int m_n;
};

// A missing label yields a text such as "(no previewPage)", so the comparison fails with the
// label's name instead of dereferencing null.
QString labelText(const QWidget &w, const char *name)
{
    const auto *label = w.findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("(no %1)").arg(QLatin1String(name));
}

// Null when no QToolButton below w has this object name.
QToolButton *button(const QWidget &w, const char *name) { return w.findChild<QToolButton *>(QLatin1String(name)); }

// The colour in the middle of the view: the page at the view's centre.
QRgb middleColour(printout::PageView *view)
{
    // grab() renders the viewport at once, without waiting for a paint event. The centre is taken
    // from the image's own size, which can exceed the widget's on a scaled display.
    const QImage shot = view->viewport()->grab().toImage();
    return shot.pixel(shot.width() / 2, shot.height() / 2);
}

} // namespace

// Each test builds its own printout and dialog and works from outside: it finds labels and buttons
// by object name, sends keys and clicks, then reads texts and pixels.
class TstPrintPreview : public QObject {
    Q_OBJECT
private slots:
    void opensPaintingOnlyThePagesInView();
    void scrollingShowsTheLaterPages();
    void zoomKeepsThePageInView_data();
    void zoomKeepsThePageInView();
    void printSendsTheWholePrintout();
    void pagesMadeOnDemandAsTheyComeIntoView();
};

void TstPrintPreview::opensPaintingOnlyThePagesInView()
{
    const printout::Printout p = pages(5000);
    printout::PreviewDialog dlg(p);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Delivers paint events still pending, so that the count below includes them.
    QCoreApplication::processEvents();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Vertragsliste"));
    QCOMPARE(labelText(dlg, "previewPage"), QStringLiteral("Seite 1 von 5000"));
    QCOMPARE(labelText(dlg, "previewZoom"), QStringLiteral("100 %"));
    printout::PageView *view = dlg.view();
    QCOMPARE(middleColour(view), colourOf(0).rgb());
    // The lower bound matters too: a counter stuck at 0 would otherwise pass.
    QVERIFY2(view->pagesPainted() > 0 && view->pagesPainted() <= 6, qPrintable(QString::number(view->pagesPainted())));
}

void TstPrintPreview::scrollingShowsTheLaterPages()
{
    const printout::Printout p = pages(300);
    printout::PreviewDialog dlg(p);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    printout::PageView *view = dlg.view();
    QTest::keyClick(view, Qt::Key_End);
    // No events are processed between the key and these checks, so position and label must be
    // current when keyClick() returns.
    QCOMPARE(view->currentPage(), 299);
    QCOMPARE(labelText(dlg, "previewPage"), QStringLiteral("Seite 300 von 300"));
    QCOMPARE(middleColour(view), colourOf(299).rgb());
    view->showPage(150);
    QCOMPARE(labelText(dlg, "previewPage"), QStringLiteral("Seite 151 von 300"));
    QCOMPARE(middleColour(view), colourOf(150).rgb());
    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(labelText(dlg, "previewPage"), QStringLiteral("Seite 1 von 300"));
    // Read after the jumps and grabs, so the difference covers just what processEvents() paints.
    const int before = view->pagesPainted();
    QCoreApplication::processEvents();
    QVERIFY(view->pagesPainted() - before < 20); // a few pages, never the whole list
}

void TstPrintPreview::zoomKeepsThePageInView_data()
{
    // The object names of the buttons to click, in order, starting from 100 %.
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("zoom");
    QTest::newRow("in") << QStringList{"previewZoomIn"} << QStringLiteral("125 %");
    QTest::newRow("in twice") << QStringList{"previewZoomIn", "previewZoomIn"} << QStringLiteral("150 %");
    QTest::newRow("out") << QStringList{"previewZoomOut"} << QStringLiteral("75 %");
    // Five steps of 25 down from 100 would give -25, so this row passes only if zooming out stops
    // at 25 %.
    QTest::newRow("out to the end") << QStringList(5, QStringLiteral("previewZoomOut")) << QStringLiteral("25 %");
    QTest::newRow("in and out") << QStringList{"previewZoomIn", "previewZoomOut"} << QStringLiteral("100 %");
}

void TstPrintPreview::zoomKeepsThePageInView()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, zoom);
    const printout::Printout p = pages(40);
    printout::PreviewDialog dlg(p);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    printout::PageView *view = dlg.view();
    view->showPage(17);
    // The scroll range at 100 %, read before the clicks as the reference for the comparisons
    // below. For "in and out" the factor is 1 and neither comparison applies.
    const int height = view->verticalScrollBar()->maximum();
    for (const QString &name : clicks) {
        QToolButton *b = button(dlg, qPrintable(name));
        QVERIFY2(b, qPrintable(name));
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QCOMPARE(labelText(dlg, "previewZoom"), zoom);
    QCOMPARE(labelText(dlg, "previewPage"), QStringLiteral("Seite 18 von 40"));
    // Cuts off the blank and the percent sign: "125 %" becomes "125" and then 1.25.
    const qreal factor = zoom.chopped(2).toDouble() / 100;
    QVERIFY(qAbs(view->zoom() - factor) < 1e-9);
    if (factor > 1)
        QVERIFY(view->verticalScrollBar()->maximum() > height);
    else if (factor < 1)
        QVERIFY(view->verticalScrollBar()->maximum() < height);
    // At 25 % a page is a quarter as tall, so the view's centre may lie on another page; there the
    // page number alone is checked.
    if (factor >= 0.5)
        QCOMPARE(middleColour(view), colourOf(17).rgb());
}

void TstPrintPreview::printSendsTheWholePrintout()
{
    printout::RecordingPrinter printer;
    const printout::Printout p = pages(60);
    printout::PreviewDialog dlg(p);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QToolButton *print = button(dlg, "previewPrint");
    QVERIFY(print);
    QCOMPARE(print->text(), QStringLiteral("Drucken"));
    QTest::mouseClick(print, Qt::LeftButton);
    // Also guards entries()[0] below, which needs at least one entry.
    QCOMPARE(printer.count(printout::Request::Print), 1);
    const printout::Printout &sent = printer.entries()[0].printout;
    QCOMPARE(sent.pages.size(), 60);
    QCOMPARE(sent.pages[59].text(), QStringLiteral("Seite 60"));
    QVERIFY(dlg.isVisible()); // the preview stays open after the print

    QToolButton *close = button(dlg, "previewClose");
    QVERIFY(close);
    QCOMPARE(close->text(), QStringLiteral("Schließen"));
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
    // Closing counts as rejected even though a print went out before.
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
}

void TstPrintPreview::pagesMadeOnDemandAsTheyComeIntoView()
{
    printout::RecordingPrinter printer;
    // The test keeps its own share of the source so that it can read made while the preview uses
    // it.
    auto source = std::make_shared<MadePages>(3000);
    printout::Printout p;
    p.title = QStringLiteral("Vertragsliste");
    // p.pages stays empty; the 3000 in the label can come only from pageCount().
    p.source = source;
    printout::PreviewDialog dlg(p);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCoreApplication::processEvents();
    QCOMPARE(labelText(dlg, "previewPage"), QStringLiteral("Seite 1 von 3000"));
    printout::PageView *view = dlg.view();
    QCOMPARE(middleColour(view), colourOf(0).rgb());
    QVERIFY(source->made.contains(0));
    QVERIFY2(source->made.size() <= 6, qPrintable(QString::number(source->made.size())));
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(labelText(dlg, "previewPage"), QStringLiteral("Seite 3000 von 3000"));
    QCOMPARE(middleColour(view), colourOf(2999).rgb());
    QVERIFY(source->made.contains(2999));
    // The bound is on the total since opening: the jump to the end may add a few pages but must
    // not make those in between.
    QVERIFY2(source->made.size() <= 12, qPrintable(QString::number(source->made.size())));
    // "Drucken" prints every page
    QTest::mouseClick(button(dlg, "previewPrint"), Qt::LeftButton);
    QCOMPARE(printer.count(printout::Request::Print), 1);
    const printout::Printout &sent = printer.entries()[0].printout;
    // The request carries finished pages although p had only a source.
    QCOMPARE(sent.pages.size(), 3000);
    QCOMPARE(sent.pages[1234].text(), QStringLiteral("Seite 1235"));
    // Holds only if each index from 0 to 2999 was asked for at least once.
    QCOMPARE(source->made.size(), 3000);
}

QTEST_MAIN(TstPrintPreview)
#include "tst_printpreview.moc"
