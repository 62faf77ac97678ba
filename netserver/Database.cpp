#include "netserver/Database.h"

#include <algorithm>
#include <charconv>

namespace {

[[noreturn]] void fail(sqlite3 *db, std::string_view what)
{
    throw DatabaseError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

const TableLayout configTable{"config_tbl",
                              {"cfgid", "configname", "description", "devicedata", "modified"}};

const TableLayout setupTable{"xpsetup_tbl",
                             {"setupid", "deviceid", "experimentid", "created", "operator",
                              "status", "name", "description", "primaryfilter", "secondaryfilter",
                              "wellcount", "interval", "runlength", "cassettetemp", "shaking",
                              "assigned", "summary", "secondaryflag", "secureflag"}};

const TableLayout statusTable{"xpstatus_tbl",
                              {"statusid",      "deviceid",      "experimentid", "name",
                               "status",        "started",       "lastupdate",   "deviceerror",
                               "ended",         "timeactive",    "percent",      "measurements",
                               "cassettetemp",  "covertemp",     "activity",     "timeremaining",
                               "summary",       "operator",      "interval",     "nextmeasurement",
                               "shaking",       "shakeduration", "variation",    "variationat",
                               "secondaryflag", "secureflag"}};

const TableLayout measureTable{"xpmeasure_tbl",
                               {"measureid", "experimentid", "deviceid", "filter", "channel",
                                "mdate", "mtime", "cassettetemp", "covertemp", "blank", "wells",
                                "absorbance"}};

const TableLayout experimentTable{"experiment_tbl",
                                  {"recordid",
                                   "experimentid",
                                   "deviceid",
                                   "state",
                                   "timecreated",
                                   "datecreated",
                                   "createdby",
                                   "modified",
                                   "name",
                                   "description",
                                   "notes",
                                   "contactinfo",
                                   "schedulesettings",
                                   "selectedwells",
                                   "filtersettings",
                                   "temperaturesettings",
                                   "shakingsettings",
                                   "graphsettings",
                                   "summary",
                                   "secondaryfilter",
                                   "secure"}};

// Column types of the schema; REAL columns hold day numbers.
const char *schemaSql = R"sql(
CREATE TABLE IF NOT EXISTS config_tbl(
  cfgid INTEGER PRIMARY KEY, configname TEXT NOT NULL UNIQUE, description TEXT,
  devicedata TEXT, modified REAL);
CREATE TABLE IF NOT EXISTS experiment_tbl(
  recordid INTEGER PRIMARY KEY, experimentid TEXT NOT NULL UNIQUE, deviceid INTEGER NOT NULL,
  state TEXT NOT NULL, timecreated TEXT, datecreated REAL, createdby TEXT, modified REAL,
  name TEXT, description TEXT, notes TEXT, contactinfo TEXT, schedulesettings TEXT,
  selectedwells TEXT, filtersettings TEXT, temperaturesettings TEXT, shakingsettings TEXT,
  graphsettings TEXT, summary TEXT, secondaryfilter TEXT, secure TEXT,
  passhash TEXT, primaryfilterno INTEGER NOT NULL DEFAULT 1,
  secondaryfilterno INTEGER NOT NULL DEFAULT 0, plannedrows INTEGER NOT NULL DEFAULT 0,
  intervalsec INTEGER NOT NULL DEFAULT 5, cassetteset REAL NOT NULL DEFAULT 37,
  coverset REAL NOT NULL DEFAULT 38);
CREATE TABLE IF NOT EXISTS xpsetup_tbl(
  setupid INTEGER PRIMARY KEY, deviceid INTEGER NOT NULL, experimentid TEXT NOT NULL,
  created REAL, operator TEXT, status TEXT, name TEXT, description TEXT,
  primaryfilter INTEGER, secondaryfilter INTEGER, wellcount INTEGER, interval TEXT,
  runlength TEXT, cassettetemp TEXT, shaking TEXT, assigned REAL, summary TEXT,
  secondaryflag TEXT, secureflag TEXT);
CREATE TABLE IF NOT EXISTS xpstatus_tbl(
  statusid INTEGER PRIMARY KEY, deviceid INTEGER NOT NULL, experimentid TEXT NOT NULL,
  name TEXT, status TEXT, started REAL, lastupdate REAL, deviceerror TEXT, ended REAL,
  timeactive TEXT, percent INTEGER, measurements INTEGER, cassettetemp TEXT, covertemp TEXT,
  activity TEXT, timeremaining TEXT, summary TEXT, operator TEXT, interval TEXT,
  nextmeasurement REAL, shaking TEXT, shakeduration TEXT, variation TEXT, variationat REAL,
  secondaryflag TEXT, secureflag TEXT);
CREATE TABLE IF NOT EXISTS xpmeasure_tbl(
  measureid INTEGER PRIMARY KEY, experimentid TEXT NOT NULL, deviceid INTEGER NOT NULL,
  filter INTEGER, channel TEXT NOT NULL, mdate REAL, mtime TEXT, cassettetemp TEXT,
  covertemp TEXT, blank TEXT, wells TEXT, absorbance TEXT);
CREATE INDEX IF NOT EXISTS xpmeasure_by_experiment
  ON xpmeasure_tbl(experimentid, deviceid, channel, measureid);
CREATE INDEX IF NOT EXISTS xpsetup_by_device ON xpsetup_tbl(deviceid);
CREATE INDEX IF NOT EXISTS xpstatus_by_device ON xpstatus_tbl(deviceid);
)sql";

} // namespace

Statement::Statement(sqlite3 *db, std::string_view sql)
    : m_db(db)
{
    if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &m_statement, nullptr) != SQLITE_OK)
        fail(db, "prepare");
}

Statement::Statement(Database &db, std::string_view sql)
    : m_db(db.handle())
    , m_statement(db.takeCached(sql))
    , m_cache(&db)
{}

Statement::~Statement()
{
    if (m_cache)
        m_cache->giveBack(m_statement);
    else
        sqlite3_finalize(m_statement);
}

Statement &Statement::bind(int index, std::string_view text)
{
    if (sqlite3_bind_text(m_statement, index, text.data(), int(text.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

Statement &Statement::bind(int index, long long value)
{
    if (sqlite3_bind_int64(m_statement, index, value) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

Statement &Statement::bind(int index, double value)
{
    if (sqlite3_bind_double(m_statement, index, value) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

Statement &Statement::bindNull(int index)
{
    if (sqlite3_bind_null(m_statement, index) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(m_db, "step");
}

void Statement::run()
{
    while (step()) {
    }
}

void Statement::reset()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

void Statement::appendCell(int column, std::string &out) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_NULL:
        out += "(NULL)";
        return;
    case SQLITE_FLOAT:
        out += formatDayNumber(sqlite3_column_double(m_statement, column));
        return;
    default: {
        const auto *text = sqlite3_column_text(m_statement, column);
        const int size = sqlite3_column_bytes(m_statement, column);
        if (!text || size == 0)
            out += "(NULL)";
        else
            out.append(reinterpret_cast<const char *>(text), size_t(size));
    }
    }
}

std::string Statement::text(int column) const
{
    const auto *text = sqlite3_column_text(m_statement, column);
    return text ? std::string(reinterpret_cast<const char *>(text),
                              size_t(sqlite3_column_bytes(m_statement, column)))
                : std::string();
}

long long Statement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

Database::Database(const std::string &path)
{
    // Each connection belongs to one thread, so SQLite need not lock it.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        const std::string message = std::string("open ") + path + ": " + sqlite3_errmsg(m_db);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DatabaseError(message);
    }
    sqlite3_busy_timeout(m_db, 10000);
    sqlite3_extended_result_codes(m_db, 1);
    execute("PRAGMA foreign_keys = ON");
    // Readers never wait for the demo's writer, and a killed server leaves no torn write.
    execute("PRAGMA journal_mode = WAL");
    execute("PRAGMA synchronous = NORMAL");
}

Database::~Database()
{
    for (const auto &[sql, statement] : m_cached)
        sqlite3_finalize(statement);
    sqlite3_close_v2(m_db);
}

sqlite3_stmt *Database::takeCached(std::string_view sql)
{
    const auto found = m_cached.find(std::string(sql));
    if (found != m_cached.end()) {
        sqlite3_stmt *statement = found->second;
        m_cached.erase(found);
        return statement;
    }
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK)
        fail(m_db, "prepare");
    return statement;
}

void Database::giveBack(sqlite3_stmt *statement)
{
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    m_cached.emplace(sqlite3_sql(statement), statement);
}

void Database::execute(std::string_view sql)
{
    char *error = nullptr;
    const std::string text(sql);
    if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(m_db);
        sqlite3_free(error);
        throw DatabaseError(message);
    }
}

void Database::createSchema()
{
    Transaction transaction(*this);
    execute(schemaSql);
    transaction.commit();
}

bool Database::hasExperiments()
{
    Statement query(m_db, "SELECT EXISTS(SELECT 1 FROM experiment_tbl)");
    return query.step() && query.integer(0) != 0;
}

Transaction::Transaction(Database &db, bool immediate)
    : m_db(db)
{
    Statement(m_db, immediate ? "BEGIN IMMEDIATE" : "BEGIN").run();
}

Transaction::~Transaction()
{
    if (m_open)
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    Statement(m_db, "COMMIT").run();
    m_open = false;
}

std::string TableLayout::selectList() const
{
    std::string out;
    for (const auto column : columns) {
        if (!out.empty())
            out += ", ";
        out += column;
    }
    return out;
}

std::string_view TableLayout::column(std::string_view column) const
{
    const auto found = std::find(columns.begin(), columns.end(), column);
    return found == columns.end() ? std::string_view() : *found;
}

namespace Tables {

const TableLayout *find(std::string_view name)
{
    for (const TableLayout *table : {&configTable, &setupTable, &statusTable}) {
        if (table->name == name)
            return table;
    }
    return nullptr;
}

const TableLayout &config()
{
    return configTable;
}

const TableLayout &setup()
{
    return setupTable;
}

const TableLayout &status()
{
    return statusTable;
}

const TableLayout &measure()
{
    return measureTable;
}

const TableLayout &experiment()
{
    return experimentTable;
}

} // namespace Tables

std::string fixedText(double value, int decimals)
{
    // to_chars never uses the process locale, so the decimal mark is always '.'.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::string decimalText(double value, int decimals)
{
    std::string text = fixedText(value, decimals);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

std::string formatDayNumber(double day)
{
    return decimalText(day, 8);
}
