// Many texts measured at once give the widths the single measure gives:
// the widest of a column is the widest text whatever its letters, and no
// cell comes out narrower than its text.
#include "widgets/printout.h"

#include <QtTest>

class TstTextWidths : public QObject {
    Q_OBJECT
private slots:
    void widestIsTheWidestText_data();
    void widestIsTheWidestText();
    void eachTextAsMeasuredAlone();
};

void TstTextWidths::widestIsTheWidestText_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<qreal>("point");
    QTest::addColumn<bool>("bold");
    // narrow letters against fewer wide ones, kerning pairs, a line break,
    // combining marks and letters that join, and many alike
    QStringList alike;
    for (int i = 0; i < 2000; ++i)
        alike << QStringLiteral("%1.%2.20%3")
                     .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                     .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                     .arg(i % 30, 2, 10, QLatin1Char('0'));
    QTest::newRow("narrow and wide") << QStringList{"iiiiiiiiiiiiiiii", "WWWWWW", "llllllllllllll", "MMMMM"} << 8.0
                                     << false;
    QTest::newRow("kerning") << QStringList{"AVAVAVAVAV", "To To To To", "VAVAVAVAVA", "AAAAAAAAAA"} << 8.0 << false;
    QTest::newRow("bold") << QStringList{"Vertragstitel", "Kündigungstermin", "Laufzeit"} << 6.3 << true;
    QTest::newRow("line break") << QStringList{"kurz", "eine Zeile\nund noch eine viel längere Zeile", "mittellang"}
                                << 8.0 << false;
    QTest::newRow("other scripts") << QStringList{"Straße", "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301",
                                                  "مرحبا بالعالم", "テスト文字列テスト", "😀😀😀"}
                                   << 7.0 << false;
    QTest::newRow("empty") << QStringList{QString(), QString()} << 8.0 << false;
    QTest::newRow("many alike") << alike << 7.4 << false;
}

void TstTextWidths::widestIsTheWidestText()
{
    QFETCH(QStringList, texts);
    QFETCH(qreal, point);
    QFETCH(bool, bold);
    qreal expected = 0;
    for (const QString &t : texts)
        expected = std::max(expected, printout::textWidthMm(t, point, bold));
    printout::TextWidths widths(point, bold);
    const qreal widest = widths.widestMm(texts.size(), [&](qsizetype i) -> const QString & { return texts[i]; });
    QCOMPARE(widest, expected);
}

void TstTextWidths::eachTextAsMeasuredAlone()
{
    const QStringList texts{"Miete Büro", "Miete Büro", "Wartung", "AVAVA", "x\ny", "日本"};
    printout::TextWidths widths(7.5);
    for (const QString &t : texts) {
        QCOMPARE(widths(t), printout::textWidthMm(t, 7.5));
        QCOMPARE(widths.wrappedHeightMm(t, 12), printout::wrappedHeightMm(t, 7.5, false, 12));
    }
}

QTEST_MAIN(TstTextWidths)
#include "tst_textwidths.moc"
