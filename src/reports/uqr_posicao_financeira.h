#pragma once

#include "platform/report/ReportForm.h"
#include "reports/StockPosition.h"

#include <QDate>
#include <QString>

#include <vector>

class Connection;

namespace reports {

// The page header of the two stock reports: "Controle de Estoque", the company, the subtitle, the
// issue date, the page number and the producer; the column titles go below headerTop.
report::Band&
addStockReportHeader(report::Report& report, const QString& companyName, const QString& subtitle, const QDate& today);
inline constexpr double StockHeaderTop = 64;
// "dd/mm/yyyy a dd/mm/yyyy" of a period.
QString stockPeriodText(const StockPeriod& period);

struct StockPositionReportParams
{
    QString companyName;    // CompanyName
    QString warehouseLabel; // the warehouse list's text
    QString warehouse;      // its code; empty for "<todos os almoxarifados>"
    QString plan;           // CurrentPlan
    StockPeriod period;
    QDate today;
};

// "Controle de Estoque": per accounting stock account the month closing's opening value, entries,
// consumption and current value, and "TOTAL DA EMPRESA:".
class Tqr_posicao_financeira : public report::ReportForm
{
public:
    Tqr_posicao_financeira(Connection& db, StockPositionReportParams params);

    const std::vector<StockPositionRow>& figures() const { return m_rows; }
    const StockPositionRow& totals() const { return m_totals; }

private:
    StockPositionReportParams m_params;
    std::vector<StockPositionRow> m_rows;
    StockPositionRow m_totals;
};

} // namespace reports
