#pragma once

#include <QList>
#include <QString>

#include <deque>
#include <memory>

// Every message box and confirmation of the program goes through here, so that tests can read
// the messages and script the answers, and a script can drive the program without a screen.
namespace dialogs {

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, OkCancel, YesNo };
enum class Answer { Ok, Cancel, Yes, No };

struct Message
{
    QString title;
    QString text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    bool operator==(const Message&) const = default;
};

class Backend
{
public:
    virtual ~Backend() = default;
    virtual Answer ask(const Message& message) = 0;
};

// Qt message boxes with the given caption, icon and buttons.
class InteractiveBackend : public Backend
{
public:
    Answer ask(const Message& message) override;
};

// One line per message on standard error; every question is answered with its first button.
class StderrBackend : public Backend
{
public:
    Answer ask(const Message& message) override;
    static QString lineFor(const Message& message);
};

// Keeps every message; answers from a queue, then with the default answer.
class RecordingBackend : public Backend
{
public:
    Answer ask(const Message& message) override;

    void queueAnswer(Answer answer) { m_answers.push_back(answer); }
    void setDefaultAnswer(Answer answer) { m_default = answer; }
    const QList<Message>& messages() const { return m_messages; }
    QStringList texts() const;
    void clear() { m_messages.clear(); }

private:
    QList<Message> m_messages;
    std::deque<Answer> m_answers;
    Answer m_default = Answer::Ok;
};

// Installs a backend for the whole program; returns the previous one.
std::unique_ptr<Backend> setBackend(std::unique_ptr<Backend> backend);
Backend& backend();
// Interactive, or the standard-error mode when CONTABIL_DIALOGS=stderr.
void installFromEnvironment();

// Installs a recording backend for its lifetime and puts the previous one back afterwards.
class ScopedRecorder
{
public:
    ScopedRecorder();
    ~ScopedRecorder();
    ScopedRecorder(const ScopedRecorder&) = delete;
    ScopedRecorder& operator=(const ScopedRecorder&) = delete;
    RecordingBackend* operator->() { return m_recorder; }
    RecordingBackend& recorder() { return *m_recorder; }

private:
    RecordingBackend* m_recorder;
    std::unique_ptr<Backend> m_previous;
};

// The application title that plain message boxes carry.
QString applicationTitle();
void setApplicationTitle(const QString& title);

// A plain message box: the application title, no icon, one OK button.
void showMessage(const QString& text);
// A message box with its own caption, icon and buttons.
Answer messageBox(const QString& text, const QString& title, Icon icon, Buttons buttons = Buttons::Ok);
// An information dialog with OK and Cancel; true for OK.
bool confirm(const QString& text);

} // namespace dialogs
