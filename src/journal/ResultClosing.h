#pragma once

#include "journal/PostJournalDocument.h"
#include "platform/Connection.h"

#include <QDate>
#include <QString>

#include <functional>

namespace journal {

// The groups of result accounts a closing can bring to zero.
struct ClosingGroups
{
    bool revenue = false; // classifiers beginning with "3"
    bool expense = false; // "4"
    bool cost = false;    // "5"
    bool any() const { return revenue || expense || cost; }
    bool operator==(const ClosingGroups&) const = default;
};

enum class ClosingGroup { Revenue, Expense, Cost };

// The balance of a group through the month, as its panel shows it: the balance of the first
// account of the group's nature (C_NA "2", "3" or "4") in classifier order, which is the group's
// top account and so carries the whole group. No row gives zero; month 0 the opening balance.
Currency ClosingGroupBalance(Connection& connection,
                             const QString& company,
                             const QString& branch,
                             int year,
                             int month,
                             const QString& plan,
                             ClosingGroup group);

struct ResultClosingRequest
{
    QString company;
    QString branch;
    QDate date;
    QString number; // three digits
    QString batch;  // blank is stored as "00", as on the journal entry
    QString plan;
    QString classifierMask;
    QString resultAccount;
    QString resultClassifier;
    QString history; // up to 60 characters, on every line
    ClosingGroups groups;
};

// Called before each account is looked at, with the accounts done so far and their total.
using ClosingProgress = std::function<void(int done, int total)>;

// Writes one journal document that brings to zero the balance, through the date's month, of every
// analytic account of the ticked groups in the branch: a credit line for a debit balance and a
// debit line for a credit balance, each with the result account as counterpart, in classifier
// order; then on the result account one debit line for the credit total and one credit line for
// the debit total, not netted. Posted through the posting engine in one transaction, without the
// period check (the form made it when the date was left), the debit-equals-credit test or C_ULT. A
// month with nothing left to close writes nothing and says so; a number already stored is refused.
PostingResult
PostResultClosing(Connection& connection, const ResultClosingRequest& request, const ClosingProgress& progress = {});

} // namespace journal
