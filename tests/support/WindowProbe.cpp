/*
 * Records and dismisses the windows that open during a test. An application-wide event filter
 * notices a new window's show event and queues record, which a modal window's own event loop then
 * runs. That call stores the window's state, hands it to the inspect callback and closes it, so
 * the code blocked in the modal loop can go on.
 */
#include "support/WindowProbe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QWidget>
#include <QWindow>

namespace testsupport {

WindowProbe::WindowProbe(std::function<void(QWidget*)> inspect)
    : m_inspect(std::move(inspect))
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        // A window that exists but is hidden now stays out of the set, so showing it later counts
        // as an opening.
        if (w->isVisible())
            m_before.insert(w);
    }
    qApp->installEventFilter(this);
}

WindowProbe::~WindowProbe()
{
    qApp->removeEventFilter(this);
}

bool WindowProbe::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        const Qt::WindowType type = w->windowType();
        // Child widgets receive show events too, hence isWindow; menus and other popups are left
        // out along with tooltips.
        if (w->isWindow() && type != Qt::Popup && type != Qt::ToolTip && !m_before.contains(w)) {
            // The window system's answers to the showing (activation, exposure) are queued after
            // this show event; the look is taken once they have been delivered.
            QMetaObject::invokeMethod(
                this, [this, guard = QPointer<QWidget>(w)] { record(guard); }, Qt::QueuedConnection);
        }
    }
    // False lets the event continue to its window, which the probe only observes.
    return false;
}

void WindowProbe::record(QPointer<QWidget> window)
{
    // Handling pending events can close or delete the window, so the guarded pointer is tested
    // only afterwards.
    QCoreApplication::processEvents();
    if (!window || !window->isVisible())
        return;
    ShownWindow s;
    s.objectName = window->objectName();
    s.className = QString::fromLatin1(window->metaObject()->className());
    s.title = window->windowTitle();
    if (const auto* box = qobject_cast<QMessageBox*>(window.data()))
        s.text = box->text();
    s.active = QApplication::activeWindow() == window;
    s.staysOnTop = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    s.transientParent = window->windowHandle() ? window->windowHandle()->transientParent() : nullptr;
    s.frame = window->frameGeometry();
    const QList<QAbstractButton*> buttons = window->findChildren<QAbstractButton*>();
    for (const QAbstractButton* b : buttons) {
        if (b->isVisible() && !b->text().isEmpty())
            s.buttons << b->text();
    }
    m_shown << s;
    if (m_inspect)
        m_inspect(window);
    // The callback may have deleted the window itself.
    if (!window)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(window.data()))
        dialog->reject();
    else
        window->close();
}

} // namespace testsupport
