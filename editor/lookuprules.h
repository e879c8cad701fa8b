#pragma once
// The typing rules of the contract editor's lookup fields, as plain code:
// how names compare, what part of a field's text counts as typed (the
// search prefix), and how a typed character completes the text from the
// field's list.
//
// Names compare with the ASCII letters a to z folded to upper case and
// every other character as it is, so "Müller" and "MÜLLER" are different
// names while "Maier" and "MAIER" are the same.
#include <QChar>
#include <QString>
#include <QStringList>

namespace lookup {

// s with the ASCII letters a to z upper-cased; nothing else changes.
QString asciiUpper(const QString &s);
// a and b equal after asciiUpper().
bool sameName(const QString &a, const QString &b);
// entry begins with prefix after asciiUpper(); an empty prefix matches
// nothing.
bool matchesPrefix(const QString &entry, const QString &prefix);
// Whether a typed c may complete: a blank, a digit or an ASCII letter.
bool completes(QChar c);
// The index of the last entry that matchesPrefix(), -1 if none.
int lastMatch(const QStringList &items, const QString &prefix);

// A field's text with its selection: selStart is where the selection or,
// without one, the caret starts (0-based), selLength the number of
// selected characters.
struct EditState {
    QString text;
    int selStart = 0;
    int selLength = 0;

    bool wholeSelected() const { return !text.isEmpty() && selStart == 0 && selLength == text.size(); }
    bool caretInside() const { return selLength == 0 && selStart < text.size(); }
    bool operator==(const EditState &o) const
    {
        return text == o.text && selStart == o.selStart && selLength == o.selLength;
    }
};

// The prefix when the focus arrives in a field (or its list opens): the
// text before a selection that runs to the end (nothing when the whole text
// is selected), otherwise the whole text.
QString entryPrefix(const EditState &state);

// What a typed character does to a field.
struct Typed {
    // false: the field inserts the character itself, as any edit would;
    // true: the field shows `state` instead and inserts nothing.
    bool handled = false;
    EditState state;
    // The list entry the text completed to, -1 when none did.
    int index = -1;
};

// A character c typed into a field whose text and selection were `before`:
// prefix becomes the text with c typed over the selection or at the caret
// (after a completion, the typed part as typed plus c), which is completed
// from items (the last matching entry wins). A typed character never
// removes one the user did not select.
Typed typeAhead(QString &prefix, QChar c, const EditState &before, const QStringList &items);

} // namespace lookup
