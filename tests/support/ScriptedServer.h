#pragma once

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class TcpClient;

// A peer on a loopback port that plays a fixed script on its own thread: it expects exact
// request bytes, sends exact reply bytes, and can stall, close or reset the connection at
// any point. Mismatches are recorded, never thrown. A request the script did not expect (at
// its first differing byte, or after the script's end) closes the connection, so the client
// under test fails at once instead of waiting for an answer that never comes.
class ScriptedServer
{
public:
    ScriptedServer();
    ~ScriptedServer();

    quint16 port() const { return m_port; }

    // Script steps, played in order on the accepted connection.
    ScriptedServer &expect(const QByteArray &bytes);
    ScriptedServer &expectLine(const QByteArray &line);   // line + CR LF
    ScriptedServer &expectString(const QByteArray &text); // a NetString
    ScriptedServer &send(const QByteArray &bytes);
    ScriptedServer &sendInteger(qint32 value);
    ScriptedServer &sendString(const QByteArray &text);
    ScriptedServer &stall(int ms);
    // Waits here until release(): a reply held half way for as long as a test needs it.
    ScriptedServer &hold();
    ScriptedServer &close();      // orderly close (FIN)
    ScriptedServer &reset();      // abortive close (RST)
    ScriptedServer &acceptNext(); // wait for the client's next connection
    // Waits until the client closes its side; records a failure if it sends anything.
    ScriptedServer &expectClosed();

    // Starts accepting the first connection and playing the script.
    void start();
    // Starts the script and connects the client to this peer.
    void startAndConnect(TcpClient &client);
    // Waits until the whole script has been played (or failed).
    bool waitFinished(int ms = 5000);

    // True while the script waits at a hold.
    bool holding() const { return m_holding; }
    // Lets the script go on past its hold.
    void release() { m_released = true; }

    QStringList failures() const;
    QByteArray received() const; // every byte the client sent
    int connections() const { return m_connections; }

private:
    struct Step
    {
        enum Kind { Expect, Send, Stall, Hold, Close, Reset, AcceptNext, ExpectClosed } kind;
        QByteArray bytes;
        int ms = 0;
    };

    void run();
    bool acceptOne(int timeoutMs);
    bool readExpected(const QByteArray &expected, QByteArray *got, int timeoutMs);
    void watchForUnexpected();
    void fail(const QString &what);
    void closeClient(bool abortive);

    std::vector<Step> m_steps;
    int m_listenFd = -1;
    int m_clientFd = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_holding{false};
    std::atomic<bool> m_released{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    QStringList m_failures;
    QByteArray m_received;
};
