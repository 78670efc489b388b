#include "registers/Tctb_plano.h"

using namespace registers;

Tctb_plano::Tctb_plano(QWidget* parent)
    : SimpleListingDialog(
          QStringLiteral("Tctb_plano"),
          QStringLiteral("Emissão do Cadastro de Plano de Contas"),
          4300,
          {TextListing::Plans,
           true,
           true,
           [](Connection& c, const QString&) { return PlanListingQuery(c); },
           [](Connection& c, const ListingReportParams& p) { return std::make_unique<Tqr_plano>(c, p); }},
          parent)
{
}
