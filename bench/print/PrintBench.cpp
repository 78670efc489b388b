// The graphic journal of a year and the ledger of every account, printed to a PDF through their
// dialogs' print button (the dialog builds the report, shows its pages as they go and keeps the
// windows answering), against the painting floor: fifty full pages of the same book (its rows,
// texts, fonts, positions and rules, taken once from the program) drawn in turn until as many pages
// as the book has are drawn, by the engine's own page painting (paintPage's QPainter calls) on a PDF QPrinter, without
// the layout or the database. The two run in turns in one process; each run prints both times, their ratio and the peak
// memory above the start of the run, and `ratio R` is the median of floor time over program time. The journal's preview
// is timed once per database: to its first page on show, and to its last.

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/MaskEdit.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportPreview.h"
#include "reports/U_diario.h"
#include "reports/U_raz.h"
#include "support/BenchData.h"
#include "support/RunConditions.h"
#include "support/Session.h"
#include "support/TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int Accounts = 2000;
constexpr int LinesPerDocument = 10;
// How many of the book's pages the floor paints in turn: enough that its texts vary as the book's.
constexpr int SamplePages = 50;

void print(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void type(QLineEdit* edit, const QString& text, QWidget* next)
{
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    next->setFocus(Qt::TabFocusReason);
}

QPrinter* pdfPrinter(QPrinter& printer, const QString& path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return &printer;
}

// The floor: the sample's pages painted in turn until `pages` sheets are painted, by the engine's own
// painting of a page.
void paintFloor(const QList<report::Page>& sample, bool landscape, int pages, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer, path);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("the floor's printer cannot be painted on");
    const double scale = printer.logicalDpiX() / 96.0;
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            printer.newPage();
        report::paintPage(painter, sample[p % sample.size()], scale);
    }
    painter.end();
}

// The longest time the event loop went without turning while a work ran: a timer that should fire
// every 10 ms notes the longest wait between two of its firings (and from the start and to the end).
class PauseWatch
{
public:
    PauseWatch()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { note(); });
        m_clock.start();
        m_timer.start();
    }
    // In milliseconds.
    double longest()
    {
        note();
        return m_longest;
    }

private:
    void note()
    {
        const double now = double(m_clock.nsecsElapsed()) * 1e-6;
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_longest = 0;
};

struct Measure
{
    double seconds = 0;
    double longestPauseMs = 0;
    // Of every thread of the process: the program paints on a thread of its own, and the database
    // engine may work on others.
    double cpuSeconds = 0;
    double peakMb = 0; // above the start of the run
};

Measure measure(const std::function<void()>& work)
{
    bench::resetPeakResident();
    const long start = bench::currentResidentKilobytes();
    const double cpu = bench::processCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    PauseWatch pauses;
    work();
    Measure m;
    m.longestPauseMs = pauses.longest();
    m.seconds = double(clock.nsecsElapsed()) * 1e-9;
    m.cpuSeconds = bench::processCpuSeconds() - cpu;
    m.peakMb = double(bench::peakResidentKilobytes() - start) / 1024.0;
    return m;
}

// A book as its dialog prints it: the dialog filled in, the print button clicked.
struct Book
{
    QString name;
    registers::ReportDialog* dialog = nullptr;
    // Fills the dialog's fields in, as the user types them (again after the dialog's activation
    // reset them).
    std::function<void()> fill;

    void click(QPushButton* button) const
    {
        if (!button->isEnabled())
            fill();
        if (!button->isEnabled())
            throw std::runtime_error(name.toStdString() + ": the dialog did not accept its fields");
        button->click();
    }
};

void runBook(const Book& book, const bench::BenchOptions& options, const QString& folder)
{
    const QString pdf = folder + QStringLiteral("/") + book.name + QStringLiteral(".pdf");
    report::RunResult result;
    bool landscape = false;
    QList<report::Page> sample;
    // The dialog's print path, to a PDF printer instead of the default one. The first run, untimed,
    // also keeps the floor's pages: the book's from the second on (full ones, with the rows' own
    // texts), beside the dialog's own progress.
    bool keep = true;
    registers::ReportDialog::setReportRunnerForTests([&](report::ReportForm& f, const report::PrintChoices& c) {
        if (keep) {
            f.setProgress([&sample, dialogs = f.progress()](const report::Page& page, int n) {
                if (n > 1 && n <= SamplePages + 1)
                    sample.append(page);
                return dialogs(page, n);
            });
        }
        QPrinter printer(QPrinter::HighResolution);
        result = f.run(c, nullptr, pdfPrinter(printer, pdf));
        landscape = f.report().page.orientation == report::Orientation::Landscape;
    });
    const auto program = [&] {
        book.click(book.dialog->imprimir);
        if (!result.completed || result.pages < 3)
            throw std::runtime_error(book.name.toStdString() + ": the book did not print");
    };
    program(); // warm-up, the page count and the floor's pages
    keep = false;
    const int pages = result.pages;
    if (sample.size() > pages - 2)
        sample.removeLast(); // the last page is not a full one
    const QString floorPdf = folder + QStringLiteral("/floor.pdf");
    // The program's warm-up has warmed the PDF writing the floor uses too.
    const auto floor = [&] { paintFloor(sample, landscape, pages, floorPdf); };

    print(QStringLiteral("%1: %2 pages").arg(book.name).arg(pages));
    std::vector<double> ratios;
    std::vector<double> cpuRatios;
    double programPeak = 0;
    double floorPeak = 0;
    double longestPause = 0;
    for (int r = 0; r < options.runs; ++r) {
        const Measure f = measure(floor);
        const Measure p = measure(program);
        ratios.push_back(f.seconds / p.seconds);
        cpuRatios.push_back(f.cpuSeconds / p.cpuSeconds);
        programPeak = std::max(programPeak, p.peakMb);
        floorPeak = std::max(floorPeak, f.peakMb);
        longestPause = std::max(longestPause, p.longestPauseMs);
        print(QStringLiteral("  run %1: program %2 s (processor %3 s, peak +%4 MB, longest pause %11 ms), floor %5 s "
                             "(processor %6 s, peak +%7 MB), ratio %8 (processor %9), %10")
                  .arg(r + 1)
                  .arg(p.seconds, 0, 'f', 2)
                  .arg(p.cpuSeconds, 0, 'f', 2)
                  .arg(p.peakMb, 0, 'f', 1)
                  .arg(f.seconds, 0, 'f', 2)
                  .arg(f.cpuSeconds, 0, 'f', 2)
                  .arg(f.peakMb, 0, 'f', 1)
                  .arg(ratios.back(), 0, 'f', 3)
                  .arg(cpuRatios.back(), 0, 'f', 3)
                  .arg(bench::loadNote())
                  .arg(p.longestPauseMs, 0, 'f', 0));
    }
    print(QStringLiteral("  %1: ratio R %2 (processor time %3), peak memory above the start: program +%4 MB, "
                         "floor +%5 MB; the windows' longest pause %6 ms")
              .arg(book.name)
              .arg(median(ratios), 0, 'f', 3)
              .arg(median(cpuRatios), 0, 'f', 3)
              .arg(programPeak, 0, 'f', 1)
              .arg(floorPeak, 0, 'f', 1)
              .arg(longestPause, 0, 'f', 0));
    registers::ReportDialog::setReportRunnerForTests({});
}

// The journal's preview through its dialog: the time until the first page is on show, and until
// the last is, with the peak memory above the start.
void runPreview(const Book& journal)
{
    double first = 0;
    double last = 0;
    long start = 0;
    long peak = 0;
    registers::ReportDialog::setReportRunnerForTests([&](report::ReportForm& f, const report::PrintChoices&) {
        QElapsedTimer clock;
        bench::resetPeakResident();
        start = bench::currentResidentKilobytes();
        clock.start();
        PauseWatch pauses;
        report::ReportPreview preview(f.report().exports);
        preview.resize(1200, 760);
        // By the second page the first has been put on show and the windows have answered.
        const report::RunResult r = preview.fill(f.report(), [&](const report::Page&, int n) {
            if (n == 2) {
                preview.view->grab();
                first = clock.elapsed() / 1000.0;
            }
            return true;
        });
        if (!r.completed)
            throw std::runtime_error("the preview did not lay the journal out");
        preview.Ultima->click();
        preview.view->grab();
        last = clock.elapsed() / 1000.0;
        peak = bench::peakResidentKilobytes();
        print(QStringLiteral("journal preview: %1 pages, first page on show %2 s, last page %3 s, peak +%4 MB, "
                             "longest pause %5 ms")
                  .arg(preview.pageCount())
                  .arg(first, 0, 'f', 2)
                  .arg(last, 0, 'f', 2)
                  .arg(double(peak - start) / 1024.0, 0, 'f', 1)
                  .arg(pauses.longest(), 0, 'f', 0));
    });
    journal.click(journal.dialog->visualizar);
    registers::ReportDialog::setReportRunnerForTests({});
}

// The journal printed on the system's default print queue through its dialog's print button, as the
// user prints it, with Cancelar clicked as page CancelAt is laid out: prints how the run ended and
// what the dialog said. What the queue received is for the queue to tell (lpstat -W all).
void runQueueCancel(const Book& journal)
{
    constexpr int CancelAt = 300;
    report::RunResult result;
    registers::ReportDialog::setReportRunnerForTests([&](report::ReportForm& f, const report::PrintChoices& c) {
        f.setProgress([&journal, dialogs = f.progress()](const report::Page& page, int n) {
            if (n == CancelAt)
                QMetaObject::invokeMethod(journal.dialog->cancelar, &QPushButton::click, Qt::QueuedConnection);
            return dialogs(page, n);
        });
        result = f.run(c, journal.dialog);
    });
    journal.click(journal.dialog->imprimir);
    print(QStringLiteral("journal on the default queue, Cancelar at page %1: %2 pages laid out, %3; the dialog "
                         "says \"%4\"")
              .arg(CancelAt)
              .arg(result.pages)
              .arg(result.completed ? QStringLiteral("completed") : QStringLiteral("stopped"))
              .arg(journal.dialog->pagi->text()));
    registers::ReportDialog::setReportRunnerForTests({});
}

void runOn(const QString& kind, const bench::BenchOptions& options, const QStringList& books)
{
    const std::unique_ptr<testsupport::TestDatabase> db = bench::createBenchDatabase(kind);
    const int documents = std::max(1, options.lines / LinesPerDocument);
    const bench::GeneratedCompany company =
        bench::generateCompany(db->connection(), Accounts, bench::branchesFor(documents), 2024);
    {
        const std::vector<bench::GeneratedDocument> docs =
            bench::generateDocuments(company, documents, LinesPerDocument);
        bench::bulkInsertDocuments(db->connection(), company, docs);
    }
    print(QStringLiteral("== %1: %2 accounts, %3 lines, %4 runs")
              .arg(kind)
              .arg(Accounts)
              .arg(qint64(documents) * LinesPerDocument)
              .arg(options.runs));
    testsupport::LoggedInSession session(*db, company.company);
    dialogs::ScopedRecorder messages;
    QTemporaryDir folder;

    const auto shown = [](QWidget& dialog) {
        dialog.show();
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog))
            throw std::runtime_error("a dialog did not come up");
    };
    Tctb_diario journalDialog;
    shown(journalDialog);
    journalDialog.tipo_imp->setCurrentIndex(0);
    // The whole company's year: every branch (a million lines take several).
    journalDialog.consolidar->setChecked(true);
    const Book journal {QStringLiteral("journal"), &journalDialog, [&] {
                            type(journalDialog.exerc, QString::number(company.year), journalDialog.numero);
                            journalDialog.exercExit();
                        }};
    if (books.contains(QStringLiteral("journal")))
        runBook(journal, options, folder.path());
    if (books.contains(QStringLiteral("preview")))
        runPreview(journal);
    if (books.contains(QStringLiteral("queue")))
        runQueueCancel(journal);
    journalDialog.hide();

    Tctb_raz ledgerDialog;
    shown(ledgerDialog);
    ledgerDialog.tipo_imp->setCurrentIndex(0);
    ledgerDialog.consolidar->setChecked(true);
    const Book ledger {QStringLiteral("ledger"), &ledgerDialog, [&] {
                           type(ledgerDialog.exerc, QString::number(company.year), ledgerDialog.titulo);
                           type(ledgerDialog.dat1, QStringLiteral("0101%1").arg(company.year), ledgerDialog.titulo);
                           type(ledgerDialog.dat2, QStringLiteral("3112%1").arg(company.year), ledgerDialog.titulo);
                       }};
    if (books.contains(QStringLiteral("ledger")))
        runBook(ledger, options, folder.path());
    ledgerDialog.hide();
    if (!messages->texts().isEmpty())
        throw std::runtime_error("the dialogs said: " + messages->texts().join(QLatin1Char('|')).toStdString());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ContabilApplication app(argc, argv);
    // `--book journal|preview|ledger|queue`, once or more, runs only those (queue only when asked for:
    // it prints on the system's default queue); the others take the common options.
    QStringList books;
    std::vector<char*> common {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--book") == 0 && i + 1 < argc)
            books.append(QString::fromLocal8Bit(argv[++i]));
        else
            common.push_back(argv[i]);
    }
    for (const QString& book : books) {
        if (book != QLatin1String("journal") && book != QLatin1String("preview") && book != QLatin1String("ledger") &&
            book != QLatin1String("queue")) {
            std::fprintf(stderr, "print: --book takes journal, preview, ledger or queue\n");
            return 2;
        }
    }
    if (books.isEmpty())
        books = {QStringLiteral("journal"), QStringLiteral("preview"), QStringLiteral("ledger")};
    const bench::BenchOptions options = bench::parseBenchOptions(int(common.size()), common.data(), "print", 100000);
    try {
        for (const QString& kind : options.databases)
            runOn(kind, options, books);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "print: %s\n", e.what());
        return 1;
    }
    return 0;
}
