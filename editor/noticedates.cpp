/*
 * Steps back from a given date to derive the notice and follow-up dates; the count's sign is
 * ignored.
 */
#include "editor/noticedates.h"

#include "editor/lookuprules.h"

#include <cstdlib>

namespace noticedates {

QDate noticeDate(const QDate &end, int count, const QString &unit)
{
    if (!end.isValid())
        return QDate();
    const int n = std::abs(count);
    const QString u = lookup::asciiUpper(unit);
    // Three months before 31 May is the last day of February.
    if (u == QLatin1String("M"))
        return end.addMonths(-n); // Qt takes the last day of a shorter month
    // Multiplied in 64 bits to avoid int overflow.
    if (u == QLatin1String("W"))
        return end.addDays(-7 * qint64(n));
    return QDate();
}

QDate followUpDate(const QDate &notice, int weeks)
{
    if (!notice.isValid())
        return QDate();
    return notice.addDays(-7 * qint64(std::abs(weeks)));
}

} // namespace noticedates
