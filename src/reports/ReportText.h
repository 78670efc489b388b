#pragma once

#include "platform/report/Report.h"

namespace reports {

// The type of the accounting reports' texts: Arial in points, vertically centred.
inline report::TextStyle reportText(bool bold, Qt::Alignment horizontal = Qt::AlignLeft, double pointSize = 7)
{
    report::TextStyle s;
    s.bold = bold;
    s.pointSize = pointSize;
    s.alignment = horizontal | Qt::AlignVCenter;
    return s;
}

} // namespace reports
