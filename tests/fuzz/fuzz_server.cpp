#include "netserver/Connection.h"
#include "netserver/Database.h"
#include "netserver/LogonGate.h"
#include "netserver/Secrets.h"
#include "netserver/Session.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

// Feeds arbitrary bytes to the server's side of one connection as if a client had sent them:
// the logon, request lines and the texts that follow them, answered from a real in-memory
// database. The first byte says whether the right logon goes before the rest (bit 0), and
// in how large pieces the bytes arrive (the other bits; 0 is all at once). Whatever the bytes
// say, the server must answer the logon with one of its codes and end in order, without
// touching memory it does not own, leaking, or sizing anything by a length before the bytes
// are there.
namespace {

const std::string password = "fuzz server password";

const char *rowsSql = R"sql(
INSERT INTO config_tbl VALUES(1, 'DEFAULT', 'Fuzz network', '1:1:2:0:3:1', 40197.5);
INSERT INTO experiment_tbl(recordid, experimentid, deviceid, state, datecreated, name,
  selectedwells, summary, secondaryfilter, secure, passhash)
VALUES
 (1, 'EXP-A', 3, 'finished', 40197.5, 'Plate A', '1;2;3', 'Summary of A', '0', '0', NULL),
 (2, 'EXP-S', 1, 'stopped', 40200.25, 'Secret plate', '5;6', 'Summary of S', '1', '1', NULL),
 (3, 'EXP-R', 1, 'running', 40210, 'Running plate', '1;2', NULL, '0', '0', NULL),
 (4, 'EXP-BAD', 2, 'paused', 40211, 'Broken hash', '1', NULL, '0', '1', 'not a hash');
INSERT INTO xpsetup_tbl(setupid, deviceid, experimentid, status, name)
  VALUES(1, 1, 'EXP-R', 'running', 'Running plate');
INSERT INTO xpstatus_tbl(statusid, deviceid, experimentid, name, status, percent)
  VALUES(1, 1, 'EXP-R', 'Running plate', 'running', 42);
INSERT INTO xpmeasure_tbl(experimentid, deviceid, filter, channel, mdate, mtime, wells,
  absorbance)
VALUES
 ('EXP-A', 3, 2, 'Primary', 40197.5, '12:00:00', '101;102;103', '0.100;0.200;0.300'),
 ('EXP-S', 1, 3, 'Primary', 40200.5, '12:00:00', '105;106', '0.5;0.6'),
 ('EXP-S', 1, 7, 'Secondary', 40200.5, '12:00:00', '105;106', '0.7;0.8');
)sql";

std::string text(std::string_view value)
{
    const auto size = std::uint32_t(value.size());
    const char length[4] = {char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
    return std::string(length, 4) + std::string(value);
}

// The hashes and an image of the database, made once; each input gets a fresh copy.
struct Fixture
{
    Fixture()
    {
        Secrets::initialise();
        passwordHash = Secrets::hash(password, Secrets::HashCost::Minimum);
        Database db(":memory:");
        db.createSchema();
        db.execute(rowsSql);
        // The pass phrase is in the seeds, so the fuzzer starts from requests that open.
        Statement(db.handle(),
                  "UPDATE experiment_tbl SET passhash = ?1 WHERE experimentid = 'EXP-S'")
            .bind(1, Secrets::hash("fuzz pass phrase", Secrets::HashCost::Minimum))
            .run();
        sqlite3_int64 size = 0;
        unsigned char *bytes = sqlite3_serialize(db.handle(), "main", &size, 0);
        image.assign(reinterpret_cast<const char *>(bytes), size_t(size));
        sqlite3_free(bytes);
    }

    void load(Database &db) const
    {
        auto *copy = static_cast<unsigned char *>(sqlite3_malloc64(image.size()));
        std::memcpy(copy, image.data(), image.size());
        if (sqlite3_deserialize(
                db.handle(), "main", copy, sqlite3_int64(image.size()), sqlite3_int64(image.size()),
                SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) != SQLITE_OK)
            std::abort();
    }

    std::string passwordHash;
    std::string image;
};

// The client's bytes from memory, in pieces of a given size; the start of what the server
// sends is kept. While closed, a read means the server waits for bytes that its own framing
// said were there.
class MemoryTransport : public Transport
{
public:
    MemoryTransport(std::string_view input, size_t piece)
        : m_input(input)
        , m_piece(piece)
    {}

    bool receive(SecretBytes &in, int) override
    {
        if (m_closed)
            std::abort();
        if (m_input.empty())
            return false;
        const size_t size = m_piece ? std::min(m_piece, m_input.size()) : m_input.size();
        in.append(m_input.substr(0, size));
        m_input.remove_prefix(size);
        return true;
    }
    void send(std::string_view bytes) override
    {
        m_sent += bytes.size();
        m_start.append(bytes.substr(0, std::min(bytes.size(), 16 - m_start.size())));
    }

    void setClosed(bool closed) { m_closed = closed; }
    const std::string &start() const { return m_start; }
    size_t sent() const { return m_sent; }

private:
    std::string_view m_input;
    size_t m_piece;
    bool m_closed = false;
    std::string m_start;
    size_t m_sent = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Fixture fixture;
    if (size == 0)
        return 0;
    const bool rightLogon = data[0] & 1;
    const size_t piece = data[0] >> 1;
    std::string input = rightLogon ? text(password) + text("workstation") : std::string();
    input.append(reinterpret_cast<const char *>(data + 1), size - 1);

    // As the server does: the connection waits until its logon has arrived whole, and what
    // has arrived by then goes to the session with it.
    const ConnectionLimits limits;
    size_t arrived = 0;
    while (arrived <= input.size() &&
           !logonArrived(std::string_view(input).substr(0, arrived), limits.maxLogonTextBytes))
        ++arrived;
    if (arrived > input.size())
        return 0; // the server lets such a client go when its logon time is up
    MemoryTransport transport(std::string_view(input).substr(arrived), piece);
    Connection connection(transport, limits,
                          SecretBytes(std::string_view(input).substr(0, arrived)));
    Database db(":memory:");
    fixture.load(db);
    Session session(connection, db, fixture.passwordHash);

    transport.setClosed(true);
    const bool loggedOn = session.logOn();
    transport.setClosed(false);
    // A logon is answered with exactly one of its codes.
    const std::int32_t code = transport.sent() == 4 ? netInteger(transport.start().data()) : 1;
    if ((code != 0 && code != -102 && code != -104) || loggedOn != (code == 0) ||
        (rightLogon && !loggedOn))
        std::abort();
    if (loggedOn)
        session.serve();
    return 0;
}
