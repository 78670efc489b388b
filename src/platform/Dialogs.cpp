/*
 * Puts messages and questions to whichever backend is installed, and hands its answer back to the
 * caller. The free functions build a Message and pass it to backend(), which may show a message
 * box, write a line to stderr or record the message and give a prepared answer. One process-wide
 * slot owns the backend; setBackend swaps it and returns the one before, which is how
 * ScopedRecorder puts things back.
 */
#include "platform/Dialogs.h"

#include "platform/WindowPlacement.h"

#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>

#include <cstdio>

namespace dialogs {

namespace {

// Created at first use, so a message shown before installFromEnvironment has run gets a message
// box. Returned by reference because setBackend replaces what it holds.
std::unique_ptr<Backend>& installed()
{
    static std::unique_ptr<Backend> b = std::make_unique<InteractiveBackend>();
    return b;
}

QString& title()
{
    static QString t;
    return t;
}

// A message box that takes the keyboard when it opens: the keys typed next are meant for it.
class ActiveMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        raise();
        activateWindow();
    }
};

} // namespace

Answer InteractiveBackend::ask(const Message& message)
{
    // The box runs its own event loop, in which the asking window may be destroyed; the QPointer
    // then turns null instead of dangling.
    const QPointer<QWidget> asker = placement::askingWindow();
    ActiveMessageBox box(asker);
    placement::stackOver(&box, asker);
    // The window that asked has the keys again once the box is answered.
    const auto giveBack = qScopeGuard([&asker] { placement::reactivate(asker); });
    box.setWindowTitle(message.title);
    box.setText(message.text);
    switch (message.icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (message.buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        // Escape and closing the box count as this button, so dismissing a question never agrees
        // to it.
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    }
    const int r = box.exec();
    switch (r) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Cancel arrives here too; any result without a case of its own becomes the refusing answer of
    // the button set.
    default:
        return message.buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

QString StderrBackend::lineFor(const Message& message)
{
    QString text = message.text;
    // The pair goes first, so that a Windows line end becomes one space and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return message.title.isEmpty() ? text : message.title + QLatin1String(": ") + text;
}

Answer StderrBackend::ask(const Message& message)
{
    std::fprintf(stderr, "%s\n", lineFor(message).toUtf8().constData());
    std::fflush(stderr);
    // Nobody is there to choose, so every question is agreed to: confirm() returns true under this
    // backend.
    return message.buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

Answer RecordingBackend::ask(const Message& message)
{
    m_messages << message;
    // Returns before the queue is touched: prepared answers are used up only by messages that
    // offer a choice. They are not checked against the buttons, so a Yes queued for confirm()
    // counts as a refusal.
    if (message.buttons == Buttons::Ok)
        return Answer::Ok;
    Answer a = m_default;
    if (!m_answers.empty()) {
        a = m_answers.front();
        m_answers.pop_front();
    }
    return a;
}

QStringList RecordingBackend::texts() const
{
    QStringList out;
    for (const Message& m : m_messages)
        out << m.text;
    return out;
}

// The backend must not be null, as backend() dereferences it unchecked. A caller that ignores the
// result destroys the previous backend.
std::unique_ptr<Backend> setBackend(std::unique_ptr<Backend> backend)
{
    std::unique_ptr<Backend> previous = std::move(installed());
    installed() = std::move(backend);
    return previous;
}

Backend& backend()
{
    return *installed();
}

void installFromEnvironment()
{
    if (qEnvironmentVariable("CONTABIL_DIALOGS").compare(QLatin1String("stderr"), Qt::CaseInsensitive) == 0)
        setBackend(std::make_unique<StderrBackend>());
    else
        setBackend(std::make_unique<InteractiveBackend>());
}

ScopedRecorder::ScopedRecorder()
{
    auto r = std::make_unique<RecordingBackend>();
    // Taken before ownership moves into the slot; the pointer is good for as long as the recorder
    // stays installed.
    m_recorder = r.get();
    m_previous = setBackend(std::move(r));
}

ScopedRecorder::~ScopedRecorder()
{
    // The returned recorder is destroyed at once, and its messages with it, so read them before
    // the scope ends. Nested recorders must end in reverse order.
    setBackend(std::move(m_previous));
}

QString applicationTitle()
{
    return title();
}

void setApplicationTitle(const QString& t)
{
    title() = t;
}

void showMessage(const QString& text)
{
    backend().ask({applicationTitle(), text, Icon::None, Buttons::Ok});
}

Answer messageBox(const QString& text, const QString& caption, Icon icon, Buttons buttons)
{
    return backend().ask({caption, text, icon, buttons});
}

bool confirm(const QString& text)
{
    return backend().ask({applicationTitle(), text, Icon::Information, Buttons::OkCancel}) == Answer::Ok;
}

} // namespace dialogs
