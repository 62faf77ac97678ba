/*
 * Drives LoadExperimentRecord and LoadMeasurementRecords over a TcpClient against a ScriptedServer
 * that expects exact request lines and plays back replies built with Wire. Each test scripts the
 * server first, then connects the client, runs a load, and checks four things: the return value,
 * the rows handed to the sink, any message box caught by MessageBoxRecorder, and the override
 * cursor. Most tests end with checkFollowUp, a second record request on the same connection. It
 * passes only if the earlier load read exactly its own reply and left the client idle with no
 * hourglass.
 */
#include "net/measurements.h"
#include "net/netio.h"
#include "platform/Errors.h"
#include "platform/connection/TcpClient.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Wire.h"

#include <QGuiApplication>
#include <QLocale>
#include <QTest>

#include <cmath>

namespace {

// These are the three request lines the scripted server must see byte for byte. The record line
// ends in a blank because both extra fields are empty, and the secure line differs from the open
// one only in PW=YES.
const QByteArray recordLine = "GET DBAPI=EXPERIMENT_RECORD ID=E17 PW= XTRA1= XTRA2= ";
const QByteArray openLine = "GET DBAPI=MEASUREMENT_RECORDS ID=E17 PW= XTRA1=3 XTRA2=Secondary";
const QByteArray secureLine = "GET DBAPI=MEASUREMENT_RECORDS ID=E17 PW=YES XTRA1=3 XTRA2=Secondary";
// This is sent after secureLine as a separate Wire string, never inside the line, and requestBytes
// expects exactly that order.
const QByteArray phrase = "the accepted pass phrase of E17, 0123456789";

// A measurement row of twelve cells with the given value list (cell 11).
QList<QByteArray> measurementRow(const QByteArray &values,
                                 const QByteArray &time = "10:30:00",
                                 const QByteArray &filter = "3")
{
    // Decimal cells mix commas and points ("40197,5", "38.0"). From these cells
    // sinkReceivesParsedRow expects date 40197.5, temperatures 37.2 and 38.0, blank 0.041 and
    // wells {101, 102, 150}, so both separators must read the same.
    return {"71", "E17",  "3",    filter,  "Secondary",   "40197,5",
            time, "37,2", "38.0", "0,041", "101;102;150", values};
}

// An experiment record row of 21 cells; cell n holds "rn" unless set below.
QList<QByteArray> recordRow(const QByteArray &secure, const QByteArray &name = "Run")
{
    // Every cell first gets its own tag, so the row always has RecordCell::Count cells, and a cell
    // nobody sets still holds a distinct value.
    QList<QByteArray> cells;
    for (int c = 0; c < RecordCell::Count; ++c)
        cells.append("r" + QByteArray::number(c));
    cells[RecordCell::ExperimentId] = "E17";
    cells[RecordCell::DeviceNumber] = "3";
    cells[RecordCell::Name] = name;
    cells[RecordCell::Secure] = secure;
    return cells;
}

// The query is for E17, device 3, channel Secondary. The pass phrase is filled only when secure,
// so query(false) carries an empty one.
MeasurementQuery query(bool secure)
{
    return {QStringLiteral("E17"), QStringLiteral("3"), QStringLiteral("Secondary"), secure,
            secure ? QString::fromLatin1(phrase) : QString()};
}

// A follow-up request that shows the connection is still in step after a load.
void scriptFollowUp(ScriptedServer &server)
{
    // The name "In step" is what checkFollowUp looks for. If a load leaves bytes of its reply
    // unread, this reply is misread and the name check fails.
    server.expectLine(recordLine).send(Wire::rowSet({recordRow("0", "In step")}));
}

// Call this only after scriptFollowUp was queued on the same server. Besides the record, it checks
// that the load before undid the busy state and the override cursor.
void checkFollowUp(TcpClient &client)
{
    TExperimentRecord record;
    QVERIFY(LoadExperimentRecord(client, QStringLiteral("E17"), record));
    QCOMPARE(record.cell(RecordCell::Name), QStringLiteral("In step"));
    QVERIFY(!client.busy());
    QVERIFY(!QGuiApplication::overrideCursor());
}

} // namespace

// The shared record and measurement loading against a scripted server: the exact request
// bytes, every code and failure path, the feeding rule and the rows the sinks receive.
class TestRecordLoading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestBytes_data();
    void requestBytes();
    void lastRecordRowWins();
    void replyCodes_data();
    void replyCodes();
    void resetIsReportedAfterTheHourglass();
    void noConnection();
    void feedingRule_data();
    void feedingRule();
    void sinkExceptionReachesCallerAfterReply();
    void shortRowsRaiseAfterReply();
    void sinkReceivesParsedRow_data();
    void sinkReceivesParsedRow();
};

// The secure cell of the record row decides the expected bytes. "1" adds PW=YES and the pass
// phrase string, while "0" and "(NULL)" both give the open line with no phrase.
void TestRecordLoading::requestBytes_data()
{
    QTest::addColumn<QByteArray>("secureCell");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("open") << QByteArray("0") << Wire::line(recordLine) + Wire::line(openLine);
    QTest::newRow("secure") << QByteArray("1")
                            << Wire::line(recordLine) + Wire::line(secureLine) +
                                   Wire::string(phrase);
    QTest::newRow("null is not secure")
        << QByteArray("(NULL)") << Wire::line(recordLine) + Wire::line(openLine);
}

void TestRecordLoading::requestBytes()
{
    QFETCH(QByteArray, secureCell);
    QFETCH(QByteArray, expected);
    // Only the exact cell "1" counts as secure, which is why the "(NULL)" row expects the open
    // line.
    const bool secure = secureCell == "1";
    ScriptedServer server;
    // The record line of a secure experiment carries no pass phrase: anything after it would
    // not match the next step, and the server would close.
    server.expectLine(recordLine).send(Wire::rowSet({recordRow(secureCell)}));
    server.expectLine(secure ? secureLine : openLine);
    if (secure)
        server.expectString(phrase);
    server.send(Wire::rowSet({measurementRow("0.5")}));
    TcpClient client;
    server.startAndConnect(client);

    TExperimentRecord record;
    QVERIFY(LoadExperimentRecord(client, QStringLiteral("E17"), record));
    QCOMPARE(record.secure(), secure);
    // Not secure: a pass phrase the window may hold is not sent.
    MeasurementQuery request = query(true);
    request.secure = record.secure();
    int fed = 0;
    QVERIFY(LoadMeasurementRecords(client, request, [&](const TMeasurementRecord &) { ++fed; }));
    QCOMPARE(fed, 1);
    // Waiting for the script to finish before reading failures and received bytes keeps a late
    // mismatch from being missed.
    QVERIFY(server.waitFinished());
    QCOMPARE(server.failures(), QStringList());
    // received() holds every byte the client sent, so this also proves that nothing followed the
    // phrase or the open line.
    QCOMPARE(server.received(), expected);
}

void TestRecordLoading::lastRecordRowWins()
{
    ScriptedServer server;
    // The two rows differ in name and secure flag. Only the second may remain: name "Second", not
    // secure, and the setup built from the record is named "Second" too.
    server.expectLine(recordLine)
        .send(Wire::rowSet({recordRow("1", "First"), recordRow("0", "Second")}));
    scriptFollowUp(server);
    TcpClient client;
    server.startAndConnect(client);
    TExperimentRecord record;
    QVERIFY(LoadExperimentRecord(client, QStringLiteral("E17"), record));
    QCOMPARE(record.cell(RecordCell::Name), QStringLiteral("Second"));
    QVERIFY(!record.secure());
    QCOMPARE(record.setup().text(SetupItem::Name), QStringLiteral("Second"));
    checkFollowUp(client);
}

// Each reply is tried for both loads. A row count of 0 or an unlisted negative such as -7 fails
// without a box, while -203 and -205 fail with a box whose text names the server error.
void TestRecordLoading::replyCodes_data()
{
    QTest::addColumn<bool>("measurements"); // else the record
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("box"); // empty: no box
    for (const bool measurements : {false, true}) {
        const char *op = measurements ? "measurements" : "record";
        QTest::addRow("%s: no rows", op) << measurements << Wire::integer(0) << QString();
        QTest::addRow("%s: -203", op) << measurements << Wire::integer(-203)
                                      << QStringLiteral("Server error incorrect parameters in "
                                                        "DBAPI call");
        QTest::addRow("%s: -205", op) << measurements << Wire::integer(-205)
                                      << QStringLiteral("Server error password can not be empty");
        QTest::addRow("%s: other negative count", op)
            << measurements << Wire::integer(-7) << QString();
        // Here the row count 4 is accepted, and the error code arrives in place of the column
        // count.
        QTest::addRow("%s: column count -201", op)
            << measurements << Wire::integer(4) + Wire::integer(-201)
            << QStringLiteral("Server error database query");
    }
}

void TestRecordLoading::replyCodes()
{
    QFETCH(bool, measurements);
    QFETCH(QByteArray, reply);
    QFETCH(QString, box);
    ScriptedServer server;
    // The reply code alone ends the exchange, and the follow-up on the same connection checks that
    // nothing further was read or left unread.
    server.expectLine(measurements ? openLine : recordLine).send(reply);
    scriptFollowUp(server);
    TcpClient client;
    server.startAndConnect(client);
    MessageBoxRecorder boxes;
    int fed = 0;
    TExperimentRecord record;
    const bool loaded = measurements
                            ? LoadMeasurementRecords(client, query(false),
                                                     [&](const TMeasurementRecord &) { ++fed; })
                            : LoadExperimentRecord(client, QStringLiteral("E17"), record);
    QVERIFY(!loaded);
    QCOMPARE(fed, 0);
    // busyCursor() equal to {false} is what shows that the single box appeared with the hourglass
    // already gone.
    QCOMPARE(boxes.count(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty()) {
        QCOMPARE(boxes.last().text, box);
        QCOMPARE(boxes.last().title, QStringLiteral("Network Database"));
        QCOMPARE(boxes.last().flags, 0x30u);
        QCOMPARE(boxes.busyCursor(), QList<bool>{false});
    }
    checkFollowUp(client);
}

void TestRecordLoading::resetIsReportedAfterTheHourglass()
{
    // The reply announces 3 rows of 12 cells but sends one cell, pauses and then resets, so the
    // reset hits mid-row. No row is fed, one Socket Error box appears, and the cursor is restored
    // before it.
    ScriptedServer server;
    server.expectLine(openLine)
        .send(Wire::integer(3) + Wire::integer(12) + Wire::string("partial"))
        .stall(30)
        .reset();
    TcpClient client;
    server.startAndConnect(client);
    MessageBoxRecorder boxes;
    int fed = 0;
    QVERIFY(
        !LoadMeasurementRecords(client, query(false), [&](const TMeasurementRecord &) { ++fed; }));
    QCOMPARE(fed, 0);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Socket Error"));
    QVERIFY(boxes.last().text.startsWith(
        QStringLiteral("Exception while communicating (WSAECONNRESET): ")));
    QCOMPARE(boxes.busyCursor(), QList<bool>{false});
    QVERIFY(!QGuiApplication::overrideCursor());
}

// With a client that was never connected, both loads raise NoConnectionError instead of returning
// false, show no box and leave no override cursor.
void TestRecordLoading::noConnection()
{
    TcpClient client;
    MessageBoxRecorder boxes;
    TExperimentRecord record;
    try {
        LoadExperimentRecord(client, QStringLiteral("E17"), record);
        QFAIL("no exception");
    } catch (const NoConnectionError &error) {
        QCOMPARE(error.message(), QStringLiteral("No Connection"));
    }
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY_THROWS_EXCEPTION(
        NoConnectionError,
        LoadMeasurementRecords(client, query(true), [](const TMeasurementRecord &) {}));
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(boxes.count(), 0);
}

// Rows are fed in order up to the first whose value cell is empty or exactly "(NULL)". That row
// and all rows after it are dropped, and the load returns false. The match is exact, so "(null)"
// and " (NULL)" count as value lists and are fed.
void TestRecordLoading::feedingRule_data()
{
    QTest::addColumn<QList<QByteArray>>("valueCells");
    QTest::addColumn<int>("fed");
    QTest::addColumn<bool>("result");
    QTest::newRow("every row has values") << QList<QByteArray>{"1", "2", "3"} << 3 << true;
    QTest::newRow("third of five without values")
        << QList<QByteArray>{"1", "2", "(NULL)", "4", "5"} << 2 << false;
    QTest::newRow("first row empty") << QList<QByteArray>{"", "2", "3"} << 0 << false;
    QTest::newRow("last row without values") << QList<QByteArray>{"1", "2", "(NULL)"} << 2 << false;
    QTest::newRow("marker in lower case is a value list")
        << QList<QByteArray>{"1", "(null)", "3"} << 3 << true;
    QTest::newRow("marker after a blank is a value list")
        << QList<QByteArray>{" (NULL)", "2"} << 2 << true;
}

void TestRecordLoading::feedingRule()
{
    QFETCH(QList<QByteArray>, valueCells);
    QFETCH(int, fed);
    QFETCH(bool, result);
    // Each row's blank cell numbers it, so the test sees which rows were fed.
    QList<QList<QByteArray>> rows;
    for (const QByteArray &values : valueCells) {
        rows.append(measurementRow(values));
        // rows.size() right after the append is the 1-based position, so row k carries blank k,
        // for example 3 for the third row.
        rows.last()[MeasurementCell::Blank] = QByteArray::number(rows.size());
    }
    ScriptedServer server;
    server.expectLine(openLine).send(Wire::rowSet(rows));
    scriptFollowUp(server);
    TcpClient client;
    server.startAndConnect(client);
    MessageBoxRecorder boxes;
    QList<double> fedRows;
    QCOMPARE(
        LoadMeasurementRecords(client, query(false),
                               [&](const TMeasurementRecord &row) { fedRows.append(row.blank); }),
        result);
    // The rows fed are the first ones, in order.
    QCOMPARE(fedRows.size(), fed);
    for (int i = 0; i < fed; ++i)
        QCOMPARE(fedRows[i], double(i + 1));
    // Stopping at a row without values shows no box, even when the result is false.
    QCOMPARE(boxes.count(), 0);
    checkFollowUp(client);
}

// The ConvertError raised inside the sink on row 2 reaches the caller, yet checkFollowUp still
// passes. So the load reads the rest of the reply before the exception leaves it.
void TestRecordLoading::sinkExceptionReachesCallerAfterReply()
{
    // The second row's time is no time: a sink that needs the moment raises on it.
    ScriptedServer server;
    server.expectLine(openLine).send(
        Wire::rowSet({measurementRow("1"), measurementRow("2", "25:99"), measurementRow("3"),
                      measurementRow("4")}));
    scriptFollowUp(server);
    TcpClient client;
    server.startAndConnect(client);
    MessageBoxRecorder boxes;
    int calls = 0;
    try {
        LoadMeasurementRecords(client, query(false), [&](const TMeasurementRecord &row) {
            ++calls;
            // dateTime() is called only so that it raises on the unreadable time, and its value is
            // unused.
            row.dateTime();
        });
        QFAIL("no exception");
    } catch (const ConvertError &error) {
        QCOMPARE(error.message(), QStringLiteral("'25:99' is not a valid time"));
    }
    QCOMPARE(calls, 2); // no row is fed after the failing one
    QCOMPARE(boxes.count(), 0);
    checkFollowUp(client);
}

void TestRecordLoading::shortRowsRaiseAfterReply()
{
    // Dropping the last cell leaves each row one cell short, and all three loads then raise
    // ListIndexError. The follow-up shows that each failure still left the connection in step, and
    // fed stays 0 throughout.
    QList<QByteArray> shortMeasurement = measurementRow("1");
    shortMeasurement.removeLast();
    QList<QByteArray> shortRecord = recordRow("0");
    shortRecord.removeLast();
    ScriptedServer server;
    server.expectLine(openLine)
        .send(Wire::rowSet({shortMeasurement, shortMeasurement}))
        .expectLine(recordLine)
        .send(Wire::rowSet({shortRecord}))
        // A negative column count outside the error table makes rows without cells.
        .expectLine(openLine)
        .send(Wire::integer(2) + Wire::integer(-9));
    scriptFollowUp(server);
    TcpClient client;
    server.startAndConnect(client);
    int fed = 0;
    const auto sink = [&](const TMeasurementRecord &) { ++fed; };
    QVERIFY_THROWS_EXCEPTION(ListIndexError, LoadMeasurementRecords(client, query(false), sink));
    TExperimentRecord record;
    QVERIFY_THROWS_EXCEPTION(ListIndexError,
                             LoadExperimentRecord(client, QStringLiteral("E17"), record));
    QVERIFY_THROWS_EXCEPTION(ListIndexError, LoadMeasurementRecords(client, query(false), sink));
    QCOMPARE(fed, 0);
    checkFollowUp(client);
}

void TestRecordLoading::sinkReceivesParsedRow_data()
{
    // The same reply is parsed under a point locale and a comma locale, and the results must not
    // depend on the default QLocale.
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("point locale") << QLocale::c();
    QTest::newRow("decimal-comma locale") << QLocale(QLocale::German, QLocale::Germany);
}

void TestRecordLoading::sinkReceivesParsedRow()
{
    QFETCH(QLocale, locale);
    // The default locale is process-wide, so it is set back to C right after the load, before the
    // checks below can return early and leave it changed.
    QLocale::setDefault(locale);
    ScriptedServer server;
    server.expectLine(openLine).send(Wire::rowSet(
        {measurementRow("0.512;0;-0,003;;word;12abc;\"1,5\""), measurementRow("1", "noon", "x")}));
    TcpClient client;
    server.startAndConnect(client);
    QList<TMeasurementRecord> rows;
    bool hourglass = false;
    QVERIFY(LoadMeasurementRecords(client, query(false), [&](const TMeasurementRecord &row) {
        // This records whether the hourglass was up while the sink ran, since the load must keep
        // it up while feeding rows.
        hourglass = QGuiApplication::overrideCursor() != nullptr;
        rows.append(row);
    }));
    QLocale::setDefault(QLocale::c());
    QVERIFY(hourglass);
    QCOMPARE(rows.size(), 2);

    const TMeasurementRecord &row = rows[0];
    QCOMPARE(row.filter, 3);
    QCOMPARE(row.filterNumber(), 3);
    QCOMPARE(row.date, 40197.5);
    QCOMPARE(row.timeOfDay, QTime(10, 30));
    // Day 40197 is 19 January 2010; the date's fraction gives way to the time of day.
    QCOMPARE(row.dateTime(), 40197.0 + 10.5 / 24.0);
    QCOMPARE(row.cassetteTemperature, 37.2);
    QCOMPARE(row.coverTemperature, 38.0);
    QCOMPARE(row.blank, 0.041);
    QCOMPARE(row.wells, (std::vector<int>{101, 102, 150}));
    QCOMPARE(row.values.size(), size_t(7));
    QCOMPARE(row.values[0], 0.512);
    QCOMPARE(row.values[1], 0.0);
    QCOMPARE(row.values[2], -0.003);
    QVERIFY(std::isnan(row.values[3]));
    QVERIFY(std::isnan(row.values[4]));
    QCOMPARE(row.values[5], 12.0);
    QCOMPARE(row.values[6], 1.5);

    // What cannot be read is marked; each window decides what it means.
    const TMeasurementRecord &bad = rows[1];
    // NotAnInteger stays in the field without raising. Only filterNumber() and dateTime() raise,
    // and only when they are called.
    QCOMPARE(bad.filter, NotAnInteger);
    QVERIFY_THROWS_EXCEPTION(ConvertError, bad.filterNumber());
    QVERIFY(!bad.timeOfDay.isValid());
    QVERIFY_THROWS_EXCEPTION(ConvertError, bad.dateTime());
}

QTEST_MAIN(TestRecordLoading)
#include "tst_recordloading.moc"
