#pragma once
// The order and the pattern match the program uses for texts wherever it
// compares them itself or teaches SQLite to: letters compare without regard
// to case and to accents, so "Äpfel", "äpfel" and "Apfel" are the same word
// and sort with the A's, and "ß" sorts as "ss" — the way MariaDB's
// utf8mb4_unicode_ci orders the same texts.
#include <QStringView>
#include <QByteArrayView>

namespace textcollation {

// The letter a character compares as: lower case, without accents; 0 for a
// combining mark, which is skipped.
char32_t fold(char32_t c);

// <0, 0, >0 as a sorts before, with, or after b.
int compare(QStringView a, QStringView b);
int compareUtf8(QByteArrayView a, QByteArrayView b);

// SQL LIKE on UTF-8 texts with fold(): "%" any run of characters, "_" one
// character, `escape` (0 for none) makes the next pattern character literal.
bool likeUtf8(QByteArrayView pattern, QByteArrayView text, char32_t escape = 0);

} // namespace textcollation
