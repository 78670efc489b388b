/*
 * Builds the portrait journal by passing its parameters to GraphicJournal with Layout::Portrait.
 */
#include "reports/uqr_diario2.h"

namespace reports {

Tqr_diario2::Tqr_diario2(Connection& db, GraphicJournalParams params)
    : GraphicJournal(db, std::move(params), Layout::Portrait)
{
}

} // namespace reports
