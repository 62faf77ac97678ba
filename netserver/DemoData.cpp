/*
 * Fills a database with sample experiments and later moves the running ones forward. fill writes
 * one configuration row, then turns each sample Plan into its experiment record, its history of
 * measurement rows and, where the plan asks for them, a status row and a setup row, all in one
 * transaction. Every time is a day number (days as a real number), so whole seconds are divided by
 * 86400. advance reads back the experiments still marked running and appends one measurement row
 * per filter at `now`, updating their status rows. Curve shapes and noise are seeded only from the
 * experiment id, well position and row, so rows written by advance continue the curves written by
 * fill.
 */
#include "netserver/DemoData.h"

#include "netserver/Database.h"
#include "netserver/DayNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace DemoData {

namespace {

// Each measurement row moves its curve on by this many hours whatever the real interval: row 50
// sits at hour 10 of its curve. Curve time comes from the row number, not the clock.
constexpr double curveHoursPerRow = 0.2;
// Measurement rows name a well by its number plus this.
constexpr int MeasurementWellOffset = 100;

// Scrambles a 64-bit value with an add, then xor-shifts and multiplies, so neighbouring inputs
// such as consecutive states give unrelated outputs. It is a pure function: the same input always
// gives the same output.
std::uint64_t mix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Folds each byte of the text into a 64-bit value, xor then multiply. An experiment id therefore
// always yields the same seed, and everything derived from it repeats from run to run.
std::uint64_t seedOf(const std::string &text)
{
    std::uint64_t h = 1469598103934665603ull;
    for (const unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// Advances `state` in place and scales its top 53 bits by 2^-53, giving a number in [0, 1).
// Successive calls on one state give a fixed sequence, so callers depend on the order of their
// draws.
double unit(std::uint64_t &state)
{
    state = mix(state);
    return double(state >> 11) / double(1ull << 53);
}

// The "1"/"0" form used for every on/off field in the settings lists and the rows.
std::string flag(bool on)
{
    return on ? "1" : "0";
}

// Shifts each number by `offset` and joins the results with ';'. For example, {1, 2} with offset
// 100 gives "101;102", the form the measurement rows use, while offset 0 gives the experiment's
// stored well list. An empty list gives an empty string.
std::string numberList(const std::vector<int> &numbers, int offset)
{
    std::vector<std::string> items;
    for (const int n : numbers)
        items.push_back(std::to_string(n + offset));
    return joinList(items, ';');
}

// Gives `count` numbers starting at `first`, each `step` apart: wellRange(1, 24, 2) gives 1, 3,
// ..., 47. A count of zero or less gives no wells.
std::vector<int> wellRange(int first, int count, int step = 1)
{
    std::vector<int> wells;
    for (int i = 0; i < count; ++i)
        wells.push_back(first + i * step);
    return wells;
}

// One legend piece per well, from the well's position.
template <typename Piece> std::vector<std::string> legendOf(int wells, Piece piece)
{
    std::vector<std::string> legend;
    for (int i = 0; i < wells; ++i)
        legend.push_back(piece(i));
    return legend;
}

// "INSERT INTO <table>(<every cell's column but the key>, <extra>) VALUES(?1, ...)": values
// are bound in the order of the cells the server sends, so each lands at its cell.
std::string insertSql(const TableLayout &table, const std::vector<std::string_view> &extra = {})
{
    // The first column is the key, left for the database to fill, so binding starts at the second
    // column.
    std::vector<std::string_view> columns(table.columns.begin() + 1, table.columns.end());
    columns.insert(columns.end(), extra.begin(), extra.end());
    std::string names;
    std::string values;
    // For example, columns {a, b} plus extra {x} give "a, b, x" and "?1, ?2, ?3".
    for (size_t i = 0; i < columns.size(); ++i) {
        names += (i ? ", " : "") + std::string(columns[i]);
        values += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    return "INSERT INTO " + std::string(table.name) + "(" + names + ") VALUES(" + values + ")";
}

// A running experiment's status row picks its activity text from this list by its row count modulo
// 5.
const char *const activities[] = {"Measuring", "Shaking", "Measurement cycle", "Incubating",
                                  "Experiment running"};

// A temperature variation starts this long after the first measurement.
constexpr int variationDays = 1;
// Together with firstAt these give Timeline::variationAt, and the same two numbers are written
// into the temperature settings list.
constexpr int variationHours = 12;

// How the analyser preheats: the two flags of the temperature settings.
enum class Preheat { UntilStable, Hours, Both, None };

// The plan of one sample experiment.
struct Plan
{
    std::string id{};
    int device = 1;
    std::string state{}; // running, paused, stopped, finished
    std::string name{};
    std::string description = "[none]";
    std::string notes = "[none]";
    std::string contact = "0";
    std::string createdBy = "lab.operator";
    std::vector<int> wells{};
    int primary = 1;
    int secondary = 0; // 0: no secondary filter
    double cassette = 37.0;
    double cover = 38.0;
    bool coverAbove = true;
    Preheat preheat = Preheat::UntilStable;
    int preheatHours = 2; // with Preheat::Hours or Preheat::Both
    bool variation = false;
    bool secure = false;
    std::vector<int> customWells{}; // a custom graph view when not empty
    int graphView = 0;
    std::vector<std::string> legend{}; // one piece per well; empty: no legend texts
    // History rows written by fill. For a running plan they end one interval before now, and
    // advance continues numbering from here.
    int historyRows = 200;
    // The run length in the schedule, the progress percent and, for a running experiment, the row
    // count at which advance marks it finished.
    int plannedRows = 400; // about four days at a quarter of an hour
    int intervalSeconds = 900;
    double createdDaysAgo = 1.0;
    bool timedStart = false;
    bool ignoreLow = false;
    bool userBlank = false;
    std::string shakingMode = "Linear Medium";
    bool userMode = false;
    int intensity = 2;
    int shakingTiming = 0;
    bool pulseOverride = false;
    // advance only updates status rows, so a running plan without one gets new measurements but no
    // status changes.
    bool statusRow = false;
    bool setupRow = false;
};

// When an experiment ran: set up, first measured, and measured for the last time.
struct Timeline
{
    double created = 0;
    double started = 0;
    double firstAt = 0;
    double lastAt = 0;
    double interval = 0; // days
    double variationAt() const { return firstAt + variationDays + variationHours / 24.0; }
};

// All fields are day numbers. `created` is rounded to a whole second so that its day number and
// its time of day agree.
Timeline timelineOf(const Plan &plan, double now)
{
    Timeline t;
    t.interval = plan.intervalSeconds / 86400.0;
    t.created = std::round((now - plan.createdDaysAgo) * 86400.0) / 86400.0;
    // For example, 200 rows at a 5-second tick give firstAt = now - 1000 s and lastAt = now - 5 s,
    // so the next row, written by advance, falls at about now.
    if (plan.state == "running") {
        // The history ends one interval before now; a running experiment goes on from there.
        t.firstAt = now - plan.historyRows * t.interval;
        t.started = t.firstAt - 0.01;
    } else {
        // A timed start begins at 08:00 on the day after the set-up; a manual one soon after.
        t.started = plan.timedStart ? std::floor(t.created) + 1.0 + 8.0 / 24.0
                                    : t.created + 0.01 + t.interval;
        t.firstAt = t.started + 0.01;
    }
    // The last history row is historyRows - 1 intervals after the first.
    t.lastAt = t.firstAt + (plan.historyRows - 1) * t.interval;
    return t;
}

// Splits the planned run into whole days and leftover hours. For example, 400 rows at 900 s give
// 360000 s, which is 4 days and 4 hours, with an interval of 0 days and 0.25 hours.
std::string scheduleSettings(const Plan &plan, const Timeline &t)
{
    const long long runSeconds = (long long)plan.plannedRows * plan.intervalSeconds;
    const std::string runDays = std::to_string(runSeconds / 86400);
    const std::string runHours = std::to_string(runSeconds % 86400 / 3600);
    const std::string intervalDays = std::to_string(plan.intervalSeconds / 86400);
    const std::string intervalHours = decimalText(plan.intervalSeconds % 86400 / 3600.0, 4);
    // A manual start leaves the start, end and countdown fields zeroed. A timed start fills in its
    // start and end dates and times, the run length, and its days, hours, minutes and seconds.
    if (!plan.timedStart)
        return joinList({runDays, runHours, intervalDays, intervalHours, "0", "0", "0", "00:00:00",
                         "00:00:00", "00:00:00", "0", "0", "0", "0"},
                        ';');
    const double end = t.started + double(runSeconds) / 86400.0;
    return joinList({runDays, runHours, intervalDays, intervalHours, "1",
                     formatDayNumber(t.started), formatDayNumber(end),
                     DayNumber::timeOfDay(t.started), DayNumber::timeOfDay(end),
                     DayNumber::duration(runSeconds), runDays, runHours,
                     std::to_string(runSeconds % 3600 / 60), std::to_string(runSeconds % 60)},
                    ';');
}

// The variation's temperatures are the set points lowered by 7.0 (cassette 37.0 gives 30.0), the
// same shift writeExperiment applies to measurement rows from variationAt on. Preheat::Both sets
// both flags, and the hours are written only when the hours flag is on.
std::string temperatureSettings(const Plan &plan)
{
    const bool stable = plan.preheat == Preheat::UntilStable || plan.preheat == Preheat::Both;
    const bool hours = plan.preheat == Preheat::Hours || plan.preheat == Preheat::Both;
    return joinList({fixedText(plan.cassette, 1), flag(stable), flag(hours),
                     std::to_string(hours ? plan.preheatHours : 0), flag(plan.coverAbove),
                     fixedText(plan.cover, 1), flag(plan.variation),
                     plan.variation ? std::to_string(variationDays) : "0",
                     plan.variation ? std::to_string(variationHours) : "0",
                     fixedText(plan.cassette - 7.0, 1), flag(plan.coverAbove),
                     fixedText(plan.cover - 7.0, 1)},
                    ';');
}

// For example, intensity 3 with timing 0 gives "SHK3T0". shakingSettings writes the command's
// length just before it.
std::string shakingCommand(const Plan &plan)
{
    return "SHK" + std::to_string(plan.intensity) + "T" + std::to_string(plan.shakingTiming);
}

std::string shakingSettings(const Plan &plan)
{
    const std::string command = shakingCommand(plan);
    return joinList({"1", flag(plan.pulseOverride), "0", std::to_string(plan.shakingTiming), "0",
                     plan.shakingMode, flag(plan.userMode), "1", std::to_string(plan.intensity),
                     std::to_string(command.size()), command, "500", "00:00:30",
                     plan.pulseOverride ? "every 5 s" : "00:00:05"},
                    ';');
}

// A plan without legend texts gets one "0" per well. The pieces are joined with ',' into a single
// list item, so a piece with a space, such as "Strain A1", makes joinList quote the whole item,
// and an empty piece leaves ",," in it.
std::string graphSettings(const Plan &plan)
{
    std::vector<std::string> legend = plan.legend;
    if (legend.empty())
        legend.assign(plan.wells.size(), "0");
    std::string pieces;
    for (const auto &piece : legend)
        pieces += (pieces.empty() ? "" : ",") + piece;
    // A blank for the secondary filter is set only where there is one.
    return joinList({flag(!plan.customWells.empty()), numberList(plan.customWells, 0),
                     std::to_string(plan.graphView), flag(plan.ignoreLow), "0.050",
                     flag(plan.userBlank), "0.045", flag(plan.userBlank && plan.secondary), "0.047",
                     pieces},
                    ';');
}

// shakingTiming picks one of these five texts by position, 0 to 4.
std::string shakingText(const Plan &plan)
{
    static const char *const timings[] = {"before each measurement", "after each measurement",
                                          "before and after each measurement", "continuous",
                                          "none"};
    return plan.shakingMode + ", " + timings[plan.shakingTiming];
}

// Lines end in CR LF. Each \xB0 is closed off before the following "C" because a hex escape would
// otherwise take the C in as another hex digit.
std::string summaryText(const Plan &plan)
{
    std::string text = "Experiment " + plan.id + " \"" + plan.name + "\" on Vessalyte C device " +
                       std::to_string(plan.device) + ".\r\n";
    text += std::to_string(plan.wells.size()) + " wells, primary filter #" +
            std::to_string(plan.primary);
    if (plan.secondary)
        text += ", secondary filter #" + std::to_string(plan.secondary);
    text += ".\r\nCassette " + fixedText(plan.cassette, 1) +
            " \xB0"
            "C, cover " +
            fixedText(plan.cover, 1) +
            " \xB0"
            "C; measured every " +
            DayNumber::duration(plan.intervalSeconds) + ".\r\n";
    if (plan.state == "finished")
        text += "Completed as planned; all curves reached their plateau.\r\n";
    return text;
}

// The growth curve of one well of an experiment: its shape is fixed by the experiment and
// the well, the noise by the row.
class GrowthCurve
{
public:
    // Draws base, amplitude, midpoint and rate in this order from one state seeded by the id and
    // the well index, so fill and advance build the same curve for the same well. A secondary
    // curve has 0.65 of the amplitude and a noise state altered by a different constant.
    GrowthCurve(const std::string &experimentId, int index, bool secondary)
    {
        std::uint64_t state = seedOf(experimentId) ^ (std::uint64_t(index + 1) * 0x9e3779b9ull);
        m_base = 0.035 + 0.02 * unit(state);
        m_amplitude = (0.25 + 1.4 * unit(state)) * (secondary ? 0.65 : 1.0);
        m_midpoint = 8.0 + 18.0 * unit(state);
        m_rate = 0.25 + 0.5 * unit(state);
        m_noise = state ^ (secondary ? 0x5bd1e995u : 0u);
    }

    // A logistic rise: at hours == midpoint the value is base + amplitude / 2. The noise is within
    // ±0.004 and depends only on the row, so writing the same row again gives the same value.
    double at(double hours, int row) const
    {
        std::uint64_t noise = m_noise ^ (std::uint64_t(row) * 0x2545f4914f6cdd1dull);
        return m_base + m_amplitude / (1.0 + std::exp(-m_rate * (hours - m_midpoint))) +
               (unit(noise) - 0.5) * 0.008;
    }

private:
    double m_base = 0;
    double m_amplitude = 0;
    double m_midpoint = 0;
    double m_rate = 0;
    std::uint64_t m_noise = 0;
};

// The curves of an experiment's wells through one filter, in well order.
std::vector<GrowthCurve> curvesOf(const std::string &id, size_t wells, bool secondary)
{
    std::vector<GrowthCurve> curves;
    // One curve per well position; the position, not the well number, seeds each curve.
    curves.reserve(wells);
    for (size_t i = 0; i < wells; ++i)
        curves.emplace_back(id, int(i), secondary);
    return curves;
}

// Writes measurement row `row` of one experiment at day number `when`, a value per curve;
// wellsText is the row's well list (the wells' MeasurementWellNumbers).
void addMeasurement(Statement &insert,
                    const std::string &id,
                    int device,
                    const std::vector<GrowthCurve> &curves,
                    const std::string &wellsText,
                    int filter,
                    bool secondary,
                    int row,
                    double when,
                    double cassette,
                    double cover)
{
    // The cassette, cover and blank readings all draw from this one state, seeded by the id and
    // the row.
    std::uint64_t noise = seedOf(id) ^ std::uint64_t(row) * 7919u;
    std::string values;
    values.reserve(curves.size() * 7);
    for (size_t i = 0; i < curves.size(); ++i) {
        if (i)
            values += ';';
        // Each well's value is taken at row × 0.2 hours with 4 decimals, in the same order as the
        // wells in wellsText.
        values += fixedText(curves[i].at(row * curveHoursPerRow, row), 4);
    }
    // Whole seconds, so the day number and the time of day name the same moment.
    when = std::round(when * 86400.0) / 86400.0;
    // The same prepared statement is used for every row, so its earlier bindings are reset first.
    insert.reset();
    insert
        .bindAll(id, device, filter, std::string(secondary ? "Secondary" : "Primary"), when,
                 DayNumber::timeOfDay(when), fixedText(cassette + (unit(noise) - 0.5) * 0.4, 1),
                 fixedText(cover + (unit(noise) - 0.5) * 0.4, 1),
                 fixedText(0.040 + unit(noise) * 0.006, 4), wellsText, values)
        .run();
}

// A day number that a row holds only when `on`, else NULL.
std::optional<double> dayIf(bool on, double day)
{
    // Used for columns that hold a time only in some states, such as the end of a run or the next
    // measurement.
    return on ? std::optional(day) : std::nullopt;
}

// A running experiment reports now as its last update. Any other state reports its last history
// row, and a stopped or finished one also records that moment as its end.
void writeStatusRow(Database &db, const Plan &plan, const Timeline &t, double now)
{
    const bool running = plan.state == "running";
    const bool held = running || plan.state == "paused";
    const int rows = plan.historyRows;
    const double updated = running ? now : t.lastAt;
    // For example, 200 of 2000 planned rows gives 10 percent; a plan with more history rows than
    // planned rows stays at 100.
    const double percent = std::min(100.0, 100.0 * rows / plan.plannedRows);
    // For example, (2000 - 200) rows × 5 s gives 9000 s remaining, shown only for running or
    // paused experiments.
    const long long remaining = (long long)(plan.plannedRows - rows) * plan.intervalSeconds;
    // A paused analyser keeps its temperatures; a stopped one reports none.
    const std::string noReading = "--.-";
    // Finished plans are stored as "stopped" in this row. For a running plan with 200 rows, the
    // activity is activities[204 % 5], the last entry of the list.
    Statement(db.handle(), insertSql(Tables::status()))
        .bindAll(plan.device, plan.id, plan.name,
                 std::string(plan.state == "finished" ? "stopped" : plan.state), t.started, updated,
                 std::optional<std::string>(), dayIf(!held, updated),
                 DayNumber::duration(std::llround((updated - t.started) * 86400.0)),
                 (long long)percent, rows, held ? fixedText(plan.cassette, 1) : noReading,
                 held ? fixedText(plan.cover, 1) : noReading,
                 std::string(running                  ? activities[(rows + 4) % 5]
                             : plan.state == "paused" ? "Paused"
                                                      : "0"),
                 held ? DayNumber::duration(remaining) : std::string("-"), summaryText(plan),
                 plan.createdBy, DayNumber::duration(plan.intervalSeconds),
                 dayIf(running, now + t.interval), shakingText(plan), std::string("00:00:30"),
                 std::string(plan.variation ? "Yes" : "No"), dayIf(plan.variation, t.variationAt()),
                 flag(plan.secondary), flag(plan.secure))
        .run();
}

// Uses the same state mapping as the status row. The record's second time is set 0.01 day after
// its creation.
void writeSetupRow(Database &db, const Plan &plan, const Timeline &t)
{
    Statement(db.handle(), insertSql(Tables::setup()))
        .bindAll(plan.device, plan.id, t.created, plan.createdBy,
                 std::string(plan.state == "finished" ? "stopped" : plan.state), plan.name,
                 plan.description, plan.primary, plan.secondary, int(plan.wells.size()),
                 DayNumber::duration(plan.intervalSeconds),
                 DayNumber::duration((long long)plan.plannedRows * plan.intervalSeconds),
                 fixedText(plan.cassette, 1), shakingText(plan), t.created + 0.01,
                 summaryText(plan), flag(plan.secondary), flag(plan.secure))
        .run();
}

// The experiment's columns come in the order of the server's cells, followed by the seven extra
// columns that advance reads back. Only a secure plan stores the pass phrase hash; the others
// store NULL.
void writeExperiment(Database &db, const Plan &plan, const std::string &hash, double now)
{
    const Timeline t = timelineOf(plan, now);
    Statement record(
        db.handle(),
        insertSql(Tables::experiment(), {"passhash", "primaryfilterno", "secondaryfilterno",
                                         "plannedrows", "intervalsec", "cassetteset", "coverset"}));
    // For example, primary 2 with secondary 5 gives "2;1;5", and primary 4 with no secondary gives
    // "4;0;0".
    const std::string filters = joinList(
        {std::to_string(plan.primary), flag(plan.secondary), std::to_string(plan.secondary)}, ';');
    record.bindAll(plan.id, plan.device, plan.state, DayNumber::timeOfDay(t.created), t.created,
                   plan.createdBy, now, plan.name, plan.description, plan.notes, plan.contact,
                   scheduleSettings(plan, t), numberList(plan.wells, 0), filters,
                   temperatureSettings(plan), shakingSettings(plan), graphSettings(plan),
                   summaryText(plan), flag(plan.secondary), flag(plan.secure),
                   plan.secure ? std::optional(hash) : std::nullopt, plan.primary, plan.secondary,
                   plan.plannedRows, plan.intervalSeconds, plan.cassette, plan.cover);
    record.run();

    Statement insert(db, insertSql(Tables::measure()));
    const std::string wellsText = numberList(plan.wells, MeasurementWellOffset);
    // Indexed by the bool `secondary`: [0] holds the primary curves and [1] the secondary ones.
    // Both are built once and reused for every row.
    const std::vector<GrowthCurve> curves[] = {curvesOf(plan.id, plan.wells.size(), false),
                                               curvesOf(plan.id, plan.wells.size(), true)};
    for (int row = 0; row < plan.historyRows; ++row) {
        const double when = t.firstAt + row * t.interval;
        // From the variation on, the analyser holds the variation's temperatures.
        const double shift = plan.variation && when >= t.variationAt() ? 7.0 : 0.0;
        for (const bool secondary : {false, true}) {
            // A plan whose secondary filter is 0 gets primary rows only.
            if (secondary && !plan.secondary)
                continue;
            addMeasurement(insert, plan.id, plan.device, curves[secondary], wellsText,
                           secondary ? plan.secondary : plan.primary, secondary, row, when,
                           plan.cassette - shift, plan.cover - shift);
        }
    }
    if (plan.statusRow)
        writeStatusRow(db, plan, t, now);
    if (plan.setupRow)
        writeSetupRow(db, plan, t);
}

std::vector<Plan> samplePlans(int tickSeconds)
{
    // Running plans measure once per tick, so advance at that rate extends them steadily. Their
    // plannedRows of 2000 are far beyond their history, so they keep running for many ticks.
    std::vector<Plan> plans = {
        {.id = "VX-2026-0141",
         .device = 1,
         .state = "running",
         .name = "Kinase inhibitor screen, plate 4",
         .description = "Dose response of twelve inhibitors in eight dilutions",
         .notes = "Reagents thawed at 07:30. Plate sealed with breathable film.",
         .contact = "1:m.keller@vastel-lab.example:lab.alerts@vastel-lab.example",
         .wells = wellRange(1, 96),
         .primary = 2,
         .secondary = 5,
         .customWells = {3, 15, 27, 39, 51},
         .historyRows = 200,
         .plannedRows = 2000,
         .intervalSeconds = tickSeconds,
         .createdDaysAgo = 0.4,
         .statusRow = true,
         .setupRow = true},
        {.id = "VX-2026-0142",
         .device = 2,
         .state = "running",
         .name = "Confidential growth assay",
         .description = "Strain panel under NDA; measurements protected",
         .contact = "0:r.novak@vastel-lab.example",
         .wells = wellRange(1, 24),
         .primary = 6,
         .preheat = Preheat::Hours,
         .secure = true,
         .graphView = 1,
         .legend = legendOf(24,
                            [](int i) {
                                // Every sixth well gets "0" (no text). The others are named by
                                // group letter and position: well 0 is "Strain A1" and well 6 is
                                // "Strain B1".
                                return i % 6 == 5 ? std::string("0")
                                                  : "Strain " + std::string(1, char('A' + i / 6)) +
                                                        std::to_string(i % 6 + 1);
                            }),
         .historyRows = 180,
         .plannedRows = 2000,
         .intervalSeconds = tickSeconds,
         .createdDaysAgo = 0.3,
         .shakingMode = "Orbital Strong",
         .intensity = 3,
         .statusRow = true},
        {.id = "VX-2026-0139",
         .device = 3,
         .state = "paused",
         .name = "Temperature shift, E. coli K-12",
         .notes = "Paused for a reagent top-up.",
         .contact = "1:a.lindqvist@vastel-lab.example",
         .wells = wellRange(101, 48),
         .primary = 3,
         .secondary = 7,
         .cassette = 30.0,
         .cover = 31.0,
         .variation = true,
         .legend = legendOf(48,
                            [](int i) {
                                // The first eight wells are "Blank"; the rest are numbered from 1,
                                // so well 8 is "Sample 1".
                                return i < 8 ? std::string("Blank")
                                             : "Sample " + std::to_string(i - 7);
                            }),
         .historyRows = 240,
         .createdDaysAgo = 3.2,
         .ignoreLow = true,
         .statusRow = true},
        {.id = "VX-2026-0131",
         .device = 4,
         .state = "stopped",
         .name = "Biofilm formation, stopped early",
         .description = "Stopped after contamination in row C",
         .wells = wellRange(1, 24, 2),
         .primary = 4,
         .historyRows = 160,
         .createdDaysAgo = 5.5,
         .userBlank = true,
         .shakingMode = "Pulse Custom",
         .userMode = true,
         .intensity = 8,
         .pulseOverride = true,
         .statusRow = true},
        // A whole plate read every minute for a week: the large experiment of the demo.
        {.id = "VX-2026-0137",
         .device = 5,
         .state = "stopped",
         .name = "Yeast viability, full plate",
         .description = "200 strains of the deletion collection, one per well",
         .wells = wellRange(1, 200),
         .primary = 5,
         .legend = legendOf(200,
                            [](int i) {
                                // Only every twentieth well has a text: well 0 is "Control 1" and
                                // well 20 is "Control 2".
                                return i % 20 == 0 ? "Control " + std::to_string(i / 20 + 1)
                                                   : std::string("0");
                            }),
         .historyRows = 10000,
         .plannedRows = 12000,
         .intervalSeconds = 60,
         .createdDaysAgo = 8.0,
         .shakingMode = "Irregular Low",
         .intensity = 5,
         .shakingTiming = 1,
         .setupRow = true},
        // Assigned to an analyser that is switched off for service: its row is there, but
        // the device is not available.
        {.id = "VX-2026-0144",
         .device = 6,
         .state = "paused",
         .name = "Plate reader check, waiting for service",
         .wells = wellRange(1, 8),
         .primary = 8,
         .historyRows = 120,
         .createdDaysAgo = 2.0,
         .shakingTiming = 4,
         .setupRow = true},
        {.id = "VX-2026-0143",
         .device = 7,
         .state = "running",
         .name = "Antibiotic MIC series",
         .description = "Ampicillin, twofold dilutions",
         .contact = "1",
         .wells = wellRange(1, 60),
         .primary = 1,
         .customWells = {1, 2, 3, 4},
         .historyRows = 220,
         .plannedRows = 2000,
         .intervalSeconds = tickSeconds,
         .createdDaysAgo = 0.5,
         .shakingTiming = 3,
         .statusRow = true},
    };

    const char *const finishedNames[] = {
        "Enzyme kinetics, lactate dehydrogenase", "Cell density calibration", "Phage lysis curves",
        "Protected formulation study", "Overnight growth, wild type"};
    const int finishedDevices[] = {1, 2, 6, 3, 7};
    // These ids are "VX-2026-01" followed by 10 + 4i: 0110, 0114, 0118, 0122 and 0126. The wells
    // are 16 + 8i wells from 1 + 10i, so i = 2 gives wells 21 to 52.
    for (int i = 0; i < 5; ++i) {
        Plan p{.id = "VX-2026-01" + std::to_string(10 + i * 4),
               .device = finishedDevices[i],
               .state = "finished",
               .name = finishedNames[i],
               .description = i % 2 ? "[none]" : "Routine run of the workshop series",
               .notes = i == 2 ? "Lysis visible from hour 9 in most wells." : "[none]",
               .contact = i % 2 ? "0" : "1:lab.alerts@vastel-lab.example",
               .wells = wellRange(1 + i * 10, 16 + i * 8),
               .primary = 1 + i,
               .secondary = i % 2 ? 8 : 0,
               .secure = i == 3,
               .graphView = i % 2,
               .historyRows = 250 + i * 30,
               .plannedRows = 250 + i * 30,
               .createdDaysAgo = 30.0 - i * 5.0,
               .timedStart = i == 1 || i == 4};
        // Only the first of these plans gets a custom view, made of its first two wells.
        if (i == 0)
            p.customWells = {p.wells[0], p.wells[1]};
        if (i == 2)
            p.legend = legendOf(int(p.wells.size()), [](int w) {
                // Every fourth well position has no text; the others get "Phage T1" to "Phage T3"
                // by position modulo 4.
                return w % 4 ? "Phage T" + std::to_string(w % 4) : std::string("0");
            });
        plans.push_back(p);
    }

    // Every set-up choice switched on, so the set-up tree has a text on every line.
    plans.push_back({.id = "VX-2026-0103",
                     .device = 8,
                     .state = "finished",
                     .name = "Heat shock response, full protocol",
                     .description = "Isolates under a timed heat shock with two filters",
                     .notes = "Cover film replaced before the start. Variation checked by probe.",
                     .contact = "1:k.ortiz@vastel-lab.example:qa.team@vastel-lab.example",
                     .wells = wellRange(41, 30),
                     .primary = 3,
                     .secondary = 6,
                     .preheat = Preheat::Both,
                     .preheatHours = 3,
                     .variation = true,
                     .secure = true,
                     .customWells = {41, 45, 52},
                     .graphView = 1,
                     .legend = legendOf(30,
                                        [](int i) {
                                            return i % 3 ? "Isolate " + std::to_string(i + 1)
                                                         : std::string("0");
                                        }),
                     .historyRows = 300,
                     .plannedRows = 300,
                     .createdDaysAgo = 40.0,
                     .timedStart = true,
                     .ignoreLow = true,
                     .userBlank = true,
                     .shakingMode = "Custom Orbit 3",
                     .userMode = true,
                     .intensity = 8,
                     .shakingTiming = 2,
                     .pulseOverride = true});

    // A legend typed by hand with one text missing: the graph window and the workshop refuse
    // it. No contacts, no preheating, no shaking.
    std::vector<std::string> handTyped = legendOf(
        12, [](int i) { return std::string(1, char('A' + i / 6)) + std::to_string(i % 6 + 1); });
    // The fifth piece becomes empty, so the graph settings hold "A4,,A6" at that point.
    handTyped[4].clear();
    plans.push_back({.id = "VX-2026-0106",
                     .device = 4,
                     .state = "finished",
                     .name = "Growth curves, legend typed by hand",
                     .contact = "[none]",
                     .wells = wellRange(1, 12),
                     .primary = 2,
                     .coverAbove = false,
                     .preheat = Preheat::None,
                     .legend = handTyped,
                     .historyRows = 200,
                     .plannedRows = 200,
                     .createdDaysAgo = 45.0,
                     .shakingTiming = 4});
    return plans;
}

} // namespace

// Items are joined by `sep`. An item is quoted when it starts with a quote or holds a space or
// control byte, the separator or a quote; inside the quotes each quote is doubled. For example,
// {"a b", "c"} with ';' gives "\"a b\";c", and an empty item stays an empty field.
std::string joinList(const std::vector<std::string> &items, char sep)
{
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += sep;
        const std::string &item = items[i];
        bool quote = !item.empty() && item.front() == '"';
        for (const char c : item) {
            // The byte is compared as unsigned, so bytes of 0x80 and above, such as the degree
            // sign, do not cause quoting.
            if (static_cast<unsigned char>(c) <= 0x20 || c == sep || c == '"')
                quote = true;
        }
        if (!quote) {
            out += item;
            continue;
        }
        out += '"';
        // For example, a"b becomes "a""b".
        for (const char c : item) {
            out += c;
            if (c == '"')
                out += '"';
        }
        out += '"';
    }
    return out;
}

void fill(Database &db, const std::string &passPhraseHash, double now, int tickSeconds)
{
    // A tick of zero or less would give running plans a zero or negative interval, so it falls
    // back to 5 seconds.
    if (tickSeconds <= 0)
        tickSeconds = 5;
    // A new database is written straight into its file rather than through the write-ahead
    // log, which would write every page twice; the log is back for the readers afterwards.
    db.execute("PRAGMA journal_mode = DELETE");
    // Every row of the demo is written in this one transaction, so a failure before the commit
    // leaves none of them.
    Transaction transaction(db);
    // ?1 is the device list text and ?2 the time of the change.
    Statement(db.handle(), "INSERT INTO config_tbl(configname, description, devicedata, modified)"
                           " VALUES('DEFAULT', 'Laboratory network, building C', ?1, ?2)")
        .bindAll(std::string("1:1:2:1:3:1:4:1:5:1:6:0:7:1:8:1"), now)
        .run();
    // Every plan gets the same hash, but writeExperiment stores it only for secure plans.
    for (const Plan &plan : samplePlans(tickSeconds))
        writeExperiment(db, plan, passPhraseHash, now);
    transaction.commit();
    // Switched back only after the commit.
    db.execute("PRAGMA journal_mode = WAL");
}

// Must run after fill: it finds its experiments by their stored state and reads the well list,
// filters, plannedrows, intervalsec and set points that writeExperiment stored. Returns how many
// experiments it moved on; an experiment that finishes on this tick still counts.
int advance(Database &db, double now)
{
    struct Running
    {
        std::string id;
        int device;
        std::vector<int> wells;
        int primary;
        int secondary;
        int planned;
        int interval;
        double cassette;
        double cover;
    };
    Transaction transaction(db);
    std::vector<Running> running;
    {
        // The running experiments are all read before any row is written, in the order of their
        // records.
        Statement query(db, "SELECT experimentid, deviceid, selectedwells, primaryfilterno,"
                            " secondaryfilterno, plannedrows, intervalsec, cassetteset, coverset"
                            " FROM experiment_tbl WHERE state = 'running' ORDER BY recordid");
        while (query.step()) {
            Running r{query.text(0),         int(query.integer(1)), {},
                      int(query.integer(3)), int(query.integer(4)), int(query.integer(5)),
                      int(query.integer(6)), query.real(7),         query.real(8)};
            const std::string wells = query.text(2);
            size_t at = 0;
            // Splits the well list on ';'. For example, "1;2;3" gives 1, 2 and 3; for the last
            // item find gives npos, which is clamped to the text's size. An empty list gives no
            // wells.
            while (at < wells.size()) {
                const size_t end = std::min(wells.find(';', at), wells.size());
                r.wells.push_back(std::atoi(wells.substr(at, end - at).c_str()));
                at = end + 1;
            }
            running.push_back(std::move(r));
        }
    }
    // Every tick runs the same statements: they come from the connection's cache.
    Statement insert(db, insertSql(Tables::measure()));
    for (const Running &r : running) {
        // The number of primary rows so far is the index of the new row. After 200 history rows
        // the new row is 200, so its curves continue at hour 40.
        Statement counted(db, "SELECT COUNT(*) FROM xpmeasure_tbl WHERE experimentid ="
                              " ?1 AND channel = 'Primary'");
        counted.bind(1, r.id);
        counted.step();
        const int row = int(counted.integer(0));
        // The temperatures swing by ±0.3 around the set points, repeating about every 44 rows.
        const double wave = std::sin(row / 7.0);
        const double cassette = r.cassette + 0.3 * wave;
        const double cover = r.cover + 0.3 * wave;
        const std::string wellsText = numberList(r.wells, MeasurementWellOffset);
        // The curves are rebuilt from the id and well count, which gives the same shapes as those
        // fill wrote.
        addMeasurement(insert, r.id, r.device, curvesOf(r.id, r.wells.size(), false), wellsText,
                       r.primary, false, row, now, cassette, cover);
        if (r.secondary)
            addMeasurement(insert, r.id, r.device, curvesOf(r.id, r.wells.size(), true), wellsText,
                           r.secondary, true, row, now, cassette, cover);
        const int done = row + 1;
        // For example, planned 2000: done 1800 gives 90 percent, and done 2000 finishes. A
        // plannedrows of 0 or less never finishes and stays at 0 percent.
        const bool finished = r.planned > 0 && done >= r.planned;
        const int percent = r.planned > 0 ? std::min(100, done * 100 / r.planned) : 0;
        Statement update(db,
                         "UPDATE xpstatus_tbl SET lastupdate = ?2, percent = ?3, measurements ="
                         " ?4, cassettetemp = ?5, covertemp = ?6, activity = ?7, timeremaining ="
                         " ?8, nextmeasurement = ?9, timeactive = ?10, status = ?11, ended = ?12"
                         " WHERE experimentid = ?1");
        Statement started(db, "SELECT started FROM xpstatus_tbl WHERE experimentid = ?1");
        started.bind(1, r.id);
        // Without a status row the run counts from now, so its active time is 0, and the UPDATE
        // below changes no row.
        const double since = started.step() ? started.real(0) : now;
        // The time remaining is (planned - done) intervals. A finished run gets no next
        // measurement but an end time of now.
        update.bindAll(r.id, now, percent, done, fixedText(cassette, 1), fixedText(cover, 1),
                       std::string(finished ? "Experiment finished" : activities[row % 5]),
                       DayNumber::duration((long long)(r.planned - done) * r.interval),
                       dayIf(!finished, now + r.interval / 86400.0),
                       DayNumber::duration(std::llround((now - since) * 86400.0)),
                       std::string(finished ? "stopped" : "running"), dayIf(finished, now));
        update.run();
        // Marking the record finished takes it out of the next tick's SELECT, which only picks
        // rows still marked running.
        if (finished) {
            Statement(db, "UPDATE experiment_tbl SET state = 'finished', modified = ?2"
                          " WHERE experimentid = ?1")
                .bindAll(r.id, now)
                .run();
            Statement(db, "UPDATE xpsetup_tbl SET status = 'stopped' WHERE experimentid = ?1")
                .bind(1, r.id)
                .run();
        }
    }
    transaction.commit();
    // The count includes every experiment read as running at the start of this tick.
    return int(running.size());
}

} // namespace DemoData
