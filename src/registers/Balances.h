#pragma once

#include "platform/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class Query;

namespace registers {

// One CTBSALD2 row's amounts: the opening balance (debit positive) and the twelve month debits
// and credits, each converted to Currency once, as it leaves the database.
struct BalanceRow
{
    Currency opening;
    std::array<Currency, 12> debits {};
    std::array<Currency, 12> credits {};
    bool operator==(const BalanceRow&) const = default;
};

// Reads the amounts of a "SELECT * FROM CTBSALD2" row by position: S_SANT is field 3, the debit
// of month m field m + 3 and its credit field m + 15.
BalanceRow balanceRowFromQuery(const Query& row);
// Reads them by column name (S_SANT, S_DEB01..S_DEB12, S_CRE01..S_CRE12), for a query that joins
// CTBSALD2 with other tables or names its own columns.
BalanceRow balanceRowByName(const Query& row);

// Adds another row's amounts column by column: the consolidated row of several branches.
BalanceRow& operator+=(BalanceRow& sum, const BalanceRow& row);

// The balance at the end of month (0..12): the opening balance plus the debits minus the credits
// of months 1..month; debit balances are positive. Month 0 is the year's opening balance S_SANT.
// Exact: no floating sum is involved. Throws std::invalid_argument for a month outside 0..12.
Currency AccountBalanceThroughMonth(const BalanceRow& row, int month);
// The same over several rows (the branches of a company): the sum of each row's balance.
Currency AccountBalanceThroughMonth(const QList<BalanceRow>& rows, int month);
// The debits and the credits of months from..to (1..12) of a row; nothing when to comes first.
struct MonthMovement
{
    Currency debits;
    Currency credits;
    bool operator==(const MonthMovement&) const = default;
};
MonthMovement MovementOfMonths(const BalanceRow& row, int from, int to);

// The names of the balance columns, for statements that spell them out: "S_DEB07", "S_CRE12".
QString debitColumn(int month);
QString creditColumn(int month);

struct OpeningBalancesRequest
{
    QString company;
    int year = 0;
    QString plan;         // the year's chart plan
    QStringList branches; // the company's branches; the first three characters of each are its code
    bool rewrite = false; // rewrite S_SANT of existing rows that have a previous-year row
};

struct OpeningBalancesResult
{
    int accounts = 0;
    int inserted = 0;
    int rewritten = 0;
    bool operator==(const OpeningBalancesResult&) const = default;
};

// Called before each account is treated with the number of accounts done so far and their total,
// so that a form can move its progress bar.
using OpeningBalancesProgress = std::function<void(int done, int total)>;

// Makes sure every account of the plan has a balance row for the year in every branch. A missing
// row is inserted with the account's previous-year balance through December as S_SANT (0 when
// there is no previous-year row); an existing row is rewritten only on request, and only when the
// previous-year row exists. Runs inside the caller's transaction, so that the rows and the month's
// status change stand or fall together; throws std::logic_error when no transaction is open.
OpeningBalancesResult CreateOpeningBalances(Connection& connection,
                                            const OpeningBalancesRequest& request,
                                            const OpeningBalancesProgress& progress = {});

// "dd/mm/yyyy" of the last day of the month of a "dd/mm/yyyy" text; "00/00/0000" when that month
// has no valid day (a malformed month or year).
QString LastDayOfMonth(const QString& date);
// "01/mm/yyyy" of the month after that of a "dd/mm/yyyy" text; a month of 12 or more gives January
// of the following year.
QString FirstDayOfNextMonth(const QString& date);

} // namespace registers
