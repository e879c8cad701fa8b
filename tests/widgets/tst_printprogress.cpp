// Printing many pages: a progress dialog says how far it got, and
// "Abbrechen" stops the print; few pages print without one.
#include "tests/support/recordingprinter.h"
#include "widgets/printout.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// One short text per page keeps even 200 pages cheap to build; the tests care about the number of
// pages.
printout::Printout pages(int n)
{
    printout::Printout p;
    p.title = QStringLiteral("Liste");
    for (int i = 0; i < n; ++i) {
        printout::Page page;
        page.items << printout::text(QRectF(20, 20, 100, 8), QStringLiteral("Seite %1").arg(i + 1));
        p.pages << page;
    }
    return p;
}

// writePdf() hands out no pointer to its dialog, so it is looked up among the top-level widgets by
// object name. Hidden ones are skipped, which lets null mean "not on screen".
QProgressDialog *progressDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("printProgress") && w->isVisible())
            return qobject_cast<QProgressDialog *>(w);
    return nullptr;
}

// Gives -1 for a file that cannot be opened, which no expected count equals.
int pdfPages(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? printout::pdfPageCount(f.readAll()) : -1;
}

} // namespace

class TstPrintProgress : public QObject {
    Q_OBJECT
private slots:
    // The delay is a global shared by the tests. Zero lets the dialog appear at once; cleanup()
    // puts 500 back after each test, even a failed one.
    void init() { printout::ProgressDelayMs = 0; }
    void cleanup() { printout::ProgressDelayMs = 500; }

    void progressWhilePrinting_data();
    void progressWhilePrinting();
    void cancelStopsThePrint();
};

void TstPrintProgress::progressWhilePrinting_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("shown");
    // One page below the threshold and exactly on it, so a shifted comparison fails in one of the
    // two rows.
    QTest::newRow("few pages") << printout::ProgressFromPages - 1 << false;
    QTest::newRow("many pages") << printout::ProgressFromPages << true;
    QTest::newRow("very many") << 150 << true;
}

void TstPrintProgress::progressWhilePrinting()
{
    QFETCH(int, count);
    QFETCH(bool, shown);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("liste.pdf"));
    QStringList seen;
    // watches from the dialog's own event processing
    QTimer watch;
    watch.setInterval(0);
    // writePdf() blocks this function, so the timer can fire only while events are processed
    // inside it. A label is noted only when it differs from the last one.
    connect(&watch, &QTimer::timeout, this, [&] {
        if (QProgressDialog *d = progressDialog())
            if (seen.isEmpty() || seen.last() != d->labelText())
                seen << d->labelText();
    });
    watch.start();
    QVERIFY(printout::writePdf(pages(count), file));
    watch.stop();
    QCOMPARE(pdfPages(file), count);
    QCOMPARE(!seen.isEmpty(), shown);
    if (shown) {
        QVERIFY2(seen.first().startsWith(QStringLiteral("Seite ")), qPrintable(seen.first()));
        QVERIFY2(seen.last().endsWith(QStringLiteral(" von %1 …").arg(count)), qPrintable(seen.last()));
    }
    QVERIFY(!progressDialog()); // gone afterwards
}

void TstPrintProgress::cancelStopsThePrint()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("liste.pdf"));
    QString cancelledAt;
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, this, [&] {
        QProgressDialog *d = progressDialog();
        // Waits until the value reaches 5, so the print is well under way, and acts only once.
        if (!d || !cancelledAt.isEmpty() || d->value() < 5)
            return;
        QPushButton *cancel = d->findChild<QPushButton *>();
        // A failure here leaves just the lambda; cancelledAt then stays empty and the check after
        // the print fails as well.
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Abbrechen"));
        // Set before the click: if the click processes events, the timer may fire again and must
        // find it filled.
        cancelledAt = d->labelText();
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    watch.start();
    QVERIFY(!printout::writePdf(pages(200), file));
    watch.stop();
    QVERIFY(!cancelledAt.isEmpty());
    QVERIFY(!progressDialog());
    // A file that was never written gives -1 and passes as well.
    QVERIFY(pdfPages(file) < 200); // nothing or a part, never the whole list
}

QTEST_MAIN(TstPrintProgress)
#include "tst_printprogress.moc"
