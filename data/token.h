#pragma once
// Splitting a text at a one-character separator, as the contract templates
// store their category keys ("3|12|7").
//
// Pieces are counted from 1. Every separator starts a new piece, so empty
// pieces count: "a||c" has the pieces "a", "", "c" and "a|" the pieces "a"
// and "". The empty text has no pieces at all.
//
// The stored lists are at most 255 characters long. The helpers have no
// limit of their own: a longer text is split by the same rules, every piece
// and separator counted wherever it lies.
#include <QChar>
#include <QString>

// The tokenNumber-th piece of text, or the empty string when there is no such
// piece (tokenNumber 0 or below, beyond the last piece, or an empty text).
// text is not changed.
QString GetToken(const QString &text, QChar separator, int tokenNumber);

// The number of pieces of text: 0 for the empty text, otherwise the number of
// separators plus one. text is not changed.
int NumToken(const QString &text, QChar separator);
