#include "platform/QueryReadAhead.h"

#include "support/TestDatabase.h"

#include <QThread>

#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

using testsupport::TestDatabase;

namespace {

constexpr int Rows = 3000;

std::vector<int> readAll(QueryReadAhead<int>& rows)
{
    std::vector<int> read;
    int n = 0;
    while (rows.next(n))
        read.push_back(n);
    return read;
}

std::vector<int> upTo(int count)
{
    std::vector<int> numbers(count);
    for (int i = 0; i < count; ++i)
        numbers[i] = i;
    return numbers;
}

// Parts of the numbers 0 .. 59,999 between these bounds: empty ones, one of a single number, and
// parts longer than what waits for the caller, so that the reading threads wait for room.
const std::vector<int> Bounds {0, 0, 1, 700, 700, 20000, 20001, 45000, 60000};

// The numbers of part p, made by the reader itself, noting where each part was read.
struct Counting
{
    std::mutex mutex;
    std::set<Connection*> connections;
    std::set<QThread*> threads;
    int failAt = -1; // the number whose reading fails

    QueryReadAhead<int>::Open open()
    {
        return [this](Connection& on, int part) {
            {
                const std::lock_guard lock(mutex);
                connections.insert(&on);
                threads.insert(QThread::currentThread());
            }
            auto at = std::make_shared<int>(Bounds[std::size_t(part)]);
            const int end = Bounds[std::size_t(part) + 1];
            return QueryReadAhead<int>::Reader([at, end, failAt = failAt](int& n) {
                if (*at == end)
                    return false;
                if (*at == failAt)
                    throw std::runtime_error("leitura interrompida");
                n = (*at)++;
                return true;
            });
        };
    }
};

} // namespace

class QueryReadAheadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        c().exec(QStringLiteral("CREATE TABLE ROWS_READ (R_NUM INTEGER NOT NULL, R_TXT VARCHAR(20))"));
        Transaction t(c());
        for (int i = 0; i < Rows; ++i)
            c().exec(QStringLiteral("INSERT INTO ROWS_READ VALUES (?, ?)"), {i, QString::number(i)});
        t.commit();
    }
    Connection& c() { return db.connection(); }

    // The table's numbers in order, read by a statement.
    static QueryReadAhead<int>::Open numbers()
    {
        return [](Connection& on, int) {
            auto q = std::make_shared<Query>(on.query(QStringLiteral("SELECT R_NUM FROM ROWS_READ ORDER BY R_NUM")));
            return QueryReadAhead<int>::Reader([q](int& n) {
                if (!q->next())
                    return false;
                n = int(q->integer(0));
                return true;
            });
        };
    }

    TestDatabase db {false};
};

TEST_F(QueryReadAheadTest, ReadsWhatIsCommittedOnAConnectionOfItsOwn)
{
    QueryReadAhead<int> rows(c(), numbers());
    EXPECT_EQ(readAll(rows), upTo(Rows));
    int n = -1;
    EXPECT_FALSE(rows.next(n));
}

TEST_F(QueryReadAheadTest, ThePartsComeInOrderFromThreadsAndConnectionsOfTheirOwn)
{
    for (const int readers : {1, 2, 3}) {
        SCOPED_TRACE(readers);
        Counting counting;
        QueryReadAhead<int> rows(c(), counting.open(), int(Bounds.size()) - 1, readers);
        EXPECT_EQ(readAll(rows), upTo(Bounds.back()));
        EXPECT_EQ(counting.connections.size(), std::size_t(readers));
        EXPECT_FALSE(counting.connections.count(&c()));
        EXPECT_EQ(counting.threads.size(), std::size_t(readers));
        EXPECT_FALSE(counting.threads.count(QThread::currentThread()));
    }
}

// Another connection would not see what the open transaction has written.
TEST_F(QueryReadAheadTest, InsideATransactionThePartsAreReadOnTheCallersConnection)
{
    Transaction t(c());
    c().exec(QStringLiteral("INSERT INTO ROWS_READ VALUES (?, ?)"), {Rows, QStringLiteral("novo")});
    QueryReadAhead<int> rows(c(), numbers());
    EXPECT_EQ(readAll(rows), upTo(Rows + 1));

    Counting counting;
    QueryReadAhead<int> parts(c(), counting.open(), int(Bounds.size()) - 1, 2);
    EXPECT_EQ(readAll(parts), upTo(Bounds.back()));
    EXPECT_EQ(counting.connections, std::set<Connection*>({&c()}));
    EXPECT_EQ(counting.threads, std::set<QThread*>({QThread::currentThread()}));
}

TEST_F(QueryReadAheadTest, StoppingEarlyEndsTheReadAndItsConnections)
{
    {
        QueryReadAhead<int> rows(c(), numbers());
        Counting counting;
        QueryReadAhead<int> parts(c(), counting.open(), int(Bounds.size()) - 1, 2);
        std::vector<int> read;
        int n = 0;
        for (int i = 0; i < 3 && rows.next(n); ++i)
            read.push_back(n);
        for (int i = 0; i < 3 && parts.next(n); ++i)
            read.push_back(n);
        EXPECT_EQ(read, std::vector<int>({0, 1, 2, 0, 1, 2}));
    }
    // Firebird refuses to drop a table that another attachment's statement still uses.
    EXPECT_NO_THROW(c().exec(QStringLiteral("DROP TABLE ROWS_READ")));
}

TEST_F(QueryReadAheadTest, AFailureOfTheReadIsThrownAfterTheItemsReadBeforeIt)
{
    // In the second reader's second part, past some batches of it.
    const int failAt = 21500;
    Counting counting;
    counting.failAt = failAt;
    QueryReadAhead<int> rows(c(), counting.open(), int(Bounds.size()) - 1, 2);
    std::vector<int> read;
    int n = 0;
    try {
        while (rows.next(n))
            read.push_back(n);
        ADD_FAILURE() << "the failure was not thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "leitura interrompida");
    }
    EXPECT_EQ(read, upTo(failAt));
}

TEST_F(QueryReadAheadTest, AStatementThatFailsIsThrownWhenTheReadStarts)
{
    const auto failing = [](Connection& on, int) {
        auto q = std::make_shared<Query>(on.query(QStringLiteral("SELECT R_NUM FROM NO_SUCH_TABLE")));
        return QueryReadAhead<int>::Reader([q](int&) { return q->next(); });
    };
    EXPECT_THROW(QueryReadAhead<int>(c(), failing), EZSQLException);
    EXPECT_THROW(QueryReadAhead<int>(c(), failing, 4, 2), EZSQLException);
}
