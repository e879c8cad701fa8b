#pragma once
// The thread that runs a connection's statements, so that the window keeps
// painting (and answering the window manager) while the database is slow.
//
// call() hands one job to the thread and returns when it is done, passing on
// what the job threw. The caller's QSqlDatabase belongs to the worker while
// the job runs and comes back afterwards, so between jobs db() is usable on
// the calling thread as before.
//
// While the user-interface thread waits, it paints and handles the window
// system, but runs no timer and no user input: typed keys wait for the job
// to end. After NoticeDelayMs it shows the busy notice (data/busynotice.h);
// from then on only the notice takes input ("Abbrechen"), every other click
// or key is dropped. A second call while one waits (a queued call reached
// while painting) is refused with a DbError rather than queued: it would
// run in the middle of the waiting step, on datasets that step is changing.
#include <QSemaphore>
#include <QString>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

class QThread;

class DbWorker {
public:
    explicit DbWorker(QString connectionName);
    ~DbWorker();
    DbWorker(const DbWorker &) = delete;
    DbWorker &operator=(const DbWorker &) = delete;

    // What the wait shows: the notice's text (asked again while it waits)
    // and what "Abbrechen" does (none: no "Abbrechen").
    struct Waiting {
        std::function<QString()> text;
        std::function<void()> cancel;
    };

    // Runs job on the worker thread; on the worker itself, at once.
    void call(const std::function<void()> &job, const Waiting &waiting);
    bool onWorker() const;
    // The user-interface thread is in the event loop of a wait: queued
    // calls run there, in the middle of the step that waits.
    static bool waiting() { return s_waits > 0; }
    // A job is running.
    bool busy() const { return m_busy; }

    // Before the notice shows (tests and the benchmark shorten it).
    static int NoticeDelayMs;
    // Most statements end within this; until then the caller just waits,
    // as a direct call would, without painting (tests shorten it).
    static int FirstWaitMs;
    // The refusal of a second statement while one waits.
    static QString busyText();

private:
    void loop();
    void wait(const Waiting &waiting);
    void moveDriverTo(QThread *thread);

    static int s_waits;
    QString m_name;
    QThread *m_thread = nullptr;
    QThread *m_caller = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    const std::function<void()> *m_job = nullptr;
    bool m_stop = false;
    std::exception_ptr m_error;
    QSemaphore m_done;
    bool m_busy = false;
};
