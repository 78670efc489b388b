#include "registers/WriterLocks.h"

namespace registers {

namespace {

// Runs the hold, again at once in the same transaction after a holder that committed meanwhile.
void hold(Connection& c, const QString& sql, const QString& value)
{
    constexpr int kMostRestarts = 1000;
    for (int restart = 0;; ++restart) {
        try {
            c.exec(sql, {value});
            return;
        } catch (const EZSQLException& e) {
            if (e.kind() != DatabaseErrorKind::Conflict || restart >= kMostRestarts)
                throw;
        }
    }
}

} // namespace

void HoldCompanyWrites(Connection& c, const QString& company)
{
    hold(c, QStringLiteral("UPDATE CTBPARA2 SET C_ULT = C_ULT WHERE C_COD = ?"), company);
}

void HoldPlanCompanies(Connection& c, const QString& plan)
{
    hold(
        c,
        QStringLiteral("UPDATE CTBPARA2 SET C_ULT = C_ULT WHERE C_COD IN (SELECT E_EMP FROM CTBEXERC WHERE E_PCO = ?)"),
        plan);
}

} // namespace registers
