/*
 * Gives the frame's form registry one factory for each of the seven statutory forms, so that a
 * form can later be built by its name with the parent widget handed to the factory.
 */
#include "statutory/StatutoryForms.h"

#include "frame/FormRegistry.h"
#include "statutory/g_icms.h"
#include "statutory/u_fcont.h"
#include "statutory/u_manad.h"
#include "statutory/u_sinco.h"
#include "statutory/u_sped.h"
#include "statutory/u_sped2.h"
#include "statutory/u_sped3.h"

namespace statutory {

void registerStatutoryForms()
{
    // Registering builds no form: the lambda runs when the registry calls it. The text key is
    // separate from the class name, so renaming a class leaves its key as it was.
    frame::registerForm(QStringLiteral("TT_sped"), [](QWidget* parent) { return new TT_sped(parent); });
    frame::registerForm(QStringLiteral("TManad"), [](QWidget* parent) { return new TManad(parent); });
    frame::registerForm(QStringLiteral("Tgerar_ICMS"), [](QWidget* parent) { return new Tgerar_ICMS(parent); });
    frame::registerForm(QStringLiteral("TT_sped3"), [](QWidget* parent) { return new TT_sped3(parent); });
    frame::registerForm(QStringLiteral("TT_sinco"), [](QWidget* parent) { return new TT_sinco(parent); });
    frame::registerForm(QStringLiteral("TT_sped2"), [](QWidget* parent) { return new TT_sped2(parent); });
    frame::registerForm(QStringLiteral("TT_fcont"), [](QWidget* parent) { return new TT_fcont(parent); });
}

} // namespace statutory
