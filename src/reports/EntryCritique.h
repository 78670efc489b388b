#pragma once

#include "frame/TextReportWriter.h"
#include "platform/Connection.h"
#include "registers/LookupQueries.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The entry critique: the journal lines of one accounting month of a company, with the account's
// description, as the printed critique (text and graphic) and the on-screen critique list them.
// Nothing is written.
namespace reports {

// The amount comparison of the on-screen critique ("maior ou igual a", "menor ou igual a", "igual a").
enum class AmountComparison { None, AtLeast, AtMost, Equal };

struct CritiqueFilter
{
    QString company;
    QString branch;           // the current branch
    bool consolidate = false; // every branch of the company
    int year = 0;
    int month = 0;
    QString plan;   // CurrentPlan: the accounts the descriptions come from
    QDate dateFrom; // invalid: that end of the range is open
    QDate dateTo;
    QString documentFrom; // empty: open
    QString documentTo;
    QString batch;       // empty: every batch
    QString accountFrom; // empty: open
    QString accountTo;
    // Applied only when a comparison is chosen and the amount is above zero.
    AmountComparison comparison = AmountComparison::None;
    Currency amount;
};

// The statement of the lines a filter selects, without an order: L_FIL, L_DAT, L_DOC, L_LOT,
// L_CON, C_DE, L_D_C, L_VAL, L_PAR, L_HIS, L_HIS2, L_HIS3 and L_SEQ, every value bound.
registers::LookupStatement CritiqueStatement(const CritiqueFilter& filter);

// The orders of the printed critique.
enum class CritiqueOrder {
    DateAndDocument, // "Por Data e Documento"
    Value,           // "Por Valor": the amount in the place of the document
};

// The order clause of the printed critique (the branch is left out when consolidating).
QString CritiqueOrderClause(CritiqueOrder order, bool consolidate);

struct CritiqueLine
{
    QString branch;
    QDate date;
    QString document;
    QString batch;
    QString account;
    QString description; // C_DE
    bool debit = true;   // L_D_C "1"; any other value is a credit
    Currency amount;
    QString counterpart; // L_PAR
    QString history;     // L_HIS
    QString history2;    // L_HIS2
    QString history3;    // L_HIS3
    int sequence = 0;
    bool operator==(const CritiqueLine&) const = default;
};

// The lines of the printed critique in its order, read in one statement.
std::vector<CritiqueLine> CritiqueLines(Connection& c, const CritiqueFilter& filter, CritiqueOrder order);

// The order clauses of the on-screen critique's ten columns; the history column has none.
const QStringList& OnScreenCritiqueOrders();
// The rows of the on-screen critique's grid in the order of a column, fields by upper-case name.
QList<registers::LookupRow> OnScreenCritiqueRows(Connection& c, const CritiqueFilter& filter, int column);

// The six header lines of a page of the text critique. printerCodes of the params carries the
// condensed or normal codes.
QStringList WriteCritiqueHeader(const TextReportParams& params, int page);

// The detail line of an entry and the total line of a document.
QString CritiqueDetailLine(const CritiqueLine& line);
QString CritiqueTotalLine(Currency debits, Currency credits);

// Writes the text critique ".007": each document after the first on a new page, its total before
// the break, the last total always. Returns the spool file's path; a file that cannot be written
// throws std::runtime_error naming it.
QString WriteEntryCritique(Connection& c,
                           const CritiqueFilter& filter,
                           CritiqueOrder order,
                           const TextReportParams& params,
                           const std::function<void(int page)>& pageStarted = {});

} // namespace reports
