// Times the trial balance's data step (every account of the chart at every level, months 01-12,
// from the balance table) against a plain SELECT of the same balance rows on the same connection.

#include "reports/TrialBalance.h"
#include "support/BenchData.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr int Accounts = 2000;
constexpr int LinesPerDocument = 10;

void print(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Every balance row of the company's year, every amount column read and converted.
qint64 rawSelect(Connection& c, const bench::GeneratedCompany& company)
{
    Query q = c.query(QStringLiteral("SELECT * FROM CTBSALD2 WHERE S_EMP = ? AND S_ANO = ?"),
                      {company.company, company.year});
    qint64 raw = 0;
    while (q.next()) {
        for (int i = 3; i <= 27; ++i)
            raw += q.money(i).raw();
    }
    return raw;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The medians of two pieces of work timed in turns after one warm-up each, so that a busy machine
// slows both alike.
std::pair<double, double> interleavedMedians(int runs, const std::function<void()>& a, const std::function<void()>& b)
{
    a();
    b();
    std::vector<double> first;
    std::vector<double> second;
    for (int i = 0; i < runs; ++i) {
        first.push_back(bench::secondsOf(a));
        second.push_back(bench::secondsOf(b));
    }
    return {median(first), median(second)};
}

void runOn(const QString& kind, const bench::BenchOptions& options)
{
    const std::unique_ptr<testsupport::TestDatabase> db = bench::createBenchDatabase(kind);
    Connection& c = db->connection();
    const int documents = std::max(1, options.lines / LinesPerDocument);
    const bench::GeneratedCompany company = bench::generateCompany(c, Accounts, bench::branchesFor(documents), 2024);
    const std::vector<bench::GeneratedDocument> docs = bench::generateDocuments(company, documents, LinesPerDocument);
    const double loading = bench::secondsOf([&] { bench::bulkInsertDocuments(c, company, docs); });

    reports::TrialBalanceParams params;
    params.company = company.company;
    params.branch = company.branches.first();
    params.consolidate = true;
    params.plan = company.plan;
    params.classifierMask = company.mask;
    params.initial = {1, company.year};
    params.final = {12, company.year};

    std::size_t rows = 0;
    const auto [step, floor] = interleavedMedians(
        options.runs, [&] { rows = reports::TrialBalanceRows(c, params).rows.size(); }, [&] { rawSelect(c, company); });

    reports::TrialBalanceParams purged = params;
    purged.purgeInitial = {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")};
    const double withPurge = bench::medianSecondsOf(options.runs, [&] { reports::TrialBalanceRows(c, purged); });

    print(QStringLiteral("== %1").arg(kind));
    print(QStringLiteral("%1 lines, %2 documents, %3 accounts, %4 branches, loaded in %5 s")
              .arg(documents * LinesPerDocument)
              .arg(documents)
              .arg(company.accounts.size())
              .arg(company.branches.size())
              .arg(loading, 0, 'f', 1));
    print(QStringLiteral("trial balance data step %1 ms (%2 rows), raw SELECT %3 ms")
              .arg(step * 1000, 0, 'f', 2)
              .arg(rows)
              .arg(floor * 1000, 0, 'f', 2));
    print(QStringLiteral("with three closing documents named %1 ms").arg(withPurge * 1000, 0, 'f', 2));
    print(QStringLiteral("ratio %1").arg(floor > 0 ? step / floor : 0.0, 0, 'f', 2));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bench::BenchOptions options = bench::parseBenchOptions(argc, argv, "trial-balance", 100000);
    for (const QString& kind : options.databases)
        runOn(kind, options);
    return 0;
}
