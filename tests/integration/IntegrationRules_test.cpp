/*
 * Checks the integration rules that need neither database nor form. The first test compares each
 * variant, and the posting options ToPostingOptions derives from it, with a table of expected
 * values. The preview tests cover which rows enter the totals and how amounts turn into cell text
 * and back.
 */
#include "integration/IntegrationPosting.h"
#include "integration/IntegrationPreview.h"

#include <gtest/gtest.h>

using namespace integration;

namespace {

// Some expectations are read from the variant itself and others from the derived options, so a
// rule that is set but lost in the translation shows up. A new variant needs a row here; the loop
// does not find it by itself.
TEST(IntegrationVariants, MapOntoTheEngineOptions)
{
    using journal::BalanceTest;
    using journal::HistoryLayout;
    using journal::NumberPolicy;
    using journal::NumberScope;
    const struct
    {
        const char* name;
        IntegrationVariant variant;
        const char* batch;
        // Compared with the derived options, not with the variant flag of the same name, which the
        // production and cargo variants leave false.
        bool checkPeriod;
        // Scope used when the date exit proposes a number; postingScope is the one the engine uses
        // when storing. They are checked separately because a proposal over one branch and a
        // posting over all would disagree about the next number.
        NumberScope proposal;
        NumberPolicy policy;
        NumberScope postingScope;
        BalanceTest balance;
        SequenceRule sequence;
        HistoryLayout history;
        bool counterpart;
        bool marks;
        bool message;
        QString taken;
        // Placed last with a default so that a row can leave it out; only Payroll and Bpe set it.
        bool zeroTestOff = false; // the difference is tested, a zero total is not
    } cases[] = {
        {"Payables",
         PayablesVariant(),
         "CP",
         true,
         NumberScope::Branch,
         NumberPolicy::ReplaceTaken,
         NumberScope::Branch,
         BalanceTest::Cents,
         SequenceRule::RowIndex,
         HistoryLayout::SplitTrimmed,
         false,
         true,
         false,
         QStringLiteral("O documento informado já existe")},
        {"StockInvoices",
         StockInvoicesVariant(),
         "ES",
         true,
         NumberScope::Branch,
         NumberPolicy::ReplaceTaken,
         NumberScope::Branch,
         BalanceTest::Cents,
         SequenceRule::RowIndex,
         HistoryLayout::SplitUntrimmed,
         false,
         true,
         false,
         QStringLiteral("O documento informado já existe")},
        {"ProductionReceipts",
         ProductionReceiptsVariant(),
         "",
         true,
         NumberScope::Branch,
         NumberPolicy::RefuseTaken,
         NumberScope::Branch,
         BalanceTest::Cents,
         SequenceRule::RowIndex,
         HistoryLayout::SplitTrimmed,
         false,
         true,
         false,
         QStringLiteral("O documento informado já existe")},
        {"ProductionInvoices",
         ProductionInvoicesVariant(),
         "",
         true,
         NumberScope::AllBranches,
         NumberPolicy::AlwaysNext,
         NumberScope::AllBranches,
         BalanceTest::Cents,
         SequenceRule::RowIndex,
         HistoryLayout::SplitTrimmed,
         false,
         true,
         false,
         QStringLiteral("O documento informado já existe")},
        {"Cargo",
         CargoVariant(),
         "",
         true,
         NumberScope::AllBranches,
         NumberPolicy::AlwaysNext,
         NumberScope::AllBranches,
         BalanceTest::Cents,
         SequenceRule::RowIndex,
         HistoryLayout::SplitTrimmed,
         false,
         true,
         false,
         QStringLiteral("O documento informado já existe")},
        {"Payroll",
         PayrollVariant(),
         "FL",
         true,
         NumberScope::Branch,
         NumberPolicy::AlwaysNext,
         NumberScope::Branch,
         BalanceTest::Cents,
         SequenceRule::RunningCount,
         HistoryLayout::FirstPartTrimmed,
         false,
         true,
         true,
         QStringLiteral("O documento informado já existe"),
         true},
        {"Bpe",
         BpeVariant(),
         "",
         true,
         NumberScope::Branch,
         NumberPolicy::RefuseTaken,
         NumberScope::Branch,
         BalanceTest::Cents,
         SequenceRule::RowIndex,
         HistoryLayout::FirstPartTrimmed,
         true,
         true,
         true,
         QStringLiteral("Documento Contábil já existe !"),
         true},
    };
    for (const auto& k : cases) {
        const IntegrationVariant& v = k.variant;
        EXPECT_EQ(v.fixedBatch, QString::fromLatin1(k.batch)) << k.name;
        EXPECT_EQ(v.proposalScope, k.proposal) << k.name;
        EXPECT_EQ(v.sequence, k.sequence) << k.name;
        EXPECT_EQ(v.counterpart, k.counterpart) << k.name;
        EXPECT_EQ(v.marksSources, k.marks) << k.name;
        EXPECT_EQ(v.messageAfterPosting, k.message) << k.name;
        const journal::PostingOptions o = ToPostingOptions(v);
        EXPECT_EQ(o.checkPeriod, k.checkPeriod) << k.name;
        EXPECT_EQ(o.numberPolicy, k.policy) << k.name;
        EXPECT_EQ(o.numberScope, k.postingScope) << k.name;
        EXPECT_EQ(o.balanceTest, k.balance) << k.name;
        // Payables tests cents and has no exemption, so true is expected. Payroll also tests cents
        // but sets zeroTestOff, so a zero total is let through while a difference is still
        // refused.
        EXPECT_EQ(o.refuseZeroTotal, k.balance == BalanceTest::Cents && !k.zeroTestOff) << k.name;
        EXPECT_EQ(o.historyLayout, k.history) << k.name;
        EXPECT_EQ(o.takenMessage, k.taken) << k.name;
        // Every integration posts only into accounts of the plan that take entries, and writes C_ULT.
        EXPECT_TRUE(o.validateAccounts) << k.name;
        EXPECT_TRUE(o.writeLastNumber) << k.name;
        EXPECT_FALSE(o.afterLine) << k.name;
    }
    // The production and cargo forms check the period at posting only, not at the date exit.
    for (const IntegrationVariant& v : {ProductionReceiptsVariant(), ProductionInvoicesVariant(), CargoVariant()}) {
        EXPECT_FALSE(v.checkPeriod);
        EXPECT_TRUE(v.checkPeriodAtPosting);
    }
    // The options of Payables asked for the period check above although this flag is off, so the
    // flag is not the only source of that check.
    EXPECT_FALSE(PayablesVariant().checkPeriodAtPosting);
}

// Takes the amount in cents, so 10000 means 100.00; fields not set here keep their defaults.
PreviewRow row(const char* mark, const char* side, qint64 cents)
{
    PreviewRow r;
    r.mark = QString::fromLatin1(mark);
    r.side = QString::fromLatin1(side);
    r.amount = Currency::fromCents(cents);
    return r;
}

TEST(IntegrationPreview, TotalsCountOnlyPostedRowsByTheirOwnSide)
{
    // The debits are 100.00 and the credits 900.00 + 200.00 = 1100.00. The "?" row of 50.00 and
    // the "X" row of 70.00 stay out of both. Debits minus credits is -1000.00, which Signed keeps
    // and Absolute turns into 1000.00.
    const QList<PreviewRow> rows = {
        row("*", "D", 10000), row("*", "C", 90000), row("?", "D", 5000), row("*", "X", 7000), row("*", "C", 20000)};
    EXPECT_EQ(TotalsOfRows(rows, DifferenceSign::Absolute),
              (PreviewTotals {Currency::fromCents(10000), Currency::fromCents(110000), Currency::fromCents(100000)}));
    EXPECT_EQ(TotalsOfRows(rows, DifferenceSign::Signed).dif, Currency::fromCents(-100000));
    EXPECT_TRUE(rows[0].posted());
    // A row needs both the "*" mark and a side of "D" or "C": this one fails on its mark, the next
    // one on its side.
    EXPECT_FALSE(rows[2].posted());
    EXPECT_FALSE(rows[3].posted());
}

TEST(IntegrationPreview, AmountCellsAreWrittenPlainAndReadWithoutGrouping)
{
    // Written without thousands separators and with a point before two decimals; 5 cents keeps its
    // leading zero as "0.05".
    EXPECT_EQ(AmountCellText(Currency::fromCents(123456789)), QStringLiteral("1234567.89"));
    EXPECT_EQ(AmountCellText(Currency::fromCents(5)), QStringLiteral("0.05"));
    // Reading drops the commas, so "1,234.50" typed with grouping gives 1234.50.
    EXPECT_EQ(ReadAmountCell(QStringLiteral("1,234.50")), Currency::fromCents(123450));
    EXPECT_EQ(ReadAmountCell(QStringLiteral("150.00")), Currency::fromUnits(150));
    // Text that is no number and an empty cell both give no value, which keeps them distinct from
    // an amount of 0.00.
    EXPECT_FALSE(ReadAmountCell(QStringLiteral("abc")).has_value());
    EXPECT_FALSE(ReadAmountCell(QString()).has_value());
}

} // namespace
