#pragma once

#include "platform/report/ReportForm.h"
#include "reports/TrialBalance.h"

#include <QDate>
#include <QString>

class Connection;

namespace reports {

// What the trial balance report shows besides its figures.
struct TrialBalanceReportParams
{
    TrialBalanceParams figures;
    QString companyName; // CompanyName2
    QString title;       // the dialog's "titulo"
    QString periodFrom;  // the period edits as they stand, "mm/yyyy"
    QString periodTo;
    bool resultColumn = false; // "Imprime Coluna de Resultado"
    QDate today;
};

// Where a value column and its title stand, with and without the result column.
struct TrialBalanceColumn
{
    QString name;
    QString title;
    double titleX;
    double valueX;
};
QList<TrialBalanceColumn> trialBalanceColumns(bool resultColumn);
// The description's left edge and width at a level (0 and 1 alike), with or without the result column.
QRectF trialBalanceDescriptionRect(int level, double height, bool resultColumn);

// "Balancete de Verificação": every printed account in classifier order, a new page at each first
// classifier digit, and the summary box "R E S U L T A D O".
class Tqr_balancete : public report::ReportForm
{
public:
    Tqr_balancete(Connection& db, TrialBalanceReportParams params);

    // The figures of the last run.
    const TrialBalance& figures() const { return m_figures; }

private:
    TrialBalanceReportParams m_params;
    TrialBalance m_figures;
};

} // namespace reports
