#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

// The program's one connection to the network server. Calls block their caller until the
// bytes are written or read, while the event loop keeps running (timers, repaints and
// clicks go on). Failures raise SocketError with the Windows error number, or
// ConnectionClosedError when the peer closed the connection.
//
// The connection carries one exchange at a time (TcpExchange). Code that finds it busy
// must not wait for it inside the event loop: a timer tick skips its turn, a user command
// waits for exchangeEnded() (the command runner of the windows does both).
class QDeadlineTimer;
class QEventLoop;
class QHostAddress;
class QSocketNotifier;

class TcpClient : public QObject
{
    Q_OBJECT

public:
    explicit TcpClient(QObject *parent = nullptr);
    ~TcpClient() override;

    void setHost(const QString &host) { m_host = host; }
    QString host() const { return m_host; }
    void setPort(int port) { m_port = port; }
    int port() const { return m_port; }

    // Connects to host and port, giving up after timeoutMs (10060). Raises SocketError.
    // Until the attempt succeeds the connection reads as closed.
    void connectToServer(int timeoutMs);
    // True while connectToServer waits for the peer.
    bool connecting() const { return m_connecting; }
    // Takes over an already connected stream socket (a socketpair end, say).
    void adoptSocket(int fd);
    // The time-out the last connect was given (the connect dialog's setting, as tests check it).
    int lastConnectTimeout() const { return m_lastConnectTimeout; }
    // True while the socket is open and the peer has not closed it.
    bool connected();
    // Closes the socket at once, if open; nothing is sent to the peer.
    void closeConnection();

    // Writes text followed by CR LF.
    void writeLine(const QByteArray &line);
    // Writes the bytes in one piece.
    void write(const QByteArray &bytes);
    // Reads exactly n bytes (nothing for n <= 0). Memory grows only as bytes arrive.
    QByteArray readExact(qint64 n);
    // Reads exactly n bytes (n > 0) into dst, in the memory dst already has unless someone
    // else shares it: a reader that reads row after row into the same cells allocates nothing
    // once the first row is in, and a copy of a cell kept elsewhere keeps its bytes. Memory
    // grows only as bytes arrive.
    void readInto(QByteArray &dst, qint64 n);
    // Reads exactly n bytes into dst.
    void readInto(char *dst, qint64 n)
    {
        // Most values of a reply are already in the buffer: take them without a call.
        if (n <= buffered()) {
            std::memcpy(dst, m_buffer.constData() + m_readPos, size_t(n));
            m_readPos += n;
            return;
        }
        readSlowly(dst, n);
    }
    // One pass of the event loop for a reader between reply rows. Raises
    // ConnectionClosedError when the connection was deleted meanwhile.
    void letEventsRun();

    // True while an exchange holds the connection.
    bool busy() const { return m_busy; }
    // Called as each exchange begins, before anything is sent; an exception it raises refuses
    // the exchange. Whoever runs the program's commands checks here that the code starting
    // it may send at all.
    void setExchangeCheck(std::function<void()> check) { m_exchangeCheck = std::move(check); }

    // The Winsock text of an error number, as SocketError carries it.
    static QString errorText(int errorCode);

Q_SIGNALS:
    void connectionClosed();
    // An exchange has given the connection back: commands that waited for it may run.
    void exchangeEnded();

private:
    friend class TcpExchange;
    void beginExchange();
    void endExchange();

    enum class Wait { Read, Write };
    QList<QHostAddress> resolve(const QDeadlineTimer &deadline);
    // Runs loop until it is told to quit or timeoutMs (-1: no limit) has gone. Raises
    // ConnectionClosedError when the connection was deleted meanwhile.
    void runWait(QEventLoop &loop, int timeoutMs);
    bool waitFor(Wait what, int timeoutMs = -1);
    bool waitFor(int fd, Wait what, int timeoutMs);
    // Receives what the socket has into the emptied buffer, waiting (with the event loop
    // running) until something came.
    void fillBuffer();
    void readSlowly(char *dst, qint64 n);
    [[noreturn]] void failWithErrno(int err);
    void closeSocket();
    qint64 buffered() const { return m_end - m_readPos; }

    QString m_host;
    int m_port = 0;
    int m_lastConnectTimeout = 0;
    int m_fd = -1;
    // Bytes received and not yet read are [m_readPos, m_end) of m_buffer, whose size is fixed
    // once allocated: the socket is read straight into it, in pieces as large as it holds.
    QByteArray m_buffer;
    qsizetype m_readPos = 0;
    qsizetype m_end = 0;
    // A socket error that connected() took while an exchange was open, for its reader.
    int m_peekedError = 0;
    bool m_busy = false;
    bool m_connecting = false;
    std::function<void()> m_exchangeCheck;
    // The event loops of the waits on the stack, ended at once when the connection goes.
    std::vector<QEventLoop *> m_waits;
    // The socket watches of those waits, switched off before their socket is closed.
    std::vector<QSocketNotifier *> m_watches;
};

// Holds the connection for one whole exchange, from the first byte written to the last
// byte of the reply. Starting one while another is open raises an Exception.
class TcpExchange
{
public:
    explicit TcpExchange(TcpClient &client);
    ~TcpExchange();
    TcpExchange(const TcpExchange &) = delete;
    TcpExchange &operator=(const TcpExchange &) = delete;

private:
    QPointer<TcpClient> m_client;
};
