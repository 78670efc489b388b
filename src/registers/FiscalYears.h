#pragma once

#include "platform/Connection.h"
#include "registers/Periods.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// Creating, closing and reopening a company's fiscal year with its twelve accounting months.
namespace registers {

// The first and last day of one month of a year, as the year form shows them ("dd/mm/yyyy").
struct MonthDates
{
    QString first;
    QString last;
    bool operator==(const MonthDates&) const = default;
};

// The twelve months of a year that starts on firstDate ("dd/mm/yyyy", any day of a month): month 1
// runs from that day to the end of its month, every later month is a whole calendar month.
std::array<MonthDates, 12> ComputeYearMonths(const QString& firstDate);

// Whether a year typed from firstDate to lastDate covers exactly its twelve months: the last day of
// month 12 must be lastDate, as text.
bool YearEndMatchesMonths(const std::array<MonthDates, 12>& months, const QString& lastDate);

struct NewFiscalYear
{
    QString company;
    int year = 0;
    QDate first;
    QDate last;
    QString plan;
    std::array<MonthDates, 12> months {};
};

// Stores the year open ("AB") and its twelve months closed ("FE"), all in one transaction of its
// own. Throws std::invalid_argument when a month date is not a calendar date, and EZSQLException
// (nothing written) when a statement fails, e.g. because the year exists already.
void CreateFiscalYear(Connection& connection, const NewFiscalYear& year);

// The months of a company's year in month order; fewer than twelve when rows are missing.
QList<AccountingMonth> FiscalYearMonths(Connection& connection, const QString& company, int year);

enum class CloseYearResult { Closed, MonthNotClosed };

// Closes the year ("FE") when each of its twelve months exists and is not open; the months are read
// again inside the transaction, so that a month opened meanwhile by another user still stops it.
CloseYearResult CloseFiscalYear(Connection& connection, const QString& company, int year);

// Opens a closed year again ("AB"); its months are neither tested nor changed.
void ReopenFiscalYear(Connection& connection, const QString& company, int year);

} // namespace registers
