#pragma once

#include <QString>

namespace journal {

// The history of a journal line from its three stored parts (L_HIS, L_HIS2, L_HIS3), as every file
// and report that writes a whole history joins them. Each part holds 60 positions and is stored
// without its trailing blanks, so the first two are put back at their width before the parts are
// joined: a blank where two parts meet stays. Only the end of the whole is trimmed.
QString JoinedHistory(const QString& first, const QString& second, const QString& third);

} // namespace journal
