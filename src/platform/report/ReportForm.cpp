#include "platform/report/ReportForm.h"

#include "platform/report/ReportPainter.h"
#include "platform/report/ReportPreview.h"

#include <QObject>
#include <QPrinter>

#include <algorithm>
#include <memory>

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

PageModel ReportForm::run(const PrintChoices& choices, QWidget* parent, QPrinter* printer)
{
    m_report.firstPageNumber = choices.firstPageNumber;
    PageModel model = m_report.layout();
    switch (choices.destination) {
    case Destination::Preview: {
        ReportPreview preview(model, m_report.exports, parent);
        preview.exec();
        break;
    }
    case Destination::Printer: {
        std::unique_ptr<QPrinter> defaultPrinter;
        if (!printer) {
            defaultPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer = defaultPrinter.get();
        }
        printModel(model, *printer);
        break;
    }
    case Destination::TextFile:
        exportModel(model, m_report.exports, ExportFormat::Text, choices.filePath);
        break;
    case Destination::PdfFile:
        exportModel(model, m_report.exports, ExportFormat::Pdf, choices.filePath);
        break;
    case Destination::SpreadsheetFile:
        exportModel(model, m_report.exports, ExportFormat::Spreadsheet, choices.filePath);
        break;
    }
    return model;
}

} // namespace report
