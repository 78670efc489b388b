#pragma once

#include "integration/BpeSales.h"
#include "platform/report/ReportForm.h"

#include <QDate>
#include <QList>
#include <QString>

class Connection;

// What "&Imprimir" of the sales query hands to its report: the company, the period as typed and read,
// and the operation filter (empty: every operation).
struct BpeSalesReportParams
{
    QString company;
    QString companyName;
    QString producerName;
    QDate today;
    QString fromText; // dat1 and dat2 as typed, for the period line
    QString toText;
    QDate from;
    QDate to;
    QString operation;
};

// "Movimento de Vendas (BPE)": the period's ticket movements with their amounts and payment codes,
// and the counts and sums of sales, cancellations and their net. The operations "M" and "N" are
// neither printed nor totalled.
class Tqr_srvp : public report::ReportForm
{
public:
    Tqr_srvp(Connection& connection, BpeSalesReportParams params);

private:
    BpeSalesReportParams m_params;
    QList<integration::BpeMovement> m_movements;
    integration::BpeMovementSummary m_summary;
};
