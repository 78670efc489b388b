#pragma once

#include "platform/Connection.h"

#include <QString>

#include <optional>

// The chart plans (CTBPLANO): a three-digit code and a description.
namespace registers {

struct ChartPlan
{
    QString code;
    QString description;
    bool operator==(const ChartPlan&) const = default;
};

std::optional<ChartPlan> FindChartPlan(Connection& c, const QString& code);
void InsertChartPlan(Connection& c, const ChartPlan& plan);
void UpdateChartPlan(Connection& c, const ChartPlan& plan);
void DeleteChartPlan(Connection& c, const QString& code);

// What still names a plan: companies and fiscal years by E_PCO, accounts by C_PC.
struct ChartPlanUse
{
    int companies = 0;
    int fiscalYears = 0;
    int accounts = 0;
    bool inUse() const { return companies > 0 || fiscalYears > 0 || accounts > 0; }
    bool operator==(const ChartPlanUse&) const = default;
};
ChartPlanUse FindChartPlanUse(Connection& c, const QString& code);
// Why the plan cannot be deleted, naming what uses it.
QString ChartPlanInUseMessage(const QString& code, const ChartPlanUse& use);

} // namespace registers
