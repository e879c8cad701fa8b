/*
 * Makes and checks stored password texts. HashPassword draws a salt and lets hashWithSalt derive
 * the key and join the four fields; VerifyPassword tells the form from the text's shape and hands
 * it to the matching check, which computes the value again from the typed password and compares.
 * Failures throw while hashing, but count as no match while verifying. The random source is the
 * one piece of shared state.
 */
#include "data/passwordhash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/rand.h>

#include <QStringList>

namespace passwordhash {
namespace {

// VerifyPassword compares with the same literal, so both must change together.
const QString kScheme = QStringLiteral("pbkdf2-sha256");

RandomSource &randomSource()
{
    static RandomSource source;
    return source;
}

// An empty function tests as false and leads to OpenSSL, where 1 alone means success.
bool fillRandom(unsigned char *buffer, int length)
{
    if (const RandomSource &s = randomSource())
        return s(buffer, length);
    return RAND_bytes(buffer, length) == 1;
}

// Accepts both letter cases, and also an empty text, so callers check the length as well.
bool isHex(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

// A count of plain decimal digits within 1..kMaxIterations, else 0.
int parseIterations(const QString &text)
{
    // Ten digits at most keep the sum far inside 64 bits before the range is tested. "100000"
    // gives 100000; "10000001", "+5" and "0" give 0.
    if (text.isEmpty() || text.size() > 10)
        return 0;
    qint64 n = 0;
    for (QChar c : text) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return 0;
        n = n * 10 + (c.unicode() - '0');
    }
    return n >= 1 && n <= kMaxIterations ? int(n) : 0;
}

// Salt and count must be those of the stored text to reproduce its key; the key length is fixed at
// kKeyBytes.
QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray pw = password.toUtf8();
    QByteArray key(kKeyBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), int(key.size()),
                          reinterpret_cast<unsigned char *>(key.data())) != 1)
        throw PasswordHashError("Das Passwort konnte nicht verschlüsselt werden (Schlüsselableitung fehlgeschlagen).");
    return key;
}

// CRYPTO_memcmp takes the same time wherever the bytes differ, so the duration does not tell how
// much of a value was right.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

// Expects exactly four parts, which VerifyPassword has checked. The count comes from the text and
// not from kIterations, so texts made with another count still verify after that constant changes.
PasswordMatch verifyPbkdf2(const QString &password, const QStringList &parts)
{
    const int iterations = parseIterations(parts[1]);
    // Lengths and digits are checked before decoding because QByteArray::fromHex skips invalid
    // characters instead of reporting them.
    if (iterations == 0 || parts[2].size() != 2 * kSaltBytes || parts[3].size() != 2 * kKeyBytes || !isHex(parts[2]) ||
        !isHex(parts[3]))
        return PasswordMatch::NoMatch;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray stored = QByteArray::fromHex(parts[3].toLatin1());
    try {
        return sameBytes(derive(password, salt, iterations), stored) ? PasswordMatch::Match : PasswordMatch::NoMatch;
    } catch (const PasswordHashError &) {
        return PasswordMatch::NoMatch;
    }
}

// The digest is written out in upper-case hex and compared as text, so the letter case of the
// stored digits matters.
PasswordMatch verifyOldForm(const QString &password, const QString &stored)
{
    const QByteArray text = windows1252(password);
    unsigned char digest[MD5_DIGEST_LENGTH];
    if (!EVP_Digest(text.constData(), size_t(text.size()), digest, nullptr, EVP_md5(), nullptr))
        return PasswordMatch::NoMatch;
    const QByteArray expected = QByteArray(reinterpret_cast<const char *>(digest), MD5_DIGEST_LENGTH).toHex().toUpper();
    return sameBytes(expected, stored.toLatin1()) ? PasswordMatch::OldFormMatch : PasswordMatch::NoMatch;
}

} // namespace

QByteArray windows1252(const QString &text)
{
    // 0x80..0x9F of the code page; 0 where it has no character.
    static const char16_t upper[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // A surrogate pair is two code units but one character, so it yields a single "?" and the
        // second unit is skipped. A lone surrogate falls through to the table search and becomes
        // "?" too.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            out.append('?'); // one character outside the code page
            ++i;
            continue;
        }
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char byte = '?';
        // The position in the table gives the byte: 0x20AC is entry 0 and becomes 0x80, 0x0178 is
        // entry 31 and becomes 0x9F.
        for (int k = 0; k < 32; ++k) {
            if (upper[k] == u) {
                byte = char(0x80 + k);
                break;
            }
        }
        out.append(byte);
    }
    return out;
}

// None of the fields can contain "$", so splitting at it gives back exactly four parts.
QString hashWithSalt(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray key = derive(password, salt, iterations);
    return QStringList{kScheme, QString::number(iterations), QString::fromLatin1(salt.toHex()),
                       QString::fromLatin1(key.toHex())}
        .join(QLatin1Char('$'));
}

RandomSource setRandomSource(RandomSource source)
{
    // The old source is moved out before the new one takes its place, so the caller can restore it
    // later.
    RandomSource previous = std::move(randomSource());
    randomSource() = std::move(source);
    return previous;
}

} // namespace passwordhash

// A new salt on each call makes two hashes of the same password differ. If the salt cannot be
// filled, the exception comes before the zeroed buffer could be used.
QString HashPassword(const QString &password)
{
    using namespace passwordhash;
    QByteArray salt(kSaltBytes, '\0');
    if (!fillRandom(reinterpret_cast<unsigned char *>(salt.data()), int(salt.size())))
        throw PasswordHashError("Das Passwort konnte nicht verschlüsselt werden: "
                                "Das System liefert keine sicheren Zufallszahlen.");
    return hashWithSalt(password, salt, kIterations);
}

// The two forms cannot be confused: the old one is 32 hex digits and so has no "$", while the new
// one needs three of them.
PasswordMatch VerifyPassword(const QString &password, const QString &stored)
{
    if (stored.isEmpty())
        return PasswordMatch::NoMatch;
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() == 4 && parts[0] == QLatin1String("pbkdf2-sha256"))
        return passwordhash::verifyPbkdf2(password, parts);
    if (stored.size() == 32 && passwordhash::isHex(stored))
        return passwordhash::verifyOldForm(password, stored);
    return PasswordMatch::NoMatch;
}
