#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QWindow;

namespace testsupport {

// How a window stood while it was up.
struct ShownWindow
{
    QString objectName;
    QString className;
    QString title;
    QString text;                       // a message box's text
    bool active = false;                // the application's active window once shown
    bool staysOnTop = false;            // carries the stay-on-top flag itself
    QWindow* transientParent = nullptr; // the window the window system keeps it over
    QRect frame;                        // frame geometry, in screen coordinates
    QStringList buttons;                // the texts of its push buttons
};

// Watches the windows that open while it lives (message boxes, questions, modal forms and the
// platform's dialogs, which run their own modal loops) and closes each one once it is up, after
// recording how it stood: so a test can call code that opens a modal window and look at it.
// Windows already shown when the probe was made are left alone.
class WindowProbe : public QObject
{
public:
    // inspect, when given, runs while each window is up, before it is closed.
    explicit WindowProbe(std::function<void(QWidget*)> inspect = {});
    ~WindowProbe() override;

    const QList<ShownWindow>& shown() const { return m_shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void record(QPointer<QWidget> window);

    std::function<void(QWidget*)> m_inspect;
    QSet<QWidget*> m_before;
    QList<ShownWindow> m_shown;
};

} // namespace testsupport
