#pragma once

#include <QString>

class ContabilApplication;

namespace frame {

// Puts the frame's own forms in the form registry.
void registerFrameForms();

// Program start: splash, title, main window, the long-lived forms, the message loop. Every form,
// the frame's own among them, must be registered before it runs. Returns the exit code.
int RunProgram(ContabilApplication& app);

} // namespace frame
