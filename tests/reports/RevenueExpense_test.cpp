/*
 * Checks the figures of the revenue/expense statement directly against the database, without the
 * dialog. The statement tests start from params(), change what they are about, call
 * RevenueExpenseRows and compare rows, group subtotals and the result as twelve month amounts,
 * debit minus credit, given in cents. Tests that need other accounts add a plan of their own;
 * balance rows name an account code but no plan, so the added codes differ from those of the
 * shared books. Two further tests look at the sources of the December correction: the purge by
 * prefix and the stored document numbers.
 */
#include "reports/RevenueExpense.h"

#include "RevenueExpenseBooks.h"
#include "support/Builders.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace reports;
using namespace testsupport;

namespace {

Currency money(qint64 cents)
{
    return Currency::fromCents(cents);
}

// Months 1..12 from a month -> cents list.
MonthAmounts months(std::initializer_list<std::pair<int, qint64>> values)
{
    // Starts from zero in every month, so a list names only the months that hold something. Months
    // count from 1: {12, -50000} lands at index 11, and a 0 or 13 would write outside the array. A
    // month given twice keeps its last value.
    MonthAmounts out {};
    for (const auto& [month, cents] : values)
        out[std::size_t(month - 1)] = money(cents);
    return out;
}

class RevenueExpenseTest : public ::testing::Test
{
protected:
    TestDatabase db;

    void SetUp() override
    {
        insertCompany(c(), {StatementCompany, QStringLiteral("EMPRESA TESTE")});
        insertBranch(c(), {StatementCompany, QStringLiteral("000"), QStringLiteral("MATRIZ")});
        insertBranch(c(), {StatementCompany, QStringLiteral("001"), QStringLiteral("FILIAL")});
        buildRevenueExpenseBooks(c());
    }

    Connection& c() { return db.connection(); }

    static RevenueExpenseParams params()
    {
        RevenueExpenseParams p;
        p.company = StatementCompany;
        p.branch = QStringLiteral("000");
        p.plan = StatementPlan;
        p.classifierMask = QStringLiteral("9.9.99.99.9999");
        p.year = StatementYear;
        p.closingDocuments = {QStringLiteral("900"), QStringLiteral("901"), QString()};
        p.level = LevelChoice::Complete;
        return p;
    }

    // The reference points into s.rows, so the statement has to outlive it; a temporary would
    // leave it dangling. An unknown code throws, which the test framework reports as a failure of
    // that test.
    static const RevenueExpenseRow& row(const RevenueExpenseStatement& s, const char* code)
    {
        for (const RevenueExpenseRow& r : s.rows)
            if (r.code == QLatin1String(code))
                return r;
        throw std::out_of_range(code);
    }
};

} // namespace

TEST_F(RevenueExpenseTest, DecemberLosesTheClosingLinesOfTheBranchesItReads)
{
    const struct
    {
        const char* name;
        const char* branch;
        bool consolidate;
        // Lists of two and of three entries both occur, and a blank one purges nothing; the last
        // case shows that the position does not matter.
        QStringList documents;
        MonthAmounts sales;   // 3.1.01.01.0001
        MonthAmounts office;  // 4.1.01.01.0001
        MonthAmounts expense; // the level-1 row 4.0.00.00.0000
    } cases[] = {
        {"head office",
         "000",
         false,
         {QStringLiteral("900"), QStringLiteral("901")},
         months({{1, -100000}, {12, -50000}}),
         months({{2, 30000}}),
         months({{1, 10000}, {2, 20000}})},
        {"branch 001",
         "001",
         false,
         {QStringLiteral("900"), QStringLiteral("901")},
         months({{3, -20000}}),
         months({{4, 5000}}),
         months({{4, 5000}})},
        {"consolidated",
         "000",
         true,
         {QStringLiteral("900"), QStringLiteral("901")},
         months({{1, -100000}, {3, -20000}, {12, -50000}}),
         months({{2, 30000}, {4, 5000}}),
         months({{1, 10000}, {2, 20000}, {4, 5000}})},
        // Without documents December is shown as stored, closing lines included.
        {"no documents",
         "000",
         false,
         {QString(), QString(), QString()},
         months({{1, -100000}, {12, 100000}}),
         months({{2, 30000}, {12, -30000}}),
         months({{1, 10000}, {2, 20000}, {12, -30000}})},
        {"one document typed in the third field",
         "000",
         false,
         {QString(), QString(), QStringLiteral("901")},
         months({{1, -100000}, {12, 100000}}),
         months({{2, 30000}}),
         months({{1, 10000}, {2, 20000}})},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        RevenueExpenseParams p = params();
        p.branch = QString::fromLatin1(k.branch);
        p.consolidate = k.consolidate;
        p.closingDocuments = k.documents;
        const RevenueExpenseStatement s = RevenueExpenseRows(c(), p);
        // No other revenue account holds amounts, so these months must reappear unchanged in the
        // level-1 row, which therefore has to be purged as well. Head office December: stored
        // +1000.00 less the closing debit 1500.00 is -500.00; consolidated, +1200.00 less 1700.00
        // gives the same.
        EXPECT_EQ(row(s, "0313").months, k.sales);
        EXPECT_EQ(row(s, "0300").months, k.sales);
        EXPECT_EQ(row(s, "0413").months, k.office);
        // The expense top row adds 4.1.01.01.0002, +100.00 in January and -100.00 in February, so
        // the head office shows 300.00 - 100.00 = 200.00 in February. December vanishes once the
        // closing credit of 300.00 is taken out of the stored -300.00.
        EXPECT_EQ(row(s, "0400").months, k.expense);
    }
}

TEST_F(RevenueExpenseTest, PurgeOfOnePrefixInTheBranchesOfTheMonthValues)
{
    RevenueExpenseParams p = params();
    // The closing lines are gathered for the branches and documents in p, then asked for by
    // classifier prefix, so a top account gets the sum of the lines below it. After p changes, a
    // new call is needed, as for the consolidated case below.
    const ClosingDocumentsPurge headOffice = closingPurgeOf(c(), p);
    // Debits come first, then credits, both as positive amounts: revenue is closed by a debit,
    // expense by a credit.
    EXPECT_EQ(DecemberClosingPurge(headOffice, QStringLiteral("3")), (Purge {money(150000), Currency()}));
    EXPECT_EQ(DecemberClosingPurge(headOffice, QStringLiteral("4.1.01.01.0001")), (Purge {Currency(), money(30000)}));
    EXPECT_EQ(DecemberClosingPurge(headOffice, QStringLiteral("5")), Purge {});
    p.consolidate = true;
    const ClosingDocumentsPurge all = closingPurgeOf(c(), p);
    // 1500.00 of branch 000 plus 200.00 of branch 001; for the expenses 300.00 plus 50.00.
    EXPECT_EQ(DecemberClosingPurge(all, QStringLiteral("3")), (Purge {money(170000), Currency()}));
    EXPECT_EQ(DecemberClosingPurge(all, QStringLiteral("4")), (Purge {Currency(), money(35000)}));
    p.closingDocuments = {};
    EXPECT_EQ(DecemberClosingPurge(closingPurgeOf(c(), p), QStringLiteral("3")), Purge {});
}

TEST_F(RevenueExpenseTest, RowsGroupsAndResult)
{
    const RevenueExpenseStatement s = RevenueExpenseRows(c(), params());
    // Natures 2, 3 and 4 only, in classifier order.
    QStringList codes;
    for (const RevenueExpenseRow& r : s.rows)
        codes.append(r.code);
    // 0414 is listed although it does not print: the row stays in the statement and its prints
    // flag tells the report to leave it out.
    EXPECT_EQ(codes.join(' '), QStringLiteral("0300 0310 0311 0312 0313 0400 0410 0411 0412 0413 0414 0510 0513"));

    // The prefix is the classifier without its trailing zero groups: 3.1.01.00.0000 becomes
    // 3.1.01.
    EXPECT_EQ(row(s, "0300").prefix, QStringLiteral("3"));
    EXPECT_EQ(row(s, "0311").prefix, QStringLiteral("3.1.01"));
    EXPECT_EQ(row(s, "0313").prefix, QStringLiteral("3.1.01.01.0001"));
    // -1000.00 in January and -500.00 in December. The sum has to be taken after the closing lines
    // are gone: the stored year adds up to zero and would hide the account.
    EXPECT_EQ(row(s, "0313").yearSum, money(-150000));
    // A row whose year sums to zero is not printed, whatever its months hold.
    EXPECT_EQ(row(s, "0414").months, months({{1, 10000}, {2, -10000}}));
    EXPECT_FALSE(row(s, "0414").prints);
    EXPECT_TRUE(row(s, "0413").prints);

    ASSERT_EQ(s.groups.size(), 3u);
    EXPECT_EQ(s.groups[0].label, QStringLiteral("RECEITAS"));
    EXPECT_EQ(s.groups[0].subtotal, months({{1, -100000}, {12, -50000}}));
    EXPECT_EQ(s.groups[1].label, QStringLiteral("DESPESAS"));
    EXPECT_EQ(s.groups[1].subtotal, months({{1, 10000}, {2, 20000}}));
    // The cost group has no level-1 account: its label stays and nothing is added up.
    EXPECT_EQ(s.groups[2].label, QStringLiteral("SUBTOTAL"));
    // 0513 holds 70.00 in May, yet without a level-1 row nothing reaches the subtotal, and the
    // result below has no May amount either.
    EXPECT_EQ(s.groups[2].subtotal, MonthAmounts {});
    EXPECT_TRUE(row(s, "0513").prints);
    EXPECT_EQ(row(s, "0513").group, 2);
    // Revenue, expense and cost groups with their signs.
    EXPECT_EQ(s.result, months({{1, -90000}, {2, 20000}, {12, -50000}}));
}

TEST_F(RevenueExpenseTest, ALevelOneRowSummingToZeroStillFeedsTheSubtotalAndTheResult)
{
    // A second plan whose expense group moves out in January and back in February.
    const QString plan = QStringLiteral("003");
    insertPlan(c(), {plan, QStringLiteral("PLANO ZERADO")});
    const struct
    {
        const char *code, *classifier, *description, *nature;
    } accounts[] = {{"0700", "4.0.00.00.0000", "DESPESAS", "3"},
                    {"0701", "4.1.01.01.0001", "ALUGUEL", "3"},
                    {"0800", "3.0.00.00.0000", "RECEITAS", "2"},
                    {"0801", "3.1.01.01.0001", "VENDAS", "2"}};
    for (const auto& a : accounts) {
        insertAccount(
            c(),
            {plan, QString::fromLatin1(a.code), QString::fromLatin1(a.classifier), QString::fromLatin1(a.description)});
        AccountDetailsRow d;
        d.plan = plan;
        d.code = QString::fromLatin1(a.code);
        d.nature = QString::fromLatin1(a.nature);
        setAccountDetails(c(), d);
    }
    // Both levels get the same row because the balances are written directly, without a roll-up:
    // 400.00 debit in January and 400.00 credit in February, zero over the year.
    for (const char* code : {"0700", "0701"})
        insertBalance(c(),
                      {StatementCompany,
                       QStringLiteral("000"),
                       2025,
                       QString::fromLatin1(code),
                       {},
                       {{1, money(40000)}},
                       {{2, money(40000)}}});
    for (const char* code : {"0800", "0801"})
        insertBalance(
            c(),
            {StatementCompany, QStringLiteral("000"), 2025, QString::fromLatin1(code), {}, {}, {{3, money(1000)}}});

    RevenueExpenseParams p = params();
    p.plan = plan;
    p.year = 2025;
    const RevenueExpenseStatement s = RevenueExpenseRows(c(), p);
    ASSERT_EQ(s.rows.size(), 4u);
    EXPECT_FALSE(row(s, "0700").prints);
    EXPECT_FALSE(row(s, "0701").prints);
    ASSERT_EQ(s.groups.size(), 2u);
    // The expense codes come before the revenue codes here while their classifiers come after, so
    // DESPESAS as the second group shows that the order follows the classifier.
    EXPECT_EQ(s.groups[1].label, QStringLiteral("DESPESAS"));
    EXPECT_EQ(s.groups[1].subtotal, months({{1, 40000}, {2, -40000}}));
    // If the subtotal skipped rows that do not print, only the -10.00 of March would be left.
    EXPECT_EQ(s.result, months({{1, 40000}, {2, -40000}, {3, -1000}}));
}

TEST_F(RevenueExpenseTest, LevelChoicesUnderBothMasks)
{
    const struct
    {
        LevelChoice level;
        const char* printed;
    } fourDigit[] = {
        {LevelChoice::Complete, "0300 0310 0311 0312 0313 0400 0410 0411 0412 0413 0510 0513"},
        {LevelChoice::UpToLevel4, "0300 0310 0311 0312 0400 0410 0411 0412 0510"},
        {LevelChoice::UpToLevel3, "0300 0310 0311 0400 0410 0411 0510"},
    };
    const auto printed = [](const RevenueExpenseStatement& s) {
        QStringList out;
        for (const RevenueExpenseRow& r : s.rows)
            if (r.prints)
                out.append(r.code);
        return out.join(' ');
    };
    // 0414 is missing at every level because its year sums to zero. The level then cuts from the
    // bottom: UpToLevel4 drops the accounts of the last group, UpToLevel3 the fourth level as
    // well.
    for (const auto& k : fourDigit) {
        RevenueExpenseParams p = params();
        p.level = k.level;
        EXPECT_EQ(printed(RevenueExpenseRows(c(), p)), QString::fromLatin1(k.printed)) << int(k.level);
    }

    // The three-digit mask: one revenue chain of six levels.
    const QString plan = QStringLiteral("002");
    insertPlan(c(), {plan, QStringLiteral("PLANO TRES DIGITOS")});
    const QStringList classifiers = {QStringLiteral("3.0.0.00.00.000"),
                                     QStringLiteral("3.1.0.00.00.000"),
                                     QStringLiteral("3.1.1.00.00.000"),
                                     QStringLiteral("3.1.1.01.00.000"),
                                     QStringLiteral("3.1.1.01.01.000"),
                                     QStringLiteral("3.1.1.01.01.001")};
    for (int i = 0; i < classifiers.size(); ++i) {
        const QString code = QStringLiteral("90%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        insertAccount(c(), {plan, code, classifiers[i], QStringLiteral("CONTA ") + code});
        AccountDetailsRow d;
        d.plan = plan;
        d.code = code;
        d.nature = QStringLiteral("2");
        setAccountDetails(c(), d);
        // Each account gets its own credit of 1.00 in June, so each year sum is -1.00 and only the
        // level decides what prints.
        insertBalance(c(), {StatementCompany, QStringLiteral("000"), StatementYear, code, {}, {}, {{6, money(100)}}});
    }
    const struct
    {
        LevelChoice level;
        const char* printed;
    } threeDigit[] = {
        {LevelChoice::Complete, "9001 9002 9003 9004 9005 9006"},
        {LevelChoice::UpToLevel4, "9001 9002 9003 9004 9005"},
        {LevelChoice::UpToLevel3, "9001 9002 9003 9004"},
    };
    // With six levels instead of five the cut still counts from the bottom: UpToLevel4 drops only
    // the last group and prints five levels, down to 3.1.1.01.01, while UpToLevel3 prints four.
    for (const auto& k : threeDigit) {
        RevenueExpenseParams p = params();
        p.plan = plan;
        p.classifierMask = QStringLiteral("9.9.9.99.99.999");
        p.level = k.level;
        const RevenueExpenseStatement s = RevenueExpenseRows(c(), p);
        EXPECT_EQ(printed(s), QString::fromLatin1(k.printed)) << int(k.level);
        EXPECT_EQ(row(s, "9001").prefix, QStringLiteral("3"));
        EXPECT_EQ(row(s, "9005").prefix, QStringLiteral("3.1.1.01.01"));
        // The label is the description of the level-1 account, not a fixed word for revenue.
        EXPECT_EQ(s.groups.at(0).label, QStringLiteral("CONTA 9001"));
    }
}

TEST_F(RevenueExpenseTest, ClosingDocumentsOfTheYearFromTheEcdTable)
{
    c().exec(QStringLiteral("INSERT INTO SPED_DOCS VALUES (?, ?, ?, ?, ?, ?)"),
             {StatementCompany,
              StatementYear,
              QStringLiteral("1"),
              QStringLiteral("900"),
              QStringLiteral("901"),
              QString()});
    const std::array<QString, 3> expected {QStringLiteral("900"), QStringLiteral("901"), QString()};
    EXPECT_EQ(ClosingDocumentsOfYear(c(), StatementCompany, StatementYear), expected);
    // A year or a company without a row gives three blanks instead of an error, and blanks purge
    // nothing.
    EXPECT_EQ(ClosingDocumentsOfYear(c(), StatementCompany, 2023), (std::array<QString, 3> {}));
    EXPECT_EQ(ClosingDocumentsOfYear(c(), QStringLiteral("002"), StatementYear), (std::array<QString, 3> {}));
}
