#include "WriterRaces.h"

// Two connections to the test's database: on SQLite the desks take turns through its write lock, on
// Firebird through the rows they hold.
class AccountDeletionRaceTest : public WriterRacesTest, public ::testing::WithParamInterface<FirstDesk>
{
};

TEST_P(AccountDeletionRaceTest, PostingAndTheDeletionOfItsAccountNeverBothCommit)
{
    const RaceEnd end = collide(db.params(), db.connection(), GetParam());
    expectOneRefusal(db.connection(), GetParam(), end);
}

INSTANTIATE_TEST_SUITE_P(BothOrders,
                         AccountDeletionRaceTest,
                         ::testing::Values(FirstDesk::Posting, FirstDesk::Deletion));

TEST_F(WriterRacesTest, PostingDuringTheMonthsRecalculationIsKeptAfterIt)
{
    const RecalculationRaceEnd end = recalculateWhilePosting(db.params(), db.connection());
    expectRecalculationAndPostingKept(db.connection(), end);
}
