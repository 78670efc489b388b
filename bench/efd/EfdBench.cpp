// Times a whole EFD ICMS/IPI file of a generated month of fiscal books, and a whole
// EFD-Contribuições file of the same company's stock month and balances run through its form (its
// review grids filled as the user waits), each against the floor of the same ordered reads dumped
// raw to a file in the same encoding, and measures how far each run's memory rises above where it
// started.

#include "controls/Data.h"
#include "controls/MaskEdit.h"
#include "controls/XStringGrid.h"
#include "journal/AccountHierarchy.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Windows1252.h"
#include "statutory/ContribBlocks.h"
#include "statutory/EfdBlocks.h"
#include "statutory/StatutoryFrame.h"
#include "statutory/u_sped2.h"
#include "statutory/u_sped3.h"
#include "support/BenchData.h"
#include "support/DurableFile.h"
#include "support/FiscalBooks.h"
#include "support/RunConditions.h"
#include "support/Session.h"
#include "support/TestDatabase.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

void print(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Every column of every row as text, one row a line, windows-1252 with CR LF, to a file put in
// place as the statutory files are.
class RawDump
{
public:
    explicit RawDump(const QString& path)
        : m_file(path)
    {
    }

    void dump(Query& q)
    {
        const int columns = q.fieldCount();
        while (q.next()) {
            m_row.clear();
            m_row += QLatin1Char('|');
            for (int i = 0; i < columns; ++i) {
                m_row += q.text(i);
                m_row += QLatin1Char('|');
            }
            m_file.write(encoding::EncodeWindows1252(m_row) + "\r\n");
            ++m_rows;
        }
    }

    // The rows dumped, once the file is in place.
    qint64 finish()
    {
        m_file.commit();
        return m_rows;
    }

private:
    bench::DurableFile m_file;
    QString m_row;
    qint64 m_rows = 0;
};

// The floor: the reads of the file in its order (block 0's participants and their addresses,
// natures and CFOP register; the entries; the exits of block C; the transport documents),
// every column as text, one row a line, windows-1252 with CR LF.
qint64 rawDump(Connection& c, const statutory::EfdParams& p, const QString& path)
{
    RawDump out(path);
    auto dump = [&](Query& q) { out.dump(q); };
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
    // Each entry with its key from the imported XML, read by the very column the file reads it with.
    Query entries = c.query(QStringLiteral("SELECT E_DAT, E_ESP, E_SER, E_NUM, E_FOR, E_EST, E_VAL, E_FIS, E_ALI, "
                                           "E_SIT, F_CG, ") +
                                statutory::EfdEntryKeyColumn(c.dialect()) +
                                QStringLiteral(" FROM CTBENTRA, ESTFORNE WHERE E_EMP=? AND E_DAT>=? AND E_DAT<=? AND "
                                               "F_CO=E_FOR AND F_SPED=? ORDER BY E_EMP, E_DAT, E_FOR, E_NUM"),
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
    return out.finish();
}

// The floor of the EFD-Contribuições file: its reads in their order (block 0's suppliers, items
// and plan; the invoices with their accounts; the balance rows of the grids; the invoices again
// with the month's movements in block C's order).
qint64 rawContribDump(Connection& c, const statutory::ContribParams& p, const QString& path)
{
    RawDump out(path);
    const statutory::ContribGridParams& g = p.grid;
    const QVariant start = sqlDate(g.start);
    const QVariant end = sqlDate(g.end);
    Query suppliers = c.query(QStringLiteral("SELECT DISTINCT F_CO, F_NO, F_MUN, F_CG FROM ESTENTRA, ESTFORNE WHERE "
                                             "D_EMP=? AND D_ALM='001' AND D_EMI>=? AND D_EMI<=? AND D_TIP='0' AND "
                                             "F_CO=D_FOR ORDER BY F_CO"),
                              {g.company, start, end});
    out.dump(suppliers);
    Query items = c.query(QStringLiteral("SELECT DISTINCT M_MAT, M_DE FROM ESTMOVIM, ESTMATER WHERE M_EMP=? AND "
                                         "M_ALM='001' AND M_DAT>=? AND M_DAT<=? AND M_TIP='0' AND M_CO=M_MAT ORDER "
                                         "BY M_MAT, M_DE"),
                          {g.company, start, end});
    out.dump(items);
    const QString invoices = QStringLiteral("SELECT D_DOC, D_CON, D_VAL, D_FOR, D_CHA, D_EMI, D_ENT, D_DES, C_AL1, "
                                            "C_AL2 FROM ESTENTRA, CTBCONTA WHERE D_EMP=? AND D_ALM='001' AND "
                                            "D_EMI>=? AND D_EMI<=? AND D_TIP='0' AND C_PC=? AND C_CO=D_CON ORDER BY "
                                            "D_ENT, D_FOR, D_DOC, D_CHA, D_CON");
    const QVariantList invoiceValues {g.company, start, end, g.plan};
    Query first = c.query(invoices, invoiceValues);
    out.dump(first);
    QString months;
    for (int m = g.start.month(); m <= g.end.month(); ++m)
        months += QStringLiteral(", ") + journal::monthColumn(journal::Side::Debit, m) + QStringLiteral(", ") +
            journal::monthColumn(journal::Side::Credit, m);
    const QVariantList balanceValues {g.plan, g.company, g.branch, g.end.year()};
    for (const char* condition : {"C_NA='2' AND C_NA3>0 AND COALESCE(C_TIPO,0)<>2",
                                  "C_NA4=10 AND C_NA IN ('3','4','5') AND COALESCE(C_TIPO,0)<>2",
                                  "C_NA='2' AND COALESCE(C_AL1,0)=0 AND C_NA3>0",
                                  "C_NA='2' AND C_SPED_EFD='S'",
                                  "(C_ID_TIPO=1 OR C_ID_TIPO=2)"}) {
        Query q = c.query(QStringLiteral("SELECT C_CO, C_DE, C_NA, C_NA2, C_NA3, C_NA4, C_NA5, C_AL1, C_AL2, "
                                         "C_ID_BENS, C_ID_TIPO, C_CPRB") +
                              months +
                              QStringLiteral(" FROM CTBSALD2, CTBCONTA WHERE C_PC=? AND S_EMP=? AND S_FIL=? AND "
                                             "S_ANO=? AND S_CON=C_CO AND C_LA='0' AND ") +
                              QString::fromLatin1(condition) + QStringLiteral(" ORDER BY C_PC, C_CL"),
                          balanceValues);
        out.dump(q);
    }
    Query plan = c.query(
        QStringLiteral("SELECT C_CO, C_DE FROM CTBCONTA WHERE C_PC=? AND C_SPED_EFD='S' ORDER BY C_CO"), {g.plan});
    out.dump(plan);
    Query again = c.query(invoices, invoiceValues);
    out.dump(again);
    Query range = c.query(QStringLiteral("SELECT MIN(D_ENT), MAX(D_ENT) FROM ESTENTRA WHERE D_EMP=? AND "
                                         "D_ALM='001' AND D_EMI>=? AND D_EMI<=? AND D_TIP='0'"),
                          {g.company, start, end});
    if (range.next() && !range.value(0).isNull()) {
        Query movements = c.query(QStringLiteral("SELECT M_DAT, M_FOR, M_DOC, M_MAT, M_QTD, M_VAL, M_DES, M_CFOP "
                                                 "FROM ESTMOVIM WHERE M_EMP=? AND M_ALM='001' AND M_TIP='0' AND "
                                                 "M_DAT>=? AND M_DAT<=? ORDER BY M_DAT, M_FOR, M_DOC, M_MAT, "
                                                 "M_CFOP, M_QTD, M_VAL, M_DES"),
                                  {g.company, range.value(0), range.value(1)});
        out.dump(movements);
    }
    return out.finish();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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

// The median times of a file and of its dump, run in turns after one warm-up of each so that a busy
// machine slows both alike, each run's ratio and load printed as it ends, with each one's highest
// memory rise above where its run started.
struct Timing
{
    double file = 0;
    double dump = 0;
    double ratio = 0; // the median of the runs' dump over file
    long fileRise = 0;
    long dumpRise = 0;
    long before = 0;
};

Timing timeInTurns(int runs, const std::function<void()>& file, const std::function<void()>& dump)
{
    std::vector<double> files;
    std::vector<double> dumps;
    std::vector<double> ratios;
    Timing t;
    bench::resetPeakResident();
    t.before = bench::currentResidentKilobytes();
    for (int i = 0; i < runs; ++i) {
        bench::resetPeakResident();
        const long start = bench::currentResidentKilobytes();
        files.push_back(bench::secondsOf(file));
        const long fileRise = bench::peakResidentKilobytes() - start;
        t.fileRise = std::max(t.fileRise, fileRise);
        bench::resetPeakResident();
        const long dumpStart = bench::currentResidentKilobytes();
        dumps.push_back(bench::secondsOf(dump));
        t.dumpRise = std::max(t.dumpRise, bench::peakResidentKilobytes() - dumpStart);
        ratios.push_back(dumps.back() / files.back());
        print(QStringLiteral("  run %1: file %2 s, dump %3 s, ratio %4, file's peak +%5 kB, %6")
                  .arg(i + 1)
                  .arg(files.back(), 0, 'f', 3)
                  .arg(dumps.back(), 0, 'f', 3)
                  .arg(ratios.back(), 0, 'f', 2)
                  .arg(fileRise)
                  .arg(bench::loadNote()));
    }
    t.file = median(files);
    t.dump = median(dumps);
    t.ratio = median(ratios);
    return t;
}

void printTiming(const char* file, const Timing& t, int runs)
{
    print(QStringLiteral("ratio R %1 (median of %2 runs; goal >= 0.8), %3")
              .arg(t.ratio, 0, 'f', 2)
              .arg(runs)
              .arg(bench::loadNote()));
    // The database's own sort and page cache are bounded by its settings; what the generation adds
    // on top of the dump's rise is its own.
    print(QStringLiteral("peak memory above the start: %1 %2 kB, dump %3 kB, the program's own %4 kB (process at %5 "
                         "kB before)")
              .arg(QString::fromLatin1(file))
              .arg(t.fileRise)
              .arg(t.dumpRise)
              .arg(t.fileRise - t.dumpRise)
              .arg(t.before));
}

// EFD_BENCH_STEPS=1 prints the warm-up's time per step, to see where a generation goes, with the
// process's peak memory during the step and the peak of SQLite's own heap (its page cache and sorts;
// 0 on Firebird), so that a step which holds more than its reads need shows.
struct StepClock
{
    statutory::StatutoryProgress progress;
    QElapsedTimer clock;
    QString current;

    StepClock()
    {
        if (!qEnvironmentVariableIsSet("EFD_BENCH_STEPS"))
            return;
        clock.start();
        bench::resetPeakResident();
        sqlite3_int64 used = 0;
        sqlite3_int64 highest = 0;
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &used, &highest, 1);
        progress.guide = [this](const QString& text) {
            if (!current.isEmpty()) {
                sqlite3_int64 used = 0;
                sqlite3_int64 highest = 0;
                sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &used, &highest, 1);
                print(QStringLiteral("  %1 ms, peak %2 kB, SQLite heap peak %3 kB: %4")
                          .arg(clock.restart(), 6)
                          .arg(bench::peakResidentKilobytes(), 7)
                          .arg(highest / 1024, 7)
                          .arg(current));
                bench::resetPeakResident();
            }
            current = text;
        };
    }
    void end()
    {
        if (progress.guide)
            progress.guide(QString());
    }
};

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
    const QString dumpPath = folder.filePath(QStringLiteral("DUMP.TXT"));
    // The forms as the user runs them, on the session's connection: the company logged in, the
    // period typed, Processar.
    testsupport::LoggedInSession session(*db, books.company);
    Connection& sc = session.connection();
    dialogs::ScopedRecorder messages;

    print(QStringLiteral("== %1 EFD ICMS/IPI, through the form").arg(kind));
    TT_sped3 efdForm;
    efdForm.show();
    efdForm.FormActivate();
    efdForm.frame->municipio->setText(QStringLiteral("3304557"));
    efdForm.frame->com1->setText(books.start.toString(QStringLiteral("dd/MM/yyyy")));
    efdForm.frame->com2->setText(books.end.toString(QStringLiteral("dd/MM/yyyy")));
    efdForm.venc->setText(books.end.addDays(10).toString(QStringLiteral("dd/MM/yyyy")));
    efdForm.frame->diretor->setText(folder.path());
    efdForm.com1Exit();
    const QString fileName = efdForm.frame->arquivo->text();
    const statutory::EfdParams params = efdForm.params();
    const auto runEfdForm = [&] {
        messages->clear();
        efdForm.ProcessarClick();
        if (messages->texts() != QStringList {QStringLiteral("Fim do Processo. Arquivo SPED-EFD gerado com Sucesso!")})
            throw std::runtime_error("the form said: " + messages->texts().join(QLatin1Char('|')).toStdString());
    };
    StepClock steps;
    const statutory::EfdRunResult warmUp =
        statutory::RunEfdGeneration(sc, params, folder.path(), fileName, steps.progress);
    steps.end();
    const QByteArray generated = contentsOf(folder.filePath(fileName));
    runEfdForm();
    if (contentsOf(folder.filePath(fileName)) != generated)
        throw std::runtime_error("the form's file differs from the generation's");
    const qint64 dumpRows = rawDump(sc, params, dumpPath);
    const Timing efd = timeInTurns(options.runs, runEfdForm, [&] { rawDump(sc, params, dumpPath); });
    print(QStringLiteral("%1 documents (%2 entries, %10 of them with their XML imported, %3 exits, %4 of model 67, "
                         "%5 cancelled), %6 items, %7 suppliers, %8 clients, loaded in %9 s")
              .arg(documents)
              .arg(books.entries)
              .arg(books.exits)
              .arg(books.transport)
              .arg(books.cancelled)
              .arg(books.items)
              .arg(books.suppliers)
              .arg(books.clients)
              .arg(loading, 0, 'f', 1)
              .arg(books.imported));
    print(QStringLiteral("efd  %1 documents/s (%2 s, %3 file lines, %4 listed to complete, through the form)")
              .arg(documents / efd.file, 0, 'f', 0)
              .arg(efd.file, 0, 'f', 3)
              .arg(linesOf(folder.filePath(fileName)))
              .arg(warmUp.errors.size()));
    print(QStringLiteral("dump %1 documents/s (%2 s, %3 rows)")
              .arg(documents / efd.dump, 0, 'f', 0)
              .arg(efd.dump, 0, 'f', 3)
              .arg(dumpRows));
    printTiming("efd", efd, options.runs);

    // The EFD-Contribuições file of the same company: the month's stock invoices and balances.
    bench::StockMonthOptions stock;
    stock.invoices = options.lines;
    bench::GeneratedStockMonth month;
    const double stockLoading = bench::secondsOf([&] { month = bench::generateStockMonth(c, books, stock); });
    print(QStringLiteral("== %1 EFD-Contribuições, through the form").arg(kind));
    // Its grids filled while the file is written.
    TT_sped2 form;
    form.show();
    form.FormActivate();
    form.frame->municipio->setText(QStringLiteral("3304557"));
    form.reg1->setText(QStringLiteral("33200000000"));
    form.reg2->setText(QStringLiteral("01/01/2000"));
    form.frame->com1->setText(books.start.toString(QStringLiteral("dd/MM/yyyy")));
    form.frame->com2->setText(books.end.toString(QStringLiteral("dd/MM/yyyy")));
    form.frame->diretor->setText(folder.path());
    const QString contribName = QStringLiteral("SPED_CONTRIBUICOES.TXT");
    form.frame->arquivo->setText(contribName);
    form.com1Exit();
    if (!form.frame->Processar->isEnabled())
        throw std::runtime_error("Processar is not enabled");
    const statutory::ContribParams contrib = form.params();
    const auto runForm = [&] {
        messages->clear();
        form.ProcessarClick();
        const QString finished =
            QStringLiteral("Fim do Processo.\r\nArquivo ") + contribName + QStringLiteral(" gerado com Sucesso!");
        if (messages->texts() != QStringList {finished})
            throw std::runtime_error("the form said: " + messages->texts().join(QLatin1Char('|')).toStdString());
    };
    StepClock contribSteps;
    statutory::RunContribGeneration(sc, contrib, folder.path(), contribName, contribSteps.progress);
    contribSteps.end();
    // The form writes the very file of the generation it is measured as.
    const QByteArray direct = contentsOf(folder.filePath(contribName));
    runForm();
    if (contentsOf(folder.filePath(contribName)) != direct)
        throw std::runtime_error("the form's file differs from the generation's");
    const qint64 contribRows = rawContribDump(sc, contrib, dumpPath);
    const Timing t = timeInTurns(options.runs, runForm, [&] { rawContribDump(sc, contrib, dumpPath); });
    print(QStringLiteral("%1 invoices (%2 without a key), %3 movements, %4 accounts, loaded in %5 s; the NFs grid "
                         "%6 rows")
              .arg(month.invoices)
              .arg(month.withoutKey)
              .arg(month.movements)
              .arg(month.accounts)
              .arg(stockLoading, 0, 'f', 1)
              .arg(form.Lanca0->rowCount()));
    print(QStringLiteral("contrib %1 invoices/s (%2 s, %3 file lines, through the form)")
              .arg(month.invoices / t.file, 0, 'f', 0)
              .arg(t.file, 0, 'f', 3)
              .arg(linesOf(folder.filePath(contribName))));
    print(QStringLiteral("dump    %1 invoices/s (%2 s, %3 rows)")
              .arg(month.invoices / t.dump, 0, 'f', 0)
              .arg(t.dump, 0, 'f', 3)
              .arg(contribRows));
    printTiming("contrib", t, options.runs);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ContabilApplication app(argc, argv);
    // --lines N: the month's documents over both books, and as many stock invoices (20,000 by
    // default; 200,000 for the memory check).
    const bench::BenchOptions options = bench::parseBenchOptions(argc, argv, "efd", 20000);
    try {
        for (const QString& kind : options.databases)
            runOn(kind, options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "efd: %s\n", e.what());
        return 1;
    }
    return 0;
}
