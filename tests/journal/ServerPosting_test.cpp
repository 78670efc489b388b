#include "support/FirebirdServer.h"

#include "ConcurrentDesks.h"

// Four programs' worth of connections posting into one company, branch and month on a Firebird
// server of the test's own, as an office with four desks does.
class ServerPostingTest : public ConcurrentDesksTest
{
protected:
    void SetUp() override
    {
        if (testsupport::FirebirdServer::serverProgram().isEmpty()) {
            if (testsupport::FirebirdServer::required())
                FAIL() << "the Firebird server program is not installed (firebird3.0-server)";
            GTEST_SKIP() << "the Firebird server program is not installed (firebird3.0-server): not run";
        }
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
