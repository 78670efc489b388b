/*
 * Sets the term kind to opening before TermReport receives the parameters.
 */
#include "reports/uqr_abertura.h"

Tqr_abertura::Tqr_abertura(reports::TermParams params)
    : TermReport(reports::withKind(std::move(params), reports::TermKind::Opening))
{
}
