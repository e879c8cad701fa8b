/*
 * Recognises the rows of Columns that describe user-defined fields.
 */
#include "data/bendeftitles.h"

#include <QRegularExpression>

namespace bendef {

QString columnsFilter() { return QStringLiteral("fieldname like 'BenDef%'"); }

int fieldNumber(const QString &fieldname)
{
    static const QRegularExpression number(QStringLiteral("^BenDef(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = number.match(fieldname.trimmed());
    const int k = m.hasMatch() ? m.captured(1).toInt() : 0;
    // toInt() gives 0 on overflow, so an overlong number ends as 0, just as "BenDef11" does.
    return k >= 1 && k <= 10 ? k : 0;
}

} // namespace bendef
