#pragma once

#include "netserver/Connection.h"
#include "netserver/HashSlots.h"
#include "netserver/LogonBackoff.h"
#include "netserver/SecretBytes.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

struct pollfd;

// How many connections that have not logged on the server holds, and how their password
// checks take turns.
struct LogonBudget
{
    // Connections whose logon has not arrived whole yet, in all and per address. One costs a
    // socket and no thread; the whole budget lets a laboratory that starts its day at once
    // connect together, from one address or from many.
    int maxPending = 512;
    int maxPendingPerAddress = 8;
    // A connection this young is not yet pushed out by the per-address limit: clients that
    // connect at once from one address get the time to send their logons.
    int graceMs = 250;
    // Logons that have arrived whole and wait for their password check. They wait in line,
    // however many come at once, up to this many.
    int maxQueued = 1024;
    // How long an address that sent wrong passwords waits before its next check.
    BackoffTimes backoff;
};

// True when the two texts of a logon have arrived whole in `bytes`, or a length is beyond
// `maxTextBytes` (the session answers that at once): the logon can be read without waiting.
bool logonArrived(std::string_view bytes, size_t maxTextBytes);

// A connection whose logon has arrived, handed on to be checked.
struct ArrivedLogon
{
    int socket = -1;
    std::uint32_t address = 0;
    SecretBytes received;
};

// Holds the connections that have not logged on yet, without a thread of their own, until
// their logon has arrived whole or their logon time is up, and then in line for a hash slot.
// The budget is theirs alone, so connections that never log on cannot take the places of
// clients that do: when an address has too many connections waiting for their logon, its
// oldest gives way to its newcomer; when the whole budget is full, the oldest of the address
// with the most such connections gives way. Logons that have arrived wait in line by address:
// the addresses take turns for the hash slots, and one that sent a wrong password recently
// waits out its back-off and has one check at a time, so wrong passwords cost the address
// that sends them and nobody else.
// admit, addWaits, collect, dispatch, msToNextDeadline and closeAll run on one thread;
// checkEnded and pendingCount on any.
class LogonGate
{
public:
    LogonGate(const LogonBudget &budget, const ConnectionLimits &limits, HashSlots &slots);
    ~LogonGate();
    LogonGate(const LogonGate &) = delete;
    LogonGate &operator=(const LogonGate &) = delete;

    // Takes a socket just accepted from `address` (IPv4, network order).
    void admit(int socket, std::uint32_t address);
    // Appends one wait per connection held; collect reads the same entries.
    void addWaits(std::vector<pollfd> &waits) const;
    // Reads what has arrived, puts the logons that have arrived whole in line, and lets go of
    // the connections that closed or ran out of time.
    void collect(const pollfd *waits);
    // The logons whose check may start now, each holding a hash slot of its address until
    // checkEnded.
    std::vector<ArrivedLogon> dispatch();
    // Milliseconds until the first logon time or back-off runs out; -1 when nothing waits.
    int msToNextDeadline() const;
    // The password check of a logon handed on by dispatch has ended; `wrongPassword` when
    // it found the password wrong. Gives the hash slot back.
    void checkEnded(std::uint32_t address, bool wrongPassword);
    // How many connections wait for their logon, wait in line or are being checked.
    int pendingCount() const;
    // Closes every connection held.
    void closeAll();

private:
    using Clock = std::chrono::steady_clock;
    struct Waiting
    {
        int socket;
        std::uint32_t address;
        Clock::time_point arrived;
        SecretBytes received;
        bool complete = false; // the logon has arrived whole
    };
    using Line = std::deque<ArrivedLogon>; // one address's logons, oldest first

    // When the logon time of a connection that arrived at `arrived` runs out.
    Clock::time_point deadlineOf(Clock::time_point arrived) const;
    // Reads what has arrived on the connection; false when the client has gone.
    bool pull(Waiting &waiting) const;
    // Makes the place of the oldest connection from `address` that waits for its logon and
    // arrived before `arrivedBefore` free: closes it, or puts it in line when its logon has
    // just arrived. False when there is none.
    bool dropOldest(std::uint32_t address, Clock::time_point arrivedBefore);
    // Puts an arrived logon in line; when the line is full, the address with the most logons
    // in line gives way with its newest.
    void enqueue(Waiting &waiting);
    // One connection from `address` waits for its logon no more.
    void uncount(std::uint32_t address);

    LogonBudget m_budget;
    ConnectionLimits m_limits;
    HashSlots &m_slots;
    mutable std::mutex m_mutex;
    std::deque<Waiting> m_waiting; // oldest first, so also the first to run out of time
    std::unordered_map<std::uint32_t, int> m_waitingFrom;
    std::map<std::uint32_t, Line> m_lines; // no empty line is kept
    int m_inLineTotal = 0;
    std::uint32_t m_lastServed = 0; // the address whose logon went to a slot last
    LogonBackoff m_backoff;
    int m_checkingTotal = 0; // logons handed on whose check has not ended
};
