#pragma once

#include "platform/Connection.h"

#include <array>

namespace testsupport {

// A branch of the books' company as the header of a legal book names it: its place in the
// branches' list, its CNPJ and its state registration.
struct BranchRegistration
{
    int branch;
    const char* cnpj;
    const char* ie;
};

// Gives the company's head office a 12-digit state registration and its branch 001 a 13-digit one
// (and a CNPJ of its own), longer than the 10 characters the books once printed; returns both as
// the books' headers must show them.
inline std::array<BranchRegistration, 2> giveLongStateRegistrations(Connection& c, const QString& company)
{
    c.exec(QStringLiteral("UPDATE CTBEMPR2 SET E_IES=? WHERE E_CO=?"), {QStringLiteral("635123456110"), company});
    c.exec(QStringLiteral("UPDATE CTBFILIAL SET F_CGC=?, F_IES=? WHERE F_EMP=? AND F_COD=?"),
           {QStringLiteral("22.222.222/0002-22"), QStringLiteral("7123456789012"), company, QStringLiteral("001")});
    return {{{0, "11.111.111/0001-11", "635123456110"}, {1, "22.222.222/0002-22", "7123456789012"}}};
}

} // namespace testsupport
