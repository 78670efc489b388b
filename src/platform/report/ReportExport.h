#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/Report.h"

#include <QStringList>

#include <functional>
#include <memory>

class QPdfWriter;
class QSaveFile;

// Exports of a laid-out report, from a whole model or from a PageStore. Each writes a temporary file beside the target
// and renames it into place once complete, so a failed export leaves no partial file; a failure throws
// std::runtime_error naming the file.
namespace report {

struct ExportFilters;
class BackgroundPainter;
class PageStore;

enum class ExportFormat { Text, Pdf, Spreadsheet };

// Every page's text elements in reading order: elements whose vertical centres meet make one line,
// left to right, each at the character column of its position (one column per 6 units, at least one
// blank between neighbours). Pages are separated by a line holding a form feed, the page-break line
// of the system's text reports.
QStringList textLines(const PageModel& model);

// textLines in windows-1252 with CR LF line ends.
void writeText(const PageModel& model, const QString& path);
void writeText(const PageStore& store, const QString& path);
// A4 pages through QPdfWriter.
void writePdf(const PageModel& model, const QString& path);
void writePdf(const PageStore& store, const QString& path);
// One worksheet, one row per line of textLines; columns are the distinct left edges of the report's
// texts. Amounts behind a text are written as numbers. libxlsxwriter in constant-memory mode, so a
// long report does not grow the process.
void writeSpreadsheet(const PageModel& model, const QString& path);
void writeSpreadsheet(const PageStore& store, const QString& path);

// A PDF written page by page as a run lays the pages out: each page is painted and let go. Until
// commit() the pages go to a work file beside the target; destroyed uncommitted (a stopped or
// failed run) it removes the work file and leaves whatever the target held before.
class PdfFileWriter : public PageSink
{
public:
    explicit PdfFileWriter(const QString& path);
    ~PdfFileWriter() override;
    void begin(const PageModel& sheet) override;
    // The page is painted on a thread of the writer's own while the run goes on.
    bool page(Page&& page) override;
    void paint(const Page& page);
    // Finishes the document and puts it in place of the target; whileWaiting as for
    // BackgroundPainter::finish.
    void commit(const std::function<void()>& whileWaiting = {});

private:
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<BackgroundPainter> m_painter;
};

// A name beside path that no other file has, for a work file that replaceWith later puts in place.
// Throws std::runtime_error naming path when the folder cannot be written.
QString workFileBeside(const QString& path);
// Renames the work file over path; on failure removes it and throws std::runtime_error naming path.
void replaceWith(const QString& work, const QString& path);

bool carriesFilter(const ExportFilters& filters, ExportFormat format);
// The export a report form carries; one it does not carry throws std::logic_error.
void exportModel(const PageModel& model, const ExportFilters& filters, ExportFormat format, const QString& path);
void exportStore(const PageStore& store, const ExportFilters& filters, ExportFormat format, const QString& path);

} // namespace report
