#include "netserver/ReplySender.h"

#include "netserver/Connection.h"
#include "netserver/CpuRelax.h"

#include <chrono>
#include <utility>

namespace {

// While a long reply is read, a part comes every few hundred microseconds; waking a sleeping
// thread for each costs the reading thread more than the sender spends waiting for it awake.
constexpr auto awakeWait = std::chrono::microseconds(500);

} // namespace

ReplySender::ReplySender(Transport &transport)
    : m_transport(transport)
    , m_thread([this] { run(); })
{}

ReplySender::~ReplySender()
{
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_busy; });
        m_stopping = true;
        m_signalled.store(true, std::memory_order_release);
    }
    m_changed.notify_all();
    m_thread.join();
}

void ReplySender::waitIdle(std::unique_lock<std::mutex> &lock)
{
    m_changed.wait(lock, [this] { return !m_busy; });
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

void ReplySender::send(ReplyBuffer &part)
{
    {
        std::unique_lock lock(m_mutex);
        waitIdle(lock);
        m_part.swap(part);
        m_busy = true;
        m_signalled.store(true, std::memory_order_release);
    }
    m_changed.notify_all();
}

void ReplySender::wait()
{
    std::unique_lock lock(m_mutex);
    waitIdle(lock);
}

bool ReplySender::busy() const
{
    std::lock_guard lock(m_mutex);
    return m_busy;
}

void ReplySender::awaitSignal() const
{
    const auto until = std::chrono::steady_clock::now() + awakeWait;
    for (int spin = 1; !m_signalled.load(std::memory_order_acquire); ++spin) {
        cpuRelax();
        if (spin % 64 == 0 && std::chrono::steady_clock::now() >= until)
            return;
    }
}

void ReplySender::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!m_busy && !m_stopping) {
            lock.unlock();
            awaitSignal();
            lock.lock();
        }
        m_changed.wait(lock, [this] { return m_busy || m_stopping; });
        m_signalled.store(false, std::memory_order_relaxed);
        if (m_stopping)
            return;
        lock.unlock();
        std::exception_ptr failure;
        try {
            m_transport.send(m_part.view());
        } catch (...) {
            failure = std::current_exception();
        }
        m_part.clear();
        lock.lock();
        m_failure = failure;
        m_busy = false;
        m_changed.notify_all();
    }
}
