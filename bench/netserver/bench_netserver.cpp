// Throughput of the stand-in server over loopback: one large measurement reply, many small
// requests from fifty clients at once, each against a bare server replaying the same bytes in
// the same run; logons and secure measurement requests with the
// interactive password hashing; logons and pass-phrase checks while one machine floods the
// server with wrong passwords, against the same without the flood; a crowd of 200 logging on
// at the same moment. Prints its figures, the last line as key=value pairs.
#include "net/netio.h"
#include "netserver/Database.h"
#include "netserver/Secrets.h"
#include "netserver/Server.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/Wire.h"

#include "ReplayServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The figures of the last line.
std::string summary;

void report(const char *key, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s%s=%.2f", summary.empty() ? "" : " ", key, value);
    summary += text;
}

constexpr int measurementRows = 10000;
constexpr int valuesPerRow = 200;
constexpr int clients = 50;
constexpr int requestsPerClient = 1000;
// Rounds of each server, taken in turn; the figures are their medians.
constexpr int largeRounds = 9;
constexpr int smallRounds = 7;
const QByteArray password = "bench-password";
const QByteArray passPhrase = "bench pass phrase of the secure plate, 0123456789";

// A blocking client that reads replies through a large buffer, so the figures measure the
// server rather than the client's system calls.
class BenchClient
{
public:
    // from: the loopback address to connect from, to play a client on another machine.
    explicit BenchClient(std::uint16_t port, const char *from = nullptr)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        if (from) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            inet_pton(AF_INET, from, &local.sin_addr);
            if (::bind(m_socket, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
                ::close(m_socket);
                throw std::runtime_error("bind failed");
            }
        }
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(port);
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_socket, reinterpret_cast<sockaddr *>(&where), sizeof where) != 0) {
            ::close(m_socket);
            throw std::runtime_error("connect failed");
        }
        const int on = 1;
        setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ~BenchClient() { ::close(m_socket); }

    void send(const QByteArray &bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t done = ::send(m_socket, bytes.constData() + sent,
                                        size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (done <= 0)
                throw std::runtime_error("send failed");
            sent += done;
        }
    }
    // The logon exchange; true when the server accepted the password.
    bool logOn(const QByteArray &with = password)
    {
        send(Wire::string(with) + Wire::string({}));
        return readInteger() == 0;
    }

    // Every byte read from now on is also appended to `into`, until recordInto(nullptr).
    void recordInto(std::string *into) { m_record = into; }

    std::int32_t readInteger()
    {
        need(4);
        const auto *b = reinterpret_cast<const unsigned char *>(m_buffer.data() + m_pos);
        taken(4);
        return std::int32_t((std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) |
                            (std::uint32_t(b[2]) << 8) | std::uint32_t(b[3]));
    }
    void skip(size_t bytes)
    {
        need(bytes);
        taken(bytes);
    }
    // Reads a RowSetReply and returns its row count; every cell is read and dropped.
    std::int32_t readRowSet()
    {
        const std::int32_t rows = readInteger();
        if (rows <= 0)
            return rows;
        const std::int32_t columns = readInteger();
        for (std::int64_t cell = 0; cell < std::int64_t(rows) * columns; ++cell)
            skip(size_t(std::max(readInteger(), 0)));
        return rows;
    }
    size_t received() const { return m_received; }

private:
    void taken(size_t bytes)
    {
        if (m_record)
            m_record->append(m_buffer, m_pos, bytes);
        m_pos += bytes;
        m_received += bytes;
    }
    void need(size_t bytes)
    {
        while (m_buffer.size() - m_pos < bytes) {
            if (m_pos > 0) {
                m_buffer.erase(0, m_pos);
                m_pos = 0;
            }
            char chunk[1 << 16];
            const ssize_t got = ::recv(m_socket, chunk, sizeof chunk, 0);
            if (got <= 0)
                throw std::runtime_error("connection closed");
            m_buffer.append(chunk, size_t(got));
        }
    }

    int m_socket = -1;
    std::string m_buffer;
    size_t m_pos = 0;
    size_t m_received = 0;
    std::string *m_record = nullptr;
};

void fillDatabase(Database &db)
{
    db.createSchema();
    Transaction transaction(db);
    db.execute("INSERT INTO experiment_tbl(experimentid, deviceid, state, name, secure)"
               " VALUES('BENCH-1', 1, 'finished', 'Benchmark plate', '0')");
    std::string wells;
    std::string values;
    for (int i = 0; i < valuesPerRow; ++i) {
        wells += (i ? ";" : "") + std::to_string(101 + i);
        char value[16];
        std::snprintf(value, sizeof value, "%s%.4f", i ? ";" : "", 0.05 + i * 0.0071);
        values += value;
    }
    Statement insert(db.handle(),
                     "INSERT INTO xpmeasure_tbl(experimentid, deviceid, filter, channel, mdate,"
                     " mtime, cassettetemp, covertemp, blank, wells, absorbance) VALUES('BENCH-1',"
                     " 1, 2, 'Primary', ?1, '12:00:00', '37.0', '38.0', '0.0410', ?2, ?3)");
    for (int row = 0; row < measurementRows; ++row) {
        insert.reset();
        insert.bindAll(46000.5 + row / 96.0, wells, values);
        insert.run();
    }
    db.execute("INSERT INTO xpstatus_tbl(deviceid, experimentid, name, status, percent)"
               " VALUES(1, 'BENCH-1', 'Benchmark plate', 'running', 50)");
    // A secure experiment with a short history, its pass phrase hashed as the program does.
    Statement(db.handle(), "INSERT INTO experiment_tbl(experimentid, deviceid, state, name, secure,"
                           " passhash) VALUES('BENCH-S', 2, 'finished', 'Secure plate', '1', ?1)")
        .bind(1, Secrets::hash(passPhrase.toStdString(), Secrets::HashCost::Interactive))
        .run();
    db.execute("INSERT INTO xpmeasure_tbl(experimentid, deviceid, filter, channel, mdate, mtime,"
               " wells, absorbance) SELECT 'BENCH-S', 2, filter, channel, mdate, mtime, wells,"
               " absorbance FROM xpmeasure_tbl WHERE experimentid = 'BENCH-1' LIMIT 10");
    transaction.commit();
}

double seconds(Clock::duration span)
{
    return std::chrono::duration<double>(span).count();
}

// The two servers every throughput figure compares: the stand-in server and the bare replay.
struct Ports
{
    std::uint16_t server;
    std::uint16_t replay;
};

const QByteArray largeRequest =
    Wire::line(DbapiRequest::measurements("BENCH-1", false, 1, "Primary"));
const QByteArray smallRequest = Wire::line(DbapiRequest::deviceRow("xpstatus_tbl", 1));

std::unique_ptr<BenchClient> loggedOnClient(std::uint16_t port, const char *from = nullptr)
{
    auto client = std::make_unique<BenchClient>(port, from);
    if (!client->logOn())
        throw std::runtime_error("logon refused");
    return client;
}

// The reply bytes of `request` as the stand-in server sends them, for the replay server.
std::string recordedReply(std::uint16_t port, const QByteArray &request)
{
    const auto client = loggedOnClient(port);
    std::string reply;
    client->recordInto(&reply);
    client->send(request);
    client->readRowSet();
    return reply;
}

// MB/s of one large reply on `client`.
double largeReplyRate(BenchClient &client)
{
    const size_t before = client.received();
    const auto start = Clock::now();
    client.send(largeRequest);
    if (client.readRowSet() != measurementRows)
        throw std::runtime_error("wrong row count");
    return double(client.received() - before) / seconds(Clock::now() - start) / 1e6;
}

// The large reply from each server in turn, each going first every other round.
void largeReply(Ports ports)
{
    const auto server = loggedOnClient(ports.server);
    const auto replay = loggedOnClient(ports.replay);
    std::vector<double> serverRates;
    std::vector<double> replayRates;
    const size_t before = server->received();
    for (int round = 0; round < largeRounds; ++round) {
        if (round % 2)
            replayRates.push_back(largeReplyRate(*replay));
        serverRates.push_back(largeReplyRate(*server));
        if (round % 2 == 0)
            replayRates.push_back(largeReplyRate(*replay));
    }
    const double bytes = double(server->received() - before) / largeRounds;
    const double ratio = medianOf(serverRates) / medianOf(replayRates);
    std::printf("MEASUREMENT_RECORDS, %d rows x %d values: reply %.1f MB, median %.1f MB/s, "
                "best %.1f MB/s; replay server median %.1f MB/s; ratio %.2f (%d runs each)\n",
                measurementRows, valuesPerRow, bytes / 1e6, medianOf(serverRates),
                *std::max_element(serverRates.begin(), serverRates.end()), medianOf(replayRates),
                ratio, largeRounds);
    report("large_reply_mb_per_s", medianOf(serverRates));
    report("replay_reply_mb_per_s", medianOf(replayRates));
    report("reply_ratio", ratio);
}

// Milliseconds of one request and its whole reply; the reply must hold `rows` rows.
double timedRequest(BenchClient &client, const QByteArray &request, std::int32_t rows)
{
    const auto start = Clock::now();
    client.send(request);
    if (client.readRowSet() != rows)
        throw std::runtime_error("wrong row count");
    return seconds(Clock::now() - start) * 1000;
}

// A secure experiment's measurements with its pass phrase: the first request of a connection
// runs the full password hash, the next ones of the same connection with the same phrase
// do not; a plain request for comparison.
void secureRequests(std::uint16_t port)
{
    const QByteArray secure =
        Wire::line(DbapiRequest::measurements("BENCH-S", true, 2, "Primary")) +
        Wire::string(passPhrase);
    std::vector<double> first;
    std::vector<double> repeated;
    std::vector<double> plain;
    for (int connection = 0; connection < 5; ++connection) {
        const auto client = loggedOnClient(port);
        first.push_back(timedRequest(*client, secure, 10));
        for (int i = 0; i < 20; ++i) {
            repeated.push_back(timedRequest(*client, secure, 10));
            plain.push_back(timedRequest(*client, smallRequest, 1));
        }
    }
    std::printf("secure MEASUREMENT_RECORDS (10 rows), interactive hashing: first of a "
                "connection %.1f ms, repeated %.2f ms; plain request %.2f ms (medians)\n",
                medianOf(first), medianOf(repeated), medianOf(plain));
    report("secure_first_ms", medianOf(first));
    report("secure_repeated_ms", medianOf(repeated));
    report("plain_request_ms", medianOf(plain));
}

// Requests per second of one round: every client sends its small requests one after the other,
// all clients at once.
double smallRound(std::vector<std::unique_ptr<BenchClient>> &connections)
{
    std::atomic<int> failures{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (auto &connection : connections) {
        threads.emplace_back([&, client = connection.get()] {
            while (!go)
                std::this_thread::yield();
            try {
                for (int i = 0; i < requestsPerClient; ++i) {
                    client->send(smallRequest);
                    if (client->readRowSet() != 1)
                        ++failures;
                }
            } catch (const std::exception &) {
                ++failures;
            }
        });
    }
    const auto start = Clock::now();
    go = true;
    for (auto &thread : threads)
        thread.join();
    const double elapsed = seconds(Clock::now() - start);
    if (failures)
        throw std::runtime_error("small requests failed");
    return double(connections.size()) * requestsPerClient / elapsed;
}

// Fifty clients of small requests on each server in turn, each going first every other round.
void smallRequests(Ports ports)
{
    std::vector<std::unique_ptr<BenchClient>> server;
    std::vector<std::unique_ptr<BenchClient>> replay;
    for (int c = 0; c < clients; ++c) {
        server.push_back(loggedOnClient(ports.server));
        replay.push_back(loggedOnClient(ports.replay));
    }
    std::vector<double> serverRates;
    std::vector<double> replayRates;
    for (int round = 0; round < smallRounds; ++round) {
        if (round % 2)
            replayRates.push_back(smallRound(replay));
        serverRates.push_back(smallRound(server));
        if (round % 2 == 0)
            replayRates.push_back(smallRound(replay));
    }
    const double ratio = medianOf(serverRates) / medianOf(replayRates);
    std::printf("small requests (one status row), %d clients x %d requests: median %.0f "
                "requests/s; replay server median %.0f requests/s; ratio %.2f (%d rounds each)\n",
                clients, requestsPerClient, medianOf(serverRates), medianOf(replayRates), ratio,
                smallRounds);
    report("small_requests_per_s", medianOf(serverRates));
    report("replay_requests_per_s", medianOf(replayRates));
    report("small_ratio", ratio);
}

// A server of the database at `path` whose password is hashed with the interactive limits, as
// the program hashes it without --fast-hash. The hash is made once for the whole run.
ServerConfig interactiveConfig(const std::string &path)
{
    static const std::string hash =
        Secrets::hash(password.toStdString(), Secrets::HashCost::Interactive);
    ServerConfig config;
    config.databasePath = path;
    config.passwordHash = hash;
    return config;
}

// Fifty clients logging on at once against a password hashed with the interactive limits.
void interactiveLogons(const std::string &path)
{
    Server server(interactiveConfig(path));
    server.start("127.0.0.1", 0);
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&] {
            try {
                BenchClient client(server.port());
                if (!client.logOn())
                    ++refused;
            } catch (const std::exception &) {
                ++refused;
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    const double elapsed = seconds(Clock::now() - start);
    std::printf("%d logons at once, interactive password hashing: all answered in %.2f s "
                "(%d refused)\n",
                clients, elapsed, refused.load());
    report("interactive_logons_s", elapsed);
    server.stop();
}

double milliseconds(Clock::duration span)
{
    return seconds(span) * 1000;
}

// Milliseconds from connect to the answer of a logon from `from`; throws when refused.
double timedLogOn(std::uint16_t port, const char *from)
{
    const auto start = Clock::now();
    const auto client = loggedOnClient(port, from);
    return milliseconds(Clock::now() - start);
}

// Milliseconds of a pass-phrase check of the secure experiment on a client logged on before:
// its first check of the phrase, which runs the full hash.
double timedPassCheck(BenchClient &client)
{
    const auto start = Clock::now();
    client.send(Wire::line(DbapiRequest::passPhraseCheck("BENCH-S")) + Wire::string(passPhrase));
    if (client.readInteger() != 0)
        throw std::runtime_error("pass phrase refused");
    return milliseconds(Clock::now() - start);
}

// Logons from one machine and pass-phrase checks from another, first on a quiet server, then
// while a third machine sends wrong passwords on 64 connections, each again as soon as it is
// answered. Both are measured from the moment the flood starts, its first seconds included.
void logonsUnderFlood(const std::string &path)
{
    Server server(interactiveConfig(path));
    server.start("127.0.0.1", 0);
    constexpr int samples = 15;
    std::vector<std::unique_ptr<BenchClient>> checking;
    for (int i = 0; i < 2 * samples; ++i)
        checking.push_back(loggedOnClient(server.port(), "127.0.0.4"));
    std::vector<double> quietLogons;
    std::vector<double> quietChecks;
    for (int i = 0; i < samples; ++i) {
        quietLogons.push_back(timedLogOn(server.port(), "127.0.0.3"));
        quietChecks.push_back(timedPassCheck(*checking[size_t(i)]));
    }

    std::atomic<bool> flooding{true};
    std::atomic<int> answered{0};
    std::vector<std::thread> flood;
    for (int c = 0; c < 64; ++c) {
        flood.emplace_back([&] {
            while (flooding) {
                try {
                    BenchClient client(server.port(), "127.0.0.2");
                    if (!client.logOn("a wrong password"))
                        ++answered;
                } catch (const std::exception &) {
                    // closed when the server stops
                }
            }
        });
    }
    std::vector<double> floodedLogons;
    std::vector<double> floodedChecks;
    const auto floodStart = Clock::now();
    for (int i = 0; i < samples; ++i) {
        floodedLogons.push_back(timedLogOn(server.port(), "127.0.0.3"));
        floodedChecks.push_back(timedPassCheck(*checking[size_t(samples + i)]));
    }
    const double floodSeconds = seconds(Clock::now() - floodStart);
    flooding = false;
    server.stop(); // lets go of the flood's connections still in line
    for (auto &thread : flood)
        thread.join();
    std::printf("logon, interactive hashing: median %.0f ms quiet, %.0f ms during a flood of 64 "
                "wrong-password connections (x%.2f)\n",
                medianOf(quietLogons), medianOf(floodedLogons),
                medianOf(floodedLogons) / medianOf(quietLogons));
    std::printf("pass-phrase check: median %.0f ms quiet, %.0f ms during the flood (x%.2f); the "
                "flood's wrong passwords answered: %d in %.1f s\n",
                medianOf(quietChecks), medianOf(floodedChecks),
                medianOf(floodedChecks) / medianOf(quietChecks), answered.load(), floodSeconds);
    report("logon_quiet_ms", medianOf(quietLogons));
    report("logon_flood_ms", medianOf(floodedLogons));
    report("logon_flood_ratio", medianOf(floodedLogons) / medianOf(quietLogons));
    report("passcheck_quiet_ms", medianOf(quietChecks));
    report("passcheck_flood_ms", medianOf(floodedChecks));
    report("passcheck_flood_ratio", medianOf(floodedChecks) / medianOf(quietChecks));
    report("flood_answers", answered.load());
}

// 200 clients connect and log on at the same moment, once from one machine and once from
// 200; each has one attempt, as the client has. Seconds until the last is logged on.
void crowdLogsOn(const std::string &path)
{
    const ServerConfig config = interactiveConfig(path);
    for (const bool oneMachine : {true, false}) {
        Server server(config);
        server.start("127.0.0.1", 0);
        constexpr int crowd = 200;
        std::atomic<bool> go{false};
        std::atomic<int> refused{0};
        std::vector<std::thread> threads;
        std::vector<std::unique_ptr<BenchClient>> loggedOn(crowd);
        for (int c = 0; c < crowd; ++c) {
            threads.emplace_back([&, c] {
                const std::string from = "127.0.1." + std::to_string(c + 1);
                while (!go)
                    std::this_thread::yield();
                try {
                    loggedOn[size_t(c)] = std::make_unique<BenchClient>(
                        server.port(), oneMachine ? nullptr : from.c_str());
                    if (!loggedOn[size_t(c)]->logOn())
                        ++refused;
                } catch (const std::exception &) {
                    ++refused;
                }
            });
        }
        const auto start = Clock::now();
        go = true;
        for (auto &thread : threads)
            thread.join();
        const double elapsed = seconds(Clock::now() - start);
        std::printf("%d clients logging on at the same moment from %s: all answered in %.1f s, "
                    "%d not logged on\n",
                    crowd, oneMachine ? "one machine" : "200 machines", elapsed, refused.load());
        report(oneMachine ? "crowd_one_machine_s" : "crowd_200_machines_s", elapsed);
        report(oneMachine ? "crowd_one_machine_refused" : "crowd_200_machines_refused",
               refused.load());
        server.stop();
    }
}

} // namespace

int main()
{
    if (!Secrets::initialise())
        return 1;
    const auto dir =
        std::filesystem::temp_directory_path() / ("bench_netserver_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "bench.db").string();
    int result = 0;
    try {
        {
            Database db(path);
            const auto start = Clock::now();
            fillDatabase(db);
            std::printf("database filled: %d measurement rows in %.2f s\n", measurementRows,
                        seconds(Clock::now() - start));
        }
        ServerConfig config;
        config.databasePath = path;
        config.passwordHash = Secrets::hash(password.toStdString(), Secrets::HashCost::Minimum);
        Server server(config);
        server.start("127.0.0.1", 0);
        std::printf("hardware threads: %u\n", std::thread::hardware_concurrency());
        ReplayServer replay(
            {{largeRequest.toStdString(), recordedReply(server.port(), largeRequest)},
             {smallRequest.toStdString(), recordedReply(server.port(), smallRequest)}});
        largeReply({server.port(), replay.port()});
        smallRequests({server.port(), replay.port()});
        replay.stop();
        secureRequests(server.port());
        server.stop();
        interactiveLogons(path);
        logonsUnderFlood(path);
        crowdLogsOn(path);
        std::printf("%s\n", summary.c_str());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_netserver: %s\n", error.what());
        result = 1;
    }
    std::filesystem::remove_all(dir);
    return result;
}
