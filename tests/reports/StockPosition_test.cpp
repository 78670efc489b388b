/*
 * Checks the queries behind the stock position report directly on the database, without a form:
 * when a month is refused, the synthetic rows and their balances, the warehouse list and the
 * analytic rows. The analytic part shares one work table between runs: an AnalyticEntriesRun holds
 * a key, RebuildAnalyticEntries writes rows for it, AnalyticEntryRows reads them back by that key,
 * and finishing or destroying the run removes them. Two tests open a second connection to show
 * that runs do not disturb each other.
 */
#include "reports/StockPosition.h"

#include "support/Builders.h"
#include "support/StockBooks.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace reports;
using namespace testsupport;

namespace {

// Amounts and quantities are both written in hundredths: 130000 is 1,300.00 and 1100 a quantity of
// 11.00.
Currency money(qint64 cents)
{
    return Currency::fromCents(cents);
}

const StockPeriod February {QDate(2024, 2, 1), StockLastDay};

class StockPositionTest : public ::testing::Test
{
protected:
    TestDatabase db;

    void SetUp() override { buildStockBooks(c()); }

    Connection& c() { return db.connection(); }

    // An empty warehouse means all of them. There is no account range here because it is given
    // only when the rows are read.
    static AnalyticEntriesParams params(const char* company = "001", const char* warehouse = "")
    {
        AnalyticEntriesParams p;
        p.company = QString::fromLatin1(company);
        p.warehouse = QString::fromLatin1(warehouse);
        p.period = February;
        return p;
    }

    // The rows of a run as "account supplier document value accounts".
    static QStringList listed(Connection& c, const QString& key, const QString& from = {}, const QString& to = {})
    {
        QStringList out;
        // An empty from or to leaves that end of the account range open. The last column goes in
        // by a second arg() because the call with several arguments takes only strings.
        for (const AnalyticEntryRow& r : AnalyticEntryRows(c, key, from, to))
            out.append(QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(r.account, r.supplier, r.document, r.value.toText(2))
                           .arg(r.accounts));
        return out;
    }

    int workRows() { return countRows(c(), QStringLiteral("CTBANALITICO_TEMP")); }
};

} // namespace

TEST_F(StockPositionTest, RefusedWithoutAClosingAndBeforeTheCutOff)
{
    const QList<StockCutoff> cutoffs = {{QStringLiteral("001"), QDate(2024, 3, 1)},
                                        {QStringLiteral("003"), QDate(2025, 1, 1)}};
    const QString none = QStringLiteral("Não há movimentação nesse período.");
    // Without a December closing the December cases would stop at the closing message and never
    // reach the cut-off.
    insertStockClosing(c(), {QDate(2024, 12, 31), QStringLiteral("001"), QStringLiteral("G1")});
    const struct
    {
        // An empty message means the month may be reported. Company 001's cut-off of 01/03/2024
        // refuses February, which ends on 29/02/2024, but not December; 002 has no cut-off at all.
        const char* company;
        StockPeriod period;
        QString message;
    } cases[] = {
        // Nobody closed March: the closing is asked first, even of a listed company.
        {"001",
         stockPeriod(3, 2024),
         QStringLiteral("Não localizei Encerramento de Mês no Módulo de Estoque em 31/03/2024")},
        {"001", February, none},
        {"002", February, QString()},
        {"001", stockPeriod(12, 2024), QString()},
        // A cut-off in a later year refuses every month of the year before.
        {"003", stockPeriod(12, 2024), none},
    };
    for (const auto& k : cases)
        EXPECT_EQ(StockPositionRefusal(c(), cutoffs, QString::fromLatin1(k.company), k.period), k.message)
            << k.company << " " << k.period.last.toString().toStdString();

    c().exec(QStringLiteral("DELETE FROM ESTFECHAMENTO WHERE EF_DAT = ?"), {sqlDate(StockLastDay)});
    EXPECT_EQ(StockPositionRefusal(c(), {}, QStringLiteral("002"), February),
              QStringLiteral("Não localizei Encerramento de Mês no Módulo de Estoque em 29/02/2024"));
}

TEST_F(StockPositionTest, SyntheticRowsPerAccountForOneWarehouseAndForAll)
{
    // The braces fill StockPositionRow by position, so the arguments must keep its field order:
    // opening balance, quantity and value in, quantity and value out.
    const auto row =
        [](const char* account, const char* description, qint64 opening, qint64 eq, qint64 ev, qint64 xq, qint64 xv) {
            return StockPositionRow {QString::fromLatin1(account),
                                     QString::fromLatin1(description),
                                     money(opening),
                                     money(eq),
                                     money(ev),
                                     money(xq),
                                     money(xv)};
        };
    const std::vector<StockPositionRow> all = StockPositionRows(c(), QStringLiteral("000"), QString(), StockLastDay);
    const std::vector<StockPositionRow> expectedAll = {
        row("1101", "ESTOQUE MATERIA PRIMA", 130000, 1100, 22100, 700, 11000),
        row("1102", "ESTOQUE EMBALAGENS", 25000, 700, 1375, 100, 200),
    };
    EXPECT_EQ(all, expectedAll);
    // Opening plus value in less value out, in cents: 130000 + 22100 - 11000 = 141100. The
    // quantities play no part.
    EXPECT_EQ(all[0].current(), money(141100));
    EXPECT_EQ(all[1].current(), money(26175));

    const std::vector<StockPositionRow> expectedCentral = {
        row("1101", "ESTOQUE MATERIA PRIMA", 100000, 1000, 12100, 500, 5000),
        row("1102", "ESTOQUE EMBALAGENS", 20000, 300, 375, 100, 200),
    };
    EXPECT_EQ(StockPositionRows(c(), QStringLiteral("000"), QStringLiteral("001"), StockLastDay), expectedCentral);
    // A warehouse that did not close the month shows nothing.
    EXPECT_TRUE(StockPositionRows(c(), QStringLiteral("000"), QStringLiteral("003"), StockLastDay).empty());

    // Starts at zero and sums field by field: 155000 + 23475 - 11200 = 167275, the same as 141100
    // + 26175.
    StockPositionRow total;
    for (const StockPositionRow& r : all)
        total.add(r);
    EXPECT_EQ(total.current(), money(167275));
}

TEST_F(StockPositionTest, WarehousesInCodeOrder)
{
    const QList<Warehouse> expected = {{QStringLiteral("001"), QStringLiteral("ALMOX CENTRAL")},
                                       {QStringLiteral("002"), QStringLiteral("ALMOX FILIAL")},
                                       {QStringLiteral("003"), QStringLiteral("ALMOX VAZIO")}};
    EXPECT_EQ(Warehouses(c()), expected);
}

TEST_F(StockPositionTest, RebuildStoresADocumentOncePerAccount)
{
    const struct
    {
        // The documents field counts what the rebuild goes through, not what it stores: NF1 for
        // 1101, NF1 for 1102 and NF2 twice make 4 documents but 3 rows. The return value is
        // checked against the rows, both callbacks against the documents.
        const char* warehouse;
        QStringList rows;
        int documents;
    } cases[] = {
        // NF2's supplier has two association rows: it comes twice and is stored once.
        {"",
         {QStringLiteral("1101 000010 NF1 121.00 2"),
          QStringLiteral("1102 000010 NF1 3.75 2"),
          QStringLiteral("1102 000020 NF2 10.00 1")},
         4},
        {"001", {QStringLiteral("1101 000010 NF1 121.00 2"), QStringLiteral("1102 000010 NF1 3.75 2")}, 2},
        {"003", {}, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.warehouse);
        AnalyticEntriesRun run(c());
        QList<int> progress;
        // Starting at -1 tells a reported count of 0, as for warehouse 003, from started never
        // being called.
        int documents = -1;
        AnalyticEntriesProgress p;
        p.started = [&documents](int n) { documents = n; };
        p.advanced = [&progress](int done) { progress.append(done); };
        EXPECT_EQ(RebuildAnalyticEntries(c(), run, params("001", k.warehouse), p), k.rows.size());
        EXPECT_EQ(documents, k.documents);
        EXPECT_EQ(progress.size(), k.documents);
        EXPECT_EQ(listed(c(), run.key()), k.rows);
        run.finish();
        EXPECT_EQ(workRows(), 0);
    }
}

TEST_F(StockPositionTest, TheRangeFiltersOnlyTheReport)
{
    AnalyticEntriesRun run(c());
    RebuildAnalyticEntries(c(), run, params());
    EXPECT_EQ(listed(c(), run.key(), QStringLiteral("1102"), QStringLiteral("1102")),
              (QStringList {QStringLiteral("1102 000010 NF1 3.75 2"), QStringLiteral("1102 000020 NF2 10.00 1")}));
    EXPECT_EQ(listed(c(), run.key(), QString(), QStringLiteral("1101")),
              (QStringList {QStringLiteral("1101 000010 NF1 121.00 2")}));
    EXPECT_EQ(listed(c(), run.key(), QStringLiteral("1102"), QString()).size(), 2);
    EXPECT_EQ(workRows(), 3);
    const std::vector<AnalyticEntryRow> rows = AnalyticEntryRows(c(), run.key(), {}, {});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].supplierName, QStringLiteral("FORNECEDOR A"));
    EXPECT_EQ(rows[0].company, QStringLiteral("001"));
    EXPECT_EQ(rows[0].issued, QDate(2024, 2, 3));
    EXPECT_EQ(rows[0].entered, QDate(2024, 2, 5));
}

// Two workstations: each run writes, reads and removes only its own rows, whether the other runs
// for another company or for the same one, while the first is still rebuilding.
TEST_F(StockPositionTest, TwoRunsOnTwoConnectionsKeepToTheirOwnRows)
{
    Connection other(QStringLiteral("other"));
    other.open(db.params());
    const QStringList company001 = {QStringLiteral("1101 000010 NF1 121.00 2"),
                                    QStringLiteral("1102 000010 NF1 3.75 2"),
                                    QStringLiteral("1102 000020 NF2 10.00 1")};
    const QStringList company002 = {QStringLiteral("1102 000010 NF9 8.00 1")};
    // In the second pass both runs hold identical rows for company 001, so only the key can tell
    // them apart.
    for (const char* otherCompany : {"002", "001"}) {
        SCOPED_TRACE(otherCompany);
        AnalyticEntriesRun first(c());
        // Held by pointer so that reset() can end it before the first run.
        auto second = std::make_unique<AnalyticEntriesRun>(other);
        AnalyticEntriesProgress p;
        // The other workstation rebuilds while the first one is between its documents.
        p.advanced = [&](int done) {
            // The callback comes once per document, so the condition keeps the second rebuild to a
            // single one, after the first of four documents. It is given no progress of its own,
            // so it does not nest again.
            if (done == 1)
                RebuildAnalyticEntries(other, *second, params(otherCompany));
        };
        RebuildAnalyticEntries(c(), first, params("001"), p);
        EXPECT_EQ(listed(c(), first.key()), company001);
        EXPECT_EQ(listed(other, second->key()),
                  QLatin1String(otherCompany) == QLatin1String("002") ? company002 : company001);
        // The second one ends first; the first one's rows stay for its report.
        second.reset();
        EXPECT_EQ(listed(c(), first.key()), company001);
        // Three rows, not four or six: the second run's destructor took its own away.
        EXPECT_EQ(workRows(), 3);
        first.finish();
        EXPECT_EQ(workRows(), 0);
    }
}

TEST_F(StockPositionTest, AFailedInsertLeavesNothingOfItsRun)
{
    Connection other(QStringLiteral("other"));
    other.open(db.params());
    // Filled before the failure is set up, and declared after its connection so that it is
    // destroyed first.
    AnalyticEntriesRun kept(other);
    RebuildAnalyticEntries(other, kept, params("002"));
    ASSERT_EQ(workRows(), 1);

    failWritesWhen(
        c(), QStringLiteral("CTBANALITICO_TEMP"), QStringLiteral("INSERT"), QStringLiteral("NEW.AT_FOR = '000020'"));
    {
        // The block ends this run before the last checks. The listing inside it is already empty,
        // so the failed rebuild undoes its rows itself and does not leave that to the destructor.
        AnalyticEntriesRun run(c());
        EXPECT_THROW(RebuildAnalyticEntries(c(), run, params("001")), EZSQLException);
        EXPECT_FALSE(c().inTransaction());
        EXPECT_TRUE(listed(c(), run.key()).isEmpty());
    }
    // Only the other run's row is left.
    EXPECT_EQ(workRows(), 1);
    EXPECT_EQ(listed(other, kept.key()), (QStringList {QStringLiteral("1102 000010 NF9 8.00 1")}));
}
