#include "netserver/LogonGate.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

bool logonArrived(std::string_view bytes, size_t maxTextBytes)
{
    size_t at = 0;
    for (int text = 0; text < 2; ++text) {
        if (bytes.size() - at < 4)
            return false;
        const std::int32_t length = netInteger(bytes.data() + at);
        at += 4;
        if (length <= 0)
            continue;
        if (size_t(length) > maxTextBytes)
            return true;
        if (bytes.size() - at < size_t(length))
            return false;
        at += size_t(length);
    }
    return true;
}

LogonGate::LogonGate(const LogonBudget &budget, const ConnectionLimits &limits, HashSlots &slots)
    : m_budget(budget)
    , m_limits(limits)
    , m_slots(slots)
    , m_backoff(budget.backoff)
{}

LogonGate::~LogonGate()
{
    closeAll();
}

void LogonGate::closeAll()
{
    std::lock_guard lock(m_mutex);
    for (const Waiting &waiting : m_waiting)
        ::close(waiting.socket);
    m_waiting.clear();
    m_waitingFrom.clear();
    for (const auto &[address, line] : m_lines) {
        for (const ArrivedLogon &logon : line)
            ::close(logon.socket);
    }
    m_lines.clear();
    m_inLineTotal = 0;
}

void LogonGate::uncount(std::uint32_t address)
{
    const auto count = m_waitingFrom.find(address);
    if (--count->second == 0)
        m_waitingFrom.erase(count);
}

bool LogonGate::pull(Waiting &waiting) const
{
    // Longer than any logon this side of its bound: a client may send its first request
    // with its logon, and the session reads that from what is kept here.
    const size_t keepAtMost = 2 * (4 + m_limits.maxLogonTextBytes) + m_limits.maxLineBytes;
    while (!waiting.complete) {
        const size_t room = std::min<size_t>(4096, keepAtMost - waiting.received.size());
        if (room == 0)
            return false;
        // Straight into the buffer that wipes itself: the logon holds the password.
        const ssize_t got =
            ::recv(waiting.socket, waiting.received.spare(room), room, MSG_DONTWAIT);
        if (got == 0)
            return false;
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        waiting.received.grown(size_t(got));
        waiting.complete = logonArrived(waiting.received.view(), m_limits.maxLogonTextBytes);
    }
    return true;
}

void LogonGate::enqueue(Waiting &waiting)
{
    Line &line = m_lines[waiting.address];
    line.push_back({waiting.socket, waiting.address, std::move(waiting.received)});
    ++m_inLineTotal;
    if (m_inLineTotal <= m_budget.maxQueued)
        return;
    // The longest line gives way with its newest, which has waited the shortest; on a tie
    // the newcomer's own line, so a newcomer never pushes out a line as long as its own.
    auto longest = m_lines.find(waiting.address);
    for (auto it = m_lines.begin(); it != m_lines.end(); ++it) {
        if (it->second.size() > longest->second.size())
            longest = it;
    }
    ::close(longest->second.back().socket);
    longest->second.pop_back();
    if (longest->second.empty())
        m_lines.erase(longest);
    --m_inLineTotal;
}

bool LogonGate::dropOldest(std::uint32_t address, Clock::time_point arrivedBefore)
{
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
        if (it->address != address || it->arrived >= arrivedBefore)
            continue;
        // A logon that has just arrived goes in line instead.
        if (pull(*it) && it->complete)
            enqueue(*it);
        else
            ::close(it->socket);
        uncount(it->address);
        m_waiting.erase(it);
        return true;
    }
    return false;
}

void LogonGate::admit(int socket, std::uint32_t address)
{
    std::lock_guard lock(m_mutex);
    const auto now = Clock::now();
    const auto from = m_waitingFrom.find(address);
    if (from != m_waitingFrom.end() && from->second >= m_budget.maxPendingPerAddress)
        dropOldest(address, now - std::chrono::milliseconds(m_budget.graceMs));
    while (int(m_waiting.size()) >= std::max(m_budget.maxPending, 1)) {
        const auto busiest =
            std::max_element(m_waitingFrom.begin(), m_waitingFrom.end(),
                             [](const auto &a, const auto &b) { return a.second < b.second; });
        dropOldest(busiest->first, Clock::time_point::max());
    }
    m_waiting.push_back({socket, address, now, {}, false});
    ++m_waitingFrom[address];
}

LogonGate::Clock::time_point LogonGate::deadlineOf(Clock::time_point arrived) const
{
    return arrived +
           std::chrono::milliseconds(std::min(m_limits.logonTimeoutMs, m_limits.ioTimeoutMs));
}

void LogonGate::addWaits(std::vector<pollfd> &waits) const
{
    std::lock_guard lock(m_mutex);
    for (const Waiting &waiting : m_waiting)
        waits.push_back({waiting.socket, POLLIN, 0});
    // A logon in line is only watched for its client going away.
    for (const auto &[address, line] : m_lines) {
        for (const ArrivedLogon &logon : line)
            waits.push_back({logon.socket, POLLRDHUP, 0});
    }
}

void LogonGate::collect(const pollfd *waits)
{
    std::lock_guard lock(m_mutex);
    // The lines first: putting a logon in line below may push out one that has a wait here.
    const pollfd *lineWaits = waits + m_waiting.size();
    for (auto it = m_lines.begin(); it != m_lines.end();) {
        Line &line = it->second;
        Line still;
        for (ArrivedLogon &logon : line) {
            if ((lineWaits++)->revents != 0) {
                ::close(logon.socket);
                --m_inLineTotal;
            } else {
                still.push_back(std::move(logon));
            }
        }
        line.swap(still);
        it = line.empty() ? m_lines.erase(it) : std::next(it);
    }

    const auto now = Clock::now();
    std::deque<Waiting> waiting;
    waiting.swap(m_waiting);
    for (size_t i = 0; i < waiting.size(); ++i) {
        Waiting &entry = waiting[i];
        const bool open = waits[i].revents == 0 || pull(entry);
        if (open && entry.complete) {
            enqueue(entry);
        } else if (!open || now >= deadlineOf(entry.arrived)) {
            ::close(entry.socket);
        } else {
            m_waiting.push_back(std::move(entry));
            continue;
        }
        uncount(entry.address);
    }
}

std::vector<ArrivedLogon> LogonGate::dispatch()
{
    std::lock_guard lock(m_mutex);
    std::vector<ArrivedLogon> ready;
    const auto now = Clock::now();
    // Round after round, one logon per address, beginning after the address served last.
    for (bool served = true; served && !m_lines.empty() && m_slots.freeForLogons();) {
        served = false;
        std::vector<std::uint32_t> turns;
        for (auto it = m_lines.upper_bound(m_lastServed); it != m_lines.end(); ++it)
            turns.push_back(it->first);
        for (auto it = m_lines.begin(); it != m_lines.upper_bound(m_lastServed); ++it)
            turns.push_back(it->first);
        for (const std::uint32_t address : turns) {
            if (m_backoff.readyAt(address, now) > now)
                continue;
            // An address that guesses has one check at a time.
            const int limit = m_backoff.failing(address, now) ? 1 : 1 << 30;
            if (!m_slots.tryAcquireForLogon(address, limit)) {
                if (!m_slots.freeForLogons())
                    break;
                continue;
            }
            const auto line = m_lines.find(address);
            ready.push_back(std::move(line->second.front()));
            line->second.pop_front();
            if (line->second.empty())
                m_lines.erase(line);
            --m_inLineTotal;
            ++m_checkingTotal;
            m_lastServed = address;
            served = true;
        }
    }
    return ready;
}

int LogonGate::msToNextDeadline() const
{
    std::lock_guard lock(m_mutex);
    const auto now = Clock::now();
    std::optional<Clock::time_point> next;
    if (!m_waiting.empty())
        next = deadlineOf(m_waiting.front().arrived);
    // A line held back only by its back-off moves on when that ends; one that waits for a
    // slot moves on when a slot comes free, which wakes the gate by itself.
    for (const auto &[address, line] : m_lines) {
        const auto ready = m_backoff.readyAt(address, now);
        if (ready > now && (!next || ready < *next))
            next = ready;
    }
    if (!next)
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*next - now);
    return int(std::max<long long>(left.count() + 1, 0));
}

void LogonGate::checkEnded(std::uint32_t address, bool wrongPassword)
{
    {
        std::lock_guard lock(m_mutex);
        --m_checkingTotal;
        if (wrongPassword)
            m_backoff.failed(address, Clock::now());
    }
    // After the back-off is in place, so the address's next logon cannot slip into the slot.
    m_slots.release(address);
}

int LogonGate::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_waiting.size()) + m_inLineTotal + m_checkingTotal;
}
