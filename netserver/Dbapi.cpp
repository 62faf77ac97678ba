#include "netserver/Dbapi.h"

#include "netserver/Connection.h"
#include "netserver/Database.h"
#include "netserver/DayNumber.h"
#include "netserver/Secrets.h"
#include "netserver/VerifiedPhrases.h"

#include <climits>

namespace {

// A request refused with one of the server's codes before any reply byte was written.
struct Refusal
{
    int code;
};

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
             const Secrets::Checker &check)
    : m_db(db)
    , m_connection(connection)
    , m_verified(verified)
    , m_check(check)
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
void Dbapi::sendRowSet(const TableLayout &table,
                       std::string_view where,
                       std::string_view orderBy,
                       const Values &...values)
{
    // The text is made in one piece, as it is made for every request.
    const auto sql = [&](std::string_view what, std::string_view order) {
        std::string text;
        text.reserve(what.size() + table.name.size() + where.size() + order.size() + 40);
        text.append("SELECT ").append(what).append(" FROM ").append(table.name);
        if (!where.empty())
            text.append(" WHERE ").append(where);
        if (!order.empty())
            text.append(" ORDER BY ").append(order);
        return text;
    };
    Statement rows(m_db, sql(table.selectList(), orderBy));
    rows.bindAll(values...);
    const int columns = rows.columnCount();
    // The row count goes first. A reply that fits in one part is counted as it is written;
    // a longer one is counted by the database before its first part goes. While `rows` is
    // being stepped its read transaction stays open, so the count sees the same rows.
    const size_t countAt = m_connection.reserveInteger();
    long long total = -1;
    long long written = 0;
    NumberText scratch;
    while ((total < 0 || written < total) && rows.step()) {
        if (written == 0)
            m_connection.writeInteger(columns);
        for (int column = 0; column < columns; ++column)
            m_connection.writeText(rows.cell(column, scratch));
        ++written;
        if (m_connection.partFull()) {
            if (total < 0) {
                Statement count(m_db, sql("COUNT(*)", {}));
                count.bindAll(values...);
                if (!count.step())
                    throw DatabaseError("no row count");
                total = count.integer(0);
                if (total > INT_MAX)
                    throw Refusal{DbapiCode::fault};
                m_connection.fillInteger(countAt, std::int32_t(total));
            }
            m_connection.sendPart();
        }
    }
    if (total < 0)
        m_connection.fillInteger(countAt, std::int32_t(written));
    else if (written != total)
        throw DatabaseError("rows changed while they were read");
}

void Dbapi::experimentList()
{
    sendRowSet(Tables::experiment(), "state IN ('stopped', 'finished')", "datecreated, recordid");
}

void Dbapi::experimentRecord(const std::string &id)
{
    if (id.empty())
        throw Refusal{DbapiCode::badFields};
    sendRowSet(Tables::experiment(), "experimentid = ?1", {}, id);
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
    sendRowSet(Tables::measure(), "experimentid = ?1 AND deviceid = ?2 AND channel = ?3",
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
        sendRowSet(*table, {}, orderBy);
        return;
    }
    const std::string_view key = table->column(request.key);
    const std::string condition(unquote(request.condition));
    if (key.empty() || condition.empty() || (key == "deviceid" && !isDeviceNumber(condition)))
        throw Refusal{DbapiCode::badFields};
    const std::string keyed = std::string(key) + " = ?1";
    if (key == "deviceid")
        sendRowSet(*table, keyed, orderBy, condition[0] - '0');
    else
        sendRowSet(*table, keyed, orderBy, condition);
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
