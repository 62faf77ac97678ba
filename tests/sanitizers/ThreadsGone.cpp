// Linked into the programs of the sanitizer build (every suite and the client): before the
// process ends, wait a moment for threads that are still on their way out.
//
// Qt's threads are detached. QThread::wait() returns once run() is over, while the thread
// itself still runs its last steps in the C library and the sanitizer's runtime. QtTest's
// watchdog ends that way right before a suite returns from main, and so do the client's
// event-queue and pool threads when its application object goes. The leak check that the
// address sanitizer makes at exit stops every thread to read its stack, its fake stack and
// its TLS; a thread tearing those down at that moment crashes the check ("Tracer caught
// signal 11"), and the run fails although nothing leaked. That check runs after every other
// exit step (the sanitizer registered it first, at start-up), so waiting here closes the gap.

#include <chrono>
#include <thread>

#include <dirent.h>

namespace {

int threadCount()
{
    DIR *tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return 1;
    int count = 0;
    while (const dirent *entry = ::readdir(tasks))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(tasks);
    return count;
}

struct WaitForLeavingThreads
{
    ~WaitForLeavingThreads()
    {
        // A thread that lives on (an idle one of a pool, say) is no danger to the check; only
        // one in the middle of leaving is, and those are gone within milliseconds. The bound
        // is for the ones that stay.
        using namespace std::chrono;
        const auto deadline = steady_clock::now() + milliseconds(500);
        while (threadCount() > 1 && steady_clock::now() < deadline)
            std::this_thread::sleep_for(milliseconds(1));
    }
};

WaitForLeavingThreads waitAtExit;

} // namespace
