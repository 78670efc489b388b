#include "fiscal/FiscalForms.h"

#include "fiscal/U_livroe.h"
#include "fiscal/u_con_NFe.h"
#include "fiscal/u_ctb_pos_SEFAZ.h"
#include "fiscal/u_i_importaXML.h"
#include "fiscal/u_importa_NFe.h"
#include "fiscal/u_livros.h"
#include "frame/FormRegistry.h"

namespace fiscal {

void registerFiscalForms()
{
    frame::registerForm(QStringLiteral("TT_xml_NFe"), [](QWidget* parent) { return new TT_xml_NFe(parent); });
    frame::registerForm(QStringLiteral("TT_con_NFe"), [](QWidget* parent) { return new TT_con_NFe(parent); });
    frame::registerForm(QStringLiteral("Tctb_pos_SEFAZ"), [](QWidget* parent) { return new Tctb_pos_SEFAZ(parent); });
    frame::registerForm(QStringLiteral("TT_i_importaXML"), [](QWidget* parent) { return new TT_i_importaXML(parent); });
    frame::registerForm(QStringLiteral("Tctb_livroe"), [](QWidget* parent) { return new Tctb_livroe(parent); });
    frame::registerForm(QStringLiteral("Tctb_livros"), [](QWidget* parent) { return new Tctb_livros(parent); });
}

} // namespace fiscal
