#include "registers/Balances.h"

#include <gtest/gtest.h>

#include <stdexcept>

using registers::AccountBalanceThroughMonth;
using registers::BalanceRow;

TEST(LastDayOfMonth, TableOfMonths)
{
    const struct
    {
        const char* date;
        const char* expected;
    } cases[] = {
        {"15/02/2024", "29/02/2024"},
        {"01/02/2023", "28/02/2023"},
        {"10/04/2024", "30/04/2024"},
        {"01/06/2024", "30/06/2024"},
        {"01/12/2024", "31/12/2024"},
        {"15/03/2024", "31/03/2024"},
        {"01/13/2024", "00/00/0000"},
        {"01/00/2024", "00/00/0000"},
        {"ab/cd/efgh", "00/00/0000"},
        {"", "00/00/0000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(registers::LastDayOfMonth(QString::fromLatin1(c.date)), QString::fromLatin1(c.expected)) << c.date;
    }
}

TEST(FirstDayOfNextMonth, TableOfMonths)
{
    const struct
    {
        const char* date;
        const char* expected;
    } cases[] = {
        {"15/03/2024", "01/04/2024"},
        {"01/09/2024", "01/10/2024"},
        {"31/12/2024", "01/01/2025"},
        {"01/12/1999", "01/01/2000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(registers::FirstDayOfNextMonth(QString::fromLatin1(c.date)), QString::fromLatin1(c.expected))
            << c.date;
    }
}

TEST(FiscalYearMonths, YearStartingMidMarchEndsOnLastDayOfFebruary)
{
    QString first = QStringLiteral("15/03/2024");
    QString last;
    for (int n = 1; n <= 12; ++n) {
        last = registers::LastDayOfMonth(first);
        if (n == 1) {
            EXPECT_EQ(last, QStringLiteral("31/03/2024"));
        }
        first = registers::FirstDayOfNextMonth(first);
    }
    EXPECT_EQ(last, QStringLiteral("28/02/2025"));
}

TEST(AccountBalanceThroughMonth, OpeningPlusDebitsMinusCreditsUpToTheMonth)
{
    BalanceRow row;
    row.opening = Currency::fromUnits(100);
    row.debits[2] = Currency::fromUnits(50);  // March
    row.credits[4] = Currency::fromUnits(30); // May
    EXPECT_EQ(AccountBalanceThroughMonth(row, 1), Currency::fromUnits(100));
    EXPECT_EQ(AccountBalanceThroughMonth(row, 3), Currency::fromUnits(150));
    EXPECT_EQ(AccountBalanceThroughMonth(row, 4), Currency::fromUnits(150));
    EXPECT_EQ(AccountBalanceThroughMonth(row, 12), Currency::fromUnits(120));
}

TEST(AccountBalanceThroughMonth, CreditBalanceIsNegativeAndCentsAddExactly)
{
    BalanceRow row;
    row.debits[0] = Currency::fromCents(10);
    row.debits[1] = Currency::fromCents(20);
    EXPECT_EQ(AccountBalanceThroughMonth(row, 2), Currency::fromCents(30));
    row.credits[2] = Currency::fromCents(45);
    EXPECT_EQ(AccountBalanceThroughMonth(row, 3), Currency::fromCents(-15));
}

TEST(AccountBalanceThroughMonth, MonthZeroIsTheOpeningBalance)
{
    BalanceRow row;
    row.opening = Currency::fromCents(-1234);
    row.debits[0] = Currency::fromUnits(7);
    EXPECT_EQ(AccountBalanceThroughMonth(row, 0), Currency::fromCents(-1234));
    EXPECT_EQ(AccountBalanceThroughMonth(QList<BalanceRow> {row, row}, 0), Currency::fromCents(-2468));
    EXPECT_EQ(AccountBalanceThroughMonth(QList<BalanceRow> {row, row}, 1), Currency::fromCents(-1068));
}

TEST(MovementOfMonths, AddsOnlyTheMonthsOfTheRange)
{
    BalanceRow row;
    for (int m = 0; m < 12; ++m) {
        row.debits[m] = Currency::fromUnits(m + 1);
        row.credits[m] = Currency::fromCents(m + 1);
    }
    const struct
    {
        int from, to;
        int debitUnits, creditCents;
    } cases[] = {{1, 12, 78, 78}, {11, 12, 23, 23}, {1, 2, 3, 3}, {7, 3, 0, 0}, {5, 5, 5, 5}};
    for (const auto& c : cases) {
        const registers::MonthMovement m = registers::MovementOfMonths(row, c.from, c.to);
        EXPECT_EQ(m.debits, Currency::fromUnits(c.debitUnits)) << c.from << "-" << c.to;
        EXPECT_EQ(m.credits, Currency::fromCents(c.creditCents)) << c.from << "-" << c.to;
    }
}

TEST(AccountBalanceThroughMonth, MonthOutsideTheYearIsRefused)
{
    EXPECT_THROW(AccountBalanceThroughMonth(BalanceRow {}, -1), std::invalid_argument);
    EXPECT_THROW(AccountBalanceThroughMonth(BalanceRow {}, 13), std::invalid_argument);
}
