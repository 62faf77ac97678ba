// The server against hostile and broken peers: injection attempts in every field, lines and
// texts beyond the bounds, garbage, clients that vanish or stall, floods of connections that
// never log on or send wrong passwords, a crowd logging on at the same moment, and fifty
// clients at once.
#include "net/netio.h"
#include "netserver/HashSlots.h"
#include "netserver/Secrets.h"
#include "netserver/SplitReader.h"
#include "tests/netserver/RawClient.h"
#include "tests/netserver/ServerFixture.h"
#include "tests/support/Wire.h"

#include <QScopeGuard>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <deque>
#include <thread>
#include <vector>

namespace {

constexpr qint32 closes = 1; // a reply code meaning "the server closes the connection"

// What every table holds, to show that no request changed or dropped anything.
QString databaseState(Database &db)
{
    QString state;
    for (const char *table :
         {"config_tbl", "experiment_tbl", "xpsetup_tbl", "xpstatus_tbl", "xpmeasure_tbl"}) {
        Statement rows(db.handle(), std::string("SELECT * FROM ") + table + " ORDER BY rowid");
        NumberText scratch;
        while (rows.step()) {
            for (int c = 0; c < rows.columnCount(); ++c) {
                const std::string_view cell = rows.cell(c, scratch);
                state += QString::fromUtf8(cell.data(), qsizetype(cell.size())) + QLatin1Char('|');
            }
            state += QLatin1Char('\n');
        }
    }
    return state;
}

// EXP-A's rows on device 3, channel Secondary, of 4 KB each: a reply of 4,000 holds 16 MB.
void addLongHistory(Database &db, int rows)
{
    Transaction transaction(db);
    Statement insert(db.handle(),
                     "INSERT INTO xpmeasure_tbl(experimentid, deviceid, filter, channel, mdate,"
                     " mtime, wells, absorbance) VALUES('EXP-A', 3, 2, 'Secondary', 40198,"
                     " '00:00:00', '101', ?1)");
    const std::string values(4000, '7');
    for (int row = 0; row < rows; ++row) {
        insert.reset();
        insert.bind(1, values);
        insert.run();
    }
    transaction.commit();
}

// Asks for EXP-A's record and checks the whole reply; false once the test has failed.
bool answersRecordA(RawClient &client, int timeoutMs = 10000)
{
    [&] {
        QVERIFY(client.sendLine(DbapiRequest::experimentRecord("EXP-A")));
        const QByteArray reply = FixtureRows::recordAReply();
        QCOMPARE(client.read(reply.size(), timeoutMs), reply);
    }();
    return !QTest::currentTestFailed();
}

// The code answering a logon already sent on `client`, waited for while `going`; 1 when the
// server closed the connection or `going` ended first.
qint32 logonAnswer(RawClient &client, const std::atomic<bool> &going)
{
    QByteArray bytes;
    while (going && bytes.size() < 4 && !client.peerClosed())
        bytes += client.read(4 - bytes.size(), 100);
    return bytes.size() == 4 ? qFromBigEndian<qint32>(bytes.constData()) : 1;
}

// Milliseconds of a pass-phrase check of EXP-S on a logged-on client; -1 when it was not
// accepted. Only the first check of a connection runs the full hash.
qint64 timedPassCheck(RawClient &client)
{
    QElapsedTimer timer;
    timer.start();
    client.send(Wire::line(DbapiRequest::passPhraseCheck("EXP-S")) +
                Wire::string(ServerFixture::passPhrase));
    bool ok = false;
    return client.readInteger(&ok) == 0 && ok ? timer.elapsed() : -1;
}

// Milliseconds of a logon from `from`; -1 when it was not accepted.
qint64 timedLogOn(ServerFixture &server, const char *from)
{
    QElapsedTimer timer;
    timer.start();
    return server.logOn(from) ? timer.elapsed() : -1;
}

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

class TestNetserverRobustness : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void badInput_data();
    void badInput();
    void disconnectInTheMiddle_data();
    void disconnectInTheMiddle();
    void stalledClientHoldsUpNobody();
    void tricklingClientIsLetGo_data();
    void tricklingClientIsLetGo();
    void clientThatStopsReadingHoldsUpNobody();
    void clientLeavingInTheMiddleOfALongReplyHoldsUpNobody();
    void silentFloodLocksNobodyOut();
    void oldestWaitingConnectionGivesWay_data();
    void oldestWaitingConnectionGivesWay();
    void wrongPasswordFloodLocksNobodyOut();
    void wrongPasswordsCostTheirOwnAddress();
    void hashSlotsGoToPassPhraseChecksFirst();
    void crowdLogsOnAtTheFirstAttempt_data();
    void crowdLogsOnAtTheFirstAttempt();
    void fiftyClientsAtOnce();
};

void TestNetserverRobustness::badInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint32>("reply");
    QTest::addColumn<qint32>("afterwards"); // 0: the connection answers again; closes
    const auto line = [](const QByteArray &text) { return Wire::line(text); };
    const QByteArray device1 = "GET DBAPI=OPENCALL1 ID= PW= XTRA1= XTRA2= TBL=xpstatus_tbl "
                               "COUNTFLD=deviceid KEY=deviceid CONDITION=";

    QTest::newRow("unknown request")
        << line("GET DBAPI=DROP_ALL ID= PW= XTRA1= XTRA2= ") << -202 << 0;
    QTest::newRow("missing fields") << line("GET DBAPI=OPENCALL1 ID= PW= XTRA1= XTRA2= "
                                            "TBL=xpstatus_tbl")
                                    << -203 << 0;
    // Injection attempts, one per field of every kind of line.
    QTest::newRow("ID: always-true condition")
        << line(DbapiRequest::experimentRecord("EXP-Z' OR '1'='1")) << 0 << 0;
    QTest::newRow("ID: second statement")
        << line(DbapiRequest::experimentRecord("x'; DROP TABLE xpmeasure_tbl; --")) << 0 << 0;
    QTest::newRow("ID of a summary")
        << line(DbapiRequest::experimentSummary("x' UNION SELECT passhash FROM experiment_tbl--"))
        << -203 << 0;
    QTest::newRow("ID of measurements")
        << line(DbapiRequest::measurements("EXP-S' OR secure='1", false, 1, "Primary")) << 0 << 0;
    QTest::newRow("PW field") << line("GET DBAPI=MEASUREMENT_RECORDS ID=EXP-A PW=' OR 1=1 -- "
                                      "XTRA1=3 XTRA2=Primary")
                              << -203 << 0;
    QTest::newRow("XTRA1 device") << line(DbapiRequest::measurements("EXP-A", false, 3, "Primary")
                                              .replace("XTRA1=3", "XTRA1=3 OR 1=1"))
                                  << -203 << 0;
    QTest::newRow("XTRA2 channel")
        << line(DbapiRequest::measurements("EXP-A", false, 3, "Primary' OR '1'='1")) << -203 << 0;
    QTest::newRow("TBL") << line(DbapiRequest::tableRows("xpsetup_tbl; DROP TABLE config_tbl"))
                         << -203 << 0;
    QTest::newRow("TBL subquery") << line(DbapiRequest::tableRows(
                                         "(SELECT passhash FROM experiment_tbl)"))
                                  << -203 << 0;
    QTest::newRow("COUNTFLD") << line("GET DBAPI=OPENCALL0 ID= PW= XTRA1= XTRA2= TBL=xpsetup_tbl "
                                      "COUNTFLD=deviceid; DELETE FROM xpsetup_tbl")
                              << -203 << 0;
    QTest::newRow("KEY") << line("GET DBAPI=OPENCALL1 ID= PW= XTRA1= XTRA2= TBL=xpstatus_tbl "
                                 "COUNTFLD=deviceid KEY=1=1 OR deviceid CONDITION=1")
                         << -203 << 0;
    QTest::newRow("CONDITION, device") << line(device1 + "1 OR 1=1") << -203 << 0;
    QTest::newRow("CONDITION, device in quotes")
        << line(device1 + "\"1\" OR \"1\"=\"1\"") << -203 << 0;
    QTest::newRow("CONDITION, text") << line("GET DBAPI=OPENCALL1 ID= PW= XTRA1= XTRA2= "
                                             "TBL=config_tbl COUNTFLD=devicedata "
                                             "KEY=configname CONDITION=\"x' OR '1'='1\"")
                                     << 0 << 0;
    QTest::newRow("status value") << line(DbapiRequest::statusChange("EXP-R",
                                                                     "paused', state='stopped"))
                                  << -203 << 0;
    QTest::newRow("status ID") << line(DbapiRequest::statusChange("EXP-R' OR '1'='1", "stopped"))
                               << -203 << 0;
    QTest::newRow("pass-phrase ID")
        << line(DbapiRequest::passPhraseCheck("EXP-S' OR '1'='1")) + Wire::string("guess") << -102
        << 0;
    QTest::newRow("pass phrase") << line(DbapiRequest::passPhraseCheck("EXP-S")) +
                                        Wire::string("' OR '1'='1")
                                 << -102 << 0;
    // Bounds and bytes that are not the protocol.
    QTest::newRow("oversized line") << line(QByteArray(5000, 'A')) << -202 << closes;
    QTest::newRow("endless line") << QByteArray(20000, 'A') << -202 << closes;
    QTest::newRow("oversized pass phrase length")
        << line(DbapiRequest::passPhraseCheck("EXP-S")) + Wire::integer(0x7fffffff) << -203
        << closes;
    QTest::newRow("oversized measurement pass phrase length")
        << line(DbapiRequest::measurements("EXP-S", true, 1, "Primary")) +
               Wire::integer(64 * 1024 * 1024)
        << -203 << closes;
    QTest::newRow("pass phrase longer than any real one")
        << line(DbapiRequest::passPhraseCheck("EXP-S")) + Wire::integer(1024 * 1024) << -203
        << closes;
    QTest::newRow("negative pass phrase length")
        << line(DbapiRequest::passPhraseCheck("EXP-S")) + Wire::integer(-5) << -205 << 0;
    QTest::newRow("garbage bytes")
        << QByteArray("\x00\x01\xfe\xff\x7f garbage\r\n", 15) << -202 << 0;
    QTest::newRow("NUL inside a request line")
        << line(DbapiRequest::experimentRecord(QByteArray("EXP-A\0x", 7))) << -202 << 0;
    QTest::newRow("bare line feed ends a line") << DbapiRequest::experimentRecord("EXP-Z") + "\n"
                                                << 0 << 0;
}

void TestNetserverRobustness::badInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint32, reply);
    QFETCH(qint32, afterwards);
    ServerFixture server;
    const QString before = databaseState(server.db());
    auto client = server.logOn();
    QVERIFY(client);
    QVERIFY(client->send(bytes));
    bool ok = false;
    QCOMPARE(client->readInteger(&ok), reply);
    QVERIFY(ok);
    if (afterwards == closes) {
        QVERIFY(client->closedByPeer());
    } else {
        QVERIFY(answersRecordA(*client));
    }
    // Another client is served, and nothing in the database changed.
    auto other = server.logOn();
    QVERIFY(other);
    QVERIFY(answersRecordA(*other));
    QCOMPARE(databaseState(server.db()), before);
}

void TestNetserverRobustness::disconnectInTheMiddle_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("before logon") << QByteArray();
    QTest::newRow("inside the password") << Wire::integer(10) + "lab";
    QTest::newRow("inside a line")
        << Wire::string(ServerFixture::password) + Wire::string({}) + "GET DBAPI=EXPERIMENT_REC";
    QTest::newRow("before the pass phrase")
        << Wire::string(ServerFixture::password) + Wire::string({}) +
               Wire::line(DbapiRequest::passPhraseCheck("EXP-S"));
    QTest::newRow("inside the pass phrase")
        << Wire::string(ServerFixture::password) + Wire::string({}) +
               Wire::line(DbapiRequest::measurements("EXP-S", true, 1, "Primary")) +
               Wire::integer(40) + "the right";
}

void TestNetserverRobustness::disconnectInTheMiddle()
{
    QFETCH(QByteArray, bytes);
    ServerFixture server;
    {
        RawClient client(server.port());
        QVERIFY(client.send(bytes));
    } // the client vanishes here
    auto other = server.logOn();
    QVERIFY(other);
    QVERIFY(answersRecordA(*other));
}

void TestNetserverRobustness::stalledClientHoldsUpNobody()
{
    // Clients that stop half way: inside a request, inside the logon, and before its first
    // byte. This server waits for them far longer than the test takes, so the other client's
    // answers can only come while they are still held, not once a time-out has let them go.
    ConnectionLimits patient = ServerFixture::quickLimits();
    patient.ioTimeoutMs = 600000;
    patient.logonTimeoutMs = 600000;
    {
        ServerFixture server(patient);
        const QByteArray request = Wire::line(DbapiRequest::experimentRecord("EXP-A"));
        const QByteArray logon = Wire::string(ServerFixture::password) + Wire::string({});
        auto stalled = server.logOn();
        QVERIFY(stalled);
        QVERIFY(stalled->send(request.left(20)));
        RawClient halfLoggedOn(server.port());
        QVERIFY(halfLoggedOn.send(logon.left(7)));
        RawClient silent(server.port());
        QVERIFY(silent.isConnected());

        auto other = server.logOn();
        QVERIFY(other);
        for (int i = 0; i < 20; ++i) {
            QVERIFY(answersRecordA(*other));
        }
        // Meanwhile each of the three was held where it stopped: it goes on and is served.
        QVERIFY(stalled->send(request.mid(20)));
        const QByteArray reply = FixtureRows::recordAReply();
        QCOMPARE(stalled->read(reply.size()), reply);
        QVERIFY(halfLoggedOn.send(logon.mid(7)));
        QCOMPARE(halfLoggedOn.readInteger(), 0);
        QVERIFY(answersRecordA(halfLoggedOn));
        QCOMPARE(silent.logOn(ServerFixture::password), 0);
        QVERIFY(answersRecordA(silent));
    }
    // Past the time-out the stalled ones are let go; a logged-on client that has been idle
    // all that time is not.
    ServerFixture server; // a client may stall inside a request for 1.5 s
    auto idle = server.logOn();
    QVERIFY(idle);
    QVERIFY(answersRecordA(*idle));
    auto stalled = server.logOn();
    QVERIFY(stalled);
    QVERIFY(stalled->send("GET DBAPI=EXPERIMENT_RECORD ID=EXP-A PW="));
    RawClient halfLoggedOn(server.port());
    QVERIFY(halfLoggedOn.send(Wire::integer(50) + "lab"));
    RawClient silent(server.port());
    QVERIFY(silent.isConnected());
    QVERIFY(stalled->closedByPeer(30000));
    QVERIFY(halfLoggedOn.closedByPeer(30000));
    QVERIFY(silent.closedByPeer(30000));
    QVERIFY(answersRecordA(*idle));
}

void TestNetserverRobustness::tricklingClientIsLetGo_data()
{
    QTest::addColumn<bool>("loggedOn");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("logon") << false
                           << Wire::string(ServerFixture::password) + Wire::string("second value");
    QTest::newRow("request line") << true << Wire::line(DbapiRequest::experimentRecord("EXP-A"));
}

void TestNetserverRobustness::tricklingClientIsLetGo()
{
    // One byte well within every time-out, but the whole far beyond it: the request as a
    // whole must arrive in time, or one client per thread could hold the server for ever.
    // The logon has a time-out of its own, shorter than that of a request.
    QFETCH(bool, loggedOn);
    QFETCH(QByteArray, bytes);
    ConnectionLimits limits = ServerFixture::quickLimits();
    limits.ioTimeoutMs = loggedOn ? 250 : 30000;
    limits.logonTimeoutMs = 250;
    ServerFixture server(limits);
    std::unique_ptr<RawClient> client =
        loggedOn ? server.logOn() : std::make_unique<RawClient>(server.port());
    QVERIFY(client && client->isConnected());
    for (const char byte : bytes) {
        if (!client->send(QByteArray(1, byte)))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    bool answered = false;
    client->readInteger(&answered);
    QVERIFY2(!answered, "the server waited for a trickling client");
}

void TestNetserverRobustness::clientThatStopsReadingHoldsUpNobody()
{
    // First a server that waits for the greedy client far longer than the test takes: the
    // other client is answered while the greedy one is still held. Then one with a short
    // time-out, which lets the greedy one go.
    for (const bool patient : {true, false}) {
        ConnectionLimits limits = ServerFixture::quickLimits();
        limits.ioTimeoutMs = patient ? 600000 : 300;
        ServerFixture server(limits);
        // A long history: each reply is far larger than what socket buffers hold.
        addLongHistory(server.db(), 4000);
        auto greedy = std::make_unique<RawClient>(server.port(), 16384);
        QCOMPARE(greedy->logOn(ServerFixture::password), 0);
        constexpr int requests = 10; // about 160 MB of replies, none of them read
        for (int i = 0; i < requests; ++i)
            QVERIFY(greedy->sendLine(DbapiRequest::measurements("EXP-A", false, 3, "Secondary")));

        auto other = server.logOn();
        QVERIFY(other);
        for (int i = 0; i < 10; ++i) {
            QVERIFY(answersRecordA(*other));
        }
        if (patient) {
            QCOMPARE(server.server().clientCount(), 2);
            continue;
        }
        // The server lets go of the client that does not take its reply.
        QTRY_COMPARE_WITH_TIMEOUT(server.server().clientCount(), 1, 30000);
        QVERIFY(answersRecordA(*other));
    }
}

void TestNetserverRobustness::clientLeavingInTheMiddleOfALongReplyHoldsUpNobody()
{
    ServerFixture server;
    // Replies of 12 MB, read by two threads of the server.
    constexpr int rows = 3000;
    addLongHistory(server.db(), rows);
    const QByteArray request = DbapiRequest::measurements("EXP-A", false, 3, "Secondary");
    auto other = server.logOn();
    QVERIFY(other);
    const long long sharedBefore = SplitReader::splitReplies();
    for (int leaving = 0; leaving < 6; ++leaving) {
        auto client = server.logOn();
        QVERIFY(client);
        QVERIFY(client->sendLine(request));
        // A different amount of the reply each time, then the client is gone.
        const qsizetype taken = 1000 + leaving * 1500000;
        QCOMPARE(client->read(taken).size(), taken);
    }
    QVERIFY(SplitReader::splitReplies() > sharedBefore);
    QTRY_COMPARE_WITH_TIMEOUT(server.server().clientCount(), 1, 5000);
    QVERIFY(answersRecordA(*other));
    QVERIFY(other->sendLine(request));
    const RawClient::RowSet set = other->readRowSet();
    QVERIFY(set.ok);
    QCOMPARE(set.count, rows);
    QCOMPARE(set.rows.size(), qsizetype(rows));
}

void TestNetserverRobustness::silentFloodLocksNobodyOut()
{
    // One machine opens connections that never log on, without pause, for the whole test,
    // while clients of another machine log on and work. No connection times out while the
    // test runs, so a logon gets in only because the flood gives way to it.
    ConnectionLimits patient = ServerFixture::quickLimits();
    patient.ioTimeoutMs = 600000;
    patient.logonTimeoutMs = 600000;
    ServerFixture server(patient);
    auto working = server.logOn();
    QVERIFY(working);
    std::atomic<bool> flooding{true};
    std::atomic<int> opened{0};
    std::thread flood([&] {
        std::deque<std::unique_ptr<RawClient>> open;
        while (flooding) {
            open.push_back(std::make_unique<RawClient>(server.port(), 0, "127.0.0.2"));
            opened += open.back()->isConnected() ? 1 : 0;
            if (open.size() > 500)
                open.pop_front();
        }
    });
    const auto stopFlood = qScopeGuard([&] {
        flooding = false;
        flood.join();
    });
    // Well past the 256 places that silent connections used to take from everyone.
    QTRY_VERIFY_WITH_TIMEOUT(opened > 600, 30000);
    qint64 worstMs = 0;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer timer;
        timer.start();
        auto client = server.logOn();
        QVERIFY(client);
        QVERIFY(answersRecordA(*client));
        worstMs = std::max(worstMs, timer.elapsed());
        QVERIFY(answersRecordA(*working));
        // The flood holds no more than the places of its budget.
        QVERIFY(server.server().clientCount() <= LogonBudget().maxPending + 2);
    }
    qInfo("worst logon with its first request during the flood: %lld ms; silent connections "
          "opened: %d",
          worstMs, opened.load());
}

void TestNetserverRobustness::oldestWaitingConnectionGivesWay_data()
{
    // Budget: 4 connections not logged on, 2 per address.
    QTest::addColumn<QList<QByteArray>>("silent"); // their addresses, oldest first
    QTest::addColumn<QByteArray>("client");        // the address a real client logs on from
    QTest::addColumn<int>("givesWay");             // which silent connection is closed
    QTest::newRow("an address over its limit")
        << QList<QByteArray>{"127.0.0.2", "127.0.0.3", "127.0.0.2"} << QByteArray("127.0.0.2") << 0;
    QTest::newRow("whole budget full: the busiest address gives way")
        << QList<QByteArray>{"127.0.0.3", "127.0.0.2", "127.0.0.2", "127.0.0.4"}
        << QByteArray("127.0.0.5") << 1;
}

void TestNetserverRobustness::oldestWaitingConnectionGivesWay()
{
    QFETCH(QList<QByteArray>, silent);
    QFETCH(QByteArray, client);
    QFETCH(int, givesWay);
    ConnectionLimits limits = ServerFixture::quickLimits();
    limits.ioTimeoutMs = 20000;
    limits.logonTimeoutMs = 20000;
    LogonBudget budget;
    budget.maxPending = 4;
    budget.maxPendingPerAddress = 2;
    budget.graceMs = 0;
    ServerFixture server(limits, true, {}, budget);
    std::vector<std::unique_ptr<RawClient>> connections;
    for (const QByteArray &from : silent) {
        connections.push_back(std::make_unique<RawClient>(server.port(), 0, from.constData()));
        QVERIFY(connections.back()->isConnected());
    }
    QTRY_COMPARE(server.server().clientCount(), int(silent.size()));
    // The newcomer is let in and logs on; one silent connection makes room, the rest stay.
    auto loggedOn = server.logOn(client.constData());
    QVERIFY(loggedOn);
    QVERIFY(answersRecordA(*loggedOn));
    QVERIFY(connections.at(givesWay)->closedByPeer());
    QCOMPARE(server.server().clientCount(), int(silent.size()));
}

void TestNetserverRobustness::wrongPasswordFloodLocksNobodyOut()
{
    // One machine sends wrong passwords on 64 connections, each again as soon as it is
    // answered, while clients of other machines log on and check pass phrases. The password
    // and the pass phrase are hashed as the program hashes them, so every check the flood
    // gets costs what it costs in real use.
    ServerFixture server(ServerFixture::quickLimits(), true,
                         Secrets::hash(ServerFixture::password, Secrets::HashCost::Interactive));
    Statement(server.db().handle(),
              "UPDATE experiment_tbl SET passhash = ?1 WHERE experimentid = 'EXP-S'")
        .bind(1, Secrets::hash(ServerFixture::passPhrase, Secrets::HashCost::Interactive))
        .run();
    std::deque<std::unique_ptr<RawClient>> checking; // one pass-phrase check each
    for (int i = 0; i < 11; ++i) {
        checking.push_back(server.logOn("127.0.0.4"));
        QVERIFY(checking.back());
    }
    const auto nextPassCheck = [&] {
        const qint64 ms = timedPassCheck(*checking.front());
        checking.pop_front();
        return ms;
    };
    QList<qint64> quietLogons;
    QList<qint64> quietChecks;
    for (int i = 0; i < 3; ++i) {
        quietLogons.append(timedLogOn(server, "127.0.0.3"));
        quietChecks.append(nextPassCheck());
    }
    QVERIFY(!quietLogons.contains(-1) && !quietChecks.contains(-1));

    std::atomic<bool> flooding{true};
    std::atomic<int> rejected{0};
    std::atomic<int> otherAnswers{0};
    std::vector<std::thread> flood;
    for (int i = 0; i < 64; ++i) {
        flood.emplace_back([&] {
            while (flooding) {
                RawClient client(server.port(), 0, "127.0.0.2");
                client.send(Wire::string("not the password") + Wire::string({}));
                const qint32 code = logonAnswer(client, flooding);
                if (code == -102)
                    ++rejected;
                else if (code != 1)
                    ++otherAnswers;
            }
        });
    }
    const auto stopFlood = qScopeGuard([&] {
        flooding = false;
        for (auto &thread : flood)
            thread.join();
    });
    // The flood is being checked: its first wrong passwords have been hashed and answered.
    QTRY_VERIFY_WITH_TIMEOUT(rejected >= 2, 30000);
    QList<qint64> floodedLogons;
    QList<qint64> floodedChecks;
    for (int i = 0; i < 8; ++i) {
        floodedLogons.append(timedLogOn(server, "127.0.0.3"));
        floodedChecks.append(nextPassCheck());
    }
    QCOMPARE(floodedLogons.count(-1), 0);
    QCOMPARE(floodedChecks.count(-1), 0);
    QCOMPARE(otherAnswers.load(), 0);
    // Each wrong password makes the machine that sent it wait twice as long for its next
    // check, so the flood got a handful of answers, not one per hash the server could run.
    QVERIFY2(rejected <= 16,
             qPrintable(QStringLiteral("%1 wrong passwords checked").arg(rejected.load())));
    qInfo("medians, quiet / during the flood: logon %lld / %lld ms, pass-phrase check %lld / "
          "%lld ms; wrong passwords checked: %d",
          median(quietLogons), median(floodedLogons), median(quietChecks), median(floodedChecks),
          rejected.load());
}

void TestNetserverRobustness::wrongPasswordsCostTheirOwnAddress()
{
    LogonBudget budget;
    budget.backoff.firstMs = 1000;
    ServerFixture server(ServerFixture::quickLimits(), true, {}, budget);
    // Measured from before each wrong password was sent, so the waits are lower bounds
    // however slowly this machine runs.
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    {
        RawClient guess(server.port(), 0, "127.0.0.2");
        QCOMPARE(guess.logOn("guess 1"), -102); // answered at once
    }
    // The next wrong password from that machine waits; a client of another machine does not.
    RawClient guess(server.port(), 0, "127.0.0.2");
    QVERIFY(guess.send(Wire::string("guess 2") + Wire::string({})));
    QVERIFY(server.logOn("127.0.0.3"));
    QVERIFY(guess.read(4, 0).isEmpty());
    QCOMPARE(guess.readInteger(), -102);
    QVERIFY(sinceFirst.elapsed() >= 1000);
    // Twice as long after the second; then the right password gets in all the same.
    QVERIFY(server.logOn("127.0.0.2"));
    QVERIFY(sinceFirst.elapsed() >= 1000 + 2000);
}

void TestNetserverRobustness::hashSlotsGoToPassPhraseChecksFirst()
{
    // Two slots, at most one per address.
    HashSlots slots(2, 1);
    constexpr std::uint32_t a = 1, b = 2, c = 3, d = 4;
    QVERIFY(slots.tryAcquireForLogon(a, 8));
    QVERIFY(!slots.tryAcquireForLogon(a, 8)); // a holds its share, though a slot is free
    QVERIFY(slots.tryAcquireForLogon(b, 8));
    std::atomic<int> checked{0};
    std::atomic<bool> hold{true};
    std::thread first([&] {
        const HashSlots::PassCheck slot(slots, c);
        ++checked;
        while (hold)
            std::this_thread::yield();
    });
    QTRY_COMPARE(slots.passChecksWaiting(), 1);
    // A freed slot goes to the waiting pass-phrase check, not to a logon.
    slots.release(a);
    QVERIFY(!slots.tryAcquireForLogon(d, 8));
    QTRY_COMPARE(checked.load(), 1);
    hold = false;
    first.join();
    // A pass-phrase check of an address at its share leaves the slot to the logons.
    std::thread second([&] {
        const HashSlots::PassCheck slot(slots, b);
        ++checked;
    });
    QTRY_COMPARE(slots.passChecksWaiting(), 1);
    QVERIFY(slots.tryAcquireForLogon(d, 8));
    QVERIFY(!slots.freeForLogons());
    slots.release(b); // b's logon ends: its pass-phrase check goes next
    second.join();
    QCOMPARE(checked.load(), 2);
    slots.release(d);
    QVERIFY(slots.freeForLogons());
}

void TestNetserverRobustness::crowdLogsOnAtTheFirstAttempt_data()
{
    QTest::addColumn<bool>("oneMachine");
    QTest::newRow("200 clients on one machine") << true;
    QTest::newRow("200 machines") << false;
}

void TestNetserverRobustness::crowdLogsOnAtTheFirstAttempt()
{
    // A laboratory starts its day: every client connects and logs on at the same moment, and
    // the client does not try again, so each must get in at its first attempt.
    QFETCH(bool, oneMachine);
    ServerFixture server;
    constexpr int clients = 200;
    std::atomic<bool> go{false};
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            const QByteArray from = "127.0.1." + QByteArray::number(c + 1);
            while (!go)
                std::this_thread::yield();
            RawClient client(server.port(), 0, oneMachine ? nullptr : from.constData());
            if (client.logOn(ServerFixture::password) != 0)
                ++refused;
        });
    }
    go = true;
    for (auto &thread : threads)
        thread.join();
    QCOMPARE(refused.load(), 0);
}

void TestNetserverRobustness::fiftyClientsAtOnce()
{
    ServerFixture server;
    struct Exchange
    {
        QByteArray request;
        QByteArray reply;
    };
    const QList<Exchange> exchanges = {
        {Wire::line(DbapiRequest::experimentList()), Wire::rowSet(FixtureRows::finishedRecords())},
        {Wire::line(DbapiRequest::deviceRow("xpstatus_tbl", 1)),
         Wire::rowSet({FixtureRows::statusRow()})},
        {Wire::line(DbapiRequest::measurements("EXP-A", false, 3, "Primary")),
         Wire::rowSet(FixtureRows::measurementsA())},
        {Wire::line(DbapiRequest::experimentSummary("EXP-A")),
         Wire::integer(0) + Wire::string("Summary of A")},
        {Wire::line(DbapiRequest::deviceConfiguration()), Wire::rowSet({FixtureRows::configRow()})},
        {Wire::line("GET DBAPI=NOPE"), Wire::integer(-202)},
    };
    constexpr int clients = 50;
    constexpr int requestsEach = 300;
    std::atomic<int> answered{0};
    std::atomic<int> wrong{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            RawClient client(server.port());
            if (client.logOn(ServerFixture::password) != 0) {
                ++refused;
                return;
            }
            for (int i = 0; i < requestsEach; ++i) {
                const Exchange &exchange = exchanges.at((c + i) % exchanges.size());
                if (!client.send(exchange.request) ||
                    client.read(exchange.reply.size()) != exchange.reply) {
                    ++wrong;
                    return;
                }
                ++answered;
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    QCOMPARE(refused.load(), 0);
    QCOMPARE(wrong.load(), 0);
    QCOMPARE(answered.load(), clients * requestsEach);
}

QTEST_GUILESS_MAIN(TestNetserverRobustness)
#include "tst_netserver_robustness.moc"
