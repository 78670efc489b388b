// Times the text general journal of a year (2,000 accounts, one branch, every month) written to its
// spool file, the text-report viewer opening that file up to its first page painted, and the file
// printed to a PDF printer; prints each run's time, the peak resident memory above the start of the
// step, and the file's size and SHA-256, so that two builds' files can be compared byte for byte.

#include "frame/Generic.h"
#include "frame/TextPrinting.h"
#include "frame/c_visual.h"
#include "reports/GeneralJournal.h"
#include "support/BenchData.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int Accounts = 2000;
// A hundred lines a document keeps a million lines within one branch's 999 documents a month.
constexpr int LinesPerDocument = 100;

// The file's digest in hex, or the word "unreadable" in its place when the file can't be opened,
// so the closing line is printed either way.
QByteArray sha256Of(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "unreadable";
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Handed the open device, the hash reads it to the end by itself, so a large journal is not
    // held whole in memory.
    hash.addData(&f);
    return hash.result().toHex();
}

struct Step
{
    double seconds = 0;
    long riseKb = 0;
};

// Runs the work once. The peak is reset before the starting size is read, or an earlier step's
// higher peak would count as this one's rise. A start of 80,000 kB and a peak of 92,288 kB give
// 12,288, printed as 12.0 MB.
template <typename Work> Step measured(Work&& work)
{
    bench::resetPeakResident();
    const long start = bench::currentResidentKilobytes();
    Step s;
    s.seconds = bench::secondsOf(work);
    s.riseKb = bench::peakResidentKilobytes() - start;
    return s;
}

// Loads one database once, then repeats the three steps over the same rows. Each run's journal
// file is what its viewer and printer then take, so the steps must keep this order.
void runDatabase(const QString& kind, const bench::BenchOptions& options)
{
    const std::unique_ptr<testsupport::TestDatabase> db = bench::createBenchDatabase(kind);
    Connection& c = db->connection();
    // Whole documents only: 250 lines asked for make 2 documents and 200 lines, and fewer than 100
    // still make one. The count printed below is worked out from the documents.
    const int documents = std::max(1, options.lines / LinesPerDocument);
    const bench::GeneratedCompany company = bench::generateCompany(c, Accounts, 1, 2024);
    // Generating the documents is inside the timed call, so the loading time covers it as well as
    // the inserts.
    const double loading = bench::secondsOf([&] {
        bench::bulkInsertDocuments(c, company, bench::generateDocuments(company, documents, LinesPerDocument));
    });
    bench::printLine(QStringLiteral("%1: %2 lines loaded in %3 s")
                         .arg(kind)
                         .arg(qint64(documents) * LinesPerDocument)
                         .arg(loading, 0, 'f', 1));

    // Removed with its contents when the function returns, so it has to outlive the runs and the
    // final digest.
    QTemporaryDir spoolDir;
    reports::TextJournalParams p;
    p.selection.company = company.company;
    p.selection.branch = company.branches.first();
    p.selection.year = company.year;
    p.selection.startMonth = 1;
    p.selection.finalMonth = 12;
    p.selection.plan = company.plan;
    p.text.exeDir = spoolDir.path();
    p.text.currentUser = QStringLiteral("BENCH");
    p.text.companyName = QStringLiteral("EMPRESA DE DEMONSTRACAO LTDA");
    p.text.printerCodes = QStringLiteral("\x1b\x0f");
    p.text.pageLength = 56;
    p.text.pageBreakMarker = QStringLiteral("\f");
    p.text.printerMode = QStringLiteral("0");
    p.text.today = QDate(2025, 1, 15);
    p.title = QStringLiteral("DIARIO GERAL");
    p.bookNumber = QStringLiteral("1");
    // The session, the report's parameters and the print settings all take the same page-break
    // marker.
    session().PageBreakMarker = p.text.pageBreakMarker;

    const TextPrintSettings printing {QStringLiteral("0"), QString(), p.text.pageBreakMarker, false};
    const QString pdf = spoolDir.filePath(QStringLiteral("diario.pdf"));

    std::vector<double> journalTimes, viewerTimes, printTimes;
    // Declared outside the loop because the closing lines report what the last run left here.
    QString path;
    int pages = 0;
    int printedPages = 0;
    for (int run = 0; run < options.runs; ++run) {
        // The callback overwrites the count, so the last page number it is given stays.
        const Step journal = measured([&] { path = reports::writeTextJournal(c, p, [&](int page) { pages = page; }); });
        journalTimes.push_back(journal.seconds);

        // A new window for each run, shown and its pending events handled before the clock starts,
        // so that its first showing isn't timed.
        TT_Visualizar viewer(nullptr);
        viewer.show();
        QCoreApplication::processEvents();
        const Step viewing = measured([&] {
            viewer.arquivo->setText(path);
            viewer.FormActivate();
            // repaint() paints at once; update() would only queue the painting, which would then
            // fall outside the timing.
            viewer.Visual->viewport()->repaint();
        });
        viewerTimes.push_back(viewing.seconds);

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        const Step print = measured([&] {
            // Without a result, the page count is that of a default TextPaintInfo.
            printedPages = printTextFileWith(path, p.title, printing, &printer).value_or(TextPaintInfo {}).pageCount;
        });
        printTimes.push_back(print.seconds);
        bench::printLine(QStringLiteral("%1 run %2: text journal %3 s, +%4 MB; viewer to its first page %5 s, +%6 MB; "
                                        "printed to PDF %7 s, +%8 MB")
                             .arg(kind)
                             .arg(run + 1)
                             .arg(journal.seconds, 0, 'f', 2)
                             .arg(journal.riseKb / 1024.0, 0, 'f', 1)
                             .arg(viewing.seconds, 0, 'f', 2)
                             .arg(viewing.riseKb / 1024.0, 0, 'f', 1)
                             .arg(print.seconds, 0, 'f', 2)
                             .arg(print.riseKb / 1024.0, 0, 'f', 1));
    }
    bench::printLine(QStringLiteral("%1: %2 pages, %3 printed, %4 MB, sha256 %5")
                         .arg(kind)
                         .arg(pages)
                         .arg(printedPages)
                         .arg(QFileInfo(path).size() / 1048576.0, 0, 'f', 1)
                         .arg(QString::fromLatin1(sha256Of(path))));
    bench::printLine(QStringLiteral("%1 median: text journal %2 s, viewer %3 s, print %4 s")
                         .arg(kind)
                         .arg(bench::median(journalTimes), 0, 'f', 2)
                         .arg(bench::median(viewerTimes), 0, 'f', 2)
                         .arg(bench::median(printTimes), 0, 'f', 2));
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin as it is built. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Parsed after the QApplication, which has by then taken Qt's own arguments out of argc and
    // argv.
    const bench::BenchOptions options = bench::parseBenchOptions(argc, argv, "text-journal", 100000);
    for (const QString& kind : options.databases)
        runDatabase(kind, options);
    return 0;
}
