/*
 * Checks the text of a month's cell in the revenue and expense report and the first and last day
 * of a stock period.
 */
#include "reports/RevenueExpense.h"
#include "reports/StockPosition.h"

#include <gtest/gtest.h>

using namespace reports;

TEST(RevenueExpenseCells, BlankForZeroAndForMonthsNotShown)
{
    // The same amount is blank once its month is not shown, so the flag outweighs the value.
    EXPECT_EQ(monthCellText(Currency::fromCents(-123456789), true), QStringLiteral("-1,234,567.89"));
    EXPECT_EQ(monthCellText(Currency::fromCents(-123456789), false), QStringLiteral(" "));
    EXPECT_EQ(monthCellText(Currency(), true), QStringLiteral(" "));
}

// The February cases cover a leap year, a common year and 2000, a leap year because it divides by
// 400.
TEST(StockPeriodTest, TheMonthsLastDay)
{
    const struct
    {
        int month, year, last;
    } cases[] = {{2, 2024, 29}, {2, 2023, 28}, {2, 2000, 29}, {4, 2024, 30}, {12, 2024, 31}, {1, 2025, 31}};
    for (const auto& k : cases) {
        const StockPeriod p = stockPeriod(k.month, k.year);
        EXPECT_EQ(p.first, QDate(k.year, k.month, 1));
        EXPECT_EQ(p.last, QDate(k.year, k.month, k.last)) << k.month << "/" << k.year;
    }
}
