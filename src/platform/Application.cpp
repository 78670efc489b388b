#include "platform/Application.h"

#include <stdexcept>

ContabilApplication::ContabilApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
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
