#pragma once

#include "reports/uqr_critica.h"

namespace reports {

// "Crítica de Lançamentos", landscape, a group per L_DAT with the history in a column.
class Tqr_critica2 : public CritiqueReport
{
public:
    Tqr_critica2(Connection& db, CritiqueReportParams params);
};

} // namespace reports
