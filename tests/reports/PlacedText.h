#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/TextFit.h"

#include <algorithm>

namespace testsupport {

// Whether the band's text of that name is as wide as its box at most, as the report engine measures
// it on the sheet: a wider one is cut where the page is painted.
inline bool textFitsItsBox(const report::PlacedBand& band, const QString& name)
{
    const auto e = std::find_if(
        band.elements.begin(), band.elements.end(), [&](const report::PlacedElement& p) { return p.name == name; });
    return e != band.elements.end() && report::fitsItsBox(*e);
}

} // namespace testsupport
