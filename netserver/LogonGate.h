#pragma once

#include "netserver/Connection.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct pollfd;

// How many connections that have not logged on the server holds. In all, a connection counts
// from its accept until its password check has ended; per address, while its logon has not
// arrived whole.
struct LogonBudget
{
    int maxPending = 64;
    int maxPendingPerAddress = 8;
    // A connection this young is not yet pushed out by the per-address limit: clients that
    // connect at once from one address get the time to send their logons.
    int graceMs = 250;
};

// True when the two texts of a logon have arrived whole in `bytes`, or a length is beyond
// `maxTextBytes` (the session answers that at once): the logon can be read without waiting.
bool logonArrived(std::string_view bytes, size_t maxTextBytes);

// A connection whose logon has arrived, handed on to be checked.
struct ArrivedLogon
{
    int socket = -1;
    std::string received;
};

// Holds the connections that have not logged on yet, without a thread of their own, until
// their logon has arrived whole or their logon time is up. The budget is theirs alone, so
// connections that never log on cannot take the places of clients that do. When an address
// has too many connections waiting for their logon, its oldest gives way to its newcomer;
// when the whole budget is full, the oldest of the address with the most such connections
// gives way. A connection whose logon has arrived never gives way.
// admit, addWaits, collect and close run on one thread; checkEnded on any.
class LogonGate
{
public:
    LogonGate(const LogonBudget &budget, const ConnectionLimits &limits);
    ~LogonGate();
    LogonGate(const LogonGate &) = delete;
    LogonGate &operator=(const LogonGate &) = delete;

    // Takes a socket just accepted from `address` (IPv4, network order); closes it when
    // every place it could take is held by a logon being checked.
    void admit(int socket, std::uint32_t address);
    // Appends one wait for input per waiting connection; collect reads the same entries.
    void addWaits(std::vector<pollfd> &waits) const;
    // Reads what has arrived, lets go of the connections that closed or ran out of time, and
    // returns those whose logon is complete. Each of them counts as checked until checkEnded.
    std::vector<ArrivedLogon> collect(const pollfd *waits);
    // Milliseconds until the first logon time runs out; -1 when nothing waits.
    int msToNextDeadline() const;
    // The password check of a connection handed on by collect has ended.
    void checkEnded();
    // How many connections wait or are being checked.
    int pendingCount() const;
    // Closes every waiting connection.
    void closeAll();

private:
    using Clock = std::chrono::steady_clock;
    struct Waiting
    {
        int socket;
        std::uint32_t address;
        Clock::time_point arrived;
        std::string received;
        bool complete = false; // the logon has arrived whole
    };

    // When the logon time of a connection that arrived at `arrived` runs out.
    Clock::time_point deadlineOf(Clock::time_point arrived) const;
    // Reads what has arrived on the connection; false when the client has gone.
    bool pull(Waiting &waiting) const;
    // Closes the oldest connection from `address` that still waits for its logon and arrived
    // before `arrivedBefore`; false when there is none.
    bool dropOldest(std::uint32_t address, Clock::time_point arrivedBefore);
    // The address with the most connections waiting for their logon.
    bool busiestAddress(std::uint32_t &address) const;
    int waitingFrom(std::uint32_t address) const;

    LogonBudget m_budget;
    ConnectionLimits m_limits;
    // Written on the gate's own thread under the lock, read there without it.
    std::deque<Waiting> m_waiting; // oldest first, so also the first to run out of time
    mutable std::mutex m_mutex;
    int m_checkingTotal = 0; // logons handed on whose check has not ended
};
