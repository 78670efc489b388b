#include "integration/IntegrationForms.h"

#include "frame/FormRegistry.h"
#include "integration/I_Folha.h"
#include "integration/I_saida.h"
#include "integration/i_bpe.h"
#include "integration/u_srvp.h"

namespace integration {

void registerIntegrationForms()
{
    // Each integration form built on IntegrationFormCycle registers here (frame::registerForm) under
    // the class name its menu item opens; until then the item stays disabled.
    frame::registerForm(QStringLiteral("TT_I_Folha"), [](QWidget* parent) { return new TT_I_Folha(parent); });
    frame::registerForm(QStringLiteral("TT_i_bpe"), [](QWidget* parent) { return new TT_i_bpe(parent); });
    frame::registerForm(QStringLiteral("TT_srvp"), [](QWidget* parent) { return new TT_srvp(parent); });
    registerPayablesForm();
}

} // namespace integration
