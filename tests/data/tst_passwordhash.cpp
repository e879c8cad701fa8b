// The stored password form: known answers for a fixed salt and count, the
// old MD5 form of the Windows-1252 text, malformed stored texts, a failing
// random source, and the password rules.
#include "data/passwordhash.h"
#include "data/passwordrules.h"

#include <QtTest>

// Lets the expected result travel through addColumn and QFETCH.
Q_DECLARE_METATYPE(PasswordMatch)

namespace {
// Sixteen fixed bytes in place of random ones make the result of hashWithSalt repeatable. In the
// stored text they appear as 32 hex digits.
const QByteArray Salt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
// The stored form has four fields separated by "$": scheme, iteration count, salt and key, the
// last two in lower-case hex. malformedIsNoMatch_data takes its valid key from this text.
const QString GeheimAt1000 = QStringLiteral(
    "pbkdf2-sha256$1000$000102030405060708090a0b0c0d0e0f$1705c17e9fa1bd3cfa02cb28e3219ab4ec000480bf1a58c790a79ca75d0889f5");
} // namespace

class TstPasswordHash : public QObject {
    Q_OBJECT
private slots:
    void knownAnswers_data();
    void knownAnswers();
    void rfcVector();
    void newHashesDifferAndVerify();
    void oldForm_data();
    void oldForm();
    void windows1252_data();
    void windows1252();
    void malformedIsNoMatch_data();
    void malformedIsNoMatch();
    void failedRandomSourceRefusesToHash();
    void tooShort_data();
    void tooShort();
    void complexity_data();
    void complexity();
};

void TstPasswordHash::knownAnswers_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<QString>("stored");
    QTest::newRow("one iteration")
        << QStringLiteral("geheim") << 1
        << QStringLiteral(
               "pbkdf2-sha256$1$000102030405060708090a0b0c0d0e0f$83753b7cfaade45ac63545db49e0e70c743166d9a5c835054258e555e3a57a75");
    QTest::newRow("a thousand") << QStringLiteral("geheim") << 1000 << GeheimAt1000;
    // Characters outside ASCII show which bytes go into the hash: in UTF-8 "ä" takes two bytes and
    // "€" three. The old form turns the same characters into one byte each.
    QTest::newRow("umlauts and euro as UTF-8, the default count")
        << QStringLiteral("Päßwörd€") << 100000
        << QStringLiteral(
               "pbkdf2-sha256$100000$000102030405060708090a0b0c0d0e0f$4c5a5da533c147105da5afc11485198f006dc31363e91f950f3921f94677ede3");
    // An empty password is hashed and verified like any other; refusing it is left to the password
    // rules.
    QTest::newRow("empty password")
        << QString() << 2
        << QStringLiteral(
               "pbkdf2-sha256$2$000102030405060708090a0b0c0d0e0f$b01769faf6a2ed2eb6258f32dca850daa77c443f81273b0efb782e1023abdb25");
}

void TstPasswordHash::knownAnswers()
{
    QFETCH(QString, password);
    QFETCH(int, iterations);
    QFETCH(QString, stored);
    // The exact text is checked first, then VerifyPassword has to get salt and count back out of
    // it. The password with one more character shows that a match depends on the password.
    QCOMPARE(passwordhash::hashWithSalt(password, Salt, iterations), stored);
    QCOMPARE(VerifyPassword(password, stored), PasswordMatch::Match);
    QCOMPARE(VerifyPassword(password + QLatin1Char('x'), stored), PasswordMatch::NoMatch);
}

void TstPasswordHash::rfcVector()
{
    // PBKDF2-HMAC-SHA-256 of "passwd" with salt "salt" and one iteration
    // (the published test vector), its first 32 bytes.
    const QString stored = passwordhash::hashWithSalt(QStringLiteral("passwd"), QByteArrayLiteral("salt"), 1);
    // section counts fields from 0, so 3 is the key. PBKDF2 with SHA-256 produces blocks of 32
    // bytes, so the first block of the longer published key is the same as a key of 32 bytes.
    QCOMPARE(stored.section(QLatin1Char('$'), 3),
             QStringLiteral("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"));
}

void TstPasswordHash::newHashesDifferAndVerify()
{
    const QString a = HashPassword(QStringLiteral("Sommer2026!"));
    const QString b = HashPassword(QStringLiteral("Sommer2026!"));
    // 13 characters for the scheme, 6 for the count, 32 for the salt, 64 for the key and 3
    // separators make 118. A column that stores the text must hold that many.
    QCOMPARE(a.size(), 118);
    QVERIFY(a.startsWith(QStringLiteral("pbkdf2-sha256$100000$")));
    QVERIFY(QRegularExpression(QStringLiteral("^pbkdf2-sha256\\$100000\\$[0-9a-f]{32}\\$[0-9a-f]{64}$"))
                .match(a)
                .hasMatch());
    // The salt is drawn anew for each hash, so the same password gives different texts. Two stored
    // texts cannot be compared to find equal passwords; VerifyPassword has to be asked.
    QVERIFY(a != b);
    QCOMPARE(VerifyPassword(QStringLiteral("Sommer2026!"), a), PasswordMatch::Match);
    QCOMPARE(VerifyPassword(QStringLiteral("Sommer2026!"), b), PasswordMatch::Match);
    QCOMPARE(VerifyPassword(QStringLiteral("sommer2026!"), a), PasswordMatch::NoMatch);
}

// The old form is 32 upper-case hex digits without a salt. A hit gives OldFormMatch and not Match,
// so a caller can tell which form was stored.
void TstPasswordHash::oldForm_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<PasswordMatch>("expected");
    const auto old = PasswordMatch::OldFormMatch;
    const auto none = PasswordMatch::NoMatch;
    QTest::newRow("ascii") << QStringLiteral("geheim") << QStringLiteral("E84E66F926B0E0442B517BAF8458AEAB") << old;
    QTest::newRow("umlaut and euro as 8-bit")
        << QStringLiteral("Müller€") << QStringLiteral("B1759F95DC49679196D9BE8D7FD66609") << old;
    QTest::newRow("sharp s") << QStringLiteral("Grüße") << QStringLiteral("2C987648C54E9054BF8C8C916B17D5C0") << old;
    QTest::newRow("quotes and dashes of 0x80-0x9F")
        << QStringLiteral("„Zitat“ – ok…") << QStringLiteral("228698C0810E0492738ABFD2628510C5") << old;
    QTest::newRow("Z with caron") << QStringLiteral("Ž") << QStringLiteral("F1663ABA9FFAE5338B6382A24B2E5377") << old;
    QTest::newRow("outside the code page, as '?'")
        << QStringLiteral("日本") << QStringLiteral("EA03FCB8C47822BCE772CF6C07D0EBBB") << old;
    QTest::newRow("wrong password") << QStringLiteral("Geheim") << QStringLiteral("E84E66F926B0E0442B517BAF8458AEAB")
                                    << none;
    // The digits are compared with their case, so the right digest in lower case is refused.
    QTest::newRow("lower-case digits never match")
        << QStringLiteral("geheim") << QStringLiteral("e8636ea013e682faf61f56ce1cb1ab5c") << none;
    // The same password as in the second row, but its digest was taken over UTF-8 bytes. It must
    // not match, because the old form hashes "ü" and "€" as one byte each.
    QTest::newRow("UTF-8 digest is not the old form")
        << QStringLiteral("Müller€") << QStringLiteral("58A45FF41ACF8FC4E872345B6EA411F2") << none;
}

void TstPasswordHash::oldForm()
{
    QFETCH(QString, password);
    QFETCH(QString, stored);
    QFETCH(PasswordMatch, expected);
    QCOMPARE(VerifyPassword(password, stored), expected);
}

void TstPasswordHash::windows1252_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // In this part of the code page the byte equals the character's code: "Ä" is U+00C4 and
    // becomes 0xC4.
    QTest::newRow("latin-1 part") << QStringLiteral("aÄöü ß\u00A0ÿ") << QByteArray("a\xC4\xF6\xFC \xDF\xA0\xFF");
    // The 27 characters that Windows-1252 places between 0x80 and 0x9F. Their Unicode values
    // differ from the byte, as with "€", U+20AC, at 0x80, so they need a table. The other five
    // positions of that range are undefined.
    QTest::newRow("euro and friends")
        << QStringLiteral("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ")
        << QByteArray(
               "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F");
    // U+0080 must not be passed through as byte 0x80, since that byte already means the euro sign.
    QTest::newRow("no such character") << QStringLiteral("ā\u0080") << QByteArray("??");
    // The emoji takes two QChars but is one character, so it gives one "?" and the result is three
    // bytes long.
    QTest::newRow("one '?' for a pair of surrogates") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
}

void TstPasswordHash::windows1252()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(passwordhash::windows1252(text), bytes);
}

void TstPasswordHash::malformedIsNoMatch_data()
{
    QTest::addColumn<QString>("stored");
    const QString salt = QStringLiteral("000102030405060708090a0b0c0d0e0f");
    const QString key = GeheimAt1000.section(QLatin1Char('$'), 3);
    // Changes nothing but the count; scheme, salt and key stay valid, so a refusal can come from
    // the count alone.
    const auto with = [&](const QString &count) { return QStringList{"pbkdf2-sha256", count, salt, key}.join('$'); };
    QTest::newRow("empty") << QString();
    QTest::newRow("count 0") << with("0");
    QTest::newRow("negative count") << with("-1000");
    // Read leniently, this and the hex, blank, exponent and Arabic-Indic spellings below all give
    // 1000, the count the key was made with, and "geheim" would match. Plain ASCII digits are
    // required.
    QTest::newRow("count with a plus") << with("+1000");
    // One more than the largest count taken. The limit bounds how much computing a stored text can
    // demand.
    QTest::newRow("count past ten million") << with("10000001");
    QTest::newRow("count past 32 bits") << with("99999999999");
    QTest::newRow("count in hex") << with("0x3E8");
    QTest::newRow("count with blank") << with(" 1000");
    QTest::newRow("count with exponent") << with("1e3");
    QTest::newRow("empty count") << with("");
    QTest::newRow("arabic-indic digits") << with(QStringLiteral("١٠٠٠"));
    // 30 hex digits are 15 bytes, one less than the salt needs; the 62 digits of "short key" are
    // 31 bytes instead of 32.
    QTest::newRow("short salt") << QStringList{"pbkdf2-sha256", "1000", salt.left(30), key}.join('$');
    // QByteArray::fromHex skips characters that are not hex digits, so the digits have to be
    // checked before they are decoded.
    QTest::newRow("salt not hex") << QStringList{"pbkdf2-sha256", "1000", QString(salt).replace(0, 1, "g"), key}.join(
        '$');
    QTest::newRow("short key") << QStringList{"pbkdf2-sha256", "1000", salt, key.left(62)}.join('$');
    // The trailing "$" opens a fifth, empty field although the four before it are valid.
    QTest::newRow("fifth field") << with("1000") + QStringLiteral("$");
    QTest::newRow("three fields") << QStringList{"pbkdf2-sha256", "1000", salt + key}.join('$');
    QTest::newRow("other scheme") << QStringList{"pbkdf2-sha512", "1000", salt, key}.join('$');
    QTest::newRow("scheme in capitals") << QStringList{"PBKDF2-SHA256", "1000", salt, key}.join('$');
    // One digit fewer and, in the next row, one more than the 32 of the old form.
    QTest::newRow("31 hex digits") << QStringLiteral("E8636EA013E682FAF61F56CE1CB1AB5");
    QTest::newRow("33 hex digits") << QStringLiteral("E84E66F926B0E0442B517BAF8458AEABA");
    QTest::newRow("the password itself") << QStringLiteral("geheim");
    QTest::newRow("only dollars") << QStringLiteral("$$$");
}

void TstPasswordHash::malformedIsNoMatch()
{
    QFETCH(QString, stored);
    // "geheim" is the password the key belongs to, so a text that slipped through the checks would
    // show up as a match.
    QCOMPARE(VerifyPassword(QStringLiteral("geheim"), stored), PasswordMatch::NoMatch);
    // The empty password is tried as well, because an empty stored text must not count as equal to
    // it.
    QCOMPARE(VerifyPassword(QString(), stored), PasswordMatch::NoMatch);
}

// Swaps in a random source that reports failure. HashPassword must throw instead of going on with
// an unfilled salt buffer, and must work again once the previous source is back.
void TstPasswordHash::failedRandomSourceRefusesToHash()
{
    int asked = 0;
    auto previous = passwordhash::setRandomSource([&](unsigned char *, int length) {
        ++asked;
        // A requested length is not negative, so this is false on every call and signals the
        // failure.
        return length < 0; // fails, leaving the buffer as it was
    });
    bool thrown = false;
    QString result;
    try {
        result = HashPassword(QStringLiteral("geheim"));
    } catch (const PasswordHashError &e) {
        thrown = true;
        QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("Zufallszahlen")));
    }
    // Put back before the checks below, since a failed check leaves the function at once. The
    // lambda also refers to the local variable asked and must not stay installed after the return.
    passwordhash::setRandomSource(std::move(previous));
    QVERIFY(thrown);
    QVERIFY(result.isEmpty());
    // The source is asked once: a failure is reported straight away and not retried.
    QCOMPARE(asked, 1);
    QCOMPARE(VerifyPassword(QStringLiteral("geheim"), HashPassword(QStringLiteral("geheim"))), PasswordMatch::Match);
}

void TstPasswordHash::tooShort_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("minLength");
    QTest::addColumn<bool>("expected");
    QTest::newRow("no minimum, empty") << QString() << 0 << false;
    QTest::newRow("minimum 1, empty") << QString() << 1 << true;
    QTest::newRow("exactly the minimum") << QStringLiteral("abcdef") << 6 << false;
    QTest::newRow("one short") << QStringLiteral("abcde") << 6 << true;
    // Length is counted in QChars, not bytes: "äöü" counts 3 although it is 6 bytes in UTF-8.
    QTest::newRow("umlauts count one each") << QStringLiteral("äöü") << 3 << false;
    QTest::newRow("a pair of surrogates counts two") << QStringLiteral("a\U0001F600") << 3 << false;
    // A negative minimum acts like none, so even the empty password is long enough.
    QTest::newRow("negative minimum") << QString() << -5 << false;
}

void TstPasswordHash::tooShort()
{
    QFETCH(QString, password);
    QFETCH(int, minLength);
    QFETCH(bool, expected);
    QCOMPARE(passwordrules::tooShort(password, minLength), expected);
}

void TstPasswordHash::complexity_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("expected");
    QTest::newRow("all three") << QStringLiteral("Abc1") << true;
    QTest::newRow("no digit") << QStringLiteral("Abcd") << false;
    QTest::newRow("no upper") << QStringLiteral("abc1") << false;
    QTest::newRow("no lower") << QStringLiteral("ABC1") << false;
    // "Äbc1" has lower-case letters and a digit, and its one capital is an umlaut. Since the
    // result is false, only A to Z count as capitals; the next rows show the same limit for lower
    // case and digits.
    QTest::newRow("upper only as umlaut") << QStringLiteral("Äbc1") << false;
    QTest::newRow("lower only as umlaut") << QStringLiteral("ABÖ1ß") << false;
    QTest::newRow("digit only as superscript") << QStringLiteral("Abc²") << false;
    QTest::newRow("fullwidth letters do not count") << QStringLiteral("Ａbc1") << false;
    // Blanks and symbols neither help nor hurt: x, Y and 7 supply the three kinds needed.
    QTest::newRow("with other characters") << QStringLiteral("€ x Y 7 !") << true;
}

void TstPasswordHash::complexity()
{
    QFETCH(QString, password);
    QFETCH(bool, expected);
    QCOMPARE(passwordrules::isComplex(password), expected);
}

QTEST_GUILESS_MAIN(TstPasswordHash)
#include "tst_passwordhash.moc"
