// The user manual that the help menu opens: Resources/Quorvanta.pdf, rendered
// at build time from resources/manual/Quorvanta.md.
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

QTEST_GUILESS_MAIN(TstManual)
#include "tst_manual.moc"
