#include "editor/lookuprules.h"

namespace lookup {

QString asciiUpper(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return out;
}

bool sameName(const QString &a, const QString &b) { return a.size() == b.size() && asciiUpper(a) == asciiUpper(b); }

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
    // The text before a selection that runs to the end (a completion, or
    // nothing at all when the whole text is selected); otherwise the whole
    // text, wherever the caret stands: typing changes the text only where
    // the caret is.
    if (s.selStart + s.selLength >= s.text.size())
        return s.text.left(s.selStart);
    return s.text;
}

Typed typeAhead(QString &prefix, QChar c, const EditState &before, const QStringList &items)
{
    // The prefix is the text as the field would show it with c typed over
    // the selection or at the caret. It is taken from what the field
    // shows, so a caret put elsewhere with the mouse, or a focus that
    // arrived with the caret at the end, never loses a character. Only
    // after a completion (the rest of an entry selected) does the part
    // before the selection keep the letters as the user typed them.
    QString head = before.text.left(before.selStart);
    const bool completed = before.selLength > 0 && before.selStart + before.selLength == before.text.size();
    if (completed && prefix.size() == head.size() && sameName(prefix, head))
        head = prefix;
    prefix = head + c + before.text.mid(before.selStart + before.selLength);

    Typed t;
    if (!completes(c))
        return t; // umlauts and punctuation go into the text as typed

    t.handled = true;
    t.index = lastMatch(items, prefix);
    if (t.index >= 0) {
        const QString &entry = items[t.index];
        t.state = {entry, int(prefix.size()), int(entry.size() - prefix.size())};
    } else {
        t.state = {prefix, before.selStart + 1, 0};
    }
    return t;
}

} // namespace lookup
