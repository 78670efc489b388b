#pragma once

#include "platform/report/ReportForm.h"
#include "reports/EntryCritique.h"

#include <QDate>
#include <QString>

#include <vector>

class Connection;

namespace reports {

// What the graphic critique shows besides its lines.
struct CritiqueReportParams
{
    CritiqueFilter filter;
    CritiqueOrder order = CritiqueOrder::DateAndDocument;
    QString companyName; // CompanyName
    QDate today;
};

// The two graphic critiques: a group per document on A4 portrait with the whole history on a
// second line, or a group per date on A4 landscape with L_HIS in a column. Each group starts a
// page and ends with its "T O T A L".
class CritiqueReport : public report::ReportForm
{
public:
    enum class Grouping { ByDocument, ByDate };
    CritiqueReport(Connection& db, CritiqueReportParams params, Grouping grouping);

    // The lines of the last run.
    const std::vector<CritiqueLine>& lines() const { return m_lines; }

private:
    CritiqueReportParams m_params;
    std::vector<CritiqueLine> m_lines;
    Currency m_debits;
    Currency m_credits;
};

// "Crítica de Lançamentos", portrait, a group per L_DOC; carries the text export.
class Tqr_critica : public CritiqueReport
{
public:
    Tqr_critica(Connection& db, CritiqueReportParams params);
};

} // namespace reports
