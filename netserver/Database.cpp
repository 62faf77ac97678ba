/*
 * Wraps one SQLite connection per thread: `Database` opens and tunes the file, creates the schema
 * and keeps unused prepared statements on per-SQL shelves, and `Statement` takes one from a shelf
 * or prepares its own, binds parameters, steps rows and renders each cell as wire text.
 * `Transaction` brackets writes and rolls back unless `commit` ran. `TableLayout` fixes which
 * table and column names may appear in SQL text and builds each select list once. The number
 * formatters at the end give locale-free decimal text, which `cell` and day-number formatting
 * build on.
 */
#include "netserver/Database.h"

#include "netserver/SqliteLocks.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace {

// Decimals of a day number on the wire: steps of less than a millisecond.
constexpr int dayNumberDecimals = 8;
// The wire text of an empty cell.
constexpr std::string_view nullCell = "(NULL)";

// Builds "what: message" from the connection's last error, or "what: no database" without a
// handle; being noreturn lets `step` end without a return value.
[[noreturn]] void fail(sqlite3 *db, std::string_view what)
{
    throw DatabaseError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

// Column order here is the cell order of every reply, since `selectList` joins these names in this
// order.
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
    // The explicit length lets a view without a terminating null be prepared; with `m_shelf` left
    // null, the destructor finalizes this statement instead of shelving it.
    if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &m_statement, nullptr) != SQLITE_OK)
        fail(db, "prepare");
}

Statement::Statement(Database &db, std::string_view sql)
    : m_db(db.handle())
    , m_statement(db.takeCached(sql, m_shelf))
{}

Statement::~Statement()
{
    if (m_shelf) {
        // Resetting ends any unfinished read of this statement and clearing drops its bound
        // values, so the next taker of the shelf starts with no rows pending and no parameters
        // set.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        m_shelf->push_back(m_statement);
    } else {
        sqlite3_finalize(m_statement);
    }
}

Statement &Statement::bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's view may end as soon as this
    // returns; parameter indexes start at 1.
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
    // Any code other than ROW or DONE, such as a busy timeout or a constraint failure, becomes a
    // DatabaseError.
    fail(m_db, "step");
}

void Statement::run()
{
    // Steps to the end and drops any rows, so a statement that does return rows is read out rather
    // than left open.
    while (step()) {
    }
}

void Statement::reset()
{
    // Keeps the statement prepared, ready to run again with new bindings.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

std::string_view Statement::cell(int column, NumberText &scratch) const
{
    // One value and its own accessors instead of three column calls a cell: the connection
    // belongs to this thread, so the value needs no lock.
    sqlite3_value *value = sqlite3_column_value(m_statement, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        // An SQL NULL and, below, an empty text both become "(NULL)", so the wire cannot tell them
        // apart.
        return nullCell;
    case SQLITE_FLOAT:
        // A REAL such as 45000.5 is written with eight decimals and then trimmed, giving
        // "45000.5".
        return decimalText(sqlite3_value_double(value), dayNumberDecimals, scratch);
    case SQLITE_INTEGER: {
        // The text SQLite would give, without the copy it keeps of it.
        const auto end = std::to_chars(scratch.data(), scratch.data() + scratch.size(),
                                       sqlite3_value_int64(value));
        // For -42 this yields "-42", pointing into `scratch`, so it is valid only until `scratch`
        // is reused.
        return {scratch.data(), size_t(end.ptr - scratch.data())};
    }
    default: {
        // TEXT and BLOB values both arrive here; the returned view points into SQLite's memory and
        // lasts only until the next step or reset.
        const auto *text = sqlite3_value_text(value);
        const int size = sqlite3_value_bytes(value);
        if (!text || size == 0)
            return nullCell;
        return {reinterpret_cast<const char *>(text), size_t(size)};
    }
    }
}

std::string Statement::text(int column) const
{
    // The text is fetched before its byte count so that the count matches the converted text; a
    // NULL cell gives an empty string.
    const auto *text = sqlite3_column_text(m_statement, column);
    return text ? std::string(reinterpret_cast<const char *>(text),
                              size_t(sqlite3_column_bytes(m_statement, column)))
                : std::string();
}

long long Statement::integer(int column) const
{
    // SQLite converts other types, and NULL reads as 0 here and as 0.0 below.
    return sqlite3_column_int64(m_statement, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

Database::Database(const std::string &path)
{
    // Before the library's first use: without memory statistics, the connections of the
    // client threads allocate without taking one lock of the whole process each time.
    static const bool configured [[maybe_unused]] =
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK && SqliteLocks::install();
    // Each connection belongs to one thread, so SQLite need not lock it.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // SQLite may hand back a handle even when opening fails, so the message is read from it before
    // it is closed.
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        const std::string message = std::string("open ") + path + ": " + sqlite3_errmsg(m_db);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DatabaseError(message);
    }
    // A locked database is retried for up to ten seconds before a call fails with a busy error.
    sqlite3_busy_timeout(m_db, 10000);
    sqlite3_extended_result_codes(m_db, 1);
    execute("PRAGMA foreign_keys = ON");
    // For a new file only, before its first table: a measurement row of a whole plate takes
    // 2.3 KB, so pages of 16 KiB hold seven of them where pages of 4 KiB hold one and waste
    // the rest; a long reply reads far fewer pages.
    execute("PRAGMA page_size = 16384");
    // Readers never wait for the demo's writer, and a killed server leaves no torn write.
    execute("PRAGMA journal_mode = WAL");
    // In WAL mode NORMAL skips the sync at each commit; the log is synced at checkpoints.
    execute("PRAGMA synchronous = NORMAL");
    // Reads of the first 1 GiB of the file go through a memory map instead of read calls.
    execute("PRAGMA mmap_size = 1073741824");
}

Database::~Database()
{
    // Every statement still on a shelf is finalized before the connection is closed.
    for (const auto &[sql, statements] : m_cached) {
        for (sqlite3_stmt *statement : statements)
            sqlite3_finalize(statement);
    }
    sqlite3_close_v2(m_db);
}

sqlite3_stmt *Database::takeCached(std::string_view sql, std::vector<sqlite3_stmt *> *&shelf)
{
    // A shelf is created on the first use of a text and stays; references to unordered_map
    // elements survive rehashing, so the pointer handed out stays valid.
    auto found = m_cached.find(sql);
    if (found == m_cached.end())
        found = m_cached.emplace(std::string(sql), std::vector<sqlite3_stmt *>()).first;
    if (!found->second.empty()) {
        sqlite3_stmt *statement = found->second.back();
        found->second.pop_back();
        shelf = &found->second;
        return statement;
    }
    sqlite3_stmt *statement = nullptr;
    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept and reused many times.
    if (sqlite3_prepare_v3(m_db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK)
        fail(m_db, "prepare");
    // Room for every statement of this text on its shelf, so the way back cannot fail.
    found->second.reserve(found->second.capacity() + 1);
    // With the first prepare the capacity becomes at least 1, and a second prepare while the first
    // is still out makes it at least 2, so both pushes back fit.
    shelf = &found->second;
    return statement;
}

void Database::execute(std::string_view sql)
{
    char *error = nullptr;
    const std::string text(sql);
    // sqlite3_exec runs every semicolon-separated statement in the text, which the schema needs;
    // the copy above supplies the terminating null it requires.
    if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite allocates the error text, so it is copied into the message before sqlite3_free
        // releases it.
        const std::string message = error ? error : sqlite3_errmsg(m_db);
        sqlite3_free(error);
        throw DatabaseError(message);
    }
}

void Database::createSchema()
{
    // Either every table and index is created or, if one statement fails, none is, since the
    // transaction rolls back.
    Transaction transaction(*this);
    execute(schemaSql);
    transaction.commit();
}

bool Database::hasExperiments()
{
    Statement query(m_db, "SELECT EXISTS(SELECT 1 FROM experiment_tbl)");
    // EXISTS yields exactly one row holding 0 or 1.
    return query.step() && query.integer(0) != 0;
}

Transaction::Transaction(Database &db, bool immediate)
    : m_db(db)
{
    // IMMEDIATE takes the write lock at BEGIN, waiting through the busy timeout, while a plain
    // BEGIN takes it only at the first write.
    Statement(m_db, immediate ? "BEGIN IMMEDIATE" : "BEGIN").run();
}

Transaction::~Transaction()
{
    // Runs when `commit` was never reached, for instance while an exception unwinds; its result is
    // ignored because a destructor must not throw.
    if (m_open)
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    // If COMMIT throws, `m_open` stays true and the destructor rolls back.
    Statement(m_db, "COMMIT").run();
    m_open = false;
}

TableLayout::TableLayout(std::string_view name, std::vector<std::string_view> columns)
    : name(name)
    , columns(std::move(columns))
{
    // For the columns {"a", "b"} this builds "a, b".
    for (const auto column : this->columns) {
        if (!m_selectList.empty())
            m_selectList += ", ";
        m_selectList += column;
    }
}

std::string_view TableLayout::column(std::string_view column) const
{
    // The element of the list is returned rather than the argument, so the result refers to the
    // fixed name and not to request text.
    const auto found = std::find(columns.begin(), columns.end(), column);
    return found == columns.end() ? std::string_view() : *found;
}

namespace Tables {

const TableLayout *find(std::string_view name)
{
    // Only these three tables can be found by name; the measurement and experiment layouts are
    // reached only through their own accessors.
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

namespace {

std::string_view fixedText(double value, int decimals, NumberText &text)
{
    // to_chars never uses the process locale, so the decimal mark is always '.'.
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::fixed, std::min(decimals, 40));
    // NumberText holds the longest result: up to 309 integer digits, a sign, the point and 40
    // decimals.
    return {text.data(), size_t(result.ptr - text.data())};
}

} // namespace

std::string fixedText(double value, int decimals)
{
    NumberText text;
    return std::string(fixedText(value, decimals, text));
}

std::string_view decimalText(double value, int decimals, NumberText &text)
{
    std::string_view digits = fixedText(value, decimals, text);
    // Zeros are trimmed only after a point, so 1.50000000 becomes "1.5" and 2.00000000 becomes
    // "2", while 100 keeps its zeros.
    if (digits.find('.') != std::string_view::npos) {
        while (digits.back() == '0')
            digits.remove_suffix(1);
        if (digits.back() == '.')
            digits.remove_suffix(1);
    }
    return digits;
}

std::string decimalText(double value, int decimals)
{
    NumberText text;
    return std::string(decimalText(value, decimals, text));
}

std::string formatDayNumber(double day)
{
    return decimalText(day, dayNumberDecimals);
}
