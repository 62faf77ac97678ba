/*
 * Hands out a fixed number of hash slots under one mutex. Pass-phrase checks queue in m_passChecks
 * and block on m_changed until a slot is free and they are the first waiter whose address is below
 * its share. Logons never block: tryAcquireForLogon takes a slot only when no such check is
 * eligible. release returns the slot, lowers the address's count, wakes every waiter and runs the
 * freed callback outside the lock, and PassCheck ties one acquire to one release by scope.
 */
#include "netserver/HashSlots.h"

#include <algorithm>

// Counts below one are raised to one, so at least one slot always exists.
HashSlots::HashSlots(int slots, int perAddress)
    : m_perAddress(std::max(perAddress, 1))
    , m_free(std::max(slots, 1))
{}

void HashSlots::onFreed(std::function<void()> freed)
{
    std::lock_guard lock(m_mutex);
    m_freed = std::move(freed);
}

bool HashSlots::belowShare(std::uint32_t address, int limit) const
{
    const auto found = m_inFlight.find(address);
    // The limit is capped at m_perAddress, so a larger limit still stops at the share.
    return found == m_inFlight.end() || found->second < std::min(limit, m_perAddress);
}

HashSlots::Waiters::const_iterator HashSlots::nextPassCheck() const
{
    return std::find_if(m_passChecks.begin(), m_passChecks.end(),
                        [&](std::uint32_t address) { return belowShare(address, m_perAddress); });
}

void HashSlots::acquireForPassCheck(std::uint32_t address)
{
    std::unique_lock lock(m_mutex);
    const auto me = m_passChecks.insert(m_passChecks.end(), address);
    // A waiter whose address is at its share is passed over, so one behind it from another address
    // may take the slot first.
    m_changed.wait(lock, [&] { return m_free > 0 && nextPassCheck() == me; });
    m_passChecks.erase(me);
    --m_free;
    ++m_inFlight[address];
    // The next one in line may be free to go as well.
    if (m_free > 0 && !m_passChecks.empty())
        m_changed.notify_all();
}

bool HashSlots::freeForLogons() const
{
    std::lock_guard lock(m_mutex);
    return m_free > 0 && nextPassCheck() == m_passChecks.end();
}

bool HashSlots::tryAcquireForLogon(std::uint32_t address, int limit)
{
    std::lock_guard lock(m_mutex);
    if (m_free == 0 || nextPassCheck() != m_passChecks.end() || !belowShare(address, limit))
        return false;
    --m_free;
    ++m_inFlight[address];
    return true;
}

void HashSlots::release(std::uint32_t address)
{
    std::function<void()> freed;
    {
        std::lock_guard lock(m_mutex);
        ++m_free;
        const auto found = m_inFlight.find(address);
        // The entry is erased at zero, so the map holds only addresses with hashes in flight.
        if (found != m_inFlight.end() && --found->second <= 0)
            m_inFlight.erase(found);
        freed = m_freed;
    }
    m_changed.notify_all();
    if (freed)
        freed();
}

int HashSlots::passChecksWaiting() const
{
    std::lock_guard lock(m_mutex);
    return int(m_passChecks.size());
}

HashSlots::PassCheck::PassCheck(HashSlots &slots, std::uint32_t address)
    : m_slots(slots)
    , m_address(address)
{
    m_slots.acquireForPassCheck(address);
}

HashSlots::PassCheck::~PassCheck()
{
    m_slots.release(m_address);
}
