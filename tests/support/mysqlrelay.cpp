/*
 * Relays TCP connections between a database client and a MySQL server and can cut the exchange at
 * a chosen point, so that a test meets a lost commit or a server that falls silent. start() opens
 * a loopback port and launches the thread in which run() serves the links with poll(). Client
 * bytes are split into protocol packets and examined before they go on, while server bytes pass
 * unexamined. silenceFrom() sets the trigger text that run() consults under m_silenceMutex. The
 * destructor wakes and joins the thread before it closes the descriptors.
 */
#include "tests/support/mysqlrelay.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace testsupport {

namespace {

// Bounds: the relay serves a test, not a load.
constexpr int MaxConnections = 32;
// Limits the bytes left over from an incomplete client packet, here to one mebibyte; a link that
// exceeds it is closed.
constexpr qsizetype MaxPending = 1 << 20;

// The link owns both descriptors until closeLink(). A client of -1 marks it for removal; a server
// of -1 alone means a client accepted during silence, and poll() ignores the negative descriptor.
struct Link {
    int client = -1;
    int server = -1;
    QByteArray fromClient;   // client bytes not yet read as whole packets
    bool clientDone = false; // COMMIT swallowed: nothing more goes to the server
    bool serverDone = false; // COMMIT answer swallowed: nothing more goes to the client
};

int connectTo(const QString &host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    // Tries the addresses in turn until one connects, for instance IPv6 and then IPv4 for the same
    // host name; the caller owns the returned descriptor.
    for (addrinfo *a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

bool sendAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        // send() may take only part of the data, and MSG_NOSIGNAL keeps a closed peer from ending
        // the process with SIGPIPE.
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// The bytes of a client packet that carry a statement's text: COM_QUERY,
// COM_STMT_PREPARE, and COM_STMT_EXECUTE, whose values may hold the text
// of a statement prepared on the server; empty for others.
QByteArray statementText(const QByteArray &payload)
{
    if (payload.size() > 1 && (payload[0] == char(0x03) || payload[0] == char(0x16) || payload[0] == char(0x17)))
        return payload.mid(1);
    return QByteArray();
}

// Whether a whole client packet is COM_QUERY "COMMIT".
bool isCommit(const QByteArray &payload)
{
    return payload.size() > 1 && payload[0] == char(0x03) &&
           payload.mid(1).trimmed().toUpper() == QByteArrayLiteral("COMMIT");
}

void closeLink(Link &l)
{
    if (l.client >= 0)
        ::close(l.client);
    if (l.server >= 0)
        ::close(l.server);
    l.client = l.server = -1;
}

} // namespace

MySqlRelay::MySqlRelay(QString host, int port) : m_host(std::move(host)), m_serverPort(port) {}

// With nth 3 the first two matching packets pass and the third starts the silence; a new call
// replaces the old text and its count.
void MySqlRelay::silenceFrom(const QByteArray &text, int nth)
{
    std::lock_guard<std::mutex> lock(m_silenceMutex);
    m_silenceText = text;
    m_silenceCount = nth;
}

// Links marked done during the silence stay mute; only connections accepted afterwards can be
// relayed again.
void MySqlRelay::speakAgain()
{
    std::lock_guard<std::mutex> lock(m_silenceMutex);
    m_silenceText.clear();
    m_silent = false;
}

MySqlRelay::~MySqlRelay()
{
    // The byte written below ends a poll() under way at once; the descriptors are closed only
    // after the join, since run() still uses them.
    m_stop = true;
    if (m_wake[1] >= 0)
        (void)::write(m_wake[1], "x", 1);
    if (m_thread.joinable())
        m_thread.join();
    for (int fd : {m_listen, m_wake[0], m_wake[1]})
        if (fd >= 0)
            ::close(fd);
}

bool MySqlRelay::start()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listen < 0)
        return false;
    const int yes = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(m_listen, 8) != 0)
        return false;
    socklen_t len = sizeof addr;
    if (getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
        return false;
    m_port = ntohs(addr.sin_port);
    if (::pipe(m_wake) != 0)
        return false;
    m_thread = std::thread([this] { run(); });
    return true;
}

bool MySqlRelay::silencedBy(const QByteArray &payload)
{
    std::lock_guard<std::mutex> lock(m_silenceMutex);
    if (m_silenceText.isEmpty() || !statementText(payload).contains(m_silenceText))
        return false;
    if (--m_silenceCount > 0)
        return false;
    m_silenceText.clear();
    return true;
}

void MySqlRelay::run()
{
    std::vector<Link> links;
    char buf[16384];
    while (!m_stop) {
        // Entries 0 and 1 are the listener and the wake pipe; link i follows at 2 + 2i and 3 + 2i,
        // so link 1 has entries 4 and 5.
        std::vector<pollfd> fds{{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        for (const Link &l : links) {
            fds.push_back({l.client, POLLIN, 0});
            fds.push_back({l.server, POLLIN, 0});
        }
        if (::poll(fds.data(), nfds_t(fds.size()), 500) < 0)
            continue;
        if (m_stop)
            break;
        // the links polled this round; one accepted now waits for the next
        const size_t polled = links.size();
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client >= 0 && m_silent && !m_refuse && int(links.size()) < MaxConnections) {
                // taken, never answered
                links.push_back(Link{client, -1, {}, true, true});
            } else if (client >= 0) {
                const int server =
                    (m_refuse || int(links.size()) >= MaxConnections) ? -1 : connectTo(m_host, m_serverPort);
                if (server < 0)
                    ::close(client);
                else
                    links.push_back(Link{client, server, {}, false, false});
            }
        }
        for (size_t i = 0; i < polled; ++i) {
            Link &l = links[i];
            const pollfd &c = fds[2 + 2 * i];
            const pollfd &s = fds[3 + 2 * i];
            bool broken = false;
            if (c.revents & (POLLIN | POLLHUP | POLLERR)) {
                // A client marked done is still read, which discards its bytes and notices when it
                // closes.
                const ssize_t n = ::recv(l.client, buf, sizeof buf, 0);
                if (n <= 0) {
                    broken = true;
                } else if (!l.clientDone) {
                    // forward whole packets, looking at each
                    l.fromClient.append(buf, n);
                    while (l.fromClient.size() >= 4) {
                        // The header is a three-byte little-endian length and a sequence number: a
                        // COMMIT has the length bytes 07 00 00, a fourth header byte and 7 bytes
                        // of payload, 11 in all.
                        const qsizetype size = qsizetype(quint8(l.fromClient[0])) |
                                               (qsizetype(quint8(l.fromClient[1])) << 8) |
                                               (qsizetype(quint8(l.fromClient[2])) << 16);
                        if (l.fromClient.size() < 4 + size)
                            break;
                        const QByteArray packet = l.fromClient.left(4 + size);
                        l.fromClient.remove(0, 4 + size);
                        if (silencedBy(packet.mid(4)))
                            m_silent = true;
                        if (m_silent) {
                            // Silence covers all links, and the packet that triggered it is not
                            // forwarded.
                            for (Link &other : links)
                                other.clientDone = other.serverDone = true;
                            break;
                        }
                        const Mode mode = m_mode;
                        if (mode != Mode::Forward && isCommit(packet.mid(4))) {
                            ++m_swallowed;
                            if (mode == Mode::SwallowCommit) {
                                // The server never sees this COMMIT and the client gets no answer;
                                // both sockets stay open, so neither side is told.
                                l.clientDone = l.serverDone = true;
                                break;
                            }
                            // Here the COMMIT is still sent below, but the answer is discarded, so
                            // the client cannot tell whether the server committed.
                            l.serverDone = true;
                        }
                        if (!sendAll(l.server, packet.constData(), packet.size())) {
                            broken = true;
                            break;
                        }
                    }
                    if (l.fromClient.size() > MaxPending)
                        broken = true;
                }
            }
            if (!broken && (s.revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = ::recv(l.server, buf, sizeof buf, 0);
                if (n <= 0)
                    broken = true;
                else if (!l.serverDone && !sendAll(l.client, buf, n))
                    broken = true;
            }
            if (broken)
                closeLink(l);
        }
        // Closed links are removed only after the loop, as earlier removal would shift the indexes
        // that match links to fds.
        std::erase_if(links, [](const Link &l) { return l.client < 0; });
    }
    for (Link &l : links)
        closeLink(l);
}

} // namespace testsupport
