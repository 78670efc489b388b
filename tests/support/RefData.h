#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Readable failures for QString values in gtest messages.
void PrintTo(const QString& text, std::ostream* os);
void PrintTo(const QStringList& texts, std::ostream* os);

namespace testsupport {

// The shared reference data that nobody here wrote: $CONTABIL_REFDATA, or a folder shared/refdata
// beside one of the folders above the test binary. Empty when there is none (tests then skip,
// naming the folder).
QString refDataFolder();

// One CSV line; fields may be quoted, with "" for a quote inside.
QStringList splitCsvLine(const QString& line);

} // namespace testsupport
