#pragma once

#include "netserver/Database.h"
#include "netserver/Server.h"
#include "tests/netserver/RawClient.h"

#include <QTemporaryDir>

#include <memory>

// A real server on a loopback port over a real database file in a temporary folder, holding
// a small set of rows whose every cell the tests know.
class ServerFixture
{
public:
    static constexpr const char *password = "lab-server-pw";
    static constexpr const char *passPhrase = "the right pass phrase for EXP-S, 0123456789";

    // limits: the bounds and time-out of the server; fill: whether to write the known rows;
    // passwordHash: the stored password hash, when not the hash of `password`; budget: the
    // places of connections that have not logged on.
    explicit ServerFixture(const ConnectionLimits &limits = quickLimits(),
                           bool fill = true,
                           const std::string &passwordHash = {},
                           const LogonBudget &budget = {});
    ~ServerFixture();

    static ConnectionLimits quickLimits();
    quint16 port() const { return m_server->port(); }
    Server &server() { return *m_server; }
    std::string databasePath() const;
    // A connection of the test's own, for looking at what the server wrote.
    Database &db() { return *m_db; }
    // A client that has logged on (from the loopback address `from`, when given), or nullptr
    // when the logon was not accepted.
    std::unique_ptr<RawClient> logOn(const char *from = nullptr);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Server> m_server;
};

// The rows the fixture writes, cell by cell as the server must send them.
namespace FixtureRows {
QList<QList<QByteArray>> finishedRecords(); // EXP-A, EXP-S
QList<QByteArray> setupRow();               // device 1
QList<QByteArray> statusRow();              // device 1
QList<QList<QByteArray>> measurementsA();   // EXP-A, device 3, Primary
QList<QByteArray> configRow();              // DEFAULT
// EXP-A's record as a whole RowSetReply: what shows a connection still answers in step.
QByteArray recordAReply();
} // namespace FixtureRows
