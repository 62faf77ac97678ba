#pragma once

#include "netserver/ReplyBuffer.h"
#include "netserver/ReplySender.h"
#include "netserver/SecretBytes.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

// The peer went away, stalled past the time-out, or the connection must be dropped.
class ConnectionClosed : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A line or text beyond the server's bounds: answered with `code`, then the connection ends,
// since the rest of the stream can no longer be read in step.
class LimitExceeded : public std::runtime_error
{
public:
    LimitExceeded(int code, const std::string &what)
        : std::runtime_error(what)
        , m_code(code)
    {}
    int code() const { return m_code; }

private:
    int m_code;
};

struct ConnectionLimits
{
    size_t maxLineBytes = 4096;
    // Every text a client sends is a password or a pass phrase.
    size_t maxTextBytes = 64 * 1024;
    // The two texts of the logon: a password is typed into a field of twenty characters, and
    // a logon waiting for its check holds no more memory than this allows.
    size_t maxLogonTextBytes = 1024;
    // The whole of a request must arrive within this time once its first byte has come, so a
    // trickle of bytes cannot keep a thread; also the time a write may stall.
    int ioTimeoutMs = 30000;
    // The logon (two short texts) must arrive whole within this time of the connect, or
    // within ioTimeoutMs when that is shorter.
    int logonTimeoutMs = 5000;
    // A client must take at least this much of its reply in every time-out period, or the
    // server lets it go: a trickle of window updates cannot keep a thread forever.
    size_t minReplyBytesPerTimeout = 64 * 1024;
};

// A NetInteger from its four bytes in network order.
std::int32_t netInteger(const char *bytes);

// Where the bytes of a connection come from and go to: a client socket, or memory.
class Transport
{
public:
    virtual ~Transport() = default;
    // Appends what has arrived to `in`, waiting up to timeoutMs (< 0: without limit). False
    // at the end of the stream; throws ConnectionClosed when nothing arrives in time.
    virtual bool receive(SecretBytes &in, int timeoutMs) = 0;
    // Sends all of `bytes`, or throws ConnectionClosed.
    virtual void send(std::string_view bytes) = 0;
    // Makes a send in progress on another thread end soon: the connection is being dropped.
    virtual void abandon() {}
};

// One client socket as a transport: a sender that does not take its reply in time is let go.
// Owns the socket.
class SocketTransport : public Transport
{
public:
    SocketTransport(int socket, const ConnectionLimits &limits);
    ~SocketTransport() override;
    SocketTransport(const SocketTransport &) = delete;
    SocketTransport &operator=(const SocketTransport &) = delete;

    bool receive(SecretBytes &in, int timeoutMs) override;
    void send(std::string_view bytes) override;
    void abandon() override;

private:
    int m_socket = -1;
    ConnectionLimits m_limits;
};

// The server's side of one client: buffered reads of lines and wire values, buffered writes
// of wire values, over a transport. The bytes of a text leave the input buffer as they are
// read, so the text read is the only copy of a secret. A reply is sent whole by flush(), or
// a long one in parts while the rest is being written.
class Connection
{
public:
    // Each part is a hand-over to the sender thread: large enough that they are few, small
    // enough to stay in a core's cache.
    static constexpr size_t partBytes = 1024 * 1024;

    // `received`: bytes of this client already read off its transport.
    Connection(Transport &transport, const ConnectionLimits &limits, SecretBytes received = {});
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const ConnectionLimits &limits() const { return m_limits; }

    // The next line without its line end, waiting as long as the client stays idle. False
    // when the client closed the connection between requests.
    bool readLine(std::string &line);
    std::int32_t readInteger();
    // A NetString; a length of 0 or less is the empty text. lengthCode is the error code
    // answered when the length is beyond `maxBytes` (the bound of a text when 0).
    SecretBytes readText(int lengthCode, size_t maxBytes = 0);
    // The first NetString of a connection; false when the client closed without a byte.
    bool startText(SecretBytes &text, int lengthCode, size_t maxBytes = 0);

    void writeInteger(std::int32_t value);
    void writeText(std::string_view text);
    // Room for an integer written later by fillInteger(), before the next part is sent.
    size_t reserveInteger();
    void fillInteger(size_t at, std::int32_t value);
    // Whether the reply written so far is long enough to send a part of it.
    bool partFull() const { return m_out.size() >= partBytes; }
    // Sends what is written so far while the rest of the reply is being written.
    void sendPart();
    // Sends what is written so far, then `part`, written elsewhere; `part` comes back empty.
    void sendPart(ReplyBuffer &part);
    // Sends the rest of the reply and waits until all of it has gone.
    void flush();
    // A reply that is one code alone: written and sent at once.
    void sendCode(std::int32_t code);

    // Replies are built after a mark: while nothing since the mark has left the buffer, an
    // error can still replace what was written.
    void mark();
    bool sentSinceMark() const { return m_sentSinceMark; }
    void discardToMark();

private:
    // Reads more bytes; timeoutMs < 0 waits without limit. False on end of stream.
    bool fill(int timeoutMs);
    void need(size_t bytes);
    // The request now being read must be complete by ioTimeoutMs from now.
    void startDeadline();
    // The bytes written so far are leaving: what follows the mark can no longer be taken back.
    void letGo();
    int msBeforeDeadline() const;

    Transport &m_transport;
    ConnectionLimits m_limits;
    SecretBytes m_in;
    size_t m_inPos = 0;
    std::chrono::steady_clock::time_point m_deadline;
    ReplyBuffer m_out;
    size_t m_markAt = 0;
    bool m_sentSinceMark = false;
    // Started with the first reply long enough to go in parts, and kept for the next ones.
    std::unique_ptr<ReplySender> m_sender;
};
