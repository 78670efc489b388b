#pragma once

#include "integration/IntegrationPosting.h"
#include "journal/PostJournalDocument.h"
#include "platform/Connection.h"
#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// The payroll integration: one month of the payroll module (or its 13th-salary payroll) turned into
// one journal document, group by group. No widget here: the form shows the groups in its grids,
// sorts them there, and hands the sorted rows back for posting and printing.
namespace integration {

// Cost centres belong to up to seven groups, "A" to "G".
inline constexpr int kPayrollGroupCount = 7;
// "A" for group 0 up to "G" for group 6.
QString PayrollGroupLetter(int group);

// The FOLASSOC_CTB row of a company and chart plan.
struct PayrollPostingParameters
{
    std::array<QString, kPayrollGroupCount> histories;       // of each group's lines, at most 60 characters
    std::array<QString, kPayrollGroupCount> counterAccounts; // each group's balancing account, at most 5
    bool aggregate = false;                                  // C_AGR "S": lines are gathered by account and side
    bool vacation = false;                                   // C_FER "S": kept, read by no rule
    bool separate = false; // C_RES "S": employees with an F_CDE get lines of their own
    bool operator==(const PayrollPostingParameters&) const = default;
};

// The parameters of the company and plan; all blank and off when no row exists.
PayrollPostingParameters
LoadPayrollPostingParameters(Connection& connection, const QString& company, const QString& plan);

// Which groups some payroll cost centre belongs to (C_CL trimmed), over every company.
std::array<bool, kPayrollGroupCount> PayrollGroupsInUse(Connection& connection);

// The plan of the company's fiscal year, or nothing when the year has no row (the plan may be blank).
std::optional<QString> FiscalYearPlan(Connection& connection, const QString& company, int year);

enum class PayrollSource {
    ClosedMonths,     // FOLMOVIM
    CurrentMonth,     // FOLTEMPO
    ThirteenthSalary, // FOLDECIM, month "13"
};
QString PayrollSourceTable(PayrollSource source);

// One line of a group grid. An amount column is empty or holds an amount.
struct PayrollLine
{
    QString key; // "." ordinary, "R" separate; empty for an empty row
    QString account;
    QString description;
    std::optional<Currency> debit;
    std::optional<Currency> credit;
    QString history;
    QString events;  // "[" + code + "]" per event, in the order first met
    QString sortKey; // "ZZ9999" in an empty row
    bool operator==(const PayrollLine&) const = default;
};

// The sort key of an empty grid row.
inline const QString kEmptyPayrollSortKey = QStringLiteral("ZZ9999");
// The sort key of a group's balancing line.
inline const QString kBalancingSortKey = QStringLiteral("AB9999");

struct PayrollGroup
{
    QList<PayrollLine> lines; // in the order the build filled them, before sorting
    Currency debits;          // of the event lines, without the balancing line
    Currency credits;
    bool operator==(const PayrollGroup&) const = default;
};

struct PayrollBuildRequest
{
    QString company;        // the accounting company: the event-account map's
    QString plan;           // the year's plan: map and account descriptions
    QString payrollCompany; // F_EMP
    QDate competence;       // its year and month; invalid: no source row
    PayrollSource source = PayrollSource::ClosedMonths;
    PayrollPostingParameters parameters;
};

struct PayrollBuild
{
    std::array<PayrollGroup, kPayrollGroupCount> groups;
    QStringList log; // everything that prevents a complete document, one line per problem
};

// (rows done, rows in all) after each source row.
using PayrollProgress = std::function<void(int done, int total)>;

// Reads the event-account map and the source rows, and fills the groups: every event amount on the
// account its event has for the employee's group, then the balancing line on the group's counter
// account. Problems go to the log; the build goes on to the end. Reads only.
PayrollBuild
BuildPayrollGroups(Connection& connection, const PayrollBuildRequest& request, const PayrollProgress& progress = {});

// The description of an account of the plan. A missing account (a blank code included) adds
// "Conta Contábil " + code + " => Não Encontrada." to the log and gives blank; an account that
// takes no entries adds " => Não permite Lançamento." the same way, so that it blocks the posting
// as a missing one does, and keeps its description.
QString LookupPayrollAccount(Connection& connection, const QString& plan, const QString& account, QStringList& log);

// Every data row of each group grid, empty rows included, in grid order: row i is grid row i + 1.
using PayrollGridRows = std::array<QList<PayrollLine>, kPayrollGroupCount>;

// The journal lines of the grids: groups "A" to "G", a group whose first row has no account left
// out whole, and every row with an account as one line (debit when its debit column is filled).
QList<PreviewRow> PayrollPostingRows(const PayrollGridRows& grids);

// The payroll month a build read, as its link names it: TABELAS "FOLHA", T_EMP the payroll company,
// T_DOC year "/" month ("13" for the 13th salary). One key whichever table held the month, so that a
// month posted from FOLTEMPO is not posted again from FOLMOVIM once closed.
SourceKey PayrollMonthKey(const PayrollBuildRequest& request);

// Posts the grids as one document of the payroll variant: the number taken afresh, the period
// checked, every account checked, L_SEQ running over the document, and the month's link. A document
// without a line is refused; so is a month that a stored document holds already (the message names
// it; deleting that document frees the month). A database error is thrown and leaves nothing.
journal::PostingResult PostPayrollDocument(Connection& connection,
                                           const PreviewDocument& document,
                                           const PayrollGridRows& grids,
                                           const SourceKey& month);

// The rows of CTB_TEMP_FOLHA1 of one company and user replaced, in one transaction, by the lines
// of the grids: groups 1 to 7 whose first row has a row key, each row with an account, T_SEQ its
// position in the grid. progress gets (groups done, 7).
void RefillPayrollWorkTable(Connection& connection,
                            const QString& company,
                            const QString& user,
                            const PayrollGridRows& grids,
                            const PayrollProgress& progress = {});

} // namespace integration
