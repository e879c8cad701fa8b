/*
 * Keeps one optional pinned moment behind a mutex; now() falls back to the system clock when it is
 * invalid.
 */
#include "data/clock.h"

#include <mutex>

namespace {
std::mutex g_mutex;
QDateTime g_pinned; // invalid: not pinned
} // namespace

QDateTime Clock::pinned()
{
    std::lock_guard lock(g_mutex);
    return g_pinned;
}

void Clock::setPinned(const QDateTime &moment)
{
    std::lock_guard lock(g_mutex);
    g_pinned = moment.isValid() ? moment.toLocalTime() : QDateTime();
}

QDateTime Clock::now()
{
    // Tests and returns the same copy, so a change in between cannot yield an invalid time.
    const QDateTime p = pinned();
    return p.isValid() ? p : QDateTime::currentDateTime();
}

QDate Clock::today() { return now().date(); }

bool Clock::isPinned() { return pinned().isValid(); }

Clock::Override::Override(const QDateTime &moment) : m_previous(pinned()) { setPinned(moment); }

Clock::Override::~Override() { setPinned(m_previous); }

void Clock::Override::set(const QDateTime &moment) { setPinned(moment); }

// Without a pinned time this stays invalid and the real clock runs on.
void Clock::Override::advanceSecs(qint64 seconds) { setPinned(pinned().addSecs(seconds)); }
