#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <unordered_map>

// The few slots in which the slow password hash may run (each run takes tens of megabytes and
// a fraction of a second of a core), handed out so that no client address holds more than its
// share: pass-phrase checks of logged-on clients go first, logons take the slots left over,
// and an address has at most a few hashes in flight at once.
class HashSlots
{
public:
    HashSlots(int slots, int perAddress);
    HashSlots(const HashSlots &) = delete;
    HashSlots &operator=(const HashSlots &) = delete;

    // Called on the releasing thread, without a lock held, each time a slot comes free.
    void onFreed(std::function<void()> freed);

    // Waits for a slot for a pass-phrase check from `address`, in turn with the other
    // pass-phrase checks.
    void acquireForPassCheck(std::uint32_t address);
    // Whether a logon could take a slot now: one is free and no pass-phrase check that may
    // take it waits.
    bool freeForLogons() const;
    // Takes a slot for a logon from `address` when freeForLogons() and the address has fewer
    // than `limit` hashes in flight (never more than its share).
    bool tryAcquireForLogon(std::uint32_t address, int limit);
    void release(std::uint32_t address);
    // How many pass-phrase checks wait for a slot.
    int passChecksWaiting() const;

    // A slot held for one pass-phrase check, for as long as this lives.
    class PassCheck
    {
    public:
        PassCheck(HashSlots &slots, std::uint32_t address);
        ~PassCheck();
        PassCheck(const PassCheck &) = delete;
        PassCheck &operator=(const PassCheck &) = delete;

    private:
        HashSlots &m_slots;
        std::uint32_t m_address;
    };

private:
    using Waiters = std::list<std::uint32_t>;
    // The pass-phrase check that the next free slot goes to: the first in line whose address
    // is below its share.
    Waiters::const_iterator nextPassCheck() const;
    bool belowShare(std::uint32_t address, int limit) const;

    const int m_perAddress;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_free;
    std::unordered_map<std::uint32_t, int> m_inFlight;
    Waiters m_passChecks; // the addresses of the waiting pass-phrase checks, first come first
    std::function<void()> m_freed;
};
