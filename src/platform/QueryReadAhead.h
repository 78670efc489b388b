#pragma once

#include "platform/Connection.h"
#include "platform/ReadSnapshot.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// Called on the caller's thread every few hundredths of a second while next() waits for rows (a
// stalled server): a run sets it so that its windows answer meanwhile, and it may throw to stop the
// run. Empty: next() waits without a limit. (A struct, not a namespace: the C library declares a
// function readahead.)
struct ReadAheadWaiting
{
    static inline thread_local std::function<void()> whileWaiting;
};

// A long read (a year's lines for a book) done on a thread of its own while the caller lays out what
// was read before: the database's work on each row and the caller's then overlap instead of taking
// turns. Only a few batches wait to be taken, so memory stays flat whatever the read's length.
//
// The rows come from a ReadSnapshot, the one state of the database every read of the run sees. When
// the snapshot has a connection of its own, that connection is lent to the reading thread from the
// start of the read until its last row has been taken (or the read-ahead is gone), and only then may
// the caller read through it again; otherwise (the snapshot is on the caller's connection) the rows
// are read on the caller's thread, as any query.
template <class Item> class QueryReadAhead
{
public:
    // Starts the read on a connection: the function that fills in the next item, false after the
    // last. It runs on the reading thread: it may use the connection it is given and nothing of
    // the windows.
    using Reader = std::function<bool(Item&)>;
    using Open = std::function<Reader(Connection&)>;

    // Returns once the read has started (its statement run); throws what starting it threw.
    QueryReadAhead(ReadSnapshot& snapshot, Open open) { start(snapshot, std::move(open)); }

    // A read of its own: one statement's rows in one snapshot of their own.
    QueryReadAhead(Connection& c, Open open)
        : m_ownSnapshot(std::make_unique<ReadSnapshot>(c))
    {
        start(*m_ownSnapshot, std::move(open));
    }

    ~QueryReadAhead() { settleThread(true); }

    QueryReadAhead(const QueryReadAhead&) = delete;
    QueryReadAhead& operator=(const QueryReadAhead&) = delete;

    // The next item; false after the last. A failure of the read is thrown here, after the items
    // read before it.
    bool next(Item& item)
    {
        if (!m_shared)
            return m_direct ? m_direct(item) : false;
        if (m_at == m_batch.size()) {
            m_batch.clear();
            m_at = 0;
            std::unique_lock lock(m_shared->mutex);
            waitFor(lock, [this] { return !m_shared->ready.empty() || m_shared->state != State::Reading; });
            if (m_shared->ready.empty()) {
                const std::exception_ptr error = m_shared->state == State::Failed ? m_shared->error : nullptr;
                lock.unlock();
                settleThread(false);
                if (error)
                    std::rethrow_exception(error);
                return false;
            }
            m_batch = std::move(m_shared->ready.front());
            m_shared->ready.pop_front();
            lock.unlock();
            m_shared->changed.notify_all();
        }
        item = std::move(m_batch[m_at++]);
        return true;
    }

private:
    static constexpr std::size_t BatchSize = 512;
    static constexpr std::size_t BatchesWaiting = 4;

    enum class State { Opening, Reading, Done, Failed };

    // Waits under the lock until ready() holds, calling ReadAheadWaiting::whileWaiting (unlocked) meanwhile.
    template <class Ready> void waitFor(std::unique_lock<std::mutex>& lock, Ready ready)
    {
        if (!ReadAheadWaiting::whileWaiting) {
            m_shared->changed.wait(lock, ready);
            return;
        }
        while (!m_shared->changed.wait_for(lock, std::chrono::milliseconds(30), ready)) {
            lock.unlock();
            ReadAheadWaiting::whileWaiting();
            lock.lock();
        }
    }

    struct Shared
    {
        std::mutex mutex;
        std::condition_variable changed;
        State state = State::Opening;
        std::deque<std::vector<Item>> ready;
        std::exception_ptr error;
        bool stop = false;
    };

    void start(ReadSnapshot& snapshot, Open open)
    {
        if (!snapshot.separate()) {
            m_direct = open(snapshot.connection());
            return;
        }
        m_snapshot = &snapshot;
        m_shared = std::make_shared<Shared>();
        m_thread = std::thread(&QueryReadAhead::work, m_shared, &snapshot.connection(), std::move(open));
        // The statement's opening may wait long (a server that sorts before its first row): the
        // windows answer meanwhile, and a stop asked for then ends the reading thread first.
        std::unique_lock lock(m_shared->mutex);
        try {
            waitFor(lock, [this] { return m_shared->state != State::Opening; });
        } catch (...) {
            if (lock.owns_lock())
                lock.unlock();
            settleThread(true);
            throw;
        }
        if (m_shared->state == State::Failed && m_shared->ready.empty()) {
            const std::exception_ptr error = m_shared->error;
            lock.unlock();
            settleThread(false);
            std::rethrow_exception(error);
        }
    }

    // Ends the reading thread (stopping it first when asked) and gives the snapshot's connection
    // back to the caller's thread. After it, next() has nothing more to give.
    void settleThread(bool stop)
    {
        if (!m_shared)
            return;
        if (stop) {
            {
                std::lock_guard lock(m_shared->mutex);
                m_shared->stop = true;
            }
            m_shared->changed.notify_all();
        }
        // A stopped run whose read is still waiting on the server (a stall) keeps its windows
        // answering until the read returns: the thread is only joined once it is done.
        if (ReadAheadWaiting::whileWaiting) {
            std::unique_lock lock(m_shared->mutex);
            const auto ended = [this] { return m_shared->state == State::Done || m_shared->state == State::Failed; };
            while (!m_shared->changed.wait_for(lock, std::chrono::milliseconds(30), ended)) {
                lock.unlock();
                try {
                    ReadAheadWaiting::whileWaiting();
                } catch (...) {
                    // A Cancelar told again: the run is ending already.
                }
                lock.lock();
            }
        }
        m_thread.join();
        m_snapshot->connection().moveToCurrentThread();
        m_shared.reset();
        m_batch.clear();
        m_at = 0;
    }

    static void work(std::shared_ptr<Shared> shared, Connection* connection, Open open)
    {
        connection->moveToCurrentThread();
        const auto settle = [&shared](State state, std::exception_ptr error = {}) {
            {
                std::lock_guard lock(shared->mutex);
                shared->state = state;
                shared->error = std::move(error);
            }
            shared->changed.notify_all();
        };
        std::vector<Item> batch;
        try {
            Reader read = open(*connection);
            settle(State::Reading);
            batch.reserve(BatchSize);
            Item item;
            for (;;) {
                const bool more = read(item);
                if (more)
                    batch.push_back(std::move(item));
                if (batch.size() < BatchSize && more)
                    continue;
                std::unique_lock lock(shared->mutex);
                shared->changed.wait(lock, [&shared] { return shared->stop || shared->ready.size() < BatchesWaiting; });
                if (shared->stop)
                    break;
                if (!batch.empty())
                    shared->ready.push_back(std::exchange(batch, {}));
                lock.unlock();
                shared->changed.notify_all();
                if (!more)
                    break;
                batch.reserve(BatchSize);
            }
            // The statement is let go here, on the thread that ran it, before the connection goes back.
            read = {};
            settle(State::Done);
        } catch (...) {
            // The items read before the failure are handed over first: the failure is thrown after them.
            {
                std::lock_guard lock(shared->mutex);
                if (!batch.empty())
                    shared->ready.push_back(std::move(batch));
                shared->state = State::Failed;
                shared->error = std::current_exception();
            }
            shared->changed.notify_all();
        }
    }

    std::unique_ptr<ReadSnapshot> m_ownSnapshot; // declared first: it outlives the reading thread
    ReadSnapshot* m_snapshot = nullptr;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
    Reader m_direct;
    std::vector<Item> m_batch;
    std::size_t m_at = 0;
};
