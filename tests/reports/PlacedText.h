#pragma once

#include "platform/report/PageModel.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

#include <algorithm>

namespace testsupport {

// Whether the band's text of that name is as wide as its box at most, in its font at the report's
// 96 units per inch: a wider one is cut where the page is painted.
inline bool textFitsItsBox(const report::PlacedBand& band, const QString& name)
{
    const auto e = std::find_if(
        band.elements.begin(), band.elements.end(), [&](const report::PlacedElement& p) { return p.name == name; });
    if (e == band.elements.end())
        return false;
    QFont font(e->family);
    font.setPointSizeF(e->pointSize);
    font.setBold(e->bold);
    QImage sheet(1, 1, QImage::Format_RGB32);
    sheet.setDotsPerMeterX(3780); // 96 per inch
    sheet.setDotsPerMeterY(3780);
    return QFontMetricsF(font, &sheet).horizontalAdvance(e->text) <= e->rect.width();
}

} // namespace testsupport
