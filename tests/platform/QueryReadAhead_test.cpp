#include "platform/QueryReadAhead.h"
#include "platform/ReadSnapshot.h"

#include "support/TestDatabase.h"

#include <QThread>

#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

using testsupport::TestDatabase;

namespace {

// More rows than a few batches hold, so that the reading thread waits for the reader more than once.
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

    // Opens the reading of the table's numbers in order, noting the connection and thread it ran on.
    QueryReadAhead<int>::Open numbers()
    {
        return [this](Connection& on) {
            usedConnection = &on;
            usedThread = QThread::currentThread();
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
    Connection* usedConnection = nullptr;
    QThread* usedThread = nullptr;
};

TEST_F(QueryReadAheadTest, ReadsEveryRowInOrderOnAConnectionAndThreadOfItsOwn)
{
    QueryReadAhead<int> rows(c(), numbers());
    EXPECT_EQ(readAll(rows), upTo(Rows));
    int n = -1;
    EXPECT_FALSE(rows.next(n));
    EXPECT_NE(usedConnection, &c());
    EXPECT_NE(usedThread, QThread::currentThread());
}

// A second connection would not see what the open transaction has written.
TEST_F(QueryReadAheadTest, InsideATransactionReadsOnTheCallersConnectionWhatItHasNotCommitted)
{
    Transaction t(c());
    c().exec(QStringLiteral("INSERT INTO ROWS_READ VALUES (?, ?)"), {Rows, QStringLiteral("novo")});
    QueryReadAhead<int> rows(c(), numbers());
    EXPECT_EQ(readAll(rows), upTo(Rows + 1));
    EXPECT_EQ(usedConnection, &c());
    EXPECT_EQ(usedThread, QThread::currentThread());
}

TEST_F(QueryReadAheadTest, StoppingEarlyEndsTheReadAndItsConnection)
{
    {
        QueryReadAhead<int> rows(c(), numbers());
        std::vector<int> read;
        int n = 0;
        for (int i = 0; i < 3 && rows.next(n); ++i)
            read.push_back(n);
        EXPECT_EQ(read, upTo(3));
    }
    // Firebird refuses to drop a table that another attachment's statement still uses.
    EXPECT_NO_THROW(c().exec(QStringLiteral("DROP TABLE ROWS_READ")));
}

TEST_F(QueryReadAheadTest, AFailureOfTheReadIsThrownAfterTheRowsReadBeforeIt)
{
    const int before = 1500; // some batches, and part of one
    QueryReadAhead<int> rows(c(), [&](Connection& on) {
        auto q = std::make_shared<Query>(on.query(QStringLiteral("SELECT R_NUM FROM ROWS_READ ORDER BY R_NUM")));
        return QueryReadAhead<int>::Reader([q, before](int& n) {
            if (!q->next())
                return false;
            n = int(q->integer(0));
            if (n == before)
                throw std::runtime_error("leitura interrompida");
            return true;
        });
    });
    std::vector<int> read;
    int n = 0;
    try {
        while (rows.next(n))
            read.push_back(n);
        ADD_FAILURE() << "the failure was not thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "leitura interrompida");
    }
    EXPECT_EQ(read, upTo(before));
}

TEST_F(QueryReadAheadTest, AStatementThatFailsIsThrownWhenTheReadStarts)
{
    EXPECT_THROW(QueryReadAhead<int>(c(),
                                     [](Connection& on) {
                                         auto q = std::make_shared<Query>(
                                             on.query(QStringLiteral("SELECT R_NUM FROM NO_SUCH_TABLE")));
                                         return QueryReadAhead<int>::Reader([q](int&) { return q->next(); });
                                     }),
                 EZSQLException);
}

namespace {

int countRows(Connection& on)
{
    return int(on.scalar(QStringLiteral("SELECT COUNT(*) FROM ROWS_READ")).toLongLong());
}

} // namespace

// Every read of a run sees the database as it stood when the snapshot began: two statements apart
// and the rows read ahead on another thread alike, whatever the window's connection commits.
TEST_F(QueryReadAheadTest, EveryReadOfASnapshotSeesTheStateAtItsStart)
{
    ReadSnapshot snapshot(c());
    ASSERT_TRUE(snapshot.separate());
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(countRows(snapshot.connection()), Rows);

    c().exec(QStringLiteral("INSERT INTO ROWS_READ VALUES (?, ?)"), {Rows, QStringLiteral("depois")});
    c().exec(QStringLiteral("DELETE FROM ROWS_READ WHERE R_NUM=?"), {0});
    EXPECT_EQ(countRows(c()), Rows);
    EXPECT_EQ(snapshot.connection().scalar(QStringLiteral("SELECT MIN(R_NUM) FROM ROWS_READ")).toInt(), 0);
    {
        QueryReadAhead<int> rows(snapshot, numbers());
        std::vector<int> read;
        int n = 0;
        while (rows.next(n)) {
            read.push_back(n);
            if (read.size() == 1000) // committed while the reading thread is part way through
                c().exec(QStringLiteral("DELETE FROM ROWS_READ WHERE R_NUM>=?"), {2000});
        }
        EXPECT_EQ(read, upTo(Rows));
        EXPECT_EQ(usedConnection, &snapshot.connection());
        EXPECT_NE(usedThread, QThread::currentThread());
    }
    // Given back to this thread once read, in the same snapshot.
    EXPECT_EQ(countRows(snapshot.connection()), Rows);
    EXPECT_EQ(countRows(c()), 2000 - 1);
}

// A reading snapshot takes no write lock: the other desks post while it is open.
TEST_F(QueryReadAheadTest, ASnapshotKeepsNoOtherConnectionFromWriting)
{
    ReadSnapshot snapshot(c());
    EXPECT_EQ(countRows(snapshot.connection()), Rows);
    Transaction t(c());
    c().exec(QStringLiteral("UPDATE ROWS_READ SET R_TXT=? WHERE R_NUM=?"), {QStringLiteral("mudado"), 5});
    EXPECT_NO_THROW(t.commit());
    EXPECT_EQ(snapshot.connection().scalar(QStringLiteral("SELECT R_TXT FROM ROWS_READ WHERE R_NUM=?"), {5}).toString(),
              QStringLiteral("5"));
}
