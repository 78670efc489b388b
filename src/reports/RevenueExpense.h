#pragma once

#include "platform/Connection.h"
#include "reports/TrialBalance.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The figures of the revenue/expense statement: per revenue, expense and cost account of the
// year's plan its twelve month movements (debits minus credits), December without the lines of the
// result-closing documents, a subtotal per first classifier character and the result. Nothing is
// written.
namespace reports {

using MonthAmounts = std::array<Currency, 12>;

struct RevenueExpenseParams
{
    QString company;
    QString branch;           // the current branch
    bool consolidate = false; // "Consolidar Empresas": every branch of the company
    QString plan;             // CurrentPlan, the year's plan
    QString classifierMask;   // ClassifierMask, trimmed
    int year = 0;
    QStringList closingDocuments; // doc1..doc3; empty entries are skipped
    // Complete, UpToLevel4 or UpToLevel3 (the statement offers no summary-only choice).
    LevelChoice level = LevelChoice::UpToLevel3;
    std::array<bool, 12> months {true, true, true, true, true, true, true, true, true, true, true, true};
};

// The three closing documents stored for a company's year, trimmed; three empty texts without a row.
std::array<QString, 3> ClosingDocumentsOfYear(Connection& connection, const QString& company, int year);

// Month m (index m - 1) of every account with a balance row in the year: S_DEBmm - S_CREmm, added
// over the branches read (the current one, or all with consolidation). One statement.
QHash<QString, MonthAmounts> MonthValues(Connection& connection, const RevenueExpenseParams& params);

// The December debits and credits of the named closing documents on the accounts whose classifier
// begins with the printed classifier, in the branches the month values read. Zero when no document
// is named.
Purge DecemberClosingPurge(const ClosingDocumentsPurge& purge, const QString& printedClassifier);
// The closing documents' December lines of the statement's year, read once for every account.
ClosingDocumentsPurge closingPurgeOf(Connection& connection, const RevenueExpenseParams& params);

struct RevenueExpenseRow
{
    QString code;        // C_CO
    QString classifier;  // C_CL
    QString description; // C_DE
    QString prefix;      // the printed classifier
    MonthAmounts months {};
    Currency yearSum;
    bool levelOne = false; // the first account of its group, holding all below it
    int group = 0;         // its group in RevenueExpenseStatement::groups
    bool prints = false;
    bool operator==(const RevenueExpenseRow&) const = default;
};

// One group of accounts: those whose classifier begins with the same character.
struct RevenueExpenseGroup
{
    QString key;                                // the first character of C_CL
    QString label = QStringLiteral("SUBTOTAL"); // the level-1 account's description when there is one
    MonthAmounts subtotal {};
    bool operator==(const RevenueExpenseGroup&) const = default;
};

struct RevenueExpenseStatement
{
    std::vector<RevenueExpenseRow> rows; // every account of natures 2, 3 and 4, in C_CL order
    std::vector<RevenueExpenseGroup> groups;
    MonthAmounts result {};
};

// Every figure of the statement. A row whose year sums to zero is not printed; a level-1 row still
// feeds its group's subtotal and the result then, so that months that cancel out over the year
// are still shown in the subtotal and result lines.
RevenueExpenseStatement RevenueExpenseRows(Connection& connection, const RevenueExpenseParams& params);

// The text of a month cell: the amount "#,##0.00" when it is not zero and the month is shown, else
// one blank.
QString monthCellText(Currency amount, bool shown);

} // namespace reports
