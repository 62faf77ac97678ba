#pragma once

#include <string>
#include <string_view>

// One request line of a logged-on client, split into its fields.
struct Request
{
    enum class Kind {
        ExperimentList,
        ExperimentRecord,
        SummaryField,
        Measurements,
        OpenCall0,
        OpenCall1,
        UpdateStatus,
        PassCheck,
    };
    Kind kind = Kind::ExperimentList;
    std::string id;
    std::string pw;
    std::string xtra1;
    std::string xtra2;
    std::string table;
    std::string countField;
    std::string key;
    std::string condition;
};

// The outcome of reading a line: the request, or the error code to answer. A text follows
// the line when the client says so (the pass-phrase check, a measurement request with
// PW=YES); it must be read off the connection even when the line is refused.
struct ParsedLine
{
    int error = 0; // 0, -202 (not a request of this server) or -203 (fields missing)
    Request request;
    bool textFollows = false;
};

ParsedLine parseRequestLine(std::string_view line);
