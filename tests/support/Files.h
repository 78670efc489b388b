#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// The whole file, or nothing when it cannot be read.
QByteArray fileBytes(const QString& path);

// The lines of a statutory file: windows-1252, CR LF after every line.
QStringList statutoryFileLines(const QString& path);

// Makes a file or folder unchangeable for this process, or changeable again: its write permissions
// off (on), and, for the superuser, whom permissions do not stop, the file system's immutable flag.
// False when the flag cannot be set here.
bool setUnchangeable(const QString& path, bool on);

} // namespace testsupport
