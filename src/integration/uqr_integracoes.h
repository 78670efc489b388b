#pragma once

#include "platform/report/ReportForm.h"

#include <QDate>
#include <QString>

class Connection;

namespace integration {

// The labels the production and cargo forms set before the preview.
struct IntegrationsReportLabels
{
    QString subtitulo; // the form's report title
    QString d1;        // the document's date
    QString d2;        // the period: d1 + " ate " + d2
    QString d3;        // the number
    QString d4;        // the batch
    QString d5;        // total of debits, "#,##0.00"
    QString d6;        // total of credits
    QString d7;        // debits - credits
};

struct IntegrationsReportParams
{
    QString companyName2;
    QDate today;
    IntegrationsReportLabels labels;
};

// "Integrações": the rows of INTEGRACOES (account, description, amount, D/C, history) under a header
// that names the document, its period and its totals. Made for one preview and freed; carries the
// text export.
class Tqr_integracoes : public report::ReportForm
{
public:
    Tqr_integracoes(Connection& connection, IntegrationsReportParams params);

private:
    IntegrationsReportParams m_params;
};

} // namespace integration
