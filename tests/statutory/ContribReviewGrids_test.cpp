#include "statutory/ContribReviewGrids.h"

#include "ContribFixture.h"
#include "support/RefData.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace statutory;
using namespace testsupport;

namespace {

class ContribGrids : public ::testing::Test
{
protected:
    void SetUp() override
    {
        insertCompany(c(), {QStringLiteral("001"), QStringLiteral("EMPRESA"), QString(), QString()});
        buildContribBooks(c());
    }

    Connection& c() { return db.connection(); }

    static ContribGridParams march(const QString& regime = QStringLiteral("1"))
    {
        return {QStringLiteral("001"),
                QStringLiteral("000"),
                QStringLiteral("000"),
                QDate(2024, 3, 1),
                QDate(2024, 3, 31),
                regime};
    }

    ContribReviewGrids fill(const ContribGridParams& p = march(), QList<QStringList>* invoices = nullptr)
    {
        return FillContribReviewGrids(c(), p, {}, [&](const QStringList& row) {
            if (invoices)
                invoices->append(row);
        });
    }

    static QStringList totals(const ContribM100Totals& t)
    {
        QStringList texts;
        for (Currency v : {t.rec1, t.rec2, t.rec3, t.rec4, t.rec5, t.rec6, t.rec7, t.rec8, t.rec9})
            texts.append(v.toText(2));
        return texts;
    }

    TestDatabase db;
};

} // namespace

// Revenue accounts with a positive sum of the month, analytic, of the company, branch and year,
// C_TIPO other than 2; the CSTs by index (none outside the table) and the contribution codes.
TEST_F(ContribGrids, F100RowsAreTheRevenueAccountsWithAPositiveSum)
{
    for (const QString& regime : {QStringLiteral("1"), QStringLiteral("3")}) {
        const ContribReviewGrids g = fill(march(regime));
        EXPECT_EQ(contribTable(g.f100.rows), contribTable(ContribExpectedF100(regime))) << regime.toStdString();
        EXPECT_EQ(g.f100.columns, 16);
    }
}

TEST_F(ContribGrids, F120RowsAreTheDepreciationAccountsWithTheirAssetKind)
{
    const ContribReviewGrids g = fill();
    EXPECT_EQ(contribTable(g.f120.rows), contribTable(ContribExpectedF120()));
}

TEST_F(ContribGrids, M400RowsAreTheZeroRateRevenueAccounts)
{
    const ContribReviewGrids g = fill();
    EXPECT_EQ(contribTable(g.m400.rows), contribTable(ContribExpectedM400()));
    EXPECT_TRUE(g.a100.rows.isEmpty());
    EXPECT_EQ(g.a100.columns, 9);
}

// Only invoices with an access key, of warehouse "001", type "0", issued in the month and on an
// account of the plan; "0.00" without a rate or a positive value; in entry-date order.
TEST_F(ContribGrids, NfsRowsComeInOneOrderedReadAndAreNotHeld)
{
    QList<QStringList> visited;
    const ContribReviewGrids g = fill(march(), &visited);
    EXPECT_EQ(contribTable(visited), contribTable(ContribExpectedInvoices()));
    EXPECT_EQ(g.invoiceRows, 4);
    EXPECT_EQ(g.firstInvoice, ContribExpectedInvoices().first());

    QList<QStringList> again;
    ReadContribInvoices(c(), march(), QStringLiteral("000"), [&](const QStringList& row) { again.append(row); });
    EXPECT_EQ(contribTable(again), contribTable(visited));
}

// A run that reads the NFs rows twice reads the books once: every read gives the rows of the books'
// read, in its order, with its progress, and a fill through them gives the grids of the plain fill.
TEST_F(ContribGrids, KeptNfsRowsReadAgainAsTheBooksGaveThem)
{
    QList<int> starts;
    int advances = 0;
    StatutoryProgress progress;
    progress.begin = [&](int rows) { starts.append(rows); };
    progress.advance = [&] { ++advances; };
    QList<QStringList> books;
    ReadContribInvoices(
        c(), march(), QStringLiteral("000"), [&](const QStringList& row) { books.append(row); }, progress);
    ASSERT_EQ(contribTable(books), contribTable(ContribExpectedInvoices()));

    const ContribInvoiceRows kept(c(), march(), ContribPlanOf(c(), march()));
    EXPECT_EQ(kept.plan(), QStringLiteral("000"));
    for (int read = 0; read < 2; ++read) {
        QList<QStringList> rows;
        kept.read([&](const QStringList& row) { rows.append(row); }, progress);
        EXPECT_EQ(contribTable(rows), contribTable(books)) << read;
    }
    EXPECT_EQ(starts, (QList<int> {5, 5, 5}));
    EXPECT_EQ(advances, 15);
    // The entry dates of all five, the one without a key and the one entered in April included.
    EXPECT_EQ(kept.entryDates(), std::make_optional(std::pair {QDate(2024, 3, 2), QDate(2024, 4, 5)}));
    ContribGridParams june = march();
    june.start = QDate(2024, 6, 1);
    june.end = QDate(2024, 6, 30);
    EXPECT_EQ(ContribInvoiceRows(c(), june, QStringLiteral("000")).entryDates(), std::nullopt);

    QList<QStringList> filled;
    const ContribReviewGrids g =
        FillContribReviewGrids(c(), march(), kept, {}, [&](const QStringList& row) { filled.append(row); });
    EXPECT_EQ(g, fill());
    EXPECT_EQ(contribTable(filled), contribTable(books));
}

// The NFs grid's total row: the count, how many are shown, and the sums of the amount columns as the
// rows write amounts; a row whose amount is no amount is refused.
TEST(ContribInvoiceSummaryTest, CountsAndSumsTheRowsAmountColumns)
{
    ContribInvoiceSummary summary;
    for (const QStringList& row : ContribExpectedInvoices())
        summary.add(row);
    summary.add({"1", "4101", "0.01", "A-1", "K", "01/03/2024", "01/03/2024", "0.10", "0.01", "0.02", "1.65", "7.60"});
    EXPECT_EQ(summary.rows(), 5);
    Currency value, discount, pis, cofins;
    for (const QStringList& row : ContribExpectedInvoices()) {
        value += ContribGridAmount(row[2]);
        discount += ContribGridAmount(row[7]);
        pis += ContribGridAmount(row[8]);
        cofins += ContribGridAmount(row[9]);
    }
    const auto plus = [](Currency a, const char* b) {
        return FormatContribAmount(QStringLiteral("."), a + ContribGridAmount(QString::fromLatin1(b)));
    };
    EXPECT_EQ(summary.totalRow(3),
              (QStringList {QStringLiteral("Total"),
                            QStringLiteral("5 NFs, 3 exibidas"),
                            plus(value, "0.01"),
                            {},
                            {},
                            {},
                            {},
                            plus(discount, "0.10"),
                            plus(pis, "0.01"),
                            plus(cofins, "0.02"),
                            {},
                            {}}));
    EXPECT_THROW(summary.add({"2", "4101", "x"}), ContribAmountError);
    EXPECT_EQ(summary.rows(), 5);
}

TEST_F(ContribGrids, M100SharesAndCreditsAsTheTotals)
{
    struct Case
    {
        const char* what;
        const char* change; // a statement run on the fixture first, or nothing
        QList<QStringList> rows;
        QStringList totals;
    };
    const Case cases[] = {
        {"the fixture", nullptr, ContribExpectedM100(), ContribExpectedTotals()},
        {"no taxable revenue",
         "UPDATE CTBCONTA SET C_AL1=0 WHERE C_NA='2'",
         {{"1 - Imobilizado", "1800.00", "0", "0.00", "1.00", "0.00", "0.00", "4.00", "0.00"},
          {"2 -Estoque/Consumo", "2500.00", "0", "0.00", "1.65", "0.00", "0.00", "7.60", "0.00"}},
         {"13350.00", "13350.00", "0.00", "0.00", "1.65", "0.00", "0.00", "7.60", "0.00"}},
        {"no revenue",
         "UPDATE CTBCONTA SET C_SPED_EFD='N'",
         {{"1 - Imobilizado", "1800.00", "0", "0.00", "1.00", "0.00", "0.00", "4.00", "0.00"},
          {"2 -Estoque/Consumo", "2500.00", "0", "0.00", "1.65", "0.00", "0.00", "7.60", "0.00"}},
         {"0.00", "0.00", "0.00", "0.00", "1.65", "0.00", "0.00", "7.60", "0.00"}},
        {"rates on fixed assets only",
         "UPDATE CTBCONTA SET C_AL1=0, C_AL2=0 WHERE C_ID_TIPO=2",
         {ContribExpectedM100().first(),
          {"2 -Estoque/Consumo", "2500.00", "0.902621722846442", "2256.55", "0.00", "0.00", "2256.55", "0.00", "0.00"}},
         {"13350.00", "1300.00", "12050.00", "3881.27", "0.00", "16.25", "3881.27", "0.00", "64.99"}},
        {"without the negative credit",
         "DELETE FROM CTBSALD2 WHERE S_CON='3106'",
         {{"1 - Imobilizado", "1800.00", "0.902985074626866", "1625.37", "1.00", "16.25", "1625.37", "4.00", "65.01"},
          {"2 -Estoque/Consumo",
           "2500.00",
           "0.902985074626866",
           "2257.46",
           "1.65",
           "37.25",
           "2257.46",
           "7.60",
           "171.57"}},
         {"13400.00", "1300.00", "12100.00", "3882.83", "1.65", "53.50", "3882.83", "7.60", "236.58"}},
    };
    for (const Case& k : cases) {
        TestDatabase fresh;
        Connection& db2 = fresh.connection();
        insertCompany(db2, {QStringLiteral("001"), QStringLiteral("EMPRESA"), QString(), QString()});
        buildContribBooks(db2);
        if (k.change)
            db2.exec(QString::fromLatin1(k.change));
        const ContribReviewGrids g = FillContribReviewGrids(db2, march());
        EXPECT_EQ(contribTable(g.m100.rows), contribTable(k.rows)) << k.what;
        EXPECT_EQ(totals(g.totals), k.totals) << k.what;
    }
}

// Every read sets the progress to its number of rows and advances once per row; M100 does not.
TEST_F(ContribGrids, ProgressFollowsTheFirstFourReads)
{
    QList<int> starts;
    int advances = 0;
    StatutoryProgress progress;
    progress.begin = [&](int rows) { starts.append(rows); };
    progress.advance = [&] { ++advances; };
    FillContribReviewGrids(c(), march(), progress);
    // NFs: the five invoices of the month with or without a key; F100: 3101-3106, 3108, 3109, 3111;
    // F120: 4201-4208 and 4211; M400: 3103, 3111, 3112.
    EXPECT_EQ(starts, (QList<int> {5, 9, 9, 3}));
    EXPECT_EQ(advances, 26);
}

// The sums run over the months of the period by their columns.
TEST_F(ContribGrids, AnAccountsSumRunsOverTheMonthsOfThePeriod)
{
    ContribGridParams quarter = march();
    quarter.start = QDate(2024, 1, 1);
    const ContribReviewGrids g = fill(quarter);
    ASSERT_FALSE(g.f100.rows.isEmpty());
    EXPECT_EQ(g.f100.cell(1, 1), QStringLiteral("3101"));
    EXPECT_EQ(g.f100.cell(2, 1), QStringLiteral("12833.00"));
    EXPECT_EQ(g.totals.rec1, money("16683.00"));
}

// The accounts are those of the plan of the year of the end date, whatever plan another form left
// in the session; a year without its row keeps the session's plan.
TEST_F(ContribGrids, AccountsComeFromThePlanOfTheYear)
{
    ContribGridParams p = march();
    p.plan = QStringLiteral("999");
    QList<QStringList> invoices;
    const ContribReviewGrids g = fill(p, &invoices);
    EXPECT_EQ(g.plan, QStringLiteral("000"));
    EXPECT_EQ(contribTable(g.f100.rows), contribTable(ContribExpectedF100()));
    EXPECT_EQ(contribTable(invoices), contribTable(ContribExpectedInvoices()));
    EXPECT_EQ(totals(g.totals), ContribExpectedTotals());

    c().exec(QStringLiteral("DELETE FROM CTBEXERC WHERE E_EMP='001' AND E_ANO=2024"));
    const ContribReviewGrids session = fill(p);
    EXPECT_EQ(session.plan, QStringLiteral("999"));
    EXPECT_TRUE(session.f100.rows.isEmpty());
    EXPECT_EQ(session.invoiceRows, 0);
    EXPECT_EQ(FillContribReviewGrids(c(), march()).plan, QStringLiteral("000"));
}

TEST_F(ContribGrids, AMonthWithoutBooksDeclaresNothing)
{
    ContribGridParams april = march();
    april.start = QDate(2024, 4, 1);
    april.end = QDate(2024, 4, 30);
    c().exec(QStringLiteral("DELETE FROM ESTENTRA WHERE D_EMI>=?"), {QDate(2024, 4, 1)});
    const ContribReviewGrids g = fill(april);
    EXPECT_TRUE(g.declaresNothing());
    EXPECT_EQ(g.m100.rows.size(), 2);
    EXPECT_FALSE(fill().declaresNothing());
}
