/*
 * Tests the network helpers: the exact text of each DBAPI request line, the integer and string
 * readers and writers, and the shared runners RunRowSetRequest, RunCodeRequest and
 * RunCodeStringRequest. A ScriptedServer plays the peer; it expects lines or strings from the
 * client, sends replies built with Wire, and can stall, close or reset the connection, and its
 * failures list records any mismatch. Many tests send a second request after the one under test to
 * prove the reply stream is still in step, so a runner that reads too much or too little of a
 * reply fails the follow-up. MessageBoxRecorder captures the error boxes the runners raise, so
 * their text, title and flags can be checked.
 */
#include "net/netio.h"
#include "platform/Errors.h"
#include "platform/connection/TcpClient.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Wire.h"

#include <QGuiApplication>
#include <QTest>

// The wire values, the request lines and the shared reply readers, against a scripted peer.
class TestNetio : public QObject
{
    Q_OBJECT

private:
    // The request most tests send: the status table row for device 3.
    static QByteArray statusLine() { return DbapiRequest::deviceRow("xpstatus_tbl", 3); }

private Q_SLOTS:
    void requestLines_data();
    void requestLines();
    void emptyTextIsFourZeroBytes();
    void nonPositiveLengthReadsNothingMore();
    void lastRowWinsAndStreamStaysInStep();
    void everyRowHasCellsOfItsOwn();
    void rowCountCodes_data();
    void rowCountCodes();
    void columnCountErrorFailsRequest();
    void shortRowRaisesAfterWholeReply();
    void noConnectionRestoresCursor();
    void codeReplies_data();
    void codeReplies();
    void passPhraseFollowsLine();
    void lineBreakInValueSendsNothing();
    void resetDuringReplyIsReported();
    void closeInsideCellRaises();
};

void TestNetio::requestLines_data()
{
    // Each row compares a built request line with its exact bytes, including trailing spaces and
    // empty fields.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("experiment list")
        << DbapiRequest::experimentList()
        << QByteArray("GET DBAPI=EXPERIMENTS_DONE_RECORDS ID= PW= XTRA1= XTRA2= ");
    QTest::newRow("record") << DbapiRequest::experimentRecord("X17")
                            << QByteArray("GET DBAPI=EXPERIMENT_RECORD ID=X17 PW= XTRA1= XTRA2= ");
    QTest::newRow("summary") << DbapiRequest::experimentSummary("X17")
                             << QByteArray("GET DBAPI=SUMMARY_FIELD ID=X17 PW= XTRA1= XTRA2= ");
    QTest::newRow("measurements open")
        << DbapiRequest::measurements("X17", false, 4, "Primary")
        << QByteArray("GET DBAPI=MEASUREMENT_RECORDS ID=X17 PW= XTRA1=4 XTRA2=Primary");
    // The secure flag writes PW=YES; without it PW stays empty.
    QTest::newRow("measurements secure")
        << DbapiRequest::measurements("X17", true, 8, "Secondary")
        << QByteArray("GET DBAPI=MEASUREMENT_RECORDS ID=X17 PW=YES XTRA1=8 XTRA2=Secondary");
    QTest::newRow("table rows")
        << DbapiRequest::tableRows("xpsetup_tbl")
        << QByteArray(
               "GET DBAPI=OPENCALL0 ID= PW= XTRA1= XTRA2= TBL=xpsetup_tbl COUNTFLD=deviceid");
    QTest::newRow("configuration")
        << DbapiRequest::deviceConfiguration()
        << QByteArray(
               "GET DBAPI=OPENCALL1 ID= PW= XTRA1= XTRA2= TBL=config_tbl COUNTFLD=devicedata "
               "KEY=configname CONDITION=\"DEFAULT\"");
    QTest::newRow("device row")
        << DbapiRequest::deviceRow("xpstatus_tbl", 3)
        << QByteArray(
               "GET DBAPI=OPENCALL1 ID= PW= XTRA1= XTRA2= TBL=xpstatus_tbl COUNTFLD=deviceid "
               "KEY=deviceid CONDITION=3");
    QTest::newRow("status change")
        << DbapiRequest::statusChange("X17", "paused")
        << QByteArray("PUT DBAPI=UPDATE_STATUS ID=X17 XTRA1=paused XTRA2=");
    QTest::newRow("pass phrase") << DbapiRequest::passPhraseCheck("X17")
                                 << QByteArray("PASS ID=X17");
}

void TestNetio::requestLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, expected);
    QCOMPARE(line, expected);
}

void TestNetio::emptyTextIsFourZeroBytes()
{
    ScriptedServer server;
    // The empty string must go out as four zero bytes, and "abc" as Wire::string builds it, in
    // that order.
    server.expect(QByteArray(4, '\0')).expect(Wire::string("abc"));
    TcpClient client;
    server.startAndConnect(client);
    WriteNetString(client, QByteArray());
    WriteNetString(client, "abc");
    QVERIFY(server.waitFinished());
    QCOMPARE(server.failures(), QStringList());
}

void TestNetio::nonPositiveLengthReadsNothingMore()
{
    ScriptedServer server;
    // A zero length and a negative length each read as an empty string that takes only their four
    // length bytes, so the integer and string after them still line up.
    server.send(Wire::integer(0) + Wire::integer(-5) + Wire::integer(0x01020304) +
                Wire::string("xy"));
    TcpClient client;
    server.startAndConnect(client);
    QCOMPARE(ReadNetString(client), QByteArray());
    QCOMPARE(ReadNetString(client), QByteArray());
    QCOMPARE(ReadNetInteger(client), 0x01020304);
    QCOMPARE(ReadNetString(client), QByteArray("xy"));
}

void TestNetio::lastRowWinsAndStreamStaysInStep()
{
    ScriptedServer server;
    // The first reply has three rows and the second one row; both are read with the same handler.
    server.expectLine(statusLine())
        .send(Wire::rowSet({{"1", "a"}, {"2", "b"}, {"3", "c"}}))
        .expectLine(statusLine())
        .send(Wire::rowSet({{"9", "z"}}));
    TcpClient client;
    server.startAndConnect(client);
    QByteArray kept;
    int rows = 0;
    const auto keep = [&](const RowCells &cells) {
        ++rows;
        kept = cells.at(1);
    };
    ReplyOutcome outcome = RunRowSetRequest(client, statusLine(), keep);
    QCOMPARE(outcome.status, ReplyOutcome::Done);
    // The outcome's code equals the three rows the reply held.
    QCOMPARE(outcome.code, 3);
    QCOMPARE(rows, 3);
    // Each row overwrites kept, so the last row's second cell remains.
    QCOMPARE(kept, QByteArray("c"));
    outcome = RunRowSetRequest(client, statusLine(), keep);
    QCOMPARE(kept, QByteArray("z"));
    QVERIFY(server.waitFinished());
    QCOMPARE(server.failures(), QStringList());
    // busy must be false once the runner has finished, here after success and in later tests after
    // failures.
    QVERIFY(!client.busy());
}

void TestNetio::everyRowHasCellsOfItsOwn()
{
    // The rows are read into the same cells one after the other. Each row must show its own
    // bytes, none of the row before (a cell that shrinks or empties), and a copy that a
    // handler keeps must keep its bytes while the rows after it are read. A cell larger than
    // what one read of the socket takes, and a reply that comes in pieces, arrive whole.
    const QByteArray large(300 * 1024, 'L');
    const QList<QList<QByteArray>> rows = {
        {"first", large, "x"},
        {"", "short", ""},
        {"third row", "", QByteArray(5000, 'm')},
        {"4", large.left(70000) + "end", "y"},
    };
    const QByteArray reply = Wire::rowSet(rows);
    ScriptedServer server;
    server.expectLine(statusLine());
    // The reply goes out in 65521-byte pieces with a short stall after each, so cells and length
    // fields are split across reads.
    for (qsizetype at = 0; at < reply.size(); at += 65521)
        server.send(reply.mid(at, 65521)).stall(5);
    TcpClient client;
    server.startAndConnect(client);
    QList<QList<QByteArray>> seen;
    // The handler copies every cell out, so a later row that overwrote the shared cells would show
    // up as a mismatch.
    const ReplyOutcome outcome = RunRowSetRequest(client, statusLine(), [&](const RowCells &row) {
        QList<QByteArray> cells;
        for (int c = 0; c < row.count(); ++c)
            cells.append(row.at(c));
        seen.append(cells);
    });
    QCOMPARE(outcome.status, ReplyOutcome::Done);
    QCOMPARE(seen.size(), rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r)
        QCOMPARE(seen.at(r), rows.at(r));
    QVERIFY(server.waitFinished());
    QCOMPARE(server.failures(), QStringList());
}

void TestNetio::rowCountCodes_data()
{
    // Each row gives the row count the server sends on its own, the status it must give and the
    // error box text, which is empty when no box is shown.
    QTest::addColumn<qint32>("count");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << 0 << int(ReplyOutcome::Empty) << QString();
    QTest::newRow("-201") << -201 << int(ReplyOutcome::Failed) << "Server error database query";
    QTest::newRow("-202") << -202 << int(ReplyOutcome::Failed) << "Server error invalid DBAPI call";
    QTest::newRow("-203") << -203 << int(ReplyOutcome::Failed)
                          << "Server error incorrect parameters in DBAPI call";
    QTest::newRow("-204") << -204 << int(ReplyOutcome::Failed)
                          << "Server error exception raised during call";
    QTest::newRow("-205") << -205 << int(ReplyOutcome::Failed)
                          << "Server error password can not be empty";
    // Negative codes outside -201 to -205 give OtherCode and show no box.
    QTest::newRow("-7") << -7 << int(ReplyOutcome::OtherCode) << QString();
    QTest::newRow("-200") << -200 << int(ReplyOutcome::OtherCode) << QString();
}

void TestNetio::rowCountCodes()
{
    QFETCH(qint32, count);
    QFETCH(int, status);
    QFETCH(QString, message);
    // Nothing follows a code: the next request must find its own reply.
    ScriptedServer server;
    server.expectLine(statusLine())
        .sendInteger(count)
        .expectLine(statusLine())
        .send(Wire::rowSet({{"ok"}}));
    TcpClient client;
    server.startAndConnect(client);
    MessageBoxRecorder boxes;
    int rows = 0;
    const ReplyOutcome outcome =
        RunRowSetRequest(client, statusLine(), [&](const RowCells &) { ++rows; });
    QCOMPARE(int(outcome.status), status);
    QCOMPARE(rows, 0);
    if (message.isEmpty()) {
        QCOMPARE(boxes.count(), 0);
    } else {
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, message);
        QCOMPARE(boxes.last().title, QStringLiteral("Network Database"));
        QCOMPARE(boxes.last().flags, 0x30u);
    }
    QByteArray cell;
    // The follow-up request must read its own one-row reply, proving that nothing followed the
    // code.
    RunRowSetRequest(client, statusLine(), [&](const RowCells &cells) { cell = cells.at(0); });
    QCOMPARE(cell, QByteArray("ok"));
    QVERIFY(server.waitFinished());
    QCOMPARE(server.failures(), QStringList());
}

void TestNetio::columnCountErrorFailsRequest()
{
    ScriptedServer server;
    // Row count 2, then column count -203: an error in the column count fails the whole request
    // with the -203 message.
    server.expectLine(statusLine()).send(Wire::integer(2) + Wire::integer(-203));
    TcpClient client;
    server.startAndConnect(client);
    MessageBoxRecorder boxes;
    const ReplyOutcome outcome = RunRowSetRequest(client, statusLine(), [](const RowCells &) {});
    QCOMPARE(outcome.status, ReplyOutcome::Failed);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("Server error incorrect parameters in DBAPI call"));
}

void TestNetio::shortRowRaisesAfterWholeReply()
{
    ScriptedServer server;
    server.expectLine(statusLine())
        .send(Wire::rowSet({{"a", "b"}, {"c", "d"}}))
        .expectLine(statusLine())
        .send(Wire::rowSet({{"next", "row", "here"}}))
        // A negative column count outside the error table makes every row empty.
        .expectLine(statusLine())
        .send(Wire::integer(2) + Wire::integer(-9))
        // So does a column count of 0, however many rows the reply claims.
        .expectLine(statusLine())
        .send(Wire::integer(0x7fffffff) + Wire::integer(0))
        .expectLine(statusLine())
        .send(Wire::rowSet({{"in step"}}));
    TcpClient client;
    server.startAndConnect(client);
    int rows = 0;
    const auto needsThird = [&](const RowCells &cells) {
        ++rows;
        (void)cells.at(2);
    };
    // The handler throws at the first row, which has only two cells; the runner still reads the
    // second row before the exception leaves, as the later in-step request shows.
    QVERIFY_THROWS_EXCEPTION(ListIndexError, RunRowSetRequest(client, statusLine(), needsThird));
    QCOMPARE(rows, 1); // the handler is not called again once it failed, but the rows are read
    rows = 0;
    // This reply has three cells, so the handler reaches the third and runs once.
    RunRowSetRequest(client, statusLine(), needsThird);
    QCOMPARE(rows, 1);
    const auto needsFirst = [](const RowCells &c) { (void)c.at(0); };
    // Both replies give rows with no cells, so the first cell access throws; the last request
    // still reads its own row.
    QVERIFY_THROWS_EXCEPTION(ListIndexError, RunRowSetRequest(client, statusLine(), needsFirst));
    QVERIFY_THROWS_EXCEPTION(ListIndexError, RunRowSetRequest(client, statusLine(), needsFirst));
    QByteArray cell;
    RunRowSetRequest(client, statusLine(), [&](const RowCells &c) { cell = c.at(0); });
    QCOMPARE(cell, QByteArray("in step"));
    QVERIFY(!client.busy());
}

void TestNetio::noConnectionRestoresCursor()
{
    TcpClient client;
    // No override cursor is set beforehand, and each failing call must leave none afterwards, so
    // any cursor set for the request is restored when the exception leaves.
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY_THROWS_EXCEPTION(NoConnectionError,
                             RunRowSetRequest(client, statusLine(), [](const RowCells &) {}));
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY_THROWS_EXCEPTION(NoConnectionError, RunCodeRequest(client, "PASS ID=1"));
    QVERIFY(!QGuiApplication::overrideCursor());
    // Repeated outside the macro to check the message the exception carries.
    try {
        RunCodeRequest(client, "PASS ID=1");
    } catch (const NoConnectionError &e) {
        QCOMPARE(e.message(), QStringLiteral("No Connection"));
    }
}

void TestNetio::codeReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("boxes");
    // Each row gives the server's reply to the summary request, the status, the text read and the
    // number of error boxes.
    QTest::newRow("done with text") << Wire::integer(0) + Wire::string("Summary text")
                                    << int(ReplyOutcome::Done) << QByteArray("Summary text") << 0;
    QTest::newRow("server error") << Wire::integer(-201) << int(ReplyOutcome::Failed)
                                  << QByteArray() << 1;
    QTest::newRow("other code") << Wire::integer(-102) << int(ReplyOutcome::OtherCode)
                                << QByteArray() << 0;
}

void TestNetio::codeReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    QFETCH(QByteArray, text);
    QFETCH(int, boxes);
    const QByteArray line = DbapiRequest::experimentSummary("E1");
    ScriptedServer server;
    server.expectLine(line).send(reply).expectLine(line).send(Wire::integer(0) +
                                                              Wire::string("again"));
    TcpClient client;
    server.startAndConnect(client);
    MessageBoxRecorder recorder;
    QByteArray got;
    // got must hold the text on Done and stay empty on the other outcomes.
    QCOMPARE(int(RunCodeStringRequest(client, line, &got).status), status);
    QCOMPARE(got, text);
    QCOMPARE(recorder.count(), boxes);
    // The repeat request reads its own reply, proving that the failed or other-code reply left
    // nothing unread.
    RunCodeStringRequest(client, line, &got);
    QCOMPARE(got, QByteArray("again"));
}

void TestNetio::passPhraseFollowsLine()
{
    const QByteArray phrase(40, 'p');
    ScriptedServer server;
    // The pass phrase goes out as a separate string after the request line, and a single 0 answers
    // it.
    server.expectLine("PASS ID=E9").expectString(phrase).sendInteger(0);
    TcpClient client;
    server.startAndConnect(client);
    const ReplyOutcome outcome =
        RunCodeRequest(client, DbapiRequest::passPhraseCheck("E9"), {phrase});
    QCOMPARE(outcome.status, ReplyOutcome::Done);
    QVERIFY(server.waitFinished());
    QCOMPARE(server.failures(), QStringList());
}

void TestNetio::lineBreakInValueSendsNothing()
{
    // An ID from a server row that holds a line break must not smuggle in a request.
    const QByteArray id = "E1\r\nPUT DBAPI=UPDATE_STATUS ID=E2 XTRA1=stopped XTRA2=";
    ScriptedServer server;
    server.expectLine(statusLine()).send(Wire::rowSet({{"ok"}}));
    TcpClient client;
    server.startAndConnect(client);
    for (const QByteArray &line :
         {DbapiRequest::statusChange(id, "paused"), DbapiRequest::passPhraseCheck(id),
          DbapiRequest::experimentRecord("E1\n")}) {
        // Each line holds a line break, so the runner throws before sending and leaves the client
        // idle.
        QVERIFY_THROWS_EXCEPTION(Exception, RunCodeRequest(client, line));
        QVERIFY(!client.busy());
    }
    QByteArray cell;
    RunRowSetRequest(client, statusLine(), [&](const RowCells &c) { cell = c.at(0); });
    QCOMPARE(cell, QByteArray("ok"));
    QVERIFY(server.waitFinished());
    // The server received only the status line, so none of the three lines reached it.
    QCOMPARE(server.received(), Wire::line(statusLine()));
}

void TestNetio::resetDuringReplyIsReported()
{
    ScriptedServer server;
    // Row count 5, column count 2 and one cell, then a pause and a reset in the middle of the
    // reply.
    server.expectLine(statusLine())
        .send(Wire::integer(5) + Wire::integer(2) + Wire::string("a"))
        .stall(50)
        .reset();
    TcpClient client;
    server.startAndConnect(client);
    MessageBoxRecorder boxes;
    const ReplyOutcome outcome = RunRowSetRequest(client, statusLine(), [](const RowCells &) {});
    // A reset is reported as Failed with one socket error box, not thrown, and leaves the client
    // disconnected, idle and with the cursor restored.
    QCOMPARE(outcome.status, ReplyOutcome::Failed);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Socket Error"));
    QVERIFY(boxes.last().text.startsWith(
        QStringLiteral("Exception while communicating (WSAECONNRESET): Socket Error # 10054")));
    QVERIFY(!client.connected());
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!client.busy());
}

void TestNetio::closeInsideCellRaises()
{
    // A length larger than what follows, then an orderly close: the reader must not wait.
    ScriptedServer server;
    server.expectLine(statusLine())
        .send(Wire::integer(1) + Wire::integer(1) + Wire::integer(1000) + "only a few bytes")
        .close();
    TcpClient client;
    server.startAndConnect(client);
    MessageBoxRecorder boxes;
    QVERIFY_THROWS_EXCEPTION(ConnectionClosedError,
                             RunRowSetRequest(client, statusLine(), [](const RowCells &) {}));
    // A close raises ConnectionClosedError and shows no box, unlike the reset above.
    QCOMPARE(boxes.count(), 0);
    QVERIFY(!client.connected());
    QVERIFY(!client.busy());
}

QTEST_MAIN(TestNetio)
#include "tst_netio.moc"
