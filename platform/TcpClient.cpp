/*
 * Provides a blocking-style TCP line client on POSIX sockets that keeps the Qt event loop running
 * while it waits. Every wait goes through waitFor, which runs a local QEventLoop until the socket
 * is ready, a timeout passes or connectionClosed is emitted. connectToServer makes the
 * non-blocking connection, write and writeLine send, and readExact and readInto read through
 * m_buffer, which fillBuffer fills and consume advances. Socket failures become codes in the 10000
 * range, with texts from errorText, and are thrown as SocketError. beginExchange and endExchange,
 * used by TcpExchange, allow one exchange at a time, and runWhenFree queues commands until the
 * current exchange ends.
 */
#include "platform/TcpClient.h"

#include "platform/Errors.h"

#include <QEventLoop>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Codes with no errno counterpart here: a failed or empty host lookup, and a write with no socket.
constexpr int WsaHostNotFound = 11001;
constexpr int WsaNotConnected = 10057;

// Maps errno values onto the codes errorText knows, and EPIPE shares ECONNABORTED's 10053. Any
// other errno becomes 10000 + errno, which errorText turns back into strerror's text: errno 5
// gives 10005.
int winsockError(int err)
{
    switch (err) {
    case EACCES:
        return 10013;
    case EMFILE:
        return 10024;
    case EAFNOSUPPORT:
        return 10047;
    case EADDRINUSE:
        return 10048;
    case EADDRNOTAVAIL:
        return 10049;
    case ENETDOWN:
        return 10050;
    case ENETUNREACH:
        return 10051;
    case ENETRESET:
        return 10052;
    case ECONNABORTED:
        return 10053;
    case EPIPE:
        return 10053;
    case ECONNRESET:
        return 10054;
    case ENOBUFS:
        return 10055;
    case ENOTCONN:
        return 10057;
    case ETIMEDOUT:
        return 10060;
    case ECONNREFUSED:
        return 10061;
    case EHOSTDOWN:
        return 10064;
    case EHOSTUNREACH:
        return 10065;
    default:
        return 10000 + err;
    }
}

} // namespace

QString TcpClient::errorText(int errorCode)
{
    const char *text = nullptr;
    switch (errorCode) {
    case 10013:
        text = "Permission denied.";
        break;
    case 10024:
        text = "Too many open files.";
        break;
    case 10047:
        text = "Address family not supported by protocol family.";
        break;
    case 10048:
        text = "Address already in use.";
        break;
    case 10049:
        text = "Cannot assign requested address.";
        break;
    case 10050:
        text = "Network is down.";
        break;
    case 10051:
        text = "Network is unreachable.";
        break;
    case 10052:
        text = "Net dropped connection or reset.";
        break;
    case 10053:
        text = "Software caused connection abort.";
        break;
    case 10054:
        text = "Connection reset by peer.";
        break;
    case 10055:
        text = "No buffer space available.";
        break;
    case 10057:
        text = "Socket is not connected.";
        break;
    case 10060:
        text = "Connection timed out.";
        break;
    case 10061:
        text = "Connection refused.";
        break;
    case 10064:
        text = "Host is down.";
        break;
    case 10065:
        text = "No route to host.";
        break;
    case 11001:
        text = "Host not found.";
        break;
    default:
        break;
    }
    // The fallback undoes winsockError's default, giving strerror(code - 10000) plus a full stop.
    // A code of 10061 gives "Socket Error # 10061" and "Connection refused." on the next line.
    const QString own = text ? QString::fromLatin1(text)
                             : QString::fromLocal8Bit(std::strerror(errorCode - 10000)) + u'.';
    return QStringLiteral("Socket Error # %1\n%2").arg(errorCode).arg(own);
}

TcpClient::TcpClient(QObject *parent)
    : QObject(parent)
{}

// Closes the descriptor directly, without emitting connectionClosed.
TcpClient::~TcpClient()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void TcpClient::connectToServer(int timeoutMs)
{
    // Refused while an attempt waits in the event loop, because that attempt's state lives on its
    // own call's stack.
    if (m_connecting)
        throw Exception(QStringLiteral("A connection is already being made"));
    // Any previous connection is closed first, which emits connectionClosed to its listeners.
    disconnect();
    m_lastConnectTimeout = timeoutMs;

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const QByteArray host = m_host.toUtf8();
    const QByteArray port = QByteArray::number(m_port);
    // An empty host is reported like a failed lookup, with code 11001.
    if (host.isEmpty() || ::getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0)
        throw SocketError(WsaHostNotFound, errorText(WsaHostNotFound));

    // The socket becomes the connection only once it is connected: while the attempt waits,
    // with the event loop running, the connection reads as closed, and nothing that runs
    // meanwhile (a menu asking whether it is connected, a disconnect) touches the attempt.
    m_connecting = true;
    // Reported if no address succeeds. Each failed address overwrites it, so the last failure is
    // the one thrown.
    int lastError = ECONNREFUSED;
    int connectedFd = -1;
    // The wait below runs the event loop, which may delete this object; the QPointer tells
    // afterwards whether it still exists.
    QPointer<TcpClient> self(this);
    for (addrinfo *ai = found; ai; ai = ai->ai_next) {
        // Non-blocking, so connect returns at once with EINPROGRESS and the wait can run the event
        // loop. Close-on-exec keeps the socket out of programs this process starts.
        const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                ai->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        // TCP_NODELAY sends short request lines at once instead of holding them back to coalesce
        // them.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) {
            connectedFd = fd;
            break;
        }
        if (errno != EINPROGRESS) {
            lastError = errno;
            ::close(fd);
            continue;
        }
        // A zero or negative timeout means 5 seconds per address, so two addresses that time out
        // take up to 10 seconds.
        const bool ready = waitFor(fd, Wait::Write, timeoutMs > 0 ? timeoutMs : 5000);
        // Deleted during the wait: only local resources are freed, and no member is touched.
        if (!self) {
            ::close(fd);
            ::freeaddrinfo(found);
            throw ConnectionClosedError();
        }
        if (!ready) {
            ::close(fd);
            lastError = ETIMEDOUT;
            continue;
        }
        int soError = 0;
        socklen_t len = sizeof soError;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
        if (soError == 0) {
            connectedFd = fd;
            break;
        }
        ::close(fd);
        lastError = soError;
    }
    ::freeaddrinfo(found);
    // Cleared before the throw below, so a later call can try again.
    m_connecting = false;
    if (connectedFd < 0) {
        const int code = winsockError(lastError);
        throw SocketError(code, errorText(code));
    }
    // Only now does the socket become the connection, with an empty read buffer.
    m_fd = connectedFd;
    m_buffer.clear();
    m_readPos = 0;
}

// Takes over an already connected descriptor, which is closed later like one made here. It is set
// non-blocking to match the sockets connectToServer makes.
void TcpClient::adoptSocket(int fd)
{
    disconnect();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    m_fd = fd;
    m_buffer.clear();
    m_readPos = 0;
}

// Not const: it reads from the socket and may close it, which emits connectionClosed.
bool TcpClient::connected()
{
    if (m_fd < 0)
        return false;
    // A peer that closed leaves a readable socket with nothing to read: find out now, so
    // that menus and requests see the connection as it really is.
    char probe[4096];
    for (;;) {
        const ssize_t r = ::recv(m_fd, probe, sizeof probe, MSG_DONTWAIT);
        if (r > 0) {
            // Data that has arrived is kept in m_buffer for later reads, so the probe loses
            // nothing.
            m_buffer.append(probe, r);
            continue;
        }
        if (r == 0) {
            closeSocket();
            return false;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return true;
        // Any other receive error counts as a lost connection.
        closeSocket();
        return false;
    }
}

void TcpClient::disconnect()
{
    if (m_fd >= 0)
        closeSocket();
}

// Also wakes any waitFor in progress, since its loop quits on connectionClosed. That waiter then
// finds m_fd at -1 and throws.
void TcpClient::closeSocket()
{
    ::close(m_fd);
    m_fd = -1;
    m_buffer.clear();
    m_readPos = 0;
    Q_EMIT connectionClosed();
}

void TcpClient::writeLine(const QByteArray &line)
{
    // Request lines carry values from the server's rows and from the user as they are: a
    // line break inside one would start a request of its own.
    if (line.contains('\r') || line.contains('\n'))
        throw Exception(QStringLiteral("A request line cannot hold a line break"));
    // A CR LF pair ends each request line.
    write(line + "\r\n");
}

void TcpClient::write(const QByteArray &bytes)
{
    // Loops because send may accept only part of the bytes; done counts what has gone so far.
    qsizetype done = 0;
    while (done < bytes.size()) {
        // Checked inside the loop, because a wait may have ended with the connection closed.
        if (m_fd < 0)
            throw SocketError(WsaNotConnected, errorText(WsaNotConnected));
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. The error comes back as EPIPE and
        // is thrown as code 10053.
        const ssize_t r = ::send(m_fd, bytes.constData() + done, bytes.size() - done,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r >= 0) {
            done += r;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            waitFor(Wait::Write);
            continue;
        }
        failWithErrno(errno);
    }
}

QByteArray TcpClient::readExact(qint64 n)
{
    // A zero or negative size reads nothing and never waits.
    if (n <= 0)
        return {};
    while (buffered() < n)
        fillBuffer();
    // Copies from m_readPos, the start of the unread data, then moves past it.
    QByteArray out(m_buffer.constData() + m_readPos, n);
    consume(n);
    return out;
}

void TcpClient::readInto(char *dst, qint64 n)
{
    while (buffered() < n)
        fillBuffer();
    std::memcpy(dst, m_buffer.constData() + m_readPos, n);
    consume(n);
}

// Moves the read position on and compacts the buffer. A fully read buffer is emptied; past 1 MiB
// read and more than half of the buffer, the read part is removed. For example, 1.5 MiB read out
// of 2 MiB drops those 1.5 MiB.
void TcpClient::consume(qint64 n)
{
    m_readPos += n;
    if (m_readPos == m_buffer.size()) {
        m_buffer.clear();
        m_readPos = 0;
    } else if (m_readPos > (1 << 20) && m_readPos * 2 > m_buffer.size()) {
        m_buffer.remove(0, m_readPos);
        m_readPos = 0;
    }
}

// Appends what one recv returns, at most 64 KiB, and returns; callers loop until they have enough.
void TcpClient::fillBuffer()
{
    char chunk[64 * 1024];
    for (;;) {
        if (m_fd < 0)
            throw ConnectionClosedError();
        const ssize_t r = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (r > 0) {
            m_buffer.append(chunk, r);
            return;
        }
        // A read of zero bytes means the peer closed: the socket is closed and
        // ConnectionClosedError is thrown.
        if (r == 0) {
            closeSocket();
            throw ConnectionClosedError();
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            waitFor(Wait::Read);
            continue;
        }
        failWithErrno(errno);
    }
}

// Closes before throwing, so the client reads as disconnected by the time the error is handled.
void TcpClient::failWithErrno(int err)
{
    const int code = winsockError(err);
    closeSocket();
    throw SocketError(code, errorText(code));
}

bool TcpClient::waitFor(Wait what, int timeoutMs)
{
    return waitFor(m_fd, what, timeoutMs);
}

bool TcpClient::waitFor(int fd, Wait what, int timeoutMs)
{
    QSocketNotifier notifier(fd,
                             what == Wait::Read ? QSocketNotifier::Read : QSocketNotifier::Write);
    QEventLoop loop;
    bool ready = false;
    // The notifier firing is the only way ready becomes true; a timeout or connectionClosed leaves
    // it false.
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        ready = true;
        loop.quit();
    });
    // The user may close the connection, or the program end, while this caller waits.
    QObject::connect(this, &TcpClient::connectionClosed, &loop, &QEventLoop::quit);
    QTimer timer;
    // A negative timeout waits with no timer, until the socket is ready or the connection closes.
    if (timeoutMs >= 0) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
    }
    loop.exec();
    notifier.setEnabled(false);
    if (!ready && timeoutMs < 0 && m_fd >= 0) {
        // The event loop was told to end (the program is quitting): give up the exchange.
        closeSocket();
    }
    return ready;
}

// Throws rather than waits when an exchange is open, including one paused in waitFor's event loop
// further up the stack.
void TcpClient::beginExchange()
{
    if (m_busy)
        throw Exception(QStringLiteral("Another request is still in progress"));
    m_busy = true;
}

void TcpClient::endExchange()
{
    m_busy = false;
    // Queued commands run from a zero-time timer, after the code that ended the exchange has gone
    // back to the event loop, not inside the TcpExchange destructor.
    if (!m_pending.empty())
        QTimer::singleShot(0, this, &TcpClient::runPending);
}

void TcpClient::runPending()
{
    // Stops as soon as a command leaves an exchange open; endExchange schedules the rest when that
    // exchange ends.
    while (!m_pending.empty() && !m_busy) {
        auto command = std::move(m_pending.front());
        m_pending.erase(m_pending.begin());
        try {
            command();
        } catch (...) {
            // The failure goes on to the program's exception log; the commands queued after
            // it still run, rather than wait for an exchange that may never come.
            if (!m_pending.empty())
                QTimer::singleShot(0, this, &TcpClient::runPending);
            throw;
        }
    }
}

// Runs the command at once when no exchange is open; otherwise it is kept, in order, for
// runPending.
void TcpClient::runWhenFree(std::function<void()> command)
{
    if (!m_busy) {
        command();
        return;
    }
    m_pending.push_back(std::move(command));
}

// Ties an exchange to a scope: construction claims the client or throws, and destruction releases
// it, also when an exception leaves the scope.
TcpExchange::TcpExchange(TcpClient &client)
    : m_client(client)
{
    m_client.beginExchange();
}

TcpExchange::~TcpExchange()
{
    m_client.endExchange();
}
