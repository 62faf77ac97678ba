#pragma once

#include "netserver/ReplyBuffer.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

class Transport;

// Sends the parts of a long reply on a thread of its own, so the next part is read from the
// database while the last one goes out. One part is on its way at a time, so a client that
// reads slowly holds the server to two parts of memory.
class ReplySender
{
public:
    explicit ReplySender(Transport &transport);
    // Waits for the part on its way; the caller abandons the transport first when it must
    // not wait for a slow client.
    ~ReplySender();
    ReplySender(const ReplySender &) = delete;
    ReplySender &operator=(const ReplySender &) = delete;

    // Waits until the part before has gone, then takes `part` to send; `part` comes back
    // empty with the memory of a part sent before. Throws what the last send threw.
    void send(ReplyBuffer &part);
    // Waits until every part has gone. Throws what the last send threw.
    void wait();
    bool busy() const;

private:
    void run();
    void waitIdle(std::unique_lock<std::mutex> &lock);
    // Waits awake a moment for the next part or the end.
    void awaitSignal() const;

    Transport &m_transport;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    ReplyBuffer m_part;
    bool m_busy = false;
    bool m_stopping = false;
    // Set with each part and at the end, for the thread waiting awake.
    std::atomic<bool> m_signalled{false};
    std::exception_ptr m_failure;
    std::thread m_thread;
};
