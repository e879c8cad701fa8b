#pragma once
// A TCP relay on 127.0.0.1 between a client and a MariaDB server, on a
// thread of its own (the client waits for its answers on the test's
// thread). Told so, it fails as a network does at the worst moment: it
// swallows the server's answer to a COMMIT, or the COMMIT itself, can
// refuse new connections, and can fall silent as a server that stops
// answering: from a given statement on, or at once. It reads the client's
// packets only to find the COMMIT and those statements (the connections
// carry no TLS).
#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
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
    // From the nth statement (counted over all connections) whose text
    // contains `text` on, that one included, the server seems to stop
    // answering: nothing more reaches it or comes back on any connection,
    // and new connections are taken but never answered, not even with the
    // server's greeting.
    void silenceFrom(const QByteArray &text, int nth = 1);
    // Silent at once.
    void silence() { m_silent = true; }
    // New connections are relayed again; the silent ones stay so until
    // their client closes them.
    void speakAgain();
    bool silent() const { return m_silent; }
    // COMMITs whose answer (or which themselves) were swallowed.
    int swallowed() const { return m_swallowed; }

private:
    void run();
    // Whether the client packet's statement starts the silence.
    bool silencedBy(const QByteArray &payload);

    QString m_host;
    int m_serverPort;
    int m_port = 0;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<Mode> m_mode{Mode::Forward};
    std::atomic<bool> m_refuse{false};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_swallowed{0};
    std::atomic<bool> m_silent{false};
    std::mutex m_silenceMutex;
    QByteArray m_silenceText; // empty: no statement silences
    int m_silenceCount = 0;   // matches still to come before the silence
    std::thread m_thread;
};

} // namespace testsupport
