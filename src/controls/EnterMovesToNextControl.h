#pragma once

#include <QObject>

class QKeyEvent;
class QLineEdit;
class QWidget;

// Enter in an edit moves the focus to the next control in tab order (forward, over controls that
// take the focus by Tab only, wrapping to the first) and is swallowed; a control that leaving the
// edit has just enabled counts. Returns true when the key was Enter and has been handled.
bool EnterMovesToNextControl(QWidget* control, QKeyEvent* event);

// The same rule as an event filter, for attaching to the edits of a form:
// `edit->installEventFilter(enterMovesToNextControlFilter());`. The filter also selects an edit's
// whole text when the edit is entered (selectTextOnEntry), so that what is typed after Enter
// replaces the text instead of running on from its end.
QObject* enterMovesToNextControlFilter();

// An edit entered from the keyboard (Enter, Tab, a shortcut) or by the form moving the focus has its
// whole text selected (a blank masked edit of ours: the caret at its first input position); entered
// by a click, or given the focus back with its window, it is left alone.
void selectTextOnEntry(QLineEdit* edit, Qt::FocusReason reason);

// The control that Enter would move to from the given one.
QWidget* nextControlInTabOrder(QWidget* control);
