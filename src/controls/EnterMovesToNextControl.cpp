#include "controls/EnterMovesToNextControl.h"

#include "controls/EditCommon.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace {

class EnterFilter : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // Before the edit's own entry, which may place the caret itself.
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                selectTextOnEntry(edit, static_cast<QFocusEvent*>(event)->reason());
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        return w && EnterMovesToNextControl(w, static_cast<QKeyEvent*>(event));
    }
};

bool takesTabFocus(const QWidget* w)
{
    return (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(w->window()) && w->isEnabled() && !w->focusProxy();
}

} // namespace

QWidget* nextControlInTabOrder(QWidget* control)
{
    QWidget* window = control->window();
    QWidget* w = control->nextInFocusChain();
    // The focus chain is circular; stop when it comes back round.
    while (w && w != control) {
        if (w->window() == window && w != window && takesTabFocus(w))
            return w;
        w = w->nextInFocusChain();
    }
    return control;
}

bool EnterMovesToNextControl(QWidget* control, QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    QWidget* from = control;
    // Composite controls forward the focus to an inner edit; step on from the outer one.
    while (from->parentWidget() && from->parentWidget()->focusProxy() == from)
        from = from->parentWidget();
    QWidget* target = nextControlInTabOrder(from);
    // Leaving the control runs its exit handler, which may arm the control that follows it (leaving
    // the last field of a form enables its action): Enter then lands there, not on the button after
    // it. Only a button is passed over this way, as leaving a field would run its own exit.
    target->setFocus(Qt::TabFocusReason);
    QWidget* armed = nextControlInTabOrder(from);
    if (armed != target && armed != from && qobject_cast<QPushButton*>(target) && QApplication::focusWidget() == target)
        armed->setFocus(Qt::TabFocusReason);
    event->accept();
    return true;
}

void selectTextOnEntry(QLineEdit* edit, Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        if (auto* ours = qobject_cast<EditBase*>(edit))
            ours->selectForEntry();
        else
            edit->selectAll();
        break;
    default:
        // A click places the caret itself; a window or popup coming back is no entry.
        break;
    }
}

QObject* enterMovesToNextControlFilter()
{
    static EnterFilter filter;
    return &filter;
}
