#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace placement {

namespace {

QPointer<QWidget>& theMainWindow()
{
    static QPointer<QWidget> w;
    return w;
}

// The window given the keys back last: the window system confirms the activation only later, and a
// second message asked for at once belongs to it too.
QPointer<QWidget>& reactivated()
{
    static QPointer<QWidget> w;
    return w;
}

// Centres its window at every show that is not the window system restoring it.
class CentreOnShow : public QObject
{
public:
    explicit CentreOnShow(QWidget* window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous())
            centreOnScreen(static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

QWidget* askingWindow()
{
    if (QWidget* w = QApplication::activeWindow())
        return w;
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    if (QWidget* w = QApplication::focusWidget())
        return w->window();
    if (QWidget* w = reactivated(); w && w->isVisible())
        return w;
    return nullptr;
}

void stackOver(QWidget* window, QWidget* asker)
{
    if (!window || !asker)
        return;
    QWidget* owner = asker->window();
    if (owner == window)
        return;
    if (owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // A window that belongs to no window, or to another one (a long-lived form shown modally from
    // a form it does not belong to), is made transient for the asker so that it opens over it. It
    // is not given a new parent: its owner, and so its lifetime, stay as they are.
    if ((!window->parentWidget() || window->parentWidget()->window() != owner) && owner->windowHandle()) {
        window->winId();
        window->windowHandle()->setTransientParent(owner->windowHandle());
    }
}

void reactivate(QWidget* window)
{
    if (window && window->isVisible()) {
        reactivated() = window;
        window->raise();
        window->activateWindow();
    }
}

void setMainWindow(QWidget* window)
{
    theMainWindow() = window;
}

QWidget* mainWindow()
{
    return theMainWindow();
}

void centreOnScreen(QWidget* window)
{
    if (!window)
        return;
    QWidget* main = theMainWindow();
    QScreen* screen = main && main != window ? main->screen() : window->screen();
    if (!screen)
        return;
    // Before its first mapping a window does not know its frame yet; the main window's frame is
    // the best estimate of the one the window manager will add.
    QMargins frame;
    if (const QWindow* handle = window->windowHandle(); handle && window->isVisible())
        frame = handle->frameMargins();
    else if (main && main->windowHandle() && main->isVisible())
        frame = main->windowHandle()->frameMargins();
    QRect outer(QPoint(0, 0), window->size().grownBy(frame));
    outer.moveCenter(screen->availableGeometry().center());
    window->move(outer.topLeft());
}

QSize growToShow(QWidget* window, const QSize& wanted)
{
    if (!window)
        return {};
    const QSize before = window->size();
    QScreen* screen = window->screen();
    if (!screen)
        return before;
    QMargins frame;
    if (const QWindow* handle = window->windowHandle(); handle && window->isVisible())
        frame = handle->frameMargins();
    const QRect area = screen->availableGeometry();
    const QSize room = area.size().shrunkBy(frame);
    const QSize target = before.expandedTo(wanted.boundedTo(room)).boundedTo(window->maximumSize());
    if (target == before)
        return before;
    window->resize(target);
    // Up and left as far as the grown frame needs, never past the area's top left.
    QRect outer(window->pos(), target.grownBy(frame));
    if (outer.right() > area.right())
        outer.moveRight(area.right());
    if (outer.bottom() > area.bottom())
        outer.moveBottom(area.bottom());
    outer.moveTopLeft(QPoint(std::max(outer.left(), area.left()), std::max(outer.top(), area.top())));
    window->move(outer.topLeft());
    return window->size();
}

void centreWhenShown(QWidget* window)
{
    if (window)
        new CentreOnShow(window);
}

namespace {

QString runFileDialog(QFileDialog& dialog, QWidget* asker)
{
    stackOver(&dialog, asker);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString chooseFolder(QWidget* asker, const QString& title, const QString& start)
{
    QFileDialog dialog(asker, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    return runFileDialog(dialog, asker);
}

QString chooseSaveFile(QWidget* asker, const QString& title, const QString& filter)
{
    QFileDialog dialog(asker, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return runFileDialog(dialog, asker);
}

} // namespace placement
