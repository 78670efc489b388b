#include "integration/IntegrationForms.h"

#include "integration/I_saida.h"

namespace integration {

void registerIntegrationForms()
{
    // Each integration form built on IntegrationFormCycle registers here (frame::registerForm) under
    // the class name its menu item opens; until then the item stays disabled.
    registerPayablesForm();
}

} // namespace integration
