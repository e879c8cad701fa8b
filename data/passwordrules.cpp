/*
 * Pure checks on the typed text, each with its own German message; the caller passes the limit and
 * decides which rules apply.
 */
#include "data/passwordrules.h"

namespace passwordrules {

bool tooShort(const QString &password, int minLength) { return password.size() < minLength; }

bool isComplex(const QString &password)
{
    // One pass collects the three kinds independently, so their order is irrelevant: "aB3" passes,
    // "ab3" and an empty text fail.
    bool digit = false, upper = false, lower = false;
    for (QChar c : password) {
        const char16_t u = c.unicode();
        digit |= u >= '0' && u <= '9';
        upper |= u >= 'A' && u <= 'Z';
        lower |= u >= 'a' && u <= 'z';
    }
    return digit && upper && lower;
}

QString tooShortMessage(int minLength)
{
    return QStringLiteral("Das neue Passwort unterschreitet die minimale Passwortlänge von ") +
           QString::number(minLength) + QStringLiteral(" Zeichen.");
}

QString notComplexMessage() { return QStringLiteral("Das neue Passwort entspricht nicht den Passwortregeln!"); }

} // namespace passwordrules
