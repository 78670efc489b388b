#pragma once

#include "platform/Connection.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// The figures of the trial balance: per account of the plan its opening balance, the period's
// debits and credits less the December lines of the named closing documents, its closing balance
// and result, and the summary of the six account groups. Nothing is written.
namespace reports {

// A month and year typed as "mm/yyyy".
struct PeriodMonth
{
    int month = 0;
    int year = 0;
    bool operator==(const PeriodMonth&) const = default;
};

// The month of characters 1-2 and the year of characters 4-7 of a "99/9999" edit, blanks ignored
// and an empty number counting as 0; nothing when the edit holds no digit.
std::optional<PeriodMonth> parsePeriodMonth(const QString& text);
// "mm/yyyy", both zero-filled.
QString periodMonthText(const PeriodMonth& p);
// Month 1..12 and a year 2000..2030: the bounds the trial balance's period edits accept.
bool isCoherentPeriodMonth(const PeriodMonth& p);

// The period check of the print buttons: two different years must not be more than twelve months
// apart and the final one must not come first. Inside one year any pair of months passes (a final
// month before the initial one prints the opening balance without movement).
bool isTrialBalancePeriodAccepted(const PeriodMonth& initial, const PeriodMonth& final);

// A classifier range edit as it is left: empty when its first character is blank or "0" (no
// bound); otherwise every blank position becomes "0", so that "1.1" names the first classifier of
// that branch of the chart ("1.1.00.00.0000").
QString classifierRangeBound(const QString& typed);

enum class MovementFilter {
    All,             // "Imprimir TODAS as Contas": hides rows whose SI, D, C and SF are all zero
    WithMovement,    // "Somente COM movimento": hides rows without debits and credits
    WithoutMovement, // "Somente SEM movimento": hides rows with debits or credits
};

enum class LevelChoice {
    Complete,    // "Relatório Completo"
    UpToLevel4,  // "Até as Contas de 4º nível"
    UpToLevel3,  // "Até as Contas de 3º nível"
    SummaryOnly, // "Somente o Resumo"
};

// Whether the level choice keeps a row, by the zero tail of its classifier; under a mask other
// than the two known ones every row is kept (and SummaryOnly keeps none).
bool keptByLevel(const QString& classifier, const QString& mask, LevelChoice level);

struct TrialBalanceParams
{
    QString company;
    QString branch;           // the current branch
    bool consolidate = false; // "Consolidar Empresas": every branch of the company
    QString plan;             // CurrentPlan
    QString classifierMask;   // ClassifierMask, trimmed
    PeriodMonth initial;
    PeriodMonth final;
    QString classifierFrom;   // empty: no lower bound
    QString classifierTo;     // empty: no upper bound
    QStringList purgeInitial; // closing documents of the initial year (empty entries are skipped)
    QStringList purgeFinal;   // closing documents of the final year
    MovementFilter movement = MovementFilter::All;
    LevelChoice level = LevelChoice::Complete;
};

struct TrialBalanceRow
{
    QString code;           // C_CO
    QString classifier;     // C_CL
    QString description;    // C_DE
    int level = 0;          // ClassifierLevel; 0 under another mask
    bool lastLevel = true;  // the deepest level of the mask (and every row under another mask)
    QString prefix;         // the printed part of the classifier
    Currency opening;       // SI
    Currency debits;        // D, after the purge
    Currency credits;       // C, after the purge
    Currency purgedDebits;  // PD
    Currency purgedCredits; // PC
    Currency closing;       // SF = SI + D - C
    Currency result;        // RE = D - C
    bool prints = true;
    bool operator==(const TrialBalanceRow&) const = default;
};

// The six groups of the summary, in the order of their keys "ATI", "PAS", "REC", "DES", "CUS", "RES".
enum class SummaryGroup { Assets, Liabilities, Revenue, Expenses, Costs, Result };
inline constexpr std::array<const char*, 6> SummaryKeys {"ATI", "PAS", "REC", "DES", "CUS", "RES"};

struct TrialBalanceSummary
{
    // The labels g1..g6: CTB_NAT1..CTB_NAT6, or the defaults when the company has no parameters.
    std::array<QString, 6> groupNames;
    // Per group: the period result and the accumulated balance of its top account.
    std::array<Currency, 6> periodResult {};
    std::array<Currency, 6> accumulated {};

    Currency period(SummaryGroup g) const { return periodResult[std::size_t(g)]; }
    Currency balance(SummaryGroup g) const { return accumulated[std::size_t(g)]; }
    // Revenue, expenses and costs together.
    Currency resultOfPeriod() const;
    Currency accumulatedResult() const;
    // The six accumulated balances together: zero in balanced books.
    Currency difference() const;
    bool operator==(const TrialBalanceSummary&) const = default;
};

// "RESULTADO NO PERIODO: PREJUIZO" / ": LUCRO" / ":" by the sign of the amount.
QString periodResultLabel(Currency amount);
QString accumulatedResultLabel(Currency amount);

// The group key of a group name: its first three characters once the blanks are taken out, so
// that "A T I V O" gives "ATI".
QString summaryGroupKey(const QString& groupName);

struct TrialBalance
{
    std::vector<TrialBalanceRow> rows; // every account of the list, printed or not, in C_CL order
    TrialBalanceSummary summary;
};

// The amounts taken out of the movement for one classifier prefix.
struct Purge
{
    Currency debits;
    Currency credits;
    bool operator==(const Purge&) const = default;
};

// The December lines of the named closing documents, by account classifier, read in one statement.
// A year's documents count only when its December lies inside the period; when both years are the
// same the two lists are one. The branches are those of the balances: the current one, or every
// branch with consolidation.
class ClosingDocumentsPurge
{
public:
    ClosingDocumentsPurge(Connection& connection, const TrialBalanceParams& params);
    // PD and PC of the accounts whose classifier begins with the prefix.
    Purge of(const QString& prefix) const;
    bool isEmpty() const { return m_entries.empty(); }

private:
    struct Entry
    {
        QString classifier;
        Purge amounts;
    };
    std::vector<Entry> m_entries; // sorted by classifier
};

// Every figure of the report: the accounts of the plan (within the classifier range) with their
// balances read in one statement and the purge, the row filters, and the summary.
TrialBalance TrialBalanceRows(Connection& connection, const TrialBalanceParams& params);

} // namespace reports
