#pragma once
// At start: contracts that extend themselves move on by one period, and the
// user is offered the contracts whose follow-up date has come.
#include <QDateTime>
#include <QString>
#include <functional>

class FilterBar;
class QTabWidget;
class TDM;

namespace followup {

// Moves every contract whose end lies before today and that has an
// extension period on by one period, all in one transaction.
void Vertragsverlaengerung(TDM &dm);

// Counts the due follow-ups and, when the user wants them, shows only them
// (the filter bar then runs the criterion "Wiedervorlagen"); otherwise the
// whole list. `status` shows a status text on the start panel.
void CheckWV(TDM &dm, FilterBar &filterBar, QTabWidget *detailPages,
             const std::function<void(const QString &)> &status);

// The end date after one extension period ("M3", "J1"); invalid when the
// period is no valid one.
QDateTime extendedEnd(const QDateTime &end, const QString &period);

} // namespace followup
