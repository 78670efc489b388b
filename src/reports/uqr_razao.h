#pragma once

#include "platform/report/ReportForm.h"
#include "reports/Ledger.h"

#include <QHash>
#include <QString>

class Connection;

namespace reports {

// What the graphic ledger shows besides its lines.
struct LedgerReportParams
{
    LedgerSelection selection;
    QString companyName; // CompanyName2
    QString cnpj;        // of the selected branch
    QString ie;
    QString title;      // "titulo"
    QString periodFrom; // the date edits as they stand
    QString periodTo;
    bool showDocument = true;    // "Apresentar Nº documento"
    bool showCounterpart = true; // "Apresentar Contra Partida"
    bool dailyBalance = false;   // "Saldo a cada dia"
};

// "Razão Analítico": the period's lines grouped by account, each group opened by the balance before
// the start date and closed by the account's totals; a day total after each date when asked for,
// the running balance advancing at each date either way.
class Tqr_razao : public report::ReportForm
{
public:
    Tqr_razao(Connection& db, LedgerReportParams params);

private:
    LedgerReportParams m_params;
    QHash<QString, Currency> m_openings;
    QString m_account; // the current account
    Currency m_opening;
    Currency m_keptOpening;
    Currency m_running;
    Currency m_accountDebits;
    Currency m_accountCredits;
    Currency m_dayDebits;
    Currency m_dayCredits;
};

} // namespace reports
