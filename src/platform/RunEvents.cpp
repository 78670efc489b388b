#include "platform/RunEvents.h"

#include "platform/Connection.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

// Installed on the application for one round of event processing.
class OtherWindowsRefused : public QObject
{
public:
    explicit OtherWindowsRefused(const QWidget* runWindow)
        : m_runWindow(runWindow ? runWindow->window() : nullptr)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_showing || !isUserInput(*event))
            return false;
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (!widget || ofRunWindow(widget))
            return false;
        // A close that is only filtered out would count as accepted and close the window all the
        // same; input taken here is accepted, or it would go on to the widget's parents.
        event->setAccepted(event->type() != QEvent::Close);
        if (announced(*event)) {
            m_showing = true;
            dialogs::showMessage(RunInProgressMessage());
            m_showing = false;
        }
        return true;
    }

private:
    static bool isUserInput(const QEvent& event)
    {
        switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }

    // Once per action of the user, not per event it makes.
    static bool announced(const QEvent& event)
    {
        switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::Close:
            return true;
        case QEvent::KeyPress:
            return !static_cast<const QKeyEvent&>(event).isAutoRepeat();
        default:
            return false;
        }
    }

    // The run's window, or a window it opened (a list's popup), which has it among its parents.
    bool ofRunWindow(const QWidget* widget) const
    {
        for (const QWidget* w = widget; w; w = w->parentWidget()) {
            if (w == m_runWindow)
                return true;
        }
        return false;
    }

    const QWidget* m_runWindow;
    // The message's own box takes its input.
    bool m_showing = false;
};

} // namespace

void ProcessRunEvents(const QWidget* runWindow, const Connection& connection)
{
    if (!connection.inTransaction()) {
        QCoreApplication::processEvents();
        return;
    }
    OtherWindowsRefused refusal(runWindow);
    QCoreApplication::instance()->installEventFilter(&refusal);
    QCoreApplication::processEvents();
    // Destroying the filter removes it, also when an event handler threw.
}
