// Splitting the template category lists: GetToken and NumToken on the cases
// that matter (empty pieces, trailing separator, "#" as separator, token 0,
// texts at and above 255 characters).
#include "data/token.h"

#include <QtTest>

// Checks GetToken and NumToken first apart, against tables of texts and expected results, then
// together: the pieces counted by one and fetched by the other must join back to the text. Qt Test
// runs a test function once for each row its _data partner adds, and QFETCH reads that row's
// values by column name. The rows fix the rules: pieces count from 1, a token out of range gives
// an empty string, and an empty text has no pieces.
class TstToken : public QObject {
    Q_OBJECT
private slots:
    void getToken_data();
    void getToken();
    void numToken_data();
    void numToken();
    void piecesJoinBackToText_data();
    void piecesJoinBackToText();
};

void TstToken::getToken_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<int>("token");
    QTest::addColumn<QString>("expected");

    const QChar bar(u'|');
    QTest::newRow("a|b|c #1") << "a|b|c" << bar << 1 << "a";
    QTest::newRow("a|b|c #2") << "a|b|c" << bar << 2 << "b";
    QTest::newRow("a|b|c #3") << "a|b|c" << bar << 3 << "c";
    QTest::newRow("a|b|c #4 beyond the last") << "a|b|c" << bar << 4 << "";
    QTest::newRow("a|b|c #0") << "a|b|c" << bar << 0 << "";
    QTest::newRow("a|b|c #-1") << "a|b|c" << bar << -1 << "";
    QTest::newRow("a| #1") << "a|" << bar << 1 << "a";
    // The result is the same as for a token beyond the last, so only NumToken tells an empty last
    // piece from no piece: it counts 2 for "a|".
    QTest::newRow("a| #2 empty last piece") << "a|" << bar << 2 << "";
    QTest::newRow("a||c #1") << "a||c" << bar << 1 << "a";
    QTest::newRow("a||c #2 empty middle piece") << "a||c" << bar << 2 << "";
    QTest::newRow("a||c #3") << "a||c" << bar << 3 << "c";
    QTest::newRow("|a #1 empty first piece") << "|a" << bar << 1 << "";
    QTest::newRow("|a #2") << "|a" << bar << 2 << "a";
    QTest::newRow("no separator #1") << "abc" << bar << 1 << "abc";
    QTest::newRow("no separator #2") << "abc" << bar << 2 << "";
    QTest::newRow("empty #1") << "" << bar << 1 << "";
    QTest::newRow("empty #0") << "" << bar << 0 << "";
    QTest::newRow("category keys #2") << "3|12|7" << bar << 2 << "12";
    QTest::newRow("# separator #2") << "1#2" << QChar(u'#') << 2 << "2";
    QTest::newRow("# separator ignores |") << "a|b#c" << QChar(u'#') << 1 << "a|b";
    QTest::newRow("umlauts") << QString::fromUtf8("Müller|Söhne") << bar << 2 << QString::fromUtf8("Söhne");

    // The stored lists end at 255 characters; longer texts follow the same
    // rules wherever the separators lie.
    const QString x255(255, u'x');
    QTest::newRow("255 characters, one piece") << x255 << bar << 1 << x255;
    const QString longText = QString(280, u'a') + u'|' + QString(30, u'b');
    QTest::newRow("300 characters, separator at 281 #1") << longText << bar << 1 << QString(280, u'a');
    QTest::newRow("300 characters, separator at 281 #2") << longText << bar << 2 << QString(30, u'b');
    // Piece n of the joined text starts at index 2 * (n - 1), so index 598 is piece 300. Only that
    // one becomes "z", and a result off by one piece would read "k".
    QTest::newRow("token 300 of 400") << QStringList(QList<QString>(400, "k")).join(u'|').replace(598, 1, "z") << bar
                                      << 300 << "z";
}

void TstToken::getToken()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(int, token);
    QFETCH(QString, expected);

    // Compared after the call: a GetToken that changed its argument would fail the row.
    const QString before = text;
    QCOMPARE(GetToken(text, separator, token), expected);
    QCOMPARE(text, before);
}

void TstToken::numToken_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<int>("expected");

    const QChar bar(u'|');
    QTest::newRow("a|b|c") << "a|b|c" << bar << 3;
    QTest::newRow("a|") << "a|" << bar << 2;
    QTest::newRow("a||c") << "a||c" << bar << 3;
    QTest::newRow("|") << "|" << bar << 2;
    QTest::newRow("abc") << "abc" << bar << 1;
    // Elsewhere in this table the count is the number of separators plus one; the empty text is
    // the exception.
    QTest::newRow("empty") << "" << bar << 0;
    QTest::newRow("1#2 with #") << "1#2" << QChar(u'#') << 2;
    QTest::newRow("1*2#3 with #: * is no separator") << "1*2#3" << QChar(u'#') << 2;
    QTest::newRow("1#2 with |: # is no separator") << "1#2" << bar << 1;
    // 128 digits and 127 separators make exactly 255 characters.
    QTest::newRow("255 characters, 128 pieces") << QStringList(QList<QString>(128, "7")).join(u'|') << bar << 128;
    // 255 separators: 256 pieces, no wrap-around of the count.
    QTest::newRow("255 separators") << QString(255, u'|') << bar << 256;
    QTest::newRow("1000 pieces") << QStringList(QList<QString>(1000, "12")).join(u'|') << bar << 1000;
}

void TstToken::numToken()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(int, expected);

    const QString before = text;
    QCOMPARE(NumToken(text, separator), expected);
    QCOMPARE(text, before);
}

// How the templates read their lists back: pieces 1..NumToken, joined again,
// give the text, and there is nothing after the last piece.
void TstToken::piecesJoinBackToText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("keys") << "3|12|7";
    QTest::newRow("empty pieces") << "|a||b|";
    QTest::newRow("one key") << "42";
    QTest::newRow("only separators") << "|||";
    // 404 characters, with separators at positions 201, 402 and 403, so an empty piece also lies
    // far behind the 255 mark.
    QTest::newRow("long") << QString(200, u'a') + "|" + QString(200, u'b') + "||c";
}

void TstToken::piecesJoinBackToText()
{
    QFETCH(QString, text);
    const QChar bar(u'|');
    const int n = NumToken(text, bar);
    QStringList pieces;
    for (int i = 1; i <= n; ++i)
        pieces << GetToken(text, bar, i);
    // A count one too low would lose the last piece and its separator; one too high would add a
    // separator at the end.
    QCOMPARE(pieces.join(bar), text);
    // QString() is null, but compares equal to an empty string.
    QCOMPARE(GetToken(text, bar, n + 1), QString());
}

// Needs no display, since only strings are handled.
QTEST_GUILESS_MAIN(TstToken)
#include "tst_token.moc"
