#pragma once

#include "platform/report/PageModel.h"

class QPagedPaintDevice;
class QPainter;
class QPrinter;

// Painting of a laid-out report, one page at a time.
namespace report {

// Paints one page with the sheet's top left corner at the painter's origin; scale is device pixels
// per report unit.
void paintPage(QPainter& painter, const Page& page, double scale);

// Gives the device the model's sheet: A4 in its orientation, with no margins of its own (the
// model's positions already hold the report's margins).
void preparePagedDevice(QPagedPaintDevice& device, const PageModel& model);

// Paints every page, one sheet each, on a prepared device. Throws std::runtime_error when the device
// cannot be painted on.
void paintModel(QPagedPaintDevice& device, const PageModel& model);

// Prints the model on the printer under the report's title.
void printModel(const PageModel& model, QPrinter& printer);

} // namespace report
