// Times a whole ECD generation of a generated year, with the progress display of the statutory
// forms' frame, against the floor of reading the same balance rows and journal lines through the
// server's own client library and dumping them raw to a file; checks that both read the same rows,
// and measures how far each run's memory rises above where it started.

#include "journal/JournalHistory.h"
#include "platform/Application.h"
#include "statutory/EcdGeneration.h"
#include "statutory/StatutoryFrame.h"
#include "support/BenchData.h"
#include "support/DurableFile.h"
#include "support/EcdParams.h"
#include "support/RawRead.h"
#include "support/Session.h"
#include "support/TestDatabase.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

constexpr int Accounts = 2000;
constexpr int LinesPerDocument = 10;

void print(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

double loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.readAll().split(' ').value(0).toDouble();
}

// What the floor reads: the balance rows of the year with their accounts' access code, classifier
// and kind, and the year's lines with their classifiers, in the order the book needs them.
const char* const BalanceRowsSql =
    "SELECT C_CO, C_CL, C_LA, S_FIL, S_SANT, S_DEB01, S_DEB02, S_DEB03, S_DEB04, S_DEB05, S_DEB06, S_DEB07, "
    "S_DEB08, S_DEB09, S_DEB10, S_DEB11, S_DEB12, S_CRE01, S_CRE02, S_CRE03, S_CRE04, S_CRE05, S_CRE06, S_CRE07, "
    "S_CRE08, S_CRE09, S_CRE10, S_CRE11, S_CRE12 FROM CTBCONTA, CTBSALD2 WHERE C_PC=? AND S_EMP=? AND S_ANO=? "
    "AND S_CON=C_CO ORDER BY C_CO, S_FIL";
const char* const JournalLinesSql =
    "SELECT L_DAT, L_DOC, L_CON, L_D_C, L_VAL, L_HIS, L_HIS2, L_HIS3, C_CL FROM CTBLANC2, CTBCONTA WHERE C_PC=? "
    "AND C_CO=L_CON AND L_EMP=? AND L_ANO=? AND L_MES>=? AND L_MES<=? "
    "ORDER BY L_EMP, L_ANO, L_MES, L_DAT, L_DOC, L_LOT, L_FIL, L_SEQ";
constexpr int BalanceColumns = 29;

struct DumpCount
{
    qint64 balanceRows = 0;
    qint64 lines = 0;
};

// The floor: both reads through the client library, prepared inside the run, every column written
// as its text, one row a line, to a file put in place as the ECD file is.
DumpCount rawDump(bench::rawread::Reader& reader, const bench::GeneratedCompany& company, const QString& path)
{
    bench::DurableFile file(path);
    std::string row;
    auto dump = [&](const bench::rawread::Row& r) {
        row.clear();
        for (int i = 0; i < r.columns(); ++i) {
            row += r.text(i);
            row += '|';
        }
        row += "\r\n";
        file.write(row);
    };
    const QByteArray plan = company.plan.toLatin1();
    const QByteArray code = company.company.toLatin1();
    DumpCount n;
    n.balanceRows = reader.forEachRow(BalanceRowsSql, {plan, code, std::int64_t(company.year)}, dump);
    n.lines = reader.forEachRow(
        JournalLinesSql, {plan, code, std::int64_t(company.year), std::int64_t(1), std::int64_t(12)}, dump);
    file.commit();
    return n;
}

// The same reads and file through the program's own connection layer, for the figure beside.
void layerDump(Connection& c, const bench::GeneratedCompany& company, const QString& path)
{
    bench::DurableFile file(path);
    QByteArray row;
    auto dump = [&](Query& q, int columns) {
        while (q.next()) {
            row.clear();
            for (int i = 0; i < columns; ++i) {
                row += q.text(i).toUtf8();
                row += '|';
            }
            row += "\r\n";
            file.write(row);
        }
    };
    Query balances = c.query(QString::fromLatin1(BalanceRowsSql), {company.plan, company.company, company.year});
    dump(balances, BalanceColumns);
    Query lines = c.query(QString::fromLatin1(JournalLinesSql), {company.plan, company.company, company.year, 1, 12});
    dump(lines, 9);
    file.commit();
}

Currency amountOf(const QByteArray& text)
{
    Currency c;
    if (!Currency::fromText(QString::fromLatin1(text), c))
        c = Currency::fromDouble(text.toDouble());
    return c;
}

// The monthly balances and the journal lines of the book, as the ECD writes them, in its order.
struct BookLines
{
    QCryptographicHash balances {QCryptographicHash::Sha256};
    QCryptographicHash journal {QCryptographicHash::Sha256};
    qint64 balanceLines = 0;
    qint64 journalLines = 0;

    QByteArray describe()
    {
        return QByteArray::number(balanceLines) + " I155 " + balances.result().toHex().left(12) + ", " +
            QByteArray::number(journalLines) + " I250 " + journal.result().toHex().left(12);
    }
};

void ecdBookLines(const QString& path, BookLines& book)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.startsWith("|I155|")) {
            book.balances.addData(line);
            ++book.balanceLines;
        } else if (line.startsWith("|I250|")) {
            book.journal.addData(line);
            ++book.journalLines;
        }
    }
}

// The same lines made from what the floor read: each month's I155 of every analytic account with
// a balance or a movement (its branches summed), each journal line's I250.
void dumpBookLines(const QString& path, const DumpCount& count, BookLines& book)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    struct Account
    {
        QByteArray classifier;
        Currency opening;
        Currency debits[12];
        Currency credits[12];
    };
    std::vector<Account> accounts;
    QByteArray lastCode;
    for (qint64 i = 0; i < count.balanceRows; ++i) {
        const QList<QByteArray> f = file.readLine().split('|');
        if (f.size() < BalanceColumns)
            throw std::runtime_error("a balance row of the dump is short");
        if (f[2] != "0")
            continue;
        if (accounts.empty() || f[0] != lastCode) {
            accounts.push_back({f[1], {}, {}, {}});
            lastCode = f[0];
        }
        Account& a = accounts.back();
        a.opening += amountOf(f[4]);
        for (int m = 0; m < 12; ++m) {
            a.debits[m] += amountOf(f[5 + m]);
            a.credits[m] += amountOf(f[17 + m]);
        }
    }
    using statutory::FormatSpedAmount;
    using statutory::SpedIndicator;
    for (int m = 0; m < 12; ++m) {
        for (const Account& a : accounts) {
            Currency opening = a.opening;
            for (int k = 0; k < m; ++k)
                opening += a.debits[k] - a.credits[k];
            if (opening.isZero() && a.debits[m].isZero() && a.credits[m].isZero())
                continue;
            const Currency closing = opening + a.debits[m] - a.credits[m];
            const QString line = QStringLiteral("|I155|%1||%2|%3|%4|%5|%6|%7|\r\n")
                                     .arg(QString::fromLatin1(a.classifier),
                                          FormatSpedAmount(opening),
                                          SpedIndicator(opening),
                                          FormatSpedAmount(a.debits[m]),
                                          FormatSpedAmount(a.credits[m]),
                                          FormatSpedAmount(closing),
                                          SpedIndicator(closing));
            book.balances.addData(line.toLatin1());
            ++book.balanceLines;
        }
    }
    for (qint64 i = 0; i < count.lines; ++i) {
        const QList<QByteArray> f = file.readLine().split('|');
        if (f.size() < 9)
            throw std::runtime_error("a journal row of the dump is short");
        const QString history =
            journal::JoinedHistory(QString::fromUtf8(f[5]), QString::fromUtf8(f[6]), QString::fromUtf8(f[7]));
        const QString line = QStringLiteral("|I250|%1||%2|%3|%4||%5||\r\n")
                                 .arg(QString::fromLatin1(f[8]),
                                      FormatSpedAmount(amountOf(f[4])),
                                      f[3] == "1" ? QStringLiteral("D") : QStringLiteral("C"),
                                      QString::fromLatin1(f[1]),
                                      history);
        book.journal.addData(line.toLatin1());
        ++book.journalLines;
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A window with the frame's progress display, shown as the ECD form shows it.
struct ProgressWindow
{
    QDialog form;
    StatutoryFrame* frame = nullptr;

    ProgressWindow()
    {
        frame = new StatutoryFrame(&form, [] {});
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(frame->status0);
        layout->addWidget(frame->guia);
        layout->addWidget(frame->status);
        form.resize(600, 120);
        form.show();
    }
};

void runOn(const QString& kind, const bench::BenchOptions& options)
{
    const std::unique_ptr<testsupport::TestDatabase> db = bench::createBenchDatabase(kind);
    const int documents = std::max(1, options.lines / LinesPerDocument);
    const bench::GeneratedCompany company =
        bench::generateCompany(db->connection(), Accounts, bench::branchesFor(documents), 2024);
    double loading = 0;
    {
        const std::vector<bench::GeneratedDocument> docs =
            bench::generateDocuments(company, documents, LinesPerDocument);
        loading = bench::secondsOf([&] { bench::bulkInsertDocuments(db->connection(), company, docs); });
    }
    const qint64 lines = qint64(documents) * LinesPerDocument;
    testsupport::LoggedInSession session(*db, company.company);
    Connection& c = session.connection();
    ProgressWindow window;
    const std::unique_ptr<bench::rawread::Reader> reader = bench::rawread::openReader(kind, db->params().database);
    QTemporaryDir folder;
    const statutory::EcdParams params = bench::ecdParams(company);
    const QString ecdFile = QStringLiteral("ECD.TXT");
    const QString dumpPath = folder.filePath(QStringLiteral("DUMP.TXT"));
    const QString layerPath = folder.filePath(QStringLiteral("LAYER.TXT"));

    // As the form runs it: marked as running, the frame's progress callbacks.
    auto ecd = [&] {
        const StatutoryFrame::Run run(*window.frame);
        statutory::RunEcdGeneration(c, params, folder.path(), ecdFile, window.frame->progress());
    };

    // One warm-up of each.
    ecd();
    // ECD_BENCH_STEPS=1: a generation more, warm, that prints the time of each record type.
    if (qEnvironmentVariableIsSet("ECD_BENCH_STEPS")) {
        statutory::StatutoryProgress steps;
        QElapsedTimer clock;
        QString current;
        clock.start();
        steps.guide = [&](const QString& text) {
            if (!current.isEmpty())
                print(QStringLiteral("  %1 ms %2").arg(clock.restart(), 6).arg(current));
            current = text;
        };
        statutory::RunEcdGeneration(c, params, folder.path(), ecdFile, steps);
        steps.guide(QString());
    }
    // ECD_BENCH_PROFILE=N: N generations more and nothing else, for a profiler to look at.
    if (const int profiled = qEnvironmentVariableIntValue("ECD_BENCH_PROFILE"); profiled > 0) {
        for (int i = 0; i < profiled; ++i)
            ecd();
        return;
    }
    DumpCount dumped = rawDump(*reader, company, dumpPath);
    layerDump(c, company, layerPath);

    std::vector<double> ecdTimes;
    std::vector<double> dumpTimes;
    std::vector<double> layerTimes;
    std::vector<double> bareTimes;
    std::vector<double> ratios;
    std::vector<double> loads;
    const long before = bench::currentResidentKilobytes();
    // The sides in turns, so that a busy machine slows them alike, and in the same order every run:
    // each side always follows the same one, so that no run's generation finds the caches as another
    // side of the run before left them differently from the next run's.
    for (int i = 0; i < options.runs; ++i) {
        loads.push_back(loadAverage());
        ecdTimes.push_back(bench::secondsOf(ecd));
        dumpTimes.push_back(bench::secondsOf([&] { dumped = rawDump(*reader, company, dumpPath); }));
        bareTimes.push_back(bench::secondsOf(
            [&] { statutory::RunEcdGeneration(c, params, folder.path(), QStringLiteral("BARE.TXT")); }));
        layerTimes.push_back(bench::secondsOf([&] { layerDump(c, company, layerPath); }));
        ratios.push_back(dumpTimes.back() / ecdTimes.back());
        print(QStringLiteral("  run %1: ecd %2 s, dump %3 s, ratio %4 (load %5)")
                  .arg(i + 1)
                  .arg(ecdTimes.back(), 0, 'f', 3)
                  .arg(dumpTimes.back(), 0, 'f', 3)
                  .arg(ratios.back(), 0, 'f', 2)
                  .arg(loads.back(), 0, 'f', 2));
    }

    // The memory of one run of each, apart from the timed ones: giving the heap back before a run
    // makes it fault its pages in again.
    bench::resetPeakResident();
    long start = bench::currentResidentKilobytes();
    ecd();
    const long ecdRise = bench::peakResidentKilobytes() - start;
    bench::resetPeakResident();
    start = bench::currentResidentKilobytes();
    rawDump(*reader, company, dumpPath);
    const long dumpRise = bench::peakResidentKilobytes() - start;

    // Both sides read the same rows: the I155 and I250 lines the ECD wrote are those the dump's rows
    // make (and those of the dump through the program's layer), and the file written with the progress
    // is the one written without it.
    BookLines fromEcd;
    BookLines fromDump;
    BookLines fromLayer;
    ecdBookLines(folder.filePath(ecdFile), fromEcd);
    dumpBookLines(dumpPath, dumped, fromDump);
    dumpBookLines(layerPath, dumped, fromLayer);
    const QByteArray ecdBook = fromEcd.describe();
    const QByteArray dumpBook = fromDump.describe();
    const auto bytesOf = [&](const QString& name) {
        QFile f(folder.filePath(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray written = bytesOf(ecdFile);
    if (ecdBook != dumpBook || fromEcd.journalLines != lines || written != bytesOf(QStringLiteral("BARE.TXT")) ||
        fromLayer.describe() != dumpBook) {
        print(QStringLiteral("MISMATCH: ecd %1\n          dump %2")
                  .arg(QString::fromLatin1(ecdBook), QString::fromLatin1(dumpBook)));
        throw std::runtime_error("the generation and the dump read different rows");
    }

    const double ecdSeconds = median(ecdTimes);
    const double dumpSeconds = median(dumpTimes);
    const double layerSeconds = median(layerTimes);
    const double bareSeconds = median(bareTimes);
    print(QStringLiteral("== %1").arg(kind));
    print(QStringLiteral("%1 journal lines, %2 documents, %3 accounts, %4 branches, loaded in %5 s")
              .arg(lines)
              .arg(documents)
              .arg(company.accounts.size())
              .arg(company.branches.size())
              .arg(loading, 0, 'f', 1));
    print(QStringLiteral("same rows read: %1").arg(QString::fromLatin1(ecdBook)));
    print(QStringLiteral("ecd  %1 lines/s (%2 s, %3 file lines, with the form's progress)")
              .arg(lines / ecdSeconds, 0, 'f', 0)
              .arg(ecdSeconds, 0, 'f', 3)
              .arg(written.count('\n')));
    print(QStringLiteral("dump %1 lines/s (%2 s, %3 balance rows and %4 lines through the client library)")
              .arg(lines / dumpSeconds, 0, 'f', 0)
              .arg(dumpSeconds, 0, 'f', 3)
              .arg(dumped.balanceRows)
              .arg(dumped.lines));
    print(QStringLiteral("ratio R %1 (ecd over the client library's dump, median of the %2 runs' ratios; goal >= "
                         "0.85; load %3)")
              .arg(median(ratios), 0, 'f', 2)
              .arg(options.runs)
              .arg(median(loads), 0, 'f', 2));
    print(QStringLiteral("beside: dump through the program's Connection %1 s, ecd over it %2; ecd without "
                         "progress %3 s, the progress costs %4%")
              .arg(layerSeconds, 0, 'f', 3)
              .arg(layerSeconds / ecdSeconds, 0, 'f', 2)
              .arg(bareSeconds, 0, 'f', 3)
              .arg((ecdSeconds / bareSeconds - 1) * 100, 0, 'f', 1));
    // The database's own sort and page cache are bounded by its settings; what the generation adds
    // on top of the dump's rise is its own.
    print(QStringLiteral("peak memory above the start: ecd %1 kB, dump %2 kB, the program's own %3 kB (process at "
                         "%4 kB before)")
              .arg(ecdRise)
              .arg(dumpRise)
              .arg(ecdRise - dumpRise)
              .arg(before));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ContabilApplication app(argc, argv);
    const bench::BenchOptions options = bench::parseBenchOptions(argc, argv, "ecd", 100000);
    try {
        for (const QString& kind : options.databases)
            runOn(kind, options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ecd: %s\n", e.what());
        return 1;
    }
    return 0;
}
