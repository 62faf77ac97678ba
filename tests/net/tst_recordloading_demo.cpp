/*
 * Runs the record and measurement loads against a live NetserverProcess, which is started,
 * connected and logged on once in initTestCase and shared by every test through m_client. Each
 * test lists the finished experiments with RunRowSetRequest and ReadExperimentRecord. load() then
 * fetches the experiment record, whose secure flag decides whether the pass phrase goes out, and
 * streams the Primary channel's rows into an optional check. The checks cover the pass phrase rule
 * and the shape, order and values of a 200-well plate.
 */
#include "net/measurements.h"
#include "net/netio.h"
#include "platform/text/AnsiText.h"
#include "platform/connection/TcpClient.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/NetserverProcess.h"

#include <QGuiApplication>
#include <QTest>

#include <cmath>

// The shared loading against the real stand-in server and its demo: a secure experiment
// with its pass phrase, and a whole plate of thousands of rows.
class TestRecordLoadingDemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void secureExperimentNeedsItsPassPhrase();
    void wholePlateArrivesAsNumbers();

private:
    // The finished experiments of the picker's list, as records.
    QList<TExperimentRecord> finishedExperiments();
    // Loads every row of one channel; the number of rows fed, or -1 when the load failed.
    int load(const TExperimentRecord &record,
             const QString &passPhrase,
             const std::function<void(const TMeasurementRecord &)> &check = {});

    // Both live for the whole test case, and cleanupTestCase closes the client before it stops the
    // server.
    NetserverProcess m_server;
    TcpClient m_client;
};

void TestRecordLoadingDemo::initTestCase()
{
    // The server's error output becomes the failure message, so a start that fails shows why.
    QVERIFY2(m_server.start(), m_server.errorOutput().constData());
    QVERIFY(m_server.connectAndLogOn(m_client));
}

void TestRecordLoadingDemo::cleanupTestCase()
{
    m_client.closeConnection();
    m_server.stop();
}

QList<TExperimentRecord> TestRecordLoadingDemo::finishedExperiments()
{
    QList<TExperimentRecord> records;
    RunRowSetRequest(m_client, DbapiRequest::experimentList(),
                     [&](const RowCells &row) { records.append(ReadExperimentRecord(row)); });
    return records;
}

int TestRecordLoadingDemo::load(const TExperimentRecord &listed,
                                const QString &passPhrase,
                                const std::function<void(const TMeasurementRecord &)> &check)
{
    // The record decides whether the pass phrase goes with the request.
    TExperimentRecord record;
    // A failed record load also gives -1, the same as a failed row load, so callers cannot tell
    // the two apart.
    if (!LoadExperimentRecord(m_client, listed.cell(RecordCell::ExperimentId), record))
        return -1;
    MeasurementQuery query;
    query.experimentId = record.cell(RecordCell::ExperimentId);
    query.deviceNumber = record.cell(RecordCell::DeviceNumber);
    query.channelWord = QStringLiteral("Primary");
    query.secure = record.secure();
    query.passPhrase = passPhrase;
    int fed = 0;
    const bool loaded = LoadMeasurementRecords(m_client, query, [&](const TMeasurementRecord &row) {
        ++fed;
        if (check)
            check(row);
    });
    // A load that returns false counts as a failure, even if some rows were fed first.
    return loaded ? fed : -1;
}

void TestRecordLoadingDemo::secureExperimentNeedsItsPassPhrase()
{
    MessageBoxRecorder boxes;
    int secure = 0;
    for (const TExperimentRecord &record : finishedExperiments()) {
        if (!record.secure())
            continue;
        ++secure;
        // Each row must hold one value per selected well, and its first value must be a number.
        const int wells = SetupList(record.cell(RecordCell::SelectedWells)).count();
        const int rows = load(record, QString::fromLatin1(NetserverProcess::passPhrase()),
                              [&](const TMeasurementRecord &row) {
                                  QCOMPARE(int(row.values.size()), wells);
                                  QVERIFY(!std::isnan(row.values.front()));
                              });
        QVERIFY(rows > 0);
        // A wrong phrase opens nothing: the server answers no rows.
        QCOMPARE(load(record, QStringLiteral("not the pass phrase of this experiment, no")), -1);
    }
    // At least one secure experiment must exist, or the loop above checked nothing.
    QVERIFY(secure >= 1);
    QCOMPARE(boxes.count(), 0);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestRecordLoadingDemo::wholePlateArrivesAsNumbers()
{
    const QList<TExperimentRecord> finished = finishedExperiments();
    // The plate is the first finished experiment whose selected well list counts exactly 200.
    const auto plate = std::find_if(finished.begin(), finished.end(), [](const auto &record) {
        return SetupList(record.cell(RecordCell::SelectedWells)).count() == 200;
    });
    QVERIFY(plate != finished.end());
    const SetupList wells(plate->cell(RecordCell::SelectedWells));
    double previous = 0;
    bool inOrder = true;
    bool wellsMatch = true;
    bool allValues = true;
    const int rows = load(*plate, QString(), [&](const TMeasurementRecord &row) {
        // Moments must rise strictly from row to row. previous starts at 0, so the first row only
        // needs a positive moment.
        const double moment = row.dateTime();
        inOrder = inOrder && moment > previous;
        previous = moment;
        // Each row's wells are the selected wells shifted by MeasurementWellOffset, and only the
        // first and last are compared.
        wellsMatch = wellsMatch && row.wells.size() == 200 &&
                     row.wells.front() == wells.integer(0) + MeasurementWellOffset &&
                     row.wells.back() == wells.integer(199) + MeasurementWellOffset;
        // All 200 values of every row must be numbers above zero.
        allValues = allValues && row.values.size() == 200 &&
                    std::none_of(row.values.begin(), row.values.end(),
                                 [](double v) { return std::isnan(v) || v <= 0; });
    });
    // The flags are only gathered inside the sink, so they are checked here after the load,
    // together with a floor of 5000 rows.
    QVERIFY(rows >= 5000);
    QVERIFY(inOrder);
    QVERIFY(wellsMatch);
    QVERIFY(allValues);
}

QTEST_MAIN(TestRecordLoadingDemo)
#include "tst_recordloading_demo.moc"
