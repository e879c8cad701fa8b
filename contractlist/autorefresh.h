#pragma once
// The auto-refresh of the contract list (timer tmr_refresh, interval
// RefreshSeconds) and the refresh command. The list is not reloaded while
// the start-up is pending or a blocking window (the contract editor, the
// column dialog) is showing; the timer also waits for any modal dialog.
// After each reload the editor's plain lookup lists are due to be refilled:
// a task on the thread pool hands that back to the user-interface thread
// (lookupRefillDue).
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
    // The grid takes the focus after a reload.
    AutoRefresh(TDM &dm, QTableView *grid, QObject *parent = nullptr);

    QTimer *timer() const { return m_timer; }
    // Windows during which the list is not reloaded.
    QList<QPointer<QWidget>> blockers;

    void tmr_refreshTimer();
    void btn_refreshClick();
    void reloadList();
    void refreshTimerOff();
    void refreshTimerOnByRule();

signals:
    void lookupRefillDue();

private:
    bool blocked() const;

    TDM &m_dm;
    QTableView *m_grid;
    QTimer *m_timer;
};
