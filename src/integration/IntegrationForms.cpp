#include "integration/IntegrationForms.h"

namespace integration {

void registerIntegrationForms()
{
    // Each integration form built on IntegrationFormCycle registers here (frame::registerForm) under
    // the class name its menu item opens; until then the item stays disabled.
}

} // namespace integration
