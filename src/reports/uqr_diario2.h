#pragma once

#include "reports/uqr_diario.h"

namespace reports {

// "Diário Geral" on A4 portrait.
class Tqr_diario2 : public GraphicJournal
{
public:
    Tqr_diario2(Connection& db, GraphicJournalParams params);
};

} // namespace reports
