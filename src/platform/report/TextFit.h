#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/Report.h"

#include <QString>
#include <QStringList>

#include <functional>

// How much room a text takes on the sheet, so that report forms can size their boxes, wrap a field
// onto further rows or set a smaller type, and never have the painter cut what a field prints.
namespace report {

// The advance of a text in a style, in report units (1/96 inch), as it is laid out on a sheet; of its
// widest line when it has several.
double textWidth(const TextStyle& style, const QString& text);
// The widest line of a placed text.
double textWidth(const PlacedElement& element);
// A placed text is no wider than its box (other elements always fit).
bool fitsItsBox(const PlacedElement& element);

// The text cut into rows no wider than width: a row ends after a blank where it can, otherwise
// between two characters, and holds one character at least. The rows joined give the text back,
// so nothing is lost; an empty text is one empty row.
QStringList wrapToWidth(const QString& text, const TextStyle& style, double width);

// The largest type, from the style's size down to minimumPoints in quarter points, at which the text
// fits width; minimumPoints when none does.
double pointSizeToFit(const TextStyle& style, const QString& text, double width, double minimumPoints);

// The shared sizing rules of the report forms' fields.
//
// A one-row field (an amount, a code, a name in a header): its text in the element's base type when
// it fits the box, otherwise in the largest smaller type down to minimumPoints that does.
void showFitted(Element& element, const QString& text, double basePoints, double minimumPoints);

// A field that wraps onto further rows: the band's element `name` shows the first row of the text at
// rowTop(firstRow), and the elements `name` + "+1", "+2", ... (added the first time a text needs
// them, with the same box) show the rows after it at rowTop(firstRow + 1), ... Returns the rows the
// text takes; with shown false every row of the field is hidden and it returns 0.
int showWrapped(Band& band,
                const QString& name,
                const QString& text,
                int firstRow,
                const std::function<double(int)>& rowTop,
                bool shown = true);

} // namespace report
