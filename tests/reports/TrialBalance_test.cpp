/*
 * Runs the trial balance on books built in a test database and checks its rows and summary. A test
 * describes a period, a branch and filters in a TrialBalanceParams, and run() turns them into a
 * TrialBalance. The figures are compared either with a second calculation made here from the
 * posted lines or with amounts counted by hand. Debits count as positive and credits as negative
 * throughout, so a closing balance is opening plus debits less credits. Some tests change the
 * database between two runs to see what the change does to the report.
 */
#include "reports/TrialBalance.h"

#include "journal/AccountHierarchy.h"

#include "TrialBalanceBooks.h"
#include "support/Builders.h"
#include "support/TestDatabase.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

using namespace reports;
using namespace testsupport;

namespace {

// The groups between the dots are the levels of the chart: five in Mask, six in Mask2.
const QString Mask = QStringLiteral("9.9.99.99.9999");
const QString Mask2 = QStringLiteral("9.9.9.99.99.999");

class TrialBalanceTest : public ::testing::Test
{
protected:
    // GoogleTest makes a new fixture object for each test, so the books are built again before
    // each one and a test may insert or delete rows.
    void SetUp() override { buildTrialBalanceBooks(db.connection(), true); }

    // Fills in only the company, branch, plan, mask and period. Consolidation, purge lists,
    // filters and classifier range keep the defaults of TrialBalanceParams until a test sets them.
    static TrialBalanceParams params(PeriodMonth from, PeriodMonth to, const QString& branch = QStringLiteral("000"))
    {
        TrialBalanceParams p;
        p.company = BooksCompany;
        p.branch = branch;
        p.plan = BooksPlan;
        p.classifierMask = Mask;
        p.initial = from;
        p.final = to;
        return p;
    }

    // Reads through the same connection that the tests write to, so a second call sees rows
    // inserted or deleted since the first.
    TrialBalance run(const TrialBalanceParams& p) { return TrialBalanceRows(db.connection(), p); }

    TestDatabase db;
};

// The opening is signed, negative for a credit balance, while debits and credits are both kept as
// plain amounts.
struct Figures
{
    Currency opening, debits, credits;
};

// The figures straight from the posted lines: an account's amounts are those of its own lines and
// of the lines of every account below it.
QHash<QString, Figures> expectedFigures(const TrialBalanceParams& p)
{
    // Puts year and month into one number that sorts by date: 11/2023 becomes 202311 and 2/2024
    // becomes 202402, so periods across years compare with a plain less-than.
    const auto ym = [](int y, int m) { return y * 100 + m; };
    const int start = ym(p.initial.year, p.initial.month);
    const int end = ym(p.final.year, p.final.month);
    QHash<QString, QString> classOf;
    for (const BooksAccount& a : booksAccounts())
        classOf[a.code] = a.classifier;
    QHash<QString, Figures> out;
    for (const BooksLine& l : booksLines()) {
        if (!p.consolidate && l.branch != p.branch)
            continue;
        const int at = ym(l.date.year(), l.date.month());
        // Each purge list belongs to the year of its own end of the period. When both ends fall in
        // one year a document may be in both lists, and the "or" still counts it once.
        const bool named = (l.date.year() == p.initial.year && p.purgeInitial.contains(l.document)) ||
            (l.date.year() == p.final.year && p.purgeFinal.contains(l.document));
        // Only December lines can be purged; a document of the same number in another month stays
        // in the movement.
        const bool purged = l.date.month() == 12 && named;
        // A line belongs to its own account and to each account above it, so the account's own
        // classifier joins its parents. The parents are worked out with Mask, not with the mask in
        // the parameters, so this helper suits only the books of the first mask.
        QStringList owners = journal::ParentClassifiers(classOf[l.account], Mask);
        owners.append(classOf[l.account]);
        for (const BooksAccount& a : booksAccounts()) {
            if (!owners.contains(a.classifier))
                continue;
            Figures& f = out[a.code];
            const Currency signedAmount = l.debit ? l.amount : -l.amount;
            // With the final month first, 07/2024 to 03/2024, start is 202407 and end 202403:
            // lines before July all go to the opening and no later line can reach the movement.
            if (at < start)
                f.opening += signedAmount;
            else if (at <= end && !purged)
                (l.debit ? f.debits : f.credits) += l.amount;
        }
    }
    return out;
}

void expectFiguresOf(const TrialBalance& tb, const TrialBalanceParams& p, const char* label)
{
    const QHash<QString, Figures> expected = expectedFigures(p);
    // Every account must have a row, also those that do not print. A failed ASSERT leaves only
    // this helper, so the caller goes on to its next case.
    ASSERT_EQ(tb.rows.size(), std::size_t(booksAccounts().size())) << label;
    for (const TrialBalanceRow& r : tb.rows) {
        // An account without lines has no entry in the hash, and value() then gives default
        // figures, so its row is still compared.
        const Figures e = expected.value(r.code);
        EXPECT_EQ(r.opening, e.opening) << label << " " << r.code.toStdString();
        EXPECT_EQ(r.debits, e.debits) << label << " " << r.code.toStdString();
        EXPECT_EQ(r.credits, e.credits) << label << " " << r.code.toStdString();
        EXPECT_EQ(r.closing, e.opening + e.debits - e.credits) << label << " " << r.code.toStdString();
        EXPECT_EQ(r.result, e.debits - e.credits) << label << " " << r.code.toStdString();
    }
}

// The reference points into the given trial balance. A caller that passes the result of run()
// directly must copy the row or finish with it in the same statement. An unknown code throws,
// which fails the test.
const TrialBalanceRow& rowOf(const TrialBalance& tb, const char* code)
{
    for (const TrialBalanceRow& r : tb.rows)
        if (r.code == QLatin1String(code))
            return r;
    throw std::out_of_range(code);
}

// Keeps the order of the rows, so the comparisons made with this list check order as well as
// content.
QStringList printedCodes(const TrialBalance& tb)
{
    QStringList out;
    for (const TrialBalanceRow& r : tb.rows)
        if (r.prints)
            out.append(r.code);
    return out;
}

// Both ends are included and the numbers are padded to four digits: codes(1, 3) gives 0001, 0002
// and 0003.
QStringList codes(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out.append(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
    return out;
}

} // namespace

// Every account's figures against the posted lines, over the period and purge cases.
TEST_F(TrialBalanceTest, FiguresFollowThePostedLines)
{
    const struct
    {
        const char* label;
        PeriodMonth from, to;
        const char* branch;
        bool consolidate;
        // purgeA goes with the initial month's year and purgeB with the final month's. For 03/2023
        // to 02/2024, a document in purgeA can therefore lose only lines of December 2023.
        QStringList purgeA, purgeB;
    } cases[] = {
        {"two years, no purge", {11, 2023}, {2, 2024}, "000", false, {}, {}},
        {"two years, branch", {11, 2023}, {2, 2024}, "001", false, {}, {}},
        {"initial month 1", {1, 2024}, {12, 2024}, "000", true, {}, {}},
        {"closing of 2023, head office", {11, 2023}, {2, 2024}, "000", false, {QStringLiteral("900")}, {}},
        {"closing of 2023, branch only", {11, 2023}, {2, 2024}, "001", false, {QStringLiteral("900")}, {}},
        {"closing of 2023, consolidated", {11, 2023}, {2, 2024}, "000", true, {QStringLiteral("900")}, {}},
        {"closing of 2024, in both groups",
         {1, 2024},
         {12, 2024},
         "000",
         true,
         {QStringLiteral("901"), QStringLiteral("")},
         {QStringLiteral("901"), QStringLiteral("902")}},
        {"documents not in the period's year", {3, 2023}, {2, 2024}, "000", true, {QStringLiteral("902")}, {}},
        {"period inside one year", {3, 2024}, {6, 2024}, "000", false, {}, {}},
        {"final month first", {7, 2024}, {3, 2024}, "000", true, {}, {}},
    };
    for (const auto& c : cases) {
        TrialBalanceParams p = params(c.from, c.to, QString::fromLatin1(c.branch));
        p.consolidate = c.consolidate;
        p.purgeInitial = c.purgeA;
        p.purgeFinal = c.purgeB;
        expectFiguresOf(run(p), p, c.label);
    }
}

// Balance rows find their account by code, and a row whose code the chart lacks adds to no
// account; every other account keeps its figures.
TEST_F(TrialBalanceTest, BalanceRowsFindTheirAccountByCode)
{
    Connection& c = db.connection();
    TrialBalanceParams p = params({1, 2024}, {12, 2024});
    // The balances inserted below belong to branch 001 while the parameters ask for 000, so only a
    // consolidated run takes them in.
    p.consolidate = true;
    const TrialBalance before = run(p);

    insertAccount(c,
                  {.plan = BooksPlan,
                   .code = QStringLiteral("7771"),
                   .classifier = QStringLiteral("8.1.01.01.0001"),
                   .description = QStringLiteral("CONTA NOVA")});
    // Account 7771 was just added to the chart and ZZZZ9 is not in it; both get the same amounts,
    // so any leak from ZZZZ9 would show in another row.
    for (const char* account : {"7771", "ZZZZ9"})
        insertBalance(c,
                      {.company = BooksCompany,
                       .branch = QStringLiteral("001"),
                       .year = 2024,
                       .account = QString::fromLatin1(account),
                       .opening = Currency::fromCents(500),
                       .debits = {{3, Currency::fromCents(12000)}},
                       .credits = {{12, Currency::fromCents(4000)}}});
    const TrialBalance after = run(p);

    // One row more, not two: the balance of ZZZZ9 makes no row of its own. The loop compares by
    // position, which needs the new account to come after all the others.
    ASSERT_EQ(after.rows.size(), before.rows.size() + 1);
    for (std::size_t i = 0; i < before.rows.size(); ++i)
        EXPECT_EQ(after.rows[i], before.rows[i]) << before.rows[i].code.toStdString();
    const TrialBalanceRow& added = after.rows.back();
    EXPECT_EQ(added.code, QStringLiteral("7771"));
    EXPECT_EQ(added.opening, Currency::fromCents(500));
    EXPECT_EQ(added.debits, Currency::fromCents(12000));
    EXPECT_EQ(added.credits, Currency::fromCents(4000));
    // 500 opening plus 12000 debits less 4000 credits, in cents.
    EXPECT_EQ(added.closing, Currency::fromCents(8500));
}

// The hand-counted figures of the head office's sales account over 11/2023 - 02/2024, and what the
// purge takes from it and from its parents.
TEST_F(TrialBalanceTest, ClosingDocumentsComeOutOfTheMovementOfTheirBranches)
{
    TrialBalanceParams p = params({11, 2023}, {2, 2024});
    // The row is copied because the trial balance it comes from is gone at the end of this
    // statement.
    const TrialBalanceRow plain = rowOf(run(p), "0016");
    EXPECT_EQ(plain.opening, Currency::fromUnits(-1000));
    EXPECT_EQ(plain.debits, Currency::fromUnits(1500));
    EXPECT_EQ(plain.credits, Currency::fromUnits(500));

    p.purgeInitial = {QStringLiteral("900")};
    const TrialBalance purged = run(p);
    for (const char* code : {"0016", "0015", "0012"}) {
        const TrialBalanceRow& r = rowOf(purged, code);
        EXPECT_EQ(r.purgedDebits, Currency::fromUnits(1500)) << code;
        EXPECT_EQ(r.purgedCredits, Currency()) << code;
        EXPECT_EQ(r.debits, Currency()) << code;
        // Before the purge the account closes at zero: -1000 + 1500 - 500. Without the purged
        // debit of 1500 it closes at -1500.
        EXPECT_EQ(r.closing, Currency::fromUnits(-1500)) << code;
    }
    // The branch's closing line of the expense account is not the head office's.
    EXPECT_EQ(rowOf(purged, "0021").purgedCredits, Currency());
    p.consolidate = true;
    EXPECT_EQ(rowOf(run(p), "0021").purgedCredits, Currency::fromUnits(200));
    // Without December in the period nothing is taken out.
    p.final = {11, 2023};
    // Document 900 is still named and 2023 is still the initial year, so the end in November is
    // what keeps the December lines out.
    p.initial = {1, 2023};
    const TrialBalance noDecember = run(p);
    for (const TrialBalanceRow& r : noDecember.rows) {
        EXPECT_EQ(r.purgedDebits, Currency()) << r.code.toStdString();
        EXPECT_EQ(r.purgedCredits, Currency()) << r.code.toStdString();
    }
}

// A document named in both groups of one year is taken out once.
TEST_F(TrialBalanceTest, ADocumentInBothGroupsIsPurgedOnce)
{
    // Both ends lie in 2024, so both lists look at the same December lines. Taking 901 out twice
    // would give 1998 purged and leave debits of -999.
    TrialBalanceParams p = params({1, 2024}, {12, 2024});
    p.purgeInitial = {QStringLiteral("901")};
    p.purgeFinal = {QStringLiteral("901")};
    const TrialBalanceRow r = rowOf(run(p), "0016");
    EXPECT_EQ(r.purgedDebits, Currency::fromUnits(999));
    EXPECT_EQ(r.debits, Currency());
    EXPECT_EQ(r.credits, Currency::fromUnits(999));
}

// For a period that starts in month 1 the opening is the stored S_SANT alone, with no movement
// added to it.
TEST_F(TrialBalanceTest, OpeningAtMonthOneIsTheYearsOpeningBalance)
{
    // The sum has no condition on the branch, so it matches only a consolidated run.
    Query q = db.connection().query(
        QStringLiteral("SELECT SUM(S_SANT) FROM CTBSALD2 WHERE S_EMP = ? AND S_ANO = ? AND S_CON = ?"),
        {BooksCompany, 2024, QStringLiteral("0005")});
    ASSERT_TRUE(q.next());
    TrialBalanceParams p = params({1, 2024}, {1, 2024});
    p.consolidate = true;
    const TrialBalanceRow r = rowOf(run(p), "0005");
    EXPECT_EQ(r.opening, q.money(0));
    EXPECT_EQ(r.opening, Currency::fromUnits(1000 - 200 + 500));
}

// Which rows print, by movement filter and level choice, under both masks and another one.
TEST_F(TrialBalanceTest, FiltersAndLevels)
{
    // "All" is not the two movement filters put together: 0006 to 0011 and 0017 to 0021 print only
    // under WithoutMovement. The limits also depend on the mask. Under Mask, UpToLevel4 keeps four
    // levels, but under Mask2 it keeps five of the six (5001 to 5005), and UpToLevel3 keeps four.
    // SummaryOnly prints no row at all.
    const struct
    {
        const char* label;
        QString plan, mask;
        PeriodMonth from, to;
        const char* branch;
        MovementFilter movement;
        LevelChoice level;
        QStringList printed;
    } cases[] = {
        {"all",
         BooksPlan,
         Mask,
         {1, 2024},
         {2, 2024},
         "001",
         MovementFilter::All,
         LevelChoice::Complete,
         codes(1, 5) + codes(12, 16) + codes(22, 26)},
        {"with movement",
         BooksPlan,
         Mask,
         {1, 2024},
         {2, 2024},
         "001",
         MovementFilter::WithMovement,
         LevelChoice::Complete,
         codes(1, 5) + codes(12, 16)},
        {"without movement",
         BooksPlan,
         Mask,
         {1, 2024},
         {2, 2024},
         "001",
         MovementFilter::WithoutMovement,
         LevelChoice::Complete,
         codes(6, 11) + codes(17, 26)},
        {"level 4",
         BooksPlan,
         Mask,
         {1, 2024},
         {2, 2024},
         "001",
         MovementFilter::All,
         LevelChoice::UpToLevel4,
         codes(1, 4) + codes(12, 15) + codes(22, 25)},
        {"level 3",
         BooksPlan,
         Mask,
         {1, 2024},
         {2, 2024},
         "001",
         MovementFilter::All,
         LevelChoice::UpToLevel3,
         codes(1, 3) + codes(12, 14) + codes(22, 24)},
        {"summary only",
         BooksPlan,
         Mask,
         {1, 2024},
         {2, 2024},
         "001",
         MovementFilter::All,
         LevelChoice::SummaryOnly,
         {}},
        {"second mask, all",
         BooksPlan2,
         Mask2,
         {1, 2024},
         {1, 2024},
         "000",
         MovementFilter::All,
         LevelChoice::Complete,
         codes(5001, 5006)},
        {"second mask, level 4",
         BooksPlan2,
         Mask2,
         {1, 2024},
         {1, 2024},
         "000",
         MovementFilter::All,
         LevelChoice::UpToLevel4,
         codes(5001, 5005)},
        {"second mask, level 3",
         BooksPlan2,
         Mask2,
         {1, 2024},
         {1, 2024},
         "000",
         MovementFilter::All,
         LevelChoice::UpToLevel3,
         codes(5001, 5004)},
        {"second mask, without movement",
         BooksPlan2,
         Mask2,
         {1, 2024},
         {1, 2024},
         "000",
         MovementFilter::WithoutMovement,
         LevelChoice::Complete,
         {}},
        {"another mask ignores levels",
         BooksPlan2,
         QStringLiteral("99999"),
         {1, 2024},
         {1, 2024},
         "000",
         MovementFilter::All,
         LevelChoice::UpToLevel3,
         codes(5001, 5006)},
    };
    for (const auto& c : cases) {
        TrialBalanceParams p = params(c.from, c.to, QString::fromLatin1(c.branch));
        p.plan = c.plan;
        p.classifierMask = c.mask;
        p.movement = c.movement;
        p.level = c.level;
        EXPECT_EQ(printedCodes(run(p)), c.printed) << c.label;
    }
}

TEST_F(TrialBalanceTest, LevelsPrefixesAndTheClassifierRange)
{
    TrialBalanceParams p = params({1, 2024}, {1, 2024});
    p.plan = BooksPlan2;
    p.classifierMask = Mask2;
    const TrialBalance tb = run(p);
    const QStringList prefixes = {QStringLiteral("1"),
                                  QStringLiteral("1.1"),
                                  QStringLiteral("1.1.1"),
                                  QStringLiteral("1.1.1.01"),
                                  QStringLiteral("1.1.1.01.01"),
                                  QStringLiteral("1.1.1.01.01.001")};
    // Stops the test before the loop below indexes six rows that may not be there.
    ASSERT_EQ(tb.rows.size(), std::size_t(6));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tb.rows[i].level, i + 1);
        EXPECT_EQ(tb.rows[i].prefix, prefixes[i]);
        EXPECT_EQ(tb.rows[i].lastLevel, i == 5);
    }
    // Under a mask that is neither of the two, levels are not worked out: each row gets level 0,
    // its whole classifier as prefix and counts as last level. That is why the level choice hides
    // nothing there.
    p.classifierMask = QStringLiteral("99999");
    for (const TrialBalanceRow& r : run(p).rows) {
        EXPECT_EQ(r.level, 0);
        EXPECT_TRUE(r.lastLevel);
        EXPECT_EQ(r.prefix, r.classifier);
    }

    // This collects every row, printed or not, because accounts outside the range must be missing
    // from the result and not just hidden.
    TrialBalanceParams range = params({1, 2024}, {2, 2024});
    range.classifierFrom = QStringLiteral("2.0.00.00.0000");
    range.classifierTo = QStringLiteral("3.1.01.01.0000");
    QStringList inRange;
    for (const TrialBalanceRow& r : run(range).rows)
        inRange.append(r.code);
    EXPECT_EQ(inRange, codes(7, 15));
}

// The summary takes every top account, also with "Somente o Resumo" and the proposed group names.
TEST_F(TrialBalanceTest, SummaryOfTheSixGroups)
{
    TrialBalanceParams p = params({11, 2023}, {2, 2024});
    p.consolidate = true;
    // No row prints under this choice, but the rows are still there with their figures, so the
    // summary can be compared with them.
    p.level = LevelChoice::SummaryOnly;
    const TrialBalance tb = run(p);
    const TrialBalanceSummary& s = tb.summary;
    EXPECT_EQ(s.groupNames[0], QStringLiteral("A T I V O"));
    EXPECT_EQ(s.groupNames[1], QStringLiteral("P A S S I V O"));
    // Each group is paired with its top account in the books. Costs has none here and is expected
    // to be zero further down.
    const struct
    {
        SummaryGroup group;
        const char* top;
    } tops[] = {{SummaryGroup::Assets, "0001"},
                {SummaryGroup::Liabilities, "0007"},
                {SummaryGroup::Revenue, "0012"},
                {SummaryGroup::Expenses, "0017"},
                {SummaryGroup::Result, "0022"}};
    for (const auto& t : tops) {
        EXPECT_EQ(s.balance(t.group), rowOf(tb, t.top).closing) << t.top;
        EXPECT_EQ(s.period(t.group), rowOf(tb, t.top).result) << t.top;
        // Without this, a group that was never filled could pass by matching an account whose
        // closing is also zero.
        EXPECT_NE(s.balance(t.group), Currency()) << t.top;
    }
    EXPECT_EQ(s.balance(SummaryGroup::Costs), Currency());
    // Revenue and expenses are added, not subtracted, because the amounts already carry their
    // sign.
    EXPECT_EQ(s.resultOfPeriod(), rowOf(tb, "0012").result + rowOf(tb, "0017").result);
    EXPECT_EQ(s.accumulatedResult(), rowOf(tb, "0012").closing + rowOf(tb, "0017").closing);
    // Balanced books: nothing left over.
    EXPECT_EQ(s.difference(), Currency());

    // Without the parameters row no group is known and the labels keep their defaults.
    db.connection().exec(QStringLiteral("DELETE FROM CTBPARA2 WHERE C_COD = ?"), {BooksCompany});
    const TrialBalanceSummary bare = run(p).summary;
    EXPECT_EQ(bare.groupNames[0], QStringLiteral("ATIVO"));
    EXPECT_EQ(bare.groupNames[3], QStringLiteral("DESPESAS"));
    for (std::size_t g = 0; g < 6; ++g) {
        EXPECT_EQ(bare.accumulated[g], Currency()) << g;
        EXPECT_EQ(bare.periodResult[g], Currency()) << g;
    }
}
