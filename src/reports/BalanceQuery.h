#pragma once

#include "platform/Connection.h"
#include "registers/Balances.h"

#include <QList>
#include <QString>

#include <array>

// The figures of the on-screen trial balance: one grid row per account and balance row of a month,
// and the month's and the accumulated result of the six account groups. Nothing is written.
namespace reports {

// The names of a balance row's amounts, "S_SANT, S_DEB01, ..., S_CRE12", for the statements that
// read them by name.
QString balanceAmountColumns();

// One month of a balance row: the balance through the month before, the month's debit and credit
// columns and the balance through the month. Throws std::invalid_argument for a month outside 1..12.
struct MonthFigures
{
    Currency previous;
    Currency debit;
    Currency credit;
    Currency final;
    bool operator==(const MonthFigures&) const = default;
};
MonthFigures monthFiguresOf(const registers::BalanceRow& row, int month);

struct BalanceQueryParams
{
    QString company;
    QString branch;           // CurrentBranch
    bool consolidate = false; // "Consolidar Empresas": the rows of every branch, listed one by one
    QString plan;             // CurrentPlan
    QString classifierMask;   // ClassifierMask, trimmed
    int year = 0;
    int month = 0; // 1..12
};

// The orders of the grid's titles: the first three sort, the others list the rows as they come.
enum class BalanceQueryOrder { None, Code, Classifier, Description };
BalanceQueryOrder balanceQueryOrderOfColumn(int column);

struct BalanceQueryRow
{
    QString code;        // C_CO
    QString classifier;  // C_CL
    QString description; // C_DE
    QString branch;      // S_FIL
    Currency previous;   // "ANTERIOR": the balance through the month before
    Currency debit;      // "DEBITO": the month's debit column
    Currency credit;     // "CREDITO"
    Currency final;      // "FINAL": the balance through the month
    bool operator==(const BalanceQueryRow&) const = default;
};

// Every balance row of the year joined with its account of the plan, read in one statement.
// Throws std::invalid_argument for a month outside 1..12.
QList<BalanceQueryRow> BalanceQueryRows(Connection& c, const BalanceQueryParams& p, BalanceQueryOrder order);

// The classifier as the grid shows it: its first 9, 6, 3 or 1 characters when it ends in
// ".0000", "00.0000", "00.00.0000" or "0.00.00.0000" (the longest zero tail wins), else whole.
// Only classifiers written under "9.9.99.99.9999" ever match.
QString balanceQueryClassifier(const QString& classifier);
// Whether the grid shows the description as a group heading (bold, at the left edge): characters
// 11-14 of the classifier are "0000".
bool isBalanceQueryHeading(const QString& classifier);

// Per group digit 1 to 6 (index 0 to 5): the month's result of the group's top account (debit
// minus credit of the month) and its balance at the month's end.
struct GroupResult
{
    std::array<Currency, 6> monthResult {};
    std::array<Currency, 6> balance {};

    // Revenue, expenses and costs (groups 3, 4 and 5).
    Currency periodResult() const;
    Currency accumulatedResult() const;
    // The six balances added, minus the accumulated result: groups 1, 2 and 6.
    Currency difference() const;
    bool operator==(const GroupResult&) const = default;
};

// The classifier of the top account of a group under a mask: the digit, then the mask with every
// digit position zero ("3.0.00.00.0000").
QString groupTopClassifier(int digit, const QString& mask);

// The six groups' amounts. Each group's top account is the level-1 account of the plan whose
// classifier begins with the group's digit, so that charts of any code numbering show their results;
// all balance rows of those accounts (of every branch when consolidating) are read in one
// statement. A group without a top account or balance row stays at zero.
GroupResult LoadGroupResult(Connection& c, const BalanceQueryParams& p);

// The group names of the rows ct1..ct5: CTB_NAT1..CTB_NAT5 of the company's parameters, or
// "Ativo", "Passivo", "Receita", "Despesa" and "Custo" where it has none or leaves one empty.
std::array<QString, 5> GroupResultNames(Connection& c, const QString& company);

// An amount as a debit/credit column pair shows it: above zero in the debit column, below zero in
// the credit column with its minus sign, zero in neither.
struct SignedCells
{
    QString debit;
    QString credit;
    bool operator==(const SignedCells&) const = default;
};
SignedCells placeSigned(Currency amount);

// One row of the "Resultado" box: its label, the month's pair and the balances' pair.
struct GroupResultRow
{
    QString key; // "ct5", "ct4", "ct3", "periodo", "acumulado", "ct2", "ct1", "diferenca"
    QString label;
    SignedCells month;
    SignedCells balance;
    bool operator==(const GroupResultRow&) const = default;
};
// The eight rows from top to bottom.
QList<GroupResultRow> GroupResultRows(const GroupResult& result, const std::array<QString, 5>& names);

} // namespace reports
