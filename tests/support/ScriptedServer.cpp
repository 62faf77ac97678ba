/*
 * Plays a scripted TCP peer for client tests. The constructor opens a loopback listening socket on
 * a port the kernel picks. The builder methods only append steps to m_steps, and start plays them
 * in run on a separate thread, so every step must be added before start: the thread reads the list
 * without a lock. The test thread reads failures and received bytes under m_mutex, waits on
 * m_finished through waitFinished, and ends a hold through the m_holding and m_released atomics.
 * The destructor sets m_stop, which every waiting loop checks at least every 20 ms, then joins the
 * thread and closes both sockets.
 */
#include "tests/support/ScriptedServer.h"

#include "platform/connection/TcpClient.h"
#include "tests/support/Wire.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Each wait for a connection, for expected bytes or for the client's close gives up after this
// long.
constexpr int StepTimeoutMs = 10000;
}

ScriptedServer::ScriptedServer()
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the kernel choose a free port, which getsockname reads back below.
    addr.sin_port = 0;
    ::bind(m_listenFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    ::listen(m_listenFd, 8);
    socklen_t len = sizeof addr;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
}

ScriptedServer::~ScriptedServer()
{
    // Setting m_stop before the join makes every loop of the script leave within one poll or sleep
    // slice, so the destructor does not sit out a step's timeout.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_clientFd >= 0)
        ::close(m_clientFd);
    ::close(m_listenFd);
}

ScriptedServer &ScriptedServer::expect(const QByteArray &bytes)
{
    // Steps are only recorded here; the socket is not touched until run plays them.
    m_steps.push_back({Step::Expect, bytes, 0});
    return *this;
}

ScriptedServer &ScriptedServer::expectLine(const QByteArray &line)
{
    return expect(Wire::line(line));
}

ScriptedServer &ScriptedServer::expectString(const QByteArray &text)
{
    return expect(Wire::string(text));
}

ScriptedServer &ScriptedServer::send(const QByteArray &bytes)
{
    m_steps.push_back({Step::Send, bytes, 0});
    return *this;
}

ScriptedServer &ScriptedServer::sendInteger(qint32 value)
{
    return send(Wire::integer(value));
}

ScriptedServer &ScriptedServer::sendString(const QByteArray &text)
{
    return send(Wire::string(text));
}

ScriptedServer &ScriptedServer::stall(int ms)
{
    m_steps.push_back({Step::Stall, {}, ms});
    return *this;
}

ScriptedServer &ScriptedServer::hold()
{
    m_steps.push_back({Step::Hold, {}, 0});
    return *this;
}

ScriptedServer &ScriptedServer::close()
{
    m_steps.push_back({Step::Close, {}, 0});
    return *this;
}

ScriptedServer &ScriptedServer::reset()
{
    m_steps.push_back({Step::Reset, {}, 0});
    return *this;
}

ScriptedServer &ScriptedServer::acceptNext()
{
    m_steps.push_back({Step::AcceptNext, {}, 0});
    return *this;
}

ScriptedServer &ScriptedServer::expectClosed()
{
    m_steps.push_back({Step::ExpectClosed, {}, 0});
    return *this;
}

void ScriptedServer::start()
{
    // The thread captures this, so the object must outlive it; the destructor joins it.
    m_thread = std::thread([this] { run(); });
}

void ScriptedServer::startAndConnect(TcpClient &client)
{
    start();
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(m_port);
    // The socket has listened since construction, so the client's connection waits in the backlog
    // even if the thread has not reached accept yet.
    client.connectToServer(2000);
}

bool ScriptedServer::waitFinished(int ms)
{
    // The client under test may need the event loop to finish its side of the script.
    QDeadlineTimer deadline(ms);
    // Runs the test thread's event loop in 10 ms slices while the script thread works.
    while (!m_finished && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return m_finished;
}

QStringList ScriptedServer::failures() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy taken under the lock, so the caller holds no reference into data the script
    // thread still changes.
    return m_failures;
}

QByteArray ScriptedServer::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

void ScriptedServer::fail(const QString &what)
{
    std::lock_guard lock(m_mutex);
    m_failures.append(what);
}

bool ScriptedServer::acceptOne(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Polls in 20 ms slices so m_stop and the deadline are checked between waits; a failed accept4
    // just keeps trying. Each connection accepted here is counted, including those accepted for
    // AcceptNext.
    while (!m_stop && !deadline.hasExpired()) {
        pollfd p{m_listenFd, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) {
            m_clientFd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (m_clientFd >= 0) {
                ++m_connections;
                return true;
            }
        }
    }
    return false;
}

bool ScriptedServer::readExpected(const QByteArray &expected, QByteArray *got, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    got->clear();
    char buf[65536];
    while (got->size() < expected.size()) {
        if (m_stop || deadline.hasExpired())
            return false;
        pollfd p{m_clientFd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        // Asks only for the bytes still missing, so a following request stays in the socket for
        // the next step. For example, expecting 10 bytes with 4 already read asks for at most 6.
        const ssize_t r = ::recv(m_clientFd, buf,
                                 std::min<qsizetype>(sizeof buf, expected.size() - got->size()), 0);
        // Zero is the client's orderly close and a negative value an error; either ends the step
        // as a mismatch.
        if (r <= 0)
            return false;
        got->append(buf, r);
        {
            std::lock_guard lock(m_mutex);
            // Bytes also go to m_received, so received() shows what came even in a failed step.
            m_received.append(buf, r);
        }
        // A request that goes another way is known at its first differing byte: no need to
        // wait for the rest of a request that is not coming.
        if (!expected.startsWith(*got))
            return false;
    }
    return true;
}

void ScriptedServer::watchForUnexpected()
{
    // The script is over; the client may still send. Anything it sends was not expected: the
    // connection closes, so the client fails at once rather than wait for a reply.
    while (!m_stop && m_clientFd >= 0) {
        pollfd p{m_clientFd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        char buf[4096];
        const ssize_t r = ::recv(m_clientFd, buf, sizeof buf, 0);
        if (r <= 0)
            return;
        {
            std::lock_guard lock(m_mutex);
            m_received.append(buf, r);
        }
        // Spaces, quotes and '=' stay as they are while other special bytes are percent-encoded;
        // CR LF, for example, shows as %0D%0A.
        fail(QStringLiteral("unexpected request: ") +
             QString::fromLatin1(QByteArray(buf, r).toPercentEncoding(" \"=")));
        // Closing sets m_clientFd to -1, which ends the loop.
        closeClient(false);
    }
}

void ScriptedServer::closeClient(bool abortive)
{
    if (m_clientFd < 0)
        return;
    if (abortive) {
        // Lingering on with a zero time makes close reset the connection rather than close it in
        // order.
        linger l{1, 0};
        ::setsockopt(m_clientFd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    ::close(m_clientFd);
    // -1 marks that no connection is open, so a second close does nothing and the destructor does
    // not close the descriptor again.
    m_clientFd = -1;
}

void ScriptedServer::run()
{
    // Without a client within the timeout, no step is played.
    if (!acceptOne(StepTimeoutMs)) {
        fail(QStringLiteral("no connection"));
        m_finished = true;
        return;
    }
    for (const Step &step : m_steps) {
        if (m_stop)
            break;
        bool ok = true;
        switch (step.kind) {
        case Step::Expect: {
            QByteArray got;
            ok = readExpected(step.bytes, &got, StepTimeoutMs);
            if (!ok) {
                // Whether the client went another way, or stopped short (closed, or nothing
                // more came in time).
                qsizetype same = 0;
                // Because reads never go past the expected length, step.bytes.at(same) stays in
                // range. Expecting "ABCD" and getting "ABX" gives same 2, "differs at byte 2";
                // getting "AB" gives same 2 equal to the size, "no more came".
                while (same < got.size() && got.at(same) == step.bytes.at(same))
                    ++same;
                const QString why = same < got.size()
                                        ? QStringLiteral("differs at byte %1").arg(same)
                                        : QStringLiteral("no more came");
                fail(QStringLiteral("expected %1, got %2 (%3)")
                         .arg(QString::fromLatin1(step.bytes.toPercentEncoding(" \"=")),
                              QString::fromLatin1(got.toPercentEncoding(" \"=")), why));
                ok = false;
            }
            break;
        }
        case Step::Send: {
            qsizetype done = 0;
            while (done < step.bytes.size()) {
                // send may write only part of the buffer, so it loops until all is sent.
                // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a
                // SIGPIPE that would end the test.
                const ssize_t w = ::send(m_clientFd, step.bytes.constData() + done,
                                         step.bytes.size() - done, MSG_NOSIGNAL);
                if (w <= 0) {
                    fail(QStringLiteral("send failed"));
                    ok = false;
                    break;
                }
                done += w;
            }
            break;
        }
        case Step::Stall: {
            QDeadlineTimer deadline(step.ms);
            while (!m_stop && !deadline.hasExpired())
                ::usleep(5000);
            break;
        }
        case Step::Hold:
            // Polls every 2 ms; m_released is cleared afterwards so a later hold waits for its own
            // release.
            m_holding = true;
            while (!m_stop && !m_released)
                ::usleep(2000);
            m_released = false;
            m_holding = false;
            break;
        case Step::Close:
            closeClient(false);
            break;
        case Step::Reset:
            closeClient(true);
            break;
        case Step::AcceptNext:
            closeClient(false);
            // Closes the current connection first; the next accepted one replaces m_clientFd.
            ok = acceptOne(StepTimeoutMs);
            if (!ok)
                fail(QStringLiteral("no further connection"));
            break;
        case Step::ExpectClosed: {
            QDeadlineTimer deadline(StepTimeoutMs);
            ok = false;
            while (!m_stop && !deadline.hasExpired()) {
                // The first readable event decides the step: a read of zero or an error means the
                // client closed, and any byte is a failure.
                pollfd p{m_clientFd, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0)
                    continue;
                char c;
                const ssize_t r = ::recv(m_clientFd, &c, 1, 0);
                if (r <= 0) {
                    ok = true;
                } else {
                    fail(QStringLiteral("client sent more: ") + QChar::fromLatin1(c));
                }
                break;
            }
            // The message is given only on timeout; when m_stop ends the wait, the step fails
            // without one.
            if (!ok && deadline.hasExpired())
                fail(QStringLiteral("client did not close"));
            break;
        }
        }
        // Any failed step closes the connection and skips the rest of the script.
        if (!ok) {
            // The client went another way than the script: it gets no answer to wait for.
            closeClient(false);
            break;
        }
    }
    // Finished is set before the watch, so waitFinished returns while this thread goes on watching
    // until m_stop is set or the connection closes.
    m_finished = true;
    watchForUnexpected();
}
