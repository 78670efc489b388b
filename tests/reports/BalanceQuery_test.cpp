/*
 * Checks the queries behind the balance query form directly against the database, without any
 * window. The fixture stores one company with three branches and the same chart in each, and a
 * parameter builder narrows a query to a month, with or without consolidation. One group of tests
 * covers the account rows: their amounts, their order and the branches they come from. The other
 * covers the group result, from the sums by top account to the texts and names that are shown.
 * Debit balances are positive and credit balances negative throughout, so balanced books add up to
 * zero.
 */
#include "reports/BalanceQuery.h"

#include "SmallBooks.h"
#include "support/Builders.h"
#include "support/TestDatabase.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace reports;
using namespace testsupport;

namespace {

const QString Mask = QStringLiteral("9.9.99.99.9999");

// Whole currency units, not cents: units(1000) is the 1,000.00 of the formatted texts.
Currency units(qint64 n)
{
    return Currency::fromUnits(n);
}

class BalanceQueryTest : public ::testing::Test
{
protected:
    // Three branches are filled even though most tests ask for 000 alone, so a query that ignored
    // the branch would show up as extra rows or wrong sums.
    void SetUp() override
    {
        Connection& c = db.connection();
        insertCompany(c, {SmallCompany, QStringLiteral("EMPRESA TESTE")});
        for (const char* b : {"000", "001", "002"})
            insertBranch(c, {SmallCompany, QString::fromLatin1(b), QStringLiteral("FILIAL")});
        insertYear(c, {SmallCompany, SmallYear, chart.plan});
        buildSmallBooks(c, chart, {QStringLiteral("000"), QStringLiteral("001"), QStringLiteral("002")});
    }

    // The branch stays 000 when consolidating; the flag alone widens the query. The month is
    // passed on unchecked, which lets a test ask for month 0 or 13.
    BalanceQueryParams params(int month, bool consolidate = false) const
    {
        BalanceQueryParams p;
        p.company = SmallCompany;
        p.branch = QStringLiteral("000");
        p.consolidate = consolidate;
        p.plan = chart.plan;
        p.classifierMask = Mask;
        p.year = SmallYear;
        p.month = month;
        return p;
    }

    // A later row replaces an earlier one with the same code, so this suits a single branch's
    // list. A consolidated list would keep one branch per account.
    QHash<QString, BalanceQueryRow> byCode(const QList<BalanceQueryRow>& rows) const
    {
        QHash<QString, BalanceQueryRow> out;
        for (const BalanceQueryRow& r : rows)
            out.insert(r.code, r);
        return out;
    }

    TestDatabase db;
    SmallChart chart;
};

} // namespace

TEST_F(BalanceQueryTest, PreviousMovementAndFinalOfTheMonth)
{
    // In each case final = previous + debit - credit, with the debit and credit columns themselves
    // positive. For suppliers in May that is -1000 + 0 - 120 = -1120. Cash ends January at 1500
    // and enters May at 1300, so the months between also count in the previous balance.
    const struct
    {
        int month;
        QString code;
        Currency previous, debit, credit, final;
    } cases[] = {
        // January: the previous balance is the opening balance.
        {1, chart.cash, units(1000), units(500), {}, units(1500)},
        {1, chart.sales, {}, {}, units(500), units(-500)},
        {1, chart.suppliers, units(-1000), {}, {}, units(-1000)},
        // May: the months before add up, the month itself is apart.
        {5, chart.cash, units(1300), units(300), {}, units(1600)},
        {5, chart.sales, units(-500), {}, units(300), units(-800)},
        {5, chart.suppliers, units(-1000), {}, units(120), units(-1120)},
        {5, chart.rent, units(200), {}, {}, units(200)},
        {5, chart.result, {}, {}, {}, {}},
    };
    for (const auto& k : cases) {
        const QHash<QString, BalanceQueryRow> rows =
            byCode(BalanceQueryRows(db.connection(), params(k.month), BalanceQueryOrder::Code));
        // An account with no amounts, such as the result account in May, must still have its row.
        // The check stops the test here because value() would otherwise supply a default row.
        ASSERT_TRUE(rows.contains(k.code)) << k.code.toStdString();
        const BalanceQueryRow& r = rows.value(k.code);
        SCOPED_TRACE(k.code.toStdString() + " month " + std::to_string(k.month));
        EXPECT_EQ(r.previous, k.previous);
        EXPECT_EQ(r.debit, k.debit);
        EXPECT_EQ(r.credit, k.credit);
        EXPECT_EQ(r.final, k.final);
        EXPECT_EQ(r.branch, QStringLiteral("000"));
    }
}

TEST_F(BalanceQueryTest, FirstThreeTitlesOrderTheRows)
{
    // The same May query runs for each order, so the lists can differ in sequence but not in
    // content.
    const auto codes = [this](BalanceQueryOrder order) {
        QStringList out;
        for (const BalanceQueryRow& r : BalanceQueryRows(db.connection(), params(5), order))
            out.append(r.code);
        return out;
    };
    const QStringList byCodeOrder = {QStringLiteral("0900"),
                                     QStringLiteral("1000"),
                                     QStringLiteral("1001"),
                                     QStringLiteral("2000"),
                                     QStringLiteral("2001"),
                                     QStringLiteral("3000"),
                                     QStringLiteral("3001"),
                                     QStringLiteral("4000"),
                                     QStringLiteral("5000"),
                                     QStringLiteral("6000")};
    // ALUGUEL's code comes first, its classifier after DESPESA's.
    const QStringList byClassifier = {QStringLiteral("1000"),
                                      QStringLiteral("1001"),
                                      QStringLiteral("2000"),
                                      QStringLiteral("2001"),
                                      QStringLiteral("3000"),
                                      QStringLiteral("3001"),
                                      QStringLiteral("4000"),
                                      QStringLiteral("0900"),
                                      QStringLiteral("5000"),
                                      QStringLiteral("6000")};
    // ALUGUEL, ATIVO, CAIXA, CUSTO, DESPESA, FORNECEDORES, PASSIVO, RECEITA, RESULTADO, VENDAS
    const QStringList byDescription = {QStringLiteral("0900"),
                                       QStringLiteral("1000"),
                                       QStringLiteral("1001"),
                                       QStringLiteral("5000"),
                                       QStringLiteral("4000"),
                                       QStringLiteral("2001"),
                                       QStringLiteral("2000"),
                                       QStringLiteral("3000"),
                                       QStringLiteral("6000"),
                                       QStringLiteral("3001")};
    EXPECT_EQ(codes(balanceQueryOrderOfColumn(0)), byCodeOrder);
    EXPECT_EQ(codes(balanceQueryOrderOfColumn(1)), byClassifier);
    EXPECT_EQ(codes(balanceQueryOrderOfColumn(2)), byDescription);
    // Columns 3 to 6 hold the amounts, and clicking their titles asks the query for no order.
    for (int column = 3; column <= 6; ++column)
        EXPECT_EQ(balanceQueryOrderOfColumn(column), BalanceQueryOrder::None) << column;
    // Without an order the database may return the rows in any sequence, so they are sorted before
    // the comparison. The codes have equal length, which makes text order the same as code order.
    QStringList unordered = codes(BalanceQueryOrder::None);
    unordered.sort();
    EXPECT_EQ(unordered, byCodeOrder);
}

TEST_F(BalanceQueryTest, ConsolidationListsEveryBranchRowApart)
{
    const QList<BalanceQueryRow> rows = BalanceQueryRows(db.connection(), params(5, true), BalanceQueryOrder::Code);
    // Ten accounts in three branches.
    ASSERT_EQ(rows.size(), 30);
    QHash<QString, QStringList> branchesOf;
    for (const BalanceQueryRow& r : rows)
        branchesOf[r.code].append(r.branch);
    for (auto it = branchesOf.cbegin(); it != branchesOf.cend(); ++it) {
        QStringList branches = it.value();
        // The query was ordered by code, which says nothing about the sequence of branches within
        // one code.
        branches.sort();
        EXPECT_EQ(branches, QStringList({QStringLiteral("000"), QStringLiteral("001"), QStringLiteral("002")}))
            << it.key().toStdString();
    }
    // The branch's cash stands on its own row, not added to the head office's.
    QHash<QString, Currency> cashOf;
    for (const BalanceQueryRow& r : rows) {
        if (r.code == chart.cash)
            cashOf.insert(r.branch, r.final);
    }
    EXPECT_EQ(cashOf.value(QStringLiteral("000")), units(1600));
    EXPECT_EQ(cashOf.value(QStringLiteral("001")), units(50));
    // Branch 002 has the account but no balance. A missing row would also read as zero here; that
    // its row exists is checked by the loop above.
    EXPECT_EQ(cashOf.value(QStringLiteral("002")), Currency());
}

TEST_F(BalanceQueryTest, GroupResultOfTheMonthAndItsRows)
{
    const GroupResult g = LoadGroupResult(db.connection(), params(5));
    // The first list is the month's movement, debit less credit, and the second the balance at its
    // end. Both run by top account: assets, liabilities, revenue, expense, cost and result,
    // matching chart codes 1000 to 6000.
    const GroupResult expected {{units(300), units(-120), units(-300), {}, units(120), {}},
                                {units(1600), units(-1120), units(-800), units(200), units(120), {}}};
    EXPECT_EQ(g, expected);
    // Revenue, expense and cost make up the result: -300 + 0 + 120 = -180 for the month and -800 +
    // 200 + 120 = -480 accumulated.
    EXPECT_EQ(g.periodResult(), units(-180));
    EXPECT_EQ(g.accumulatedResult(), units(-480));
    // Balanced books: the difference is the accumulated result with the other sign.
    EXPECT_EQ(g.difference(), -g.accumulatedResult());

    const std::array<QString, 5> names = GroupResultNames(db.connection(), SmallCompany);
    const QList<GroupResultRow> rows = GroupResultRows(g, names);
    // The rows run from cost up to assets, against the order of the names. In each pair the debit
    // text comes first and the credit text second, and a zero leaves both empty, as with ct4's
    // month. Assets and liabilities show no month amounts although they moved by 300 and -120.
    const QList<GroupResultRow> table = {
        {QStringLiteral("ct5"), names[4], {QStringLiteral("120.00"), {}}, {QStringLiteral("120.00"), {}}},
        {QStringLiteral("ct4"), names[3], {}, {QStringLiteral("200.00"), {}}},
        {QStringLiteral("ct3"), names[2], {{}, QStringLiteral("-300.00")}, {{}, QStringLiteral("-800.00")}},
        {QStringLiteral("periodo"), QStringLiteral("Resultado no Período"), {{}, QStringLiteral("-180.00")}, {}},
        {QStringLiteral("acumulado"), QStringLiteral("Resultado Acumulado"), {}, {{}, QStringLiteral("-480.00")}},
        {QStringLiteral("ct2"), names[1], {}, {{}, QStringLiteral("-1,120.00")}},
        {QStringLiteral("ct1"), names[0], {}, {QStringLiteral("1,600.00"), {}}},
        {QStringLiteral("diferenca"), QStringLiteral("Diferença"), {}, {QStringLiteral("480.00"), {}}},
    };
    EXPECT_EQ(rows, table);
}

TEST_F(BalanceQueryTest, GroupResultAddsTheBranchesWhenConsolidating)
{
    const GroupResult g = LoadGroupResult(db.connection(), params(5, true));
    // Branch 001 adds 50 to the 1600 of assets and -50 to the -1120 of liabilities; branch 002
    // adds nothing.
    EXPECT_EQ(g.balance[0], units(1650));
    EXPECT_EQ(g.balance[1], units(-1170));
    EXPECT_EQ(g.difference(), -g.accumulatedResult());
}

// The top accounts are found by classifier: a chart of five-digit codes without round numbers shows
// the same result as the four-digit chart numbered 1000 to 6000.
TEST_F(BalanceQueryTest, GroupResultOfAFiveDigitChart)
{
    // Taken before the update below, which leaves the company without these balances.
    const GroupResult fourDigits = LoadGroupResult(db.connection(), params(5));
    Connection& c = db.connection();
    const SmallChart five = fiveDigitChart();
    // The four-digit chart's rows move to another company, so that only the new chart's rows count.
    c.exec(QStringLiteral("UPDATE CTBSALD2 SET S_EMP = '002' WHERE S_EMP = '001'"));
    buildSmallBooks(c, five, {QStringLiteral("000")});
    BalanceQueryParams p = params(5);
    // params() fills in the plan of the fixture's chart, so the new chart's plan has to replace
    // it.
    p.plan = five.plan;
    EXPECT_EQ(LoadGroupResult(c, p), fourDigits);
    // Two empty results would also be equal, so this makes sure that there was something to
    // compare.
    EXPECT_FALSE(fourDigits.balance[0].isZero());
}

TEST_F(BalanceQueryTest, GroupNamesComeFromTheParametersOrTheDefaults)
{
    Connection& c = db.connection();
    c.exec(QStringLiteral("UPDATE CTBPARA2 SET CTB_NAT1 = ?, CTB_NAT5 = ? WHERE C_COD = ?"),
           {QStringLiteral("A T I V O"), QStringLiteral("CUSTOS"), SmallCompany});
    // CTB_NAT1 lands at index 0 and CTB_NAT5 at index 4.
    const std::array<QString, 5> names = GroupResultNames(c, SmallCompany);
    EXPECT_EQ(names[0], QStringLiteral("A T I V O"));
    EXPECT_EQ(names[4], QStringLiteral("CUSTOS"));
    // The names the parameters leave empty keep their defaults.
    EXPECT_EQ(names[1], QStringLiteral("Passivo"));
    EXPECT_EQ(names[3], QStringLiteral("Despesa"));
    const std::array<QString, 5> defaults = {QStringLiteral("Ativo"),
                                             QStringLiteral("Passivo"),
                                             QStringLiteral("Receita"),
                                             QStringLiteral("Despesa"),
                                             QStringLiteral("Custo")};
    // SetUp stores no company 999. The names then fall back to the defaults as a whole, without an
    // exception.
    EXPECT_EQ(GroupResultNames(c, QStringLiteral("999")), defaults);
}

TEST_F(BalanceQueryTest, MonthOutsideTheYearIsRefused)
{
    // The nearest values on either side of 1 to 12. Both entry points must refuse them, since a
    // caller may use either one without the other.
    for (int month : {0, 13}) {
        EXPECT_THROW(BalanceQueryRows(db.connection(), params(month), BalanceQueryOrder::Code), std::invalid_argument);
        EXPECT_THROW(LoadGroupResult(db.connection(), params(month)), std::invalid_argument);
    }
}
