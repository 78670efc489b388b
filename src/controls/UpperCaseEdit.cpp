#include "controls/UpperCaseEdit.h"

#include <QFocusEvent>

UpperCaseEdit::UpperCaseEdit(QWidget* parent)
    : QLineEdit(parent)
{
    // Text set by code is turned to upper case too, as the automatic login puts its parameters in.
    connect(this, &QLineEdit::textChanged, this, &UpperCaseEdit::toUpperCase);
}

void UpperCaseEdit::toUpperCase(const QString& text)
{
    const QString upper = text.toUpper();
    if (upper == text)
        return;
    const int pos = cursorPosition();
    setText(upper);
    setCursorPosition(pos);
}

void UpperCaseEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    m_entered = true;
}

void UpperCaseEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (!m_entered)
        return;
    m_entered = false;
    emit exited();
}
