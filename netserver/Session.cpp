/*
 * Carries one client through its logon and then its requests. logOn reads the password and a
 * second value, checks the password against the stored hash, and answers; serve reads request
 * lines, reads any text that follows, opens the database on first need, and hands each request to
 * a fresh Dbapi. Both run inside guarded, where an exceeded bound is answered with its code and a
 * closed connection ends quietly. The path constructor opens the database lazily and has a
 * SplitReader; the other answers from a given database with neither.
 */
#include "netserver/Session.h"

#include "netserver/Connection.h"
#include "netserver/Database.h"
#include "netserver/Dbapi.h"
#include "netserver/Secrets.h"
#include "netserver/SplitReader.h"

// The SplitReader opens nothing yet; its first mark() does.
Session::Session(Connection &connection,
                 const std::string &databasePath,
                 const std::string &passwordHash,
                 Secrets::Checker checkPassPhrase)
    : m_connection(connection)
    , m_databasePath(databasePath)
    , m_passwordHash(passwordHash)
    , m_split(std::make_unique<SplitReader>(databasePath))
    , m_checkPassPhrase(std::move(checkPassPhrase))
{}

// m_databasePath stays empty and m_split null, so serve never opens a database and Dbapi is given
// no split reader.
Session::Session(Connection &connection, Database &db, const std::string &passwordHash)
    : m_connection(connection)
    , m_passwordHash(passwordHash)
    , m_db(&db)
    , m_checkPassPhrase(Secrets::check)
{}

Session::~Session() = default;

template <typename Step> bool Session::guarded(Step step)
{
    // Any other exception reaches the caller; the server catches it and ends this client only.
    try {
        return step();
    } catch (const LimitExceeded &limit) {
        // Sending the code may fail on a broken connection; the session ends either way.
        try {
            m_connection.sendCode(limit.code());
        } catch (const std::exception &) {
        }
    } catch (const ConnectionClosed &) {
    }
    return false;
}

bool Session::logOn(const std::function<bool(Secrets::CheckResult)> &checked)
{
    return guarded([&] {
        const size_t bound = m_connection.limits().maxLogonTextBytes;
        auto result = Secrets::CheckResult::Failed;
        {
            // The block scope wipes both texts when it ends, before `checked` runs.
            SecretBytes password;
            // When startText yields no text, the logon ends unanswered.
            if (!m_connection.startText(password, DbapiCode::invalidCommand, bound))
                return false;
            // The second value is read to keep the stream in step, and wiped unused.
            const SecretBytes secondValue = m_connection.readText(DbapiCode::invalidCommand, bound);
            result = Secrets::check(password.view(), m_passwordHash);
        }
        const int code = result == Secrets::CheckResult::Match      ? DbapiCode::done
                         : result == Secrets::CheckResult::Mismatch ? DbapiCode::rejected
                                                                    : DbapiCode::checkFailed;
        // Runs before sendCode, so the server counts a wrong password and takes a client place
        // before the client can see the answer; with no `checked` every result is answered.
        if (checked && !checked(result))
            return false;
        m_connection.sendCode(code);
        // rejected and checkFailed are answered but leave the client logged off.
        return code == DbapiCode::done;
    });
}

void Session::serve()
{
    guarded([&] {
        std::string line;
        while (m_connection.readLine(line)) {
            const ParsedLine parsed = parseRequestLine(line);
            SecretBytes text;
            // The text is read even after a parse error, so the next line starts where it should.
            if (parsed.textFollows)
                text = m_connection.readText(parsed.error ? parsed.error : DbapiCode::badFields);
            if (parsed.error) {
                text.clear();
                m_connection.sendCode(parsed.error);
                continue;
            }
            // The database is opened on the first request that needs it and kept for the rest.
            if (!m_db) {
                try {
                    // On failure m_db stays null, so the next request tries to open the database
                    // again.
                    m_ownDb = std::make_unique<Database>(m_databasePath);
                    m_db = m_ownDb.get();
                } catch (const DatabaseError &) {
                    text.clear();
                    m_connection.sendCode(DbapiCode::databaseFailed);
                    continue;
                }
            }
            // Dbapi is built afresh for every request, while m_verified belongs to the session and
            // outlives each one.
            Dbapi(*m_db, m_connection, m_verified, m_checkPassPhrase, m_split.get())
                .answer(parsed.request, text);
        }
        return true;
    });
}
