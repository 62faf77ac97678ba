/*
 * Opens a blocking IPv4 TCP connection to the loopback address on the given port, and wraps it in
 * send and read helpers that speak the server's wire format. The connection can be made from a
 * chosen local address, and with a smaller receive buffer. Writes loop until every byte is taken.
 * Every read polls with a time-out before each recv, so a silent server makes a read come back
 * short instead of blocking. readRowSet builds on readInteger and read, and m_socket at -1 marks a
 * failed or closed connection for every method.
 */
#include "tests/netserver/RawClient.h"

#include "tests/support/Wire.h"

#include <QtEndian>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

RawClient::RawClient(quint16 port, int receiveBuffer, const char *from)
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Only a positive size changes the system default; it is set before connect, like every other
    // option here that must hold for the whole connection.
    if (receiveBuffer > 0)
        setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (from) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        // The port stays zero, so the system picks one. A bad address text or a failed bind leaves
        // the client unconnected, which isConnected reports, instead of failing loudly.
        if (inet_pton(AF_INET, from, &local.sin_addr) != 1 ||
            ::bind(m_socket, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
            ::close(m_socket);
            m_socket = -1;
            return;
        }
    }
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A refused connect, e.g. when no server listens on the port, also ends in m_socket -1 rather
    // than an error.
    if (::connect(m_socket, reinterpret_cast<sockaddr *>(&where), sizeof where) != 0) {
        ::close(m_socket);
        m_socket = -1;
        return;
    }
    const int on = 1;
    // Turns off Nagle delay, so a request line and the string after it leave at once rather than
    // waiting to be joined.
    setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

RawClient::~RawClient()
{
    close();
}

void RawClient::close()
{
    // The destructor calls close again after any explicit close; the -1 check keeps a second call
    // from closing a descriptor number the process may have reused.
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

bool RawClient::send(const QByteArray &bytes)
{
    qsizetype sent = 0;
    // ::send may take only part of the bytes, so the loop resumes at the offset. MSG_NOSIGNAL
    // turns a write to a closed peer into an error instead of a SIGPIPE that would end the test
    // process.
    while (m_socket >= 0 && sent < bytes.size()) {
        const ssize_t done =
            ::send(m_socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (done < 0 && errno == EINTR)
            continue;
        // A zero or failed write gives false but leaves the socket open.
        if (done <= 0)
            return false;
        sent += done;
    }
    // An empty array sends nothing and reports only whether the client is connected.
    return m_socket >= 0;
}

bool RawClient::sendLine(const QByteArray &line)
{
    return send(Wire::line(line));
}

bool RawClient::sendString(const QByteArray &text)
{
    return send(Wire::string(text));
}

qint32 RawClient::logOn(const QByteArray &password, const QByteArray &second)
{
    // Both send results are ignored; a failed send shows up as the missing code, which readInteger
    // reports.
    sendString(password);
    sendString(second);
    bool ok = false;
    const qint32 code = readInteger(&ok);
    // 1 stands for no code, since 0 is the accepted code that ServerFixture::logOn checks for.
    return ok ? code : 1;
}

QByteArray RawClient::read(qsizetype n, int timeoutMs)
{
    QByteArray out;
    out.reserve(n);
    char buffer[65536];
    // Each pass waits up to timeoutMs, so data that trickles in can stretch one read past
    // timeoutMs. recv asks for at most the bytes still wanted, so the bytes of the next message
    // stay in the socket.
    while (m_socket >= 0 && out.size() < n) {
        pollfd wait{m_socket, POLLIN, 0};
        if (::poll(&wait, 1, timeoutMs) <= 0)
            break;
        const ssize_t got =
            ::recv(m_socket, buffer, size_t(std::min<qsizetype>(n - out.size(), sizeof buffer)), 0);
        // Sticky: only an orderly end of stream (recv returning 0) sets it, and an error does not.
        m_peerClosed = m_peerClosed || got == 0;
        if (got <= 0)
            break;
        out.append(buffer, got);
    }
    return out;
}

qint32 RawClient::readInteger(bool *ok)
{
    const QByteArray bytes = read(4);
    if (ok)
        *ok = bytes.size() == 4;
    // Four big-endian bytes, e.g. 00 00 01 02, give 258; a short read gives 0 with ok false.
    return bytes.size() == 4 ? qFromBigEndian<qint32>(bytes.constData()) : 0;
}

RawClient::RowSet RawClient::readRowSet()
{
    RowSet set;
    bool ok = false;
    set.count = readInteger(&ok);
    if (!ok)
        return set;
    // A count of zero or below ends the set at once with no column count, so an error code comes
    // back in count with ok true.
    if (set.count <= 0) {
        set.ok = true;
        return set;
    }
    set.columns = readInteger(&ok);
    if (!ok)
        return set;
    for (qint32 r = 0; r < set.count; ++r) {
        QList<QByteArray> row;
        for (qint32 c = 0; c < set.columns; ++c) {
            const qint32 length = readInteger(&ok);
            if (!ok)
                return set;
            // A length of zero or below stands for an empty cell and reads nothing.
            const QByteArray cell = length > 0 ? read(length) : QByteArray();
            // A short cell, from a time-out or a close, abandons the set with ok false. The rows
            // read so far stay in it.
            if (cell.size() != std::max(length, 0))
                return set;
            row.append(cell);
        }
        set.rows.append(row);
    }
    set.ok = true;
    return set;
}

bool RawClient::closedByPeer(int timeoutMs)
{
    if (m_socket < 0)
        return true;
    pollfd wait{m_socket, POLLIN, 0};
    if (::poll(&wait, 1, timeoutMs) <= 0)
        return false;
    char byte;
    // After a readable poll, end of stream or an error counts as closed. A byte that arrives means
    // the server said something, so the result is false and that byte is used up.
    return ::recv(m_socket, &byte, 1, 0) <= 0;
}
