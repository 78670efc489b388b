#pragma once

#include "platform/report/ReportForm.h"

#include <QDate>
#include <QString>

class Connection;

struct StockIntegrationReportParams
{
    QString company;
    QString companyName; // CompanyName2
    QString producerName;
    QDate today;
    // "Imprimir o Documento Atual": the rows of the current preview in grid order; otherwise those
    // of the last posted document, in the server's order.
    bool currentDocument = true;
};

// "Integração de NF": the rows of CTB_INT_NF of one company and type, each account with its history
// and its amount in the debit or credit column, then the document's date, period, number and batch
// and the two totals with their difference.
class Tqr_int_nf : public report::ReportForm
{
public:
    Tqr_int_nf(Connection& connection, StockIntegrationReportParams params);

private:
    StockIntegrationReportParams m_params;
    Currency m_debits;
    Currency m_credits;
};
