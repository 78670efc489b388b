#pragma once

#include <QApplication>

#include <exception>
#include <functional>

// The program's QApplication. Every exception that an event handler lets escape reaches the
// installed error handler here, once, and the program goes on with the next event.
class ContabilApplication : public QApplication
{
public:
    using ErrorHandler = std::function<void(const std::exception&)>;

    ContabilApplication(int& argc, char** argv);

    // Without a handler an escaping exception is rethrown, so that nothing is lost silently.
    void setErrorHandler(ErrorHandler handler) { m_handler = std::move(handler); }
    bool hasErrorHandler() const { return static_cast<bool>(m_handler); }

    bool notify(QObject* receiver, QEvent* event) override;

    static ContabilApplication* instance();

    // Whether Qt's own Brazilian Portuguese texts (standard buttons, print and file dialogs) were
    // found and installed at construction.
    bool platformTranslationsLoaded() const { return m_platformTranslations; }

private:
    ErrorHandler m_handler;
    bool m_platformTranslations = false;
};
