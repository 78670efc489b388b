#pragma once

#include "integration/IntegratedDocuments.h"
#include "platform/report/ReportForm.h"

#include <QDate>
#include <QString>

class Connection;

namespace integration {

struct IntegratedDocumentsReportParams
{
    IntegratedDocumentsFilter filter;
    QString companyName; // CompanyName
    QDate today;
};

// "Documentos integrados": per instalment a line with the supplier, its account and the accounts of
// the values, a line with the document, its values, the advance and the net value; the nine totals
// at the end. Landscape.
class Tqr_nf_integradas : public report::ReportForm
{
public:
    Tqr_nf_integradas(Connection& db, IntegratedDocumentsReportParams params);

    // What the last run printed.
    const IntegratedDocuments& documents() const { return m_documents; }

private:
    IntegratedDocumentsReportParams m_params;
    IntegratedDocuments m_documents;
};

} // namespace integration
