/*
 * Parses one text request line into a Request plus the error code to answer. A line starting with
 * PASS is handled on its own: the pass phrase always follows it. Any other line must read "VERB
 * DBAPI=NAME" followed by fields. The name and verb pair is looked up in requestNames, and the
 * kind found chooses, through fieldsOf, which keywords splitFields expects and in what order. For
 * measurement requests, textFollows is worked out even when the fields fail, so the caller still
 * reads the phrase off the connection.
 */
#include "netserver/RequestLine.h"

#include "netserver/Dbapi.h"

#include <array>
#include <span>

namespace {

// A name counts only together with its verb, so "PUT DBAPI=EXPERIMENT_RECORD" is refused as an
// unknown call.
struct RequestName
{
    std::string_view name;
    std::string_view verb;
    Request::Kind kind;
};

constexpr std::array<RequestName, 7> requestNames{{
    {"EXPERIMENTS_DONE_RECORDS", "GET", Request::Kind::ExperimentList},
    {"EXPERIMENT_RECORD", "GET", Request::Kind::ExperimentRecord},
    {"SUMMARY_FIELD", "GET", Request::Kind::SummaryField},
    {"MEASUREMENT_RECORDS", "GET", Request::Kind::Measurements},
    {"OPENCALL0", "GET", Request::Kind::OpenCall0},
    {"OPENCALL1", "GET", Request::Kind::OpenCall1},
    {"UPDATE_STATUS", "PUT", Request::Kind::UpdateStatus},
}};

// A keyword of a request line and the member its value goes to.
struct Field
{
    std::string_view keyword;
    // A pointer to member lets one loop in splitFields fill whichever Request fields a kind uses.
    std::string Request::*value;
};

constexpr Field updateFields[] = {
    {" ID=", &Request::id}, {" XTRA1=", &Request::xtra1}, {" XTRA2=", &Request::xtra2}};
// The fields of OPENCALL1; OPENCALL0 has the first six, every other request the first four.
constexpr Field openCallFields[] = {
    {" ID=", &Request::id},       {" PW=", &Request::pw},
    {" XTRA1=", &Request::xtra1}, {" XTRA2=", &Request::xtra2},
    {" TBL=", &Request::table},   {" COUNTFLD=", &Request::countField},
    {" KEY=", &Request::key},     {" CONDITION=", &Request::condition}};

std::span<const Field> fieldsOf(Request::Kind kind)
{
    switch (kind) {
    case Request::Kind::UpdateStatus:
        return updateFields;
    case Request::Kind::OpenCall0:
        return std::span(openCallFields).first(6);
    case Request::Kind::OpenCall1:
        return openCallFields;
    default:
        return std::span(openCallFields).first(4);
    }
}

// Values stand between their keyword and the next keyword, exactly as the client inserts
// them; the blank that ends some lines belongs to no value.
bool splitFields(std::string_view rest, Request &request)
{
    const auto fields = fieldsOf(request.kind);
    size_t at = 0;
    // Keywords must appear in order, each exactly where the previous value ended. For " ID=5 PW=NO
    // XTRA1=a XTRA2=b ", id is "5", pw is "NO", xtra1 is "a", and the last value "b " is trimmed
    // to "b". A value that contains the next keyword's text is cut at that point.
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string_view keyword = fields[i].keyword;
        if (rest.substr(at, keyword.size()) != keyword)
            return false;
        at += keyword.size();
        size_t end = rest.size();
        if (i + 1 < fields.size()) {
            // The search starts after the current keyword, so only the first later occurrence of
            // the next keyword ends the value.
            end = rest.find(fields[i + 1].keyword, at);
            if (end == std::string_view::npos)
                return false;
        }
        std::string_view value = rest.substr(at, end - at);
        // Only the last value loses trailing blanks. An earlier value keeps any extra blank before
        // the next keyword, so "ID=5  PW=" gives "5 ".
        if (i + 1 == fields.size()) {
            while (!value.empty() && value.back() == ' ')
                value.remove_suffix(1);
        }
        (request.*fields[i].value).assign(value);
        at = end;
    }
    return true;
}

bool isPrintable(std::string_view line)
{
    // The cast makes bytes from 0x80 upward count as printable. Only control bytes and DEL are
    // refused.
    for (const char c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

} // namespace

ParsedLine parseRequestLine(std::string_view line)
{
    ParsedLine parsed;
    // This is checked before printability, so textFollows is set even for a refused PASS line. A
    // bare "PASS" gets badFields, and substr(8) is the id after "PASS ID=".
    if (line.starts_with("PASS ") || line == "PASS") {
        // The pass phrase follows the line whatever the line holds.
        parsed.textFollows = true;
        parsed.request.kind = Request::Kind::PassCheck;
        if (!isPrintable(line))
            parsed.error = DbapiCode::invalidCall;
        else if (!line.starts_with("PASS ID="))
            parsed.error = DbapiCode::badFields;
        else
            parsed.request.id.assign(line.substr(8));
        return parsed;
    }
    if (!isPrintable(line)) {
        parsed.error = DbapiCode::invalidCall;
        return parsed;
    }
    const size_t verbEnd = line.find(' ');
    const std::string_view verb = line.substr(0, verbEnd);
    constexpr std::string_view dbapi = " DBAPI=";
    // Without a blank, verb is the whole line and verbEnd is npos, so the line is refused here.
    if (verbEnd == std::string_view::npos || line.substr(verbEnd, dbapi.size()) != dbapi) {
        parsed.error = DbapiCode::invalidCall;
        return parsed;
    }
    const size_t nameStart = verbEnd + dbapi.size();
    // The name ends at the next blank or at the end of the line.
    const size_t nameEnd = std::min(line.find(' ', nameStart), line.size());
    const std::string_view name = line.substr(nameStart, nameEnd - nameStart);
    const RequestName *known = nullptr;
    for (const auto &candidate : requestNames) {
        if (candidate.name == name && candidate.verb == verb)
            known = &candidate;
    }
    if (!known) {
        parsed.error = DbapiCode::invalidCall;
        return parsed;
    }
    parsed.request.kind = known->kind;
    // rest keeps the blank before the first keyword, because every keyword in the field tables
    // starts with a blank.
    const std::string_view rest = line.substr(nameEnd);
    if (!splitFields(rest, parsed.request)) {
        parsed.error = DbapiCode::badFields;
        // Keep the stream in step: a secure measurement request carries its phrase anyway.
        if (known->kind == Request::Kind::Measurements)
            parsed.textFollows = rest.find(" PW=YES ") != std::string_view::npos;
        return parsed;
    }
    // Only the exact value "YES" means a phrase follows.
    if (known->kind == Request::Kind::Measurements)
        parsed.textFollows = parsed.request.pw == "YES";
    return parsed;
}
