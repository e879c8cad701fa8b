/*
 * Runs database jobs on one thread of their own while the calling thread waits, so that a slow
 * statement does not freeze the window. call() hands the connection's driver to the worker,
 * publishes the job under the mutex and waits on m_done; loop() runs the job, keeps its exception,
 * gives the driver back and releases m_done. While the application's main thread waits it goes on
 * processing events, which can lead back into call(), so one job at a time is enforced there and
 * InputHold swallows user input outside the notice.
 */
#include "data/dbworker.h"

#include "data/busynotice.h"
#include "data/dberror.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QThread>

namespace {

// How often the waiting thread looks at the window system.
constexpr int PollMs = 10;

bool isUserInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return true;
    default: return false;
    }
}

// Holds back user input (and closing a window) while a statement waits;
// only the notice's own controls take input.
class InputHold : public QObject {
public:
    InputHold() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputHold() override { QCoreApplication::instance()->removeEventFilter(this); }
    void setNotice(BusyNotice *n) { m_notice = n; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Close)
            return o->isWidgetType() || o->isWindowType();
        if (!isUserInput(e->type()))
            return false;
        // a window hands its input on to its widgets, which are asked then
        if (o->isWindowType() && e->type() != QEvent::Shortcut)
            return false;
        // Without a notice all user input that gets here is swallowed.
        return !(m_notice && m_notice->owns(o));
    }

private:
    BusyNotice *m_notice = nullptr;
};

} // namespace

int DbWorker::NoticeDelayMs = 1000;
int DbWorker::FirstWaitMs = 50;
int DbWorker::s_waits = 0;

QString DbWorker::busyText()
{
    return QStringLiteral("Die Datenbank ist noch mit einem anderen Schritt beschäftigt. Bitte warten Sie, bis er "
                          "beendet ist, und versuchen Sie es dann erneut.");
}

DbWorker::DbWorker(QString connectionName) : m_name(std::move(connectionName)) {}

DbWorker::~DbWorker()
{
    if (!m_thread)
        return;
    {
        // The flag is set under the mutex so that the worker cannot miss it between testing its
        // condition and going to sleep.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread->wait();
    delete m_thread;
}

bool DbWorker::onWorker() const { return m_thread && QThread::currentThread() == m_thread; }

void DbWorker::moveDriverTo(QThread *thread)
{
    if (!QSqlDatabase::contains(m_name))
        return;
    const QSqlDatabase d = QSqlDatabase::database(m_name, false);
    QSqlDriver *driver = d.driver();
    // A QObject can be moved only from the thread it lives in, so the caller hands the driver over
    // and the worker itself gives it back.
    if (driver && driver->thread() == QThread::currentThread() && thread != QThread::currentThread())
        driver->moveToThread(thread);
}

void DbWorker::loop()
{
    for (;;) {
        const std::function<void()> *job = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The condition covers both a wake-up without cause and a job set before the worker
            // began to wait.
            m_wake.wait(lock, [this] { return m_stop || m_job; });
            if (m_stop)
                return;
            job = m_job;
            m_job = nullptr;
        }
        try {
            (*job)();
        } catch (...) {
            // An exception leaving the thread function would end the program, so it is kept for
            // call() to rethrow.
            m_error = std::current_exception();
        }
        // the connection (also one the job opened) goes back to its caller
        moveDriverTo(m_caller);
        // This must come last: once released, the caller reads m_error, uses the driver again and
        // may destroy the job.
        m_done.release();
    }
}

void DbWorker::call(const std::function<void()> &job, const Waiting &waiting)
{
    // A job that calls again is already on the worker; waiting for itself would never end.
    if (onWorker()) {
        job();
        return;
    }
    // Happens when an event handled inside wait() starts another database step.
    if (m_busy)
        throw DbError(busyText());
    struct Busy {
        bool &b;
        explicit Busy(bool &flag) : b(flag) { b = true; }
        ~Busy() { b = false; }
    } busy(m_busy);

    if (!m_thread) {
        m_thread = QThread::create([this] { loop(); });
        m_thread->setObjectName(QStringLiteral("db:") + m_name);
        m_thread->start();
    }
    m_caller = QThread::currentThread();
    // The driver must be moved before the job is published, as the worker may start on it at once.
    moveDriverTo(m_thread);
    m_error = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_job = &job;
    }
    m_wake.notify_one();
    wait(waiting);
    if (m_error) {
        std::exception_ptr e = m_error;
        m_error = nullptr;
        std::rethrow_exception(e);
    }
}

void DbWorker::wait(const Waiting &waiting)
{
    // A job done within FirstWaitMs returns without any event being processed.
    if (m_done.tryAcquire(1, FirstWaitMs))
        return;
    QCoreApplication *app = QCoreApplication::instance();
    // Only the application's thread processes events; other threads simply block.
    if (!app || QThread::currentThread() != app->thread()) {
        m_done.acquire();
        return;
    }
    QElapsedTimer since;
    since.start();
    struct Counted {
        Counted() { ++s_waits; }
        ~Counted() { --s_waits; }
    } counted;
    InputHold hold;
    bool shown = false;
    bool cancelled = false;
    QString shownText;
    for (;;) {
        QEventLoop::ProcessEventsFlags flags = QEventLoop::X11ExcludeTimers;
        // Until the notice is up, Qt leaves user input in the queue; afterwards it must be
        // delivered, or the notice could not be operated.
        if (!shown)
            flags |= QEventLoop::ExcludeUserInputEvents;
        QCoreApplication::processEvents(flags);
        if (m_done.tryAcquire(1, PollMs))
            break;
        BusyNotice *notice = BusyNotice::current();
        // since starts after the first wait, so that wait is added: with 1000 and 50 the notice
        // comes once since reaches 950.
        if (!notice || since.elapsed() + FirstWaitMs < NoticeDelayMs)
            continue;
        const QString text =
            cancelled ? BusyNotice::cancellingText() : (waiting.text ? waiting.text() : BusyNotice::serverText());
        if (shown && text == shownText)
            continue;
        std::function<void()> cancel;
        // The lambda refers to locals of this call. It only asks for the cancellation; the loop
        // goes on until the job has really ended.
        if (!cancelled && waiting.cancel)
            cancel = [&cancelled, &waiting] {
                if (cancelled)
                    return;
                cancelled = true;
                waiting.cancel();
            };
        hold.setNotice(notice);
        notice->show(text, cancel);
        shown = true;
        shownText = text;
    }
    // Asked for anew, because the notice may have changed or gone while events were processed.
    if (shown && BusyNotice::current())
        BusyNotice::current()->hide();
}
