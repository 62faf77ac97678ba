#include "net/netio.h"
#include "platform/Errors.h"
#include "platform/connection/TcpClient.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Wire.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The connection itself: connect failures with their error numbers, the event loop running
// while a caller waits, and one exchange at a time on the wire.
class TestTcpClient : public QObject
{
    Q_OBJECT

private:
    static int listeningSocket(int backlog, quint16 *port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(fd, backlog);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
        *port = ntohs(addr.sin_port);
        return fd;
    }

    static int connectError(const QString &host, quint16 port, int timeoutMs)
    {
        TcpClient client;
        client.setHost(host);
        client.setPort(port);
        try {
            client.connectToServer(timeoutMs);
        } catch (const SocketError &e) {
            return e.errorCode();
        }
        return 0;
    }

private Q_SLOTS:
    void refusedConnection();
    void unknownHost();
    void connectTimesOut();
    void eventLoopRunsWhileWaiting();
    void timerTickSkipsWhileExchangeOpen();
    void commandRunsOnceConnectionIsFree();
    void disconnectWhileWaitingEndsRead();
    void peerCloseSeenByConnected();
    void lookingAtTheConnectionKeepsAReplyBeingRead_data();
    void lookingAtTheConnectionKeepsAReplyBeingRead();
    void deletedWhileAReadWaits();
    void hostNamesAreResolved();
    void aRequestTheScriptDoesNotExpectFailsAtOnce();
    void aResetSeenByALookStillReachesTheReader();
};

void TestTcpClient::refusedConnection()
{
    quint16 port = 0;
    const int fd = listeningSocket(1, &port);
    ::close(fd); // nobody listens there any more
    QCOMPARE(connectError(QStringLiteral("127.0.0.1"), port, 2000), 10061);
    QVERIFY(TcpClient::errorText(10061).endsWith(QStringLiteral("Connection refused.")));
}

void TestTcpClient::unknownHost()
{
    QCOMPARE(connectError(QStringLiteral("no-such-host.invalid"), 51007, 2000), 11001);
    QCOMPARE(connectError(QString(), 51007, 2000), 11001);
}

void TestTcpClient::connectTimesOut()
{
    // A listener that never accepts, with its queue filled, leaves further connects hanging.
    quint16 port = 0;
    const int listener = listeningSocket(0, &port);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        fillers.push_back(fd);
    }
    // The queue is full once the first of them has been taken into it.
    const auto firstQueued = [&] {
        pollfd p{fillers.front(), POLLOUT, 0};
        return ::poll(&p, 1, 0) > 0;
    };
    QTRY_VERIFY(firstQueued());
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(connectError(QStringLiteral("127.0.0.1"), port, 300), 10060);
    QVERIFY(clock.elapsed() >= 250);

    // While the attempt waits, messages run: whatever asks about the connection meanwhile
    // (a menu dropping down, a disconnect) sees it closed and leaves the attempt alone.
    TcpClient client;
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(port);
    bool seenConnected = true;
    bool seenConnecting = false;
    QTimer::singleShot(50, [&] {
        seenConnecting = client.connecting();
        seenConnected = client.connected();
        client.closeConnection();
    });
    int code = 0;
    try {
        client.connectToServer(300);
    } catch (const SocketError &e) {
        code = e.errorCode();
    }
    QVERIFY(seenConnecting);
    QVERIFY(!seenConnected);
    QCOMPARE(code, 10060);
    QVERIFY(!client.connecting());
    for (int fd : fillers)
        ::close(fd);
    ::close(listener);
}

void TestTcpClient::eventLoopRunsWhileWaiting()
{
    ScriptedServer server;
    // The answer is held until the timer has come round.
    server.expectLine("X").hold().sendInteger(42);
    TcpClient client;
    server.startAndConnect(client);
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        server.release();
    });
    timer.start(20);
    client.writeLine("X");
    QCOMPARE(ReadNetInteger(client), 42);
    // However busy the machine, the timer came round while the caller waited.
    QVERIFY(ticks > 0);
}

void TestTcpClient::timerTickSkipsWhileExchangeOpen()
{
    // A poll timer that fires during a slow reply must not put its request on the wire.
    const QByteArray slow = DbapiRequest::deviceRow("xpsetup_tbl", 1);
    const QByteArray poll = DbapiRequest::deviceRow("xpstatus_tbl", 2);
    ScriptedServer server;
    // The reply's second row is held until the poll timer has come round during it.
    server.expectLine(slow)
        .send(Wire::integer(2) + Wire::integer(1) + Wire::string("first"))
        .hold()
        .send(Wire::string("second"))
        .expectLine(poll)
        .send(Wire::rowSet({{"polled"}}));
    TcpClient client;
    server.startAndConnect(client);

    int skipped = 0;
    int polled = 0;
    QTimer pollTimer;
    connect(&pollTimer, &QTimer::timeout, [&] {
        if (client.busy()) {
            ++skipped;
            server.release();
            return;
        }
        RunRowSetRequest(client, poll, [&](const RowCells &) { ++polled; });
        pollTimer.stop();
    });
    pollTimer.start(30);
    QList<QByteArray> cells;
    RunRowSetRequest(client, slow, [&](const RowCells &row) { cells.append(row.at(0)); });
    QCOMPARE(cells, (QList<QByteArray>{"first", "second"}));
    QVERIFY(skipped > 0);
    QTRY_COMPARE(polled, 1);
    QVERIFY(server.waitFinished());
    QCOMPARE(server.failures(), QStringList());
    QCOMPARE(server.received(), Wire::line(slow) + Wire::line(poll));
}

void TestTcpClient::commandRunsOnceConnectionIsFree()
{
    const QByteArray slow = DbapiRequest::deviceRow("xpsetup_tbl", 1);
    const QByteArray command = DbapiRequest::statusChange("E1", "paused");
    ScriptedServer server;
    // The reply is held until the command has been given.
    server.expectLine(slow).hold().send(Wire::rowSet({{"a"}})).expectLine(command).sendInteger(0);
    TcpClient client;
    server.startAndConnect(client);

    // A command given during the exchange waits for its end, which the connection signals once
    // it is free again.
    bool given = false;
    bool done = false;
    bool freeAtTheSignal = false;
    QObject::connect(
        &client, &TcpClient::exchangeEnded, &client,
        [&] {
            if (!given || done)
                return;
            freeAtTheSignal = !client.busy();
            done = RunCodeRequest(client, command).succeeded();
        },
        Qt::QueuedConnection);
    QTimer::singleShot(0, [&] {
        given = true;
        server.release();
    });
    RunRowSetRequest(client, slow, [](const RowCells &) {});
    QVERIFY(!done);
    QTRY_VERIFY(done);
    QVERIFY(freeAtTheSignal);
    QVERIFY(server.waitFinished());
    QCOMPARE(server.failures(), QStringList());
}

void TestTcpClient::disconnectWhileWaitingEndsRead()
{
    // The answer comes only after a long stall: a read that waited for it, rather than end
    // at the disconnect, would return it.
    ScriptedServer server;
    server.expectLine("X").stall(30000).sendInteger(7);
    TcpClient client;
    server.startAndConnect(client);
    client.writeLine("X");
    // Messages run only inside the read, so this comes while it waits.
    QTimer::singleShot(0, [&] { client.closeConnection(); });
    QVERIFY_THROWS_EXCEPTION(ConnectionClosedError, ReadNetInteger(client));
    QVERIFY(!client.connected());
}

void TestTcpClient::peerCloseSeenByConnected()
{
    ScriptedServer server;
    server.close();
    TcpClient client;
    server.startAndConnect(client);
    QVERIFY(server.waitFinished());
    QTRY_VERIFY(!client.connected());
    QVERIFY_THROWS_EXCEPTION(SocketError, client.writeLine("late"));
}

// A connected pair of stream sockets: the client takes one end, the test plays the peer on
// the other, byte for byte, without a thread of its own.
struct SocketPair
{
    SocketPair() { ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds); }
    ~SocketPair()
    {
        closePeer();
        if (fds[0] >= 0 && !adopted)
            ::close(fds[0]);
    }
    int take()
    {
        adopted = true;
        return fds[0];
    }
    void send(const QByteArray &bytes)
    {
        QCOMPARE(::write(fds[1], bytes.data(), bytes.size()), bytes.size());
    }
    void closePeer()
    {
        if (fds[1] >= 0)
            ::close(fds[1]);
        fds[1] = -1;
    }
    int fds[2] = {-1, -1};
    bool adopted = false;
};

void TestTcpClient::lookingAtTheConnectionKeepsAReplyBeingRead_data()
{
    QTest::addColumn<bool>("peerCloses");
    QTest::newRow("reply in, peer waits") << false;
    QTest::newRow("reply in, peer closes") << true;
}

void TestTcpClient::lookingAtTheConnectionKeepsAReplyBeingRead()
{
    // A menu drops down (and asks whether the connection is open) while a window's request
    // waits for its reply, just as the reply comes in: the request still gets every byte,
    // also when the server closed right after it.
    QFETCH(bool, peerCloses);
    SocketPair pair;
    TcpClient client;
    client.adoptSocket(pair.take());
    QTimer::singleShot(20, [&] {
        pair.send(Wire::integer(0));
        if (peerCloses)
            pair.closePeer();
        client.connected();
    });
    // Should the read wait for bytes it already holds, it ends here with a failure.
    QTimer::singleShot(3000, &client, [&] { client.closeConnection(); });
    MessageBoxRecorder boxes;
    QCOMPARE(RunCodeRequest(client, "X").status, ReplyOutcome::Done);
    QVERIFY(!client.busy());
    QCOMPARE(boxes.count(), 0);
}

void TestTcpClient::deletedWhileAReadWaits()
{
    // The connection's owner goes while a request waits for its reply: the wait ends with a
    // closed connection and nothing touches the deleted object.
    SocketPair pair;
    auto client = new TcpClient;
    client->adoptSocket(pair.take());
    QTimer::singleShot(20, [&] {
        delete client;
        client = nullptr;
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout,
            [] { qFatal("the wait did not end with its connection"); });
    watchdog.start(5000);
    TcpClient &connection = *client;
    QVERIFY_THROWS_EXCEPTION(ConnectionClosedError, RunCodeRequest(connection, "X"));
    QCOMPARE(client, nullptr);
}

void TestTcpClient::hostNamesAreResolved()
{
    // A name resolves off the event loop's thread and each address is tried in turn (localhost
    // may come as ::1 first, where nobody listens).
    ScriptedServer server;
    server.expectLine("X").sendInteger(7);
    server.start();
    TcpClient client;
    client.setHost(QStringLiteral("localhost"));
    client.setPort(server.port());
    client.connectToServer(2000);
    client.writeLine("X");
    QCOMPARE(ReadNetInteger(client), 7);
    QVERIFY(server.waitFinished());
}

void TestTcpClient::aRequestTheScriptDoesNotExpectFailsAtOnce()
{
    // The scripted peer closes at the first byte that differs from its script, so a test that
    // sends the wrong request fails at once instead of waiting for an answer.
    ScriptedServer server;
    server.expectLine("GET DBAPI=OPENCALL0").sendInteger(0);
    TcpClient client;
    server.startAndConnect(client);
    QVERIFY_THROWS_EXCEPTION(ConnectionClosedError, RunCodeRequest(client, "PUT DBAPI=X"));
    QVERIFY(server.waitFinished());
    // The peer gave up at the byte that differed, not at the end of its wait for the rest.
    QCOMPARE(server.failures().size(), 1);
    QVERIFY2(server.failures().at(0).endsWith(QStringLiteral("(differs at byte 0)")),
             qPrintable(server.failures().at(0)));
}

void TestTcpClient::aResetSeenByALookStillReachesTheReader()
{
    // A menu looks at the connection just as the server resets it in the middle of a reply:
    // the look takes the socket's error, and the reader must still fail with the reset, not
    // with a plain end.
    ScriptedServer server;
    server.expectLine("X").send("ab").reset();
    TcpClient client;
    server.startAndConnect(client);
    TcpExchange exchange(client);
    client.writeLine("X");
    QCOMPARE(client.readExact(2), QByteArray("ab"));
    QVERIFY(server.waitFinished());
    QTRY_VERIFY(!client.connected());
    try {
        ReadNetInteger(client);
        QFAIL("the read went through");
    } catch (const SocketError &error) {
        QCOMPARE(error.errorCode(), 10054);
    }
}

QTEST_MAIN(TestTcpClient)
#include "tst_tcpclient.moc"
