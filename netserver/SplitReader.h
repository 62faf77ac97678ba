#pragma once

#include "netserver/Database.h"
#include "netserver/ReplyBuffer.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class SharedParts;

// A second connection of a session to its database, for long replies: it reads every other
// part of the rows on a thread of its own while the session's thread reads the others and
// sends them all in order. Both must read the same rows, so the second connection notes the
// database's version before the session's read begins, and takes part only while that
// version still holds.
class SplitReader
{
public:
    // Opens nothing until the first mark().
    explicit SplitReader(std::string databasePath);
    ~SplitReader();
    SplitReader(const SplitReader &) = delete;
    SplitReader &operator=(const SplitReader &) = delete;

    // Before the session's connection starts the query it may share: notes the version of
    // the database. A connection that cannot be opened leaves the reader unused.
    void mark();
    // Whether mark() noted a version, so that a read may yet be shared.
    bool marked() const { return m_version.has_value(); }
    // Begins a read and keeps it open when no change was committed since mark(): the read
    // then sees what a read begun after mark() on any connection sees.
    bool beginSameRead();
    void endRead();
    Database &db() { return *m_db; }

    // Replies read by two threads since the process started.
    static long long splitReplies();

private:
    friend class SharedParts;
    // Hands `parts` to the reader's thread, started with the first of them and kept: a new
    // thread can take milliseconds to come up in a busy process. False without a thread.
    bool post(SharedParts &parts);
    // Waits until the thread is done with the parts posted.
    void waitDone();
    void work();

    std::string m_path;
    std::unique_ptr<Database> m_db;
    bool m_failed = false;
    std::optional<long long> m_version;
    std::optional<Transaction> m_read;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<SharedParts *> m_job{nullptr};
    std::atomic<bool> m_quit{false};
    std::thread m_thread;
};

// The parts of one long reply, numbered from 0: a SplitReader reads the odd ones on its own
// thread, a few ahead of the one the session sends, and the session reads the even ones.
// Gone, the reader's thread has left it and the reader's read has ended.
class SharedParts
{
public:
    // Writes the rows of part `index` into `out` from `db`, returning how many it wrote.
    using Read = std::function<long long(Database &db, size_t index, ReplyBuffer &out)>;

    // Sets the reader's thread reading; the reader's read must have begun (beginSameRead()).
    SharedParts(SplitReader &reader, size_t parts, Read read);
    ~SharedParts();
    SharedParts(const SharedParts &) = delete;
    SharedParts &operator=(const SharedParts &) = delete;

    // The odd part `index` as the reader's thread wrote it, with its row count, once it is
    // read; false when that thread failed before it: the session then reads it itself.
    bool take(size_t index, ReplyBuffer &part, long long &rows);
    // Every part before `index` has gone to the sender: the thread may read further ahead.
    void sentUpTo(size_t index);

private:
    struct Slot
    {
        ReplyBuffer part;
        long long rows = -1; // -1 when not read
    };
    friend class SplitReader;
    void run();
    void changed();

    SplitReader &m_reader;
    Read m_read;
    std::vector<Slot> m_slots;
    std::atomic<bool> m_stop{false};
    std::atomic<size_t> m_sentUpTo{0};
    // The thread has read, or given up on, every part before this one.
    std::atomic<size_t> m_readUpTo{0};
    bool m_posted = false;
};
