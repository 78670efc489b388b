#include "integration/IntegrationForms.h"

#include "frame/FormRegistry.h"
#include "integration/I_Folha.h"

namespace integration {

void registerIntegrationForms()
{
    // Each integration form built on IntegrationFormCycle registers here (frame::registerForm) under
    // the class name its menu item opens; until then the item stays disabled.
    frame::registerForm(QStringLiteral("TT_I_Folha"), [](QWidget* parent) { return new TT_I_Folha(parent); });
}

} // namespace integration
