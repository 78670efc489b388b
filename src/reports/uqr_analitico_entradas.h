#pragma once

#include "platform/report/ReportForm.h"
#include "reports/StockPosition.h"

#include <QDate>
#include <QString>

#include <vector>

class Connection;

namespace reports {

struct AnalyticEntriesReportParams
{
    QString companyName; // CompanyName
    QString runKey;      // the rows of one rebuild
    QString accountFrom; // con1; empty: no bound
    QString accountTo;   // con2
    StockPeriod period;
    QDate today;
};

// "Posição Financeira (Entradas)": the month's entry documents per accounting stock account, with
// "TOTAL DESTA CONTA" after each account and "TOTAL DA EMPRESA:" at the end.
class Tqr_analitico_entradas : public report::ReportForm
{
public:
    Tqr_analitico_entradas(Connection& db, AnalyticEntriesReportParams params);

    const std::vector<AnalyticEntryRow>& figures() const { return m_rows; }

private:
    AnalyticEntriesReportParams m_params;
    std::vector<AnalyticEntryRow> m_rows;
    Currency m_accountTotal;
    Currency m_total;
};

} // namespace reports
