// Times a whole ECD generation of a generated year against the floor of reading the same journal
// lines and balance rows and dumping them raw to a file, and measures how far the generation's
// memory rises above where it started.

#include "statutory/EcdGeneration.h"
#include "support/BenchData.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Accounts = 2000;
constexpr int LinesPerDocument = 10;

void print(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

statutory::EcdParams ecdParams(const bench::GeneratedCompany& company)
{
    statutory::EcdParams p;
    p.company = company.company;
    p.branch = company.branches.first();
    p.consolidate = true; // the lines of every branch, as a company's book holds them
    p.companyName = QStringLiteral("EMPRESA DE MEDICAO LTDA").leftJustified(40);
    p.classifierMask = company.mask;
    p.plan = company.plan;
    p.book = QStringLiteral("1");
    p.entity = QStringLiteral("00");
    p.referentialInstitution = QStringLiteral("1");
    p.purpose = QStringLiteral("0");
    p.companySize = QStringLiteral("0");
    p.nireIndicator = QStringLiteral("1");
    p.situation = QStringLiteral("0");
    p.centralisation = QStringLiteral("0");
    p.chartChange = QStringLiteral("0");
    p.referentialChart = QStringLiteral("1");
    p.boardNumber = QStringLiteral("42200012345");
    p.boardDate = QStringLiteral("03/05/2010");
    p.start = QStringLiteral("01/01/%1").arg(company.year);
    p.end = QStringLiteral("31/12/%1").arg(company.year);
    p.municipality = QStringLiteral("4205407");
    p.identity.found = true;
    p.identity.cnpjDigits = QStringLiteral("12345678000195");
    p.identity.uf = QStringLiteral("SC");
    p.identity.city = QStringLiteral("FLORIANOPOLIS");
    return p;
}

// The floor: the balance rows and the year's lines with their classifiers, in the order the book
// needs them, every column written as text, one row a line.
qint64 rawDump(Connection& c, const bench::GeneratedCompany& company, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    QByteArray row;
    auto dump = [&](Query& q, int columns) {
        qint64 rows = 0;
        while (q.next()) {
            row.clear();
            for (int i = 0; i < columns; ++i) {
                row += q.text(i).toUtf8();
                row += '|';
            }
            row += "\r\n";
            file.write(row);
            ++rows;
        }
        return rows;
    };
    Query balances =
        c.query(QStringLiteral("SELECT * FROM CTBSALD2 WHERE S_EMP=? AND S_ANO=?"), {company.company, company.year});
    dump(balances, 28);
    Query lines = c.query(QStringLiteral("SELECT L_DAT, L_DOC, L_CON, L_D_C, L_VAL, L_HIS, L_HIS2, L_HIS3, C_CL "
                                         "FROM CTBLANC2, CTBCONTA WHERE C_PC=? AND C_CO=L_CON AND L_EMP=? AND "
                                         "L_ANO=? AND L_MES>=? AND L_MES<=? "
                                         "ORDER BY L_EMP, L_ANO, L_MES, L_DAT, L_DOC, L_LOT, L_FIL, L_SEQ"),
                          {company.plan, company.company, company.year, 1, 12});
    const qint64 written = dump(lines, 9);
    file.close();
    return written;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void runOn(const QString& kind, const bench::BenchOptions& options)
{
    const std::unique_ptr<testsupport::TestDatabase> db = bench::createBenchDatabase(kind);
    Connection& c = db->connection();
    const int documents = std::max(1, options.lines / LinesPerDocument);
    const bench::GeneratedCompany company = bench::generateCompany(c, Accounts, bench::branchesFor(documents), 2024);
    double loading = 0;
    {
        const std::vector<bench::GeneratedDocument> docs =
            bench::generateDocuments(company, documents, LinesPerDocument);
        loading = bench::secondsOf([&] { bench::bulkInsertDocuments(c, company, docs); });
    }
    const qint64 lines = qint64(documents) * LinesPerDocument;
    QTemporaryDir folder;
    const statutory::EcdParams params = ecdParams(company);

    // One warm-up of each, then the two timed in turns so that a busy machine slows both alike.
    // With --steps the warm-up prints the time of each record type, to see where a generation goes.
    statutory::StatutoryProgress steps;
    QElapsedTimer clock;
    QString current;
    if (qEnvironmentVariableIsSet("ECD_BENCH_STEPS")) {
        clock.start();
        steps.guide = [&](const QString& text) {
            if (!current.isEmpty())
                print(QStringLiteral("  %1 ms %2").arg(clock.restart(), 6).arg(current));
            current = text;
        };
    }
    statutory::RunEcdGeneration(c, params, folder.path(), QStringLiteral("ECD.TXT"), steps);
    if (steps.guide)
        steps.guide(QString());
    rawDump(c, company, folder.filePath(QStringLiteral("DUMP.TXT")));
    bench::resetPeakResident();
    const long before = bench::currentResidentKilobytes();
    std::vector<double> ecd;
    std::vector<double> dump;
    long ecdRise = 0;
    long dumpRise = 0;
    for (int i = 0; i < options.runs; ++i) {
        bench::resetPeakResident();
        const long start = bench::currentResidentKilobytes();
        ecd.push_back(bench::secondsOf(
            [&] { statutory::RunEcdGeneration(c, params, folder.path(), QStringLiteral("ECD.TXT")); }));
        ecdRise = std::max(ecdRise, bench::peakResidentKilobytes() - start);
        bench::resetPeakResident();
        const long dumpStart = bench::currentResidentKilobytes();
        dump.push_back(bench::secondsOf([&] { rawDump(c, company, folder.filePath(QStringLiteral("DUMP.TXT"))); }));
        dumpRise = std::max(dumpRise, bench::peakResidentKilobytes() - dumpStart);
    }
    const double ecdSeconds = median(ecd);
    const double dumpSeconds = median(dump);
    const qint64 fileLines = [&] {
        QFile f(folder.filePath(QStringLiteral("ECD.TXT")));
        f.open(QIODevice::ReadOnly);
        return qint64(f.readAll().count('\n'));
    }();

    print(QStringLiteral("== %1").arg(kind));
    print(QStringLiteral("%1 journal lines, %2 documents, %3 accounts, %4 branches, loaded in %5 s")
              .arg(lines)
              .arg(documents)
              .arg(company.accounts.size())
              .arg(company.branches.size())
              .arg(loading, 0, 'f', 1));
    print(QStringLiteral("ecd  %1 lines/s (%2 s, %3 file lines)")
              .arg(lines / ecdSeconds, 0, 'f', 0)
              .arg(ecdSeconds, 0, 'f', 2)
              .arg(fileLines));
    print(QStringLiteral("dump %1 lines/s (%2 s)").arg(lines / dumpSeconds, 0, 'f', 0).arg(dumpSeconds, 0, 'f', 2));
    print(QStringLiteral("ratio %1").arg(dumpSeconds / ecdSeconds, 0, 'f', 2));
    // The database's own sort and page cache are bounded by its settings; what the generation adds
    // on top of the dump's rise is its own.
    print(QStringLiteral("peak memory above the start: ecd %1 kB, dump %2 kB (process at %3 kB before)")
              .arg(ecdRise)
              .arg(dumpRise)
              .arg(before));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bench::BenchOptions options = bench::parseBenchOptions(argc, argv, "ecd", 100000);
    for (const QString& kind : options.databases)
        runOn(kind, options);
    return 0;
}
