/*
 * Serves one client of the network database over a byte transport. SocketTransport reads and
 * writes the socket under time limits. Connection buffers input in m_in, with m_inPos marking how
 * far it has been read, and parses request lines, NetIntegers and NetStrings from it. A deadline
 * starts when the first byte of a request is present, and every later wait is bounded by it.
 * Replies are written into m_out and sent whole by flush(), or in parts by a ReplySender thread.
 * mark() and discardToMark() let an error replace a reply until letGo() records that part of it
 * has left.
 */
#include "netserver/Connection.h"

#include "netserver/Dbapi.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

SocketTransport::SocketTransport(int socket, const ConnectionLimits &limits)
    : m_socket(socket)
    , m_limits(limits)
{}

SocketTransport::~SocketTransport()
{
    ::close(m_socket);
}

// When timeoutMs is negative, recv blocks. Otherwise recv does not wait, and poll waits up to
// timeoutMs only when nothing is there yet. With a timeout of 0 and no bytes waiting, poll returns
// 0 at once and this throws.
bool SocketTransport::receive(SecretBytes &in, int timeoutMs)
{
    // A wait without limit blocks in the read itself; a timed one reads what is there and
    // waits only when nothing is, so a request that has arrived costs one system call.
    const int flags = timeoutMs < 0 ? 0 : MSG_DONTWAIT;
    // Straight into the buffer: a copy on the stack would outlive the wipe of a secret.
    constexpr size_t chunk = 16 * 1024;
    for (;;) {
        const ssize_t got = ::recv(m_socket, in.spare(chunk), chunk, flags);
        if (got > 0) {
            in.grown(size_t(got));
            return true;
        }
        // A result of 0 is the peer's orderly shutdown: the end of the stream.
        if (got == 0)
            return false;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            throw ConnectionClosed("receive failed");
        pollfd wait{m_socket, POLLIN, 0};
        // When poll is interrupted (EINTR), the loop retries recv, and the next poll waits the
        // full timeoutMs again.
        const int ready = ::poll(&wait, 1, timeoutMs);
        if (ready < 0 && errno != EINTR)
            throw ConnectionClosed("poll failed");
        if (ready == 0)
            throw ConnectionClosed("client stalled in the middle of a request");
    }
}

// Progress is checked per period of ioTimeoutMs. For example, with 30000 ms and 64 KiB, a 10 KiB
// reply must all go within the first 30 s, because the minimum is clipped to the reply's size. A 1
// MiB reply must move at least 64 KiB in every 30 s period.
void SocketTransport::send(std::string_view bytes)
{
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(m_limits.ioTimeoutMs);
    auto periodStart = Clock::now();
    size_t sentInPeriod = 0;
    size_t sent = 0;
    while (sent < bytes.size()) {
        const auto elapsed = Clock::now() - periodStart;
        if (elapsed >= period) {
            if (sentInPeriod < std::min(m_limits.minReplyBytesPerTimeout, bytes.size()))
                throw ConnectionClosed("client does not take its reply");
            periodStart = Clock::now();
            sentInPeriod = 0;
            continue;
        }
        // Sent at once while the socket takes bytes; a wait only when it is full.
        const ssize_t done =
            ::send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (done > 0) {
            sent += size_t(done);
            sentInPeriod += size_t(done);
            continue;
        }
        if (done == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            throw ConnectionClosed("client does not take its reply");
        pollfd wait{m_socket, POLLOUT, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(period - elapsed);
        // duration_cast truncates, so left may be 0 while the period has not ended. The extra
        // millisecond keeps this from becoming a busy loop, and the next pass then sees the period
        // over.
        if (::poll(&wait, 1, int(left.count()) + 1) < 0 && errno != EINTR)
            throw ConnectionClosed("poll failed");
    }
}

// shutdown() makes a send blocked on the sender thread fail soon. The descriptor itself is closed
// only by the destructor.
void SocketTransport::abandon()
{
    ::shutdown(m_socket, SHUT_RDWR);
}

Connection::Connection(Transport &transport, const ConnectionLimits &limits, SecretBytes received)
    : m_transport(transport)
    , m_limits(limits)
    , m_in(std::move(received))
{}

Connection::~Connection()
{
    // A part still on its way goes to a client that is being dropped: it is not waited for.
    if (m_sender && m_sender->busy())
        m_transport.abandon();
}

// The buffer is compacted before reading. When every byte has been consumed, it is cleared. When
// more than 64 KiB have been consumed but unread bytes remain, the consumed front is dropped;
// smaller prefixes stay to avoid moving bytes often.
bool Connection::fill(int timeoutMs)
{
    if (m_inPos > 0 && m_inPos == m_in.size()) {
        m_in.clear();
        m_inPos = 0;
    } else if (m_inPos > 64 * 1024) {
        m_in.dropFront(m_inPos);
        m_inPos = 0;
    }
    return m_transport.receive(m_in, timeoutMs);
}

void Connection::startDeadline()
{
    m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_limits.ioTimeoutMs);
}

int Connection::msBeforeDeadline() const
{
    // Past the deadline, bytes that have already arrived are still taken (a wait of 0).
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        m_deadline - std::chrono::steady_clock::now());
    return int(std::max<long long>(left.count(), 0));
}

// The wait is bounded by the deadline started by readLine or startText. Once the deadline has
// passed, only bytes already arrived are taken, and otherwise receive throws.
void Connection::need(size_t bytes)
{
    while (m_in.size() - m_inPos < bytes) {
        if (!fill(msBeforeDeadline()))
            throw ConnectionClosed("client closed the connection in the middle of a request");
    }
}

// Until a byte of the request is present, the read waits without limit, so an idle client is kept.
// scanned stops the search for the line end from rescanning bytes it has already checked.
bool Connection::readLine(std::string &line)
{
    size_t scanned = 0; // unread bytes already searched for the line end
    bool begun = false;
    for (;;) {
        if (!begun && m_inPos < m_in.size()) {
            startDeadline();
            begun = true;
        }
        const size_t end = m_in.view().find('\n', m_inPos + scanned);
        if (end != std::string::npos) {
            size_t length = end - m_inPos;
            // A trailing CR is dropped, so both LF and CRLF end a line.
            if (length > 0 && m_in.data()[end - 1] == '\r')
                --length;
            if (length > m_limits.maxLineBytes)
                throw LimitExceeded(DbapiCode::invalidCall, "request line too long");
            line.assign(m_in.data() + m_inPos, length);
            m_inPos = end + 1;
            return true;
        }
        scanned = m_in.size() - m_inPos;
        // The extra byte allows a full-length line whose CR has arrived before its LF. With a
        // limit of 4096, 4097 unread bytes without an LF are still allowed, and 4098 throw.
        if (scanned > m_limits.maxLineBytes + 1)
            throw LimitExceeded(DbapiCode::invalidCall, "request line too long");
        if (!fill(begun ? msBeforeDeadline() : -1)) {
            if (!begun)
                return false;
            throw ConnectionClosed("client closed the connection in the middle of a line");
        }
    }
}

std::int32_t netInteger(const char *at)
{
    // The bytes are read as unsigned so they do not sign-extend. For example, FF FF FF FE gives
    // -2.
    const auto *bytes = reinterpret_cast<const unsigned char *>(at);
    return std::int32_t((std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
                        (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]));
}

std::int32_t Connection::readInteger()
{
    need(4);
    const std::int32_t value = netInteger(m_in.data() + m_inPos);
    m_inPos += 4;
    return value;
}

// The length is checked before need(), so an announced length beyond the bound is never waited for
// or buffered. A length of 0 or less reads no bytes.
SecretBytes Connection::readText(int lengthCode, size_t maxBytes)
{
    const std::int32_t length = readInteger();
    if (length <= 0)
        return {};
    if (size_t(length) > (maxBytes ? maxBytes : m_limits.maxTextBytes))
        throw LimitExceeded(lengthCode, "text too long");
    need(size_t(length));
    SecretBytes text(std::string_view(m_in.data() + m_inPos, size_t(length)));
    m_in.wipe(m_inPos, size_t(length));
    m_inPos += size_t(length);
    return text;
}

// Here the deadline starts at the call, not at the first byte. A client that connects and sends
// nothing is therefore dropped once the deadline passes.
bool Connection::startText(SecretBytes &text, int lengthCode, size_t maxBytes)
{
    // The logon follows the connect at once; a client that stays silent is let go.
    startDeadline();
    if (m_inPos == m_in.size() && !fill(msBeforeDeadline()))
        return false;
    text = readText(lengthCode, maxBytes);
    return true;
}

void Connection::writeInteger(std::int32_t value)
{
    m_out.writeInteger(value);
}

void Connection::writeText(std::string_view text)
{
    m_out.writeText(text);
}

// Four zero bytes hold the place of an integer that fillInteger later overwrites at the returned
// offset.
size_t Connection::reserveInteger()
{
    std::memset(m_out.extend(4), 0, 4);
    return m_out.size() - 4;
}

void Connection::fillInteger(size_t at, std::int32_t value)
{
    m_out.overwrite(at, std::string_view(netBytes(value).data(), 4));
}

// The sender is created with the first part. If no thread can be started, the part is sent
// synchronously by flush(). letGo() runs first because these bytes leave the buffer.
void Connection::sendPart()
{
    if (m_out.empty())
        return;
    if (!m_sender) {
        try {
            m_sender = std::make_unique<ReplySender>(m_transport);
        } catch (const std::system_error &) {
            // No thread to spare: this part goes out now, as a whole reply does.
            flush();
            return;
        }
    }
    letGo();
    m_sender->send(m_out);
}

void Connection::sendPart(ReplyBuffer &part)
{
    // Sending what is already written first keeps the reply's bytes in order ahead of part.
    sendPart();
    if (part.empty())
        return;
    m_out.swap(part);
    sendPart();
}

void Connection::flush()
{
    // Waiting for the sender first makes parts already handed over go out before the rest.
    if (m_sender)
        m_sender->wait();
    if (!m_out.empty()) {
        letGo();
        m_transport.send(m_out.view());
    }
    m_out.clear();
}

void Connection::letGo()
{
    // The flag is set only when bytes written after the mark are leaving. For example, with the
    // mark at 100 and a size of 100, it stays false.
    if (m_markAt < m_out.size())
        m_sentSinceMark = true;
    m_markAt = 0;
}

void Connection::sendCode(std::int32_t code)
{
    // flush() also sends anything written before the code.
    writeInteger(code);
    flush();
}

void Connection::mark()
{
    m_markAt = m_out.size();
    m_sentSinceMark = false;
}

void Connection::discardToMark()
{
    // This can replace a reply only while sentSinceMark() is false; bytes already sent cannot be
    // taken back.
    m_out.truncate(m_markAt);
}
