#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/Report.h"

#include <QPainter>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

// Painting of a laid-out report, one page at a time.
namespace report {

class PageStore;

// Paints one page with the sheet's top left corner at the painter's origin; scale is device pixels
// per report unit.
void paintPage(QPainter& painter, const Page& page, double scale);

// Gives the device the model's sheet: A4 in its orientation, with no margins of its own (the
// model's positions already hold the report's margins).
void preparePagedDevice(QPagedPaintDevice& device, const PageModel& model);

// Prints the pages held in a store on the printer under the report's title, one sheet each.
void printStore(const PageStore& store, QPrinter& printer);

// Paints pages on a prepared paged device as they come, one sheet each, and lets each go.
class DevicePainter : public PageSink
{
public:
    explicit DevicePainter(QPagedPaintDevice& device);
    ~DevicePainter() override;
    // Gives the device the sheet and begins painting; throws std::runtime_error when it cannot.
    void begin(const PageModel& sheet) override;
    bool page(Page&& page) override;
    void paint(const Page& page);
    // Ends painting; throws std::runtime_error when the device fails.
    void finish();
    // Ends painting of a run that will not be kept, without a failure of its own.
    void abandon();
    int pages() const { return m_pages; }

private:
    QPagedPaintDevice& m_device;
    QPainter m_painter;
    double m_scale = 1;
    int m_pages = 0;
};

// Prints pages as they come on the printer under the report's title.
class PrinterPainter : public DevicePainter
{
public:
    explicit PrinterPainter(QPrinter& printer);
    void begin(const PageModel& sheet) override;

private:
    QPrinter& m_printer;
};

} // namespace report
