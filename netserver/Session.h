#pragma once

#include <string>

class Connection;

// One client from its logon to its last request.
class Session
{
public:
    Session(Connection &connection,
            const std::string &databasePath,
            const std::string &passwordHash);
    void run();

private:
    bool logOn();

    Connection &m_connection;
    const std::string &m_databasePath;
    const std::string &m_passwordHash;
};
