#pragma once

#include "platform/Connection.h"
#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

// What the printed entries and exits books compute: their documents of a company and period, the
// values each document adds to the page totals and the CFOP summary, and the table of the ICMS rate
// difference of the entries from other states. A cancelled document is listed but adds nothing.
namespace fiscal {

enum class BookStateFilter { All, InState, OutOfState };

// The company and period of one print, with the company's identity as the header shows it.
struct BookPrintParams
{
    QString company;
    QString companyName2;
    QString companyCnpj;
    QString companyIe;
    QString companyUf;
    QDate start; // both bounds inclusive
    QDate end;
    BookStateFilter state = BookStateFilter::All; // entries book only
    bool operator==(const BookPrintParams&) const = default;
};

struct EntryBookLine
{
    QDate date;
    QString model;
    QString series;
    QString number;
    QString supplier;
    QString state;
    QString account;
    QString cfop;
    Currency value;
    Currency icmsBase;
    Currency icmsRate;
    Currency icmsCredited;
    Currency icmsExempt;
    Currency icmsOther;
    Currency ipiBase;
    Currency ipiRate;
    Currency ipiAmount;
    Currency ipiExempt;
    Currency ipiOther;
    QString observations;
    bool cancelled = false;
    bool operator==(const EntryBookLine&) const = default;
};

struct ExitBookLine
{
    QDate date;
    QString model;
    QString series;
    QString number;
    QString state;
    QString account;
    QString cfop;
    Currency value;
    Currency icmsBase;
    Currency icmsRate;
    Currency icmsDebited;
    Currency icmsExempt;
    Currency icmsOther;
    QString observations;
    bool cancelled = false;
    bool operator==(const ExitBookLine&) const = default;
};

// The documents of every branch in the book's order (entries by date, supplier and number; exits by
// date and number), cancelled ones included.
QList<EntryBookLine> LoadEntryBookLines(Connection& c, const BookPrintParams& params);
QList<ExitBookLine> LoadExitBookLines(Connection& c, const BookPrintParams& params);

// The values a document adds to the totals, in the order of the total columns: nine for the
// entries (value, ICMS base, credited, exempt, other, IPI base, amount, exempt, other), five for the
// exits (value, base, debited, exempt, other). All zero for a cancelled document.
QList<Currency> EntryBookValues(const EntryBookLine& line);
QList<Currency> ExitBookValues(const ExitBookLine& line);

// One line of the summary by CFOP.
struct CfopTotals
{
    QString code;
    QList<Currency> sums;
    bool operator==(const CfopTotals&) const = default;
};
// The sums per CFOP in ascending code order of the documents that add something (not cancelled).
QList<CfopTotals> EntryBookCfopTotals(const QList<EntryBookLine>& lines);
QList<CfopTotals> ExitBookCfopTotals(const QList<ExitBookLine>& lines);

// One row of " Diferença de Alíquota ICMS fora do Estado ", as shown.
struct AliquotDifferenceRow
{
    QString rate; // "#0.0"
    QString base; // "#0.00"
    QString icms; // "#0.00"
    bool operator==(const AliquotDifferenceRow&) const = default;
};
// Per difference rate (18 less the document's rate) of the documents from another state with a
// rate above zero: the sum of their values and the tax on it; then, when those documents add up to
// more than zero, the closing row "1.0" with their total and one hundredth of it.
QList<AliquotDifferenceRow> AliquotDifferences(const QList<EntryBookLine>& lines, const QString& companyUf);

} // namespace fiscal
