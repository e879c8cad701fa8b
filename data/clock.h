#pragma once
// The program's one source of "now" and "today". Everything that stamps a
// time or compares with the current date asks Clock, so that a test can pin
// the time:
//
//     Clock::Override at(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)));
//     QCOMPARE(Clock::today(), QDate(2024, 2, 29));
//     at.advanceSecs(1);          // now the 1st of March, 00:00:00
//
// Times are local times. The clock may be read from any thread; pin it only
// while no task is running.
#include <QDate>
#include <QDateTime>

class Clock {
public:
    // The current local date and time, or the pinned one.
    static QDateTime now();
    // now().date().
    static QDate today();

    // True while a time is pinned.
    static bool isPinned();

    // Pins the clock to a moment for as long as the guard lives and restores
    // what was there before (the real clock or an outer guard's time) when
    // it goes. Guards nest; destroy them in the reverse order of creation.
    // A moment given in UTC or with an offset is the same
    // instant, returned as local time. An invalid moment lets the real clock
    // run while the guard lives.
    class Override {
    public:
        explicit Override(const QDateTime &moment);
        ~Override();
        Override(const Override &) = delete;
        Override &operator=(const Override &) = delete;

        // Moves the pinned time to another moment, or on by some seconds.
        void set(const QDateTime &moment);
        void advanceSecs(qint64 seconds);

    private:
        QDateTime m_previous; // invalid: the real clock
    };

private:
    static QDateTime pinned();
    static void setPinned(const QDateTime &moment);
};
