#pragma once

#include "platform/Connection.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// A name of its own for each reading connection (Qt's drivers keep their connections by name).
QString readAheadConnectionName();

// A long read (a year's lines for a book) done on a thread of its own, through a connection of its
// own to the same database, while the caller lays out what was read before: the database's work on
// each row and the caller's then overlap instead of taking turns. Only a few batches wait to be
// taken, so memory stays flat whatever the read's length.
//
// The second connection sees what is committed. While the caller's connection has a transaction
// open, whose writes only it can see, or where a second connection cannot be opened, the rows are
// read on the caller's connection and thread, as any query.
template <class Item> class QueryReadAhead
{
public:
    // Starts the read on a connection: the function that fills in the next item, false after the
    // last. It runs on the reading thread: it may use the connection it is given and nothing of
    // the windows.
    using Reader = std::function<bool(Item&)>;
    using Open = std::function<Reader(Connection&)>;

    // Returns once the read has started (its statement run); throws what starting it threw.
    QueryReadAhead(Connection& c, Open open)
    {
        if (!c.inTransaction()) {
            m_shared = std::make_shared<Shared>();
            m_thread = std::thread(&QueryReadAhead::work, m_shared, c.params(), open);
            std::unique_lock lock(m_shared->mutex);
            m_shared->changed.wait(lock, [this] { return m_shared->state != State::Opening; });
            if (m_shared->state == State::Unconnected) {
                lock.unlock();
                m_thread.join();
                m_shared.reset();
                m_direct = open(c);
                return;
            }
            if (m_shared->state == State::Failed && m_shared->ready.empty()) {
                const std::exception_ptr error = m_shared->error;
                lock.unlock();
                m_thread.join();
                std::rethrow_exception(error);
            }
            return;
        }
        m_direct = open(c);
    }

    ~QueryReadAhead()
    {
        if (!m_shared)
            return;
        {
            std::lock_guard lock(m_shared->mutex);
            m_shared->stop = true;
        }
        m_shared->changed.notify_all();
        m_thread.join();
    }

    QueryReadAhead(const QueryReadAhead&) = delete;
    QueryReadAhead& operator=(const QueryReadAhead&) = delete;

    // The next item; false after the last. A failure of the read is thrown here, after the items
    // read before it.
    bool next(Item& item)
    {
        if (!m_shared)
            return m_direct(item);
        if (m_at == m_batch.size()) {
            m_batch.clear();
            m_at = 0;
            std::unique_lock lock(m_shared->mutex);
            m_shared->changed.wait(lock,
                                   [this] { return !m_shared->ready.empty() || m_shared->state != State::Reading; });
            if (m_shared->ready.empty()) {
                if (m_shared->state == State::Failed)
                    std::rethrow_exception(m_shared->error);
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

    enum class State { Opening, Unconnected, Reading, Done, Failed };

    struct Shared
    {
        std::mutex mutex;
        std::condition_variable changed;
        State state = State::Opening;
        std::deque<std::vector<Item>> ready;
        std::exception_ptr error;
        bool stop = false;
    };

    static void work(std::shared_ptr<Shared> shared, ConnectionParams params, Open open)
    {
        const auto settle = [&shared](State state, std::exception_ptr error = {}) {
            {
                std::lock_guard lock(shared->mutex);
                shared->state = state;
                shared->error = std::move(error);
            }
            shared->changed.notify_all();
        };
        Connection connection(readAheadConnectionName());
        try {
            connection.open(params);
            // The read goes through its pages once: SQLite's page cache, 64 MB on a connection that
            // lives long, would only hold them until the connection closes.
            if (connection.dialect() == Dialect::Sqlite)
                connection.exec(QStringLiteral("PRAGMA cache_size=-4096"));
        } catch (const std::exception&) {
            settle(State::Unconnected);
            return;
        }
        std::vector<Item> batch;
        try {
            Reader read = open(connection);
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
            read = {};
            connection.close();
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

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
    Reader m_direct;
    std::vector<Item> m_batch;
    std::size_t m_at = 0;
};
