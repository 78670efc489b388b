#pragma once

#include "platform/Currency.h"
#include "platform/report/ReportForm.h"

#include <QDate>
#include <QString>

class Connection;

namespace integration {

// What the payroll report shows besides the work rows: the integration form's fields as they stand.
struct PayrollReportParams
{
    QString company;      // T_EMP of the rows
    QString user;         // T_USU of the rows: the main window's user field
    QString companyName2; // CompanyName2
    QString title;        // PayrollReportTitle
    QString date;         // the document's date, number and batch as typed
    QString number;
    QString batch;
    QDate today;
};

// "Integração de Folha de Pagamento (Competência: " + competence + ")" for a monthly payroll, else
// "Integração de Folha de 13º Salário (Ano: " + the competence's year + ")".
QString PayrollReportTitle(bool monthlyPayroll, const QString& competence);

// "Integração de Folha de Pagamento": the rows of CTB_TEMP_FOLHA1 of one company and user, A4
// landscape, a group per T_GRU closed by its debit and credit totals; carries the text export.
class Tqr_folha1 : public report::ReportForm
{
public:
    Tqr_folha1(Connection& db, PayrollReportParams params);

private:
    PayrollReportParams m_params;
    Currency m_debits;
    Currency m_credits;
};

} // namespace integration
