#include "registers/AccountingMonths.h"

#include <stdexcept>

namespace registers {

OpeningBalancesResult
ChangeAccountingMonthStatus(Connection& c, const MonthStatusChange& change, const OpeningBalancesProgress& progress)
{
    Transaction tx(c);
    OpeningBalancesResult result;
    if (change.open) {
        result = CreateOpeningBalances(
            c, {change.company, change.year, change.plan, change.branches, change.rewriteOpeningBalances}, progress);
    }
    const int changed =
        c.exec(QStringLiteral("Update CTBMESCO SET M_SIT=? WHERE M_EMP=? AND M_ANO=? AND M_MES=?"),
               {change.open ? QStringLiteral("AB") : QStringLiteral("FE"), change.company, change.year, change.month});
    // A month that is not there (gone, or the fields changed after it was shown) must not leave
    // opening rows behind as if it had been opened.
    if (changed == 0)
        throw std::runtime_error(QStringLiteral("no accounting month %1/%2 of company %3")
                                     .arg(change.month, 2, 10, QLatin1Char('0'))
                                     .arg(change.year)
                                     .arg(change.company)
                                     .toStdString());
    tx.commit();
    return result;
}

} // namespace registers
