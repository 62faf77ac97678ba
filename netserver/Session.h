#pragma once

#include "netserver/Secrets.h"
#include "netserver/VerifiedPhrases.h"

#include <functional>
#include <memory>
#include <string>

class Connection;
class Database;
class SplitReader;

// One client from its logon to its last request.
class Session
{
public:
    // Opens the database file at databasePath on the first request that needs it.
    // `checkPassPhrase` checks the pass phrases of the client's requests.
    Session(Connection &connection,
            const std::string &databasePath,
            const std::string &passwordHash,
            Secrets::Checker checkPassPhrase = Secrets::check);
    // Answers from `db`, which stays open for the whole session, on this connection alone.
    Session(Connection &connection, Database &db, const std::string &passwordHash);
    ~Session();

    // Reads and answers the logon. `checked` is told the result of the password check
    // before anything is answered, and once the texts of the logon have been wiped; false
    // turns the client away without an answer. True when the client is logged on.
    bool logOn(const std::function<bool(Secrets::CheckResult)> &checked = {});
    // Answers requests until the client goes, the connection fails or a bound is exceeded.
    void serve();

private:
    // Runs `step`; a bound exceeded is answered with its code, and ends the session like a
    // closed connection does. False when the session ended.
    template <typename Step> bool guarded(Step step);

    Connection &m_connection;
    std::string m_databasePath;
    const std::string &m_passwordHash;
    std::unique_ptr<Database> m_ownDb;
    Database *m_db = nullptr;
    // The second connection for long replies, opened by the first request that may share its
    // read; none when the session answers from a database it was given, which may live only
    // in memory.
    std::unique_ptr<SplitReader> m_split;
    VerifiedPhrases m_verified;
    Secrets::Checker m_checkPassPhrase;
};
