#pragma once

#include "platform/Connection.h"
#include "registers/Balances.h"

#include <QString>

// Opening and closing an accounting month.
namespace registers {

struct MonthStatusChange
{
    QString company;
    int year = 0;
    int month = 0;
    bool open = false; // true: "AB", with the year's opening balance rows; false: "FE"
    // For an opening: the year's plan, the company's branches and the rewrite choice (company and
    // year are taken from above).
    QStringList branches;
    QString plan;
    bool rewriteOpeningBalances = false;
};

// Sets the month's status in one transaction of its own. An opening first runs
// CreateOpeningBalances in that same transaction, so that the rows and the status change stand or
// fall together; progress follows its accounts. A closing changes only the status. Throws
// std::runtime_error when the month has no row. Any exception leaves the database as it was.
OpeningBalancesResult ChangeAccountingMonthStatus(Connection& connection,
                                                  const MonthStatusChange& change,
                                                  const OpeningBalancesProgress& progress = {});

} // namespace registers
