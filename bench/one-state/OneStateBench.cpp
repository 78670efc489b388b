// Generates the ECD of a year again and again while two other processes post documents into the
// same year, as an office of several desks works, and checks each file by its own totals (I155
// months against their I250 lines, each I200 balanced, J100 against the December I155 closings,
// block 9): a file whose totals disagree mixes states of the database. SQLite is one file that the
// processes share; Firebird goes through a server of the program's own, as a shared office's does.

#include "journal/PostJournalDocument.h"
#include "statutory/EcdGeneration.h"
#include "support/BenchData.h"
#include "support/EcdParams.h"
#include "support/Files.h"
#include "support/FirebirdServer.h"
#include "support/TestDatabase.h"

#include "SpedCrossChecks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int Accounts = 2000;
constexpr int Documents = 6000;
constexpr int LinesPerDocument = 10;
constexpr int Posters = 2;

void print(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The chart and branches of the generated company as the database holds them, for a poster.
bench::GeneratedCompany storedCompany(Connection& c)
{
    bench::GeneratedCompany g;
    {
        Query q = c.query(QStringLiteral("SELECT F_COD FROM CTBFILIAL WHERE F_EMP=? ORDER BY F_COD"), {g.company});
        while (q.next())
            g.branches.append(q.text(0).trimmed());
    }
    Query q = c.query(QStringLiteral("SELECT C_CO, C_CL, C_LA FROM CTBCONTA WHERE C_PC=? ORDER BY C_CO"), {g.plan});
    while (q.next()) {
        const QString code = q.text(0).trimmed();
        g.accounts.append(code);
        g.classOf.insert(code, q.text(1).trimmed());
        if (q.text(2).trimmed() == QLatin1String("0"))
            g.analytic.append(code);
    }
    if (g.branches.isEmpty() || g.analytic.isEmpty())
        throw std::runtime_error("the generated company is not in the database");
    return g;
}

// A desk that posts documents of ten lines into the year through the posting engine, one after
// the other, until the stop file exists; prints how many it stored.
int post(const ConnectionParams& params, quint32 seed, const QString& stopFile)
{
    Connection c(QStringLiteral("mesa"));
    c.open(params);
    const bench::GeneratedCompany company = storedCompany(c);
    const std::vector<bench::GeneratedDocument> documents =
        bench::generateDocuments(company, 4000, LinesPerDocument, seed);
    journal::PostingOptions options;
    options.numberPolicy = journal::NumberPolicy::AlwaysNext;
    int stored = 0;
    int refused = 0;
    for (size_t i = 0; !QFile::exists(stopFile); i = (i + 1) % documents.size()) {
        try {
            const journal::PostingResult r =
                journal::PostJournalDocument(c, bench::postingRequest(company, documents[i]), options);
            if (r.stored) {
                if (++stored == 1)
                    print(QStringLiteral("ready"));
            } else {
                ++refused;
            }
        } catch (const std::exception&) {
            // Another desk's write outlasted the retries: the next document is tried.
            ++refused;
        }
    }
    print(QStringLiteral("stored %1 refused %2").arg(stored).arg(refused));
    return 0;
}

QStringList paramsArguments(const ConnectionParams& p)
{
    return {p.protocol, p.host, QString::number(p.port), p.database, p.user, p.password};
}

qint64 lineCount(Connection& c)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM CTBLANC2 WHERE L_EMP=?"), {QStringLiteral("001")})
        .toLongLong();
}

struct Figures
{
    int mixed = 0;
    int files = 0;
};

Figures measure(const QString& kind, int files)
{
    const std::unique_ptr<testsupport::TestDatabase> db = bench::createBenchDatabase(kind);
    const bench::GeneratedCompany company =
        bench::generateCompany(db->connection(), Accounts, bench::branchesFor(Documents), 2024);
    bench::bulkInsertDocuments(
        db->connection(), company, bench::generateDocuments(company, Documents, LinesPerDocument));

    ConnectionParams params = db->params();
    std::unique_ptr<testsupport::FirebirdServer> server;
    if (kind == QLatin1String("firebird")) {
        // The file is the server's from now on: the embedded engine lets go of it first.
        db->connection().close();
        server = std::make_unique<testsupport::FirebirdServer>();
        server->start();
        params = server->params(db->params().database);
    }
    Connection c(QStringLiteral("gerador"));
    c.open(params);
    const statutory::EcdParams ecd = bench::ecdParams(company);
    QTemporaryDir folder;
    const QString name = QStringLiteral("ECD.TXT");
    const QString path = QDir(folder.path()).filePath(name);

    // The checker's control: a file made with nothing posting keeps its totals.
    statutory::RunEcdGeneration(c, ecd, folder.path(), name);
    const QStringList alone = testsupport::statutoryFileLines(path);
    const QStringList aloneProblems = testsupport::EcdTotalsProblems(alone);
    print(QStringLiteral("%1: %2 lines in the year, alone: %3 file lines, %4 problems")
              .arg(kind)
              .arg(lineCount(c))
              .arg(alone.size())
              .arg(aloneProblems.size()));
    for (const QString& p : aloneProblems.mid(0, 5))
        print(QStringLiteral("  ") + p);

    const QString stopFile = QDir(folder.path()).filePath(QStringLiteral("stop"));
    std::vector<std::unique_ptr<QProcess>> desks;
    for (int i = 0; i < Posters; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 QStringList {QStringLiteral("--post"), QString::number(1000 + i), stopFile} + paramsArguments(params));
        if (!p->waitForStarted() || !p->waitForReadyRead(120000))
            throw std::runtime_error("a posting desk did not start");
        p->readLine(); // "ready": it has stored its first document
        desks.push_back(std::move(p));
    }

    Figures f;
    for (int run = 1; run <= files; ++run) {
        const qint64 before = lineCount(c);
        statutory::RunEcdGeneration(c, ecd, folder.path(), name);
        const qint64 after = lineCount(c);
        const QStringList lines = testsupport::statutoryFileLines(path);
        const QStringList problems = testsupport::EcdTotalsProblems(lines);
        const auto count = [&](const char* type) {
            return problems.filter(QRegularExpression(QStringLiteral("^") + QLatin1String(type) + QLatin1Char(' ')))
                .size();
        };
        print(QStringLiteral("  file %1: %2 lines, %3 documents posted meanwhile; %4 problems (I155 %5, I200 %6, "
                             "J100 %7)")
                  .arg(run)
                  .arg(lines.size())
                  .arg((after - before) / LinesPerDocument)
                  .arg(problems.size())
                  .arg(count("I155"))
                  .arg(count("I200"))
                  .arg(count("J100")));
        for (const QString& p : problems.mid(0, 2))
            print(QStringLiteral("    ") + p);
        ++f.files;
        if (!problems.isEmpty())
            ++f.mixed;
    }
    QFile(stopFile).open(QIODevice::WriteOnly);
    for (const auto& p : desks) {
        p->waitForFinished(120000);
        print(QStringLiteral("  desk: ") + QString::fromLatin1(p->readAll()).trimmed());
    }
    print(QStringLiteral("%1: %2 of %3 files mix states").arg(kind).arg(f.mixed).arg(f.files));
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.value(1) == QLatin1String("--post")) {
            const ConnectionParams params {
                args.value(4), args.value(5), args.value(6).toInt(), args.value(7), args.value(8), args.value(9)};
            return post(params, args.value(2).toUInt(), args.value(3));
        }
        const bench::BenchOptions options = bench::parseBenchOptions(argc, argv, "one-state", Documents * 10);
        int mixed = 0;
        for (const QString& kind : options.databases)
            mixed += measure(kind, options.runs).mixed;
        return mixed == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "one-state: %s\n", e.what());
        return 2;
    }
}
