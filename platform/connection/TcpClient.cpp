#include "platform/connection/TcpClient.h"

#include "platform/Errors.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int WsaHostNotFound = 11001;
constexpr int WsaTimedOut = 10060;
constexpr int WsaNotConnected = 10057;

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

// The socket address of address at port; false for an address of neither family.
bool socketAddress(const QHostAddress &address,
                   quint16 port,
                   sockaddr_storage *out,
                   socklen_t *length)
{
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto *in = reinterpret_cast<sockaddr_in *>(out);
        in->sin_family = AF_INET;
        in->sin_port = htons(port);
        in->sin_addr.s_addr = htonl(address.toIPv4Address());
        *length = sizeof(sockaddr_in);
        return true;
    }
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *in6 = reinterpret_cast<sockaddr_in6 *>(out);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, bytes.c, sizeof bytes.c);
        in6->sin6_scope_id = address.scopeId().toUInt();
        *length = sizeof(sockaddr_in6);
        return true;
    }
    return false;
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
    const QString own = text ? QString::fromLatin1(text)
                             : QString::fromLocal8Bit(std::strerror(errorCode - 10000)) + u'.';
    return QStringLiteral("Socket Error # %1\n%2").arg(errorCode).arg(own);
}

TcpClient::TcpClient(QObject *parent)
    : QObject(parent)
{}

TcpClient::~TcpClient()
{
    for (QSocketNotifier *watch : m_watches)
        watch->setEnabled(false);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // A read or connect may be waiting on the stack below whoever deletes the connection: its
    // loop ends, and the wait finds the connection gone (ConnectionClosedError) without
    // touching it. No signal goes out: its receivers may be half destroyed themselves.
    for (QEventLoop *wait : m_waits)
        wait->quit();
}

void TcpClient::connectToServer(int timeoutMs)
{
    if (m_connecting)
        throw Exception(QStringLiteral("A connection is already being made"));
    closeConnection();
    m_lastConnectTimeout = timeoutMs;
    // The name lookup and the connect share the time-out; the event loop runs through both.
    const QDeadlineTimer deadline(timeoutMs > 0 ? timeoutMs : 5000);

    // The socket becomes the connection only once it is connected: while the attempt waits,
    // with the event loop running, the connection reads as closed, and nothing that runs
    // meanwhile (a menu asking whether it is connected, a disconnect) touches the attempt.
    m_connecting = true;
    const auto notConnecting = qScopeGuard([this, self = QPointer<TcpClient>(this)] {
        if (self)
            m_connecting = false;
    });
    const QList<QHostAddress> addresses = resolve(deadline);

    int lastError = ECONNREFUSED;
    for (const QHostAddress &address : addresses) {
        sockaddr_storage peer{};
        socklen_t peerLength = 0;
        if (!socketAddress(address, quint16(m_port), &peer, &peerLength))
            continue;
        const int fd = ::socket(peer.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        auto closeFd = qScopeGuard([fd] { ::close(fd); });
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&peer), peerLength) != 0) {
            if (errno != EINPROGRESS) {
                lastError = errno;
                continue;
            }
            if (!waitFor(fd, Wait::Write, int(qMax<qint64>(0, deadline.remainingTime())))) {
                lastError = ETIMEDOUT;
                continue;
            }
            int soError = 0;
            socklen_t len = sizeof soError;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
            if (soError != 0) {
                lastError = soError;
                continue;
            }
        }
        closeFd.dismiss();
        m_fd = fd;
        return;
    }
    const int code = winsockError(lastError);
    throw SocketError(code, errorText(code));
}

QList<QHostAddress> TcpClient::resolve(const QDeadlineTimer &deadline)
{
    if (m_host.isEmpty())
        throw SocketError(WsaHostNotFound, errorText(WsaHostNotFound));
    QHostAddress literal;
    if (literal.setAddress(m_host))
        return {literal};

    // The lookup runs on Qt's resolver threads; a slow name server does not freeze the window.
    QEventLoop loop;
    QHostInfo found;
    bool answered = false;
    const int lookup = QHostInfo::lookupHost(m_host, &loop, [&](const QHostInfo &info) {
        found = info;
        answered = true;
        loop.quit();
    });
    runWait(loop, int(qMax<qint64>(0, deadline.remainingTime())));
    if (!answered) {
        QHostInfo::abortHostLookup(lookup);
        throw SocketError(WsaTimedOut, errorText(WsaTimedOut));
    }
    if (found.error() != QHostInfo::NoError || found.addresses().isEmpty())
        throw SocketError(WsaHostNotFound, errorText(WsaHostNotFound));
    return found.addresses();
}

void TcpClient::adoptSocket(int fd)
{
    closeConnection();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    m_fd = fd;
}

bool TcpClient::connected()
{
    if (m_fd < 0)
        return false;
    // A peer that closed leaves a readable socket with nothing to read: find out now, so
    // that menus and requests see the connection as it really is. The look only peeks: an
    // exchange may be reading its reply right now (a menu drops down meanwhile), and it must
    // find every byte where it expects it.
    for (;;) {
        char probe = 0;
        const ssize_t r = ::recv(m_fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
        if (r > 0)
            return true;
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        // Closed or failed. An open exchange still takes the bytes that arrived before the
        // end, and meets the end itself. A failure (a reset) is reported once by the socket:
        // the peek took it, so the reader is told it instead of a plain end.
        if (r < 0 && m_busy)
            m_peekedError = errno;
        if (!m_busy)
            closeSocket();
        return false;
    }
}

void TcpClient::closeConnection()
{
    if (m_fd >= 0)
        closeSocket();
}

void TcpClient::closeSocket()
{
    // A wait on the stack still watches the socket: it must not look at a closed descriptor
    // (nor at another socket that gets its number) before it ends.
    for (QSocketNotifier *watch : m_watches) {
        if (watch->socket() == m_fd)
            watch->setEnabled(false);
    }
    ::close(m_fd);
    m_fd = -1;
    m_peekedError = 0;
    m_buffer.clear();
    m_readPos = 0;
    m_end = 0;
    Q_EMIT connectionClosed();
}

void TcpClient::writeLine(const QByteArray &line)
{
    // Request lines carry values from the server's rows and from the user as they are: a
    // line break inside one would start a request of its own.
    if (line.contains('\r') || line.contains('\n'))
        throw Exception(QStringLiteral("A request line cannot hold a line break"));
    write(line + "\r\n");
}

void TcpClient::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (m_fd < 0)
            throw SocketError(WsaNotConnected, errorText(WsaNotConnected));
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
    QByteArray out;
    if (n > 0)
        readInto(out, n);
    return out;
}

void TcpClient::readInto(QByteArray &dst, qint64 n)
{
    if (!dst.isDetached())
        dst = QByteArray();
    // With the bytes already here, or room enough in dst, the whole size can be taken at once.
    if (n <= buffered() || n <= dst.capacity()) {
        if (dst.size() != n)
            dst.resize(n);
        readInto(dst.data(), n);
        return;
    }
    // A length the peer announced is no promise that the bytes will come: dst grows with them.
    dst.truncate(0);
    while (dst.size() < n) {
        if (buffered() == 0)
            fillBuffer();
        const qint64 take = qMin(n - dst.size(), buffered());
        dst.append(m_buffer.constData() + m_readPos, take);
        m_readPos += take;
    }
}

void TcpClient::readSlowly(char *dst, qint64 n)
{
    while (n > 0) {
        if (buffered() == 0)
            fillBuffer();
        const qint64 take = qMin(n, buffered());
        std::memcpy(dst, m_buffer.constData() + m_readPos, size_t(take));
        m_readPos += take;
        dst += take;
        n -= take;
    }
}

void TcpClient::fillBuffer()
{
    // Large enough that a fast peer's reply comes in few reads; allocated once.
    constexpr qsizetype BufferSize = 256 * 1024;
    m_readPos = 0;
    m_end = 0;
    for (;;) {
        if (m_fd < 0)
            throw ConnectionClosedError();
        if (m_peekedError != 0)
            failWithErrno(std::exchange(m_peekedError, 0));
        if (m_buffer.size() != BufferSize)
            m_buffer = QByteArray(BufferSize, Qt::Uninitialized);
        const ssize_t r = ::recv(m_fd, m_buffer.data(), size_t(BufferSize), MSG_DONTWAIT);
        if (r > 0) {
            m_end = r;
            return;
        }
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
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        ready = true;
        loop.quit();
    });
    // The user may close the connection, or the program end, while this caller waits.
    QObject::connect(this, &TcpClient::connectionClosed, &loop, &QEventLoop::quit);
    QPointer<TcpClient> self(this);
    m_watches.push_back(&notifier);
    const auto unwatch = qScopeGuard([&] {
        if (self)
            std::erase(m_watches, &notifier);
    });
    runWait(loop, timeoutMs);
    notifier.setEnabled(false);
    if (!ready && timeoutMs < 0 && m_fd >= 0) {
        // The event loop was told to end (the program is quitting): give up the exchange.
        closeSocket();
    }
    return ready;
}

void TcpClient::runWait(QEventLoop &loop, int timeoutMs)
{
    QTimer timer;
    if (timeoutMs >= 0) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
    }
    QPointer<TcpClient> self(this);
    m_waits.push_back(&loop);
    loop.exec();
    // Deleted meanwhile (its owner went): nothing of it may be touched any more.
    if (!self)
        throw ConnectionClosedError();
    std::erase(m_waits, &loop);
}

void TcpClient::letEventsRun()
{
    QPointer<TcpClient> self(this);
    QCoreApplication::processEvents();
    if (!self)
        throw ConnectionClosedError();
}

void TcpClient::beginExchange()
{
    if (m_exchangeCheck)
        m_exchangeCheck();
    if (m_busy)
        throw Exception(QStringLiteral("Another request is still in progress"));
    m_busy = true;
}

void TcpClient::endExchange()
{
    m_busy = false;
    Q_EMIT exchangeEnded();
}

TcpExchange::TcpExchange(TcpClient &client)
    : m_client(&client)
{
    client.beginExchange();
}

TcpExchange::~TcpExchange()
{
    if (m_client)
        m_client->endExchange();
}
