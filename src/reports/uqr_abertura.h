/*
 * Declares a term report whose constructor fixes the opening kind itself.
 */
#pragma once

#include "reports/TermReport.h"

// "Termo de Abertura"
class Tqr_abertura : public reports::TermReport
{
public:
    explicit Tqr_abertura(reports::TermParams params);
};
