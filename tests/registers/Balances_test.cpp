#include "registers/Balances.h"

#include "support/Builders.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <stdexcept>

using registers::CreateOpeningBalances;
using registers::OpeningBalancesRequest;
using registers::OpeningBalancesResult;

namespace {

const QString kCompany = QStringLiteral("001");
const QString kPlan = QStringLiteral("001");

} // namespace

// Three accounts of plan "001"; account "1101" has 2024 rows in both branches, "1102" in branch
// "001" only, and "2101" none.
class OpeningBalancesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Connection& c = db.connection();
        testsupport::insertCompany(c, {kCompany, QStringLiteral("EMPRESA")});
        testsupport::insertPlan(c, {kPlan, QStringLiteral("PLANO")});
        for (const char* code : {"2101", "1101", "1102"})
            testsupport::insertAccount(c, {kPlan, QString::fromLatin1(code), QString::fromLatin1(code)});
        testsupport::insertAccount(c, {QStringLiteral("002"), QStringLiteral("9999"), QStringLiteral("9")});
        testsupport::insertBalance(c,
                                   {kCompany,
                                    QStringLiteral("001"),
                                    2024,
                                    QStringLiteral("1101"),
                                    Currency::fromUnits(100),
                                    {{3, Currency::fromUnits(50)}},
                                    {{5, Currency::fromUnits(30)}}});
        testsupport::insertBalance(
            c, {kCompany, QStringLiteral("000"), 2024, QStringLiteral("1101"), Currency::fromCents(-1), {}, {}});
        // 0.10 + 0.20 read back as floating values must still give 0.30 to the cent.
        testsupport::insertBalance(c,
                                   {kCompany,
                                    QStringLiteral("001"),
                                    2024,
                                    QStringLiteral("1102"),
                                    Currency(),
                                    {{1, Currency::fromCents(10)}, {2, Currency::fromCents(20)}},
                                    {}});
    }

    OpeningBalancesResult run(bool rewrite, const registers::OpeningBalancesProgress& progress = {})
    {
        Transaction transaction(db.connection());
        const OpeningBalancesResult result = CreateOpeningBalances(
            db.connection(),
            {kCompany, 2025, kPlan, {QStringLiteral("000 - MATRIZ"), QStringLiteral("001")}, rewrite},
            progress);
        transaction.commit();
        return result;
    }

    Currency opening(const char* branch, const char* account)
    {
        return testsupport::balanceColumn(db.connection(),
                                          kCompany,
                                          QString::fromLatin1(branch),
                                          2025,
                                          QString::fromLatin1(account),
                                          QStringLiteral("S_SANT"));
    }

    testsupport::TestDatabase db;
};

TEST_F(OpeningBalancesTest, MissingRowsGetLastYearsDecemberBalance)
{
    std::vector<std::pair<int, int>> steps;
    const OpeningBalancesResult result = run(false, [&](int done, int total) { steps.emplace_back(done, total); });

    EXPECT_EQ(result, (OpeningBalancesResult {3, 6, 0}));
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>> {{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(opening("001", "1101"), Currency::fromUnits(120));
    EXPECT_EQ(opening("000", "1101"), Currency::fromCents(-1));
    EXPECT_EQ(opening("001", "1102"), Currency::fromCents(30));
    EXPECT_EQ(opening("000", "1102"), Currency());
    EXPECT_EQ(opening("001", "2101"), Currency());

    // The inserted row in its column order: company, year, account, opening, 24 zeros, branch.
    Query q =
        db.connection().query(QStringLiteral("SELECT * FROM CTBSALD2 WHERE S_ANO = ? AND S_CON = ? AND S_FIL = ?"),
                              {2025, QStringLiteral("1101"), QStringLiteral("001")});
    ASSERT_TRUE(q.next());
    ASSERT_EQ(q.fieldCount(), 29);
    EXPECT_EQ(q.text(0), kCompany);
    EXPECT_EQ(q.value(1).toInt(), 2025);
    EXPECT_EQ(q.text(2), QStringLiteral("1101"));
    EXPECT_EQ(q.money(3), Currency::fromUnits(120));
    for (int i = 4; i <= 27; ++i)
        EXPECT_EQ(q.money(i), Currency()) << i;
    EXPECT_EQ(q.text(28), QStringLiteral("001"));
    EXPECT_EQ(registers::AccountBalanceThroughMonth(registers::balanceRowFromQuery(q), 12), Currency::fromUnits(120));
}

TEST_F(OpeningBalancesTest, ExistingRowsAreRewrittenOnlyOnRequestAndOnlyWithAPreviousRow)
{
    Connection& c = db.connection();
    testsupport::insertBalance(c,
                               {kCompany,
                                QStringLiteral("001"),
                                2025,
                                QStringLiteral("1101"),
                                Currency::fromUnits(5),
                                {{1, Currency::fromUnits(7)}}});
    testsupport::insertBalance(c,
                               {kCompany, QStringLiteral("001"), 2025, QStringLiteral("2101"), Currency::fromUnits(9)});

    EXPECT_EQ(run(false), (OpeningBalancesResult {3, 4, 0}));
    EXPECT_EQ(opening("001", "1101"), Currency::fromUnits(5));
    EXPECT_EQ(opening("001", "2101"), Currency::fromUnits(9));

    // Every row exists now; only the three with a 2024 row ("1101" in both branches, "1102" in "001") change.
    EXPECT_EQ(run(true), (OpeningBalancesResult {3, 0, 3}));
    EXPECT_EQ(opening("001", "1101"), Currency::fromUnits(120));
    EXPECT_EQ(opening("001", "2101"), Currency::fromUnits(9));
    EXPECT_EQ(testsupport::balanceColumn(
                  c, kCompany, QStringLiteral("001"), 2025, QStringLiteral("1101"), QStringLiteral("S_DEB01")),
              Currency::fromUnits(7));
}

TEST_F(OpeningBalancesTest, RunsOnlyInsideTheCallersTransaction)
{
    Connection& c = db.connection();
    const OpeningBalancesRequest request {kCompany, 2025, kPlan, {QStringLiteral("001")}, false};
    EXPECT_THROW(CreateOpeningBalances(c, request), std::logic_error);
    {
        Transaction transaction(c);
        EXPECT_EQ(CreateOpeningBalances(c, request).inserted, 3);
    } // not committed
    EXPECT_EQ(testsupport::countRows(c, QStringLiteral("CTBSALD2")), 3);
}

// Two branch rows of one account, read from a join with CTBCONTA by column name and added: the
// consolidated balance through month 0 is the sum of both S_SANT, through month 12 the year's end.
TEST(BalancesByName, TwoBranchRowsThroughMonthZeroAndTwelve)
{
    testsupport::TestDatabase db;
    Connection& c = db.connection();
    testsupport::insertCompany(c, {kCompany, QStringLiteral("EMPRESA")});
    testsupport::insertPlan(c, {kPlan, QStringLiteral("PLANO")});
    testsupport::insertAccount(
        c, {kPlan, QStringLiteral("1101"), QStringLiteral("1.1.01.01.0001"), QStringLiteral("CAIXA")});
    testsupport::insertBalance(c,
                               {kCompany,
                                QStringLiteral("000"),
                                2024,
                                QStringLiteral("1101"),
                                Currency::fromCents(10050),
                                {{1, Currency::fromCents(1)}, {12, Currency::fromUnits(3)}},
                                {{6, Currency::fromCents(25)}}});
    testsupport::insertBalance(c,
                               {kCompany,
                                QStringLiteral("001"),
                                2024,
                                QStringLiteral("1101"),
                                Currency::fromCents(-50),
                                {{2, Currency::fromUnits(10)}},
                                {{12, Currency::fromUnits(1)}}});
    Query q =
        c.query(QStringLiteral("SELECT C_CL, S_FIL, S_CRE12, S_SANT, S_DEB12, S_DEB01, S_DEB02, S_DEB03, S_DEB04, "
                               "S_DEB05, S_DEB06, S_DEB07, S_DEB08, S_DEB09, S_DEB10, S_DEB11, S_CRE01, S_CRE02, "
                               "S_CRE03, S_CRE04, S_CRE05, S_CRE06, S_CRE07, S_CRE08, S_CRE09, S_CRE10, S_CRE11 "
                               "FROM CTBCONTA, CTBSALD2 WHERE C_PC = ? AND S_EMP = ? AND S_ANO = ? AND S_CON = C_CO "
                               "ORDER BY S_FIL"),
                {kPlan, kCompany, 2024});
    QList<registers::BalanceRow> rows;
    while (q.next())
        rows.append(registers::balanceRowByName(q));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].debits[11], Currency::fromUnits(3));
    EXPECT_EQ(rows[1].credits[11], Currency::fromUnits(1));
    EXPECT_EQ(registers::AccountBalanceThroughMonth(rows, 0), Currency::fromUnits(100));
    EXPECT_EQ(registers::AccountBalanceThroughMonth(rows, 12), Currency::fromCents(10000 + 1 + 300 - 25 + 1000 - 100));
    registers::BalanceRow sum;
    for (const registers::BalanceRow& r : rows)
        sum += r;
    EXPECT_EQ(registers::AccountBalanceThroughMonth(sum, 12), registers::AccountBalanceThroughMonth(rows, 12));
}
