#pragma once

#include <QString>

class ContabilApplication;

namespace frame {

// The help file that F1 and the help menu open.
QString helpFile();
void setHelpFile(const QString& name);

// Program start: splash, title, main window, the long-lived forms, the message loop. The forms
// of the libraries above the frame must be registered before it runs. Returns the exit code.
int RunProgram(ContabilApplication& app);

} // namespace frame
