/*
 * Runs a report form and sends its pages to the preview, a printer, or a PDF, text or spreadsheet
 * file. The layout pushes pages into a chain of PageSinks: a Relay counts them and asks the
 * progress, a PrinterSheet sets up the printer where one is involved, and the last sink paints or
 * stores them. A stop comes either as false from a sink or as RunStopped thrown during a wait for
 * data, and both end as a RunResult that is not completed. Failures are thrown instead.
 */
#include "platform/report/ReportForm.h"

#include "platform/report/PageStore.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportPreview.h"

#include "platform/QueryReadAhead.h"
#include "platform/WorkFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <stdexcept>
#include <utility>

namespace report {

// The test for a null sender matters: with both pointers null, the comparison alone would choose
// the preview.
Destination destinationFor(const QObject* sender, const QObject* previewButton)
{
    return sender && sender == previewButton ? Destination::Preview : Destination::Printer;
}

// Reads a typed page number: " 7 " gives 7, and "0" with a minimum of 1 gives 1. Empty text,
// letters or a number too large for an int give whenEmpty, which is returned as it is, without
// being raised to the minimum.
int firstPageNumberFrom(const QString& typed, int whenEmpty, int minimum)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return whenEmpty;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok)
        return whenEmpty;
    return std::max(n, minimum);
}

namespace {

// Counts the pages it passes on and stops the run when the progress says so.
class Relay : public PageSink
{
public:
    // Both arguments are kept by reference, so the progress must be an object that lives as long
    // as the relay, not a temporary.
    Relay(PageSink& target, const RunProgress& progress)
        : m_target(target)
        , m_progress(progress)
    {
    }
    void begin(const PageModel& sheet) override { m_target.begin(sheet); }
    bool page(Page&& page) override
    {
        // With nobody to show the page to, it is moved on without the copy made below.
        if (!m_progress) {
            ++pages;
            return m_target.page(std::move(page));
        }
        // The progress sees the page after the destination has taken it.
        const Page done = page;
        // When the destination refuses the page, it is not counted and the progress is not asked.
        if (!m_target.page(std::move(page)))
            return false;
        ++pages;
        // By now the page is counted and handed on, so a stop here ends the run after this page.
        return m_progress(done, pages);
    }
    int pages = 0;

private:
    PageSink& m_target;
    const RunProgress& m_progress;
};

// Gives the printer the sheet a run prints on (and its title, which names the job) when the pages
// go elsewhere first: a PDF file, or a work file for the queue.
class PrinterSheet : public PageSink
{
public:
    PrinterSheet(QPrinter& printer, PageSink& target)
        : m_printer(printer)
        , m_target(target)
    {
    }
    // The printer is set up before the target begins, and printToQueue later reads the document
    // name from it as the job's title.
    void begin(const PageModel& sheet) override
    {
        m_printer.setFullPage(true);
        m_printer.setDocName(sheet.title);
        preparePagedDevice(m_printer, sheet);
        m_target.begin(sheet);
    }
    bool page(Page&& page) override { return m_target.page(std::move(page)); }

private:
    QPrinter& m_printer;
    PageSink& m_target;
};

// Turns a stop thrown from deep inside the layout into the same false that a refusing sink gives.
// Other exceptions pass through to the caller.
bool runLayout(const std::function<bool(PageSink&)>& layout, PageSink& sink)
{
    try {
        return layout(sink);
    } catch (const RunStopped&) {
        return false;
    }
}

// The one place that holds the replacement for the printer check, shared by its setter and
// printerInstalled. Empty means that the real printers are asked.
std::function<bool()>& installedOverride()
{
    static std::function<bool()> installed;
    return installed;
}

// The system's queue the printer prints on, or an empty name when it is not one (a PDF file, or a
// printer engine of another kind).
QString systemQueue(const QPrinter& printer)
{
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty())
        return {};
    return QPrinterInfo::printerInfo(printer.printerName()).isNull() ? QString() : printer.printerName();
}

// Builds the arguments for lp: two copies on both sides along the long edge give "-o media=A4 -n 2
// -o sides=two-sided-long-edge". One copy or no duplex adds nothing, which leaves those to the
// queue's own defaults.
QStringList queueOptions(const QPrinter& printer)
{
    QStringList options {QStringLiteral("-o"), QStringLiteral("media=A4")};
    if (printer.copyCount() > 1)
        options << QStringLiteral("-n") << QString::number(printer.copyCount());
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        break;
    case QPrinter::DuplexAuto:
    case QPrinter::DuplexLongSide:
        options << QStringLiteral("-o") << QStringLiteral("sides=two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options << QStringLiteral("-o") << QStringLiteral("sides=two-sided-short-edge");
        break;
    }
    return options;
}

// The cause must end with its own full stop, as another sentence follows it. Passing both values
// in one arg call keeps a percent sign in the queue name from being taken for a place marker.
[[noreturn]] void queueFailure(const QString& queue, const QString& cause)
{
    throw std::runtime_error(
        QStringLiteral("Não foi possível enviar o relatório à impressora %1: %2 Nada foi impresso.")
            .arg(queue, cause)
            .toStdString());
}

// Hands the finished PDF to the queue through lp, on its standard input: the job exists only from
// here, whole.
void submitToQueue(QFile& pdf, const QString& queue, const QString& title, const QStringList& options)
{
    QProcess lp;
    // Error output stays apart from standard output, which is discarded, so that a refusal can
    // quote what lp said.
    lp.setProcessChannelMode(QProcess::SeparateChannels);
    lp.setStandardOutputFile(QProcess::nullDevice());
    lp.start(QStringLiteral("lp"),
             QStringList {QStringLiteral("-d"), queue, QStringLiteral("-t"), title} + options,
             QIODevice::ReadWrite);
    if (!lp.waitForStarted())
        queueFailure(queue, QStringLiteral("o programa lp não pôde ser iniciado (pacote cups-client)."));
    constexpr int Timeout = 60000;
    // The file was just written and stands at its end, so reading has to start over from the
    // beginning.
    if (!pdf.seek(0))
        queueFailure(queue, QStringLiteral("o arquivo temporário da impressão não pôde ser lido."));
    while (!pdf.atEnd()) {
        const QByteArray block = pdf.read(1024 * 1024);
        if (block.isEmpty() || lp.write(block) != block.size()) {
            // lp is killed rather than given an end of input, which it would take for the end of
            // the document and could queue a cut one.
            lp.kill();
            lp.waitForFinished();
            queueFailure(queue, QStringLiteral("o arquivo temporário da impressão não pôde ser lido."));
        }
        // Waits until the block has left the process buffer before reading the next, so about 1
        // MiB is held at a time however long the report is. The timeout of 60 seconds applies to
        // each wait, not to the whole transfer.
        while (lp.bytesToWrite() > 0) {
            if (!lp.waitForBytesWritten(Timeout)) {
                lp.kill();
                lp.waitForFinished();
                queueFailure(queue, QStringLiteral("o programa lp não recebeu o relatório."));
            }
        }
    }
    // Tells lp that the document is complete; without it lp would go on waiting for input and the
    // wait below would time out.
    lp.closeWriteChannel();
    // The exit code means something only after a normal exit, so that is tested first. A timeout
    // also lands here, which is why lp is killed before the failure is thrown.
    if (!lp.waitForFinished(Timeout) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QString detail = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        lp.kill();
        lp.waitForFinished();
        queueFailure(queue,
                     QStringLiteral("o programa lp recusou o trabalho%1.")
                         .arg(detail.isEmpty() ? QString() : QStringLiteral(" (") + detail + QStringLiteral(")")));
    }
}

// Paints the pages into a temporary PDF and passes it to the queue when it is whole, so a stop or
// failure before that prints nothing.
RunResult printToQueue(QPrinter& printer,
                       const QString& queue,
                       const std::function<bool(PageSink&)>& layout,
                       const RunProgress& progress,
                       const RunWaiting& waiting)
{
    const QString folder = QDir::tempPath();
    const auto spoolFailure = [&folder](int error) {
        return std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo temporário da impressão na pasta %1: %2. Nada foi "
                           "impresso.")
                .arg(QDir::toNativeSeparators(folder), workfile::systemReason(error))
                .toStdString());
    };
    workfile::WorkFile spool(folder, QStringLiteral("contabil_impressao"));
    // Cleared so that the reason reported comes from this attempt and not from an earlier call.
    errno = 0;
    if (!spool.create(false))
        throw spoolFailure(errno);
    workfile::removeLeftovers(folder, spool.modified());
    // The PDF takes the printer's resolution. It is declared after the spool file, so it is
    // destroyed first and lets go of the device while that still exists.
    PdfPages pages(spool.file(), printer.resolution());
    PrinterSheet sheet(printer, pages);
    Relay relay(sheet, progress);
    RunResult result;
    // finish runs only after a complete layout; otherwise the destructor of pages abandons the
    // document.
    result.completed = runLayout(layout, relay) && pages.finish(waiting);
    result.pages = relay.pages;
    if (!result.completed)
        return result;
    errno = 0;
    // Data may still sit in Qt's buffer, and lp must receive all of it. If the failure left no
    // errno, an input/output error is named instead.
    if (!spool.file().flush() || spool.file().error() != QFileDevice::NoError)
        throw spoolFailure(errno != 0 ? errno : EIO);
    // A PDF found incomplete although no write failed is reported as a full disk.
    if (!workfile::pdfWholeness(spool.file()).isEmpty())
        throw spoolFailure(ENOSPC);
    // The last moment a stop still keeps the print from the queue.
    if (!waiting()) {
        result.completed = false;
        return result;
    }
    submitToQueue(spool.file(), queue, printer.docName(), queueOptions(printer));
    return result;
}

RunResult printDirectly(QPrinter& printer,
                        const std::function<bool(PageSink&)>& layout,
                        const RunProgress& progress,
                        const RunWaiting& waiting)
{
    // The pages go straight to the printer's engine, with no file between, so a stop has to
    // abandon the painter instead of dropping a file.
    BackgroundPainter painter(std::make_unique<PrinterPainter>(printer));
    Relay relay(painter, progress);
    RunResult result;
    // Asked once the layout is over too, so that a stop clicked meanwhile is read before the job
    // is ended, however fast the last pages are painted.
    result.completed = runLayout(layout, relay) && waiting();
    result.pages = relay.pages;
    if (result.completed)
        result.completed = painter.finish(waiting);
    else
        painter.abandon();
    return result;
}

// Collects the pages in a store for exports that need the whole book first. It does not refuse a
// page, so a stop must come from the relay or the waiting function.
class StoreSink : public PageSink
{
public:
    explicit StoreSink(PageStore& store)
        : m_store(store)
    {
    }
    void begin(const PageModel& sheet) override { m_store.setSheet(sheet); }
    bool page(Page&& page) override
    {
        m_store.append(page);
        return true;
    }

private:
    PageStore& m_store;
};

} // namespace

// While this object lives, each wait for read-ahead data also asks whether to go on, and a no is
// thrown as RunStopped through the layout up to runLayout. The function is captured by reference
// and must outlive this object.
WaitingForData::WaitingForData(const RunWaiting& waiting)
    : m_earlier(std::exchange(ReadAheadWaiting::whileWaiting, [&waiting] {
        if (!waiting())
            throw RunStopped {};
    }))
{
}

// Puts back the earlier hook, so nested objects must end in the reverse order of their creation,
// as scopes do.
WaitingForData::~WaitingForData()
{
    ReadAheadWaiting::whileWaiting = std::move(m_earlier);
}

QString noPrinterMessage()
{
    return QStringLiteral("Não há impressora instalada neste computador. Para imprimir o relatório, use "
                          "\"Visualizar\": a visualização imprime num arquivo PDF.");
}

bool printerInstalled()
{
    if (installedOverride())
        return installedOverride()();
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

// Passing an empty function brings back the question to the system.
void setPrinterInstalledForTests(std::function<bool()> installed)
{
    installedOverride() = std::move(installed);
}

// Chooses between three roads: a PDF printer with a file name gets our own PDF writer, a system
// queue gets a whole document through lp, and any other printer is painted on directly.
RunResult printPages(QPrinter& printer,
                     const std::function<bool(PageSink&)>& layout,
                     const RunProgress& progress,
                     const RunWaiting& waiting,
                     const DeviceWrapper& wrapper)
{
    // An empty function is replaced by one that handles pending events and goes on, so the code
    // below can call it untested. It is declared before forData, which refers to it.
    const RunWaiting wait = waiting ? waiting : RunWaiting([] {
        QCoreApplication::processEvents();
        return true;
    });
    const WaitingForData forData(wait);
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        PdfFileWriter writer(printer.outputFileName(), wrapper, printer.resolution());
        PrinterSheet sheet(printer, writer);
        Relay relay(sheet, progress);
        RunResult result;
        // The commit is reached only after a complete layout. Otherwise the writer is destroyed
        // uncommitted and the target keeps its earlier content.
        result.completed = runLayout(layout, relay) && writer.commit(wait);
        result.pages = relay.pages;
        return result;
    }
    const QString queue = systemQueue(printer);
    if (!queue.isEmpty())
        return printToQueue(printer, queue, layout, progress, wait);
    return printDirectly(printer, layout, progress, wait);
}

// Does not return an empty function, so run can call the result without testing it.
RunWaiting ReportForm::waiting() const
{
    if (m_waiting)
        return m_waiting;
    return [] {
        QCoreApplication::processEvents();
        return true;
    };
}

RunResult ReportForm::run(const PrintChoices& choices, QWidget* parent, QPrinter* printer)
{
    // Set before any page is laid out, as the layout works on this same report.
    m_report.firstPageNumber = choices.firstPageNumber;
    const RunWaiting wait = waiting();
    const auto layout = [this](PageSink& sink) { return m_report.layoutPages(sink); };
    switch (choices.destination) {
    case Destination::Preview: {
        ReportPreview preview(m_report.exports, parent);
        return preview.run(m_report, m_progress);
    }
    case Destination::Printer: {
        // Declared outside the block that fills it, so that a printer made here lives until
        // printPages has returned.
        std::unique_ptr<QPrinter> defaultPrinter;
        if (!printer) {
            // Qt would fall back to a PDF printer of no file, which cannot begin.
            if (!printerInstalled())
                throw std::runtime_error(noPrinterMessage().toStdString());
            defaultPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer = defaultPrinter.get();
        }
        return printPages(*printer, layout, m_progress, wait, m_wrapper);
    }
    case Destination::PdfFile: {
        // Tested before the writer is made, so a form without this export does not touch the
        // target's folder.
        if (!carriesFilter(m_report.exports, ExportFormat::Pdf))
            throw std::logic_error("the report does not carry this export filter");
        const WaitingForData forData(wait);
        PdfFileWriter writer(choices.filePath, m_wrapper);
        Relay relay(writer, m_progress);
        RunResult result;
        result.completed = runLayout(layout, relay) && writer.commit(wait);
        result.pages = relay.pages;
        return result;
    }
    case Destination::TextFile:
    case Destination::SpreadsheetFile: {
        const ExportFormat format =
            choices.destination == Destination::TextFile ? ExportFormat::Text : ExportFormat::Spreadsheet;
        if (!carriesFilter(m_report.exports, format))
            throw std::logic_error("the report does not carry this export filter");
        // Refused before the book is laid out, not after.
        workfile::checkTarget(choices.filePath);
        const WaitingForData forData(wait);
        // Both place texts by measures of the whole book (its leftmost text, its columns): the pages
        // wait in a page file, not in memory, until the last one is known.
        PageStore store;
        StoreSink sink(store);
        Relay relay(sink, m_progress);
        RunResult result;
        // Asked once more after the layout; from here on the export runs to its end without
        // another question.
        result.completed = runLayout(layout, relay) && wait();
        result.pages = relay.pages;
        if (result.completed)
            exportStore(store, m_report.exports, format, choices.filePath, m_wrapper);
        return result;
    }
    }
    // Reached for a destination that no case names: the cases above all return or throw.
    return {};
}

} // namespace report
