#pragma once

#include "netserver/RequestLine.h"
#include "netserver/SecretBytes.h"
#include "netserver/Secrets.h"

#include <string>
#include <string_view>

class Connection;
class Database;
class SplitReader;
class VerifiedPhrases;
struct TableLayout;
struct ExperimentAccess;

// The server's codes on the wire.
namespace DbapiCode {
constexpr int done = 0;
constexpr int rejected = -102; // a wrong password or pass phrase
constexpr int invalidCommand = -104;
constexpr int checkFailed = -105; // the password check itself failed
constexpr int databaseFailed = -201;
constexpr int invalidCall = -202;
constexpr int badFields = -203;
constexpr int fault = -204;
constexpr int emptyPassPhrase = -205;
} // namespace DbapiCode

// Answers the requests of one logged-on client from the database: checks every field against
// its fixed list, binds every value, and writes the reply in its exact shape.
class Dbapi
{
public:
    // `verified`: the pass phrases this connection has proved so far; `check`: how a pass
    // phrase is checked against its stored hash; `split`, when given, reads every other part
    // of a long list of measurements beside the session's own connection.
    Dbapi(Database &db,
          Connection &connection,
          VerifiedPhrases &verified,
          const Secrets::Checker &check,
          SplitReader *split = nullptr);

    // Writes the whole reply to `request`; `text` is the text that followed the line, a pass
    // phrase, and is wiped before any byte of the reply leaves. A failure before any byte of
    // the reply has left becomes its error code; a failure after that ends the connection
    // (ConnectionClosed).
    void answer(const Request &request, SecretBytes &text);

private:
    void experimentList();
    void experimentRecord(const std::string &id);
    void summaryField(const std::string &id);
    void measurements(const Request &request, SecretBytes &passPhrase);
    void openCall(const Request &request);
    void updateStatus(const Request &request);
    void passCheck(const std::string &id, std::string_view passPhrase);
    // Whether `passPhrase` opens the experiment: always for one that is not secure,
    // otherwise when it matches the stored hash. A stored hash that cannot be checked is a
    // fault.
    bool opens(const std::string &id, const ExperimentAccess &access, std::string_view passPhrase);

    // A RowSetReply of the cells of the rows of `table` that `where` selects (all when it is
    // empty), its row count first; `values` are bound to the query, and to the count (or the
    // keys) of a reply too long to wait for its end. An empty `orderBy` leaves the order to
    // the database. With `split`, the parts of a long reply are read by two connections in turn;
    // `orderBy` must then be one integer column whose values differ from row to row, and
    // `where` must not be empty.
    template <typename... Values>
    void sendRowSet(SplitReader *split,
                    const TableLayout &table,
                    std::string_view where,
                    std::string_view orderBy,
                    const Values &...values);

    Database &m_db;
    Connection &m_connection;
    VerifiedPhrases &m_verified;
    const Secrets::Checker &m_check;
    SplitReader *m_split;
};
