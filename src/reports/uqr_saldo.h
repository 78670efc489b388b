#pragma once

#include "platform/report/ReportForm.h"
#include "reports/AccountBalances.h"

#include <QDate>
#include <QString>

class Connection;

namespace reports {

// What the account balances report shows besides its figures.
struct AccountBalancesReportParams
{
    AccountBalancesParams figures;
    QString companyName; // CompanyName2
    QString yearText;    // the year and month edits as typed, for the subtitle
    QString monthText;
    QDate today;
};

// "Cadastro de Saldos Contábeis": one row per account with a balance at the start of the month or
// a movement in it, in access-code order, the description indented by the classifier's level.
class Tqr_saldo : public report::ReportForm
{
public:
    Tqr_saldo(Connection& db, AccountBalancesReportParams params);

private:
    AccountBalancesReportParams m_params;
    QList<AccountBalanceLine> m_rows;
};

} // namespace reports
