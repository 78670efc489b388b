#pragma once

#include <QString>
#include <QStringList>

// Starting other programs and opening documents with the desktop's viewer. Programs are always
// started with an argument list and never through a shell, so no argument can change what runs.
namespace launcher {

// Starts a program without waiting for it; false when it could not be started.
bool startDetached(const QString& program, const QStringList& arguments);

// Opens an existing file with the viewer the desktop has registered for it; false when the file is
// missing or no viewer took it.
bool openWithDesktop(const QString& path);

} // namespace launcher
