#pragma once
// The password rules of the options row: a minimum length, counted in
// UTF-16 code units of the typed text, and the complexity rule (at least
// one digit 0-9, one upper-case A-Z and one lower-case a-z; umlauts and every
// other character count as none of the three).
#include <QString>

namespace passwordrules {

// True when the password is shorter than minLength (0 or less: never).
bool tooShort(const QString &password, int minLength);

// True when the password holds a digit, an upper-case and a lower-case
// letter of the ASCII ranges.
bool isComplex(const QString &password);

// "Das neue Passwort unterschreitet die minimale Passwortlänge von N Zeichen."
QString tooShortMessage(int minLength);

// "Das neue Passwort entspricht nicht den Passwortregeln!"
QString notComplexMessage();

} // namespace passwordrules
