#pragma once

#include "platform/report/ReportForm.h"
#include "reports/GeneralJournal.h"

#include <QString>

#include <vector>

class Connection;

namespace reports {

// What the graphic journals show besides their lines.
struct GraphicJournalParams
{
    JournalSelection selection;
    QString companyName; // CompanyName2
    QString cnpj;        // of the branch selected in the main window, also when consolidated
    QString ie;
    QString title;            // the dialog's "titulo", as typed
    QString bookNumber;       // "numero", as typed
    bool counterpart = false; // "Apresentar Contra Partida"
};

// "Período: 01/mm  a  dd/mm" of the selection's months.
QString graphicJournalPeriod(const JournalSelection& s);

// The height of a detail of one row; each further row (of a history part, or of a history part or
// description that wraps) adds 13: 29 for two rows, 42 for three.
inline constexpr double JournalRowHeight = 16;

// The bands of a graphic journal in either layout: page header with the company, the branch's
// registrations, title, period, year and page; "TRANSPORTE" at the head of every later page while
// the running totals reach 1.00 on a side; one detail per entry line; "TOTAL GERAL"; and "À
// TRANSPORTAR" at the foot of every page another follows. The carried lines show the totals of the
// entries placed so far, so an entry that moves to the next page counts there.
class JournalLineSource;

class GraphicJournal : public report::ReportForm
{
public:
    enum class Layout { Landscape, Portrait };
    GraphicJournal(Connection& db, GraphicJournalParams params, Layout layout);

private:
    GraphicJournalParams m_params;
    const JournalLineSource* m_source = nullptr; // the run's, owned by the report
    Currency m_debit;                            // the running totals, with the entry prepared last
    Currency m_credit;
};

// "Diário Geral" on A4 landscape.
class Tqr_diario : public GraphicJournal
{
public:
    Tqr_diario(Connection& db, GraphicJournalParams params);
};

} // namespace reports
