#include "platform/report/ReportForm.h"

#include "platform/report/PageStore.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportPreview.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QPrinter>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace report {

Destination destinationFor(const QObject* sender, const QObject* previewButton)
{
    return sender && sender == previewButton ? Destination::Preview : Destination::Printer;
}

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

// While the last pages are painted and the document is closed, the windows go on answering.
void turnEventLoop()
{
    QCoreApplication::processEvents();
}

// Counts the pages it passes on and stops the run when the progress says so.
class Relay : public PageSink
{
public:
    Relay(PageSink& target, const RunProgress& progress)
        : m_target(target)
        , m_progress(progress)
    {
    }
    void begin(const PageModel& sheet) override { m_target.begin(sheet); }
    bool page(Page&& page) override
    {
        if (!m_progress) {
            ++pages;
            return m_target.page(std::move(page));
        }
        // The progress sees the page after the destination has taken it.
        const Page done = page;
        if (!m_target.page(std::move(page)))
            return false;
        ++pages;
        return m_progress(done, pages);
    }
    int pages = 0;

private:
    PageSink& m_target;
    const RunProgress& m_progress;
};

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

RunResult ReportForm::printTo(QPrinter& printer)
{
    // A printer writing a PDF file writes a work file first, so that a stopped or failed run leaves
    // the earlier file as it was.
    const QString target = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    QString work;
    if (!target.isEmpty()) {
        work = workFileBeside(target);
        printer.setOutputFileName(work);
    }
    const auto restore = [&] {
        if (!work.isEmpty())
            printer.setOutputFileName(target);
    };
    RunResult result;
    try {
        BackgroundPainter painter(std::make_unique<PrinterPainter>(printer));
        Relay relay(painter, m_progress);
        result.completed = m_report.layoutPages(relay);
        result.pages = relay.pages;
        if (result.completed)
            painter.finish(turnEventLoop);
        else
            painter.abandon();
    } catch (...) {
        if (!work.isEmpty())
            QFile::remove(work);
        restore();
        throw;
    }
    restore();
    if (work.isEmpty())
        return result;
    if (!result.completed) {
        QFile::remove(work);
        return result;
    }
    replaceWith(work, target);
    return result;
}

RunResult ReportForm::run(const PrintChoices& choices, QWidget* parent, QPrinter* printer)
{
    m_report.firstPageNumber = choices.firstPageNumber;
    switch (choices.destination) {
    case Destination::Preview: {
        ReportPreview preview(m_report.exports, parent);
        return preview.run(m_report, m_progress);
    }
    case Destination::Printer: {
        std::unique_ptr<QPrinter> defaultPrinter;
        if (!printer) {
            defaultPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer = defaultPrinter.get();
        }
        return printTo(*printer);
    }
    case Destination::PdfFile: {
        if (!carriesFilter(m_report.exports, ExportFormat::Pdf))
            throw std::logic_error("the report does not carry this export filter");
        PdfFileWriter writer(choices.filePath);
        Relay relay(writer, m_progress);
        RunResult result;
        result.completed = m_report.layoutPages(relay);
        result.pages = relay.pages;
        if (result.completed)
            writer.commit(turnEventLoop);
        return result;
    }
    case Destination::TextFile:
    case Destination::SpreadsheetFile: {
        const ExportFormat format =
            choices.destination == Destination::TextFile ? ExportFormat::Text : ExportFormat::Spreadsheet;
        if (!carriesFilter(m_report.exports, format))
            throw std::logic_error("the report does not carry this export filter");
        // Both place texts by measures of the whole book (its leftmost text, its columns): the pages
        // wait in a page file, not in memory, until the last one is known.
        PageStore store;
        StoreSink sink(store);
        Relay relay(sink, m_progress);
        RunResult result;
        result.completed = m_report.layoutPages(relay);
        result.pages = relay.pages;
        if (result.completed)
            exportStore(store, m_report.exports, format, choices.filePath);
        return result;
    }
    }
    return {};
}

} // namespace report
