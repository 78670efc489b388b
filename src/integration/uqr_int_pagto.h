#pragma once

#include "integration/PaymentsWorkTable.h"
#include "platform/report/ReportForm.h"

#include <QDate>
#include <QList>
#include <QString>

namespace integration {

struct PaymentsReportParams
{
    QString companyName2; // CompanyName2
    QDate today;
    QList<PaymentsWorkRow> rows; // the rows of CTB_INT_PAGTO the printing wrote
};

// "Integração de Pagamentos": the printed preview of the payables integration, one line per row of
// the work table with its amount in the debit or the credit column, and a summary of the document
// with the totals of the rows marked "*". Made for one preview and freed.
class Tqr_int_pagto : public report::ReportForm
{
public:
    explicit Tqr_int_pagto(PaymentsReportParams params);

    // The totals of the last run: "*" rows only.
    Currency debits() const { return m_debits; }
    Currency credits() const { return m_credits; }

private:
    PaymentsReportParams m_params;
    Currency m_debits;
    Currency m_credits;
};

} // namespace integration
