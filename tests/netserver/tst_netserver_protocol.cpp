// Every request of the protocol against a real server and a real database file: the exact
// reply bytes, the codes, the logon and the pass-phrase check.
#include "net/netio.h"
#include "netserver/DemoData.h"
#include "netserver/DayNumber.h"
#include "netserver/Secrets.h"
#include "netserver/SplitReader.h"
#include "tests/netserver/RawClient.h"
#include "tests/netserver/ServerFixture.h"
#include "tests/support/Wire.h"

#include <QTest>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

using Rows = QList<QList<QByteArray>>;

// Each test starts its own ServerFixture, logs on with RawClient and compares the reply bytes with
// those built by Wire.
class TestNetserverProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void logon_data();
    void logon();
    void logonCheckFailureAnswersMinus105();
    void bytesBeforeLogonAreNeverTakenAsARequest();
    void rowSetReplies_data();
    void rowSetReplies();
    void summaryField_data();
    void summaryField();
    void secureMeasurements_data();
    void secureMeasurements();
    void provedPassPhraseOpensOnlyItself();
    void passPhraseCheck_data();
    void passPhraseCheck();
    void errorCodes_data();
    void errorCodes();
    void databaseFailureAnswersMinus201();
    void updateStatusIsSeenByTheNextRead();
    void numberCells_data();
    void numberCells();
    void longReplyKeepsItsCountWhileRowsArrive_data();
    void longReplyKeepsItsCountWhileRowsArrive();
    void longRepliesReadByTwoThreads_data();
    void longRepliesReadByTwoThreads();

private:
    // Sends the request and compares the whole reply with `expected`, then checks that
    // nothing more follows, so the stream is in step for the next request.
    static void
    expectReply(RawClient &client, const QByteArray &request, const QByteArray &expected);
    // The connection still answers in step: EXP-A's record, and nothing after it.
    static void expectInStep(RawClient &client);
};

void TestNetserverProtocol::expectReply(RawClient &client,
                                        const QByteArray &request,
                                        const QByteArray &expected)
{
    // Exactly expected.size() bytes are read, then compared as spaced hex so that a mismatch shows
    // the first byte that differs.
    QVERIFY(client.send(request));
    const QByteArray reply = client.read(expected.size());
    QCOMPARE(reply.toHex(' '), expected.toHex(' '));
    // A further read of one byte must come back empty, so any byte past the expected reply fails
    // the test and later requests are not read out of step.
    QVERIFY2(client.read(1, 20).isEmpty(), "bytes after the end of the reply");
}

void TestNetserverProtocol::expectInStep(RawClient &client)
{
    // A request that is always valid, so a correct reply shows that the previous exchange left the
    // stream in step.
    expectReply(client, Wire::line(DbapiRequest::experimentRecord("EXP-A")),
                FixtureRows::recordAReply());
}

void TestNetserverProtocol::logon_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<qint32>("code");
    QTest::newRow("right password") << QByteArray(ServerFixture::password) << QByteArray() << 0;
    QTest::newRow("right password, second value")
        << QByteArray(ServerFixture::password) << QByteArray("workstation 7") << 0;
    // Any text other than the exact password gets -102, the code a wrong password gets.
    QTest::newRow("wrong password") << QByteArray("lab-server-PW") << QByteArray() << -102;
    QTest::newRow("empty password") << QByteArray() << QByteArray() << -102;
    // A suffix makes the password wrong, so the whole value is compared, not just a prefix.
    QTest::newRow("password with a suffix")
        << QByteArray(ServerFixture::password) + "x" << QByteArray() << -102;
    // A logon waiting for its check holds at most a small bound of memory.
    QTest::newRow("password beyond the logon bound")
        << QByteArray(1025, 'p') << QByteArray() << -104;
    // Both values are checked against the bound: a second value of 1025 bytes also gets -104.
    QTest::newRow("second value beyond the logon bound")
        << QByteArray(ServerFixture::password) << QByteArray(1025, 's') << -104;
}

void TestNetserverProtocol::logon()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, second);
    QFETCH(qint32, code);
    ServerFixture server;
    RawClient client(server.port());
    QVERIFY(client.isConnected());
    // After 0 the connection serves requests; after any refusal the server closes it.
    QCOMPARE(client.logOn(password, second), code);
    if (code == 0)
        expectInStep(client);
    else
        QVERIFY(client.closedByPeer());
}

void TestNetserverProtocol::logonCheckFailureAnswersMinus105()
{
    // A stored hash that cannot be read makes the check itself fail.
    ServerFixture server(ServerFixture::quickLimits(), true, "$vastel-argon2id$broken");
    // The third fixture argument is the stored password hash. A value the check cannot read gives
    // -105, not the -102 of a wrong password.
    RawClient client(server.port());
    QCOMPARE(client.logOn(ServerFixture::password), -105);
    QVERIFY(client.closedByPeer());
}

void TestNetserverProtocol::bytesBeforeLogonAreNeverTakenAsARequest()
{
    ServerFixture server;
    RawClient client(server.port());
    // A request line sent first is read as the password's length, far beyond any text.
    QVERIFY(client.sendLine(DbapiRequest::experimentList()));
    bool ok = false;
    QCOMPARE(client.readInteger(&ok), -104);
    // ok confirms that a whole integer arrived before the close.
    QVERIFY(ok);
    QVERIFY(client.closedByPeer());

    // A well-formed password length with a request in it is just a wrong password.
    RawClient second(server.port());
    // Sent as the password text, the same request line is just a wrong password.
    QCOMPARE(second.logOn(DbapiRequest::experimentList()), -102);
    QVERIFY(second.closedByPeer());
}

void TestNetserverProtocol::rowSetReplies_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("reply");
    // The list holds only finished experiments. EXP-S is its second row, so its record reply is
    // that row alone.
    const Rows finished = FixtureRows::finishedRecords();
    QTest::newRow("experiment list") << DbapiRequest::experimentList() << Wire::rowSet(finished);
    QTest::newRow("experiment record")
        << DbapiRequest::experimentRecord("EXP-S") << Wire::rowSet({finished.at(1)});
    // An empty result is the integer 0 alone, the count of a row set with no rows after it.
    QTest::newRow("record of an unknown experiment")
        << DbapiRequest::experimentRecord("EXP-Z") << Wire::integer(0);
    QTest::newRow("measurements") << DbapiRequest::measurements("EXP-A", false, 3, "Primary")
                                  << Wire::rowSet(FixtureRows::measurementsA());
    // EXP-A has no secondary filter, so the Secondary channel yields no rows instead of an error.
    QTest::newRow("measurements, no secondary filter")
        << DbapiRequest::measurements("EXP-A", false, 3, "Secondary") << Wire::integer(0);
    QTest::newRow("measurements, another device")
        << DbapiRequest::measurements("EXP-A", false, 2, "Primary") << Wire::integer(0);
    QTest::newRow("set-up table rows")
        << DbapiRequest::tableRows("xpsetup_tbl") << Wire::rowSet({FixtureRows::setupRow()});
    QTest::newRow("status table rows")
        << DbapiRequest::tableRows("xpstatus_tbl") << Wire::rowSet({FixtureRows::statusRow()});
    QTest::newRow("device configuration")
        << DbapiRequest::deviceConfiguration() << Wire::rowSet({FixtureRows::configRow()});
    QTest::newRow("status row of device 1")
        << DbapiRequest::deviceRow("xpstatus_tbl", 1) << Wire::rowSet({FixtureRows::statusRow()});
    QTest::newRow("set-up row of device 1")
        << DbapiRequest::deviceRow("xpsetup_tbl", 1) << Wire::rowSet({FixtureRows::setupRow()});
    // Device 8 is accepted but has no row, so the reply is 0; errorCodes expects devices 0, -1 and
    // 9 to be refused with -203.
    QTest::newRow("device 8 has no row")
        << DbapiRequest::deviceRow("xpstatus_tbl", 8) << Wire::integer(0);
}

void TestNetserverProtocol::rowSetReplies()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, reply);
    ServerFixture server;
    auto client = server.logOn();
    QVERIFY(client);
    // The same request is sent twice on one connection; the second identical reply shows that the
    // first left nothing behind.
    expectReply(*client, Wire::line(line), reply);
    // The same connection answers again, in step.
    expectReply(*client, Wire::line(line), reply);
}

void TestNetserverProtocol::summaryField_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("reply");
    // A summary reply is the code 0 followed by the text as a string. A secure experiment's
    // summary needs no pass phrase, and a missing summary is an empty string rather than an error.
    QTest::newRow("summary") << QByteArray("EXP-A")
                             << Wire::integer(0) + Wire::string("Summary of A");
    QTest::newRow("secure experiment, no pass phrase needed")
        << QByteArray("EXP-S") << Wire::integer(0) + Wire::string("Summary of S");
    QTest::newRow("no summary") << QByteArray("EXP-R") << Wire::integer(0) + Wire::string({});
    // An unknown ID and an empty ID both get -203.
    QTest::newRow("unknown experiment") << QByteArray("EXP-Z") << Wire::integer(-203);
    QTest::newRow("no experiment ID") << QByteArray() << Wire::integer(-203);
}

void TestNetserverProtocol::summaryField()
{
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, reply);
    ServerFixture server;
    auto client = server.logOn();
    QVERIFY(client);
    expectReply(*client, Wire::line(DbapiRequest::experimentSummary(id)), reply);
}

void TestNetserverProtocol::secureMeasurements_data()
{
    QTest::addColumn<bool>("withPassPhrase");
    QTest::addColumn<QByteArray>("passPhrase");
    QTest::addColumn<QByteArray>("channel");
    QTest::addColumn<QByteArray>("reply");
    const QByteArray right = ServerFixture::passPhrase;
    // The right phrase yields EXP-S's single row for the chosen channel: row 4 for Primary, row 5
    // for Secondary.
    QTest::newRow("right pass phrase")
        << true << right << QByteArray("Primary")
        << Wire::rowSet({{"4", "EXP-S", "1", "3", "Primary", "40200.5", "12:00:00", "30.0", "31.0",
                          "0.040", "105;106", "0.5;0.6"}});
    QTest::newRow("right pass phrase, secondary filter")
        << true << right << QByteArray("Secondary")
        << Wire::rowSet({{"5", "EXP-S", "1", "7", "Secondary", "40200.5", "12:00:00", "30.0",
                          "31.0", "0.040", "105;106", "0.7;0.8"}});
    // The phrase with its last character replaced by X yields an empty row set, the same reply as
    // leaving the phrase out, not an error code.
    QTest::newRow("wrong pass phrase")
        << true << right.left(right.size() - 1) + "X" << QByteArray("Primary") << Wire::integer(0);
    QTest::newRow("no pass phrase")
        << false << QByteArray() << QByteArray("Primary") << Wire::integer(0);
    // An empty phrase is refused outright with -205.
    QTest::newRow("empty pass phrase")
        << true << QByteArray() << QByteArray("Primary") << Wire::integer(-205);
}

void TestNetserverProtocol::secureMeasurements()
{
    QFETCH(bool, withPassPhrase);
    QFETCH(QByteArray, passPhrase);
    QFETCH(QByteArray, channel);
    QFETCH(QByteArray, reply);
    ServerFixture server;
    auto client = server.logOn();
    QVERIFY(client);
    QByteArray request =
        Wire::line(DbapiRequest::measurements("EXP-S", withPassPhrase, 1, channel));
    // The phrase follows the request line as a string only when the request's pass-phrase flag is
    // set.
    if (withPassPhrase)
        request += Wire::string(passPhrase);
    // The phrase is consumed from the stream whatever the reply, so the next request is read in
    // step.
    expectReply(*client, request, reply);
    // The phrase was taken off the stream: the next request is answered in step.
    expectInStep(*client);
}

void TestNetserverProtocol::provedPassPhraseOpensOnlyItself()
{
    // A connection remembers a pass phrase it has proved, so its next requests skip the slow
    // check; every other phrase, connection or stored hash is still checked in full.
    ServerFixture server;
    // The right phrase and a second phrase that is written as EXP-S's hash partway through the
    // steps.
    const QByteArray right = ServerFixture::passPhrase;
    const QByteArray changed = "a pass phrase set on the server later, 0123456789";
    const auto measurements = [](const QByteArray &phrase) {
        return Wire::line(DbapiRequest::measurements("EXP-S", true, 1, "Primary")) +
               Wire::string(phrase);
    };
    const auto check = [](const QByteArray &phrase) {
        return Wire::line(DbapiRequest::passPhraseCheck("EXP-S")) + Wire::string(phrase);
    };
    const QByteArray rows = Wire::rowSet({{"4", "EXP-S", "1", "3", "Primary", "40200.5", "12:00:00",
                                           "30.0", "31.0", "0.040", "105;106", "0.5;0.6"}});
    const QByteArray none = Wire::integer(0);
    struct Step
    {
        // what names the step in a failure; connection picks clients[0] or clients[1];
        // changePhraseFirst replaces the stored hash before the step runs.
        const char *what;
        int connection;
        QByteArray request;
        QByteArray reply;
        bool changePhraseFirst = false;
    };
    // Order matters: the wrong, suffixed and prefixed phrases follow a proved right one on the
    // same connection, and the last three steps run after the hash has changed.
    const QList<Step> steps = {
        {"right phrase", 0, measurements(right), rows},
        {"wrong phrase after the right one", 0, measurements(right.chopped(1) + "X"), none},
        {"right phrase with a suffix", 0, measurements(right + " "), none},
        {"right phrase as a prefix", 0, measurements(right.chopped(1)), none},
        {"wrong phrase, pass-phrase check", 0, check(right.chopped(1) + "X"), Wire::integer(-102)},
        {"right phrase again", 0, measurements(right), rows},
        {"right phrase, pass-phrase check", 0, check(right), Wire::integer(0)},
        {"wrong phrase on another connection", 1, measurements(right.chopped(1) + "X"), none},
        {"remembered phrase after it changed", 0, measurements(right), none, true},
        {"remembered phrase after it changed, check", 0, check(right), Wire::integer(-102)},
        {"the new phrase", 0, measurements(changed), rows},
    };
    // Both connections log on to the same server; only connection 0 ever proves the phrase.
    std::unique_ptr<RawClient> clients[2] = {server.logOn(), server.logOn()};
    QVERIFY(clients[0] && clients[1]);
    for (const Step &step : steps) {
        if (step.changePhraseFirst) {
            // The new hash is written straight into the database, bypassing the protocol, so only
            // a fresh check against the stored hash can notice the change.
            Statement(server.db().handle(),
                      "UPDATE experiment_tbl SET passhash = ?1 WHERE experimentid = 'EXP-S'")
                .bind(1, Secrets::hash(changed.toStdString(), Secrets::HashCost::Minimum))
                .run();
        }
        expectReply(*clients[step.connection], step.request, step.reply);
        // Failures inside expectReply return only from expectReply, so the loop checks for one
        // here and stops with the step's name.
        if (QTest::currentTestFailed())
            QFAIL(step.what);
    }
}

void TestNetserverProtocol::passPhraseCheck_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("passPhrase");
    QTest::addColumn<qint32>("code");
    const QByteArray right = ServerFixture::passPhrase;
    QTest::newRow("accepted") << QByteArray("EXP-S") << right << 0;
    QTest::newRow("rejected") << QByteArray("EXP-S") << right + " " << -102;
    // An unreadable stored hash is a fault, -204, not a rejection.
    QTest::newRow("stored hash unreadable: fault") << QByteArray("EXP-BAD") << right << -204;
    QTest::newRow("empty") << QByteArray("EXP-S") << QByteArray() << -205;
    // An unknown experiment gets -102, the same answer as a wrong phrase.
    QTest::newRow("unknown experiment") << QByteArray("EXP-Z") << right << -102;
    // An experiment without a pass phrase accepts any phrase with 0.
    QTest::newRow("experiment without pass phrase") << QByteArray("EXP-A") << right << 0;
}

void TestNetserverProtocol::passPhraseCheck()
{
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, passPhrase);
    QFETCH(qint32, code);
    ServerFixture server;
    auto client = server.logOn();
    QVERIFY(client);
    expectReply(*client, Wire::line(DbapiRequest::passPhraseCheck(id)) + Wire::string(passPhrase),
                Wire::integer(code));
    expectInStep(*client);
}

void TestNetserverProtocol::errorCodes_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<qint32>("code");
    // -202 marks a line that is not a known request, including the right name in lower case or
    // sent with the wrong verb.
    QTest::newRow("unknown request name")
        << QByteArray("GET DBAPI=NOPE ID= PW= XTRA1= XTRA2= ") << -202;
    QTest::newRow("not a request line") << QByteArray("HELLO") << -202;
    QTest::newRow("empty line") << QByteArray() << -202;
    QTest::newRow("request name in lower case")
        << QByteArray("GET DBAPI=experiment_record ID=EXP-A PW= XTRA1= XTRA2= ") << -202;
    QTest::newRow("read request sent with PUT")
        << QByteArray("PUT DBAPI=EXPERIMENT_RECORD ID=EXP-A PW= XTRA1= XTRA2= ") << -202;
    QTest::newRow("status change sent with GET")
        << QByteArray("GET DBAPI=UPDATE_STATUS ID=EXP-R XTRA1=paused XTRA2=") << -202;
    // -203 marks a known request whose fields are missing, out of order or invalid.
    QTest::newRow("fields missing") << QByteArray("GET DBAPI=EXPERIMENT_RECORD ID=EXP-A") << -203;
    QTest::newRow("fields out of order")
        << QByteArray("GET DBAPI=EXPERIMENT_RECORD PW= ID=EXP-A XTRA1= XTRA2= ") << -203;
    QTest::newRow("no experiment ID") << DbapiRequest::experimentRecord({}) << -203;
    // The measurement and experiment tables cannot be read by name through the table-rows request.
    QTest::newRow("measurement table by name") << DbapiRequest::tableRows("xpmeasure_tbl") << -203;
    QTest::newRow("experiment table by name") << DbapiRequest::tableRows("experiment_tbl") << -203;
    QTest::newRow("unknown table") << DbapiRequest::tableRows("users") << -203;
    QTest::newRow("count column of another table")
        << QByteArray("GET DBAPI=OPENCALL0 ID= PW= XTRA1= XTRA2= TBL=config_tbl COUNTFLD=deviceid")
        << -203;
    // Devices 9, 0 and -1 are refused; device 8 is accepted (see rowSetReplies), so the accepted
    // range here ends at 8.
    QTest::newRow("device 9") << DbapiRequest::deviceRow("xpstatus_tbl", 9) << -203;
    QTest::newRow("device 0") << DbapiRequest::deviceRow("xpsetup_tbl", 0) << -203;
    QTest::newRow("device -1") << DbapiRequest::deviceRow("xpsetup_tbl", -1) << -203;
    QTest::newRow("unknown key column")
        << QByteArray("GET DBAPI=OPENCALL1 ID= PW= XTRA1= XTRA2= TBL=xpstatus_tbl "
                      "COUNTFLD=deviceid KEY=owner CONDITION=1")
        << -203;
    QTest::newRow("empty condition")
        << QByteArray("GET DBAPI=OPENCALL1 ID= PW= XTRA1= XTRA2= TBL=config_tbl "
                      "COUNTFLD=devicedata KEY=configname CONDITION=")
        << -203;
    QTest::newRow("measurements of device 9")
        << DbapiRequest::measurements("EXP-A", false, 9, "Primary") << -203;
    QTest::newRow("unknown filter channel")
        << DbapiRequest::measurements("EXP-A", false, 3, "Tertiary") << -203;
    // The pass-phrase flag accepts only YES; NO is invalid rather than the same as no flag.
    QTest::newRow("pass-phrase flag other than YES")
        << QByteArray("GET DBAPI=MEASUREMENT_RECORDS ID=EXP-A PW=NO XTRA1=3 XTRA2=Primary") << -203;
    // running cannot be set through a status change, and a change for an unknown experiment is
    // refused.
    QTest::newRow("status running") << DbapiRequest::statusChange("EXP-R", "running") << -203;
    QTest::newRow("status of an unknown experiment")
        << DbapiRequest::statusChange("EXP-Z", "paused") << -203;
    // A PASS line with too few fields is refused with -203.
    QTest::newRow("pass-phrase line without ID") << QByteArray("PASS EXP-S") << -203;
}

void TestNetserverProtocol::errorCodes()
{
    QFETCH(QByteArray, line);
    QFETCH(qint32, code);
    ServerFixture server;
    auto client = server.logOn();
    QVERIFY(client);
    QByteArray request = Wire::line(line);
    // The pass-phrase string always follows a PASS line, as in real use, so the stream stays in
    // step after the error.
    if (line.startsWith("PASS"))
        request += Wire::string("some pass phrase");
    expectReply(*client, request, Wire::integer(code));
    expectInStep(*client);
}

void TestNetserverProtocol::databaseFailureAnswersMinus201()
{
    ServerFixture server;
    auto client = server.logOn();
    QVERIFY(client);
    // The table is dropped through the fixture's own connection while the client stays logged on.
    server.db().execute("DROP TABLE xpmeasure_tbl");
    expectReply(*client, Wire::line(DbapiRequest::measurements("EXP-A", false, 3, "Primary")),
                Wire::integer(-201));
    // A later request on another table is still answered normally, so a database error costs only
    // its own reply, not the connection.
    expectReply(*client, Wire::line(DbapiRequest::experimentSummary("EXP-A")),
                Wire::integer(0) + Wire::string("Summary of A"));
}

void TestNetserverProtocol::updateStatusIsSeenByTheNextRead()
{
    ServerFixture server;
    auto client = server.logOn();
    QVERIFY(client);
    // Counts EXP-R's measurements directly in the database, apart from the protocol.
    const auto measurementCount = [&] {
        Statement count(server.db().handle(),
                        "SELECT COUNT(*) FROM xpmeasure_tbl WHERE experimentid = 'EXP-R'");
        count.step();
        return count.integer(0);
    };
    // Returns the device's only row, or an empty list when the reply is an error or holds a row
    // count other than 1. value() on an empty list then returns an empty array and the comparison
    // fails cleanly.
    const auto deviceRow = [&](const QByteArray &table) {
        client->sendLine(DbapiRequest::deviceRow(table, 1));
        const RawClient::RowSet set = client->readRowSet();
        return set.ok && set.count == 1 ? set.rows.first() : QList<QByteArray>();
    };

    // Running: the demo step adds a measurement.
    QCOMPARE(DemoData::advance(server.db(), 40211.5), 1);
    // One demo step at day 40211.5 added a measurement to running EXP-R, taking its count from 1
    // to 2.
    QCOMPARE(measurementCount(), 2);

    expectReply(*client, Wire::line(DbapiRequest::statusChange("EXP-R", "paused")),
                Wire::integer(0));
    QList<QByteArray> status = deviceRow("xpstatus_tbl");
    // The status row has 26 cells: cell 4 holds the status in lower case, cell 14 the capitalised
    // display text, and a NULL cell is sent as the text "(NULL)".
    QCOMPARE(status.size(), 26);
    QCOMPARE(status.at(4), QByteArray("paused"));
    QCOMPARE(status.at(14), QByteArray("Paused"));
    QCOMPARE(status.at(19), QByteArray("(NULL)"));
    QCOMPARE(deviceRow("xpsetup_tbl").value(5), QByteArray("paused"));
    // Paused, EXP-R takes no step: advance returns 0 and its count stays at 2.
    QCOMPARE(DemoData::advance(server.db(), 40211.6), 0);
    QCOMPARE(measurementCount(), 2);

    expectReply(*client, Wire::line(DbapiRequest::statusChange("EXP-R", "stopped")),
                Wire::integer(0));
    status = deviceRow("xpstatus_tbl");
    QCOMPARE(status.at(4), QByteArray("stopped"));
    // Cell 8 is the end time, a day number; stopping sets it to within one day of now.
    QVERIFY(status.at(8) != "(NULL)"); // the end time
    QVERIFY(DayNumber::now() - status.at(8).toDouble() < 1.0);
    QCOMPARE(deviceRow("xpsetup_tbl").value(5), QByteArray("stopped"));
    QCOMPARE(DemoData::advance(server.db(), 40211.7), 0);
    QCOMPARE(measurementCount(), 2);

    // A stopped experiment is done: the workshop lists it; pausing it changes nothing.
    client->sendLine(DbapiRequest::experimentList());
    // Once stopped, EXP-R is listed among the finished experiments, which now number 3, and it
    // comes last.
    const RawClient::RowSet list = client->readRowSet();
    QVERIFY(list.ok);
    QCOMPARE(list.count, 3);
    QCOMPARE(list.rows.last().at(1), QByteArray("EXP-R"));
    // A status change on a stopped experiment still answers 0, but the status stays stopped.
    expectReply(*client, Wire::line(DbapiRequest::statusChange("EXP-R", "paused")),
                Wire::integer(0));
    QCOMPARE(deviceRow("xpstatus_tbl").value(4), QByteArray("stopped"));
}

void TestNetserverProtocol::numberCells_data()
{
    QTest::addColumn<double>("day");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QByteArray>("dayCell");
    QTest::addColumn<QByteArray>("countCell");
    // Each row gives day, sent in cell 5, and count, sent in cell 11, with the exact text expected
    // for each.
    QTest::newRow("fraction") << 40197.625 << qint64(7) << QByteArray("40197.625")
                              << QByteArray("7");
    QTest::newRow("whole day, no decimals")
        << 40198.0 << qint64(0) << QByteArray("40198") << QByteArray("0");
    // The day is rounded to at most 8 decimals: 40197.123456789 becomes 40197.12345679.
    QTest::newRow("eight decimals at most")
        << 40197.123456789 << qint64(-12) << QByteArray("40197.12345679") << QByteArray("-12");
    // 2147483648 is one past the largest 32-bit signed value, so the count must be handled as a
    // 64-bit number.
    QTest::newRow("negative") << -0.25 << qint64(2147483648) << QByteArray("-0.25")
                              << QByteArray("2147483648");
    // Longer than a buffer of 64 characters: every digit, nothing after them.
    QTest::newRow("largest values")
        << std::ldexp(1.0, 200) << std::numeric_limits<qint64>::min()
        << QByteArray("1606938044258990275541962092341162602522202993782792835301376")
        << QByteArray("-9223372036854775808");
}

void TestNetserverProtocol::numberCells()
{
    QFETCH(double, day);
    QFETCH(qint64, count);
    QFETCH(QByteArray, dayCell);
    QFETCH(QByteArray, countCell);
    ServerFixture server;
    // Written straight into device 1's status row; count is cast so that it binds as a long long
    // to ?2.
    Statement(server.db().handle(),
              "UPDATE xpstatus_tbl SET started = ?1, measurements = ?2 WHERE deviceid = 1")
        .bindAll(day, static_cast<long long>(count))
        .run();
    auto client = server.logOn();
    QVERIFY(client);
    QVERIFY(client->sendLine(DbapiRequest::deviceRow("xpstatus_tbl", 1)));
    const RawClient::RowSet set = client->readRowSet();
    QVERIFY(set.ok);
    QCOMPARE(set.count, 1);
    QCOMPARE(set.rows.at(0).at(5), dayCell);
    QCOMPARE(set.rows.at(0).at(11), countCell);
    expectInStep(*client);
}

void TestNetserverProtocol::longReplyKeepsItsCountWhileRowsArrive_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("two parts") << 500;
    // Long enough for two threads to read it whenever no row arrived since the reply began.
    QTest::newRow("ten parts") << 2500;
}

void TestNetserverProtocol::longReplyKeepsItsCountWhileRowsArrive()
{
    QFETCH(int, rows);
    ServerFixture server;
    // Each added row carries 4000 characters of absorbance text, so a few hundred rows make a
    // reply far larger than one piece.
    const std::string values(4000, '5');
    // Adds rows, each a Secondary measurement of EXP-A on device 3, inside one transaction per
    // call, resetting the statement before each bind.
    const auto addRows = [&](Database &db, int rows) {
        Transaction transaction(db);
        Statement insert(db, "INSERT INTO xpmeasure_tbl(experimentid, deviceid, filter, channel,"
                             " mdate, mtime, wells, absorbance) VALUES('EXP-A', 3, 2,"
                             " 'Secondary', 40198, '00:00:00', '101', ?1)");
        for (int row = 0; row < rows; ++row) {
            insert.reset();
            insert.bind(1, values);
            insert.run();
        }
        transaction.commit();
    };
    // Far more than the server sends in one piece.
    addRows(server.db(), rows);
    // Another writer adds rows to the same list, one at a time, while the replies go out.
    // It has a fixed allowance of rows per reply, so the work stays the same however slowly
    // the replies are read: a writer left to run free grows the list (and the log) faster
    // than a busy machine reads it, and the replies never end.
    constexpr int rowsPerReply = 40;
    // allowed is the total number of rows the writer may have added so far; added counts the rows
    // it has committed. Together they hold it to rowsPerReply rows per reply.
    struct Writer
    {
        std::mutex mutex;
        std::condition_variable wake;
        bool writing = true;
        int allowed = 0;
        std::atomic<int> added{0};
        std::atomic<bool> failed{false};
        std::thread thread;
        void allow(int more)
        {
            {
                const std::lock_guard lock(mutex);
                allowed += more;
            }
            wake.notify_all();
        }
        // Waits until the writer may add one more row; false once it is to stop.
        bool nextRow()
        {
            std::unique_lock lock(mutex);
            // Sleeps until stop is asked for or another row is allowed; allow() and the destructor
            // notify after changing the state under the mutex.
            wake.wait(lock, [&] { return !writing || added < allowed; });
            return writing;
        }
        // Declared after server, the writer is destroyed first: its thread is stopped and joined
        // while the database still exists.
        ~Writer()
        {
            {
                const std::lock_guard lock(mutex);
                writing = false;
            }
            wake.notify_all();
            if (thread.joinable())
                thread.join();
        }
    } writer;
    // The writer uses its own connection to the same file. Any exception stops it and sets failed
    // instead of ending the process.
    writer.thread = std::thread([&] {
        try {
            Database db(server.databasePath());
            while (writer.nextRow()) {
                addRows(db, 1);
                ++writer.added;
            }
        } catch (const std::exception &) {
            writer.failed = true;
        }
    });
    auto client = server.logOn();
    QVERIFY(client);
    // One row must be committed before any request, which proves the writer's connection works; a
    // failure to open shows as failed.
    writer.allow(1);
    QTRY_VERIFY(writer.added > 0 || writer.failed);
    QVERIFY(!writer.failed);
    qint32 previous = 0;
    for (int request = 0; request < 10; ++request) {
        // Taken before new rows are allowed, so every row counted here is committed before the
        // request is sent.
        const int addedBefore = writer.added;
        writer.allow(rowsPerReply);
        QVERIFY(client->sendLine(DbapiRequest::measurements("EXP-A", false, 3, "Secondary")));
        const RawClient::RowSet set = client->readRowSet();
        // The count that goes first is the number of rows that follow, all of one moment.
        QVERIFY(set.ok);
        QCOMPARE(set.rows.size(), set.count);
        // The count lies between the rows committed before the request and those counted after the
        // reply: with 500 rows and addedBefore 1 it is at least 501.
        QVERIFY(set.count >= rows + addedBefore);
        QVERIFY(set.count <= rows + writer.added);
        // Counts never fall between replies, and the row IDs within a reply rise strictly, so no
        // row is repeated or out of order.
        QVERIFY(set.count >= previous);
        previous = set.count;
        for (qsizetype row = 1; row < set.rows.size(); ++row)
            QVERIFY(set.rows.at(row).at(0).toLongLong() > set.rows.at(row - 1).at(0).toLongLong());
    }
    // The writer was allowed 1 + 10 * 40 = 401 rows in all, so it never exceeded that.
    QVERIFY(writer.added <= 1 + 10 * rowsPerReply);
    QVERIFY(!writer.failed);
    expectInStep(*client);
}

void TestNetserverProtocol::longRepliesReadByTwoThreads_data()
{
    // A reply's parts hold as many rows as its first one, about 250 of these.
    QTest::addColumn<int>("rows");
    // Rows below index 300 have firstBytes of text; every later row has laterBytes.
    QTest::addColumn<int>("firstBytes");   // the absorbance text of the first 300 rows
    QTest::addColumn<int>("laterBytes");   // and of the rest
    QTest::addColumn<bool>("interleaved"); // another experiment's row after each
    QTest::addColumn<bool>("shared");      // whether two threads read it
    QTest::newRow("three parts after the first: read alone")
        << 900 << 4000 << 4000 << false << false;
    // These rows expect the reply to be read by two threads, which SplitReader::splitReplies()
    // counts.
    QTest::newRow("nine parts after the first") << 2300 << 4000 << 4000 << false << true;
    QTest::newRow("a last part of one row") << 1261 << 4000 << 4000 << false << true;
    QTest::newRow("interleaved with another experiment") << 2000 << 4000 << 4000 << true << true;
    QTest::newRow("later rows three times as long") << 1500 << 4000 << 12000 << false << true;
}

void TestNetserverProtocol::longRepliesReadByTwoThreads()
{
    QFETCH(int, rows);
    QFETCH(int, firstBytes);
    QFETCH(int, laterBytes);
    QFETCH(bool, interleaved);
    QFETCH(bool, shared);
    ServerFixture server;
    // Each row's text names its row, so a row out of place, twice or missing shows.
    const auto absorbance = [&](int row) {
        // The text starts with "row N:" and is padded to its length with the letter 'a' + N % 26:
        // row 27 is "row 27:" followed by b's.
        std::string text = "row " + std::to_string(row) + ":";
        text.resize(size_t(row < 300 ? firstBytes : laterBytes), char('a' + row % 26));
        return text;
    };
    {
        Transaction transaction(server.db());
        Statement insert(server.db(),
                         "INSERT INTO xpmeasure_tbl(experimentid, deviceid, filter, channel, mdate,"
                         " mtime, wells, absorbance) VALUES(?1, 3, 2, 'Secondary', 40198,"
                         " '00:00:00', '101', ?2)");
        for (int row = 0; row < rows; ++row) {
            insert.reset();
            insert.bindAll(std::string("EXP-A"), absorbance(row));
            insert.run();
            // With interleaving, an EXP-B row of 100 x's follows each EXP-A row, so the EXP-A IDs
            // are not consecutive.
            if (interleaved) {
                insert.reset();
                insert.bindAll(std::string("EXP-B"), std::string(100, 'x'));
                insert.run();
            }
        }
        transaction.commit();
    }
    auto client = server.logOn();
    QVERIFY(client);
    for (int request = 0; request < 2; ++request) {
        // The counter of split replies before the request; after it, the counter must have grown
        // exactly when shared is true.
        const long long sharedBefore = SplitReader::splitReplies();
        QVERIFY(client->sendLine(DbapiRequest::measurements("EXP-A", false, 3, "Secondary")));
        const RawClient::RowSet set = client->readRowSet();
        QVERIFY(set.ok);
        // Every row arrives exactly once and in ID order, each with 12 cells, its own experiment
        // ID and its own text in cell 11.
        QCOMPARE(set.count, rows);
        QCOMPARE(set.rows.size(), qsizetype(rows));
        for (int row = 0; row < rows; ++row) {
            const QList<QByteArray> &cells = set.rows.at(row);
            QCOMPARE(cells.size(), 12);
            QCOMPARE(cells.at(1), QByteArray("EXP-A"));
            // On a mismatch, the message gives the expected row and the first 12 bytes of the text
            // that arrived there, which name the row it came from.
            QVERIFY2(
                cells.at(11).toStdString() == absorbance(row),
                ("row " + std::to_string(row) + " holds " + cells.at(11).left(12).toStdString())
                    .c_str());
            if (row > 0)
                QVERIFY(cells.at(0).toLongLong() > set.rows.at(row - 1).at(0).toLongLong());
        }
        QCOMPARE(SplitReader::splitReplies() > sharedBefore, shared);
    }
    // After two long replies, a short request is still answered in step.
    expectInStep(*client);
}

QTEST_GUILESS_MAIN(TestNetserverProtocol)
#include "tst_netserver_protocol.moc"
