/*
 * Builds the closing term by giving TermReport the caller's parameters marked TermKind::Closing.
 */
#include "reports/uqr_encerra.h"

Tqr_encerra::Tqr_encerra(reports::TermParams params)
    : TermReport(reports::withKind(std::move(params), reports::TermKind::Closing))
{
}
