#pragma once

#include "platform/Connection.h"

#include <functional>
#include <memory>

// A name of its own for each reading connection (Qt's drivers keep their connections by name).
QString readAheadConnectionName();

// One state of the database for every read of a run (a book, a report, a statutory file): the plan,
// the headers, the opening balances and the lines all come from the database as it stood when the
// snapshot began, whatever the other desks commit while the run reads.
//
// The reads go through a connection of its own to the caller's database, in a read-only snapshot
// transaction (Connection::startReadSnapshot), so that the window's connection holds no transaction
// while the run lets events through. Where that connection cannot be opened, the snapshot is taken
// on the caller's connection itself. Inside a transaction the caller has open (a run whose work table
// it has just filled), the reads go through that transaction, which alone sees its own writes.
//
// The connection belongs to the thread that made the snapshot; QueryReadAhead lends it to its
// reading thread and gives it back. Ending the snapshot writes nothing: it is rolled back.
class ReadSnapshot
{
public:
    // sqliteCacheKiB: the page cache of the snapshot's own SQLite connection, which a run mostly
    // goes through once.
    explicit ReadSnapshot(Connection& caller, int sqliteCacheKiB = 4096);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

    // Where every read of the run goes.
    Connection& connection() { return m_own ? *m_own : m_caller; }
    // The window's connection, for what the run writes once it has read (never inside the snapshot).
    Connection& caller() { return m_caller; }
    // Whether the reads go through a connection of their own, one that another thread may borrow.
    bool separate() const { return m_own != nullptr; }

    // For tests: run as each snapshot is about to begin, so that a test can commit on another
    // connection just before a run takes its state. Empty: nothing runs.
    static void setBeforeStartForTests(std::function<void()> seam);

private:
    Connection& m_caller;
    std::unique_ptr<Connection> m_own;
    bool m_onCaller = false; // the snapshot was begun on the caller's connection and ends with the run
};
