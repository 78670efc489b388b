#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// The whole file, or nothing when it cannot be read.
QByteArray fileBytes(const QString& path);

// The lines of a statutory file: windows-1252, CR LF after every line.
QStringList statutoryFileLines(const QString& path);

} // namespace testsupport
