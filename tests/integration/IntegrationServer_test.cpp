#include "TwoDesks.h"

#include "support/Builders.h"
#include "support/FirebirdServer.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace testintegration;

namespace {

// Two desks of an office on a Firebird server of the test's own, each with its own connection.
class IntegrationServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testsupport::FirebirdServer::installedForTest())
            GTEST_SKIP() << testsupport::FirebirdServer::NoServerProgram;
        // The company a logged-in session would have made.
        Connection& c = db.connection();
        testsupport::insertCompany(c,
                                   {QStringLiteral("001"),
                                    QStringLiteral("EMPRESA TESTE"),
                                    QStringLiteral("11.111.111/0001-11"),
                                    QStringLiteral("1111")});
        testsupport::insertBranch(c, {QStringLiteral("001"), QStringLiteral("000"), QStringLiteral("MATRIZ")});
    }

    // The books are written by the embedded engine, which then lets go of the file for the server.
    void startServer()
    {
        db.connection().close();
        server.start();
        const ConnectionParams params = server.params(db.params().database);
        first.open(params);
        second.open(params);
    }

    testsupport::TestDatabase db;
    testsupport::FirebirdServer server;
    Connection first {QStringLiteral("server-desk-1")};
    Connection second {QStringLiteral("server-desk-2")};
};

TEST_F(IntegrationServerTest, TwoDesksPostTheSamePayablesOnce)
{
    insertTwoDeskPayables(db.connection());
    startServer();
    const QDate from(2024, 1, 1);
    const QDate to(2024, 1, 31);
    const integration::Preview atFirst = previewPayables(first, from, to);
    const integration::Preview atSecond = previewPayables(second, from, to);
    ASSERT_EQ(sourcesOf(atFirst).size(), 5);

    ASSERT_TRUE(postPayables(first, atFirst).stored);
    const QStringList afterFirst = booksSnapshot(first);
    const journal::PostingResult refused = postPayables(second, atSecond);
    EXPECT_FALSE(refused.stored);
    EXPECT_FALSE(refused.message.isEmpty());
    EXPECT_EQ(booksSnapshot(second), afterFirst);
    for (const integration::SourceKey& key : sourcesOf(atFirst))
        EXPECT_EQ(linksOf(second, key), 1) << key.table.toStdString() << " " << key.document.toStdString();
}

TEST_F(IntegrationServerTest, TwoDesksPostTheSameStockInvoicesOnce)
{
    insertTwoDeskInvoices(db.connection());
    startServer();
    const integration::Preview atFirst = previewStockInvoices(first);
    const integration::Preview atSecond = previewStockInvoices(second);
    ASSERT_EQ(sourcesOf(atFirst).size(), 2);

    ASSERT_TRUE(postStockInvoices(first, atFirst).stored);
    const QStringList afterFirst = booksSnapshot(first);
    const journal::PostingResult refused = postStockInvoices(second, atSecond);
    EXPECT_FALSE(refused.stored);
    EXPECT_FALSE(refused.message.isEmpty());
    EXPECT_EQ(booksSnapshot(second), afterFirst);
}

// Two desks copy the same invoices into the entries book under two dates, the second reading the
// book while the first has not committed: the claims' key refuses the second, which writes nothing.
TEST_F(IntegrationServerTest, TwoDesksCopyTheSameInvoicesIntoTheEntriesBookOnce)
{
    insertTwoDeskInvoices(db.connection());
    startServer();
    holdInvoicesInTheBook(first, QDate(2024, 1, 20), QStringLiteral("000"));
    QString message;
    QString failure;
    const bool waited = commitOnceTheOtherDeskWaits(
        first,
        server.params(db.params().database),
        QStringLiteral("INSERT INTO CTBENTRA_INTEGRADAS"),
        [&](Connection& other) { message = copyIntoEntriesBook(other, QDate(2024, 1, 22)); },
        failure);
    EXPECT_TRUE(waited) << "the other desk never waited for the first one's claim";
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("foi lançada no Livro de Entradas depois do Procurar")))
        << message.toStdString();
    const QStringList first20 = {QStringLiteral("101 20/01/2024 000 000"), QStringLiteral("102 20/01/2024 000 000")};
    EXPECT_EQ(entriesBookRows(second), first20);
    EXPECT_EQ(entriesBookClaims(second), first20);
}

} // namespace
