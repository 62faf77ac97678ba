// SQLite's locks as the server installs them, through the library's own mutex calls, from many
// threads at once: a lock admits one holder at a time, a holder that gives up its processor
// still keeps it, and a waiter that went to sleep is woken.
#include "netserver/SqliteLocks.h"

#include <QTest>

#include <sqlite3.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// What sqlite3_mutex_try answers on another thread; a lock it takes it gives back.
int tryFromAnotherThread(sqlite3_mutex *mutex)
{
    int result = -1;
    std::thread([&] {
        result = sqlite3_mutex_try(mutex);
        if (result == SQLITE_OK)
            sqlite3_mutex_leave(mutex);
    }).join();
    return result;
}

} // namespace

class TestNetserverLocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void oneHolderAtATime_data();
    void oneHolderAtATime();
    void tryFailsWhileHeld();
    void recursiveLockIsEnteredAgainByItsHolder();
};

void TestNetserverLocks::initTestCase()
{
    // Before anything else uses the library, as the server does.
    QVERIFY(SqliteLocks::install());
}

void TestNetserverLocks::oneHolderAtATime_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("fast") << SQLITE_MUTEX_FAST;
    QTest::newRow("recursive") << SQLITE_MUTEX_RECURSIVE;
    QTest::newRow("static") << SQLITE_MUTEX_STATIC_APP1;
}

void TestNetserverLocks::oneHolderAtATime()
{
    QFETCH(int, kind);
    sqlite3_mutex *mutex = sqlite3_mutex_alloc(kind);
    QVERIFY(mutex);
    // Twice as many threads as processors, and now and then a holder gives its processor
    // away while it holds the lock: waiters spin past their limit and sleep.
    const int threads = 2 * int(std::max(2u, std::thread::hardware_concurrency()));
    constexpr int rounds = 20000;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    long long counter = 0; // guarded by the lock alone
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (int round = 0; round < rounds; ++round) {
                sqlite3_mutex_enter(mutex);
                if (inside.fetch_add(1) != 0)
                    ++overlaps;
                const long long before = counter;
                if (round % 1000 == 0)
                    std::this_thread::yield();
                counter = before + 1;
                inside.fetch_sub(1);
                sqlite3_mutex_leave(mutex);
            }
        });
    }
    for (auto &worker : workers)
        worker.join();
    if (kind != SQLITE_MUTEX_STATIC_APP1)
        sqlite3_mutex_free(mutex);
    QCOMPARE(overlaps.load(), 0);
    QCOMPARE(counter, (long long)threads * rounds);
}

void TestNetserverLocks::tryFailsWhileHeld()
{
    sqlite3_mutex *mutex = sqlite3_mutex_alloc(SQLITE_MUTEX_FAST);
    QVERIFY(mutex);
    sqlite3_mutex_enter(mutex);
    QCOMPARE(tryFromAnotherThread(mutex), SQLITE_BUSY);
    sqlite3_mutex_leave(mutex);
    QCOMPARE(tryFromAnotherThread(mutex), SQLITE_OK);
    sqlite3_mutex_free(mutex);
}

void TestNetserverLocks::recursiveLockIsEnteredAgainByItsHolder()
{
    sqlite3_mutex *mutex = sqlite3_mutex_alloc(SQLITE_MUTEX_RECURSIVE);
    QVERIFY(mutex);
    sqlite3_mutex_enter(mutex);
    sqlite3_mutex_enter(mutex);
    QCOMPARE(sqlite3_mutex_try(mutex), SQLITE_OK);
    QCOMPARE(tryFromAnotherThread(mutex), SQLITE_BUSY);
    for (int i = 0; i < 3; ++i)
        sqlite3_mutex_leave(mutex);
    QCOMPARE(tryFromAnotherThread(mutex), SQLITE_OK);
    sqlite3_mutex_free(mutex);
}

QTEST_GUILESS_MAIN(TestNetserverLocks)
#include "tst_netserver_locks.moc"
