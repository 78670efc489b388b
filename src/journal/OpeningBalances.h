#pragma once

#include "platform/Connection.h"

#include <QString>

#include <functional>

namespace journal {

struct OpeningBalanceKey
{
    QString company;
    QString branch;
    int year = 0;
    QString plan;
    QString classifierMask;
};

struct OpeningBalanceAccount
{
    QString description;
    QString classifier;
    Currency opening; // S_SANT of the branch's row
    QString message;  // empty when the account's opening balance may be changed
    bool ok() const { return message.isEmpty(); }
    bool operator==(const OpeningBalanceAccount&) const = default;
};

// The analytic account of the plan with its stored opening balance in the branch and year, or the
// refusal: not in the plan, synthetic, or without a balance row.
OpeningBalanceAccount
ReadOpeningBalanceAccount(Connection& connection, const OpeningBalanceKey& key, const QString& account);

struct OpeningBalanceChange
{
    Currency delta;  // what the account and each of its parents moved by
    QString message; // empty when the change was written
    bool ok() const { return message.isEmpty(); }
};

// Sets the account's opening balance to the new value and moves each parent's by the same
// difference, in the branch only. The difference is taken against the value stored at this moment,
// read inside the transaction, so a branch switched or a row changed since it was shown is never
// applied twice. An account without a row in the branch changes nothing.
OpeningBalanceChange
ChangeOpeningBalance(Connection& connection, const OpeningBalanceKey& key, const QString& account, Currency newOpening);

// Called with the accounts done so far and their total.
using OpeningRebuildProgress = std::function<void(int done, int total)>;

// Sets the opening balance of every synthetic account of the plan in the branch and year to the
// sum of those of the analytic accounts below it (zero under a mask other than the two known).
// One transaction: a failure leaves every opening balance as it was. Returns the number of
// analytic balance rows rolled up.
int RebuildSyntheticOpeningBalances(Connection& connection,
                                    const OpeningBalanceKey& key,
                                    const OpeningRebuildProgress& progress = {});

} // namespace journal
