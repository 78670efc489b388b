#pragma once

#include "platform/Connection.h"

#include <QString>

// Rows that tests need in place before they drive a form or call a rule. Each writes only the
// columns a test cares about; the rest stay NULL as in a table filled by the other modules.
namespace testsupport {

struct CompanyRow
{
    QString code {};
    QString name {};
    QString cnpj {};
    QString ie {};
    QString plan = QStringLiteral("000");
    QString maskFor = QStringLiteral("A-9999");
    bool withParameters = true; // the CTBPARA2 row
};
void insertCompany(Connection& c, const CompanyRow& row);

struct BranchRow
{
    QString company {};
    QString code {};
    QString name {};
    QString cnpj {};
    QString ie {};
};
void insertBranch(Connection& c, const BranchRow& row);

struct UserRow
{
    QString code {}; // blank-filled to 10 characters when stored
    QString name {};
    QString password {}; // stored as given
    bool released = true;
    QString permissions {};
};
void insertUser(Connection& c, const UserRow& row);

} // namespace testsupport
