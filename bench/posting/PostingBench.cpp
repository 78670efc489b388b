// Posting throughput: documents of four lines posted through PostJournalDocument with the journal
// entry form's options and request (new lines carry no classifier and no sequence: the engine reads
// the one and numbers the other), against a raw writer of the same rows from the same request
// through the server's own client library. Both write into identical generated companies; the rows
// are compared afterwards.

#include "RawBaseline.h"

#include "journal/PostJournalDocument.h"
#include "support/BenchData.h"
#include "support/RunConditions.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int kAccounts = 2000;
constexpr int kLinesPerDocument = 4;

struct Run
{
    bench::SideClock engine;
    bench::SideClock baseline;
    qint64 statements = 0;
    long peakRiseKb = 0; // the process's peak above its start over the series, both sides
};

// The two sides take turns a batch of documents at a time, so that a change in the machine's load
// falls on both alike.
constexpr int kDocumentsPerTurn = 50;

// Every stored row of the tables a posting writes.
QByteArray rowsDigest(Connection& c, qint64& rows)
{
    return bench::rowsDigest(
        c,
        {QStringLiteral("SELECT C_COD, C_ULT FROM CTBPARA2 ORDER BY C_COD"),
         QStringLiteral("SELECT * FROM CTBDOCUM ORDER BY D_EMP, D_FIL, D_ANO, D_MES, D_DOC"),
         QStringLiteral("SELECT * FROM CTBLANC2 ORDER BY L_EMP, L_FIL, L_ANO, L_MES, L_DOC, L_SEQ"),
         QStringLiteral("SELECT * FROM CTBSALD2 ORDER BY S_EMP, S_FIL, S_ANO, S_CON")},
        rows);
}

// The request as the journal entry form builds it for a new document whose number the user left as
// the form proposed it (the generated numbers are the proposals).
journal::PostingRequest formRequest(const bench::GeneratedCompany& company, const bench::GeneratedDocument& d)
{
    journal::PostingRequest r = bench::postingRequest(company, d);
    r.numberProposed = true;
    for (journal::PostingLine& line : r.lines) {
        line.classifier.clear();
        line.sequence = 0;
    }
    return r;
}

void postWithEngine(Connection& c, const journal::PostingRequest& request)
{
    const journal::PostingResult r = journal::PostJournalDocument(c, request);
    if (!r.stored)
        throw std::runtime_error("not posted: " + r.message.toStdString());
}

Run runOnce(const QString& kind, bool synchronousFull, int documents)
{
    Run run;
    auto engineDb = bench::createRawBenchDatabase(kind);
    Connection& engine = engineDb->connection();
    const bench::GeneratedCompany company = bench::generateCompany(engine, kAccounts, bench::branchesFor(documents));
    std::vector<journal::PostingRequest> requests;
    for (const bench::GeneratedDocument& d : bench::generateDocuments(company, documents, kLinesPerDocument))
        requests.push_back(formRequest(company, d));
    if (!synchronousFull)
        engine.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));

    auto baselineDb = bench::createRawBenchDatabase(kind);
    bench::generateCompany(baselineDb->connection(), kAccounts, bench::branchesFor(documents));
    baselineDb->connection().close();
    {
        const QString path = baselineDb->params().database;
        std::unique_ptr<bench::RawPostingWriter> writer = kind == QLatin1String("sqlite")
            ? bench::openSqliteWriter(path, synchronousFull)
            : bench::openFirebirdWriter(path);
        const qint64 before = engine.statementCount();
        bench::resetPeakResident();
        const long resident = bench::currentResidentKilobytes();
        for (std::size_t start = 0; start < requests.size(); start += kDocumentsPerTurn) {
            const std::size_t end = std::min(requests.size(), start + kDocumentsPerTurn);
            run.engine.time([&] {
                for (std::size_t i = start; i < end; ++i)
                    postWithEngine(engine, requests[i]);
            });
            run.baseline.time([&] {
                for (std::size_t i = start; i < end; ++i)
                    writer->post(requests[i]);
            });
        }
        run.statements = engine.statementCount() - before;
        run.peakRiseKb = bench::peakResidentKilobytes() - resident;
    }
    baselineDb->connection().open(baselineDb->params());

    qint64 engineRows = 0;
    qint64 baselineRows = 0;
    const QByteArray engineDigest = rowsDigest(engine, engineRows);
    const QByteArray baselineDigest = rowsDigest(baselineDb->connection(), baselineRows);
    const bench::BooksDigest engineBooks = bench::digestBooks(engine, company.company);
    const bench::BooksDigest baselineBooks = bench::digestBooks(baselineDb->connection(), company.company);
    if (engineDigest != baselineDigest || engineRows != baselineRows || !(engineBooks == baselineBooks)) {
        std::printf("  MISMATCH: engine %lld rows %s (%s)\n            baseline %lld rows %s (%s)\n",
                    static_cast<long long>(engineRows),
                    engineDigest.left(16).constData(),
                    qPrintable(bench::describe(engineBooks)),
                    static_cast<long long>(baselineRows),
                    baselineDigest.left(16).constData(),
                    qPrintable(bench::describe(baselineBooks)));
        throw std::runtime_error("the engine and the baseline wrote different rows");
    }
    std::printf("  rows identical: %lld rows, %s\n",
                static_cast<long long>(engineRows),
                qPrintable(bench::describe(engineBooks)));
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void measure(const QString& kind, bool synchronousFull, int documents, int runs)
{
    const int lines = documents * kLinesPerDocument;
    std::printf("%s%s: %d documents, %d lines, %d accounts, %d run(s)\n",
                qPrintable(kind),
                kind == QLatin1String("sqlite") ? (synchronousFull ? " (synchronous FULL)" : " (synchronous NORMAL)")
                                                : " (forced writes off on both sides)",
                documents,
                lines,
                kAccounts,
                runs);
    std::vector<double> engineRates, baselineRates, ratios, cpuRatios;
    qint64 statements = 0;
    for (int r = 0; r < runs; ++r) {
        const Run run = runOnce(kind, synchronousFull, documents);
        engineRates.push_back(lines / run.engine.wallSeconds());
        baselineRates.push_back(lines / run.baseline.wallSeconds());
        ratios.push_back(engineRates.back() / baselineRates.back());
        cpuRatios.push_back(run.baseline.cpuSeconds() / run.engine.cpuSeconds());
        std::printf("  run %d: engine %.0f lines/s, baseline %.0f lines/s, ratio %.2f (processor time %.2f), peak "
                    "+%ld kB, %s\n",
                    r + 1,
                    engineRates.back(),
                    baselineRates.back(),
                    ratios.back(),
                    cpuRatios.back(),
                    run.peakRiseKb,
                    qPrintable(bench::loadNote()));
        statements = run.statements;
    }
    std::printf("  engine    %10.0f lines/s (median), %.2f statements per line\n",
                median(engineRates),
                double(statements) / lines);
    std::printf("  baseline  %10.0f lines/s (median)\n", median(baselineRates));
    // Each run's two sides take turns, so the median of the runs' ratios is the figure a changing
    // load disturbs least; the ratio of the processor times the thread spent on each side is
    // printed beside it.
    std::printf("  ratio R %.2f (median of %d runs; goal >= 0.9), processor time ratio %.2f, %s\n",
                median(ratios),
                runs,
                median(cpuRatios),
                qPrintable(bench::loadNote()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bench::BenchOptions options = bench::parseBenchOptions(argc, argv, "posting", 10000);
    const int documents = std::max(1, options.lines / kLinesPerDocument);
    // Each run posts into fresh databases; the ratio is the median of the runs (five unless --runs).
    const int runs = options.runs;
    try {
        for (const QString& kind : options.databases) {
            if (kind == QLatin1String("sqlite")) {
                measure(kind, true, documents, runs);
                measure(kind, false, documents, runs);
            } else {
                measure(kind, true, documents, runs);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "posting: %s\n", e.what());
        return 1;
    }
    return 0;
}
