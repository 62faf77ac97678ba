#include "netserver/LogonGate.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>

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

LogonGate::LogonGate(const LogonBudget &budget, const ConnectionLimits &limits)
    : m_budget(budget)
    , m_limits(limits)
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
}

int LogonGate::waitingFrom(std::uint32_t address) const
{
    return int(std::count_if(m_waiting.begin(), m_waiting.end(), [&](const Waiting &w) {
        return w.address == address && !w.complete;
    }));
}

bool LogonGate::busiestAddress(std::uint32_t &address) const
{
    std::unordered_map<std::uint32_t, int> counts;
    int most = 0;
    for (const Waiting &waiting : m_waiting) {
        if (waiting.complete)
            continue;
        const int count = ++counts[waiting.address];
        if (count > most) {
            most = count;
            address = waiting.address;
        }
    }
    return most > 0;
}

bool LogonGate::pull(Waiting &waiting) const
{
    // Longer than any logon this side of its bound: a client may send its first request
    // with its logon, and the session reads that from what is kept here.
    const size_t keepAtMost = 2 * (4 + m_limits.maxTextBytes) + m_limits.maxLineBytes;
    char buffer[16 * 1024];
    while (!waiting.complete) {
        const size_t room = std::min(sizeof buffer, keepAtMost - waiting.received.size());
        if (room == 0)
            return false;
        const ssize_t got = ::recv(waiting.socket, buffer, room, MSG_DONTWAIT);
        if (got == 0)
            return false;
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        waiting.received.append(buffer, size_t(got));
        waiting.complete = logonArrived(waiting.received, m_limits.maxTextBytes);
    }
    return true;
}

bool LogonGate::dropOldest(std::uint32_t address, Clock::time_point arrivedBefore)
{
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
        if (it->address != address || it->complete || it->arrived >= arrivedBefore)
            continue;
        // A logon that has just arrived keeps its place.
        if (pull(*it) && it->complete)
            continue;
        ::close(it->socket);
        m_waiting.erase(it);
        return true;
    }
    return false;
}

void LogonGate::admit(int socket, std::uint32_t address)
{
    std::lock_guard lock(m_mutex);
    const auto now = Clock::now();
    if (waitingFrom(address) >= m_budget.maxPendingPerAddress)
        dropOldest(address, now - std::chrono::milliseconds(m_budget.graceMs));
    std::uint32_t busiest = 0;
    while (int(m_waiting.size()) + m_checkingTotal >= m_budget.maxPending) {
        if (!busiestAddress(busiest)) {
            ::close(socket); // every place is held by a logon that has arrived
            return;
        }
        // Makes room, or finds that every logon of that address has arrived meanwhile; the
        // next round then looks at the next address.
        dropOldest(busiest, Clock::time_point::max());
    }
    m_waiting.push_back({socket, address, now, {}, false});
}

LogonGate::Clock::time_point LogonGate::deadlineOf(Clock::time_point arrived) const
{
    return arrived +
           std::chrono::milliseconds(std::min(m_limits.logonTimeoutMs, m_limits.ioTimeoutMs));
}

void LogonGate::addWaits(std::vector<pollfd> &waits) const
{
    for (const Waiting &waiting : m_waiting)
        waits.push_back({waiting.socket, POLLIN, 0});
}

std::vector<ArrivedLogon> LogonGate::collect(const pollfd *waits)
{
    std::lock_guard lock(m_mutex);
    std::vector<ArrivedLogon> arrived;
    const auto now = Clock::now();
    std::deque<Waiting> still;
    for (size_t i = 0; i < m_waiting.size(); ++i) {
        Waiting &waiting = m_waiting[i];
        const bool open = waits[i].revents == 0 || pull(waiting);
        if (open && waiting.complete) {
            ++m_checkingTotal;
            arrived.push_back({waiting.socket, std::move(waiting.received)});
        } else if (!open || now >= deadlineOf(waiting.arrived)) {
            ::close(waiting.socket);
        } else {
            still.push_back(std::move(waiting));
        }
    }
    m_waiting.swap(still);
    return arrived;
}

int LogonGate::msToNextDeadline() const
{
    if (m_waiting.empty())
        return -1;
    // A logon found whole while room was made is handed on at once.
    if (std::any_of(m_waiting.begin(), m_waiting.end(),
                    [](const Waiting &w) { return w.complete; }))
        return 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadlineOf(m_waiting.front().arrived) - Clock::now());
    return int(std::max<long long>(left.count() + 1, 0));
}

void LogonGate::checkEnded()
{
    std::lock_guard lock(m_mutex);
    --m_checkingTotal;
}

int LogonGate::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_waiting.size()) + m_checkingTotal;
}
