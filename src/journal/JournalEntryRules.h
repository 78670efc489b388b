#pragma once

#include "platform/Connection.h"
#include "platform/Currency.h"
#include "registers/LookupQueries.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The reads and rules of the journal entry form and the document lookup that are not postings.
namespace journal {

// One line as the counterpart rule sees it: the side is "D" or "C" as the entry grid holds it.
struct CounterpartLine
{
    QString account;
    QString side;
    Currency amount;
    bool operator==(const CounterpartLine&) const = default;
};

// The counterpart access code of every line, in order (empty for none). The lines are walked in
// order, lines with a blank account left out; whenever the running debit and credit totals are
// equal and not zero the lines so far form a group, and the lines after the last balanced point
// form the final group. In a group with exactly one debit every credit takes that debit's
// account; with exactly one credit every debit takes the credit's account.
QStringList AssignCounterparts(const QList<CounterpartLine>& lines);

// The debit and credit totals of a journal document's lines.
struct DocumentTotals
{
    Currency debits;
    Currency credits;
    Currency difference() const { return debits - credits; }
    bool operator==(const DocumentTotals&) const = default;
};

// The debit total ("D" lines) and credit total (all other lines) of a document's lines.
DocumentTotals TotalOfLines(const QList<CounterpartLine>& lines);

// Whether the company has the cost centre.
bool CostCentreExists(Connection& connection, const QString& company, const QString& code);

// The debit text H_DE of a standard history (histories are shared by all companies), or nothing.
std::optional<QString> StandardHistoryText(Connection& connection, const QString& code);

// The key of a document in DocumentLineTotals.
QString DocumentKey(int year, int month, const QString& number);

// The document lookup's statement: the documents of a company and branch, of the month of the date
// when one is given; ordered by grid column: 0 to 2 by date, 3 by number, 4 by batch, any other
// column as the database returns them.
registers::LookupStatement
DocumentLookupStatement(const QString& company, const QString& branch, const std::optional<QDate>& month, int column);

// The totals of every document of a company and branch (of the month of the date when one is
// given), by DocumentKey, from one read of the lines, summed exactly. A document without lines has
// no entry.
QHash<QString, DocumentTotals> DocumentLineTotals(Connection& connection,
                                                  const QString& company,
                                                  const QString& branch,
                                                  const std::optional<QDate>& month);

} // namespace journal
