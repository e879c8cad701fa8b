// The user manual that the help menu opens: Resources/Quorvanta.pdf, rendered
// at build time from resources/manual/Quorvanta.md.
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

class TstManual : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void isAPdfDocument();
    void hasSeveralPages();
    void embedsItsFont();
    void isNotOlderThanItsSource();
    void showsEveryPicture();

private:
    QString m_path;
    QByteArray m_pdf;
};

void TstManual::initTestCase()
{
    m_path = QDir(testsupport::resourcesDir()).filePath(QStringLiteral("Quorvanta.pdf"));
    QFile file(m_path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(m_path + QStringLiteral(" is missing")));
    m_pdf = file.readAll();
}

void TstManual::isAPdfDocument()
{
    QVERIFY(m_pdf.startsWith("%PDF-"));
    QVERIFY(m_pdf.trimmed().endsWith("%%EOF"));
    // A manual of several pages with text is far above this; an empty or
    // glyph-less document is not.
    QVERIFY2(m_pdf.size() > 20 * 1024, qPrintable(QStringLiteral("only %1 bytes").arg(m_pdf.size())));
}

void TstManual::hasSeveralPages()
{
    // Page objects are "/Type /Page"; the page tree is "/Type /Pages".
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    const QString text = QString::fromLatin1(m_pdf);
    int pages = 0;
    for (auto it = page.globalMatch(text); it.hasNext(); it.next())
        ++pages;
    QVERIFY2(pages >= 6, qPrintable(QStringLiteral("%1 pages").arg(pages)));

    static const QRegularExpression count(QStringLiteral("/Type\\s*/Pages\\b[^>]*?/Count\\s+(\\d+)"));
    const QRegularExpressionMatch m = count.match(text);
    QVERIFY(m.hasMatch());
    QCOMPARE(m.captured(1).toInt(), pages);
}

void TstManual::embedsItsFont()
{
    // Without a font on the build machine the pages would carry no glyphs.
    QVERIFY(m_pdf.contains("/FontFile"));
}

void TstManual::isNotOlderThanItsSource()
{
    const QFileInfo source(testsupport::sourceDir() + QStringLiteral("/resources/manual/Quorvanta.md"));
    QVERIFY(source.exists());
    QVERIFY(QFileInfo(m_path).lastModified() >= source.lastModified());
}

void TstManual::showsEveryPicture()
{
    // The figures of the source: lines of their own "![caption](file)".
    const QString dir = testsupport::sourceDir() + QStringLiteral("/resources/manual");
    QFile source(dir + QStringLiteral("/Quorvanta.md"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    static const QRegularExpression figure(QStringLiteral("^[ \\t]*!\\[([^\\]]*)\\]\\(([^)\\s]+)\\)[ \\t]*$"),
                                           QRegularExpression::MultilineOption);
    QStringList pictures;
    for (auto it = figure.globalMatch(QString::fromUtf8(source.readAll())); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QVERIFY2(!m.captured(1).trimmed().isEmpty(), qPrintable(m.captured(2) + QStringLiteral(" has no caption")));
        pictures << m.captured(2);
    }
    QVERIFY(pictures.size() >= 3);
    qint64 bytes = 0;
    for (const QString &name : std::as_const(pictures)) {
        const QFileInfo file(QDir(dir).filePath(name));
        QVERIFY2(file.exists(), qPrintable(file.filePath() + QStringLiteral(" is missing")));
        QVERIFY2(!QImage(file.filePath()).isNull(), qPrintable(file.filePath() + QStringLiteral(" is no picture")));
        bytes += file.size();
    }
    // they ship inside the manual: together well under a megabyte
    QVERIFY2(bytes < 700 * 1024, qPrintable(QStringLiteral("%1 bytes of pictures").arg(bytes)));
    QVERIFY(!m_pdf.isEmpty());

    // Each picture is in the PDF once, as an image object.
    static const QRegularExpression image(QStringLiteral("/Subtype\\s*/Image\\b"));
    const QString pdf = QString::fromLatin1(m_pdf);
    int images = 0;
    for (auto it = image.globalMatch(pdf); it.hasNext(); it.next())
        ++images;
    QCOMPARE(images, int(pictures.size()));
    for (const QString &name : std::as_const(pictures)) {
        const QFileInfo file(QDir(dir).filePath(name));
        QVERIFY2(QFileInfo(m_path).lastModified() >= file.lastModified(),
                 qPrintable(QStringLiteral("the manual is older than ") + name));
    }
}

QTEST_GUILESS_MAIN(TstManual)
#include "tst_manual.moc"
