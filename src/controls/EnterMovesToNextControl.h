#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

// Enter in an edit moves the focus to the next control in tab order (forward, over controls that
// take the focus by Tab only, wrapping to the first) and is swallowed; a control that leaving the
// edit has just enabled counts. Returns true when the key was Enter and has been handled.
bool EnterMovesToNextControl(QWidget* control, QKeyEvent* event);

// The same rule as an event filter, for attaching to the edits of a form:
// `edit->installEventFilter(enterMovesToNextControlFilter());`
QObject* enterMovesToNextControlFilter();

// The control that Enter would move to from the given one.
QWidget* nextControlInTabOrder(QWidget* control);
