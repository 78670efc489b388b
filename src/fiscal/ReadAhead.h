#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace fiscal {

// Reads the items 0 .. count - 1 of a run (the files of a folder) on threads of their own, at most
// `ahead` items before the run takes them, and hands them to the run in order: the next items are
// read while the run stores what it took, and the run takes them as they are read. `read` runs on
// the reading threads only, so it must touch nothing the run uses (no connection).
//
// The items are shared out between the reading threads in turn (item i to thread i mod n). One
// reading thread set the run's pace by itself, and so the pace of the processor it was given: on a
// shared machine the same thread's work took up to half as long again from run to run. With two,
// a slower processor slows only its half of the items while the other goes on.
//
// A side that finds nothing to do (no item read yet, or no free slot) sleeps until `group` of them
// are there, not just one: woken for every item, the run's thread would be put back on a processor
// some two thousand times in a run of 2,000 files, one time in five on the one a reading thread
// was using, which it then took from it. Less than a group is handed out when nothing more can
// come: at the end of the list, and up to an item whose reading failed.
//
// What a thread read is also destroyed there: the run gives each item back once it is done with
// it, and it goes back to the thread that read it. A block freed on the thread that did not
// allocate it goes back to the other thread's heap under that heap's lock, so that both threads
// would take one lock for every value of every document, and each would sleep whenever it found
// it held: the reading lost up to half a second of 2,000 files that way, more the more the machine
// was loaded. The items wait in slots made once (item i in slot i mod ahead), so that handing one
// over allocates nothing either.
template <class T> class ReadAhead
{
public:
    using Read = std::function<T(std::size_t index)>;

    ReadAhead(std::size_t count, Read read, std::size_t ahead, std::size_t group, std::size_t threads)
        : m_count(count)
        , m_read(std::move(read))
        , m_slots(std::max<std::size_t>(1, ahead))
        , m_group(std::max<std::size_t>(1, std::min(group, m_slots.size())))
        , m_readers(std::max<std::size_t>(1, threads))
    {
        try {
            for (std::size_t t = 0; t < m_readers.size(); ++t)
                m_readers[t].thread = std::thread([this, t] { run(t); });
        } catch (...) {
            stop();
            throw;
        }
    }
    ~ReadAhead() { stop(); }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Whether next() would return at once.
    bool ready()
    {
        const std::lock_guard lock(m_mutex);
        return m_readUpTo > m_taken || errorIsNext();
    }

    // The next item, in order; what reading it threw is thrown here, once the items before it are
    // taken. std::logic_error past the last item, and when the reading can go no further although
    // the next item is not read (which would otherwise wait for ever).
    T next()
    {
        std::unique_lock lock(m_mutex);
        if (m_readUpTo == m_taken) {
            m_runWaits = true;
            // A reader that waited for a group of free slots now goes on with the one it has.
            if (std::any_of(m_readers.begin(), m_readers.end(), [this](const Reader& r) {
                    return r.waitsFor != NotWaiting && !stuck(r);
                }))
                m_toReaders.notify_all();
            m_toRun.wait(lock, [this] { return runCanGo() || readersAllWait(); });
            m_runWaits = false;
            if (!runCanGo())
                throw std::logic_error("read-ahead: every reading thread waits, and the next item is not read");
        }
        if (m_readUpTo == m_taken) {
            if (!m_error) // every item was taken already
                throw std::logic_error("read-ahead: an item asked for past the end of the list");
            std::rethrow_exception(m_error);
        }
        Slot& slot = m_slots[m_taken % m_slots.size()];
        T r = std::move(slot.item);
        slot.filled = false;
        ++m_taken;
        const bool wake = std::any_of(m_readers.begin(), m_readers.end(), [this](const Reader& r) {
            return r.waitsFor != NotWaiting && !stuck(r);
        });
        lock.unlock();
        if (wake)
            m_toReaders.notify_all();
        return r;
    }

    // Items the run is done with, in the order it took them, destroyed on the threads that read
    // them.
    void giveBack(std::vector<T>&& items)
    {
        bool wake = false;
        {
            const std::lock_guard lock(m_mutex);
            for (T& item : items)
                m_readers[m_givenBack++ % m_readers.size()].spent.push_back(std::move(item));
            for (const Reader& reader : m_readers)
                wake = wake || reader.waitsFor != NotWaiting;
        }
        items.clear();
        if (wake)
            m_toReaders.notify_all();
    }

private:
    static constexpr std::size_t NotWaiting = std::size_t(-1);
    static constexpr std::size_t AllRead = std::size_t(-2);

    struct Slot
    {
        T item {};
        bool filled = false;
    };
    struct Reader
    {
        std::vector<T> spent;              // given back, to be destroyed on this thread
        std::size_t waitsFor = NotWaiting; // the item it waits a slot for, or AllRead
        std::thread thread;
    };

    // Whether the item that failed to be read is the next one to hand out.
    bool errorIsNext() const { return m_error && m_errorAt == m_taken; }
    // How far the items can be read without a gap: to the list's end, or to the first that failed.
    std::size_t readableEnd() const { return m_error ? m_errorAt : m_count; }
    // Whether a waiting run has something to take: a group of items, or all that can still come.
    bool runCanGo() const { return m_readUpTo - m_taken >= m_group || m_readUpTo == readableEnd(); }
    // Whether an item after the first that failed: it is never asked for.
    bool pastError(std::size_t item) const { return item != AllRead && m_error && item > m_errorAt; }
    // Whether an item's slot is free.
    bool hasSlot(std::size_t item) const { return item != AllRead && item < m_taken + m_slots.size(); }
    // Whether a reading thread waits and nothing but the run can wake it (a reader that was woken
    // and has not yet taken the lock again is not stuck). One that waits for a slot goes on once
    // `group` slots are free with its own, or once its own is free while the run waits for items:
    // with fewer slots than two groups, the item the run waits for may have a slot but no group.
    bool stuck(const Reader& r) const
    {
        if (r.waitsFor == NotWaiting || m_stopping || !r.spent.empty() || pastError(r.waitsFor))
            return false;
        if (r.waitsFor == AllRead)
            return true;
        return !roomFor(r.waitsFor) && !(m_runWaits && hasSlot(r.waitsFor));
    }
    // Whether no reading thread can do anything until the run takes an item or gives one back.
    bool readersAllWait() const
    {
        return std::all_of(m_readers.begin(), m_readers.end(), [this](const Reader& r) { return stuck(r); });
    }
    // Whether an item's slot is free and `group` of them with it.
    bool roomFor(std::size_t item) const { return item + m_group <= m_taken + m_slots.size(); }

    void stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_toReaders.notify_all();
        for (Reader& reader : m_readers)
            if (reader.thread.joinable())
                reader.thread.join();
    }

    void run(std::size_t t)
    {
        for (std::size_t i = t; i < m_count; i += m_readers.size()) {
            if (!waitForSlot(t, i))
                break;
            T r;
            try {
                r = m_read(i);
            } catch (...) {
                bool wake = false;
                {
                    const std::lock_guard lock(m_mutex);
                    if (!m_error || i < m_errorAt) {
                        m_error = std::current_exception();
                        m_errorAt = i;
                    }
                    wake = m_runWaits;
                }
                if (wake)
                    m_toRun.notify_one();
                break;
            }
            bool wake = false;
            {
                const std::lock_guard lock(m_mutex);
                Slot& slot = m_slots[i % m_slots.size()];
                slot.item = std::move(r);
                slot.filled = true;
                // The items read without a gap from the first one not taken, within the slots.
                while (m_readUpTo < m_count && m_readUpTo < m_taken + m_slots.size() &&
                       m_slots[m_readUpTo % m_slots.size()].filled)
                    ++m_readUpTo;
                wake = m_runWaits && runCanGo();
            }
            if (wake)
                m_toRun.notify_one();
        }
        // The last items come back as the run is done with them, until the run ends.
        while (waitForSlot(t, AllRead)) { }
    }

    // Waits for the slot of item i (or, with AllRead, for the run's end), destroying the items
    // given back to this thread meanwhile; false when the run ends, or when an item before i failed
    // to be read (the run ends there, so i is never asked for).
    bool waitForSlot(std::size_t t, std::size_t i)
    {
        Reader& reader = m_readers[t];
        for (;;) {
            std::vector<T> spent;
            bool stopping = false;
            bool room = false;
            bool past = false;
            {
                std::unique_lock lock(m_mutex);
                if (!m_stopping && reader.spent.empty() && !hasSlot(i) && !pastError(i)) {
                    reader.waitsFor = i;
                    // A run that waits for an item no thread will read must hear that all wait.
                    if (m_runWaits && readersAllWait())
                        m_toRun.notify_one();
                    m_toReaders.wait(lock, [&] { return !stuck(reader); });
                    reader.waitsFor = NotWaiting;
                }
                spent.swap(reader.spent);
                stopping = m_stopping;
                room = hasSlot(i);
                past = pastError(i);
            }
            spent.clear();
            if (stopping || past)
                return false;
            if (room)
                return true;
        }
    }

    const std::size_t m_count;
    const Read m_read;
    std::mutex m_mutex;
    std::condition_variable m_toRun;     // items read, all that can come read, or every reader waiting
    std::condition_variable m_toReaders; // free slots, items given back, or the run's end
    std::vector<Slot> m_slots;
    const std::size_t m_group;
    std::vector<Reader> m_readers;
    std::size_t m_taken = 0;    // items the run has taken
    std::size_t m_readUpTo = 0; // items read without a gap from the list's start
    std::size_t m_givenBack = 0;
    std::exception_ptr m_error; // thrown by reading item m_errorAt, the first that failed
    std::size_t m_errorAt = 0;
    bool m_stopping = false;
    bool m_runWaits = false;
};

} // namespace fiscal
