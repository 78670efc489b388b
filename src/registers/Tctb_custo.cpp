#include "registers/Tctb_custo.h"

using namespace registers;

Tctb_custo::Tctb_custo(QWidget* parent)
    : SimpleListingDialog(
          QStringLiteral("Tctb_custo"),
          QStringLiteral("Emissão do Cadastro de Centro de Custo"),
          4700,
          {TextListing::CostCentres,
           false,
           true,
           [](Connection& c, const QString& company) { return CostCentreListingQuery(c, company); },
           [](Connection& c, const ListingReportParams& p) { return std::make_unique<Tqr_custo>(c, p); }},
          parent)
{
}
