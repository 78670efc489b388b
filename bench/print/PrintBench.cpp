// The graphic journal of a year and the ledger of every account, printed to a PDF through their
// dialogs' print button (the dialog builds the report, shows its pages as they go and keeps the
// windows answering), against the painting floor: fifty full pages of the same book (its rows,
// texts, fonts, positions and rules, taken once from the program) drawn in turn until as many pages
// as the book has are drawn, by the engine's own page painting (paintPage's QPainter calls) on a PDF QPrinter, without
// the layout or the database. The two run in turns in one process; each run prints both times, their ratio and the peak
// memory above the start of the run, and `ratio R` is the median of floor time over program time. The journal and the
// ledger are the whole company's ("Consolidar"); the branch journal and the branch ledger are the same books of the
// session's branch alone ("Consolidar" unticked), whose runs also time the first page, from the click until it is laid
// out. The journal's preview is timed once per database: to its first page on show, and to its last. The text journal
// (the session's branch, as the program writes it) and the text ledger (the whole company) go through their dialogs'
// "&Visualizar": the spool file written, then the text-report viewer opened on it and closed once its first page is
// painted. Each of their runs prints its time, when the dialog's page label was first painted past page 1 (the first
// page written), when the viewer's first page was painted, the windows' longest pause and the peak memory above the
// start; they have no floor.

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/MaskEdit.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "frame/c_visual.h"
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
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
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
#include <string>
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

// firstPage: each run also times the first page, from the click until the book has laid it out.
void runBook(const Book& book, const bench::BenchOptions& options, const QString& folder, bool firstPage = false)
{
    const QString pdf = folder + QStringLiteral("/") + book.name + QStringLiteral(".pdf");
    report::RunResult result;
    bool landscape = false;
    QList<report::Page> sample;
    QElapsedTimer sinceClick;
    double firstPageSeconds = 0;
    // The dialog's print path, to a PDF printer instead of the default one. The first run, untimed,
    // also keeps the floor's pages: the book's from the second on (full ones, with the rows' own
    // texts), beside the dialog's own progress.
    bool keep = true;
    registers::ReportDialog::setReportRunnerForTests([&](report::ReportForm& f, const report::PrintChoices& c) {
        if (keep || firstPage) {
            f.setProgress([&, dialogs = f.progress()](const report::Page& page, int n) {
                if (n == 1)
                    firstPageSeconds = double(sinceClick.nsecsElapsed()) * 1e-9;
                if (keep && n > 1 && n <= SamplePages + 1)
                    sample.append(page);
                return dialogs(page, n);
            });
        }
        QPrinter printer(QPrinter::HighResolution);
        result = f.run(c, nullptr, pdfPrinter(printer, pdf));
        landscape = f.report().page.orientation == report::Orientation::Landscape;
    });
    const auto program = [&] {
        sinceClick.start();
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
    std::vector<double> firstPages;
    double programPeak = 0;
    double floorPeak = 0;
    double longestPause = 0;
    for (int r = 0; r < options.runs; ++r) {
        const Measure f = measure(floor);
        const Measure p = measure(program);
        ratios.push_back(f.seconds / p.seconds);
        cpuRatios.push_back(f.cpuSeconds / p.cpuSeconds);
        firstPages.push_back(firstPageSeconds);
        programPeak = std::max(programPeak, p.peakMb);
        floorPeak = std::max(floorPeak, f.peakMb);
        longestPause = std::max(longestPause, p.longestPauseMs);
        print(QStringLiteral("  run %1: program %2 s%3 (processor %4 s, peak +%5 MB, longest pause %6 ms), floor %7 s "
                             "(processor %8 s, peak +%9 MB), ratio %10 (processor %11), %12")
                  .arg(r + 1)
                  .arg(p.seconds, 0, 'f', 2)
                  .arg(firstPage ? QStringLiteral(", first page %1 s").arg(firstPageSeconds, 0, 'f', 2) : QString())
                  .arg(p.cpuSeconds, 0, 'f', 2)
                  .arg(p.peakMb, 0, 'f', 1)
                  .arg(p.longestPauseMs, 0, 'f', 0)
                  .arg(f.seconds, 0, 'f', 2)
                  .arg(f.cpuSeconds, 0, 'f', 2)
                  .arg(f.peakMb, 0, 'f', 1)
                  .arg(ratios.back(), 0, 'f', 3)
                  .arg(cpuRatios.back(), 0, 'f', 3)
                  .arg(bench::loadNote()));
    }
    const QString firstPageSummary = firstPage
        ? QStringLiteral(", first page %1 s (median; the slowest run %2 s)")
              .arg(median(firstPages), 0, 'f', 2)
              .arg(*std::max_element(firstPages.begin(), firstPages.end()), 0, 'f', 2)
        : QString();
    print(QStringLiteral("  %1: ratio R %2 (processor time %3)%4, peak memory above the start: program +%5 MB, "
                         "floor +%6 MB; the windows' longest pause %7 ms")
              .arg(book.name)
              .arg(median(ratios), 0, 'f', 3)
              .arg(median(cpuRatios), 0, 'f', 3)
              .arg(firstPageSummary)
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

// The page a dialog's page label shows ("Imprimindo Página:     12").
int labelPage(const QLabel* label)
{
    return label->text().section(QLatin1Char(':'), 1).trimmed().toInt();
}

// What a text book's "&Visualizar" shows while it runs, read from the application's events: the
// dialog's page label painted with a page past the first (the first page is then in the spool file),
// and the text-report viewer, which the path opens modally once the file is complete. The viewer's
// activation reads the file and shows its first page; the watch then paints the viewer, notes the
// clock and closes it with its Fechar button, which ends the modal run. A viewer that shows nothing
// for ViewerWaitMs is closed all the same.
class TextRunWatch : public QObject
{
public:
    static constexpr int ViewerWaitMs = 60000;

    TextRunWatch(const QLabel* pageLabel, const QElapsedTimer& sinceClick)
        : m_pageLabel(pageLabel)
        , m_sinceClick(sinceClick)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    // Seconds from the click; negative when not seen.
    double labelPastFirstPage = -1;
    double viewerFirstPage = -1;
    int viewerPages = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == m_pageLabel && labelPastFirstPage < 0) {
            // The label keeps the last run's count until the writer begins its first page.
            const int page = labelPage(m_pageLabel);
            if (page == 1)
                m_firstPageShown = true;
            else if (m_firstPageShown && page > 1)
                labelPastFirstPage = seconds();
            return false;
        }
        auto* viewer = qobject_cast<TT_Visualizar*>(watched);
        if (!viewer || m_viewerDone)
            return false;
        if (event->type() == QEvent::Show) {
            QTimer::singleShot(ViewerWaitMs, this, [this, viewer] { closeViewer(viewer); });
        } else if (event->type() == QEvent::ActivationChange && viewer->isActiveWindow()) {
            // After the viewer's own handling of the activation, which reads the file.
            QMetaObject::invokeMethod(
                this,
                [this, viewer] {
                    if (m_viewerDone || viewer->Visual->document()->isEmpty())
                        return;
                    viewer->grab();
                    viewerFirstPage = seconds();
                    viewerPages = viewer->pageCount();
                    closeViewer(viewer);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    double seconds() const { return double(m_sinceClick.nsecsElapsed()) * 1e-9; }
    void closeViewer(TT_Visualizar* viewer)
    {
        if (m_viewerDone)
            return;
        m_viewerDone = true;
        viewer->Sair->click();
    }

    const QLabel* m_pageLabel;
    const QElapsedTimer& m_sinceClick;
    bool m_firstPageShown = false;
    bool m_viewerDone = false;
};

// A text book through its dialog's "&Visualizar": the spool file written, the viewer opened on it
// and closed once its first page is painted. One untimed run first, then the timed ones.
void runTextBook(const Book& book, const bench::BenchOptions& options, dialogs::ScopedRecorder& messages)
{
    registers::ReportDialog& dialog = *book.dialog;
    dialog.tipo_imp->setCurrentIndex(1); // "Impressão Texto"
    struct Run
    {
        Measure measure;
        double labelPastFirstPage = 0;
        double viewerFirstPage = 0;
        int written = 0;
        int shown = 0;
    };
    const auto run = [&] {
        // Back on the dialog after the last run's viewer, as the user comes back to it; its
        // activation may have reset its fields, which the click then types again.
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog))
            throw std::runtime_error(book.name.toStdString() + ": the dialog did not come back");
        if (!dialog.visualizar->isEnabled())
            book.fill();
        // A viewer that did not read the new file shows nothing rather than the last run's page.
        if (auto* viewer = frame::instanceOf<TT_Visualizar>(QStringLiteral("TT_Visualizar")))
            viewer->Visual->clear();
        QElapsedTimer sinceClick;
        TextRunWatch watch(dialog.pagi, sinceClick);
        Run r;
        r.measure = measure([&] {
            sinceClick.start();
            book.click(dialog.visualizar);
        });
        if (!messages->texts().isEmpty())
            throw std::runtime_error(book.name.toStdString() +
                                     ": the dialog said: " + messages->texts().join(QLatin1Char('|')).toStdString());
        const auto* viewer = frame::instanceOf<TT_Visualizar>(QStringLiteral("TT_Visualizar"));
        if (!viewer || watch.viewerFirstPage < 0)
            throw std::runtime_error(book.name.toStdString() + ": the viewer showed no page");
        if (viewer->isVisible())
            throw std::runtime_error(book.name.toStdString() + ": the viewer stayed open");
        if (watch.labelPastFirstPage < 0)
            throw std::runtime_error(book.name.toStdString() + ": the page label never showed a second page");
        r.labelPastFirstPage = watch.labelPastFirstPage;
        r.viewerFirstPage = watch.viewerFirstPage;
        r.written = labelPage(dialog.pagi);
        r.shown = watch.viewerPages;
        if (r.written <= 3 || r.shown <= 3)
            throw std::runtime_error(book.name.toStdString() + ": the report has " + std::to_string(r.written) +
                                     " pages written, " + std::to_string(r.shown) + " in the viewer");
        return r;
    };
    const Run warmUp = run();
    print(
        QStringLiteral("%1: %2 pages written, %3 in the viewer").arg(book.name).arg(warmUp.written).arg(warmUp.shown));
    std::vector<double> totals;
    std::vector<double> labels;
    std::vector<double> viewers;
    double peak = 0;
    double longestPause = 0;
    for (int i = 0; i < options.runs; ++i) {
        const Run r = run();
        totals.push_back(r.measure.seconds);
        labels.push_back(r.labelPastFirstPage);
        viewers.push_back(r.viewerFirstPage);
        peak = std::max(peak, r.measure.peakMb);
        longestPause = std::max(longestPause, r.measure.longestPauseMs);
        print(QStringLiteral("  run %1: %2 s (processor %3 s), page label past page 1 at %4 s, viewer's first page "
                             "at %5 s, peak +%6 MB, longest pause %7 ms, %8")
                  .arg(i + 1)
                  .arg(r.measure.seconds, 0, 'f', 2)
                  .arg(r.measure.cpuSeconds, 0, 'f', 2)
                  .arg(r.labelPastFirstPage, 0, 'f', 2)
                  .arg(r.viewerFirstPage, 0, 'f', 2)
                  .arg(r.measure.peakMb, 0, 'f', 1)
                  .arg(r.measure.longestPauseMs, 0, 'f', 0)
                  .arg(bench::loadNote()));
    }
    print(QStringLiteral("  %1: %2 s, page label past page 1 at %3 s, viewer's first page at %4 s (medians); peak "
                         "memory above the start +%5 MB, the windows' longest pause %6 ms (the largest of the runs)")
              .arg(book.name)
              .arg(median(totals), 0, 'f', 2)
              .arg(median(labels), 0, 'f', 2)
              .arg(median(viewers), 0, 'f', 2)
              .arg(peak, 0, 'f', 1)
              .arg(longestPause, 0, 'f', 0));
    dialog.tipo_imp->setCurrentIndex(0);
}

// Whether any of the books is asked for.
bool anyOf(const QStringList& books, std::initializer_list<const char*> names)
{
    return std::any_of(
        names.begin(), names.end(), [&](const char* name) { return books.contains(QLatin1String(name)); });
}

void runOn(const QString& kind, const bench::BenchOptions& options, const QStringList& books)
{
    const std::unique_ptr<testsupport::TestDatabase> db = bench::createBenchDatabase(kind);
    const int documents = std::max(1, options.lines / LinesPerDocument);
    const bench::GeneratedCompany company =
        bench::generateCompany(db->connection(), Accounts, bench::branchesFor(documents), 2024);
    qint64 firstBranchLines = 0;
    {
        const std::vector<bench::GeneratedDocument> docs =
            bench::generateDocuments(company, documents, LinesPerDocument);
        for (const bench::GeneratedDocument& d : docs)
            if (d.branch == company.branches.first())
                firstBranchLines += d.lines.size();
        bench::bulkInsertDocuments(db->connection(), company, docs);
    }
    print(QStringLiteral("== %1: %2 accounts, %3 lines, %4 runs")
              .arg(kind)
              .arg(Accounts)
              .arg(qint64(documents) * LinesPerDocument)
              .arg(options.runs));
    const testsupport::LoggedInSession login(*db, company.company);
    dialogs::ScopedRecorder messages;
    QTemporaryDir folder;
    // The branch books and the text journal are the books of the session's branch.
    if (anyOf(books, {"branch-journal", "branch-ledger", "text-journal"})) {
        if (session().CurrentBranch.text() != company.branches.first())
            throw std::runtime_error("the session is on branch " + session().CurrentBranch.text().toStdString() +
                                     ", not on the company's first");
        print(QStringLiteral("the session's branch %1 holds %2 of the lines (%3 branches)")
                  .arg(company.branches.first())
                  .arg(firstBranchLines)
                  .arg(company.branches.size()));
    }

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
    const auto journalFields = [&] {
        type(journalDialog.exerc, QString::number(company.year), journalDialog.numero);
        journalDialog.exercExit();
    };
    const Book journal {QStringLiteral("journal"), &journalDialog, journalFields};
    if (books.contains(QStringLiteral("journal")))
        runBook(journal, options, folder.path());
    if (books.contains(QStringLiteral("preview")))
        runPreview(journal);
    if (books.contains(QStringLiteral("queue")))
        runQueueCancel(journal);
    // The session's branch alone.
    journalDialog.consolidar->setChecked(false);
    if (books.contains(QStringLiteral("branch-journal")))
        runBook({QStringLiteral("branch-journal"), &journalDialog, journalFields}, options, folder.path(), true);
    // The text journal is the session's branch's whatever the box says.
    if (books.contains(QStringLiteral("text-journal")))
        runTextBook({QStringLiteral("text-journal"), &journalDialog, journalFields}, options, messages);
    journalDialog.hide();

    Tctb_raz ledgerDialog;
    shown(ledgerDialog);
    ledgerDialog.tipo_imp->setCurrentIndex(0);
    ledgerDialog.consolidar->setChecked(true);
    const auto ledgerFields = [&] {
        type(ledgerDialog.exerc, QString::number(company.year), ledgerDialog.titulo);
        type(ledgerDialog.dat1, QStringLiteral("0101%1").arg(company.year), ledgerDialog.titulo);
        type(ledgerDialog.dat2, QStringLiteral("3112%1").arg(company.year), ledgerDialog.titulo);
    };
    const Book ledger {QStringLiteral("ledger"), &ledgerDialog, ledgerFields};
    if (books.contains(QStringLiteral("ledger")))
        runBook(ledger, options, folder.path());
    // The text ledger of the whole company, as the graphic one.
    if (books.contains(QStringLiteral("text-ledger")))
        runTextBook({QStringLiteral("text-ledger"), &ledgerDialog, ledgerFields}, options, messages);
    ledgerDialog.consolidar->setChecked(false);
    if (books.contains(QStringLiteral("branch-ledger")))
        runBook({QStringLiteral("branch-ledger"), &ledgerDialog, ledgerFields}, options, folder.path(), true);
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
    // `--book NAME`, once or more, runs only those books (queue only when asked for: it prints on the
    // system's default queue; the branch and text books only when asked for); the others take the
    // common options.
    const QStringList known {QStringLiteral("journal"),
                             QStringLiteral("preview"),
                             QStringLiteral("ledger"),
                             QStringLiteral("queue"),
                             QStringLiteral("branch-journal"),
                             QStringLiteral("branch-ledger"),
                             QStringLiteral("text-journal"),
                             QStringLiteral("text-ledger")};
    QStringList books;
    std::vector<char*> common {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--book") == 0 && i + 1 < argc)
            books.append(QString::fromLocal8Bit(argv[++i]));
        else
            common.push_back(argv[i]);
    }
    for (const QString& book : books) {
        if (!known.contains(book)) {
            std::fprintf(stderr,
                         "print: --book takes journal, preview, ledger, queue, branch-journal, branch-ledger, "
                         "text-journal or text-ledger\n");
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
