#pragma once

#include "platform/report/PageModel.h"

#include <QStringList>

// Exports of a laid-out report. Each writes a temporary file beside the target and renames it into
// place once complete, so a failed export leaves no partial file; a failure throws std::runtime_error
// naming the file.
namespace report {

struct ExportFilters;

enum class ExportFormat { Text, Pdf, Spreadsheet };

// Every page's text elements in reading order: elements whose vertical centres meet make one line,
// left to right, each at the character column of its position (one column per 6 units, at least one
// blank between neighbours). Pages are separated by a line holding a form feed, the page-break line
// of the system's text reports.
QStringList textLines(const PageModel& model);

// textLines in windows-1252 with CR LF line ends.
void writeText(const PageModel& model, const QString& path);
// A4 pages through QPdfWriter.
void writePdf(const PageModel& model, const QString& path);
// One worksheet, one row per line of textLines; columns are the distinct left edges of the report's
// texts. Amounts behind a text are written as numbers. libxlsxwriter in constant-memory mode, so a
// long report does not grow the process.
void writeSpreadsheet(const PageModel& model, const QString& path);

bool carriesFilter(const ExportFilters& filters, ExportFormat format);
// The export a report form carries; one it does not carry throws std::logic_error.
void exportModel(const PageModel& model, const ExportFilters& filters, ExportFormat format, const QString& path);

} // namespace report
