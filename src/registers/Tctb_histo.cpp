#include "registers/Tctb_histo.h"

using namespace registers;

Tctb_histo::Tctb_histo(QWidget* parent)
    : SimpleListingDialog(
          QStringLiteral("Tctb_histo"),
          QStringLiteral("Emissão do Cadastro de Histórico"),
          4500,
          {TextListing::Histories,
           true,
           false,
           [](Connection& c, const QString&) { return HistoryListingQuery(c); },
           [](Connection& c, const ListingReportParams& p) { return std::make_unique<Tqr_historico>(c, p); }},
          parent)
{
}
