#include "frame/Generic.h"

#include "platform/Dialogs.h"

SessionState& session()
{
    static SessionState state;
    return state;
}

void resetSession()
{
    session() = SessionState {};
}

bool ConfirmOperation(const QString& op)
{
    if (op == OpInclusion)
        return dialogs::confirm(QStringLiteral("Você Confirma a Inclusão ?"));
    if (op == OpExclusion)
        return dialogs::confirm(QStringLiteral("Você Confirma a Exclusão ?"));
    return false;
}
