#include "netserver/SqliteLocks.h"

#include "netserver/CpuRelax.h"

#include <sqlite3.h>

#include <pthread.h>

#include <atomic>
#include <iterator>
#include <new>

// The library's lock, as its mutex methods hand it around: a spinning lock, or for the locks
// SQLite asks to be recursive, a recursive system mutex.
struct sqlite3_mutex
{
    // 0 free, 1 held, 2 held with a thread asleep waiting for it.
    std::atomic<int> state{0};
    bool recursive = false;
    pthread_mutex_t recursiveMutex;
};

namespace {

// About 20 to 100 microseconds, depending on the processor's pause: longer than a holder
// usually keeps the lock, shorter than sleeping and being woken again costs.
constexpr int spinLimit = 2000;

void lock(std::atomic<int> &state)
{
    for (int spin = 0; spin < spinLimit; ++spin) {
        int expected = 0;
        if (state.load(std::memory_order_relaxed) == 0 &&
            state.compare_exchange_weak(expected, 1, std::memory_order_acquire,
                                        std::memory_order_relaxed))
            return;
        cpuRelax();
    }
    // Marked as waited for, so the holder wakes a sleeper when it lets go.
    while (state.exchange(2, std::memory_order_acquire) != 0)
        state.wait(2, std::memory_order_relaxed);
}

bool tryLock(std::atomic<int> &state)
{
    int expected = 0;
    return state.compare_exchange_strong(expected, 1, std::memory_order_acquire,
                                         std::memory_order_relaxed);
}

void unlock(std::atomic<int> &state)
{
    if (state.exchange(0, std::memory_order_release) == 2)
        state.notify_one();
}

// SQLite's static locks, by their number from SQLITE_MUTEX_STATIC_MAIN on.
sqlite3_mutex staticLocks[16];

int initialise()
{
    return SQLITE_OK;
}

int end()
{
    return SQLITE_OK;
}

sqlite3_mutex *allocate(int id)
{
    if (id == SQLITE_MUTEX_FAST)
        return new (std::nothrow) sqlite3_mutex;
    if (id == SQLITE_MUTEX_RECURSIVE) {
        auto *mutex = new (std::nothrow) sqlite3_mutex;
        if (!mutex)
            return nullptr;
        mutex->recursive = true;
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
        const int failed = pthread_mutex_init(&mutex->recursiveMutex, &attributes);
        pthread_mutexattr_destroy(&attributes);
        if (failed) {
            delete mutex;
            return nullptr;
        }
        return mutex;
    }
    const int index = id - SQLITE_MUTEX_STATIC_MAIN;
    return index >= 0 && index < int(std::size(staticLocks)) ? &staticLocks[index] : nullptr;
}

void release(sqlite3_mutex *mutex)
{
    if (mutex->recursive)
        pthread_mutex_destroy(&mutex->recursiveMutex);
    delete mutex;
}

void enter(sqlite3_mutex *mutex)
{
    if (mutex->recursive)
        pthread_mutex_lock(&mutex->recursiveMutex);
    else
        lock(mutex->state);
}

int tryEnter(sqlite3_mutex *mutex)
{
    const bool taken = mutex->recursive ? pthread_mutex_trylock(&mutex->recursiveMutex) == 0
                                        : tryLock(mutex->state);
    return taken ? SQLITE_OK : SQLITE_BUSY;
}

void leave(sqlite3_mutex *mutex)
{
    if (mutex->recursive)
        pthread_mutex_unlock(&mutex->recursiveMutex);
    else
        unlock(mutex->state);
}

// Asked only by a library built for debugging, in its assertions.
int held(sqlite3_mutex *)
{
    return 1;
}

const sqlite3_mutex_methods methods{initialise, end,   allocate, release, enter,
                                    tryEnter,   leave, held,     held};

} // namespace

bool SqliteLocks::install()
{
    return sqlite3_config(SQLITE_CONFIG_MUTEX, &methods) == SQLITE_OK;
}
