#pragma once
// How long the user-interface thread keeps the event loop from running: a
// thread of its own posts a call every 5 ms and notes how late each one
// runs (as the window manager's ping would wait for an answer).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

class HoldProbe {
public:
    HoldProbe()
    {
        m_clock.start();
        m_thread = std::thread([this] {
            while (!m_stop) {
                const qint64 sent = m_clock.nsecsElapsed();
                m_pending = true;
                QMetaObject::invokeMethod(
                    qApp,
                    [this, sent] {
                        m_longest = std::max<qint64>(m_longest, m_clock.nsecsElapsed() - sent);
                        m_pending = false;
                    },
                    Qt::QueuedConnection);
                while (m_pending && !m_stop)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~HoldProbe() { stop(); }
    HoldProbe(const HoldProbe &) = delete;
    HoldProbe &operator=(const HoldProbe &) = delete;

    // The longest wait of a posted call, in seconds; stops the probe.
    double stop()
    {
        if (m_thread.joinable()) {
            QCoreApplication::processEvents();
            m_stop = true;
            m_thread.join();
            QCoreApplication::processEvents();
        }
        return double(m_longest) / 1e9;
    }

private:
    QElapsedTimer m_clock;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_pending{false};
    std::atomic<qint64> m_longest{0};
    std::thread m_thread;
};
