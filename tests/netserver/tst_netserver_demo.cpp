// The demo database as the client's windows read it: every cell at its column, every list in
// the item layout the readers split, and running experiments that move on.
#include "common/ParseDecimal.h"
#include "common/SplitDelimited.h"
#include "net/netio.h"
#include "netserver/DayNumber.h"
#include "netserver/DemoData.h"
#include "netserver/Secrets.h"
#include "observer/devicedata.h"
#include "observer/devicerecord.h"
#include "platform/AnsiText.h"
#include "tests/netserver/RawClient.h"
#include "tests/netserver/ServerFixture.h"

#include <QRegularExpression>
#include <QTest>

#include <map>
#include <set>

namespace {

const QByteArray demoPhrase = "demo pass phrase for the tests, 0123456789";

// A list field split as the client's readers split it.
QList<QByteArray> split(const QByteArray &text, char sep)
{
    QStringList items;
    SplitDelimited(fromAnsi(text), QLatin1Char(sep), items);
    QList<QByteArray> out;
    for (const QString &item : items)
        out.append(toAnsi(item));
    return out;
}

bool isInteger(const QByteArray &text, int low = INT_MIN, int high = INT_MAX)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= low && value <= high;
}

bool isDecimal(const QByteArray &text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok && text.size() < 40;
}

bool isDayNumber(const QByteArray &text)
{
    const double day = ParseDecimal(text);
    return text.size() < 40 && day > 40000 && day < 60000;
}

bool isFlag(const QByteArray &text)
{
    return text == "0" || text == "1";
}

bool isStatus(const QByteArray &text)
{
    return text == "running" || text == "paused" || text == "stopped";
}

// Checks every set-up list of one experiment record as its readers take it.
void checkRecord(const QList<QByteArray> &cell)
{
    QCOMPARE(cell.size(), 21);
    QVERIFY(isInteger(cell[2], 1, 8));
    QVERIFY(isDayNumber(cell[5]));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"))
                .match(QString::fromLatin1(cell[4]))
                .hasMatch());
    QVERIFY(!cell[8].isEmpty());
    QVERIFY(isFlag(cell[19]));
    QVERIFY(isFlag(cell[20]));

    const QList<QByteArray> contact = split(cell[11], ':');
    QVERIFY(!contact.isEmpty() && isInteger(contact[0]));

    const QList<QByteArray> schedule = split(cell[12], ';');
    QCOMPARE(schedule.size(), 14);
    QVERIFY(isFlag(schedule[4]));
    if (schedule[4] == "1") {
        QVERIFY(isDayNumber(schedule[5]) && isDayNumber(schedule[6]));
        for (int i = 11; i <= 13; ++i)
            QVERIFY(isInteger(schedule[i]));
    }

    const QList<QByteArray> wells = split(cell[13], ';');
    QVERIFY(!wells.isEmpty() && wells.size() <= 200);
    for (const QByteArray &well : wells)
        QVERIFY(isInteger(well, 1, 200));

    const QList<QByteArray> filters = split(cell[14], ';');
    QCOMPARE(filters.size(), 3);
    QVERIFY(isInteger(filters[0], 1, 8));
    QVERIFY(isFlag(filters[1]));
    QCOMPARE(filters[1], cell[19]);
    if (filters[1] == "1")
        QVERIFY(isInteger(filters[2], 1, 8));

    const QList<QByteArray> temperature = split(cell[15], ';');
    QCOMPARE(temperature.size(), 12);
    for (int i : {0, 5, 9, 11})
        QVERIFY(isDecimal(temperature[i]));
    for (int i : {1, 2, 4, 6, 10})
        QVERIFY(isFlag(temperature[i]));

    const QList<QByteArray> shaking = split(cell[16], ';');
    QCOMPARE(shaking.size(), 14);
    for (int i : {3, 6, 7, 8, 9, 11})
        QVERIFY2(isInteger(shaking[i]), shaking[i].constData());
    QVERIFY(isInteger(shaking[3], 0, 4) && isInteger(shaking[8], 1, 8));
    QCOMPARE(shaking[9].toInt(), shaking[10].size());

    const QList<QByteArray> graph = split(cell[17], ';');
    QCOMPARE(graph.size(), 10);
    QVERIFY(isFlag(graph[0]));
    if (graph[0] == "1") {
        const QList<QByteArray> custom = split(graph[1], ';');
        QVERIFY(!custom.isEmpty());
        for (const QByteArray &well : custom)
            QVERIFY(wells.contains(well));
    }
    QVERIFY(isInteger(graph[2], 0, 1));
    for (int i : {3, 5, 7})
        QVERIFY(isFlag(graph[i]));
    for (int i : {4, 6, 8})
        QVERIFY(isDecimal(graph[i]));
    // A blank of the secondary filter only where the experiment has one.
    QVERIFY(graph[7] == "0" || filters[1] == "1");
    QList<QByteArray> legend = graph[9].split(',');
    legend.removeAll(QByteArray());
    QCOMPARE(legend.size(), wells.size());
}

} // namespace

class TestNetserverDemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void devicesAndTheirRows();
    void experimentRecordsAndMeasurements();
    void runningExperimentsMoveOn();

private:
    RawClient::RowSet request(const QByteArray &line, const QByteArray &passPhrase = {});

    std::unique_ptr<ServerFixture> m_server;
    std::unique_ptr<RawClient> m_client;
    double m_now = 0;
};

void TestNetserverDemo::init()
{
    m_server = std::make_unique<ServerFixture>(ServerFixture::quickLimits(), false);
    m_now = DayNumber::now();
    DemoData::fill(m_server->db(),
                   Secrets::hash(demoPhrase.toStdString(), Secrets::HashCost::Minimum), m_now, 5);
    m_client = m_server->logOn();
    QVERIFY(m_client);
}

void TestNetserverDemo::cleanup()
{
    m_client.reset();
    m_server.reset();
}

RawClient::RowSet TestNetserverDemo::request(const QByteArray &line, const QByteArray &passPhrase)
{
    m_client->sendLine(line);
    if (!passPhrase.isEmpty())
        m_client->sendString(passPhrase);
    return m_client->readRowSet();
}

void TestNetserverDemo::devicesAndTheirRows()
{
    const RawClient::RowSet config = request(DbapiRequest::deviceConfiguration());
    QVERIFY(config.ok);
    QCOMPARE(config.count, 1);
    QCOMPARE(split(config.rows[0][3], ':').size(), 16);
    const auto availability = DecodeDeviceData(fromAnsi(config.rows[0][3]));
    std::set<int> available;
    for (int d = 1; d <= 8; ++d) {
        QVERIFY(availability[d - 1] != DeviceAvailability::Unlisted);
        if (availability[d - 1] == DeviceAvailability::Available)
            available.insert(d);
    }
    QVERIFY(available.size() >= 4 && available.size() < 8);

    std::map<QString, int> statusRows; // status text -> number of available devices
    int bothRows = 0;
    int setupOnly = 0;
    int withoutRows = 0;
    int unavailableWithRow = 0;
    int secure = 0;
    for (int d = 1; d <= 8; ++d) {
        const RawClient::RowSet setup = request(DbapiRequest::deviceRow("xpsetup_tbl", d));
        const RawClient::RowSet status = request(DbapiRequest::deviceRow("xpstatus_tbl", d));
        QVERIFY(setup.ok && status.ok);
        // The control window's readers take each row without an error, and what they keep
        // is what its labels, lamp and buttons need.
        for (const auto &row : setup.rows) {
            QCOMPARE(row.size(), 19);
            DeviceValues values;
            ApplySetupRow(values, RowCells(row));
            QVERIFY(isStatus(toAnsi(values.status)));
            QVERIFY(!values.experimentId.isEmpty() && !values.experimentName.isEmpty());
            // Taken as sent: only "0" means no secondary filter, no pass phrase.
            QVERIFY(isFlag(toAnsi(values.secondaryFilterText)) &&
                    isFlag(toAnsi(values.secureText)));
        }
        for (const auto &row : status.rows) {
            QCOMPARE(row.size(), 26);
            DeviceValues values;
            ApplyStatusRow(values, RowCells(row));
            QVERIFY(isStatus(toAnsi(values.status)));
            statusRows[values.status] += available.count(d);
            QVERIFY(isDayNumber(row[5]) && values.started != QStringLiteral("-"));
            QVERIFY(row[8] == "(NULL)" || isDayNumber(row[8]));
            QCOMPARE(values.ended == QStringLiteral("-"),
                     values.status != QStringLiteral("stopped"));
            const int percent = PercentValue(values.percentCompleted);
            QVERIFY(percent >= 0 && percent <= 100);
            for (const QString &temperature : {values.cassetteTemperature, values.coverTemperature})
                QVERIFY(temperature == QStringLiteral("--.-") ||
                        (isDecimal(toAnsi(temperature)) && temperature.size() < 20));
            QVERIFY(!values.machineActivity.isEmpty());
            for (int c : {19, 23})
                QVERIFY(row[c] == "(NULL)" || isDayNumber(row[c]));
            QVERIFY(isFlag(row[24]) && isFlag(row[25]));
            secure += values.secureText != QStringLiteral("0");
            if (values.status == QStringLiteral("running")) {
                QVERIFY(values.cassetteCelsius > 20 && values.coverCelsius > 20);
                QVERIFY(values.nextMeasurement != QStringLiteral("-"));
                QVERIFY(values.deviceError != QStringLiteral("error"));
                QVERIFY(ActivityAllowsPause(values.machineActivity) ||
                        values.machineActivity == QStringLiteral("Shaking") ||
                        values.machineActivity == QStringLiteral("Incubating"));
            }
        }
        const bool rows = setup.count > 0 || status.count > 0;
        if (!available.count(d)) {
            unavailableWithRow += rows;
            continue;
        }
        bothRows += setup.count > 0 && status.count > 0;
        setupOnly += setup.count > 0 && status.count == 0;
        withoutRows += !rows;
    }
    QVERIFY(statusRows[QStringLiteral("running")] >= 2);
    QVERIFY(statusRows[QStringLiteral("paused")] >= 1);
    QVERIFY(statusRows[QStringLiteral("stopped")] >= 1);
    QVERIFY(bothRows >= 1);
    QVERIFY(setupOnly >= 1);
    QVERIFY(withoutRows >= 1);
    QVERIFY(unavailableWithRow >= 1);
    QVERIFY(secure >= 1);

    // The device selection window first asks whether each table has rows at all.
    for (const char *table : {"xpsetup_tbl", "xpstatus_tbl"})
        QVERIFY(request(DbapiRequest::tableRows(table)).count > 0);
}

void TestNetserverDemo::experimentRecordsAndMeasurements()
{
    // Every experiment: the finished ones of the workshop list and those on the devices.
    const RawClient::RowSet finished = request(DbapiRequest::experimentList());
    QVERIFY(finished.ok);
    QVERIFY(finished.count >= 3);
    QSet<QByteArray> ids;
    for (const auto &row : finished.rows)
        ids.insert(row[1]);
    for (int d = 1; d <= 8; ++d) {
        for (const char *table : {"xpsetup_tbl", "xpstatus_tbl"}) {
            for (const auto &row : request(DbapiRequest::deviceRow(table, d)).rows)
                ids.insert(row[2]);
        }
    }
    int withSecondary = 0;
    int withoutSecondary = 0;
    int customViews = 0;
    int customLegends = 0;
    std::map<QByteArray, int> settings; // set-up choices the tree shows, by name

    for (const QByteArray &id : ids) {
        const RawClient::RowSet record = request(DbapiRequest::experimentRecord(id));
        QVERIFY(record.ok);
        QCOMPARE(record.count, 1);
        const QList<QByteArray> &cell = record.rows[0];
        checkRecord(cell);
        if (QTest::currentTestFailed())
            QFAIL(("in experiment " + id).constData());
        const QList<QByteArray> wells = split(cell[13], ';');
        const QList<QByteArray> filters = split(cell[14], ';');
        const QList<QByteArray> graph = split(cell[17], ';');
        (cell[19] == "1" ? withSecondary : withoutSecondary)++;
        customViews += graph[0] == "1";
        customLegends += graph[9].split(',').count("0") < wells.size();
        const QList<QByteArray> schedule = split(cell[12], ';');
        const QList<QByteArray> temperature = split(cell[15], ';');
        const QList<QByteArray> shaking = split(cell[16], ';');
        settings["timed start"] += schedule[4] == "1";
        settings["preheat hours"] += temperature[2] == "1";
        settings["variation"] += temperature[6] == "1";
        settings["pulse override"] += shaking[1] == "1";
        settings["user mode"] += shaking[6] != "0";
        settings["ignore low"] += graph[3] == "1";
        settings["user blank"] += graph[5] == "1";

        const bool secure = cell[20] == "1";
        for (const QByteArray channel : {"Primary", "Secondary"}) {
            const RawClient::RowSet rows =
                request(DbapiRequest::measurements(id, secure, cell[2].toInt(), channel),
                        secure ? demoPhrase : QByteArray());
            QVERIFY(rows.ok);
            if (channel == "Secondary" && cell[19] == "0") {
                QCOMPARE(rows.count, 0);
                continue;
            }
            QVERIFY2(rows.count >= 100, id.constData());
            QByteArray wellList;
            for (const QByteArray &well : wells)
                wellList +=
                    (wellList.isEmpty() ? "" : ";") + QByteArray::number(well.toInt() + 100);
            const QByteArray filter = channel == "Primary" ? filters[0] : filters[2];
            for (const auto &row : rows.rows) {
                QCOMPARE(row.size(), 12);
                QCOMPARE(row[3], filter);
                QVERIFY(isDayNumber(row[5]));
                QVERIFY(ParseDecimal(row[5]) <= m_now); // nothing measured in the future
                QCOMPARE(QByteArray::fromStdString(DayNumber::timeOfDay(row[5].toDouble())),
                         row[6]);
                QVERIFY(isDecimal(row[7]) && isDecimal(row[8]) && isDecimal(row[9]));
                QCOMPARE(row[10], wellList);
                const QList<QByteArray> values = split(row[11], ';');
                QCOMPARE(values.size(), wells.size());
                for (const QByteArray &value : values)
                    QVERIFY(isDecimal(value) && value.toDouble() > 0 && value.toDouble() < 4);
            }
            // A timed start's measurements lie between its start and its end.
            const QList<QByteArray> schedule = split(cell[12], ';');
            if (schedule[4] == "1") {
                QVERIFY(ParseDecimal(rows.rows.first()[5]) >= ParseDecimal(schedule[5]));
                QVERIFY(ParseDecimal(rows.rows.last()[5]) <= ParseDecimal(schedule[6]));
            }
        }
    }
    QVERIFY(withSecondary >= 1 && withoutSecondary >= 1);
    QVERIFY(customViews >= 1);
    QVERIFY(customLegends >= 1);
    for (const auto &[name, count] : settings)
        QVERIFY2(count >= 1, name.constData());
}

void TestNetserverDemo::runningExperimentsMoveOn()
{
    const auto statusOf = [&](int device) {
        const RawClient::RowSet set = request(DbapiRequest::deviceRow("xpstatus_tbl", device));
        return set.count == 1 ? set.rows[0] : QList<QByteArray>();
    };
    const auto measurementCount = [&](const QByteArray &id) {
        Statement count(m_server->db().handle(),
                        "SELECT COUNT(*) FROM xpmeasure_tbl WHERE experimentid = ?1");
        count.bind(1, id.toStdString());
        count.step();
        return count.integer(0);
    };
    std::map<int, QList<QByteArray>> before;
    std::map<int, long long> rowsBefore;
    for (int d = 1; d <= 8; ++d) {
        before[d] = statusOf(d);
        if (!before[d].isEmpty())
            rowsBefore[d] = measurementCount(before[d][2]);
    }
    const double later = m_now + 5.0 / 86400.0;
    QCOMPARE(DemoData::advance(m_server->db(), later), 3);
    for (const auto &[device, old] : before) {
        if (old.isEmpty())
            continue;
        const QList<QByteArray> now = statusOf(device);
        const long long added = measurementCount(now[2]) - rowsBefore[device];
        if (old[4] != "running") {
            QCOMPARE(now, old);
            QCOMPARE(added, 0);
            continue;
        }
        QCOMPARE(added, now[24] == "1" ? 2 : 1); // one row per filter
        QVERIFY(now[10].toInt() >= old[10].toInt());
        QCOMPARE(now[11].toInt(), old[11].toInt() + 1);
        QVERIFY(now[14] != old[14]);
        QVERIFY(now[19].toDouble() > later);
        QVERIFY(now[15] != old[15]);
    }
}

QTEST_GUILESS_MAIN(TestNetserverDemo)
#include "tst_netserver_demo.moc"
