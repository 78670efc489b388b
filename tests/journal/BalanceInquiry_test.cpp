/*
 * Posts small documents through the fixture and checks what the inquiry functions read back: an
 * account's twelve months, its lines in one month, and the accounts of a plan. The expected values
 * are worked out by hand from those postings. Documents in another branch or month are mixed in to
 * show that they stay out of the answer.
 */
#include "journal/BalanceInquiry.h"

#include "BalancesFixture.h"

using journal::Side;

// S_SANT 100, March D50, May C300: each month opens with the previous closing.
TEST_F(BalancesTest, YearBalancesCarryEachClosingIntoTheNextMonth)
{
    // Written straight into the balance row, so January opens at 100 with no posting behind it.
    setColumn(QStringLiteral("1101"), QStringLiteral("S_SANT"), money("100"));
    post(QDate(2024, 3, 8), {{"1101", Side::Debit, "50.00"}, {"2101", Side::Credit, "50.00"}});
    post(QDate(2024, 5, 20), {{"2101", Side::Debit, "300.00"}, {"1101", Side::Credit, "300.00"}});
    // One cent on the same accounts and month in the other branch: if branches were mixed, May's
    // credit would read 300.01.
    post(QDate(2024, 5, 2), {{"2101", Side::Debit, "0.01"}, {"1101", Side::Credit, "0.01"}}, kOtherBranch);

    const std::array<journal::MonthBalance, 12> months =
        journal::YearBalances(db.connection(), kCompany, kBranch, kYear, QStringLiteral("1101"));
    // Closing is opening plus debit minus credit and may fall below zero: May gives 150 + 0 - 300
    // = -150, which the later months carry on.
    const struct
    {
        const char* opening;
        const char* debit;
        const char* credit;
        const char* closing;
    } expected[12] = {
        {"100", "0", "0", "100"},
        {"100", "0", "0", "100"},
        {"100", "50", "0", "150"},
        {"150", "0", "0", "150"},
        {"150", "0", "300", "-150"},
        {"-150", "0", "0", "-150"},
        {"-150", "0", "0", "-150"},
        {"-150", "0", "0", "-150"},
        {"-150", "0", "0", "-150"},
        {"-150", "0", "0", "-150"},
        {"-150", "0", "0", "-150"},
        {"-150", "0", "0", "-150"},
    };
    for (int m = 0; m < 12; ++m) {
        const journal::MonthBalance want {money(expected[m].opening),
                                          money(expected[m].debit),
                                          money(expected[m].credit),
                                          money(expected[m].closing)};
        EXPECT_EQ(months[m], want) << "month " << m + 1;
    }
    // With nothing posted in the following year, the result still has its months, each equal to a
    // default MonthBalance.
    const auto none = journal::YearBalances(db.connection(), kCompany, kBranch, kYear + 1, QStringLiteral("1101"));
    for (const journal::MonthBalance& b : none)
        EXPECT_EQ(b, journal::MonthBalance {});
}

TEST_F(BalancesTest, MonthLinesAreTheAccountsLinesOfTheBranchByDate)
{
    // The later date is posted first and takes number 001, so 3 May gets 002. Finding 002 at the
    // front shows that the order is by date, not by number.
    post(QDate(2024, 5, 20), {{"2101", Side::Debit, "300.00"}, {"1101", Side::Credit, "300.00"}});
    post(QDate(2024, 5, 3), {{"1101", Side::Debit, "12.50"}, {"2101", Side::Credit, "12.50"}});
    post(QDate(2024, 5, 4), {{"1101", Side::Debit, "1.00"}, {"2101", Side::Credit, "1.00"}}, kOtherBranch);
    post(QDate(2024, 6, 4), {{"1101", Side::Debit, "2.00"}, {"2101", Side::Credit, "2.00"}});

    const QList<journal::InquiryLine> may =
        journal::MonthLines(db.connection(), kCompany, kBranch, kYear, 5, QStringLiteral("1101"));
    ASSERT_EQ(may.size(), 2);
    EXPECT_EQ(may[0],
              (journal::InquiryLine {QDate(2024, 5, 3),
                                     QStringLiteral("002"),
                                     QStringLiteral("01"),
                                     money("12.50"),
                                     true,
                                     QStringLiteral("LANCAMENTO")}));
    EXPECT_EQ(may[1].date, QDate(2024, 5, 20));
    EXPECT_FALSE(may[1].debit);
    EXPECT_EQ(may[1].amount, money("300"));
    EXPECT_TRUE(journal::MonthLines(db.connection(), kCompany, kBranch, kYear, 5, QStringLiteral(" ")).isEmpty());
}

TEST_F(BalancesTest, PlanAccountsByCodeOrDescription)
{
    // The lowest code goes with the last description, so the same account must come first in one
    // order and last in the other.
    testsupport::insertAccount(
        db.connection(),
        {kPlan, QStringLiteral("0000"), QStringLiteral("9.0.00.00.0000"), QStringLiteral("ZZZ ULTIMA"), false});
    const QList<journal::PlanAccountRow> byCode = journal::PlanAccounts(db.connection(), kPlan, false);
    const QList<journal::PlanAccountRow> byName = journal::PlanAccounts(db.connection(), kPlan, true);
    ASSERT_FALSE(byCode.isEmpty());
    EXPECT_EQ(byCode.size(), byName.size());
    EXPECT_EQ(byCode.front().code, QStringLiteral("0000"));
    EXPECT_EQ(byName.back().description, QStringLiteral("ZZZ ULTIMA"));
    EXPECT_TRUE(journal::PlanAccounts(db.connection(), QStringLiteral("999"), false).isEmpty());
}
