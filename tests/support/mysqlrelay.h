#pragma once
// A TCP relay on 127.0.0.1 between a client and a MariaDB server, on a
// thread of its own (the client waits for its answers on the test's
// thread). Told so, it fails as a network does at the worst moment: it
// swallows the server's answer to a COMMIT, or the COMMIT itself, and can
// refuse new connections. It reads the client's packets only to find the
// COMMIT (the connections carry no TLS).
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace testsupport {

class MySqlRelay {
public:
    enum class Mode {
        Forward,             // every byte both ways
        SwallowCommitAnswer, // the server gets COMMIT; its answer, and all after it, never arrive
        SwallowCommit,       // COMMIT, and all after it, never reach the server
    };

    // Relays to the server at host:port.
    MySqlRelay(QString host, int port);
    ~MySqlRelay();
    MySqlRelay(const MySqlRelay &) = delete;
    MySqlRelay &operator=(const MySqlRelay &) = delete;

    // Listens on 127.0.0.1 at a free port; false when it cannot.
    bool start();
    int port() const { return m_port; }

    // Applies to every connection from the next COMMIT on.
    void setMode(Mode mode) { m_mode = mode; }
    // New connections are closed at once (the server seems to be gone).
    void refuseNewConnections(bool refuse) { m_refuse = refuse; }
    // COMMITs whose answer (or which themselves) were swallowed.
    int swallowed() const { return m_swallowed; }

private:
    void run();

    QString m_host;
    int m_serverPort;
    int m_port = 0;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<Mode> m_mode{Mode::Forward};
    std::atomic<bool> m_refuse{false};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_swallowed{0};
    std::thread m_thread;
};

} // namespace testsupport
