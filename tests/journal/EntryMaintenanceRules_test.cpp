#include "journal/EntryMaintenance.h"

#include <gtest/gtest.h>

using journal::Side;

TEST(MaintenanceTotals, DifferenceQuestions)
{
    const journal::DocumentTotals balancedWithoutLine {Currency(), Currency::fromUnits(10)};
    // D 10 becomes C 10: the totals then differ by 20.00.
    const journal::DocumentTotals after =
        journal::TotalsWith(balancedWithoutLine, Side::Credit, Currency::fromUnits(10));
    EXPECT_EQ(after.difference(), Currency::fromUnits(-20));
    EXPECT_TRUE(journal::TotalsDiffer(after));
    EXPECT_FALSE(journal::TotalsDiffer(journal::TotalsWith(balancedWithoutLine, Side::Debit, Currency::fromUnits(10))));
    // Below half a cent the totals are the same in cents.
    EXPECT_FALSE(journal::TotalsDiffer({Currency::fromRaw(100049), Currency::fromUnits(10)}));
    EXPECT_TRUE(journal::TotalsDiffer({Currency::fromRaw(100050), Currency::fromUnits(10)}));
}
