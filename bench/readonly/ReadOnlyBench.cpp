// Times the statements of three desks on one SQLite database, in turns: a desk that writes, a desk
// that may only read and reads through the -wal and -shm files of the desks that write, and a desk
// that may only read and found the file alone (it reads the file as it stands and looks at the
// file, its header and its -wal file around every statement). Each round runs a one-row read by key
// and a read of 200 rows on every desk. The desks that may only read are opened while the file and
// its folder are made unchangeable for this process, as another account's are.
//
//   readonly [rounds]

#include "platform/Connection.h"
#include "support/Files.h"
#include "support/RunConditions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr int Rows = 20000;
constexpr int ReadsPerRound = 2000;
constexpr int ScansPerRound = 100;
constexpr int ScanRows = 200;

void print(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

ConnectionParams sqliteParams(const QString& path)
{
    ConnectionParams p;
    p.protocol = QStringLiteral("sqlite");
    p.database = path;
    return p;
}

void makeRows(const ConnectionParams& p)
{
    Connection::createDatabase(p);
    Connection w(QStringLiteral("rows"));
    w.open(p);
    w.exec(QStringLiteral("CREATE TABLE LINES (L_ID INTEGER PRIMARY KEY, L_VAL INTEGER, L_HIS VARCHAR(80))"));
    Transaction t(w);
    for (int i = 0; i < Rows; ++i)
        w.exec(QStringLiteral("INSERT INTO LINES VALUES (?, ?, ?)"),
               {i, i * 7 + 3, QStringLiteral("HISTORICO DA LINHA %1").arg(i)});
    t.commit();
}

// Opens a desk that may only read: the file and its folder unchangeable while it opens.
void openReading(Connection& c, const ConnectionParams& p)
{
    const QString folder = QFileInfo(p.database).absolutePath();
    const bool locked = testsupport::setUnchangeable(p.database, true) && testsupport::setUnchangeable(folder, true);
    try {
        if (locked)
            c.open(p);
    } catch (...) {
        testsupport::setUnchangeable(folder, false);
        testsupport::setUnchangeable(p.database, false);
        throw;
    }
    testsupport::setUnchangeable(folder, false);
    testsupport::setUnchangeable(p.database, false);
    if (!locked || !c.isReadOnly())
        throw std::runtime_error("the file could not be made unchangeable here");
}

struct Desk
{
    const char* name;
    Connection* connection;
    bench::SideClock reads, scans;
    qint64 sum = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20;
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("shared"));
    const QString alone = dir.filePath(QStringLiteral("alone"));
    QDir().mkpath(shared);
    QDir().mkpath(alone);
    const ConnectionParams sharedParams = sqliteParams(shared + QStringLiteral("/livros.db"));
    const ConnectionParams aloneParams = sqliteParams(alone + QStringLiteral("/livros.db"));
    makeRows(sharedParams);
    if (!QFile::copy(sharedParams.database, aloneParams.database)) {
        print(QStringLiteral("cannot copy the database"));
        return 1;
    }

    Connection writer(QStringLiteral("writer"));
    writer.open(sharedParams);
    Connection throughFiles(QStringLiteral("through"));
    Connection fileAlone(QStringLiteral("alone"));
    try {
        openReading(throughFiles, sharedParams);
        openReading(fileAlone, aloneParams);
    } catch (const std::exception& e) {
        print(QString::fromUtf8(e.what()));
        return 1;
    }
    std::vector<Desk> desks {{"desk that writes", &writer, {}, {}},
                             {"reads through the writers' files", &throughFiles, {}, {}},
                             {"reads the file alone, looked at", &fileAlone, {}, {}}};
    const QString byKey = QStringLiteral("SELECT L_VAL FROM LINES WHERE L_ID = ?");
    const QString scan = QStringLiteral("SELECT L_ID, L_VAL, L_HIS FROM LINES WHERE L_ID >= ? AND L_ID < ?");
    for (int r = 0; r < rounds; ++r) {
        for (Desk& d : desks) {
            d.reads.time([&] {
                for (int i = 0; i < ReadsPerRound; ++i)
                    d.sum += d.connection->scalar(byKey, {(i * 7919) % Rows}).toLongLong();
            });
            d.scans.time([&] {
                for (int i = 0; i < ScansPerRound; ++i) {
                    const int from = (i * 613) % (Rows - ScanRows);
                    Query q = d.connection->query(scan, {from, from + ScanRows});
                    while (q.next())
                        d.sum += q.integer(1);
                }
            });
        }
    }
    print(QStringLiteral("%1 rounds of %2 reads by key and %3 reads of %4 rows; %5")
              .arg(rounds)
              .arg(ReadsPerRound)
              .arg(ScansPerRound)
              .arg(ScanRows)
              .arg(bench::loadNote()));
    const double reads = double(rounds) * ReadsPerRound;
    const double scans = double(rounds) * ScansPerRound;
    for (const Desk& d : desks)
        print(QStringLiteral("%1: read by key %2 us (cpu %3 us), read of %4 rows %5 us (cpu %6 us)")
                  .arg(QString::fromLatin1(d.name).leftJustified(34))
                  .arg(d.reads.wallSeconds() / reads * 1e6, 0, 'f', 2)
                  .arg(d.reads.cpuSeconds() / reads * 1e6, 0, 'f', 2)
                  .arg(ScanRows)
                  .arg(d.scans.wallSeconds() / scans * 1e6, 0, 'f', 1)
                  .arg(d.scans.cpuSeconds() / scans * 1e6, 0, 'f', 1));
    if (desks[0].sum != desks[1].sum || desks[0].sum != desks[2].sum) {
        print(QStringLiteral("the desks read different rows"));
        return 1;
    }
    return 0;
}
