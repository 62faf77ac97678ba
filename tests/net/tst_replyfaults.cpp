#include "app/zel.h"
#include "common/ExperimentRecord.h"
#include "common/MeasurementRecord.h"
#include "net/logon.h"
#include "net/measurements.h"
#include "net/netio.h"
#include "net/securebf.h"
#include "platform/Errors.h"
#include "platform/connection/TcpClient.h"
#include "tests/support/Component.h"
#include "tests/support/Drive.h"
#include "tests/shell/LoginScript.h"
#include "tests/shell/ShellTestMain.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Wire.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const QByteArray statusLine = DbapiRequest::deviceRow("xpstatus_tbl", 3);
const QByteArray phrase = "the accepted pass phrase of E17, 0123456789";

// How a request ended, as its caller sees it.
struct Ending
{
    bool returned = false;      // the request returned rather than raised
    bool succeeded = false;     // ... with its success result, holding what the reply said
    QString raised;             // the kind of the exception that reached the caller
    int socketError = 0;        // its error number, for a SocketError
    int fed = 0;                // whole rows that reached the row handler or sink
    bool rowsAsSent = true;     // each of them held the cells of its row in the reply
    bool callerWritten = false; // the caller's own variables (record, text, WIN.INI) changed
    QString trouble;            // anything else that went another way (a dialog, say)
};

// Where a request runs: the main window's connection, and the peer's port for a command
// that makes the connection itself.
struct Peer
{
    TZelForm *form;
    quint16 port;
    TcpClient &client() const { return form->connection(); }
};

// One kind of reply the client reads, with the request that asks for it and a caller.
struct ReplyKind
{
    const char *name;
    QByteArray request;       // the bytes the client sends
    QByteArray reply;         // the whole reply
    QList<qsizetype> rowEnds; // for row sets fed to a handler: where each row is complete
    bool requestConventions;  // 10054 shows the Socket Error box and the request fails;
                              // else (the logon) it reaches the caller as it is
    bool connects;            // the command makes the connection itself
    std::function<void(const Peer &, Ending &)> run;
};

QByteArray rowSet(const QList<QList<QByteArray>> &rows, QList<qsizetype> *rowEnds)
{
    QByteArray out = Wire::integer(qint32(rows.size())) + Wire::integer(qint32(rows[0].size()));
    for (const auto &row : rows) {
        for (const QByteArray &cell : row)
            out += Wire::string(cell);
        rowEnds->append(out.size());
    }
    return out;
}

// A measurement row whose blank cell numbers it.
QList<QByteArray> measurementRow(int number)
{
    return {"",        "",         "",   "3",  "",
            "40197",   "10:30:00", "37", "38", QByteArray::number(number),
            "101;102", "0.5;0.25"};
}

QList<QByteArray> recordRow(const QByteArray &name)
{
    QList<QByteArray> cells(RecordCell::Count, "x");
    cells[RecordCell::Name] = name;
    return cells;
}

QString winIni()
{
    return qEnvironmentVariable("VASTEL_WININI");
}

bool hostStored()
{
    return QSettings(winIni(), QSettings::IniFormat).contains(QStringLiteral("VastelDoviru/Host"));
}

QList<ReplyKind> makeReplyKinds()
{
    QList<ReplyKind> kinds;

    {
        const QList<QList<QByteArray>> rows = {{"3", "E17", "running"}, {"4", "", "(NULL)"}};
        ReplyKind kind{"row set", Wire::line(statusLine), {}, {}, true, false, {}};
        kind.reply = rowSet(rows, &kind.rowEnds);
        kind.run = [rows](const Peer &peer, Ending &e) {
            const ReplyOutcome outcome =
                RunRowSetRequest(peer.client(), statusLine, [&](const RowCells &row) {
                    if (row.count() != 3 || row.at(0) != rows[e.fed][0] ||
                        row.at(2) != rows[e.fed][2])
                        e.rowsAsSent = false;
                    ++e.fed;
                });
            e.returned = true;
            e.succeeded = outcome.status == ReplyOutcome::Done && outcome.code == 2;
        };
        kinds.append(kind);
    }
    {
        const QByteArray line = DbapiRequest::measurements("E17", true, 3, "Primary");
        ReplyKind kind{
            "measurements", Wire::line(line) + Wire::string(phrase), {}, {}, true, false, {}};
        kind.reply = rowSet({measurementRow(1), measurementRow(2)}, &kind.rowEnds);
        kind.run = [](const Peer &peer, Ending &e) {
            const MeasurementQuery query{QStringLiteral("E17"), QStringLiteral("3"),
                                         QStringLiteral("Primary"), true,
                                         QString::fromLatin1(phrase)};
            e.succeeded =
                LoadMeasurementRecords(peer.client(), query, [&](const TMeasurementRecord &row) {
                    if (row.blank != e.fed + 1 || row.values != std::vector{0.5, 0.25})
                        e.rowsAsSent = false;
                    ++e.fed;
                });
            e.returned = true;
        };
        kinds.append(kind);
    }
    {
        // Two rows: the last one wins, and a reply that breaks off in the second one must
        // not leave the first in the caller's record.
        QList<qsizetype> unused;
        ReplyKind kind{"experiment record",
                       Wire::line(DbapiRequest::experimentRecord("E17")),
                       rowSet({recordRow("First"), recordRow("Second")}, &unused),
                       {},
                       true,
                       false,
                       {}};
        kind.run = [](const Peer &peer, Ending &e) {
            TExperimentRecord record;
            record.cells[RecordCell::Name] = QStringLiteral("as it was");
            const auto look = qScopeGuard([&] {
                e.callerWritten = record.cell(RecordCell::Name) != QStringLiteral("as it was");
            });
            e.succeeded = LoadExperimentRecord(peer.client(), QStringLiteral("E17"), record) &&
                          record.cell(RecordCell::Name) == QStringLiteral("Second");
            e.returned = true;
        };
        kinds.append(kind);
    }
    {
        const QByteArray line = DbapiRequest::statusChange("E17", "paused");
        ReplyKind kind{"code", Wire::line(line), Wire::integer(0), {}, true, false, {}};
        kind.run = [line](const Peer &peer, Ending &e) {
            e.succeeded = RunCodeRequest(peer.client(), line).succeeded();
            e.returned = true;
        };
        kinds.append(kind);
    }
    {
        ReplyKind kind{"pass-phrase check",
                       Wire::line(DbapiRequest::passPhraseCheck("E17")) + Wire::string(phrase),
                       Wire::integer(0),
                       {},
                       true,
                       false,
                       {}};
        kind.run = [](const Peer &peer, Ending &e) {
            e.succeeded = CheckExperimentPassPhrase(peer.client(), QStringLiteral("E17"),
                                                    QString::fromLatin1(phrase));
            e.returned = true;
        };
        kinds.append(kind);
    }
    {
        const QByteArray line = DbapiRequest::experimentSummary("E17");
        ReplyKind kind{"code plus text",
                       Wire::line(line),
                       Wire::integer(0) + Wire::string("Summary of E17"),
                       {},
                       true,
                       false,
                       {}};
        kind.run = [line](const Peer &peer, Ending &e) {
            QByteArray text = "as it was";
            const auto look = qScopeGuard([&] { e.callerWritten = text != "as it was"; });
            e.succeeded = RunCodeStringRequest(peer.client(), line, &text).succeeded() &&
                          text == "Summary of E17";
            e.returned = true;
        };
        kinds.append(kind);
    }
    {
        ReplyKind kind{
            "logon", Wire::string("pw") + Wire::string(""), Wire::integer(0), {}, false, false, {}};
        kind.run = [](const Peer &peer, Ending &e) {
            e.succeeded = LogonExchange(peer.client(), QStringLiteral("pw"), QString()) == 0;
            e.returned = true;
        };
        kinds.append(kind);
    }
    {
        // The connect command: its dialog, the connect, the logon, and WIN.INI only after a
        // logon that came back.
        ReplyKind kind{"connect command",
                       Wire::string("pw") + Wire::string(""),
                       Wire::integer(0),
                       {},
                       false,
                       true,
                       {}};
        kind.run = [](const Peer &peer, Ending &e) {
            const auto look = qScopeGuard([&] { e.callerWritten = hostStored(); });
            LoginScript script(
                {typeAndConnect(QStringLiteral("127.0.0.1"), peer.port, QStringLiteral("pw"))});
            const auto played =
                qScopeGuard([&] { e.trouble = script.failures().join(QLatin1Char('\n')); });
            component<QAction>(peer.form, "ConnecttoVessalyteCNetworkServer1")->trigger();
            e.succeeded = hostStored();
            e.returned = true;
        };
        kinds.append(kind);
    }
    return kinds;
}

const QList<ReplyKind> &replyKinds()
{
    static const QList<ReplyKind> kinds = makeReplyKinds();
    return kinds;
}

// Runs a request and notes how it ended. A request still running after a few seconds is
// ended by closing the connection and reported as hung.
Ending play(TcpClient &client, const std::function<void(Ending &)> &run, bool *hung)
{
    Ending e;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        *hung = true;
        client.closeConnection();
    });
    watchdog.start(5000);
    try {
        run(e);
    } catch (const SocketError &error) {
        e.raised = error.kind();
        e.socketError = error.errorCode();
    } catch (const Exception &error) {
        e.raised = error.kind();
    }
    return e;
}

Ending play(const ReplyKind &kind, const Peer &peer, bool *hung)
{
    return play(
        peer.client(), [&](Ending &e) { kind.run(peer, e); }, hung);
}

} // namespace

// Every reply kind the client reads, broken off by the server at every byte with an orderly
// close and with a reset, and stalled until the user disconnects: each request ends in its
// failure path, at once, with the hourglass gone, the connection closed and free, and no
// caller holding values of a reply that failed. Also the bounds on what a reply row may hold.
class TestReplyFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_form = new TZelForm; }
    void cleanupTestCase() { delete m_form; }
    void init() { QFile::remove(winIni()); }

    void cutAtEveryByte_data();
    void cutAtEveryByte();
    void disconnectEndsAStall_data();
    void disconnectEndsAStall();
    void rowBounds_data();
    void rowBounds();

private:
    TZelForm *m_form = nullptr;
};

void TestReplyFaults::cutAtEveryByte_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("reset");
    for (int k = 0; k < replyKinds().size(); ++k) {
        for (const bool reset : {false, true}) {
            QTest::addRow("%s, %s", replyKinds()[k].name, reset ? "reset" : "orderly close")
                << k << reset;
        }
    }
}

void TestReplyFaults::cutAtEveryByte()
{
    QFETCH(int, kind);
    QFETCH(bool, reset);
    const ReplyKind &reply = replyKinds()[kind];
    TcpClient &client = m_form->connection();
    // The last cut is no cut: the whole reply, which shows that the fixture is one the
    // request takes.
    for (qsizetype cut = 0; cut <= reply.reply.size(); ++cut) {
        const bool whole = cut == reply.reply.size();
        const QByteArray at = "cut at byte " + QByteArray::number(cut);
        QFile::remove(winIni());
        ScriptedServer server;
        server.expect(reply.request).send(reply.reply.left(cut));
        if (reset)
            server.reset();
        else
            server.close();
        if (reply.connects)
            server.start();
        else
            server.startAndConnect(client);
        QSignalSpy closed(&client, &TcpClient::connectionClosed);
        MessageBoxRecorder boxes;
        bool hung = false;
        const Ending e = play(reply, {m_form, server.port()}, &hung);

        QVERIFY2(!hung, at.constData());
        QVERIFY2(server.waitFinished(), at.constData());
        QVERIFY2(server.failures().isEmpty(),
                 (at + ": " + server.failures().join(u' ').toUtf8()).constData());
        QVERIFY2(!QGuiApplication::overrideCursor(), at.constData());
        QVERIFY2(!client.busy(), at.constData());
        QVERIFY2(e.rowsAsSent, at.constData());
        QVERIFY2(e.trouble.isEmpty(), (at + ": " + e.trouble.toUtf8()).constData());
        if (!reply.rowEnds.isEmpty()) {
            // A row reaches the handler once all its cells are there, never before.
            const auto complete = std::count_if(reply.rowEnds.begin(), reply.rowEnds.end(),
                                                [cut](qsizetype end) { return end <= cut; });
            QVERIFY2(e.fed == complete,
                     (at + ": rows fed " + QByteArray::number(e.fed)).constData());
        }
        if (whole) {
            QVERIFY2(e.returned && e.succeeded, (at + ": " + e.raised.toUtf8()).constData());
            QVERIFY2(boxes.count() == 0, at.constData());
            client.closeConnection();
            continue;
        }

        // A stream cut in the middle of a reply cannot be used again: the client closed it
        // (once), and nothing of the reply stays with the caller.
        QVERIFY2(closed.count() == 1, at.constData());
        QVERIFY2(!client.connected(), at.constData());
        QVERIFY2(!e.callerWritten, at.constData());
        if (reply.connects) {
            // The connect command tells the user that the connection broke off, and ends.
            QVERIFY2(e.returned && !e.succeeded, (at + ": " + e.raised.toUtf8()).constData());
            QVERIFY2(boxes.count() == 1, at.constData());
            QCOMPARE(boxes.last().title, QStringLiteral("Socket Error"));
            QCOMPARE(boxes.last().flags, 0x30u);
            const QString shown =
                reset ? QStringLiteral("Exception while communicating (WSAECONNRESET): ")
                      : QStringLiteral("Exception while communicating: Connection Closed");
            QVERIFY2(boxes.last().text.startsWith(shown),
                     (at + ": " + boxes.last().text.toUtf8()).constData());
            QCOMPARE(boxes.busyCursor(), QList<bool>{false});
        } else if (!reset) {
            QVERIFY2(e.raised == QStringLiteral("ConnectionClosed"),
                     (at + ": " + e.raised.toUtf8()).constData());
            QVERIFY2(boxes.count() == 0, at.constData());
        } else if (reply.requestConventions) {
            QVERIFY2(e.returned && !e.succeeded, (at + ": " + e.raised.toUtf8()).constData());
            QVERIFY2(boxes.count() == 1, at.constData());
            QCOMPARE(boxes.last().title, QStringLiteral("Socket Error"));
            QCOMPARE(boxes.last().flags, 0x30u);
            QVERIFY2(boxes.last().text.startsWith(
                         QStringLiteral("Exception while communicating (WSAECONNRESET): ")),
                     (at + ": " + boxes.last().text.toUtf8()).constData());
            // The box comes with the normal cursor back.
            QCOMPARE(boxes.busyCursor(), QList<bool>{false});
        } else {
            // The logon shows nothing of its own: the error reaches the exception log.
            QVERIFY2(e.raised == QStringLiteral("SocketError") && e.socketError == 10054,
                     (at + ": " + e.raised.toUtf8()).constData());
            QVERIFY2(boxes.count() == 0, at.constData());
        }
    }
}

void TestReplyFaults::disconnectEndsAStall_data()
{
    QTest::addColumn<int>("kind");
    for (int k = 0; k < replyKinds().size(); ++k)
        QTest::addRow("%s", replyKinds()[k].name) << k;
}

void TestReplyFaults::disconnectEndsAStall()
{
    QFETCH(int, kind);
    const ReplyKind &reply = replyKinds()[kind];
    TcpClient &client = m_form->connection();
    // Half the reply, then the server says nothing for far longer than the test may take.
    ScriptedServer server;
    server.expect(reply.request).send(reply.reply.left(reply.reply.size() / 2)).stall(30000);
    if (reply.connects)
        server.start();
    else
        server.startAndConnect(client);
    MessageBoxRecorder boxes;
    boxes.answerNext(IDYES);
    // The user presses Disconnect once the request waits for the rest of its reply.
    bool asked = false;
    const QMetaObject::Connection waiting = connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, m_form, [&] {
            if (asked || !client.busy())
                return;
            asked = true;
            component<QAction>(m_form, "DisconnectfromVessalyteCNetworkServer1")->trigger();
        });
    bool hung = false;
    const Ending e = play(reply, {m_form, server.port()}, &hung);
    disconnect(waiting);

    QVERIFY(asked);
    QVERIFY(!hung);
    // A request ends in the closed connection; the connect command ends as the user asked,
    // with no failure to tell of.
    if (reply.connects)
        QVERIFY2(e.returned && e.raised.isEmpty(), qPrintable(e.raised));
    else
        QCOMPARE(e.raised, QStringLiteral("ConnectionClosed"));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("Are you sure you want to disconnect?"));
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!client.busy());
    QVERIFY(!client.connected());
    QVERIFY(!e.callerWritten);
    QVERIFY2(e.trouble.isEmpty(), qPrintable(e.trouble));
}

void TestReplyFaults::rowBounds_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("codeAndText"); // else a row set
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("rows");     // rows the handler gets when accepted
    QTest::addColumn<qint64>("bytes"); // cell bytes it gets in all

    const QByteArray empty = Wire::string("");
    const qint64 half = MaxRowBytes / 2;
    const QByteArray halfCell = Wire::string(QByteArray(half, 'v'));

    // A server sends the first empty cells of a row as fast as it can; the client gives up on
    // the column count alone, before it keeps anything.
    QTest::newRow("2^31-1 columns of empty cells")
        << Wire::integer(1) + Wire::integer(0x7fffffff) + QByteArray(64 * 1024, '\0') << false
        << false << 0 << qint64(0);
    QTest::newRow("one column too many")
        << Wire::integer(1) + Wire::integer(MaxReplyColumns + 1) + empty.repeated(8) << false
        << false << 0 << qint64(0);
    QTest::newRow("the most columns")
        << Wire::integer(2) + Wire::integer(MaxReplyColumns) + empty.repeated(2 * MaxReplyColumns)
        << false << true << 2 << qint64(0);
    QTest::newRow("a cell announcing 2^31-1 bytes")
        << Wire::integer(1) + Wire::integer(2) + Wire::integer(0x7fffffff) + "only these" << false
        << false << 0 << qint64(0);
    QTest::newRow("a row one byte over, in its second cell")
        << Wire::integer(1) + Wire::integer(2) + halfCell + Wire::integer(qint32(half + 1)) << false
        << false << 0 << qint64(0);
    // The bound is a row's: every row may take it in full.
    QTest::newRow("two rows, each at the bound")
        << Wire::integer(2) + Wire::integer(2) + halfCell.repeated(4) << false << true << 2
        << 4 * half;
    QTest::newRow("a text over the bound")
        << Wire::integer(0) + Wire::integer(qint32(MaxRowBytes + 1)) + "only these" << true << false
        << 0 << qint64(0);
    QTest::newRow("a text at the bound")
        << Wire::integer(0) + Wire::string(QByteArray(MaxRowBytes, 't')) << true << true << 1
        << MaxRowBytes;
}

void TestReplyFaults::rowBounds()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, codeAndText);
    QFETCH(bool, accepted);
    QFETCH(int, rows);
    QFETCH(qint64, bytes);
    TcpClient &client = m_form->connection();
    const QByteArray line = codeAndText ? DbapiRequest::experimentSummary("E17") : statusLine;
    // After what it sends the server stalls: a client that went on reading would wait.
    ScriptedServer server;
    server.expectLine(line).send(reply).stall(30000);
    server.startAndConnect(client);
    QSignalSpy closed(&client, &TcpClient::connectionClosed);
    MessageBoxRecorder boxes;
    int rowsSeen = 0;
    qint64 bytesSeen = 0;
    const auto request = [&](Ending &e) {
        if (codeAndText) {
            QByteArray text;
            e.succeeded = RunCodeStringRequest(client, line, &text).succeeded();
            rowsSeen = e.succeeded ? 1 : 0;
            bytesSeen = text.size();
        } else {
            const auto keep = [&](const RowCells &row) {
                ++rowsSeen;
                for (int c = 0; c < row.count(); ++c)
                    bytesSeen += row.at(c).size();
            };
            e.succeeded = RunRowSetRequest(client, line, keep).succeeded();
        }
        e.returned = true;
    };
    bool hung = false;
    const Ending e = play(client, request, &hung);
    QVERIFY(!hung);
    QCOMPARE(boxes.count(), 0);
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!client.busy());
    if (accepted) {
        QVERIFY2(e.returned && e.succeeded, qPrintable(e.raised));
        QCOMPARE(rowsSeen, rows);
        QCOMPARE(bytesSeen, bytes);
        client.closeConnection();
        return;
    }
    QCOMPARE(e.raised, QStringLiteral("MalformedReply"));
    QCOMPARE(rowsSeen, 0);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!client.connected());
}

SHELL_TEST_MAIN(TestReplyFaults)
#include "tst_replyfaults.moc"
