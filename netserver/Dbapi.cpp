#include "netserver/Dbapi.h"

#include "netserver/Connection.h"
#include "netserver/Database.h"
#include "netserver/DayNumber.h"
#include "netserver/Secrets.h"
#include "netserver/SpareParts.h"
#include "netserver/SplitReader.h"
#include "netserver/VerifiedPhrases.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

// A request refused with one of the server's codes before any reply byte was written.
struct Refusal
{
    int code;
};

// The cells of the row `rows` stands on, written to `out`.
template <typename Out>
void writeRow(Out &out, const Statement &rows, int columns, NumberText &scratch)
{
    for (int column = 0; column < columns; ++column)
        out.writeText(rows.cell(column, scratch));
}

// A reply with fewer parts than this after its first is read by the session alone: the second
// thread would save less than it costs to start.
constexpr long long splitLeast = 4;

bool isDeviceNumber(std::string_view text)
{
    return text.size() == 1 && text[0] >= '1' && text[0] <= '8';
}

// A text condition arrives between double quotes; the quotes are not part of the value.
std::string_view unquote(std::string_view value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

struct ExperimentAccess
{
    bool found = false;
    bool secure = false;
    std::string passHash;
};

namespace {

ExperimentAccess lookUpExperiment(Database &db, const std::string &id)
{
    Statement query(db, "SELECT secure, passhash FROM experiment_tbl WHERE experimentid = ?1");
    query.bind(1, id);
    ExperimentAccess access;
    if (query.step()) {
        access.found = true;
        access.secure = query.text(0) == "1";
        access.passHash = query.text(1);
    }
    return access;
}

} // namespace

Dbapi::Dbapi(Database &db,
             Connection &connection,
             VerifiedPhrases &verified,
             const Secrets::Checker &check,
             SplitReader *split)
    : m_db(db)
    , m_connection(connection)
    , m_verified(verified)
    , m_check(check)
    , m_split(split)
{}

bool Dbapi::opens(const std::string &id,
                  const ExperimentAccess &access,
                  std::string_view passPhrase)
{
    if (!access.secure)
        return true;
    // A phrase this connection has proved costs a keyed hash; any other the full check.
    if (m_verified.contains(id, access.passHash, passPhrase))
        return true;
    const auto result = m_check(passPhrase, access.passHash);
    if (result == Secrets::CheckResult::Failed)
        throw Refusal{DbapiCode::fault};
    if (result != Secrets::CheckResult::Match)
        return false;
    m_verified.remember(id, access.passHash, passPhrase);
    return true;
}

void Dbapi::answer(const Request &request, SecretBytes &text)
{
    m_connection.mark();
    int code = 0;
    try {
        switch (request.kind) {
        case Request::Kind::ExperimentList:
            experimentList();
            break;
        case Request::Kind::ExperimentRecord:
            experimentRecord(request.id);
            break;
        case Request::Kind::SummaryField:
            summaryField(request.id);
            break;
        case Request::Kind::Measurements:
            measurements(request, text);
            break;
        case Request::Kind::OpenCall0:
        case Request::Kind::OpenCall1:
            openCall(request);
            break;
        case Request::Kind::UpdateStatus:
            updateStatus(request);
            break;
        case Request::Kind::PassCheck:
            passCheck(request.id, text.view());
            break;
        }
        text.clear(); // before any byte of the reply leaves, whatever the request
        m_connection.flush();
        return;
    } catch (const ConnectionClosed &) {
        throw;
    } catch (const Refusal &refusal) {
        code = refusal.code;
    } catch (const DatabaseError &) {
        code = DbapiCode::databaseFailed;
    } catch (const std::exception &) {
        code = DbapiCode::fault;
    }
    text.clear();
    if (m_connection.sentSinceMark())
        throw ConnectionClosed("reply broken off after its first bytes");
    m_connection.discardToMark();
    m_connection.sendCode(code);
}

template <typename... Values>
void Dbapi::sendRowSet(SplitReader *split,
                       const TableLayout &table,
                       std::string_view where,
                       std::string_view orderBy,
                       const Values &...values)
{
    // The text is made in one piece, as it is made for every request.
    const auto sql = [&](std::string_view what, std::string_view extra, std::string_view order) {
        std::string text;
        text.reserve(what.size() + table.name.size() + where.size() + extra.size() + order.size() +
                     40);
        text.append("SELECT ").append(what).append(" FROM ").append(table.name);
        if (!where.empty())
            text.append(" WHERE ").append(where).append(extra);
        if (!order.empty())
            text.append(" ORDER BY ").append(order);
        return text;
    };
    // Before this connection's read begins, so the second one can tell it reads the same rows.
    if (split)
        split->mark();
    Statement rows(m_db, sql(table.selectList(), {}, orderBy));
    rows.bindAll(values...);
    const int columns = rows.columnCount();
    // The row count goes first. A reply that fits in one part is counted as it is written;
    // a longer one is counted by the database before its first part goes. While `rows` is
    // being stepped its read transaction stays open, so the count sees the same rows.
    const size_t countAt = m_connection.reserveInteger();
    long long written = 0;
    NumberText scratch;
    while (!m_connection.partFull() && rows.step()) {
        if (written == 0)
            m_connection.writeInteger(columns);
        writeRow(m_connection, rows, columns, scratch);
        ++written;
    }
    if (!m_connection.partFull()) {
        m_connection.fillInteger(countAt, std::int32_t(written));
        return;
    }
    // A long reply. Split, it is counted by the keys of its rows, in order, which also mark
    // where each later part begins and ends.
    if (split && !split->marked())
        split = nullptr;
    std::vector<long long> keys;
    long long total = 0;
    if (split) {
        Statement key(m_db, sql(orderBy, {}, orderBy));
        key.bindAll(values...);
        while (key.step())
            keys.push_back(key.integer(0));
        total = (long long)keys.size();
    } else {
        Statement count(m_db, sql("COUNT(*)", {}, {}));
        count.bindAll(values...);
        if (!count.step())
            throw DatabaseError("no row count");
        total = count.integer(0);
    }
    if (total > INT_MAX)
        throw Refusal{DbapiCode::fault};
    m_connection.fillInteger(countAt, std::int32_t(total));
    m_connection.sendPart();
    // The rest in parts of as many rows as the first, read by two threads in turn.
    const long long partRows = written;
    const long long parts = (total - written + partRows - 1) / partRows;
    if (split && parts >= splitLeast && split->beginSameRead()) {
        const std::string rangeSql = sql(table.selectList(),
                                         " AND " + std::string(orderBy) + " BETWEEN ?" +
                                             std::to_string(sizeof...(values) + 1) + " AND ?" +
                                             std::to_string(sizeof...(values) + 2),
                                         orderBy);
        const long long from = written;
        const auto rowsOf = [&](size_t index) {
            return std::min(partRows, total - from - (long long)index * partRows);
        };
        const auto readPart = [&](Database &db, size_t index, ReplyBuffer &out) {
            const long long first = from + (long long)index * partRows;
            Statement range(db, rangeSql);
            range.bindAll(values..., keys[size_t(first)], keys[size_t(first + rowsOf(index) - 1)]);
            NumberText cells;
            long long read = 0;
            while (range.step()) {
                writeRow(out, range, columns, cells);
                ++read;
            }
            return read;
        };
        SharedParts shared(*split, size_t(parts), readPart);
        for (size_t index = 0; index < size_t(parts); ++index) {
            ReplyBuffer part;
            long long read = 0;
            if (index % 2 == 0 || !shared.take(index, part, read)) {
                part = SpareParts::take();
                read = readPart(m_db, index, part);
            }
            if (read != rowsOf(index))
                throw DatabaseError("rows changed while they were read");
            m_connection.sendPart(part);
            shared.sentUpTo(index + 1);
            SpareParts::giveBack(part);
        }
        return;
    }
    while (written < total && rows.step()) {
        writeRow(m_connection, rows, columns, scratch);
        ++written;
        if (m_connection.partFull())
            m_connection.sendPart();
    }
    if (written != total)
        throw DatabaseError("rows changed while they were read");
}

void Dbapi::experimentList()
{
    sendRowSet(nullptr, Tables::experiment(), "state IN ('stopped', 'finished')",
               "datecreated, recordid");
}

void Dbapi::experimentRecord(const std::string &id)
{
    if (id.empty())
        throw Refusal{DbapiCode::badFields};
    sendRowSet(nullptr, Tables::experiment(), "experimentid = ?1", {}, id);
}

void Dbapi::summaryField(const std::string &id)
{
    if (id.empty())
        throw Refusal{DbapiCode::badFields};
    Statement query(m_db, "SELECT summary FROM experiment_tbl WHERE experimentid = ?1");
    query.bind(1, id);
    if (!query.step())
        throw Refusal{DbapiCode::badFields};
    const std::string summary = query.text(0);
    m_connection.writeInteger(DbapiCode::done);
    m_connection.writeText(summary);
}

void Dbapi::measurements(const Request &request, SecretBytes &passPhrase)
{
    if (request.id.empty() || !isDeviceNumber(request.xtra1) ||
        (request.xtra2 != "Primary" && request.xtra2 != "Secondary") ||
        (!request.pw.empty() && request.pw != "YES"))
        throw Refusal{DbapiCode::badFields};
    if (request.pw == "YES" && passPhrase.empty())
        throw Refusal{DbapiCode::emptyPassPhrase};
    const ExperimentAccess access = lookUpExperiment(m_db, request.id);
    // Without the right pass phrase a protected experiment has no rows to show.
    const bool open =
        access.found &&
        (!access.secure || (request.pw == "YES" && opens(request.id, access, passPhrase.view())));
    // Gone before the first part of a long reply can leave.
    passPhrase.clear();
    if (!open) {
        m_connection.writeInteger(0);
        return;
    }
    sendRowSet(m_split, Tables::measure(), "experimentid = ?1 AND deviceid = ?2 AND channel = ?3",
               "measureid", request.id, request.xtra1[0] - '0', request.xtra2);
}

void Dbapi::openCall(const Request &request)
{
    const TableLayout *table = Tables::find(request.table);
    // Only names from the fixed list enter the SQL text; the condition is a bound value.
    const std::string_view countField = table ? table->column(request.countField) : "";
    if (countField.empty())
        throw Refusal{DbapiCode::badFields};
    const std::string orderBy = std::string(countField) + ", rowid";
    if (request.kind == Request::Kind::OpenCall0) {
        sendRowSet(nullptr, *table, {}, orderBy);
        return;
    }
    const std::string_view key = table->column(request.key);
    const std::string condition(unquote(request.condition));
    if (key.empty() || condition.empty() || (key == "deviceid" && !isDeviceNumber(condition)))
        throw Refusal{DbapiCode::badFields};
    const std::string keyed = std::string(key) + " = ?1";
    if (key == "deviceid")
        sendRowSet(nullptr, *table, keyed, orderBy, condition[0] - '0');
    else
        sendRowSet(nullptr, *table, keyed, orderBy, condition);
}

void Dbapi::updateStatus(const Request &request)
{
    const std::string &status = request.xtra1;
    if (request.id.empty() || (status != "paused" && status != "stopped"))
        throw Refusal{DbapiCode::badFields};
    Transaction transaction(m_db);
    Statement state(m_db, "SELECT state FROM experiment_tbl WHERE experimentid = ?1");
    state.bind(1, request.id);
    if (!state.step())
        throw Refusal{DbapiCode::badFields};
    const std::string current = state.text(0);
    // A stopped or finished experiment stays so; pausing it again changes nothing.
    if (current != "stopped" && current != "finished" && current != status) {
        const double now = DayNumber::now();
        Statement(m_db, "UPDATE experiment_tbl SET state = ?2, modified = ?3"
                        " WHERE experimentid = ?1")
            .bindAll(request.id, status, now)
            .run();
        Statement(m_db, "UPDATE xpsetup_tbl SET status = ?2 WHERE experimentid = ?1")
            .bindAll(request.id, status)
            .run();
        if (status == "paused") {
            Statement(m_db, "UPDATE xpstatus_tbl SET status = 'paused', activity = 'Paused',"
                            " nextmeasurement = NULL, lastupdate = ?2 WHERE experimentid = ?1")
                .bindAll(request.id, now)
                .run();
        } else {
            Statement(m_db,
                      "UPDATE xpstatus_tbl SET status = 'stopped', activity = 'Experiment stopped',"
                      " nextmeasurement = NULL, ended = ?2, lastupdate = ?2, timeremaining = '-'"
                      " WHERE experimentid = ?1")
                .bindAll(request.id, now)
                .run();
        }
    }
    transaction.commit();
    m_connection.writeInteger(DbapiCode::done);
}

void Dbapi::passCheck(const std::string &id, std::string_view passPhrase)
{
    if (passPhrase.empty())
        throw Refusal{DbapiCode::emptyPassPhrase};
    const ExperimentAccess access = lookUpExperiment(m_db, id);
    const bool open = access.found && opens(id, access, passPhrase);
    m_connection.writeInteger(open ? DbapiCode::done : DbapiCode::rejected);
}
