/*
 * Runs a TCP server in which one acceptor thread polls the listening socket, a wake-up pipe and
 * whatever descriptors the LogonGate asks for, feeds accepted sockets to the gate, and starts a
 * thread for each logon the gate dispatches. Each such thread runs a Session through its logon and
 * requests, tells the gate when the password check has ended, and counts logged-on clients under
 * m_mutex. m_sockets holds the descriptors being served so stop can shut them down; m_clients
 * holds the threads, joined by reapFinished once finished or by stop. wake writes to the pipe so
 * poll returns early; stop and HashSlots use it.
 */
#include "netserver/Server.h"

#include "netserver/Secrets.h"
#include "netserver/Session.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <system_error>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

// Members are built in declaration order, so m_slots exists before m_gate is given it.
Server::Server(ServerConfig config)
    : m_config(std::move(config))
    , m_slots(m_config.hashSlots, m_config.hashesPerAddress)
    , m_gate(m_config.logonBudget, m_config.limits, m_slots)
{
    // A slot that comes free may let the next logon in line start.
    m_slots.onFreed([this] { wake(); });
}

Server::~Server()
{
    stop();
}

void Server::start(const std::string &address, std::uint16_t port)
{
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1)
        throw std::runtime_error("not an IPv4 address: " + address);
    // Non-blocking, so acceptWaiting can take connections until the queue is empty without
    // blocking.
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listener < 0)
        throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    const int on = 1;
    // SO_REUSEADDR lets a restarted server bind while old connections on the port are still in
    // TIME_WAIT.
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&where), sizeof where) != 0 ||
        ::listen(m_listener, SOMAXCONN) != 0) {
        // The message is built before close, so errno still holds the error from bind or listen.
        const std::string message = std::string("cannot listen on ") + address + ":" +
                                    std::to_string(port) + ": " + std::strerror(errno);
        ::close(m_listener);
        m_listener = -1;
        throw std::runtime_error(message);
    }
    socklen_t size = sizeof where;
    // With port 0 the kernel chose the port; read it back so port() reports the real one.
    getsockname(m_listener, reinterpret_cast<sockaddr *>(&where), &size);
    m_port = ntohs(where.sin_port);
    if (::pipe2(m_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("pipe failed");
    // Started last, once the pipe exists, since acceptLoop polls its read end from the first pass.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

void Server::wake()
{
    // A full pipe already holds a wake-up.
    const char byte = 1;
    // Before start or after stop the descriptor is -1 and nothing is written; the pipe is
    // non-blocking, so a full pipe makes write fail instead of blocking.
    if (m_wakePipe[1] >= 0) {
        [[maybe_unused]] const auto ignored = ::write(m_wakePipe[1], &byte, 1);
    }
}

void Server::stop()
{
    // A second call, such as the destructor's after an explicit stop, returns at once.
    if (m_stopping.exchange(true))
        return;
    // Without this the acceptor would notice m_stopping only when its poll times out, up to a
    // second later.
    wake();
    if (m_acceptor.joinable())
        m_acceptor.join();
    {
        std::lock_guard lock(m_mutex);
        // shutdown makes reads and writes blocked on these sockets return, so their threads can
        // finish and be joined below, without closing the descriptors.
        for (const int socket : m_sockets)
            ::shutdown(socket, SHUT_RDWR);
    }
    // Joined only after the acceptor has ended, so no new client can be added while this runs.
    for (auto &client : m_clients)
        client->thread.join();
    m_clients.clear();
    for (int *fd : {&m_listener, &m_wakePipe[0], &m_wakePipe[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

int Server::clientCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_sockets.size()) + m_gate.pendingCount();
}

void Server::acceptLoop()
{
    std::vector<pollfd> waits;
    while (!m_stopping) {
        // Rebuilt every pass because the gate's descriptors change; the gate's entries start at
        // index 2, which is where collect reads them back.
        waits.assign({{m_listener, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}});
        m_gate.addWaits(waits);
        const int deadline = m_gate.msToNextDeadline();
        // A deadline of 250 ms waits 250, of 3000 waits 1000, and none (-1) waits 1000, so
        // m_stopping is seen within a second.
        const int timeoutMs = deadline < 0 ? 1000 : std::min(deadline, 1000);
        if (::poll(waits.data(), nfds_t(waits.size()), timeoutMs) < 0 && errno != EINTR)
            break;
        if (waits[1].revents & POLLIN) {
            char drained[64];
            // Drains every pending byte, or the next poll would return at once.
            while (::read(m_wakePipe[0], drained, sizeof drained) > 0) {
            }
        }
        reapFinished();
        // Checked again after poll so that no session is started once stop has begun.
        if (m_stopping)
            break;
        m_gate.collect(waits.data() + 2);
        if (waits[0].revents & POLLIN)
            acceptWaiting();
        for (ArrivedLogon &logon : m_gate.dispatch())
            startSession(std::move(logon));
    }
    m_gate.closeAll();
}

void Server::acceptWaiting()
{
    // A burst is taken in one go, so the queue of the listening socket stays short; the
    // bound lets the waiting connections be read in between.
    for (int taken = 0; taken < 256; ++taken) {
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        const int socket =
            ::accept4(m_listener, reinterpret_cast<sockaddr *>(&peer), &size, SOCK_CLOEXEC);
        if (socket < 0) {
            // Out of descriptors or memory: wait a little instead of spinning.
            if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK && errno != ECONNABORTED)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // EAGAIN or EWOULDBLOCK means the queue is empty for now.
            return;
        }
        const int on = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // s_addr is in network byte order; it is the key for the per-address hash limits.
        m_gate.admit(socket, peer.sin_addr.s_addr);
    }
}

void Server::startSession(ArrivedLogon logon)
{
    // The socket is recorded before its thread starts, so a stop that follows shuts it down too.
    std::lock_guard lock(m_mutex);
    m_sockets.insert(logon.socket);
    auto client = std::make_unique<Client>();
    Client *self = client.get();
    const int socket = logon.socket;
    const std::uint32_t address = logon.address;
    try {
        // `self` stays valid because the Client lives in m_clients until its thread is joined;
        // `finished` is set only after serve has returned.
        client->thread = std::thread([this, self, logon = std::move(logon)]() mutable {
            serve(std::move(logon));
            self->finished = true;
        });
    } catch (const std::system_error &) {
        // No thread to serve it: turned away.
        m_sockets.erase(socket);
        ::close(socket);
        // The gate handed this logon on with a hash slot taken; reporting the check as ended
        // without a wrong password gives the slot back.
        m_gate.checkEnded(address, false);
        return;
    }
    m_clients.push_back(std::move(client));
}

// Called from serve threads at once, hence the lock; each true is undone by the decrement at the
// end of serve.
bool Server::takeClientPlace()
{
    std::lock_guard lock(m_mutex);
    if (m_loggedOn >= m_config.maxClients)
        return false;
    ++m_loggedOn;
    return true;
}

void Server::serve(ArrivedLogon logon)
{
    const int socket = logon.socket;
    const std::uint32_t address = logon.address;
    SocketTransport transport(socket, m_config.limits);
    Connection connection(transport, m_config.limits, std::move(logon.received));
    Session session(connection, m_config.databasePath, m_config.passwordHash,
                    [this, address](std::string_view secret, std::string_view stored) {
                        // Each pass-phrase check holds a slot counted for this client's address,
                        // on top of the bound Secrets::check keeps itself.
                        const HashSlots::PassCheck slot(m_slots, address);
                        return Secrets::check(secret, stored);
                    });
    // The gate hands the logon on with a hash slot taken; it goes back as soon as the check
    // has ended, and a wrong password is counted before its answer can bring the next try.
    bool checkEnded = false;
    const auto endCheck = [&](bool wrongPassword) {
        // The exchange makes the gate hear of the check exactly once, whether from the callback or
        // from the call after logOn.
        if (!std::exchange(checkEnded, true))
            m_gate.checkEnded(address, wrongPassword);
    };
    bool placed = false;
    bool loggedOn = false;
    try {
        loggedOn = session.logOn([&](Secrets::CheckResult result) {
            endCheck(result == Secrets::CheckResult::Mismatch);
            // A Match needs a free client place: when none is left, false turns the client away
            // unanswered. Mismatch and Failed return true so their answer is sent; `placed`
            // records whether to give the place back.
            return result != Secrets::CheckResult::Match || (placed = takeClientPlace());
        });
    } catch (const std::exception &) {
    }
    // Covers a logon that ended before its check ran, for example when the stream failed or an
    // exception was caught.
    endCheck(false);
    try {
        if (loggedOn)
            session.serve();
    } catch (const std::exception &) {
        // Whatever went wrong ends this one client only.
    }
    std::lock_guard lock(m_mutex);
    if (placed)
        --m_loggedOn;
    m_sockets.erase(socket); // before the socket closes, so stop() never shuts a reused fd
}

void Server::reapFinished()
{
    // Joining under the lock cannot deadlock: a thread sets `finished` only after serve has
    // released m_mutex.
    std::lock_guard lock(m_mutex);
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        if ((*it)->finished) {
            (*it)->thread.join();
            it = m_clients.erase(it);
        } else {
            ++it;
        }
    }
}
