#include "tests/netserver/ServerFixture.h"

#include "netserver/Secrets.h"
#include "tests/support/Wire.h"

namespace {

// EXP-A is finished and EXP-S is stopped and secure, with a hash written after this script runs.
// EXP-R is running, and its setup, status and measurement rows all name it. EXP-BAD is paused and
// has its secure flag set with a passhash that is not a hash. EXP-A's notes are the empty string.
const char *fixtureSql = R"sql(
INSERT INTO config_tbl VALUES(1, 'DEFAULT', 'Fixture network', '1:1:2:0:3:1', 40197.5);
INSERT INTO config_tbl VALUES(2, 'SPARE', NULL, '1:0', NULL);
INSERT INTO experiment_tbl(recordid, experimentid, deviceid, state, timecreated, datecreated,
  createdby, modified, name, description, notes, contactinfo, schedulesettings, selectedwells,
  filtersettings, temperaturesettings, shakingsettings, graphsettings, summary,
  secondaryfilter, secure, passhash)
VALUES
 (1, 'EXP-A', 3, 'finished', '10:30:00', 40197.5, 'tester', 40198, 'Plate A', '[none]', '',
  '1:a@example.org', '1;0;0;0.25;0;0;0;00:00:00;00:00:00;00:00:00;0;0;0;0', '1;2;3',
  '2;0;0', '37.0;1;0;0;1;38.0;0;0;0;0;0;0',
  '1;0;0;0;0;"Linear Medium";0;1;2;4;SHK2;500;00:00:30;0',
  '1;"1;3";0;0;0.05;0;0.045;0;0.047;A,0,B', 'Summary of A', '0', '0', NULL),
 (2, 'EXP-S', 1, 'stopped', '08:00:00', 40200.25, 'tester', NULL, 'Secret plate', 'Protected',
  '[none]', '0', '[none]', '5;6', '3;1;7', '[none]', '[none]', '[none]', 'Summary of S', '1',
  '1', NULL),
 (3, 'EXP-R', 1, 'running', '09:00:00', 40210, 'tester', NULL, 'Running plate', NULL, NULL,
  '0', '[none]', '1;2', '1;0;0', '[none]', '[none]', '[none]', NULL, '0', '0', NULL),
 (4, 'EXP-BAD', 2, 'paused', '09:00:00', 40211, 'tester', NULL, 'Broken hash', NULL, NULL,
  '0', '[none]', '1', '1;0;0', '[none]', '[none]', '[none]', NULL, '0', '1', 'not a hash');
INSERT INTO xpsetup_tbl VALUES(1, 1, 'EXP-R', 40210, 'tester', 'running', 'Running plate',
  NULL, 1, 0, 2, '00:15:00', '1d 00:00:00', '37.0', 'Linear Medium', 40210.5, 'Setup summary',
  '0', '0');
INSERT INTO xpstatus_tbl VALUES(1, 1, 'EXP-R', 'Running plate', 'running', 40210.5, 40211,
  NULL, NULL, '1d 02:00:00', 42, 17, '37.1', '38.0', 'Measuring', '10:00:00', 'Status summary',
  'tester', '00:15:00', 40211.0625, 'Linear Medium', '00:00:30', 'No', NULL, '0', '0');
INSERT INTO xpmeasure_tbl VALUES
 (1, 'EXP-A', 3, 2, 'Primary', 40197.5, '12:00:00', '37.0', '38.0', '0.040', '101;102;103',
  '0.100;0.200;0.300'),
 (2, 'EXP-A', 3, 2, 'Primary', 40197.75, '18:00:00', '37.1', '38.1', '0.041', '101;102;103',
  '0.110;0.220;0.330'),
 (3, 'EXP-A', 3, 2, 'Primary', 40198.0, '00:00:00', '36.9', '37.9', '0.042', '101;102;103',
  '0.120;0.240;0.360'),
 (4, 'EXP-S', 1, 3, 'Primary', 40200.5, '12:00:00', '30.0', '31.0', '0.040', '105;106',
  '0.5;0.6'),
 (5, 'EXP-S', 1, 7, 'Secondary', 40200.5, '12:00:00', '30.0', '31.0', '0.040', '105;106',
  '0.7;0.8'),
 (6, 'EXP-R', 1, 1, 'Primary', 40210.5, '12:00:00', '37.0', '38.0', '0.040', '101;102',
  '0.1;0.2');
)sql";

} // namespace

ServerFixture::ServerFixture(const ConnectionLimits &limits,
                             bool fill,
                             const std::string &passwordHash,
                             const LogonBudget &budget)
{
    // Secrets is set up before either hash below is made.
    Secrets::initialise();
    // The test's own connection creates the schema before the server is told to open the same
    // file.
    m_db = std::make_unique<Database>(databasePath());
    m_db->createSchema();
    if (fill) {
        m_db->execute(fixtureSql);
        // The hash is made at run time, so it can't sit in fixtureSql; it replaces the NULL
        // passhash written for EXP-S there.
        Statement(m_db->handle(),
                  "UPDATE experiment_tbl SET passhash = ?1 WHERE experimentid = 'EXP-S'")
            .bind(1, Secrets::hash(passPhrase, Secrets::HashCost::Minimum))
            .run();
    }
    ServerConfig config;
    config.databasePath = databasePath();
    // An empty passwordHash means the hash of `password`; any other text passes to the server
    // unchanged.
    config.passwordHash =
        passwordHash.empty() ? Secrets::hash(password, Secrets::HashCost::Minimum) : passwordHash;
    config.limits = limits;
    config.logonBudget = budget;
    m_server = std::make_unique<Server>(config);
    // Port 0 lets the system choose a free port, so several fixtures can run without clashing.
    m_server->start("127.0.0.1", 0);
}

ServerFixture::~ServerFixture()
{
    // Only the server is stopped explicitly. The members are then destroyed in reverse order,
    // m_server before m_db before m_dir, so the folder holding server.db is removed last.
    m_server->stop();
}

ConnectionLimits ServerFixture::quickLimits()
{
    ConnectionLimits limits;
    // Only the I/O time-out is shortened, to 1500 ms; the other limits keep their defaults.
    limits.ioTimeoutMs = 1500;
    return limits;
}

std::string ServerFixture::databasePath() const
{
    // The test's Database and the server's config both use this one path, so the server reads the
    // rows the test wrote.
    return (m_dir.path() + QStringLiteral("/server.db")).toStdString();
}

std::unique_ptr<RawClient> ServerFixture::logOn(const char *from)
{
    auto client = std::make_unique<RawClient>(port(), 0, from);
    // A failed connect and any code other than 0 both give nullptr. That includes the 1 that
    // RawClient::logOn returns when no code arrived.
    if (!client->isConnected() || client->logOn(password) != 0)
        return nullptr;
    return client;
}

namespace FixtureRows {

QList<QList<QByteArray>> finishedRecords()
{
    // Only the finished and stopped experiments are listed; EXP-R (running) and EXP-BAD (paused)
    // are left out. Each row has 21 cells, without passhash. EXP-A's empty notes and EXP-S's NULL
    // modified are both expected as "(NULL)".
    return {
        {"1",
         "EXP-A",
         "3",
         "finished",
         "10:30:00",
         "40197.5",
         "tester",
         "40198",
         "Plate A",
         "[none]",
         "(NULL)",
         "1:a@example.org",
         "1;0;0;0.25;0;0;0;00:00:00;00:00:00;00:00:00;0;0;0;0",
         "1;2;3",
         "2;0;0",
         "37.0;1;0;0;1;38.0;0;0;0;0;0;0",
         "1;0;0;0;0;\"Linear Medium\";0;1;2;4;SHK2;500;00:00:30;0",
         "1;\"1;3\";0;0;0.05;0;0.045;0;0.047;A,0,B",
         "Summary of A",
         "0",
         "0"},
        {"2",        "EXP-S",  "1",      "stopped",      "08:00:00",
         "40200.25", "tester", "(NULL)", "Secret plate", "Protected",
         "[none]",   "0",      "[none]", "5;6",          "3;1;7",
         "[none]",   "[none]", "[none]", "Summary of S", "1",
         "1"},
    };
}

QList<QByteArray> setupRow()
{
    // The NULL eighth cell of the xpsetup row is sent as "(NULL)".
    return {"1",
            "1",
            "EXP-R",
            "40210",
            "tester",
            "running",
            "Running plate",
            "(NULL)",
            "1",
            "0",
            "2",
            "00:15:00",
            "1d 00:00:00",
            "37.0",
            "Linear Medium",
            "40210.5",
            "Setup summary",
            "0",
            "0"};
}

QList<QByteArray> statusRow()
{
    // The three NULL cells of the status row are sent as "(NULL)", 26 cells in all.
    return {"1",
            "1",
            "EXP-R",
            "Running plate",
            "running",
            "40210.5",
            "40211",
            "(NULL)",
            "(NULL)",
            "1d 02:00:00",
            "42",
            "17",
            "37.1",
            "38.0",
            "Measuring",
            "10:00:00",
            "Status summary",
            "tester",
            "00:15:00",
            "40211.0625",
            "Linear Medium",
            "00:00:30",
            "No",
            "(NULL)",
            "0",
            "0"};
}

QList<QList<QByteArray>> measurementsA()
{
    // The third row is written as 40198.0 but expected as "40198", in the server's text form of
    // the number.
    return {
        {"1", "EXP-A", "3", "2", "Primary", "40197.5", "12:00:00", "37.0", "38.0", "0.040",
         "101;102;103", "0.100;0.200;0.300"},
        {"2", "EXP-A", "3", "2", "Primary", "40197.75", "18:00:00", "37.1", "38.1", "0.041",
         "101;102;103", "0.110;0.220;0.330"},
        {"3", "EXP-A", "3", "2", "Primary", "40198", "00:00:00", "36.9", "37.9", "0.042",
         "101;102;103", "0.120;0.240;0.360"},
    };
}

QList<QByteArray> configRow()
{
    return {"1", "DEFAULT", "Fixture network", "1:1:2:0:3:1", "40197.5"};
}

QByteArray recordAReply()
{
    // A one-row set holding EXP-A's record, in the exact bytes of the reply.
    return Wire::rowSet({finishedRecords().at(0)});
}

} // namespace FixtureRows
