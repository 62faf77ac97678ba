#include "netserver/DemoData.h"

#include "netserver/Database.h"
#include "netserver/DayNumber.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numeric>

namespace DemoData {

namespace {

constexpr double curveHoursPerRow = 0.2;

std::uint64_t mix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

std::uint64_t seedOf(const std::string &text)
{
    std::uint64_t h = 1469598103934665603ull;
    for (const unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

double unit(std::uint64_t &state)
{
    state = mix(state);
    return double(state >> 11) / double(1ull << 53);
}

std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string numberList(const std::vector<int> &numbers, int offset)
{
    std::vector<std::string> items;
    for (const int n : numbers)
        items.push_back(std::to_string(n + offset));
    return joinList(items, ';');
}

std::vector<int> wellRange(int first, int count, int step = 1)
{
    std::vector<int> wells;
    for (int i = 0; i < count; ++i)
        wells.push_back(first + i * step);
    return wells;
}

const char *const activities[] = {"Measuring", "Shaking", "Measurement cycle", "Incubating",
                                  "Experiment running"};

// The plan of one sample experiment.
struct Plan
{
    std::string id;
    int device = 1;
    std::string state; // running, paused, stopped, finished
    std::string name;
    std::string description = "[none]";
    std::string notes = "[none]";
    std::string contact = "0";
    std::string createdBy = "lab.operator";
    std::vector<int> wells;
    int primary = 1;
    int secondary = 0; // 0: no secondary filter
    double cassette = 37.0;
    double cover = 38.0;
    bool coverAbove = true;
    bool variation = false;
    bool secure = false;
    std::vector<int> customWells; // a custom graph view when not empty
    int graphView = 0;
    std::vector<std::string> legend; // one piece per well; empty: no legend texts
    int historyRows = 200;
    int plannedRows = 2000;
    int intervalSeconds = 900;
    double createdDaysAgo = 1.0;
    bool timedStart = false;
    bool ignoreLow = false;
    bool userBlank = false;
    std::string shakingMode = "Linear Medium";
    int intensity = 2;
    int shakingTiming = 0;
    bool statusRow = false;
    bool setupRow = false;
    bool deviceError = false;
};

std::string scheduleSettings(const Plan &plan, double created)
{
    const long long runSeconds = (long long)plan.plannedRows * plan.intervalSeconds;
    const std::string runDays = std::to_string(runSeconds / 86400);
    const std::string runHours = std::to_string(runSeconds % 86400 / 3600);
    const std::string intervalHours = fixed(plan.intervalSeconds / 3600.0, 4);
    if (!plan.timedStart)
        return joinList({runDays, runHours, "0", intervalHours, "0", "0", "0", "00:00:00",
                         "00:00:00", "00:00:00", "0", "0", "0", "0"},
                        ';');
    const double start = std::floor(created) + 8.0 / 24.0;
    const double end = start + double(runSeconds) / 86400.0;
    return joinList({runDays, runHours, "0", intervalHours, "1", formatDayNumber(start),
                     formatDayNumber(end), DayNumber::timeOfDay(start), DayNumber::timeOfDay(end),
                     DayNumber::duration(runSeconds), runDays, runHours,
                     std::to_string(runSeconds % 3600 / 60), std::to_string(runSeconds % 60)},
                    ';');
}

std::string temperatureSettings(const Plan &plan)
{
    const auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    return joinList({fixed(plan.cassette, 1), "1", "0", "0", flag(plan.coverAbove),
                     fixed(plan.cover, 1), flag(plan.variation), plan.variation ? "1" : "0",
                     plan.variation ? "12" : "0", fixed(plan.cassette - 7.0, 1),
                     flag(plan.coverAbove), fixed(plan.cover - 7.0, 1)},
                    ';');
}

std::string shakingSettings(const Plan &plan)
{
    const std::string command =
        "SHK" + std::to_string(plan.intensity) + "T" + std::to_string(plan.shakingTiming);
    return joinList({"1", "0", "0", std::to_string(plan.shakingTiming), "0", plan.shakingMode, "0",
                     "1", std::to_string(plan.intensity), std::to_string(command.size()), command,
                     "500", "00:00:30", "00:00:05"},
                    ';');
}

std::string graphSettings(const Plan &plan)
{
    std::vector<std::string> legend = plan.legend;
    if (legend.empty())
        legend.assign(plan.wells.size(), "0");
    std::string pieces;
    for (const auto &piece : legend)
        pieces += (pieces.empty() ? "" : ",") + piece;
    return joinList({plan.customWells.empty() ? "0" : "1", numberList(plan.customWells, 0),
                     std::to_string(plan.graphView), plan.ignoreLow ? "1" : "0", "0.050",
                     plan.userBlank ? "1" : "0", "0.045", plan.userBlank ? "1" : "0", "0.047",
                     pieces},
                    ';');
}

std::string shakingText(const Plan &plan)
{
    static const char *const timings[] = {"before each measurement", "after each measurement",
                                          "before and after each measurement", "continuous",
                                          "none"};
    return plan.shakingMode + ", " + timings[plan.shakingTiming];
}

std::string summaryText(const Plan &plan)
{
    std::string text = "Experiment " + plan.id + " \"" + plan.name + "\" on Vessalyte C device " +
                       std::to_string(plan.device) + ".\r\n";
    text += std::to_string(plan.wells.size()) + " wells, primary filter #" +
            std::to_string(plan.primary);
    if (plan.secondary)
        text += ", secondary filter #" + std::to_string(plan.secondary);
    text += ".\r\nCassette " + fixed(plan.cassette, 1) +
            " \xB0"
            "C, cover " +
            fixed(plan.cover, 1) +
            " \xB0"
            "C; measured every " +
            DayNumber::duration(plan.intervalSeconds) + ".\r\n";
    if (plan.state == "finished")
        text += "Completed as planned; all curves reached their plateau.\r\n";
    return text;
}

struct Insert
{
    explicit Insert(Database &db)
        : measurement(db.handle(),
                      "INSERT INTO xpmeasure_tbl(experimentid, deviceid, filter, channel, mdate,"
                      " mtime, cassettetemp, covertemp, blank, wells, absorbance)"
                      " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)")
    {}
    Statement measurement;
};

// Writes measurement row `row` of one experiment at day number `when`.
void addMeasurement(Statement &insert,
                    const std::string &id,
                    int device,
                    const std::vector<int> &wells,
                    int filter,
                    bool secondary,
                    int row,
                    double when,
                    double cassette,
                    double cover)
{
    std::uint64_t noise = seedOf(id) ^ std::uint64_t(row) * 7919u;
    std::string values;
    for (size_t i = 0; i < wells.size(); ++i) {
        if (i)
            values += ';';
        values += fixed(absorbance(id, int(i), row * curveHoursPerRow, secondary, row), 4);
    }
    // Whole seconds, so the day number and the time of day name the same moment.
    when = std::round(when * 86400.0) / 86400.0;
    insert.reset();
    insert.bind(1, id)
        .bind(2, device)
        .bind(3, filter)
        .bind(4, secondary ? "Secondary" : "Primary")
        .bind(5, when)
        .bind(6, DayNumber::timeOfDay(when))
        .bind(7, fixed(cassette + (unit(noise) - 0.5) * 0.4, 1))
        .bind(8, fixed(cover + (unit(noise) - 0.5) * 0.4, 1))
        .bind(9, fixed(0.040 + unit(noise) * 0.006, 4))
        .bind(10, numberList(wells, 100))
        .bind(11, values);
    insert.run();
}

void writeStatusRow(Database &db, const Plan &plan, double started, double now, int rows)
{
    const bool running = plan.state == "running";
    const bool held = running || plan.state == "paused";
    const double percent = std::min(100.0, 100.0 * rows / plan.plannedRows);
    const long long active = std::llround((now - started) * 86400.0);
    Statement insert(db.handle(),
                     "INSERT INTO xpstatus_tbl(deviceid, experimentid, name, status, started,"
                     " lastupdate, deviceerror, ended, timeactive, percent, measurements,"
                     " cassettetemp, covertemp, activity, timeremaining, summary, operator,"
                     " interval, nextmeasurement, shaking, shakeduration, variation,"
                     " variationat, secondaryflag, secureflag) VALUES(?1, ?2, ?3, ?4, ?5, ?6,"
                     " ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21,"
                     " ?22, ?23, ?24, ?25)");
    insert.bind(1, plan.device)
        .bind(2, plan.id)
        .bind(3, plan.name)
        .bind(4, plan.state == "finished" ? "stopped" : plan.state)
        .bind(5, started)
        .bind(6, now);
    if (plan.deviceError)
        insert.bind(7, "error");
    else
        insert.bindNull(7);
    if (running || plan.state == "paused")
        insert.bindNull(8);
    else
        insert.bind(8, now);
    insert.bind(9, DayNumber::duration(active))
        .bind(10, (long long)percent)
        .bind(11, rows)
        // A paused analyser keeps its temperatures; a stopped one reports none.
        .bind(12, held ? fixed(plan.cassette, 1) : std::string("--.-"))
        .bind(13, held ? fixed(plan.cover, 1) : std::string("--.-"))
        .bind(14, running                  ? activities[(rows + 4) % 5]
                  : plan.state == "paused" ? "Paused"
                                           : "0")
        .bind(15,
              running || plan.state == "paused"
                  ? DayNumber::duration((long long)(plan.plannedRows - rows) * plan.intervalSeconds)
                  : std::string("-"))
        .bind(16, summaryText(plan))
        .bind(17, plan.createdBy)
        .bind(18, DayNumber::duration(plan.intervalSeconds));
    if (running)
        insert.bind(19, now + plan.intervalSeconds / 86400.0);
    else
        insert.bindNull(19);
    insert.bind(20, shakingText(plan)).bind(21, "00:00:30").bind(22, plan.variation ? "Yes" : "No");
    if (plan.variation)
        insert.bind(23, started + 0.5);
    else
        insert.bindNull(23);
    insert.bind(24, plan.secondary ? "1" : "0").bind(25, plan.secure ? "1" : "0");
    insert.run();
}

void writeSetupRow(Database &db, const Plan &plan, double created)
{
    Statement insert(db.handle(),
                     "INSERT INTO xpsetup_tbl(deviceid, experimentid, created, operator, status,"
                     " name, description, primaryfilter, secondaryfilter, wellcount, interval,"
                     " runlength, cassettetemp, shaking, assigned, summary, secondaryflag,"
                     " secureflag) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12,"
                     " ?13, ?14, ?15, ?16, ?17, ?18)");
    insert.bindAll(plan.device, plan.id, created, plan.createdBy,
                   std::string(plan.state == "finished" ? "stopped" : plan.state), plan.name,
                   plan.description, plan.primary, plan.secondary, int(plan.wells.size()),
                   DayNumber::duration(plan.intervalSeconds),
                   DayNumber::duration((long long)plan.plannedRows * plan.intervalSeconds),
                   fixed(plan.cassette, 1), shakingText(plan), created + 0.01, summaryText(plan),
                   std::string(plan.secondary ? "1" : "0"), std::string(plan.secure ? "1" : "0"));
    insert.run();
}

void writeExperiment(
    Database &db, Insert &insert, const Plan &plan, const std::string &hash, double now)
{
    const double created = std::round((now - plan.createdDaysAgo) * 86400.0) / 86400.0;
    Statement record(db.handle(),
                     "INSERT INTO experiment_tbl(experimentid, deviceid, state, timecreated,"
                     " datecreated, createdby, modified, name, description, notes, contactinfo,"
                     " schedulesettings, selectedwells, filtersettings, temperaturesettings,"
                     " shakingsettings, graphsettings, summary, secondaryfilter, secure,"
                     " passhash, primaryfilterno, secondaryfilterno, plannedrows, intervalsec,"
                     " cassetteset, coverset) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10,"
                     " ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24,"
                     " ?25, ?26, ?27)");
    const std::string filters = joinList(
        {std::to_string(plan.primary), plan.secondary ? "1" : "0", std::to_string(plan.secondary)},
        ';');
    record.bindAll(plan.id, plan.device, plan.state, DayNumber::timeOfDay(created), created,
                   plan.createdBy, now, plan.name, plan.description, plan.notes, plan.contact,
                   scheduleSettings(plan, created), numberList(plan.wells, 0), filters,
                   temperatureSettings(plan), shakingSettings(plan), graphSettings(plan),
                   summaryText(plan), std::string(plan.secondary ? "1" : "0"),
                   std::string(plan.secure ? "1" : "0"));
    if (plan.secure)
        record.bind(21, hash);
    else
        record.bindNull(21);
    record.bind(22, plan.primary)
        .bind(23, plan.secondary)
        .bind(24, plan.plannedRows)
        .bind(25, plan.intervalSeconds)
        .bind(26, plan.cassette)
        .bind(27, plan.cover);
    record.run();

    // The history ends one interval before now; a running experiment goes on from there.
    const double lastAt = plan.state == "running"
                              ? now - plan.intervalSeconds / 86400.0
                              : created + 0.02 + plan.historyRows * plan.intervalSeconds / 86400.0;
    const double firstAt = lastAt - (plan.historyRows - 1) * plan.intervalSeconds / 86400.0;
    for (int row = 0; row < plan.historyRows; ++row) {
        const double when = firstAt + row * plan.intervalSeconds / 86400.0;
        addMeasurement(insert.measurement, plan.id, plan.device, plan.wells, plan.primary, false,
                       row, when, plan.cassette, plan.cover);
        if (plan.secondary)
            addMeasurement(insert.measurement, plan.id, plan.device, plan.wells, plan.secondary,
                           true, row, when, plan.cassette, plan.cover);
    }
    if (plan.statusRow)
        writeStatusRow(db, plan, firstAt - 0.01, plan.state == "running" ? now : lastAt,
                       plan.historyRows);
    if (plan.setupRow)
        writeSetupRow(db, plan, created);
}

std::vector<Plan> samplePlans(int tickSeconds)
{
    std::vector<Plan> plans;
    Plan p;

    p = Plan{};
    p.id = "VX-2026-0141";
    p.device = 1;
    p.state = "running";
    p.name = "Kinase inhibitor screen, plate 4";
    p.description = "Dose response of twelve inhibitors in eight dilutions";
    p.notes = "Reagents thawed at 07:30. Plate sealed with breathable film.";
    p.contact = "1:m.keller@vastel-lab.example:lab.alerts@vastel-lab.example";
    p.wells = wellRange(1, 96);
    p.primary = 2;
    p.secondary = 5;
    p.customWells = {3, 15, 27, 39, 51};
    p.historyRows = 200;
    p.intervalSeconds = tickSeconds;
    p.createdDaysAgo = 0.4;
    p.statusRow = true;
    p.setupRow = true;
    plans.push_back(p);

    p = Plan{};
    p.id = "VX-2026-0142";
    p.device = 2;
    p.state = "running";
    p.name = "Confidential growth assay";
    p.description = "Strain panel under NDA; measurements protected";
    p.contact = "0:r.novak@vastel-lab.example";
    p.wells = wellRange(1, 24);
    p.primary = 6;
    p.secure = true;
    p.graphView = 1;
    for (int i = 0; i < 24; ++i)
        p.legend.push_back(i % 6 == 5 ? "0"
                                      : "Strain " + std::string(1, char('A' + i / 6)) +
                                            std::to_string(i % 6 + 1));
    p.historyRows = 180;
    p.intervalSeconds = tickSeconds;
    p.createdDaysAgo = 0.3;
    p.shakingMode = "Orbital Strong";
    p.intensity = 3;
    p.statusRow = true;
    plans.push_back(p);

    p = Plan{};
    p.id = "VX-2026-0139";
    p.device = 3;
    p.state = "paused";
    p.name = "Temperature shift, E. coli K-12";
    p.notes = "Paused for a reagent top-up.";
    p.contact = "1:a.lindqvist@vastel-lab.example";
    p.wells = wellRange(101, 48);
    p.primary = 3;
    p.secondary = 7;
    p.cassette = 30.0;
    p.cover = 31.0;
    p.variation = true;
    for (int i = 0; i < 48; ++i)
        p.legend.push_back(i < 8 ? "Blank" : "Sample " + std::to_string(i - 7));
    p.historyRows = 240;
    p.createdDaysAgo = 3.2;
    p.ignoreLow = true;
    p.statusRow = true;
    plans.push_back(p);

    p = Plan{};
    p.id = "VX-2026-0131";
    p.device = 4;
    p.state = "stopped";
    p.name = "Biofilm formation, stopped early";
    p.description = "Stopped after contamination in row C";
    p.wells = wellRange(1, 24, 2);
    p.primary = 4;
    p.historyRows = 160;
    p.createdDaysAgo = 5.5;
    p.userBlank = true;
    p.statusRow = true;
    plans.push_back(p);

    p = Plan{};
    p.id = "VX-2026-0137";
    p.device = 5;
    p.state = "stopped";
    p.name = "Yeast viability, archived set-up";
    p.wells = wellRange(181, 12);
    p.primary = 5;
    p.historyRows = 120;
    p.createdDaysAgo = 4.0;
    p.shakingMode = "Irregular Low";
    p.intensity = 5;
    p.shakingTiming = 1;
    p.setupRow = true;
    plans.push_back(p);

    p = Plan{};
    p.id = "VX-2026-0143";
    p.device = 7;
    p.state = "running";
    p.name = "Antibiotic MIC series";
    p.description = "Ampicillin, twofold dilutions";
    p.contact = "1";
    p.wells = wellRange(1, 60);
    p.primary = 1;
    p.customWells = {1, 2, 3, 4};
    p.historyRows = 220;
    p.intervalSeconds = tickSeconds;
    p.createdDaysAgo = 0.5;
    p.shakingTiming = 3;
    p.statusRow = true;
    plans.push_back(p);

    const char *const finishedNames[] = {
        "Enzyme kinetics, lactate dehydrogenase", "Cell density calibration", "Phage lysis curves",
        "Protected formulation study", "Overnight growth, wild type"};
    const int finishedDevices[] = {1, 2, 6, 3, 7};
    for (int i = 0; i < 5; ++i) {
        p = Plan{};
        p.id = "VX-2026-01" + std::to_string(10 + i * 4);
        p.device = finishedDevices[i];
        p.state = "finished";
        p.name = finishedNames[i];
        p.description = i % 2 ? "[none]" : "Routine run of the workshop series";
        p.notes = i == 2 ? "Lysis visible from hour 9 in most wells." : "[none]";
        p.contact = i % 2 ? "0" : "1:lab.alerts@vastel-lab.example";
        p.wells = wellRange(1 + i * 10, 16 + i * 8);
        p.primary = 1 + i;
        p.secondary = i % 2 ? 8 : 0;
        p.secure = i == 3;
        p.timedStart = i == 1 || i == 4;
        p.graphView = i % 2;
        if (i == 0)
            p.customWells = {p.wells[0], p.wells[1]};
        if (i == 2) {
            for (size_t w = 0; w < p.wells.size(); ++w)
                p.legend.push_back(w % 4 ? "Phage T" + std::to_string(w % 4) : "0");
        }
        p.historyRows = 250 + i * 30;
        p.plannedRows = p.historyRows;
        p.createdDaysAgo = 30.0 - i * 5.0;
        plans.push_back(p);
    }
    return plans;
}

} // namespace

std::string joinList(const std::vector<std::string> &items, char sep)
{
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += sep;
        const std::string &item = items[i];
        bool quote = !item.empty() && item.front() == '"';
        for (const char c : item) {
            if (static_cast<unsigned char>(c) <= 0x20 || c == sep || c == '"')
                quote = true;
        }
        if (!quote) {
            out += item;
            continue;
        }
        out += '"';
        for (const char c : item) {
            out += c;
            if (c == '"')
                out += '"';
        }
        out += '"';
    }
    return out;
}

double absorbance(const std::string &experimentId, int index, double hours, bool secondary, int row)
{
    std::uint64_t state = seedOf(experimentId) ^ (std::uint64_t(index + 1) * 0x9e3779b9ull);
    const double base = 0.035 + 0.02 * unit(state);
    const double amplitude = (0.25 + 1.4 * unit(state)) * (secondary ? 0.65 : 1.0);
    const double midpoint = 8.0 + 18.0 * unit(state);
    const double rate = 0.25 + 0.5 * unit(state);
    std::uint64_t noise =
        state ^ (std::uint64_t(row) * 0x2545f4914f6cdd1dull) ^ (secondary ? 0x5bd1e995u : 0u);
    return base + amplitude / (1.0 + std::exp(-rate * (hours - midpoint))) +
           (unit(noise) - 0.5) * 0.008;
}

void fill(Database &db, const std::string &passPhraseHash, double now, int tickSeconds)
{
    if (tickSeconds <= 0)
        tickSeconds = 5;
    Transaction transaction(db);
    Statement(db.handle(), "INSERT INTO config_tbl(configname, description, devicedata, modified)"
                           " VALUES('DEFAULT', 'Laboratory network, building C', ?1, ?2)")
        .bindAll(std::string("1:1:2:1:3:1:4:1:5:1:6:0:7:1:8:0"), now)
        .run();
    Insert insert(db);
    for (const Plan &plan : samplePlans(tickSeconds))
        writeExperiment(db, insert, plan, passPhraseHash, now);
    transaction.commit();
}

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
        Statement query(db.handle(),
                        "SELECT experimentid, deviceid, selectedwells, primaryfilterno,"
                        " secondaryfilterno, plannedrows, intervalsec, cassetteset, coverset"
                        " FROM experiment_tbl WHERE state = 'running' ORDER BY recordid");
        while (query.step()) {
            Running r{query.text(0),         int(query.integer(1)), {},
                      int(query.integer(3)), int(query.integer(4)), int(query.integer(5)),
                      int(query.integer(6)), query.real(7),         query.real(8)};
            const std::string wells = query.text(2);
            size_t at = 0;
            while (at < wells.size()) {
                const size_t end = std::min(wells.find(';', at), wells.size());
                r.wells.push_back(std::atoi(wells.substr(at, end - at).c_str()));
                at = end + 1;
            }
            running.push_back(std::move(r));
        }
    }
    Insert insert(db);
    for (const Running &r : running) {
        Statement counted(db.handle(), "SELECT COUNT(*) FROM xpmeasure_tbl WHERE experimentid ="
                                       " ?1 AND channel = 'Primary'");
        counted.bind(1, r.id);
        counted.step();
        const int row = int(counted.integer(0));
        const double wave = std::sin(row / 7.0);
        const double cassette = r.cassette + 0.3 * wave;
        const double cover = r.cover + 0.3 * wave;
        addMeasurement(insert.measurement, r.id, r.device, r.wells, r.primary, false, row, now,
                       cassette, cover);
        if (r.secondary)
            addMeasurement(insert.measurement, r.id, r.device, r.wells, r.secondary, true, row, now,
                           cassette, cover);
        const int done = row + 1;
        const bool finished = r.planned > 0 && done >= r.planned;
        const int percent = r.planned > 0 ? std::min(100, done * 100 / r.planned) : 0;
        Statement update(db.handle(),
                         "UPDATE xpstatus_tbl SET lastupdate = ?2, percent = ?3, measurements ="
                         " ?4, cassettetemp = ?5, covertemp = ?6, activity = ?7, timeremaining ="
                         " ?8, nextmeasurement = ?9, timeactive = ?10, status = ?11, ended = ?12"
                         " WHERE experimentid = ?1");
        Statement started(db.handle(), "SELECT started FROM xpstatus_tbl WHERE experimentid = ?1");
        started.bind(1, r.id);
        const double since = started.step() ? started.real(0) : now;
        update.bindAll(r.id, now, percent, done, fixed(cassette, 1), fixed(cover, 1),
                       std::string(finished ? "Experiment finished" : activities[row % 5]),
                       DayNumber::duration((long long)(r.planned - done) * r.interval));
        if (finished)
            update.bindNull(9);
        else
            update.bind(9, now + r.interval / 86400.0);
        update.bind(10, DayNumber::duration(std::llround((now - since) * 86400.0)))
            .bind(11, finished ? "stopped" : "running");
        if (finished)
            update.bind(12, now);
        else
            update.bindNull(12);
        update.run();
        if (finished) {
            Statement(db.handle(), "UPDATE experiment_tbl SET state = 'stopped', modified = ?2"
                                   " WHERE experimentid = ?1")
                .bindAll(r.id, now)
                .run();
            Statement(db.handle(),
                      "UPDATE xpsetup_tbl SET status = 'stopped' WHERE experimentid = ?1")
                .bind(1, r.id)
                .run();
        }
    }
    transaction.commit();
    return int(running.size());
}

} // namespace DemoData
