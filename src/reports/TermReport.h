#pragma once

#include "platform/report/ReportForm.h"
#include "reports/BookTerms.h"

namespace reports {

// The graphic term of opening or closing: one framed title band on a portrait page, its labels
// filled from the term's parameters.
class TermReport : public report::ReportForm
{
public:
    // The report of params.kind.
    explicit TermReport(TermParams params);

    const TermParams& params() const { return m_params; }

private:
    TermParams m_params;
};

// The parameters with the kind set.
TermParams withKind(TermParams params, TermKind kind);

} // namespace reports
