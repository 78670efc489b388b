/*
 * Selects the per-date, landscape form of the shared critique layout.
 */
#include "reports/uqr_critica2.h"

namespace reports {

Tqr_critica2::Tqr_critica2(Connection& db, CritiqueReportParams params)
    : CritiqueReport(db, std::move(params), Grouping::ByDate)
{
}

} // namespace reports
