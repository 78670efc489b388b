#include "support/FirebirdServer.h"

#include "ConcurrentDesks.h"

// Programs' worth of connections posting into one company, branch and month on a Firebird server
// of the test's own, as an office with several desks does.
class ServerPostingTest : public ConcurrentDesksTest
{
protected:
    void SetUp() override
    {
        if (!testsupport::FirebirdServer::installedForTest())
            GTEST_SKIP() << testsupport::FirebirdServer::NoServerProgram;
        ConcurrentDesksTest::SetUp();
        // The file is the server's from now on: the embedded engine lets go of it first.
        db.connection().close();
        server.start();
    }

    testsupport::FirebirdServer server;
};

TEST_F(ServerPostingTest, FourDesksStoreEveryDocumentOnceUnderConsecutiveNumbers)
{
    const ConnectionParams params = server.params(db.params().database);
    const std::vector<Desk> results = postFromDesks(params, 4, 50);
    Connection check(QStringLiteral("server-check"));
    check.open(params);
    expectBooksWhole(check, results, 4, 50);
}

// Eight desks, the engine numbering every document inside its transaction: every posting of the
// company updates the same C_ULT row, and each waits for it rather than failing.
TEST_F(ServerPostingTest, EightDesksWithTheEnginesNumbersStoreEveryDocument)
{
    const ConnectionParams params = server.params(db.params().database);
    const std::vector<Desk> results = postFromDesks(params, 8, 40, Numbering::Engine);
    Connection check(QStringLiteral("server-check"));
    check.open(params);
    expectBooksWhole(check, results, 8, 40);
}
