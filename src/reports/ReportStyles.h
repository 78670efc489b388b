#pragma once

#include "platform/report/Report.h"

namespace reports {

// The text style of the accounting reports' labels: Arial, vertically centred, 7 points unless said.
inline report::TextStyle styled(bool bold, Qt::Alignment horizontal = Qt::AlignLeft, double size = 7)
{
    report::TextStyle s;
    s.bold = bold;
    s.pointSize = size;
    s.alignment = horizontal | Qt::AlignVCenter;
    return s;
}

} // namespace reports
