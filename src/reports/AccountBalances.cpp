#include "reports/AccountBalances.h"

#include "reports/BalanceQuery.h"

#include <stdexcept>

namespace reports {

QList<AccountBalanceLine> AccountBalancesRows(Connection& c, const AccountBalancesParams& p)
{
    if (p.month < 1 || p.month > 12)
        throw std::invalid_argument("account balances month outside 1..12");
    QString sql = QStringLiteral("SELECT C_CO, C_CL, C_DE, ") + balanceAmountColumns() +
        QStringLiteral(" FROM CTBCONTA, CTBSALD2 WHERE C_PC = ?");
    QVariantList values {p.plan};
    if (!p.codeFrom.isEmpty()) {
        sql += QStringLiteral(" AND C_CO >= ?");
        values.append(p.codeFrom);
    }
    if (!p.codeTo.isEmpty()) {
        sql += QStringLiteral(" AND C_CO <= ?");
        values.append(p.codeTo);
    }
    sql += QStringLiteral(" AND S_EMP = ? AND S_FIL = ? AND S_ANO = ? AND S_CON = C_CO ORDER BY C_PC, C_CO");
    values.append(p.company);
    values.append(p.branch);
    values.append(p.year);

    QList<AccountBalanceLine> rows;
    Query q = c.query(sql, values);
    while (q.next()) {
        const MonthFigures f = monthFiguresOf(registers::balanceRowByName(q), p.month);
        AccountBalanceLine r;
        r.code = q.text(QStringLiteral("C_CO"));
        r.classifier = q.text(QStringLiteral("C_CL"));
        r.description = q.text(QStringLiteral("C_DE"));
        r.initial = f.previous;
        r.debit = f.debit;
        r.credit = f.credit;
        r.final = f.final;
        r.prints = !r.initial.isZero() || !r.debit.isZero() || !r.credit.isZero();
        rows.append(std::move(r));
    }
    return rows;
}

double accountBalanceDescriptionLeft(const QString& classifier)
{
    const QStringView c(classifier);
    double left = 139;
    if (c.mid(10, 4) == QLatin1String("0000"))
        left = 139;
    if (c.mid(7, 2) == QLatin1String("00"))
        left = 135;
    if (c.mid(4, 2) == QLatin1String("00"))
        left = 130;
    if (c.mid(2, 1) == QLatin1String("0"))
        left = 125;
    return left;
}

} // namespace reports
