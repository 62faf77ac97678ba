// The demo database as the client's windows read it: every cell at its column, every list in
// the item layout the readers split, and running experiments that move on.
#include "common/ExperimentRecord.h"
#include "common/MeasurementRecord.h"
#include "common/ParseDecimal.h"
#include "common/SplitDelimited.h"
#include "net/measurements.h"
#include "net/netio.h"
#include "netserver/DayNumber.h"
#include "netserver/DemoData.h"
#include "netserver/Secrets.h"
#include "observer/devicedata.h"
#include "observer/devicerecord.h"
#include "platform/Errors.h"
#include "platform/text/AnsiText.h"
#include "tests/netserver/RawClient.h"
#include "tests/netserver/ServerFixture.h"

#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <map>
#include <set>

namespace {

// The pass phrase hashed into DemoData's secure experiments, and sent after every measurements
// request for a secure record.
const QByteArray demoPhrase = "demo pass phrase for the tests, 0123456789";

// A list field split as the client's readers split it.
QList<QByteArray> split(const QByteArray &text, char sep)
{
    // Uses the client's own AnsiText conversion and SplitDelimited, so quoted items such as "1;3"
    // split as the client splits them.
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
    // A text that toInt rejects fails whatever the range.
    return ok && value >= low && value <= high;
}

bool isDecimal(const QByteArray &text)
{
    bool ok = false;
    text.toDouble(&ok);
    // A text of 40 bytes or more fails even when it parses.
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

// What the set-up tree and the workshop make of one record, as far as the demo's coverage
// goes: the choices that decide which lines the tree shows.
struct SetupChoices
{
    std::map<QByteArray, int> seen; // choice -> number of experiments that make it
    // made adds 0 or 1, so a choice seen only as false stays in the map with count 0; the checks
    // compare counts, not presence.
    void add(const QByteArray &choice, bool made) { seen[choice] += made; }
};

// Checks every set-up list of one experiment record as the client's readers take it: each
// item in the form its readers read it (an item that does not read raises, and fails here).
void checkRecord(const TExperimentRecord &record, SetupChoices &choices)
{
    // Device numbers must be 1 through 8, the devices the tests walk.
    QVERIFY(isInteger(toAnsi(record.cell(RecordCell::DeviceNumber)), 1, 8));
    QVERIFY(isDayNumber(toAnsi(record.cell(RecordCell::DateCreated))));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"))
                .match(record.cell(RecordCell::TimeCreated))
                .hasMatch());
    QVERIFY(!record.cell(RecordCell::Name).isEmpty());
    QVERIFY(isFlag(toAnsi(record.cell(RecordCell::SecondaryFilter))));
    QVERIFY(isFlag(toAnsi(record.cell(RecordCell::Secure))));
    const ExperimentSetup setup = record.setup();

    // The tree reads the contacts; a list marker stands for no contacts.
    const QString &contactField = setup.text(SetupItem::ContactInfo);
    // A contact marker stands for no contact list, so the contact items are read only when the
    // marker is absent.
    choices.add("contact marker", IsNoneList(contactField));
    if (!IsNoneList(contactField)) {
        const SetupList contacts = SetupList::of(setup, SetupItem::ContactInfo);
        choices.add("notification", contacts.flagOne(ContactItem::Notification));
        // True only when there is more than one item from FirstAddress on, i.e. at least two
        // addresses.
        choices.add("two addresses", contacts.count() > ContactItem::FirstAddress + 1);
    }
    choices.add("description", !IsNoneText(setup.text(SetupItem::Description)));
    choices.add("notes", !IsNoneText(setup.text(SetupItem::Notes)));

    const SetupList schedule = SetupList::of(setup, SetupItem::ScheduleSettings);
    // Each list's count must equal its item enum's Count, so an extra or missing item fails before
    // any item is read by index.
    QCOMPARE(schedule.count(), int(ScheduleItem::Count));
    QVERIFY(isFlag(toAnsi(schedule.text(ScheduleItem::TimedStart))));
    const bool timed = schedule.flagText(ScheduleItem::TimedStart);
    choices.add("timed start", timed);
    if (timed) {
        QVERIFY(isDayNumber(toAnsi(schedule.text(ScheduleItem::StartDate))));
        QVERIFY(schedule.dayNumber(ScheduleItem::EndDate) >
                schedule.dayNumber(ScheduleItem::StartDate));
        // integer raises when an item is not a number; the caller catches that and fails with the
        // experiment's id.
        for (int i : {ScheduleItem::TimedRunHours, ScheduleItem::TimedRunMinutes,
                      ScheduleItem::TimedRunSeconds})
            QVERIFY(schedule.integer(i) >= 0);
    }

    const SetupList wells = SetupList::of(setup, SetupItem::SelectedWells);
    QVERIFY(wells.count() >= 1 && wells.count() <= 200);
    // Each selected well is a number from 1 to 200, and there are 1 to 200 of them.
    for (int i = 0; i < wells.count(); ++i)
        QVERIFY(wells.integer(i) >= 1 && wells.integer(i) <= 200);

    const SetupList filters = SetupList::of(setup, SetupItem::FilterSettings);
    QCOMPARE(filters.count(), int(FilterItem::Count));
    QVERIFY(filters.integer(FilterItem::PrimaryFilter) >= 1 &&
            filters.integer(FilterItem::PrimaryFilter) <= 8);
    // The filter list's own flag must agree with the record's view of a secondary filter.
    QCOMPARE(filters.flagText(FilterItem::SecondaryUsed), record.hasSecondaryFilter());
    if (filters.flagText(FilterItem::SecondaryUsed))
        QVERIFY(filters.integer(FilterItem::SecondaryFilter) >= 1 &&
                filters.integer(FilterItem::SecondaryFilter) <= 8);

    const SetupList temperature = SetupList::of(setup, SetupItem::TemperatureSettings);
    QCOMPARE(temperature.count(), int(TemperatureItem::Count));
    for (int i : {TemperatureItem::Cassette, TemperatureItem::Cover,
                  TemperatureItem::VariationCassette, TemperatureItem::VariationCover})
        QVERIFY(isDecimal(toAnsi(temperature.text(i))));
    for (int i : {TemperatureItem::PreheatUntilStable, TemperatureItem::PreheatForHours,
                  TemperatureItem::CoverAbove, TemperatureItem::Variation,
                  TemperatureItem::VariationCoverAbove})
        QVERIFY(isFlag(toAnsi(temperature.text(i))));
    const bool stable = temperature.flagText(TemperatureItem::PreheatUntilStable);
    const bool hours = temperature.flagText(TemperatureItem::PreheatForHours);
    // "preheat hours" counts the case where both are set as well, and "preheat both" singles that
    // case out.
    choices.add("preheat until stable", stable && !hours);
    choices.add("preheat hours", hours);
    choices.add("preheat both", stable && hours);
    choices.add("no preheat", !stable && !hours);
    choices.add("cover above", temperature.flagText(TemperatureItem::CoverAbove));
    choices.add("cover not above", !temperature.flagText(TemperatureItem::CoverAbove));
    choices.add("variation", temperature.flagText(TemperatureItem::Variation));

    // The workshop reads items 3, 6, 7, 8, 9 and 11 as whole numbers.
    const SetupList shaking = SetupList::of(setup, SetupItem::ShakingSettings);
    QCOMPARE(shaking.count(), int(ShakingItem::Count));
    // The values are dropped; only whether each item reads as a whole number matters, since a
    // failed read raises.
    for (int i : {ShakingItem::Timing, ShakingItem::ModeType, ShakingItem::Unread7,
                  ShakingItem::Intensity, ShakingItem::CommandLength, ShakingItem::PulseLength})
        shaking.integer(i);
    const int timing = shaking.integer(ShakingItem::Timing);
    const int intensity = shaking.integer(ShakingItem::Intensity);
    QVERIFY(timing >= 0 && timing <= 4);
    QVERIFY(intensity >= 1 && intensity <= 8);
    choices.add("timing " + QByteArray::number(timing), true);
    choices.add("intensity " + QByteArray::number(intensity), true);
    // The length item must match the command text, e.g. a four-letter command needs 4.
    QCOMPARE(shaking.integer(ShakingItem::CommandLength),
             int(shaking.text(ShakingItem::Command).size()));
    choices.add("pulse override", shaking.flagText(ShakingItem::PulseOverride));
    choices.add("user mode", shaking.integer(ShakingItem::ModeType) != 0);
    choices.add("built-in mode", shaking.integer(ShakingItem::ModeType) == 0);
    choices.add("mode name with a blank", shaking.text(ShakingItem::ModeName).contains(u' '));

    const SetupList graph = SetupList::of(setup, SetupItem::GraphSettings);
    QCOMPARE(graph.count(), int(GraphItem::Count));
    // The graph window and the tree read item 0 each in its own way; the demo writes it so
    // that both agree.
    QCOMPARE(graph.flagText(GraphItem::CustomView), graph.flagOne(GraphItem::CustomView));
    choices.add("custom view", graph.flagText(GraphItem::CustomView));
    if (graph.flagText(GraphItem::CustomView)) {
        // The custom wells item is itself a list, parsed on its own; every well in it must also be
        // a selected well.
        const SetupList custom(graph.text(GraphItem::CustomWells));
        QVERIFY(custom.count() >= 1);
        for (const QString &well : custom.items())
            QVERIFY(wells.items().contains(well));
        choices.add("custom view of several wells", custom.count() > 1);
    }
    const int view = graph.integer(GraphItem::View);
    QVERIFY(view == 0 || view == 1);
    choices.add("graph view " + QByteArray::number(view), true);
    for (int i : {GraphItem::IgnoreLow, GraphItem::PrimaryBlank, GraphItem::SecondaryBlank})
        QCOMPARE(graph.flagText(i), graph.flagOne(i));
    for (int i :
         {GraphItem::IgnoreBelow, GraphItem::PrimaryBlankValue, GraphItem::SecondaryBlankValue})
        QVERIFY(graph.decimal(i) > 0);
    choices.add("ignore low", graph.flagText(GraphItem::IgnoreLow));
    choices.add("primary blank", graph.flagText(GraphItem::PrimaryBlank));
    choices.add("secondary blank", graph.flagText(GraphItem::SecondaryBlank));
    // A blank of the secondary filter only where the experiment has one.
    QVERIFY(!graph.flagText(GraphItem::SecondaryBlank) || record.hasSecondaryFilter());
    choices.add("secure", setup.secure);
    choices.add("secondary filter", record.hasSecondaryFilter());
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
    // fill false keeps the fixture's own rows out; DemoData::fill writes the demo rows into the
    // empty schema instead.
    m_server = std::make_unique<ServerFixture>(ServerFixture::quickLimits(), false);
    // Taken before fill and kept: it bounds measurement moments later and is the base for advance.
    m_now = DayNumber::now();
    DemoData::fill(m_server->db(),
                   Secrets::hash(demoPhrase.toStdString(), Secrets::HashCost::Minimum), m_now, 5);
    // The client logs on with the fixture password; a failed logon fails the test function.
    m_client = m_server->logOn();
    QVERIFY(m_client);
}

void TestNetserverDemo::cleanup()
{
    // The client goes first, so its connection closes before the server stops.
    m_client.reset();
    m_server.reset();
}

RawClient::RowSet TestNetserverDemo::request(const QByteArray &line, const QByteArray &passPhrase)
{
    // The line goes first, then the pass phrase as a string only when one is given. The send
    // results are ignored, because a failure shows up as a row set with ok false.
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
    // The configuration's fourth cell must split into 16 colon-separated items; DecodeDeviceData
    // turns it into an availability for each of devices 1 through 8.
    QCOMPARE(split(config.rows[0][3], ':').size(), 16);
    const auto availability = DecodeDeviceData(fromAnsi(config.rows[0][3]));
    std::set<int> available;
    for (int d = 1; d <= 8; ++d) {
        QVERIFY(availability[d - 1] != DeviceAvailability::Unlisted);
        if (availability[d - 1] == DeviceAvailability::Available)
            available.insert(d);
    }
    // At least four devices but never all eight must be available, so both the available and the
    // unavailable paths are used.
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
            // The widths of an xpsetup and an xpstatus row, as in the fixture's setupRow and
            // statusRow.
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
            // count(d) is 1 only for an available device, so statuses on unavailable devices add
            // 0.
            statusRows[values.status] += available.count(d);
            QVERIFY(isDayNumber(row[5]) && values.started != QStringLiteral("-"));
            QVERIFY(row[8] == "(NULL)" || isDayNumber(row[8]));
            // The end shows "-" exactly when the status is not stopped.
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
            // Any secure text other than "0" counts as secure, as the readers take it.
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
        // Rows on unavailable devices are counted on their own and kept out of the tallies below.
        if (!available.count(d)) {
            unavailableWithRow += rows;
            continue;
        }
        // The three tallies cover an available device with both rows, with only a setup row, and
        // with no rows.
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
    QSet<QByteArray> finishedIds;
    for (const auto &row : finished.rows) {
        // The picker's "Status" column: the state in which the experiment ended.
        const QByteArray status = row.value(RecordCell::FinalStatus);
        QVERIFY2(status == "finished" || status == "stopped", status.constData());
        // Finished rows carry the experiment id in cell 1, and device rows carry it in cell 2. The
        // set drops ids that appear in more than one place.
        ids.insert(row[1]);
        finishedIds.insert(row[1]);
    }
    for (int d = 1; d <= 8; ++d) {
        for (const char *table : {"xpsetup_tbl", "xpstatus_tbl"}) {
            for (const auto &row : request(DbapiRequest::deviceRow(table, d)).rows)
                ids.insert(row[2]);
        }
    }
    SetupChoices all;      // over every experiment
    SetupChoices workshop; // over the finished ones the picker lists
    QSet<QByteArray> corruptedLegends;
    QSet<QByteArray> customLegends;
    QSet<QByteArray> largeExperiments;
    QSet<QByteArray> everyLine; // experiments whose tree has a text of its own on every line

    for (const QByteArray &id : ids) {
        const RawClient::RowSet reply = request(DbapiRequest::experimentRecord(id));
        QVERIFY(reply.ok);
        QCOMPARE(reply.count, 1);
        QCOMPARE(reply.rows[0].size(), int(RecordCell::Count));
        const TExperimentRecord record = ReadExperimentRecord(RowCells(reply.rows[0]));
        SetupChoices choices;
        // A QVERIFY failing inside checkRecord returns only from checkRecord, so currentTestFailed
        // is checked afterwards. A list read that raises is caught here and named by the
        // experiment's id.
        try {
            checkRecord(record, choices);
        } catch (const Exception &error) {
            QFAIL(qPrintable(QStringLiteral("%1: %2").arg(fromAnsi(id), error.message())));
        }
        if (QTest::currentTestFailed())
            QFAIL(("in experiment " + id).constData());
        for (const auto &[choice, made] : choices.seen) {
            all.add(choice, made);
            // Only experiments in the picker's finished list count towards the workshop's choices.
            if (finishedIds.contains(id))
                workshop.add(choice, made);
        }
        // operator[] adds a choice this record never made, with count 0, so a missing choice reads
        // as not made.
        const auto made = [&](const char *choice) { return choices.seen[choice] > 0; };
        if (made("timed start") && made("notification") && made("two addresses") &&
            made("description") && made("notes") && made("preheat both") && made("variation") &&
            made("cover above") && made("pulse override") && made("user mode") &&
            made("custom view of several wells") && made("ignore low") && made("primary blank") &&
            made("secondary blank") && made("secure") && made("secondary filter"))
            everyLine.insert(id);

        const ExperimentSetup setup = record.setup();
        const QStringList wells = SetupList::of(setup, SetupItem::SelectedWells).items();
        const QString legend =
            SetupList::of(setup, SetupItem::GraphSettings).text(GraphItem::CustomLegend);
        // WellTitles gives no value when the legend can't be fitted to the wells, which counts as
        // corrupted. Otherwise a legend with fewer "0" pieces than selected wells counts as
        // custom.
        const std::optional<QStringList> titles = WellTitles(wells, legend);
        if (!titles)
            corruptedLegends.insert(id);
        else if (CustomLegendPieces(legend).count(QStringLiteral("0")) < wells.size())
            customLegends.insert(id);
        if (wells.size() == 200)
            largeExperiments.insert(id);

        const bool secure = record.secure();
        // Both channels are asked for on every record, and a secure record sends demoPhrase after
        // the line.
        for (const QByteArray channel : {"Primary", "Secondary"}) {
            const RawClient::RowSet rows =
                request(DbapiRequest::measurements(
                            id, secure, toAnsi(record.cell(RecordCell::DeviceNumber)), channel),
                        secure ? demoPhrase : QByteArray());
            QVERIFY(rows.ok);
            // Without a secondary filter the secondary request still succeeds, but with no rows.
            if (channel == "Secondary" && !record.hasSecondaryFilter()) {
                QCOMPARE(rows.count, 0);
                continue;
            }
            // At least 100 rows per channel, and at least 5000 for a plate of 200 wells.
            QVERIFY2(rows.count >= 100, id.constData());
            if (wells.size() == 200)
                QVERIFY2(rows.count >= 5000, id.constData());
            const SetupList filters = SetupList::of(setup, SetupItem::FilterSettings);
            const int filter = filters.integer(channel == "Primary" ? FilterItem::PrimaryFilter
                                                                    : FilterItem::SecondaryFilter);
            // Each row as the windows receive it: the selected wells in their order, a value
            // for each, a moment that matches its day number.
            TMeasurementRecord row;
            double previous = 0;
            for (const auto &cells : rows.rows) {
                QCOMPARE(cells.size(), int(MeasurementCell::Count));
                QVERIFY(!IsRowWithoutValues(cells[MeasurementCell::Values].toStdString()));
                // One TMeasurementRecord is reused, and ReadMeasurementRecord refills it from each
                // row's cells.
                ReadMeasurementRecord(RowCells(cells), row);
                QCOMPARE(row.filterNumber(), filter);
                const double moment = row.dateTime();
                // The moment built from the row's cells must match its day number to within 1e-6.
                QVERIFY(std::abs(moment - row.date) < 1e-6);
                // previous starts at 0, so the first row passes; after that, moments must rise
                // strictly.
                QVERIFY(moment > previous && moment <= m_now); // in order, none in the future
                previous = moment;
                QVERIFY(row.cassetteTemperature > 15 && row.coverTemperature > 15);
                QVERIFY(row.blank > 0 && row.blank < 0.1);
                QCOMPARE(row.wells.size(), size_t(wells.size()));
                for (qsizetype i = 0; i < wells.size(); ++i)
                    QCOMPARE(row.wells[size_t(i)], wells[i].toInt() + MeasurementWellOffset);
                QCOMPARE(row.values.size(), size_t(wells.size()));
                for (const double value : row.values)
                    QVERIFY(value > 0 && value < 4);
            }
            // A timed start's measurements lie between its start and its end.
            const SetupList schedule = SetupList::of(setup, SetupItem::ScheduleSettings);
            if (schedule.flagText(ScheduleItem::TimedStart)) {
                // Cell 5 holds the row's day number, as in the fixture's measurementsA.
                QVERIFY(ParseDecimal(rows.rows.first()[5]) >=
                        schedule.dayNumber(ScheduleItem::StartDate));
                QVERIFY(ParseDecimal(rows.rows.last()[5]) <=
                        schedule.dayNumber(ScheduleItem::EndDate));
            }
        }
    }
    // Every choice that decides a line of the set-up tree is made somewhere, and every
    // choice the workshop's own paths need among the finished experiments.
    for (const char *choice : {"contact marker",
                               "notification",
                               "two addresses",
                               "description",
                               "notes",
                               "timed start",
                               "preheat until stable",
                               "preheat hours",
                               "preheat both",
                               "no preheat",
                               "cover above",
                               "cover not above",
                               "variation",
                               "timing 0",
                               "timing 1",
                               "timing 2",
                               "timing 3",
                               "timing 4",
                               "pulse override",
                               "user mode",
                               "built-in mode",
                               "mode name with a blank",
                               "custom view",
                               "graph view 0",
                               "graph view 1",
                               "ignore low",
                               "primary blank",
                               "secondary blank",
                               "secure",
                               "secondary filter"})
        QVERIFY2(all.seen[choice] >= 1, choice);
    // Each of these must be made by some finished experiments but not by all of them, so the
    // workshop meets both sides.
    for (const char *choice : {"secure", "secondary filter", "timed start"}) {
        QVERIFY2(workshop.seen[choice] >= 1, choice);
        QVERIFY2(workshop.seen[choice] < finishedIds.size(), choice);
    }
    // One finished experiment shows a text of its own on every line of the tree.
    QVERIFY(!(everyLine & finishedIds).isEmpty());
    // One finished experiment has a legend with a piece missing; the others load.
    QCOMPARE(corruptedLegends.size(), 1);
    // The one corrupted legend must belong to a finished experiment.
    QVERIFY(finishedIds.contains(*corruptedLegends.begin()));
    QVERIFY(!(customLegends & finishedIds).isEmpty());
    // A whole plate with thousands of rows, on a device and in the picker's list.
    QVERIFY(!(largeExperiments & finishedIds).isEmpty());
}

void TestNetserverDemo::runningExperimentsMoveOn()
{
    const auto statusOf = [&](int device) {
        const RawClient::RowSet set = request(DbapiRequest::deviceRow("xpstatus_tbl", device));
        // An empty list stands for a device without exactly one status row.
        return set.count == 1 ? set.rows[0] : QList<QByteArray>();
    };
    const auto measurementCount = [&](const QByteArray &id) {
        // Counts through the test's own database connection, not through the server.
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
    // Five seconds after m_now, in day units of 86400 seconds.
    const double later = m_now + 5.0 / 86400.0;
    // advance must report exactly 3.
    QCOMPARE(DemoData::advance(m_server->db(), later), 3);
    for (const auto &[device, old] : before) {
        if (old.isEmpty())
            continue;
        const QList<QByteArray> now = statusOf(device);
        const long long added = measurementCount(now[2]) - rowsBefore[device];
        // A row that was not running must come back unchanged, with no new measurements.
        if (old[4] != "running") {
            QCOMPARE(now, old);
            QCOMPARE(added, 0);
            continue;
        }
        // Cell 24 at "1" doubles the expected count, from 1 to 2.
        QCOMPARE(added, now[24] == "1" ? 2 : 1); // one row per filter
        QVERIFY(now[10].toInt() >= old[10].toInt());
        // Cell 10 must not fall, and cell 11 must rise by exactly one.
        QCOMPARE(now[11].toInt(), old[11].toInt() + 1);
        QVERIFY(now[14] != old[14]);
        // Cell 19 must now lie after the advanced moment, and cells 14 and 15 must change.
        QVERIFY(now[19].toDouble() > later);
        QVERIFY(now[15] != old[15]);
    }
}

QTEST_GUILESS_MAIN(TestNetserverDemo)
#include "tst_netserver_demo.moc"
