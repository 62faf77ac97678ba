/*
 * Sends reply parts to a Transport on a worker thread, while the caller goes on building the next
 * part. send() blocks while two parts already wait, swaps the caller's buffer into the queue and
 * hands back a spare one. The worker spins briefly on m_signalled before blocking on the condition
 * variable, then sends one part at a time outside the lock. A send failure is stored, empties the
 * queue, and is rethrown once to the next caller of send() or wait(). The destructor lets the
 * queue drain before stopping the thread.
 */
#include "netserver/ReplySender.h"

#include "netserver/Connection.h"
#include "netserver/CpuRelax.h"
#include "netserver/SpareParts.h"

#include <chrono>
#include <utility>

namespace {

// While a long reply is read, a part comes every few hundred microseconds; waking a sleeping
// thread for each costs the reading thread more than the sender spends waiting for it awake.
constexpr auto awakeWait = std::chrono::microseconds(500);

} // namespace

// m_thread is declared last, so every member it uses is constructed before run() starts.
ReplySender::ReplySender(Transport &transport)
    : m_transport(transport)
    , m_thread([this] { run(); })
{}

ReplySender::~ReplySender()
{
    {
        std::unique_lock lock(m_mutex);
        // This finishes after a failure too, because the worker clears the queue then. A stored
        // failure is not rethrown here.
        m_changed.wait(lock, [this] { return !m_sending && m_waiting.empty(); });
        m_stopping = true;
        // Setting the flag lets a worker spinning in awaitSignal leave at once instead of waiting
        // out awakeWait.
        m_signalled.store(true, std::memory_order_release);
    }
    m_changed.notify_all();
    m_thread.join();
}

template <typename Done> void ReplySender::waitUntil(std::unique_lock<std::mutex> &lock, Done done)
{
    // exchange clears the stored failure, so each failure is thrown only once.
    m_changed.wait(lock, [&] { return m_failure || done(); });
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

void ReplySender::send(ReplyBuffer &part)
{
    {
        std::unique_lock lock(m_mutex);
        waitUntil(lock, [this] { return m_waiting.size() < waitingParts; });
        m_waiting.emplace_back().swap(part);
        m_signalled.store(true, std::memory_order_release);
    }
    m_changed.notify_all();
    // Done outside the lock, so taking a spare never holds up the worker.
    part = SpareParts::take();
}

void ReplySender::wait()
{
    std::unique_lock lock(m_mutex);
    waitUntil(lock, [this] { return !m_sending && m_waiting.empty(); });
}

bool ReplySender::busy() const
{
    std::lock_guard lock(m_mutex);
    return m_sending || !m_waiting.empty();
}

void ReplySender::awaitSignal() const
{
    spinUntil([this] { return m_signalled.load(std::memory_order_acquire); }, awakeWait);
}

void ReplySender::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The brief spin is only for an empty queue; with work already queued the worker goes
        // straight on.
        if (m_waiting.empty() && !m_stopping) {
            lock.unlock();
            awaitSignal();
            lock.lock();
        }
        // After a spin that saw nothing, this blocks until a part or the stop arrives.
        m_changed.wait(lock, [this] { return !m_waiting.empty() || m_stopping; });
        m_signalled.store(false, std::memory_order_relaxed);
        if (m_waiting.empty())
            return; // stopping
        ReplyBuffer part;
        part.swap(m_waiting.front());
        m_waiting.pop_front();
        // The part has left the queue, so this flag is what keeps wait(), busy() and the
        // destructor counting it as unsent.
        m_sending = true;
        // Sending unlocked lets send() queue the next part meanwhile.
        lock.unlock();
        std::exception_ptr failure;
        try {
            m_transport.send(part.view());
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure)
            SpareParts::giveBack(part);
        lock.lock();
        m_sending = false;
        if (failure) {
            // The connection is broken: what waits behind the failed part never goes.
            m_failure = failure;
            m_waiting.clear();
        }
        // Wakes send() waiting for room, and wait() and the destructor waiting for the queue to
        // drain.
        m_changed.notify_all();
    }
}
