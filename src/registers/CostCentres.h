#pragma once

#include "platform/Connection.h"

#include <QString>

#include <optional>

// The cost centres of each company (CTBCUSTO): a four-digit code and a description.
namespace registers {

struct CostCentre
{
    QString company;
    QString code;
    QString description;
    bool operator==(const CostCentre&) const = default;
};

std::optional<CostCentre> FindCostCentre(Connection& c, const QString& company, const QString& code);
void InsertCostCentre(Connection& c, const CostCentre& centre);
void UpdateCostCentre(Connection& c, const CostCentre& centre);
void DeleteCostCentre(Connection& c, const QString& company, const QString& code);

// The journal lines of the company that carry the cost centre.
int CountCostCentreEntryLines(Connection& c, const QString& company, const QString& code);
QString CostCentreInUseMessage(const QString& code, int entryLines);

} // namespace registers
