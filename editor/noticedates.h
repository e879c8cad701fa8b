#pragma once
// The notice date and the follow-up date that the contract editor derives
// when a notice period is chosen.
#include <QDate>
#include <QString>

namespace noticedates {

// The notice date of a contract ending on `end` with a notice period of
// `count` units of `unit`: "M" moves back |count| calendar months (keeping
// the day, or taking the last day of a shorter month), "W" |count| weeks.
// The unit's ASCII letters count in either case. Any other unit, or no end,
// gives no date (an invalid QDate): the notice date is then left alone.
QDate noticeDate(const QDate &end, int count, const QString &unit);

// The follow-up date: 7 x |weeks| days before the notice date; no date
// without a notice date.
QDate followUpDate(const QDate &notice, int weeks);

} // namespace noticedates
