#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"

#include <QString>

#include <functional>

class QObject;
class QPrinter;
class QWidget;

// The pairing of a print dialog with its report form. The dialog gathers the user's choices into
// the report's own parameter struct and into PrintChoices; the report form takes both as arguments
// and never reads another form's controls.
namespace report {

enum class Destination { Preview, Printer, TextFile, PdfFile, SpreadsheetFile };

// What every print dialog hands to its report besides the report's own parameters.
struct PrintChoices
{
    Destination destination = Destination::Preview;
    int firstPageNumber = 1;
    QString filePath; // for the file destinations
    bool operator==(const PrintChoices&) const = default;
};

// The destination of a dialog's shared button handler: its preview button ("&Visualizar") gives
// Preview, any other sender Printer.
Destination destinationFor(const QObject* sender, const QObject* previewButton);

// A typed first page number: whenEmpty for a blank text, otherwise the number, raised to minimum.
int firstPageNumberFrom(const QString& typed, int whenEmpty, int minimum);

// How a run ended.
struct RunResult
{
    int pages = 0;         // laid out and sent to the destination
    bool completed = true; // false: stopped before its end, and nothing was put in place of a file
    bool operator==(const RunResult&) const = default;
};

// Told of each page a run has sent to its destination, with the count so far; false stops the run.
using RunProgress = std::function<bool(const Page& page, int pagesSoFar)>;

// Base of the report forms. A report form's constructor takes its parameter struct and defines the
// bands of report(); run() lays it out and sends it where the choices say.
class ReportForm
{
public:
    ReportForm() = default;
    virtual ~ReportForm() = default;
    ReportForm(const ReportForm&) = delete;
    ReportForm& operator=(const ReportForm&) = delete;

    Report& report() { return m_report; }

    // Preview shows the modal preview under parent; Printer prints on printer, or on the default
    // printer when it is null; the file destinations export (only those the report carries: another
    // throws std::logic_error). Pages are laid out, sent and let go one at a time; a file (an export,
    // or a printer's PDF output) is written beside its target and put in place only when the run
    // completes.
    RunResult run(const PrintChoices& choices, QWidget* parent = nullptr, QPrinter* printer = nullptr);
    // Called after each page of the next runs (none: the run goes to its end).
    void setProgress(RunProgress progress) { m_progress = std::move(progress); }
    const RunProgress& progress() const { return m_progress; }

protected:
    Report m_report;

private:
    RunResult printTo(QPrinter& printer);
    RunProgress m_progress;
};

} // namespace report
