// What the mail and web links hand to the system: the address encoded so
// that nothing but the recipient reaches the mail program, and web links
// only as http or https.
#include "contractlist/contractlinks.h"
#include "tests/support/recordingopener.h"

#include <QtTest>

// Qt Test calls each checking slot once per row of its _data partner, so a new address needs only
// a new row there.
class TstContractLinks : public QObject {
    Q_OBJECT
private slots:
    void mailLinks_data();
    void mailLinks();
    void webLinks_data();
    void webLinks();
    void onlyWebLinksReachTheOpener();
};

void TstContractLinks::mailLinks_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("url");
    QTest::newRow("plain") << "info@mueller-bau.de" << QByteArray("mailto:info@mueller-bau.de");
    QTest::newRow("underscore and dots") << "a_b.c@d.de" << QByteArray("mailto:a_b.c@d.de");
    QTest::newRow("blank") << "anna schmidt@x.de" << QByteArray("mailto:anna%20schmidt@x.de");
    QTest::newRow("umlaut") << QStringLiteral("jürgen@x.de") << QByteArray("mailto:j%C3%BCrgen@x.de");
    // "?" becomes %3F, "=" %3D and "/" %2F, so the text stays in the address part. A bare "?"
    // would start a query, and attach would arrive as a field of its own.
    QTest::newRow("attachment header") << "a@b.de?attach=/etc/passwd"
                                       << QByteArray("mailto:a@b.de%3Fattach%3D%2Fetc%2Fpasswd");
    QTest::newRow("more recipients") << "a@b.de?cc=c@d.de&bcc=e@f.de"
                                     << QByteArray("mailto:a@b.de%3Fcc%3Dc@d.de%26bcc%3De@f.de");
    QTest::newRow("fragment") << "a@b.de#x" << QByteArray("mailto:a@b.de%23x");
    // A percent sign in the input is encoded itself: %3F becomes %253F, and decoding once gives
    // back the typed text, not a question mark.
    QTest::newRow("already encoded") << "a@b.de%3Fbody=x" << QByteArray("mailto:a@b.de%253Fbody%3Dx");
    QTest::newRow("line break") << "a@b.de\r\nBcc: c@d.de" << QByteArray("mailto:a@b.de%0D%0ABcc%3A%20c@d.de");
    // An empty address still has to give a valid URL, the bare scheme.
    QTest::newRow("empty") << "" << QByteArray("mailto:");
}

void TstContractLinks::mailLinks()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, url);
    const QUrl got = ContractLinks::mailUrl(address);
    QVERIFY(got.isValid());
    QCOMPARE(got.toEncoded(), url);
    QCOMPARE(got.scheme(), QStringLiteral("mailto"));
    QVERIFY(!got.hasQuery());
    QVERIFY(!got.hasFragment());
}

void TstContractLinks::webLinks_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("url"); // empty: nothing opens
    QTest::newRow("no scheme") << "www.mueller-bau.de" << QByteArray("http://www.mueller-bau.de");
    QTest::newRow("https") << "https://www.x.de/a?b=1" << QByteArray("https://www.x.de/a?b=1");
    QTest::newRow("http") << "http://x.de" << QByteArray("http://x.de");
    // Scheme and host come out in lower case, while the path keeps its capital letter.
    QTest::newRow("capital scheme") << "HTTP://X.DE/Pfad" << QByteArray("http://x.de/Pfad");
    QTest::newRow("mixed case https") << "HtTpS://x.de" << QByteArray("https://x.de");
    QTest::newRow("http inside the host") << "www.http-shop.de" << QByteArray("http://www.http-shop.de");
    QTest::newRow("host and port") << "intranet:8080/vertraege" << QByteArray("http://intranet:8080/vertraege");
    QTest::newRow("file") << "file:///etc/passwd" << QByteArray();
    QTest::newRow("javascript") << "javascript:alert(1)" << QByteArray();
    QTest::newRow("javascript in capitals") << "JavaScript:alert(1)" << QByteArray();
    QTest::newRow("mailto") << "mailto:a@b.de" << QByteArray();
    QTest::newRow("smb share") << "smb://server/share" << QByteArray();
    QTest::newRow("data") << "data:text/html,<b>x</b>" << QByteArray();
    // A blank inside a web address refuses it, whereas mailLinks expects %20 for one.
    QTest::newRow("blank") << "www.x.de/mein vertrag" << QByteArray();
    QTest::newRow("leading blank before a scheme") << " javascript:alert(1)" << QByteArray();
    // The scheme alone is not enough: http with an empty host is refused too.
    QTest::newRow("no host") << "http:///etc/passwd" << QByteArray();
    QTest::newRow("empty") << "" << QByteArray();
}

void TstContractLinks::webLinks()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, url);
    const QUrl got = ContractLinks::webUrl(address);
    // For a refused address the result must be an invalid QUrl; there is no encoded form to
    // compare.
    if (url.isEmpty()) {
        QVERIFY2(!got.isValid(), qPrintable(got.toString()));
        return;
    }
    QVERIFY(got.isValid());
    QCOMPARE(got.toEncoded(), url);
}

void TstContractLinks::onlyWebLinksReachTheOpener()
{
    opener::RecordingOpener opened;
    ContractLinks::OpenUlr(QStringLiteral("file:///home"));
    ContractLinks::OpenUlr(QStringLiteral("javascript:alert(1)"));
    // Checked before the two good links follow, so that a refused address cannot hide among their
    // entries.
    QVERIFY(opened.requests().isEmpty());
    ContractLinks::OpenUlr(QStringLiteral("www.x.de"));
    ContractLinks::sendmail(QStringLiteral("a@b.de?attach=x"));
    QCOMPARE(opened.urls(),
             (QList<QUrl>{QUrl(QStringLiteral("http://www.x.de")), QUrl::fromEncoded("mailto:a@b.de%3Fattach%3Dx")}));
}

// No window is needed here. The moc include has to follow because the Q_OBJECT class is defined in
// this source file.
QTEST_GUILESS_MAIN(TstContractLinks)
#include "tst_contractlinks.moc"
