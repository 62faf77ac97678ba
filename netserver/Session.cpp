#include "netserver/Session.h"

#include "netserver/Connection.h"
#include "netserver/Database.h"
#include "netserver/Dbapi.h"
#include "netserver/Secrets.h"

#include <memory>
#include <optional>

Session::Session(Connection &connection,
                 const std::string &databasePath,
                 const std::string &passwordHash)
    : m_connection(connection)
    , m_databasePath(databasePath)
    , m_passwordHash(passwordHash)
{}

bool Session::logOn()
{
    std::string password;
    if (!m_connection.startText(password, DbapiCode::invalidCommand))
        return false;
    std::string secondValue = m_connection.readText(DbapiCode::invalidCommand);
    const auto result = Secrets::check(password, m_passwordHash);
    Secrets::wipe(password);
    Secrets::wipe(secondValue);
    const int code = result == Secrets::CheckResult::Match      ? DbapiCode::done
                     : result == Secrets::CheckResult::Mismatch ? DbapiCode::rejected
                                                                : DbapiCode::checkFailed;
    m_connection.sendCode(code);
    return code == DbapiCode::done;
}

void Session::run()
{
    try {
        if (!logOn())
            return;
        // The database is opened on the first request that needs it and kept for the rest.
        std::optional<Database> db;
        std::string line;
        while (m_connection.readLine(line)) {
            const ParsedLine parsed = parseRequestLine(line);
            std::string text;
            if (parsed.textFollows)
                text = m_connection.readText(parsed.error ? parsed.error : DbapiCode::badFields);
            if (parsed.error) {
                m_connection.sendCode(parsed.error);
                continue;
            }
            if (!db) {
                try {
                    db.emplace(m_databasePath);
                } catch (const DatabaseError &) {
                    m_connection.sendCode(DbapiCode::databaseFailed);
                    continue;
                }
            }
            Dbapi(*db, m_connection).answer(parsed.request, text);
            Secrets::wipe(text);
        }
    } catch (const LimitExceeded &limit) {
        try {
            m_connection.sendCode(limit.code());
        } catch (const std::exception &) {
        }
    } catch (const ConnectionClosed &) {
    }
}
