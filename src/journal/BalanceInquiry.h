#pragma once

#include "platform/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace journal {

struct MonthBalance
{
    Currency opening;
    Currency debit;
    Currency credit;
    Currency closing; // opening + debit - credit: the balance through the month
    bool operator==(const MonthBalance&) const = default;
};

// The twelve months of an account's balance row in one branch and year, each month opening with
// the previous month's closing; all zero without a row.
std::array<MonthBalance, 12>
YearBalances(Connection& connection, const QString& company, const QString& branch, int year, const QString& account);

struct InquiryLine
{
    QDate date;
    QString document;
    QString batch;
    Currency amount;
    bool debit = false;
    QString history; // L_HIS
    bool operator==(const InquiryLine&) const = default;
};

// The account's journal lines of the month in the branch, by date; none for a blank account.
QList<InquiryLine> MonthLines(
    Connection& connection, const QString& company, const QString& branch, int year, int month, const QString& account);

struct PlanAccountRow
{
    QString code;
    QString description;
    bool operator==(const PlanAccountRow&) const = default;
};

// The description of the plan's account, or nothing when the plan has no such account.
std::optional<QString> AccountDescription(Connection& connection, const QString& plan, const QString& account);

// The plan's accounts, by code or by description.
QList<PlanAccountRow> PlanAccounts(Connection& connection, const QString& plan, bool byDescription);

} // namespace journal
