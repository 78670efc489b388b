#pragma once

#include "platform/Connection.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace journal {

enum class Side { Debit, Credit };
enum class Direction { Add, Subtract };

inline const QString kClassifierMask4 = QStringLiteral("9.9.99.99.9999");
inline const QString kClassifierMask5 = QStringLiteral("9.9.9.99.99.999");

// The balance column of a month (1..12) and side: "S_DEB03", "S_CRE12". Taken from a fixed list, so
// the name is safe to put into SQL text; throws std::invalid_argument for a month outside 1..12.
QString monthColumn(Side side, int month);

// The classifiers of the account's parents, top level first: for each level of the mask above the
// last, the classifier's leading groups kept and the lower groups zeroed. The account itself is never
// among them, a parent that several levels give is listed once, and any mask other than the two known
// ones gives none.
QStringList ParentClassifiers(const QString& classifier, const QString& mask);

// The access code of the plan's account that bears the classifier, or an empty text.
QString FindAccountByClassifier(Connection& connection, const QString& plan, const QString& classifier);

// The access codes of the plan's accounts that bear the classifiers, in the classifiers' order;
// a classifier without an account gives none. One read.
QStringList FindAccountsByClassifiers(Connection& connection, const QString& plan, const QStringList& classifiers);

// Adds the amount to (or subtracts it from) the month column of the balance rows of the accounts,
// relative to the stored value, in one update; an account without a row is skipped.
void UpdateBalanceRows(Connection& connection,
                       const QString& company,
                       const QString& branch,
                       int year,
                       int month,
                       const QStringList& accounts,
                       Side side,
                       Currency amount,
                       Direction direction);

// How many rows a balance update of `codes` rows names: the count rounded up to a multiple of a
// few, the rest naming no row, so that documents of different sizes share their statement.
qsizetype balanceStatementRows(qsizetype codes);

// The month's debit and credit of one balance row, by access code.
struct MonthRowChange
{
    QString code;
    Currency debit;
    Currency credit;
};
enum class MonthWrite {
    Add, // added to what the row holds (a NULL column counts as 0)
    Set, // the row's month becomes the amounts
};
struct MonthColumnsWrite
{
    QString company;
    QString branch;
    int year = 0;
    int month = 0;
    MonthWrite mode = MonthWrite::Add;
    int decimals = 2; // the amounts are bound rounded to these decimals (sqlMoney)
};
// The most rows one statement of WriteMonthColumns names.
inline constexpr qsizetype kMonthRowsPerStatement = 128;
// Writes the month's columns of the company's, branch's and year's balance rows of the codes, in
// one statement for every kMonthRowsPerStatement rows; a code without a row is skipped. The codes
// must differ.
void WriteMonthColumns(Connection& connection, const MonthColumnsWrite& write, const QList<MonthRowChange>& rows);

// The month movements that a set of lines brings to the balance rows, summed per account code, and
// written in one relative update of the debit and credit columns. One statement takes the rows in
// one order, so writers that share rows (the top parents of a company) wait for each other instead
// of each holding some and waiting for the rest.
class BalanceChanges
{
public:
    void add(const QStringList& accounts, Side side, Currency amount, Direction direction);
    bool isEmpty() const { return m_deltas.isEmpty(); }
    // Adds the movements to the month's columns of the company's, branch's and year's rows; an
    // account without a row is skipped.
    void apply(Connection& connection, const QString& company, const QString& branch, int year, int month) const;

private:
    struct Delta
    {
        Currency debit;
        Currency credit;
    };
    QMap<QString, Delta> m_deltas; // by access code
};

// A line's account as the plan holds it, and the codes of its parents that have an account.
struct LineAccounts
{
    bool found = false;
    bool analytic = false;
    QString classifier;
    QStringList parentCodes; // top level first
};
struct LineAccountRef
{
    QString account;
    QString classifier; // the parents come from it; empty: from the plan's classifier of the account
};
// The accounts of a document's lines and their parents, in the lines' order: one read whatever the
// number of lines when every line gives its classifier, else two (the accounts, then all their
// parents).
QList<LineAccounts>
ReadLinesAccounts(Connection& connection, const QString& plan, const QList<LineAccountRef>& lines, const QString& mask);

// Adds the amount to (or subtracts it from) the month column of the balance rows of the account's
// parents, never the account's own row. All parents are looked up before the first update; a parent
// without an account or without a balance row is skipped. Updates are relative to the stored value,
// so concurrent postings add up. Runs inside the caller's transaction.
void RollUpParentBalances(Connection& connection,
                          const QString& company,
                          const QString& branch,
                          int year,
                          int month,
                          const QString& classifier,
                          Side side,
                          Currency amount,
                          Direction direction,
                          const QString& mask,
                          const QString& plan);

// One posted line's amount applied to its own account's balance row and its parents', in one read
// and one update.
struct BalanceLine
{
    QString company;
    QString branch;
    int year = 0;
    int month = 0;
    QString account;
    QString classifier;
    Side side = Side::Debit;
    Currency amount;
};
void ApplyLineToBalances(
    Connection& connection, const BalanceLine& line, Direction direction, const QString& mask, const QString& plan);

// Subtracts a posted line from the balances of its account and all its parents.
inline void ReverseEntryLine(Connection& connection, const BalanceLine& line, const QString& mask, const QString& plan)
{
    ApplyLineToBalances(connection, line, Direction::Subtract, mask, plan);
}

} // namespace journal
