#pragma once

#include "platform/Connection.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

// A name of its own for each reading connection (Qt's drivers keep their connections by name).
QString readAheadConnectionName();

// A long read (a year's lines for a book) done on threads of its own, each through a connection of
// its own to the same database, while the caller lays out what was read before: the database's
// work on each row and the caller's then overlap instead of taking turns. Only a few thousand items
// wait to be taken, so memory stays flat whatever the read's length.
//
// The read may come in parts, taken in order, each a statement of its own; with more than one
// reading thread the parts are shared out in turn (part p to thread p mod n), and a thread reads its
// next part while the caller takes the part before from the other: a server that hands over each
// row slowly then has each of its rows read beside another.
//
// The other connections see what is committed. While the caller's connection has a transaction
// open, whose writes only it can see, or where another connection cannot be opened, the parts are
// read on the caller's connection and thread, one after the other, as any query.
template <class Item> class QueryReadAhead
{
public:
    // Fills in the next item of a part, false after its last.
    using Reader = std::function<bool(Item&)>;
    // Starts the read of a part (0 .. parts - 1) on a connection. It runs on a reading thread: it
    // may use the connection it is given and nothing of the windows.
    using Open = std::function<Reader(Connection& on, int part)>;

    // Returns once the first part's read has started (its statement run); throws what starting it
    // threw.
    QueryReadAhead(Connection& c, Open open, int parts = 1, int readers = 1)
        : m_open(std::move(open))
        , m_parts(parts)
    {
        if (m_parts < 1)
            return;
        if (!c.inTransaction() && startReaders(c.params(), std::max(1, std::min(readers, m_parts))))
            return;
        m_direct = m_open(c, 0);
        m_directOn = &c;
    }

    ~QueryReadAhead() { stopReaders(); }

    QueryReadAhead(const QueryReadAhead&) = delete;
    QueryReadAhead& operator=(const QueryReadAhead&) = delete;

    // The next item; false after the last of the last part. A failure of the read is thrown here,
    // after the items read before it.
    bool next(Item& item)
    {
        if (!m_shared)
            return nextDirect(item);
        for (;;) {
            if (m_at < m_batch.items.size()) {
                item = std::move(m_batch.items[m_at++]);
                return true;
            }
            if (m_batch.endsPart) {
                m_batch.endsPart = false;
                ++m_part;
            }
            if (m_part >= m_parts)
                return false;
            takeBatch();
        }
    }

private:
    // Items that wait for the caller, for each reading thread: enough for the thread to read a day
    // of a large book's lines while the caller takes the other's.
    static constexpr std::size_t Waiting = 8192;
    static constexpr std::size_t BatchSize = 512;

    enum class State { Opening, Connected, Unconnected, Reading, Done, Failed };

    struct Batch
    {
        std::vector<Item> items;
        bool endsPart = false; // the last batch of its part
    };

    struct Lane
    {
        State state = State::Opening;
        bool started = false; // the first of its parts has begun
        std::deque<Batch> ready;
        std::size_t waiting = 0; // items in ready
        std::exception_ptr error;
        std::thread thread;
    };

    struct Shared
    {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<Lane> lanes;
        bool go = false;
        bool stop = false;
    };

    // Starts the reading threads and waits for their connections and the first part's statement;
    // false, with no thread left, when a connection could not be opened.
    bool startReaders(const ConnectionParams& params, int readers)
    {
        m_shared = std::make_shared<Shared>();
        m_shared->lanes.resize(std::size_t(readers));
        try {
            for (int t = 0; t < readers; ++t)
                m_shared->lanes[std::size_t(t)].thread =
                    std::thread(&QueryReadAhead::work, m_shared, t, params, m_open, m_parts);
        } catch (...) {
            stopReaders();
            throw;
        }
        std::unique_lock lock(m_shared->mutex);
        m_shared->changed.wait(lock, [this] {
            for (const Lane& lane : m_shared->lanes) {
                if (lane.state == State::Opening)
                    return false;
            }
            return true;
        });
        for (const Lane& lane : m_shared->lanes) {
            if (lane.state == State::Unconnected) {
                lock.unlock();
                stopReaders();
                return false;
            }
        }
        m_shared->go = true;
        lock.unlock();
        m_shared->changed.notify_all();
        lock.lock();
        Lane& first = m_shared->lanes.front();
        m_shared->changed.wait(lock, [&first] { return first.started || first.state == State::Failed; });
        if (first.state == State::Failed && first.ready.empty()) {
            const std::exception_ptr error = first.error;
            lock.unlock();
            stopReaders();
            std::rethrow_exception(error);
        }
        return true;
    }

    void stopReaders()
    {
        if (!m_shared)
            return;
        {
            std::lock_guard lock(m_shared->mutex);
            m_shared->stop = true;
        }
        m_shared->changed.notify_all();
        for (Lane& lane : m_shared->lanes) {
            if (lane.thread.joinable())
                lane.thread.join();
        }
        m_shared.reset();
    }

    // The next batch of the part in hand, from the thread that reads it.
    void takeBatch()
    {
        Lane& lane = m_shared->lanes[std::size_t(m_part) % m_shared->lanes.size()];
        std::unique_lock lock(m_shared->mutex);
        m_shared->changed.wait(
            lock, [&lane] { return !lane.ready.empty() || lane.state == State::Done || lane.state == State::Failed; });
        if (lane.ready.empty()) {
            if (lane.state == State::Failed)
                std::rethrow_exception(lane.error);
            throw std::logic_error("a reading thread ended before its parts");
        }
        m_batch = std::move(lane.ready.front());
        lane.ready.pop_front();
        lane.waiting -= m_batch.items.size();
        m_at = 0;
        lock.unlock();
        m_shared->changed.notify_all();
    }

    bool nextDirect(Item& item)
    {
        while (m_direct) {
            if (m_direct(item))
                return true;
            m_direct = {};
            if (++m_part < m_parts)
                m_direct = m_open(*m_directOn, m_part);
        }
        return false;
    }

    static void work(std::shared_ptr<Shared> shared, int t, ConnectionParams params, Open open, int parts)
    {
        Lane& lane = shared->lanes[std::size_t(t)];
        const std::size_t lanes = shared->lanes.size();
        const auto settle = [&](State state) {
            {
                std::lock_guard lock(shared->mutex);
                lane.state = state;
            }
            shared->changed.notify_all();
        };
        Connection connection(readAheadConnectionName());
        try {
            connection.open(params);
        } catch (const std::exception&) {
            settle(State::Unconnected);
            return;
        }
        {
            std::unique_lock lock(shared->mutex);
            lane.state = State::Connected;
            lock.unlock();
            shared->changed.notify_all();
            lock.lock();
            shared->changed.wait(lock, [&shared] { return shared->go || shared->stop; });
            if (shared->stop)
                return;
            lane.state = State::Reading;
        }
        Batch batch;
        // Hands the batch over once there is room for it, or the caller stopped; false then.
        const auto handOver = [&](bool endsPart) {
            batch.endsPart = endsPart;
            std::unique_lock lock(shared->mutex);
            shared->changed.wait(lock, [&] { return shared->stop || lane.waiting + batch.items.size() <= Waiting; });
            if (shared->stop)
                return false;
            lane.waiting += batch.items.size();
            lane.ready.push_back(std::exchange(batch, {}));
            lock.unlock();
            shared->changed.notify_all();
            batch.items.reserve(BatchSize);
            return true;
        };
        try {
            for (int part = t; part < parts; part += int(lanes)) {
                Reader read = open(connection, part);
                if (!lane.started) {
                    {
                        std::lock_guard lock(shared->mutex);
                        lane.started = true;
                    }
                    shared->changed.notify_all();
                }
                batch.items.reserve(BatchSize);
                Item item;
                bool more = true;
                while (more) {
                    more = read(item);
                    if (more)
                        batch.items.push_back(std::move(item));
                    if ((batch.items.size() == BatchSize || !more) && !handOver(!more))
                        return;
                }
            }
            connection.close();
            settle(State::Done);
        } catch (...) {
            // The items read before the failure are handed over first: the failure is thrown after them.
            {
                std::lock_guard lock(shared->mutex);
                if (!batch.items.empty()) {
                    lane.waiting += batch.items.size();
                    lane.ready.push_back(std::move(batch));
                }
                lane.state = State::Failed;
                lane.error = std::current_exception();
            }
            shared->changed.notify_all();
        }
    }

    Open m_open;
    int m_parts = 1;
    int m_part = 0; // the part being taken
    std::shared_ptr<Shared> m_shared;
    Batch m_batch;
    std::size_t m_at = 0;
    Reader m_direct;
    Connection* m_directOn = nullptr;
};
