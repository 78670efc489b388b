/*
 * Answers the balance inquiry's questions with SELECTs alone, each function standing by itself and
 * keeping nothing between calls. YearBalances turns the single stored row of a year into twelve
 * chained months, while the other functions hand back query results in the order the SQL asks for.
 * An absent row gives zeros, an empty optional or an empty list rather than an error.
 */
#include "journal/BalanceInquiry.h"

#include "registers/Balances.h"

namespace journal {

std::array<MonthBalance, 12>
YearBalances(Connection& c, const QString& company, const QString& branch, int year, const QString& account)
{
    std::array<MonthBalance, 12> months {};
    Query q =
        c.query(QStringLiteral("SELECT * FROM CTBSALD2 WHERE S_EMP = ? AND S_FIL = ? AND S_ANO = ? AND S_CON = ?"),
                {company, branch, year, account});
    if (!q.next())
        return months;
    const registers::BalanceRow row = registers::balanceRowFromQuery(q);
    Currency opening = row.opening;
    // The row holds one opening for the year plus the movements by month, so each later opening is
    // carried over from the closing before it. With an opening of 100.00, a January debit of 50.00
    // and a credit of 20.00, January closes at 130.00 and February opens at 130.00. The array
    // index runs from 0, but AccountBalanceThroughMonth is given months from 1.
    for (int m = 0; m < 12; ++m) {
        MonthBalance& b = months[m];
        b.opening = opening;
        b.debit = row.debits[m];
        b.credit = row.credits[m];
        b.closing = registers::AccountBalanceThroughMonth(row, m + 1);
        opening = b.closing;
    }
    return months;
}

QList<InquiryLine>
MonthLines(Connection& c, const QString& company, const QString& branch, int year, int month, const QString& account)
{
    QList<InquiryLine> lines;
    if (account.trimmed().isEmpty())
        return lines;
    Query q = c.query(QStringLiteral("SELECT L_DAT, L_DOC, L_LOT, L_VAL, L_D_C, L_HIS FROM CTBLANC2 WHERE L_EMP = ? "
                                     "AND L_FIL = ? AND L_ANO = ? AND L_MES = ? AND L_CON = ? "
                                     "ORDER BY L_EMP, L_FIL, L_ANO, L_MES, L_DAT"),
                      {company, branch, year, month, account});
    // Columns are read by position, so this list must follow the order of the SELECT. A stored
    // side of "1" becomes a debit and every other value a credit.
    while (q.next())
        lines.append({q.date(0), q.text(1), q.text(2), q.money(3), q.text(4) == QLatin1String("1"), q.text(5)});
    return lines;
}

std::optional<QString> AccountDescription(Connection& c, const QString& plan, const QString& account)
{
    Query q = c.query(QStringLiteral("SELECT C_DE FROM CTBCONTA WHERE C_PC = ? AND C_CO = ?"), {plan, account});
    if (!q.next())
        return std::nullopt;
    return q.text(0);
}

QList<PlanAccountRow> PlanAccounts(Connection& c, const QString& plan, bool byDescription)
{
    QList<PlanAccountRow> rows;
    // A column name in ORDER BY cannot be a bound parameter, hence two complete statements.
    Query q =
        c.query(byDescription ? QStringLiteral("SELECT C_CO, C_DE FROM CTBCONTA WHERE C_PC = ? ORDER BY C_PC, C_DE")
                              : QStringLiteral("SELECT C_CO, C_DE FROM CTBCONTA WHERE C_PC = ? ORDER BY C_PC, C_CO"),
                {plan});
    while (q.next())
        rows.append({q.text(0), q.text(1)});
    return rows;
}

} // namespace journal
