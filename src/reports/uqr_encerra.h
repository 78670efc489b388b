/*
 * Declares the closing variant of TermReport, which adds nothing but its constructor.
 */
#pragma once

#include "reports/TermReport.h"

// "Termo de Encerramento"
class Tqr_encerra : public reports::TermReport
{
public:
    explicit Tqr_encerra(reports::TermParams params);
};
