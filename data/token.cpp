#include "data/token.h"

QString GetToken(const QString &text, QChar separator, int tokenNumber)
{
    if (tokenNumber < 1 || text.isEmpty())
        return QString();

    // Walk the separators up to the wanted piece; the last piece runs to the
    // end of the text.
    qsizetype start = 0;
    for (int piece = 1; piece < tokenNumber; ++piece) {
        const qsizetype sep = text.indexOf(separator, start);
        if (sep < 0)
            return QString();
        start = sep + 1;
    }
    const qsizetype end = text.indexOf(separator, start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

int NumToken(const QString &text, QChar separator)
{
    if (text.isEmpty())
        return 0;
    return int(text.count(separator)) + 1;
}
