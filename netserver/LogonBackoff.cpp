/*
 * Keeps one failure record per address in a map. failed raises the count and pushes readyAt out,
 * while failing and readyAt only read it. Every reader treats a record whose last failure is
 * forgetMs old as absent.
 */
#include "netserver/LogonBackoff.h"

#include <algorithm>

LogonBackoff::LogonBackoff(const BackoffTimes &times)
    : m_times(times)
{}

bool LogonBackoff::forgotten(const Record &record, Clock::time_point now) const
{
    return now - record.lastFailure >= std::chrono::milliseconds(m_times.forgetMs);
}

void LogonBackoff::makeRoom(Clock::time_point now)
{
    std::erase_if(m_records, [&](const auto &entry) { return forgotten(entry.second, now); });
    // Forgotten records go first; only when the map is still full is the record with the oldest
    // last failure dropped.
    if (m_records.size() < maxAddresses)
        return;
    const auto quietest =
        std::min_element(m_records.begin(), m_records.end(), [](const auto &a, const auto &b) {
            return a.second.lastFailure < b.second.lastFailure;
        });
    m_records.erase(quietest);
}

void LogonBackoff::failed(std::uint32_t address, Clock::time_point now)
{
    // Room is made only for a new address, so an address already held is never evicted here.
    if (!m_records.contains(address) && m_records.size() >= maxAddresses)
        makeRoom(now);
    Record &record = m_records[address];
    if (forgotten(record, now))
        record.failures = 0;
    // The count is capped at 31 so the shift stays within long long; with firstMs 250, a third
    // failure waits 250 << 2 = 1000 ms, before the maxMs cap.
    record.failures = std::min(record.failures + 1, 31);
    const long long doubled = (long long)m_times.firstMs << (record.failures - 1);
    const auto wait = std::chrono::milliseconds(std::min<long long>(doubled, m_times.maxMs));
    record.lastFailure = now;
    // Checks of this address that were already running end later than the one that failed
    // first; the wait never shortens.
    record.readyAt = std::max(record.readyAt, now + wait);
}

bool LogonBackoff::failing(std::uint32_t address, Clock::time_point now) const
{
    const auto found = m_records.find(address);
    return found != m_records.end() && !forgotten(found->second, now);
}

LogonBackoff::Clock::time_point LogonBackoff::readyAt(std::uint32_t address,
                                                      Clock::time_point now) const
{
    const auto found = m_records.find(address);
    if (found == m_records.end() || forgotten(found->second, now))
        return now;
    return found->second.readyAt;
}
