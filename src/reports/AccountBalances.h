#pragma once

#include "platform/Connection.h"

#include <QList>
#include <QString>

// The figures of the account balances report: per account of the plan (within an optional range of
// access codes) with a balance row of the year in the current branch, its balance at the start of
// the month, the month's debits and credits and its balance at the month's end. Nothing is written.
namespace reports {

struct AccountBalancesParams
{
    QString company;
    QString branch; // CurrentBranch: the report never consolidates
    QString plan;   // CurrentPlan
    int year = 0;
    int month = 0;    // 1..12
    QString codeFrom; // empty: no lower bound
    QString codeTo;   // empty: no upper bound
};

struct AccountBalanceLine
{
    QString code;        // C_CO
    QString classifier;  // C_CL, whole
    QString description; // C_DE
    Currency initial;    // INICIAL: the balance through the month before
    Currency debit;      // DÉBITO: the month's debit column
    Currency credit;     // CRÉDITO
    Currency final;      // FINAL = INICIAL + DÉBITO - CRÉDITO
    // A row whose INICIAL, DÉBITO and CRÉDITO are all zero is not printed, whatever moved the
    // account earlier in the year.
    bool prints = true;
    bool operator==(const AccountBalanceLine&) const = default;
};

// Every balance row in access-code order, read in one statement. Throws std::invalid_argument for a
// month outside 1..12.
QList<AccountBalanceLine> AccountBalancesRows(Connection& c, const AccountBalancesParams& p);

// Where the description of a row starts, by its classifier: 139, moved to 135 when characters 8-9
// are "00", to 130 when characters 5-6 are "00" and to 125 when character 3 is "0" (the last test
// that matches wins). Under "9.9.99.99.9999" the levels stand at 125, 130, 135 and 139; under
// "9.9.9.99.99.999" only the top accounts move.
double accountBalanceDescriptionLeft(const QString& classifier);

} // namespace reports
