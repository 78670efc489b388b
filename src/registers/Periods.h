#pragma once

#include "platform/Connection.h"

#include <QDate>
#include <QString>

#include <optional>

// Fiscal years and accounting months as the period fields of the forms read them.
namespace registers {

struct FiscalYear
{
    int year = 0;
    QDate first;
    QDate last;
    QString status; // "AB" open, "FE" closed
    QString plan;   // E_PCO, the chart plan of the year
    bool operator==(const FiscalYear&) const = default;
};

struct AccountingMonth
{
    int year = 0;
    int month = 0;
    QDate first;
    QDate last;
    QString status; // "FE" when created, "AB" when open
    bool operator==(const AccountingMonth&) const = default;
};

// The year of a company; nothing when the typed year is not a number or has no row.
std::optional<FiscalYear> FindFiscalYear(Connection& c, const QString& company, const QString& year);
// The month of a company's year; nothing when either text is not a number or there is no row.
std::optional<AccountingMonth>
FindAccountingMonth(Connection& c, const QString& company, const QString& year, const QString& month);

// The description of a chart plan; nothing when the plan does not exist.
std::optional<QString> PlanDescription(Connection& c, const QString& plan);

// How forms show a stored status: "AB" is "ABERTO", anything else "FECHADO".
QString StatusText(const QString& status);

} // namespace registers
