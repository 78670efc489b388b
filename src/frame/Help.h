#pragma once

#include <QString>

#include <functional>

class QObject;

// The help file and its topics. The help file is looked for in the program folder and opened with
// the viewer the desktop has registered for it; F1 opens the topic of the menu item or control
// under the user's hand.
namespace frame {

// The help file that F1 and the help menu open ("CONTAB.HLP" from start-up).
QString helpFile();
void setHelpFile(const QString& name);

// The help topic of a control or menu action (0: none, the parent's topic serves).
void setHelpContext(QObject* object, int context);
int helpContext(const QObject* object);

// Opens the current help file at a topic (0: its contents). A file that cannot be opened is
// reported in a plain message.
void openHelp(int context);

// The viewer that opens a help file at a topic; true when it did. Tests replace it (an empty
// function puts the desktop's viewer back).
using HelpViewer = std::function<bool(const QString& path, int context)>;
void setHelpViewerForTests(HelpViewer viewer);

// F1 anywhere in the program opens the topic of the focused control or highlighted menu item.
void installHelpKey();

} // namespace frame
