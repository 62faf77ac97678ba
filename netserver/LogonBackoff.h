#pragma once

#include <chrono>
#include <cstdint>
#include <unordered_map>

// How long a client address that sent wrong passwords waits before its next password check:
// the first wrong one costs firstMs, each further one doubles the wait up to maxMs, and an
// address that sends no wrong password for forgetMs starts afresh.
struct BackoffTimes
{
    int firstMs = 250;
    int maxMs = 10000;
    int forgetMs = 60000;
};

// Remembers the addresses whose logons failed recently and when each may be checked again, so
// a guessing client pays for its own failures with its own time. Holds a bounded number of
// addresses; when they are all taken, the one quiet the longest is forgotten first.
class LogonBackoff
{
public:
    using Clock = std::chrono::steady_clock;

    explicit LogonBackoff(const BackoffTimes &times);

    void failed(std::uint32_t address, Clock::time_point now);
    // Whether `address` sent a wrong password recently.
    bool failing(std::uint32_t address, Clock::time_point now) const;
    // When the next password check of `address` may start; `now` or earlier when it may start
    // at once.
    Clock::time_point readyAt(std::uint32_t address, Clock::time_point now) const;

private:
    struct Record
    {
        int failures = 0;
        Clock::time_point lastFailure;
        Clock::time_point readyAt;
    };

    bool forgotten(const Record &record, Clock::time_point now) const;
    // Makes room for one more address.
    void makeRoom(Clock::time_point now);

    static constexpr size_t maxAddresses = 4096;
    BackoffTimes m_times;
    std::unordered_map<std::uint32_t, Record> m_records;
};
