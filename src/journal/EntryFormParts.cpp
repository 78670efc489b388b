#include "journal/EntryFormParts.h"

#include "controls/Data.h"
#include "frame/Generic.h"

#include <QFocusEvent>
#include <QPushButton>

namespace journal {

QPushButton* lookupButton(QWidget* parent, const char* name, const QString& hint)
{
    auto* b = named(new QPushButton(QStringLiteral("..."), parent), name);
    b->setToolTip(hint);
    b->setFixedWidth(28);
    // Reached with the mouse; Enter goes from field to field.
    b->setFocusPolicy(Qt::ClickFocus);
    return b;
}

QPushButton* actionButton(QWidget* parent, const char* name, const QString& caption, bool enabled)
{
    auto* b = named(new QPushButton(caption, parent), name);
    b->setEnabled(enabled);
    // Enter on the focused button presses it, so a document is typed and saved from the keyboard.
    b->setAutoDefault(true);
    return b;
}

void HistoryEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (onEnter && event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        onEnter();
}

void HistoryEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (onExit && event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        onExit();
}

QString historyOfFields(const QLineEdit* a, const QLineEdit* b, const QLineEdit* c)
{
    return PadRightCut(a->text(), kHistoryPart) + PadRightCut(b->text(), kHistoryPart) + c->text();
}

void splitHistoryInto(const QString& history, QLineEdit* a, QLineEdit* b, QLineEdit* c)
{
    a->setText(history.mid(0, kHistoryPart).trimmed());
    b->setText(history.mid(kHistoryPart, kHistoryPart).trimmed());
    c->setText(history.mid(2 * kHistoryPart, kHistoryPart).trimmed());
}

std::optional<QDate> typedDate(const TDataEdit* field)
{
    QDate date;
    if (controls::trimBlanks(QString(field->text()).remove(QLatin1Char('/'))).isEmpty() ||
        !controls::readDate(field->text(), controls::displayDatePattern(), controls::today().year(), date))
        return std::nullopt;
    return date;
}

void caretAfterText(QLineEdit* edit)
{
    const QString text = edit->text();
    int end = static_cast<int>(text.size());
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    edit->deselect();
    edit->setCursorPosition(end);
}

} // namespace journal
