#pragma once

#include "netserver/ReplyBuffer.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

class Transport;

// Sends the parts of a long reply on a thread of its own, so the next part is read from the
// database while the last one goes out. One part is on its way and at most two wait behind
// it, so a client that reads slowly holds the server to four parts of memory; the two
// waiting let the reading go on while a part goes out, when parts come faster than one
// thread reads them.
class ReplySender
{
public:
    explicit ReplySender(Transport &transport);
    // Waits for the part on its way; the caller abandons the transport first when it must
    // not wait for a slow client.
    ~ReplySender();
    ReplySender(const ReplySender &) = delete;
    ReplySender &operator=(const ReplySender &) = delete;

    // Waits until there is room behind the parts on their way, then takes `part` to send;
    // `part` comes back empty, with room for a whole part (SpareParts). Throws what the last
    // send threw.
    void send(ReplyBuffer &part);
    // Waits until every part has gone. Throws what the last send threw.
    void wait();
    bool busy() const;

private:
    void run();
    // Waits until `done` holds or a send failed; throws what it threw.
    template <typename Done> void waitUntil(std::unique_lock<std::mutex> &lock, Done done);
    // Waits awake a moment for the next part or the end.
    void awaitSignal() const;

    Transport &m_transport;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    static constexpr size_t waitingParts = 2;
    std::deque<ReplyBuffer> m_waiting;
    bool m_sending = false;
    bool m_stopping = false;
    // Set with each part and at the end, for the thread waiting awake.
    std::atomic<bool> m_signalled{false};
    std::exception_ptr m_failure;
    std::thread m_thread;
};
