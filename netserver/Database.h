#pragma once

#include <sqlite3.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A failure reported by SQLite: the server answers it with its database error code.
class DatabaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Database;

// Room for a number in text: the longest double in fixed notation (309 digits) with a sign
// and up to 40 decimals.
using NumberText = std::array<char, 360>;

// One prepared SQL statement; values are bound as parameters, never spliced into the text.
class Statement
{
public:
    Statement(sqlite3 *db, std::string_view sql);
    // Takes the statement from the connection's cache of prepared statements, and gives it
    // back when done.
    Statement(Database &db, std::string_view sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &bind(int index, std::string_view text);
    Statement &bind(int index, long long value);
    Statement &bind(int index, int value) { return bind(index, static_cast<long long>(value)); }
    Statement &bind(int index, double value);
    Statement &bindNull(int index);
    // An empty optional binds NULL.
    template <typename Value> Statement &bind(int index, const std::optional<Value> &value)
    {
        return value ? bind(index, *value) : bindNull(index);
    }
    // Binds the values in order, from parameter 1.
    template <typename... Values> Statement &bindAll(const Values &...values)
    {
        int index = 0;
        (bind(++index, values), ...);
        return *this;
    }

    bool step(); // true while a row is ready
    void run();  // steps a statement that returns no rows
    void reset();

    int columnCount() const;
    // The wire text of a cell: "(NULL)" for a NULL or empty value, day numbers (REAL) with
    // up to eight decimals and no trailing zeros. A number is written into `scratch`; a text
    // is SQLite's own, valid until the next step.
    std::string_view cell(int column, NumberText &scratch) const;
    std::string text(int column) const;
    long long integer(int column) const;
    double real(int column) const;

private:
    sqlite3 *m_db = nullptr;
    // Where the statement goes back to when it came from the cache.
    std::vector<sqlite3_stmt *> *m_shelf = nullptr;
    sqlite3_stmt *m_statement = nullptr; // after m_shelf, which taking it sets
};

// One connection to the server's database file. Each thread opens its own.
class Database
{
public:
    explicit Database(const std::string &path);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    sqlite3 *handle() const { return m_db; }
    void execute(std::string_view sql);
    // Creates every table and index that is missing.
    void createSchema();
    bool hasExperiments();

private:
    friend class Statement;
    // A prepared statement of `sql` and the shelf it goes back to.
    sqlite3_stmt *takeCached(std::string_view sql, std::vector<sqlite3_stmt *> *&shelf);

    // Looks texts up by a view, without a string made for each look-up.
    struct TextHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const
        {
            return std::hash<std::string_view>()(text);
        }
    };

    sqlite3 *m_db = nullptr;
    // Prepared statements not in use, by their SQL text; a shelf stays when its last
    // statement is taken, so giving it back needs no look-up and allocates nothing.
    std::unordered_map<std::string, std::vector<sqlite3_stmt *>, TextHash, std::equal_to<>>
        m_cached;
};

// A write transaction that rolls back unless committed, so no half-written row remains.
class Transaction
{
public:
    explicit Transaction(Database &db, bool immediate = true);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    bool m_open = true;
};

// The columns of a table as the client reads them, in cell order.
struct TableLayout
{
    TableLayout(std::string_view name, std::vector<std::string_view> columns);

    std::string_view name;
    std::vector<std::string_view> columns;
    // "col0, col1, ...", made once.
    const std::string &selectList() const { return m_selectList; }
    // The list's own spelling of `column`, or an empty view when the table has none such.
    std::string_view column(std::string_view column) const;

private:
    std::string m_selectList;
};

namespace Tables {
// The tables a request line may name, with their columns; nothing outside this list ever
// reaches SQL text.
const TableLayout *find(std::string_view name);
const TableLayout &config();
const TableLayout &setup();
const TableLayout &status();
const TableLayout &measure();
const TableLayout &experiment();
} // namespace Tables

// A number with exactly `decimals` decimals (at most 40) and always '.' as the decimal mark.
std::string fixedText(double value, int decimals);
// A number with at most `decimals` decimals, no trailing zeros, and always '.' as the
// decimal mark.
std::string decimalText(double value, int decimals);
// The same written into `text`.
std::string_view decimalText(double value, int decimals, NumberText &text);
// Formats a day number (days since 30 December 1899, the time of day as fraction).
std::string formatDayNumber(double day);
