#pragma once

#include "platform/report/ReportForm.h"
#include "reports/RevenueExpense.h"

#include <QDate>
#include <QString>

class Connection;

namespace reports {

// What the revenue/expense statement shows besides its figures.
struct RevenueExpenseReportParams
{
    RevenueExpenseParams figures;
    QString companyName; // CompanyName2
    QDate today;
};

// "Demonstrativo Receita/Despesa": the revenue, expense and cost accounts with their twelve month
// movements, a subtotal line per first classifier character and the result line, on A4 landscape.
class Tqr_demonstra_RD : public report::ReportForm
{
public:
    Tqr_demonstra_RD(Connection& db, RevenueExpenseReportParams params);

    // The figures of the last run.
    const RevenueExpenseStatement& figures() const { return m_figures; }

private:
    RevenueExpenseReportParams m_params;
    RevenueExpenseStatement m_figures;
};

} // namespace reports
