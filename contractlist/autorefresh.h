#pragma once
// The auto-refresh of the contract list (timer tmr_refresh, interval
// RefreshSeconds) and the refresh command. The list is not reloaded while
// the start-up is pending or a blocking window (the contract editor, the
// column dialog) is showing; the timer also waits for any modal dialog.
// After each reload the editor's plain lookup lists are due to be refilled:
// a task on the thread pool hands that back to the user-interface thread
// (lookupRefillDue).
//
// On SQLite the timer reloads only when the database changed since the list
// was read (another program's commit or one of ours); a tick without a
// change repaints the grid, so that the colour of due follow-ups follows the
// clock. "Aktualisieren" always reloads; servers reload at every tick.
#include "data/changecounter.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QTableView;
class QTimer;
class QWidget;
class TDM;

class AutoRefresh : public QObject {
    Q_OBJECT
public:
    // The grid takes the focus after a reload when it had it before, or
    // nothing in its window had.
    AutoRefresh(TDM &dm, QTableView *grid, QObject *parent = nullptr);

    QTimer *timer() const { return m_timer; }
    // Windows during which the list is not reloaded.
    QList<QPointer<QWidget>> blockers;

    void tmr_refreshTimer();
    void btn_refreshClick();
    // A list that cannot be read again keeps its rows and says why; the
    // timer keeps trying at its interval, and of the ticks of one outage
    // only the first says so (a reload asked for always does).
    enum class Asked { ByUser, ByTimer };
    void reloadList(Asked asked = Asked::ByUser);
    void refreshTimerOff();
    void refreshTimerOnByRule();
    // The timer's interval for a number of seconds, within what a timer can
    // hold: at least one second, at most about 24 days.
    static int intervalMs(int seconds);

signals:
    void lookupRefillDue();

private:
    bool blocked() const;
    bool listUnchanged() const;

    TDM &m_dm;
    QTableView *m_grid;
    QTimer *m_timer;
    // What the database had seen when the list was last read; taken just
    // before the new rows are read.
    changecounter::Stamp m_listRead, m_beforeRead;
    // The last reload failed, and nothing read the list since.
    bool m_failing = false;
};
