#pragma once

#include <QByteArray>
#include <QList>

// A client that speaks the wire protocol byte by byte over a plain loopback socket, with a
// time-out on every read so a silent server fails the test instead of hanging it.
class RawClient
{
public:
    // receiveBuffer: a small socket receive buffer in bytes, for a client that lags behind;
    // from: the loopback address the client connects from (127.0.0.1 unless given), so a
    // test can play clients on several machines.
    explicit RawClient(quint16 port, int receiveBuffer = 0, const char *from = nullptr);
    ~RawClient();
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    bool isConnected() const { return m_socket >= 0; }
    bool send(const QByteArray &bytes);
    bool sendLine(const QByteArray &line);
    bool sendString(const QByteArray &text);
    // The logon exchange; returns the server's code, or 1 when no code arrived.
    qint32 logOn(const QByteArray &password, const QByteArray &second = {});

    // Exactly n bytes, or fewer when the peer closed or the time-out passed.
    QByteArray read(qsizetype n, int timeoutMs = 10000);
    // Whether a read found the end of the stream: the peer closed the connection.
    bool peerClosed() const { return m_peerClosed; }
    // A code; `ok` false when no full integer arrived.
    qint32 readInteger(bool *ok = nullptr);

    struct RowSet
    {
        bool ok = false;
        qint32 count = 0; // the row count, or the error code
        qint32 columns = 0;
        QList<QList<QByteArray>> rows;
    };
    RowSet readRowSet();

    // True when the server closes the connection within the time-out, having sent nothing.
    bool closedByPeer(int timeoutMs = 5000);
    void close();

private:
    int m_socket = -1;
    bool m_peerClosed = false;
};
