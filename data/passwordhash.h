#pragma once
// How passwords are stored (Users.PW, optionen.Login1Password) and checked.
//
// The stored text is "pbkdf2-sha256$<iterations>$<salt>$<key>": PBKDF2 with
// HMAC-SHA-256 over the UTF-8 bytes of the password, a 16-byte random salt
// as 32 lower-case hex digits and the 32-byte key as 64 lower-case hex
// digits. Values of the old form, 32 upper-case hex digits of the MD5 digest
// of the password's Windows-1252 text, are still verified (and reported as
// old, so that the login can replace them); they are never written.
#include <QByteArray>
#include <QString>
#include <functional>
#include <stdexcept>

enum class PasswordMatch { NoMatch, Match, OldFormMatch };

// Raised when no hash can be made (the random source or the key derivation
// failed); the text is German and meant for the user.
class PasswordHashError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A new stored text for the password, with a fresh salt and
// passwordhash::kIterations iterations. Throws PasswordHashError.
QString HashPassword(const QString &password);

// Checks a typed password against a stored text. Empty, malformed or
// unknown stored texts are no match; nothing here throws.
PasswordMatch VerifyPassword(const QString &password, const QString &stored);

namespace passwordhash {

inline constexpr int kIterations = 100000;
// Stored counts outside 1..kMaxIterations are taken as malformed.
inline constexpr qint64 kMaxIterations = 10000000;
inline constexpr int kSaltBytes = 16;
inline constexpr int kKeyBytes = 32;

// The stored text for a given salt and count (HashPassword with its salt
// chosen); throws PasswordHashError when the derivation fails.
QString hashWithSalt(const QString &password, const QByteArray &salt, int iterations);

// The password as 8-bit Windows-1252 text; characters that the code page
// lacks become "?", one per character.
QByteArray windows1252(const QString &text);

// The source of the salt: fills the buffer and returns whether it could.
// The default is OpenSSL's RAND_bytes; tests put another one in and get the
// previous one back. An empty function restores the default.
using RandomSource = std::function<bool(unsigned char *buffer, int length)>;
RandomSource setRandomSource(RandomSource source);

} // namespace passwordhash
