#pragma once

#include "platform/Connection.h"

#include <QString>

#include <array>
#include <initializer_list>
#include <utility>

// Rows of the payroll module's tables, for the tests that read them (the MANAD file and the payroll
// integration).
namespace testsupport {

// One row of a payroll table ("FOLMOVIM", "FOLTEMPO" or "FOLDECIM"); events are (code, amount) in
// slot order from slot 1, a blank code included as given. separateCode is F_CDE (NULL when
// empty).
void insertPayrollRow(Connection& c,
                      const char* table,
                      const char* employee,
                      const char* month,
                      const char* costCentre,
                      const char* total,
                      const char* incomeTaxBase,
                      const char* socialSecurityBase,
                      const char* socialSecurityExtra,
                      std::initializer_list<std::pair<const char*, const char*>> events,
                      const char* company = "001",
                      const char* year = "2023",
                      const char* separateCode = "");

// A payroll cost centre of FOLCCUST and its group letter C_CL, stored as given.
void insertPayrollCostCentre(Connection& c, const QString& code, const QString& description, const QString& group);

// The account of a payroll event in a group (FOLASSOC_EVENTOS).
struct PayrollEventAccountRow
{
    QString company {};
    QString plan {};
    QString event {};
    QString group {}; // A_CCU
    QString account {};
};
void insertPayrollEventAccount(Connection& c, const PayrollEventAccountRow& row);

// The payroll integration's parameters of a company and plan (FOLASSOC_CTB).
struct PayrollPostingRow
{
    QString company {};
    QString plan {};
    std::array<QString, 7> histories {};       // groups A to G
    std::array<QString, 7> counterAccounts {}; // groups A to G
    bool aggregate = false;                    // C_AGR
    bool vacation = false;                     // C_FER
    bool separate = false;                     // C_RES
};
void insertPayrollPostingParameters(Connection& c, const PayrollPostingRow& row);

} // namespace testsupport
