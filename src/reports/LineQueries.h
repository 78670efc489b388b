#pragma once

#include "platform/Connection.h"
#include "registers/LookupQueries.h"
#include "reports/Ledger.h"

#include <QString>
#include <QStringList>

// The statements of the on-screen journal and ledger queries, and the ledger query's balances.
namespace reports {

// The month whose lines a query lists, as its fields hold it.
struct QueryMonth
{
    LedgerScope scope;
    QString plan; // CurrentPlan
    int year = 0;
    int month = 0;
    bool operator==(const QueryMonth&) const = default;
};

// The grid titles of the journal query, in column order.
const QStringList& journalQueryTitles();
// The lines of the month with their accounts' descriptions, in the order of a grid column (after
// company, branch, year and month); "C/C" leaves the order to the database.
registers::LookupStatement JournalQueryStatement(const QueryMonth& month, int column);

// The grid titles of the ledger query, in column order.
const QStringList& ledgerQueryTitles();
// The account's lines of the month, in the order of a grid column, as above.
registers::LookupStatement LedgerQueryStatement(const QueryMonth& month, const QString& account, int column);

// The balances box of the ledger query, from the balance table alone (never from the lines): the
// balance through the month before, the month's debit and credit, and the balance through the month.
struct LedgerQueryBalances
{
    Currency previous;
    Currency debit;
    Currency credit;
    Currency final;
    bool operator==(const LedgerQueryBalances&) const = default;
};
// month 1..12; an account without a balance row gives zeros.
LedgerQueryBalances
LedgerQueryBalancesOf(Connection& connection, const LedgerScope& scope, int year, int month, const QString& account);

} // namespace reports
