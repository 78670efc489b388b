#include "platform/Application.h"

#include <QLibraryInfo>
#include <QTranslator>

#include <stdexcept>

ContabilApplication::ContabilApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // Every word of the program is Portuguese; the platform's buttons and dialogs follow it. The
    // number and date formats stay the program's own, so the locale itself is left alone.
    auto* translator = new QTranslator(this);
    m_platformTranslations =
        translator->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        installTranslator(translator);
}

ContabilApplication* ContabilApplication::instance()
{
    return dynamic_cast<ContabilApplication*>(QCoreApplication::instance());
}

bool ContabilApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        if (!m_handler)
            throw;
        m_handler(e);
    } catch (...) {
        if (!m_handler)
            throw;
        m_handler(std::runtime_error("Erro inesperado no programa."));
    }
    return false;
}
