#include "support/FirebirdServer.h"

#include "WriterRaces.h"

// The same collisions on a Firebird server of the test's own, each desk a connection of its own.
class ServerWriterRacesTest : public WriterRacesTest
{
protected:
    void SetUp() override
    {
        if (!testsupport::FirebirdServer::installedForTest())
            GTEST_SKIP() << testsupport::FirebirdServer::NoServerProgram;
        WriterRacesTest::SetUp();
        // The file is the server's from now on: the embedded engine lets go of it first.
        db.connection().close();
        server.start();
        params = server.params(db.params().database);
        check.open(params);
    }

    testsupport::FirebirdServer server;
    ConnectionParams params;
    Connection check {QStringLiteral("server-check")};
};

class ServerAccountDeletionRaceTest : public ServerWriterRacesTest, public ::testing::WithParamInterface<FirstDesk>
{
};

TEST_P(ServerAccountDeletionRaceTest, PostingAndTheDeletionOfItsAccountNeverBothCommit)
{
    const RaceEnd end = collide(params, check, GetParam());
    expectOneRefusal(check, GetParam(), end);
}

INSTANTIATE_TEST_SUITE_P(BothOrders,
                         ServerAccountDeletionRaceTest,
                         ::testing::Values(FirstDesk::Posting, FirstDesk::Deletion));

TEST_F(ServerWriterRacesTest, PostingDuringTheMonthsRecalculationIsKeptAfterIt)
{
    const RecalculationRaceEnd end = recalculateWhilePosting(params, check);
    expectRecalculationAndPostingKept(check, end);
}
