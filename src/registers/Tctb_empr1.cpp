#include "registers/Tctb_empr1.h"

using namespace registers;

Tctb_empr1::Tctb_empr1(QWidget* parent)
    : SimpleListingDialog(
          QStringLiteral("Tctb_empr1"),
          QStringLiteral("Emissão do Cadastro de Empresa"),
          4800,
          {TextListing::Companies,
           true,
           true,
           [](Connection& c, const QString&) { return CompanyListingQuery(c); },
           [](Connection& c, const ListingReportParams& p) { return std::make_unique<Tqr_empresa>(c, p); }},
          parent)
{
}
