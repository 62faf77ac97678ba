/*
 * Serves canned replies over loopback TCP, looked up by the exact request line. The constructor
 * binds the listener to a port the kernel picks and starts an accept thread. Each accepted socket
 * gets its own thread running serve(): it skips two length-prefixed strings, answers with four
 * zero bytes, then sends the mapped reply for each newline-ended line. It stops on an unknown line
 * or a gone peer. stop(), also run by the destructor, wakes and joins the accept thread, unblocks
 * and joins the client threads, then closes every socket; m_mutex guards the socket and thread
 * lists.
 */
#include "ReplayServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

// Reads until `buffer` holds `bytes` bytes from `pos`; false when the peer went.
bool fillTo(int socket, std::string &buffer, size_t &pos, size_t bytes)
{
    // Consumed bytes are dropped only when more must be read. For example, with pos 10, size 12
    // and 4 needed, the first 10 bytes are erased before the next recv.
    while (buffer.size() - pos < bytes) {
        if (pos > 0) {
            buffer.erase(0, pos);
            pos = 0;
        }
        char chunk[16 * 1024];
        const ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
        // Zero is the peer closing; a negative value is an error, including after stop() shuts the
        // socket down.
        if (got <= 0)
            return false;
        buffer.append(chunk, size_t(got));
    }
    return true;
}

bool sendAll(int socket, std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a closed peer yield an error instead of a SIGPIPE that would end the
        // process.
        const ssize_t done = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (done <= 0)
            return false;
        bytes.remove_prefix(size_t(done));
    }
    return true;
}

// Skips one NetString; false when the peer went.
bool skipText(int socket, std::string &buffer, size_t &pos)
{
    if (!fillTo(socket, buffer, pos, 4))
        return false;
    const auto *b = reinterpret_cast<const unsigned char *>(buffer.data() + pos);
    // The length is big-endian: bytes 00 00 01 02 give 258.
    const std::int32_t length =
        std::int32_t((std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) |
                     (std::uint32_t(b[2]) << 8) | std::uint32_t(b[3]));
    pos += 4;
    // A zero or negative length has no payload to skip.
    if (length <= 0)
        return true;
    if (!fillTo(socket, buffer, pos, size_t(length)))
        return false;
    pos += size_t(length);
    return true;
}

} // namespace

ReplayServer::ReplayServer(std::map<std::string, std::string> replies)
    : m_replies(std::move(replies))
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed port asks the kernel for a free one, read back by getsockname.
    socklen_t size = sizeof where;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&where), size) != 0 ||
        ::listen(m_listener, SOMAXCONN) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&where), &size) != 0)
        throw std::runtime_error(std::string("replay server: ") + std::strerror(errno));
    m_port = ntohs(where.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

ReplayServer::~ReplayServer()
{
    stop();
}

void ReplayServer::stop()
{
    // A second call, such as the destructor's after an explicit stop(), returns at once.
    if (m_stopping.exchange(true))
        return;
    ::shutdown(m_listener, SHUT_RDWR);
    m_acceptor.join();
    ::close(m_listener);
    {
        std::lock_guard lock(m_mutex);
        // Shutdown rather than close wakes serve threads blocked in recv while their descriptors
        // stay valid until joined.
        for (const int socket : m_sockets)
            ::shutdown(socket, SHUT_RDWR);
    }
    for (auto &client : m_clients)
        client.join();
    for (const int socket : m_sockets)
        ::close(socket);
}

void ReplayServer::acceptLoop()
{
    while (!m_stopping) {
        const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        const int on = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // stop() reads m_sockets and m_clients, so they are only changed under the lock.
        std::lock_guard lock(m_mutex);
        m_sockets.push_back(socket);
        m_clients.emplace_back([this, socket] { serve(socket); });
    }
}

void ReplayServer::serve(int socket)
{
    std::string buffer;
    size_t pos = 0;
    static const std::string accepted(4, '\0');
    // The logon: password and second value, both taken without a look.
    bool open =
        skipText(socket, buffer, pos) && skipText(socket, buffer, pos) && sendAll(socket, accepted);
    while (open) {
        const size_t end = buffer.find('\n', pos);
        if (end == std::string::npos) {
            // Asking for one byte more than is buffered forces at least one recv.
            open = fillTo(socket, buffer, pos, buffer.size() - pos + 1);
            continue;
        }
        // The key includes the trailing newline.
        const auto reply = m_replies.find(buffer.substr(pos, end + 1 - pos));
        pos = end + 1;
        open = reply != m_replies.end() && sendAll(socket, reply->second);
    }
    // The socket stays open until stop(), so a shutdown never reaches a reused descriptor.
}
