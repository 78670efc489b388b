#include "support/Builders.h"

namespace testsupport {

void insertCompany(Connection& c, const CompanyRow& row)
{
    c.exec(QStringLiteral("INSERT INTO CTBEMPR2 (E_CO, E_NO, E_NO2, E_CGC, E_IES, E_PCO) VALUES (?, ?, ?, ?, ?, ?)"),
           {row.code, row.name, row.name, row.cnpj, row.ie, row.plan});
    if (row.withParameters)
        c.exec(
            QStringLiteral("INSERT INTO CTBPARA2 (C_COD, MASK_CT_CONT1, MASK_CT_CONT2, MASK_FOR) VALUES (?, ?, ?, ?)"),
            {row.code, QStringLiteral("9999"), QStringLiteral("9.9.99.99.9999"), row.maskFor});
}

void insertBranch(Connection& c, const BranchRow& row)
{
    c.exec(QStringLiteral("INSERT INTO CTBFILIAL (F_EMP, F_COD, F_NOM, F_CGC, F_IES) VALUES (?, ?, ?, ?, ?)"),
           {row.company, row.code, row.name, row.cnpj, row.ie});
}

void insertUser(Connection& c, const UserRow& row)
{
    c.exec(QStringLiteral("INSERT INTO USUARIOS (U_COD, U_NOM, U_SEN, U_LIB, U_SI1) VALUES (?, ?, ?, ?, ?)"),
           {row.code.leftJustified(10, QLatin1Char(' ')),
            row.name,
            row.password,
            row.released ? QStringLiteral("S") : QStringLiteral("N"),
            row.permissions});
}

} // namespace testsupport
