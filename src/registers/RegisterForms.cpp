#include "registers/RegisterForms.h"

#include "frame/FormRegistry.h"
#include "registers/Centro.h"
#include "registers/Conta2.h"
#include "registers/Empresa2.h"
#include "registers/Exe2.h"
#include "registers/Fornec2.h"
#include "registers/His2.h"
#include "registers/Plano2.h"
#include "registers/con_tipo_doc.h"
#include "registers/u_con_clientes.h"
#include "registers/u_con_sped_conta.h"
#include "registers/u_municipios.h"

namespace registers {

namespace {
template <typename Form> void add(const char* name)
{
    frame::registerForm(QString::fromLatin1(name), [](QWidget* parent) { return new Form(parent); });
}
} // namespace

void registerRegisterForms()
{
    add<TTcco2>("TTcco2");
    add<TThis2>("TThis2");
    add<TTcce2>("TTcce2");
    add<TTemp2>("TTemp2");
    add<TTPlano2>("TTPlano2");
    add<TTexe2>("TTexe2");
    add<Tcon_clientes>("Tcon_clientes");
    add<TT_fornec2>("TT_fornec2");
    add<TT_municipios>("TT_municipios");
    add<TT_con_tipo_doc>("TT_con_tipo_doc");
    add<Tcon_sped_conta>("Tcon_sped_conta");
}

} // namespace registers
