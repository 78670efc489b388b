#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"

#include <QString>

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
    // throws std::logic_error). Returns the laid-out pages.
    PageModel run(const PrintChoices& choices, QWidget* parent = nullptr, QPrinter* printer = nullptr);

protected:
    Report m_report;
};

} // namespace report
