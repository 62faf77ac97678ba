#include "netserver/SplitReader.h"

#include "netserver/CpuRelax.h"
#include "netserver/SpareParts.h"

#include <chrono>
#include <system_error>
#include <utility>

namespace {

std::atomic<long long> splits{0};

// How far ahead of the part being sent the reader's thread may read: enough that neither
// thread waits for the other, few enough that a slow client holds little memory.
constexpr size_t readAhead = 4;

// Waits until `ready()`, awake for about the time two parts take to read first; `ready` reads
// only atomics, and whoever makes it true notifies `changed` under `mutex`.
template <typename Ready>
void await(std::mutex &mutex, std::condition_variable &changed, Ready ready)
{
    if (spinUntil(ready, std::chrono::milliseconds(2)))
        return;
    std::unique_lock lock(mutex);
    changed.wait(lock, ready);
}

// Notifies `changed` so that a thread between its test and its sleep cannot miss it.
void notify(std::mutex &mutex, std::condition_variable &changed)
{
    {
        std::lock_guard lock(mutex);
    }
    changed.notify_all();
}

} // namespace

SplitReader::SplitReader(std::string databasePath)
    : m_path(std::move(databasePath))
{}

SplitReader::~SplitReader()
{
    m_quit = true;
    notify(m_mutex, m_changed);
    if (m_thread.joinable())
        m_thread.join();
}

bool SplitReader::post(SharedParts &parts)
{
    if (!m_thread.joinable()) {
        try {
            m_thread = std::thread([this] { work(); });
        } catch (const std::system_error &) {
            return false;
        }
    }
    m_job = &parts;
    notify(m_mutex, m_changed);
    return true;
}

void SplitReader::waitDone()
{
    await(m_mutex, m_changed, [this] { return m_job == nullptr; });
}

void SplitReader::work()
{
    for (;;) {
        await(m_mutex, m_changed, [this] { return m_job || m_quit; });
        if (m_quit)
            return;
        m_job.load()->run();
        m_job = nullptr;
        notify(m_mutex, m_changed);
    }
}

void SplitReader::mark()
{
    m_version.reset();
    if (m_failed || m_path.empty())
        return;
    try {
        if (!m_db)
            m_db = std::make_unique<Database>(m_path);
        // Changes whenever another connection has committed since this one last read.
        Statement version(*m_db, "PRAGMA data_version");
        if (version.step())
            m_version = version.integer(0);
    } catch (const DatabaseError &) {
        // Without the second connection every reply is read by the session alone.
        m_failed = true;
        m_db.reset();
    }
}

bool SplitReader::beginSameRead()
{
    if (!m_version || m_read)
        return false;
    try {
        m_read.emplace(*m_db, false);
        Statement version(*m_db, "PRAGMA data_version"); // begins the read
        if (version.step() && version.integer(0) == *m_version)
            return true;
    } catch (const DatabaseError &) {
    }
    m_read.reset();
    return false;
}

void SplitReader::endRead()
{
    m_read.reset();
}

long long SplitReader::splitReplies()
{
    return splits.load();
}

SharedParts::SharedParts(SplitReader &reader, size_t parts, Read read)
    : m_reader(reader)
    , m_read(std::move(read))
    , m_slots(parts)
{
    m_posted = reader.post(*this);
    if (!m_posted)
        m_readUpTo = parts;
    else
        splits.fetch_add(1);
}

SharedParts::~SharedParts()
{
    m_stop = true;
    changed();
    if (m_posted)
        m_reader.waitDone();
    m_reader.endRead();
    for (Slot &slot : m_slots)
        SpareParts::giveBack(slot.part);
}

void SharedParts::changed()
{
    notify(m_reader.m_mutex, m_reader.m_changed);
}

void SharedParts::run()
{
    const auto wait = [this](auto ready) { await(m_reader.m_mutex, m_reader.m_changed, ready); };
    for (size_t index = 1; index < m_slots.size(); index += 2) {
        wait([&] { return m_stop || index < m_sentUpTo + readAhead; });
        if (m_stop)
            break;
        ReplyBuffer part = SpareParts::take();
        long long rows = -1;
        try {
            rows = m_read(m_reader.db(), index, part);
        } catch (const std::exception &) {
        }
        if (rows < 0)
            break;
        m_slots[index].part.swap(part);
        m_slots[index].rows = rows;
        m_readUpTo.store(index + 1);
        changed();
    }
    m_readUpTo.store(m_slots.size());
    changed();
}

bool SharedParts::take(size_t index, ReplyBuffer &part, long long &rows)
{
    await(m_reader.m_mutex, m_reader.m_changed, [&] { return m_readUpTo > index; });
    Slot &slot = m_slots[index];
    if (slot.rows < 0)
        return false;
    part.swap(slot.part);
    rows = slot.rows;
    return true;
}

void SharedParts::sentUpTo(size_t index)
{
    m_sentUpTo.store(index);
    changed();
}
