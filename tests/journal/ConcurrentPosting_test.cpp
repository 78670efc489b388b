#include "journal/WriteTransaction.h"

#include "ConcurrentDesks.h"

#include <QThread>

#include <thread>

using journal::Side;

class ConcurrentPostingTest : public ConcurrentDesksTest
{
protected:
    // Another desk's document of two lines on 10 March.
    static journal::PostingRequest otherDeskRequest()
    {
        journal::PostingRequest r;
        r.company = kCompany;
        r.branch = kBranch;
        r.date = QDate(kYear, 3, 10);
        r.batch = QStringLiteral("01");
        r.plan = kPlan;
        r.classifierMask = kMask;
        r.lines.append(postingLine("1101", Side::Debit, Currency::fromUnits(10), QStringLiteral("H")));
        r.lines.append(postingLine("2101", Side::Credit, Currency::fromUnits(10), QStringLiteral("H")));
        return r;
    }
    // Posts the request as another desk does, from a connection and a thread of its own; the
    // thread sets `result`.
    std::thread
    postFromAnotherDesk(journal::PostingRequest r, journal::PostingOptions options, journal::PostingResult& result)
    {
        return std::thread([this, r = std::move(r), options = std::move(options), &result] {
            Connection other(QStringLiteral("other-desk"));
            other.open(db.params());
            result = journal::PostJournalDocument(other, r, options);
        });
    }
};

TEST_F(ConcurrentPostingTest, FourDesksStoreEveryDocumentOnceUnderConsecutiveNumbers)
{
    const std::vector<Desk> results = postFromDesks(db.params(), 4, 50);
    expectBooksWhole(db.connection(), results, 4, 50);
}

// Another desk stores the number while this one is saving: a typed number is refused with the
// form's message, a proposed one goes under the next free number. On a server the race shows as
// the key violation of the header, on SQLite as the read that checks it.
TEST_F(ConcurrentPostingTest, NumberStoredMeanwhileIsRefusedWhenTypedAndReplacedWhenProposed)
{
    for (const bool proposed : {false, true}) {
        SCOPED_TRACE(proposed ? "proposed" : "typed");
        Connection& c = db.connection();
        c.exec(QStringLiteral("DELETE FROM CTBLANC2"));
        c.exec(QStringLiteral("DELETE FROM CTBDOCUM"));
        const Currency before = balance("1101", "S_DEB03");

        journal::PostingResult result;
        c.startTransaction();
        c.exec(QStringLiteral("INSERT INTO CTBDOCUM VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {kCompany,
                kYear,
                3,
                sqlDate(QDate(kYear, 3, 1)),
                QStringLiteral("001"),
                QStringLiteral("01"),
                QStringLiteral(""),
                kBranch});
        journal::PostingRequest r = otherDeskRequest();
        r.number = QStringLiteral("001");
        r.numberProposed = proposed;
        std::thread desk = postFromAnotherDesk(r, {}, result);
        QThread::msleep(300); // the other desk has read and waits for this one's header
        c.commit();
        desk.join();

        if (proposed) {
            EXPECT_TRUE(result.stored) << qPrintable(result.message);
            EXPECT_EQ(result.number, QStringLiteral("002"));
            EXPECT_EQ(result.message, QStringLiteral("Documento Gravado sob o Nº 002"));
            EXPECT_EQ(balance("1101", "S_DEB03"), before + Currency::fromUnits(10));
        } else {
            EXPECT_FALSE(result.stored);
            EXPECT_EQ(result.message, QStringLiteral("Documento já existe !"));
            EXPECT_EQ(result.field, journal::PostingField::Number);
            EXPECT_EQ(testsupport::countRows(c, QStringLiteral("CTBLANC2")), 0);
            EXPECT_EQ(balance("1101", "S_DEB03"), before);
        }
    }
}

// Another desk closes the month while this one waits for the company's C_ULT row: the period is
// read once the row is held, so the document is refused as it would be a moment later, whichever
// way its number is taken.
TEST_F(ConcurrentPostingTest, MonthClosedWhileTheDeskWaitsIsRefused)
{
    for (const journal::NumberPolicy policy :
         {journal::NumberPolicy::ReplaceTaken, journal::NumberPolicy::AlwaysNext}) {
        SCOPED_TRACE(policy == journal::NumberPolicy::AlwaysNext ? "engine's number" : "proposed number");
        Connection& c = db.connection();
        testsupport::setMonthStatus(c, kCompany, kYear, 3, QStringLiteral("AB"));
        const Currency before = balance("1101", "S_DEB03");

        journal::PostingResult result;
        c.startTransaction();
        c.exec(QStringLiteral("UPDATE CTBPARA2 SET C_ULT = C_ULT WHERE C_COD = ?"), {kCompany});
        testsupport::setMonthStatus(c, kCompany, kYear, 3, QStringLiteral("FE"));
        journal::PostingRequest r = otherDeskRequest();
        r.number = QStringLiteral("001");
        r.numberProposed = true;
        journal::PostingOptions options;
        options.numberPolicy = policy;
        std::thread desk = postFromAnotherDesk(r, options, result);
        QThread::msleep(300); // the other desk waits for the row
        c.commit();
        desk.join();

        EXPECT_FALSE(result.stored);
        EXPECT_EQ(result.message, QStringLiteral("Mes Contabil não encontra-se ABERTO"));
        EXPECT_EQ(result.field, journal::PostingField::Date);
        EXPECT_EQ(testsupport::countRows(c, QStringLiteral("CTBDOCUM")), 0);
        EXPECT_EQ(balance("1101", "S_DEB03"), before);
    }
}

// The retry itself: a conflict rolls everything back and runs the writes again; one that never
// clears ends with the plain message and nothing written; any other error is not retried.
TEST_F(ConcurrentPostingTest, ConflictsAreRetriedFromTheStartAndOtherErrorsAreNot)
{
    Connection& c = db.connection();
    const auto write = [&](int attempt) {
        c.exec(QStringLiteral("UPDATE CTBPARA2 SET C_ULT = C_ULT + ? WHERE C_COD = ?"), {attempt, kCompany});
    };
    const auto lastNumber = [&] {
        return c.scalar(QStringLiteral("SELECT C_ULT FROM CTBPARA2 WHERE C_COD = ?"), {kCompany}).toInt();
    };
    c.exec(QStringLiteral("UPDATE CTBPARA2 SET C_ULT = 0 WHERE C_COD = ?"), {kCompany});
    const journal::RetryPolicy quick {5, 2};

    int runs = 0;
    journal::RunWriteTransactionAndCommit(
        c,
        [&] {
            write(++runs);
            if (runs < 3)
                throw EZSQLException(
                    QStringLiteral("update conflicts with concurrent update"), QString(), DatabaseErrorKind::Conflict);
        },
        quick);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(lastNumber(), 3); // only the third run's write is kept
    EXPECT_FALSE(c.inTransaction());

    runs = 0;
    try {
        journal::RunWriteTransactionAndCommit(
            c,
            [&] {
                write(++runs);
                throw EZDatabaseError(QStringLiteral("database is locked"), DatabaseErrorKind::Conflict);
            },
            quick);
        ADD_FAILURE() << "no error after the last attempt";
    } catch (const journal::ConcurrentWriteError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("O documento não foi gravado: outro usuário está gravando nesta empresa. Tente "
                                 "novamente."));
    }
    EXPECT_EQ(runs, 5);
    EXPECT_EQ(lastNumber(), 3);

    runs = 0;
    EXPECT_THROW(journal::RunWriteTransactionAndCommit(
                     c,
                     [&] {
                         write(++runs);
                         c.exec(QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (?)"), {1});
                     },
                     quick),
                 EZSQLException);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(lastNumber(), 3);

    runs = 0;
    journal::RunWriteTransaction(
        c,
        [&] {
            write(++runs);
            return runs < 2 ? journal::WriteOutcome::Retry : journal::WriteOutcome::RollBack;
        },
        quick);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(lastNumber(), 3);
}

// A wait that really ran out of time is not run again: the posting ends at once with the plain
// message and nothing written. A desk that holds the company's C_ULT row (on SQLite, the database's
// write lock) for longer than a write waits makes the posting end that way, on both databases: on
// Firebird the engine tells a wait that ran out with the codes of a conflict, which would otherwise
// be run again, each time waiting as long.
TEST_F(ConcurrentPostingTest, WaitThatRunsOutEndsWithTheMessageAndIsNotRetried)
{
    Connection& c = db.connection();
    int runs = 0;
    try {
        journal::RunWriteTransactionAndCommit(c, [&] {
            ++runs;
            throw EZSQLException(
                QStringLiteral("lock time-out on wait transaction"), QString(), DatabaseErrorKind::Timeout);
        });
        ADD_FAILURE() << "no error after a timeout";
    } catch (const journal::ConcurrentWriteError& e) {
        EXPECT_EQ(e.message(), journal::kConcurrentWriteMessage);
    }
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(c.inTransaction());

    c.startTransaction();
    c.exec(QStringLiteral("UPDATE CTBPARA2 SET C_ULT = C_ULT WHERE C_COD = ?"), {kCompany});
    journal::PostingResult result;
    journal::PostingOptions options;
    options.numberPolicy = journal::NumberPolicy::AlwaysNext;
    std::thread desk = postFromAnotherDesk(otherDeskRequest(), options, result);
    desk.join();
    c.rollback();
    EXPECT_FALSE(result.stored);
    EXPECT_EQ(result.message, journal::kConcurrentWriteMessage);
    EXPECT_EQ(testsupport::countRows(c, QStringLiteral("CTBDOCUM")), 0);
}
