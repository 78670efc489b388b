#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPainter.h"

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

// For its lifetime, a run's waits for its data (QueryReadAhead::next) call waiting, so that the
// windows answer, and a stop it asks for ends the run there (RunStopped).
class WaitingForData
{
public:
    explicit WaitingForData(const RunWaiting& waiting);
    ~WaitingForData();
    WaitingForData(const WaitingForData&) = delete;
    WaitingForData& operator=(const WaitingForData&) = delete;

private:
    std::function<void()> m_earlier;
};

// The message of a print asked for where no printer is installed.
QString noPrinterMessage();
// Whether the system has a print queue; tests put their own answer in place (none: the system's).
bool printerInstalled();
void setPrinterInstalledForTests(std::function<bool()> installed);

// Prints what layout lays out (it hands the sink the sheet and the pages, and says whether it went
// to its end) on printer, as a run does:
// - a printer writing a PDF file writes it on the work-file road (checked, forced to disk, put in
//   place only when complete, a write-protected target refused);
// - a system print queue gets the book only whole: the pages go to a PDF work file of the
//   program's, handed to the queue once the run is complete (the queue's own engine cannot abort:
//   ending it submits what was painted);
// - any other printer is painted on directly and aborted (QPrinter::abort) when the run stops.
// The pages are painted on a thread of their own; progress is told of each, and waiting while the
// run waits (for its data, for its last pages) and once more before the print is handed over.
RunResult printPages(QPrinter& printer,
                     const std::function<bool(PageSink& sink)>& layout,
                     const RunProgress& progress,
                     const RunWaiting& waiting,
                     const DeviceWrapper& wrapper = {});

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
    // Called while the next runs wait (see printPages); none: the events are turned and the run goes
    // on. A run that it stops completes nothing: no print is handed over and no file put in place.
    void setWaiting(RunWaiting waiting) { m_waiting = std::move(waiting); }
    // Tests put a failing device between the next runs and the files they write.
    void setDeviceWrapper(DeviceWrapper wrapper) { m_wrapper = std::move(wrapper); }

protected:
    Report m_report;

private:
    RunWaiting waiting() const;

    RunProgress m_progress;
    RunWaiting m_waiting;
    DeviceWrapper m_wrapper;
};

} // namespace report
