/*
 * Checks, on literal values and without a database, how stored classifiers and amounts become what
 * the balance query and the account balances show. The tables hold cases for two classifier masks,
 * because several rules recognise only the five-level one and leave the six-level one as it is.
 * The tests are independent of one another and share no state.
 */
#include "reports/AccountBalances.h"
#include "reports/BalanceQuery.h"
#include "reports/C_balan.h"

#include <gtest/gtest.h>

using namespace reports;

// Under the five-level mask the trailing zero levels are dropped, and a classifier whose last
// level is zero is a heading. The full classifier of a detail account stays whole.
TEST(BalanceQueryRules, ClassifierAndDescriptionOfTheGrid)
{
    const struct
    {
        const char* classifier;
        const char* shown;
        bool heading;
    } cases[] = {
        {"1.0.00.00.0000", "1", true},
        {"1.1.00.00.0000", "1.1", true},
        {"1.1.01.00.0000", "1.1.01", true},
        {"1.1.01.01.0000", "1.1.01.01", true},
        {"1.1.01.01.0001", "1.1.01.01.0001", false},
        // The other mask matches none of the tests: whole, in normal type.
        {"1.0.0.00.00.000", "1.0.0.00.00.000", false},
        {"1.1.1.01.01.000", "1.1.1.01.01.000", false},
    };
    for (const auto& c : cases) {
        const QString classifier = QString::fromLatin1(c.classifier);
        EXPECT_EQ(balanceQueryClassifier(classifier), QString::fromLatin1(c.shown)) << c.classifier;
        EXPECT_EQ(isBalanceQueryHeading(classifier), c.heading) << c.classifier;
    }
}

TEST(BalanceQueryRules, CellsOfAGridRow)
{
    // Amounts reach the cell function as text, and a negative one is marked by a separate key
    // ending in _NEG.
    registers::LookupRow row = {{QStringLiteral("C_CO"), QStringLiteral("1001")},
                                {QStringLiteral("C_CL"), QStringLiteral("1.1.01.01.0001")},
                                {QStringLiteral("C_DE"), QStringLiteral("CAIXA")},
                                {QStringLiteral("ANTERIOR"), QStringLiteral("-10.00")},
                                {QStringLiteral("ANTERIOR_NEG"), QStringLiteral("1")},
                                {QStringLiteral("DEBITO"), QStringLiteral("5.00")},
                                {QStringLiteral("CREDITO"), QStringLiteral("1.00")},
                                {QStringLiteral("FINAL"), QStringLiteral("-6.00")},
                                {QStringLiteral("FINAL_NEG"), QStringLiteral("1")}};
    EXPECT_EQ(balanceQueryCell(row, 1),
              (BalanceQueryCell {QStringLiteral("1.1.01.01.0001"), 4, 2, false, false, false}));
    // A detail account's description starts at 20; once the classifier is a heading's, further
    // down, it starts at 2 and the fifth value turns true.
    EXPECT_EQ(balanceQueryCell(row, 2), (BalanceQueryCell {QStringLiteral("CAIXA"), 20, 2, false, false, false}));
    EXPECT_EQ(balanceQueryCell(row, 3), (BalanceQueryCell {QStringLiteral("-10.00"), 2, 2, true, false, true}));
    EXPECT_EQ(balanceQueryCell(row, 4), (BalanceQueryCell {QStringLiteral("5.00"), 2, 2, true, false, false}));
    EXPECT_EQ(balanceQueryCell(row, 5), (BalanceQueryCell {QStringLiteral("1.00"), 2, 2, true, false, false}));
    EXPECT_EQ(balanceQueryCell(row, 6), (BalanceQueryCell {QStringLiteral("-6.00"), 2, 2, true, false, true}));

    row.insert(QStringLiteral("C_CL"), QStringLiteral("1.1.01.00.0000"));
    // FINAL keeps its minus sign while its mark goes away, so the check below shows that the red
    // comes from the mark and not from the text.
    row.remove(QStringLiteral("FINAL_NEG"));
    EXPECT_EQ(balanceQueryCell(row, 1).text, QStringLiteral("1.1.01"));
    EXPECT_EQ(balanceQueryCell(row, 2), (BalanceQueryCell {QStringLiteral("CAIXA"), 2, 2, false, true, false}));
    EXPECT_FALSE(balanceQueryCell(row, 6).red);
    // A row without data draws nothing.
    EXPECT_EQ(balanceQueryCell({}, 3), BalanceQueryCell {});
}

// The group number takes the first place of the mask and the other nines become zeros, with the
// points left where they are.
TEST(BalanceQueryRules, TopClassifierOfEachMask)
{
    EXPECT_EQ(groupTopClassifier(3, QStringLiteral("9.9.99.99.9999")), QStringLiteral("3.0.00.00.0000"));
    EXPECT_EQ(groupTopClassifier(6, QStringLiteral("9.9.9.99.99.999")), QStringLiteral("6.0.0.00.00.000"));
}

// A positive amount fills the first cell, a negative one the second with its sign kept, and zero
// leaves both empty.
TEST(BalanceQueryRules, SignedAmountsTakeTheirColumn)
{
    EXPECT_EQ(placeSigned(Currency::fromCents(123456)), (SignedCells {QStringLiteral("1,234.56"), {}}));
    EXPECT_EQ(placeSigned(Currency::fromCents(-5)), (SignedCells {{}, QStringLiteral("-0.05")}));
    EXPECT_EQ(placeSigned(Currency()), SignedCells {});
}

// The first three levels step by five units, 125, 130 and 135; the fourth and fifth share 139. A
// second-level account of the six-level mask already stands at 139 instead of 130.
TEST(AccountBalancesRules, DescriptionStandsByTheClassifierLevel)
{
    const struct
    {
        const char* classifier;
        double left;
    } cases[] = {
        {"1.0.00.00.0000", 125},
        {"1.1.00.00.0000", 130},
        {"1.1.01.00.0000", 135},
        {"1.1.01.01.0000", 139},
        {"1.1.01.01.0001", 139},
        // Under the six-level mask only the top accounts move.
        {"1.0.0.00.00.000", 125},
        {"1.1.0.00.00.000", 139},
        {"1.1.1.00.00.000", 139},
        {"1.1.1.01.01.001", 139},
    };
    for (const auto& c : cases)
        EXPECT_EQ(accountBalanceDescriptionLeft(QString::fromLatin1(c.classifier)), c.left) << c.classifier;
}
