// The month recalculation of one branch's month against the one grouped statement that computes
// the same line totals, which no rebuild can beat. Prints both times and their ratio per database.

#include "journal/MonthRecalculation.h"
#include "support/BenchData.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kAccounts = 2000;
constexpr int kDocumentsPerMonth = 999; // a branch's numbers in one month

void run(const QString& kind, const bench::BenchOptions& options)
{
    auto db = bench::createBenchDatabase(kind);
    Connection& c = db->connection();
    const bench::GeneratedCompany company = bench::generateCompany(c, kAccounts);

    // Every document lies in January of the one branch: as many lines a document as the month's
    // numbers require.
    const int linesPerDocument = std::max(2, (options.lines + kDocumentsPerMonth - 1) / kDocumentsPerMonth);
    const int documents = (options.lines + linesPerDocument - 1) / linesPerDocument;
    std::vector<bench::GeneratedDocument> january;
    for (bench::GeneratedDocument& d : bench::generateDocuments(company, documents * 12, linesPerDocument)) {
        if (d.date.month() == 1)
            january.push_back(std::move(d));
    }
    bench::bulkInsertDocuments(c, company, january);
    const bench::BooksDigest before = bench::digestBooks(c, company.company);

    const journal::MonthRecalculationRequest request {
        company.company, company.branches.first(), company.year, 1, company.plan, company.mask};
    int groups = 0;
    const double recalculation =
        bench::medianSecondsOf(options.runs, [&] { groups = journal::RecalculateMonth(c, request).groups; });

    // The same rebuild when every balance row of the month is off and must be written again.
    std::vector<double> staleTimes;
    for (int run = 0; run <= options.runs; ++run) {
        c.exec(QStringLiteral("UPDATE CTBSALD2 SET S_DEB01 = S_DEB01 + 1 WHERE S_EMP = ? AND S_FIL = ? AND S_ANO = ?"),
               {request.company, request.branch, request.year});
        const double seconds = bench::secondsOf([&] { journal::RecalculateMonth(c, request); });
        if (run > 0)
            staleTimes.push_back(seconds);
    }
    std::sort(staleTimes.begin(), staleTimes.end());
    const double stale = staleTimes[staleTimes.size() / 2];

    qint64 floorRows = 0;
    const double floor = bench::medianSecondsOf(options.runs, [&] {
        Query q = c.query(QStringLiteral("SELECT L_CON, L_D_C, SUM(L_VAL) FROM CTBLANC2 WHERE L_EMP = ? AND L_FIL = ? "
                                         "AND L_ANO = ? AND L_MES = ? GROUP BY L_CON, L_D_C ORDER BY L_CON, L_D_C"),
                          {request.company, request.branch, request.year, request.month});
        Currency sum;
        floorRows = 0;
        while (q.next()) {
            sum += q.money(2);
            ++floorRows;
        }
    });

    const bench::BooksDigest after = bench::digestBooks(c, company.company);
    std::printf("%s: %lld lines in %d documents, %d accounts, %d account-side totals\n",
                qPrintable(kind),
                static_cast<long long>(before.lines),
                static_cast<int>(january.size()),
                kAccounts,
                groups);
    std::printf("  recalculation  %.3f s (median of %d)\n", recalculation, options.runs);
    std::printf("  recalculation of a month whose every row is off  %.3f s\n", stale);
    std::printf("  statement      %.3f s (%lld groups)\n", floor, static_cast<long long>(floorRows));
    std::printf("  balances unchanged by the rebuild: %s\n", before == after ? "yes" : "NO");
    std::printf("ratio %.2f\n", floor > 0 ? recalculation / floor : 0.0);
    std::printf("stale ratio %.2f\n", floor > 0 ? stale / floor : 0.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bench::BenchOptions options = bench::parseBenchOptions(argc, argv, "recalc", 100000);
    for (const QString& kind : options.databases)
        run(kind, options);
    return 0;
}
