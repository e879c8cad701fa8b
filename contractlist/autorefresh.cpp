#include "contractlist/autorefresh.h"

#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/programstate.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QTableView>
#include <QTimer>
#include <QtConcurrent>
#include <algorithm>
#include <limits>

AutoRefresh::AutoRefresh(TDM &dm, QTableView *grid, QObject *parent)
    : QObject(parent), m_dm(dm), m_grid(grid), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("tmr_refresh"));
    connect(m_timer, &QTimer::timeout, this, &AutoRefresh::tmr_refreshTimer);
    Dataset *list = m_dm.VTabelle;
    connect(list, &Dataset::aboutToRead, this, [this] { m_beforeRead = changecounter::read(*m_dm.ADOConnection1); });
    connect(list, &Dataset::afterOpen, this, [this] {
        m_listRead = m_beforeRead;
        m_beforeRead = {};
    });
}

int AutoRefresh::intervalMs(int seconds)
{
    constexpr int MaxSeconds = std::numeric_limits<int>::max() / 1000;
    return std::clamp(seconds, 1, MaxSeconds) * 1000;
}

void AutoRefresh::refreshTimerOff() { m_timer->stop(); }

void AutoRefresh::refreshTimerOnByRule()
{
    const int seconds = Program.options.RefreshSeconds;
    if (seconds != 0) {
        m_timer->setInterval(intervalMs(seconds));
        m_timer->start();
    } else {
        m_timer->stop();
    }
}

void AutoRefresh::tmr_refreshTimer()
{
    // A dialog that edits a row of a shared dataset must not see the list
    // reloaded under it by the timer.
    if (QApplication::activeModalWidget())
        return;
    if (listUnchanged()) {
        m_grid->viewport()->update(); // the follow-up colours depend on the clock
        return;
    }
    reloadList(Asked::ByTimer);
}

bool AutoRefresh::listUnchanged() const
{
    if (!m_dm.VTabelle->isActive() || !m_listRead.valid())
        return false;
    return changecounter::read(*m_dm.ADOConnection1) == m_listRead;
}

bool AutoRefresh::blocked() const
{
    if (Program.run.StartupPending)
        return true;
    for (const QPointer<QWidget> &w : blockers)
        if (w && w->isVisible())
            return true;
    return false;
}

void AutoRefresh::reloadList(Asked asked)
{
    if (blocked())
        return;
    Dataset *list = m_dm.VTabelle;
    Program.run.RefreshRunning = true;
    try {
        // A list that cannot be read again keeps the rows it shows.
        list->reopen(true); // beyond the end: the last row
    } catch (const DbError &e) {
        Program.run.RefreshRunning = false;
        const bool told = m_failing && asked == Asked::ByTimer;
        m_failing = true;
        if (!told)
            dialogs::reportFailure(QStringLiteral("Die Vertragsliste konnte nicht aktualisiert werden"), e.text());
        return;
    }
    Program.run.RefreshRunning = false;
    m_failing = false;
    // The descriptions belong to the contract that is selected now.
    m_dm.reloadDescriptions();

    QPointer<AutoRefresh> self(this);
    (void)QtConcurrent::run([self] {
        QMetaObject::invokeMethod(
            qApp,
            [self] {
                if (self)
                    emit self->lookupRefillDue();
            },
            Qt::QueuedConnection);
    });
    // Never take the keyboard from a field the user is typing in.
    QWidget *focus = m_grid->window()->focusWidget();
    if (!focus || focus == m_grid || m_grid->isAncestorOf(focus))
        m_grid->setFocus();
}

void AutoRefresh::btn_refreshClick()
{
    refreshTimerOff();
    try {
        reloadList();
    } catch (...) {
        refreshTimerOnByRule();
        throw;
    }
    refreshTimerOnByRule();
}
