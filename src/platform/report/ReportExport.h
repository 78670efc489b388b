#pragma once

#include "platform/WorkFile.h"
#include "platform/report/PageModel.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPainter.h"

#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;
class QPdfWriter;

// Exports of a laid-out report, from a whole model or from a PageStore. Each goes the work-file road
// (workfile::ReplacingFile): written whole beside the target, every write checked, forced to disk
// and renamed into place, so a failed export leaves the earlier file as it was and nothing beside
// it; a failure throws workfile::FileError naming the file and the cause.
namespace report {

struct ExportFilters;
class BackgroundPainter;
class PageStore;

enum class ExportFormat { Text, Pdf, Spreadsheet };

// What tests put between an export's writes and its file.
using DeviceWrapper = workfile::ReplacingFile::DeviceWrapper;

// Every page's text elements in reading order: elements whose vertical centres meet make one line,
// left to right, each at the character column of its position (one column per 6 units, at least one
// blank between neighbours). Pages are separated by a line holding a form feed, the page-break line
// of the system's text reports.
QStringList textLines(const PageModel& model);

// textLines in windows-1252 with CR LF line ends.
void writeText(const PageModel& model, const QString& path, const DeviceWrapper& wrapper = {});
void writeText(const PageStore& store, const QString& path, const DeviceWrapper& wrapper = {});
// A4 pages through QPdfWriter.
void writePdf(const PageModel& model, const QString& path, const DeviceWrapper& wrapper = {});
void writePdf(const PageStore& store, const QString& path, const DeviceWrapper& wrapper = {});
// One worksheet, one row per line of textLines; columns are the distinct left edges of the report's
// texts. Amounts behind a text are written as numbers. libxlsxwriter in constant-memory mode, so a
// long report does not grow the process.
void writeSpreadsheet(const PageModel& model, const QString& path);
void writeSpreadsheet(const PageStore& store, const QString& path);

// PDF pages on a device, painted as they come on a thread of their own while the run goes on, and
// let go.
class PdfPages : public PageSink
{
public:
    // resolution: dots per inch of the document, 0 for QPdfWriter's own.
    explicit PdfPages(QIODevice& device, int resolution = 0);
    ~PdfPages() override;
    void begin(const PageModel& sheet) override;
    bool page(Page&& page) override;
    void paint(const Page& page);
    // Ends the document; false, with the document abandoned, when whileWaiting stopped it (as for
    // BackgroundPainter::finish).
    bool finish(const RunWaiting& whileWaiting = {});
    void abandon();

private:
    QIODevice& m_device;
    int m_resolution;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<BackgroundPainter> m_painter;
};

// A PDF file written page by page as a run lays the pages out. Until commit() the pages go to a work
// file beside the target; destroyed uncommitted (a stopped or failed run) it removes the work file
// and leaves whatever the target held before. What can be checked before the first page (the folder,
// a protected target) is checked by the constructor.
class PdfFileWriter : public PageSink
{
public:
    explicit PdfFileWriter(const QString& path, const DeviceWrapper& wrapper = {}, int resolution = 0);
    ~PdfFileWriter() override;
    void begin(const PageModel& sheet) override;
    bool page(Page&& page) override;
    void paint(const Page& page);
    // Finishes the document, checks that it is whole, forces it to disk and, unless whileWaiting
    // stops the run meanwhile or when asked a last time, puts it in place of the target. False:
    // stopped, and the target as it was.
    bool commit(const RunWaiting& whileWaiting = {});

private:
    // Runs a step of the painting; a failure that a failed write caused is told as the file's.
    template <class Step> auto guarded(Step step);

    workfile::ReplacingFile m_file;
    PdfPages m_pages;
};

bool carriesFilter(const ExportFilters& filters, ExportFormat format);
// The export a report form carries; one it does not carry throws std::logic_error.
void exportModel(const PageModel& model,
                 const ExportFilters& filters,
                 ExportFormat format,
                 const QString& path,
                 const DeviceWrapper& wrapper = {});
void exportStore(const PageStore& store,
                 const ExportFilters& filters,
                 ExportFormat format,
                 const QString& path,
                 const DeviceWrapper& wrapper = {});

} // namespace report
