#include "netserver/SpareParts.h"

#include "netserver/Connection.h"

#include <mutex>
#include <vector>

namespace {

// Parts are made whole before the first row goes in, so a row never moves the ones before it.
constexpr size_t partRoom = Connection::partBytes + Connection::partBytes / 8;
constexpr size_t spareBound = 64 * 1024 * 1024;

std::mutex spareMutex;
std::vector<ReplyBuffer> spare;

} // namespace

namespace SpareParts {

ReplyBuffer take()
{
    ReplyBuffer part;
    {
        std::lock_guard lock(spareMutex);
        if (!spare.empty()) {
            part.swap(spare.back());
            spare.pop_back();
        }
    }
    part.clear();
    part.reserve(partRoom);
    return part;
}

void giveBack(ReplyBuffer &part)
{
    ReplyBuffer dropped;
    {
        std::lock_guard lock(spareMutex);
        if (part.capacity() >= partRoom && part.capacity() <= 2 * partRoom &&
            spare.size() < spareBound / partRoom)
            spare.emplace_back().swap(part);
        else
            dropped.swap(part); // freed outside the lock
    }
}

} // namespace SpareParts
