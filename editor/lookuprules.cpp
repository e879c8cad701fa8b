/*
 * Stateless helpers for type-ahead in a lookup field: typeAhead() updates the caller's prefix,
 * lastMatch() searches the list with it, and the returned state is what the field shows next.
 * Comparisons go through asciiUpper(), so whole names and prefixes fold case alike. The prefix is
 * the only thing carried from one keystroke to the next, and the caller owns it.
 */
#include "editor/lookuprules.h"

#include <algorithm>

namespace lookup {

QString asciiUpper(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return out;
}

bool sameName(const QString &a, const QString &b)
{
    return a.size() == b.size() && asciiUpper(a) == asciiUpper(b);
}

bool matchesPrefix(const QString &entry, const QString &prefix)
{
    if (prefix.isEmpty() || entry.size() < prefix.size())
        return false;
    return asciiUpper(entry.left(prefix.size())) == asciiUpper(prefix);
}

bool completes(QChar c)
{
    const ushort u = c.unicode();
    return u == ' ' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

int lastMatch(const QStringList &items, const QString &prefix)
{
    int found = -1;
    for (int i = 0; i < items.size(); ++i)
        if (matchesPrefix(items[i], prefix))
            found = i; // on to the end: the last match counts
    return found;
}

QString entryPrefix(const EditState &s)
{
    if (s.text.isEmpty() || s.wholeSelected())
        return QString();
    if (s.selStart >= 2)
        return s.text.left(s.selStart - 1);
    return s.text.mid(s.selLength);
}

Typed typeAhead(QString &prefix, QChar c, const EditState &before, const QStringList &items)
{
    // Bounded by the prefix's length because the caret counts in the text, which can be longer,
    // and QString::insert() past the end pads with blanks.
    if (before.wholeSelected())
        prefix = QString(c);
    else if (before.caretInside())
        prefix.insert(std::min<qsizetype>(before.selStart, prefix.size()), c);
    else
        prefix += c;

    Typed t;
    if (!completes(c))
        return t; // umlauts and punctuation go into the text as typed

    t.handled = true;
    t.index = lastMatch(items, prefix);
    if (t.index >= 0) {
        // The completed tail is selected so that the next key replaces it: prefix "Mai" on "Maier"
        // gives caret 3 and 2 selected characters.
        const QString &entry = items[t.index];
        t.state = {entry, int(prefix.size()), int(entry.size() - prefix.size())};
    } else {
        const int caret = before.caretInside() ? std::min<int>(before.selStart + 1, int(prefix.size()))
                                               : int(prefix.size());
        t.state = {prefix, caret, 0};
    }
    return t;
}

} // namespace lookup
