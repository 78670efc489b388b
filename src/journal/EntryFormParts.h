#pragma once

#include <QDate>
#include <QLineEdit>
#include <QString>

#include <functional>
#include <optional>

class QFocusEvent;
class QPushButton;
class QWidget;
class TDataEdit;

// Pieces shared by the journal entry forms.
namespace journal {

constexpr int kHistoryPart = 60;

template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The small button beside a field that opens its lookup; reached with the mouse only.
QPushButton* lookupButton(QWidget* parent, const char* name, const QString& hint);
// A button of the form's bar; Enter on it presses it.
QPushButton* actionButton(QWidget* parent, const char* name, const QString& caption, bool enabled);

// The history lines tell the form when the user enters and leaves them, after the edit's own focus
// handling, so that the caret the form places is not replaced by a selection.
class HistoryEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    std::function<void()> onEnter;
    std::function<void()> onExit;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// The three history lines as one text: the first two padded or cut to 60 characters, then the third.
QString historyOfFields(const QLineEdit* a, const QLineEdit* b, const QLineEdit* c);
// The three lines of a history text, each without surrounding blanks.
void splitHistoryInto(const QString& history, QLineEdit* a, QLineEdit* b, QLineEdit* c);
// The date a date field holds, or nothing while it is blank or not a date.
std::optional<QDate> typedDate(const TDataEdit* field);
// Puts the caret after the last non-blank character.
void caretAfterText(QLineEdit* edit);

} // namespace journal
