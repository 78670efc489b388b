// Times a whole EFD ICMS/IPI file of a generated month of fiscal books against the floor of the
// same ordered reads dumped raw to a file in the same encoding, and measures how far each run's
// memory rises above where it started.

#include "platform/Windows1252.h"
#include "statutory/EfdBlocks.h"
#include "support/BenchData.h"
#include "support/FiscalBooks.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void print(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

statutory::EfdParams efdParams(Connection& c, const bench::GeneratedFiscalBooks& books)
{
    statutory::EfdParams p;
    p.company = books.company;
    p.companyName = QStringLiteral("DISTRIBUIDORA DE MEDIÇÃO LTDA");
    p.start = books.start;
    p.end = books.end;
    p.due = books.end.addDays(10);
    p.purpose = QStringLiteral("0");
    p.municipality = QStringLiteral("3304557");
    p.identity = statutory::LoadStatutoryIdentity(c, books.company);
    return p;
}

// The floor: the reads of the file in its order (block 0's participants and their addresses,
// natures and CFOP register; the entries; the exits of block C; the transport documents),
// every column as text, one row a line, windows-1252 with CR LF.
qint64 rawDump(Connection& c, const statutory::EfdParams& p, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    QString row;
    qint64 rows = 0;
    auto dump = [&](Query& q) {
        const int columns = q.fieldCount();
        while (q.next()) {
            row.clear();
            row += QLatin1Char('|');
            for (int i = 0; i < columns; ++i) {
                row += q.text(i);
                row += QLatin1Char('|');
            }
            file.write(encoding::EncodeWindows1252(row) + "\r\n");
            ++rows;
        }
    };
    const QString marked = QStringLiteral("S");
    Query suppliers = c.query(QStringLiteral("SELECT E_FOR, F_NO, F_CG, F_IE, F_MUN, F_EN, F_NUM, F_BA FROM CTBENTRA, "
                                             "ESTFORNE WHERE E_EMP=? AND E_DAT>=? AND E_DAT<=? AND F_CO=E_FOR AND "
                                             "F_SPED=? ORDER BY E_EMP, E_FOR, E_NUM"),
                              {p.company, p.start, p.end, marked});
    dump(suppliers);
    Query clients = c.query(QStringLiteral("SELECT S_FOR, C_DES, C_PES, C_CPF, C_CNP, C_EST FROM CTBSAIDA, PROCLIEN "
                                           "WHERE S_EMP=? AND S_DAT>=? AND S_DAT<=? AND C_EMP=S_EMP AND C_COD=S_FOR "
                                           "ORDER BY S_EMP, S_FOR, S_NUM"),
                            {p.company, p.start, p.end});
    dump(clients);
    Query addresses = c.query(QStringLiteral("SELECT E_CLI, E_MUN, E_LOG, E_END_NUM, E_BAI FROM PROENDER WHERE "
                                             "E_EMP=? ORDER BY E_EMP, E_CLI, E_NUM"),
                              {p.company});
    dump(addresses);
    Query natures = c.query(QStringLiteral("SELECT DISTINCT E_FIS, N_DES FROM CTBENTRA, PRONATUR, ESTFORNE WHERE "
                                           "E_EMP=? AND E_DAT>=? AND E_DAT<=? AND N_COD=E_FIS AND F_CO=E_FOR AND "
                                           "F_SPED=? ORDER BY E_FIS"),
                            {p.company, p.start, p.end, marked});
    dump(natures);
    Query cfops = c.query(QStringLiteral("SELECT N_COD, N_DEPARA FROM PRONATUR"));
    dump(cfops);
    Query entries = c.query(QStringLiteral("SELECT E_DAT, E_ESP, E_SER, E_NUM, E_FOR, E_EST, E_VAL, E_FIS, E_ALI, "
                                           "E_SIT FROM CTBENTRA, ESTFORNE WHERE E_EMP=? AND E_DAT>=? AND E_DAT<=? "
                                           "AND F_CO=E_FOR AND F_SPED=? ORDER BY E_EMP, E_DAT, E_FOR, E_NUM"),
                            {p.company, p.start, p.end, marked});
    dump(entries);
    const QString transport = QStringLiteral("67");
    Query exits = c.query(QStringLiteral("SELECT S_DAT, S_ESP, S_SER, S_NUM, S_FOR, S_VAL, S_FIS, S_BDC, S_ALI, "
                                         "S_IMD, S_SIT, S_CHA, C_COD FROM CTBSAIDA LEFT JOIN PROCLIEN ON "
                                         "C_EMP=S_EMP AND C_COD=S_FOR WHERE S_EMP=? AND S_DAT>=? AND S_DAT<=? AND "
                                         "(S_ESP IS NULL OR S_ESP<>?) ORDER BY S_EMP, S_DAT, S_FOR, S_NUM"),
                          {p.company, p.start, p.end, transport});
    dump(exits);
    Query documents = c.query(QStringLiteral("SELECT S_DAT, S_ESP, S_SER, S_NUM, S_FOR, S_VAL, S_FIS, S_BDC, S_ALI, "
                                             "S_IMD, S_SIT, S_CHA, C_COD FROM CTBSAIDA LEFT JOIN PROCLIEN ON "
                                             "C_EMP=S_EMP AND C_COD=S_FOR WHERE S_EMP=? AND S_DAT>=? AND S_DAT<=? "
                                             "AND S_ESP=? ORDER BY S_EMP, S_DAT, S_FOR, S_NUM"),
                              {p.company, p.start, p.end, transport});
    dump(documents);
    file.close();
    return rows;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

qint64 linesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    qint64 lines = 0;
    while (!f.atEnd()) {
        const QByteArray chunk = f.read(1 << 20);
        lines += chunk.count('\n');
    }
    return lines;
}

void runOn(const QString& kind, const bench::BenchOptions& options)
{
    const std::unique_ptr<testsupport::TestDatabase> db = bench::createBenchDatabase(kind);
    Connection& c = db->connection();
    bench::FiscalBooksOptions generate;
    generate.documents = options.lines;
    bench::GeneratedFiscalBooks books;
    const double loading = bench::secondsOf([&] { books = bench::generateFiscalBooks(c, generate); });
    const int documents = books.entries + books.exits + books.transport;
    QTemporaryDir folder;
    const statutory::EfdParams params = efdParams(c, books);
    const QString fileName = QStringLiteral("SPED_EFD.TXT");
    const QString dumpPath = folder.filePath(QStringLiteral("DUMP.TXT"));

    // One warm-up of each, then the two timed in turns so that a busy machine slows both alike.
    // EFD_BENCH_STEPS=1 prints the warm-up's time per step, to see where a generation goes.
    statutory::StatutoryProgress steps;
    QElapsedTimer clock;
    QString current;
    if (qEnvironmentVariableIsSet("EFD_BENCH_STEPS")) {
        clock.start();
        steps.guide = [&](const QString& text) {
            if (!current.isEmpty())
                print(QStringLiteral("  %1 ms %2").arg(clock.restart(), 6).arg(current));
            current = text;
        };
    }
    const statutory::EfdRunResult warmUp = statutory::RunEfdGeneration(c, params, folder.path(), fileName, steps);
    if (steps.guide)
        steps.guide(QString());
    const qint64 dumpRows = rawDump(c, params, dumpPath);
    std::vector<double> efd;
    std::vector<double> dump;
    long efdRise = 0;
    long dumpRise = 0;
    bench::resetPeakResident();
    const long before = bench::currentResidentKilobytes();
    for (int i = 0; i < options.runs; ++i) {
        bench::resetPeakResident();
        const long start = bench::currentResidentKilobytes();
        efd.push_back(bench::secondsOf([&] { statutory::RunEfdGeneration(c, params, folder.path(), fileName); }));
        efdRise = std::max(efdRise, bench::peakResidentKilobytes() - start);
        bench::resetPeakResident();
        const long dumpStart = bench::currentResidentKilobytes();
        dump.push_back(bench::secondsOf([&] { rawDump(c, params, dumpPath); }));
        dumpRise = std::max(dumpRise, bench::peakResidentKilobytes() - dumpStart);
    }
    const double efdSeconds = median(efd);
    const double dumpSeconds = median(dump);

    print(QStringLiteral("== %1").arg(kind));
    print(QStringLiteral("%1 documents (%2 entries, %3 exits, %4 of model 67, %5 cancelled), %6 items, %7 "
                         "suppliers, %8 clients, loaded in %9 s")
              .arg(documents)
              .arg(books.entries)
              .arg(books.exits)
              .arg(books.transport)
              .arg(books.cancelled)
              .arg(books.items)
              .arg(books.suppliers)
              .arg(books.clients)
              .arg(loading, 0, 'f', 1));
    print(QStringLiteral("efd  %1 documents/s (%2 s, %3 file lines, %4 left out)")
              .arg(documents / efdSeconds, 0, 'f', 0)
              .arg(efdSeconds, 0, 'f', 3)
              .arg(linesOf(folder.filePath(fileName)))
              .arg(warmUp.errors.size()));
    print(QStringLiteral("dump %1 documents/s (%2 s, %3 rows)")
              .arg(documents / dumpSeconds, 0, 'f', 0)
              .arg(dumpSeconds, 0, 'f', 3)
              .arg(dumpRows));
    print(QStringLiteral("ratio R %1").arg(dumpSeconds / efdSeconds, 0, 'f', 2));
    // The database's own sort and page cache are bounded by its settings; what the generation adds
    // on top of the dump's rise is its own.
    print(QStringLiteral("peak memory above the start: efd %1 kB, dump %2 kB (process at %3 kB before)")
              .arg(efdRise)
              .arg(dumpRise)
              .arg(before));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // --lines N: the month's documents over both books (20,000 by default; 200,000 for the memory
    // check).
    const bench::BenchOptions options = bench::parseBenchOptions(argc, argv, "efd", 20000);
    for (const QString& kind : options.databases)
        runOn(kind, options);
    return 0;
}
