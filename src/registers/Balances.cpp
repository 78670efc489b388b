#include "registers/Balances.h"

#include "registers/WriterLocks.h"

#include <QDate>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace registers {

namespace {

constexpr int kOpeningField = 3;
constexpr int kFirstDebitField = 4;
constexpr int kFirstCreditField = 16;

std::optional<BalanceRow>
readBalanceRow(Connection& c, const QString& company, const QString& branch, int year, const QString& account)
{
    Query q =
        c.query(QStringLiteral("SELECT * FROM CTBSALD2 WHERE S_EMP = ? AND S_FIL = ? AND S_ANO = ? AND S_CON = ?"),
                {company, branch, year, account});
    if (!q.next())
        return std::nullopt;
    return balanceRowFromQuery(q);
}

} // namespace

BalanceRow balanceRowFromQuery(const Query& row)
{
    BalanceRow r;
    r.opening = row.money(kOpeningField);
    for (int m = 0; m < 12; ++m) {
        r.debits[m] = row.money(kFirstDebitField + m);
        r.credits[m] = row.money(kFirstCreditField + m);
    }
    return r;
}

BalanceRow balanceRowByName(const Query& row)
{
    BalanceRow r;
    r.opening = row.money(QStringLiteral("S_SANT"));
    for (int m = 1; m <= 12; ++m) {
        r.debits[m - 1] = row.money(debitColumn(m));
        r.credits[m - 1] = row.money(creditColumn(m));
    }
    return r;
}

BalanceRow& operator+=(BalanceRow& sum, const BalanceRow& row)
{
    sum.opening += row.opening;
    for (int m = 0; m < 12; ++m) {
        sum.debits[m] += row.debits[m];
        sum.credits[m] += row.credits[m];
    }
    return sum;
}

Currency AccountBalanceThroughMonth(const BalanceRow& row, int month)
{
    if (month < 0 || month > 12)
        throw std::invalid_argument("month outside 0..12");
    Currency balance = row.opening;
    for (int m = 0; m < month; ++m)
        balance += row.debits[m] - row.credits[m];
    return balance;
}

Currency AccountBalanceThroughMonth(const QList<BalanceRow>& rows, int month)
{
    Currency balance;
    for (const BalanceRow& row : rows)
        balance += AccountBalanceThroughMonth(row, month);
    return balance;
}

MonthMovement MovementOfMonths(const BalanceRow& row, int from, int to)
{
    MonthMovement movement;
    for (int m = std::max(from, 1); m <= std::min(to, 12); ++m) {
        movement.debits += row.debits[m - 1];
        movement.credits += row.credits[m - 1];
    }
    return movement;
}

QString debitColumn(int month)
{
    return QStringLiteral("S_DEB%1").arg(month, 2, 10, QLatin1Char('0'));
}

QString creditColumn(int month)
{
    return QStringLiteral("S_CRE%1").arg(month, 2, 10, QLatin1Char('0'));
}

OpeningBalancesResult
CreateOpeningBalances(Connection& c, const OpeningBalancesRequest& request, const OpeningBalancesProgress& progress)
{
    if (!c.inTransaction())
        throw std::logic_error("CreateOpeningBalances runs inside the caller's transaction");
    // The balance rows are the postings' too: they queue on the company's row.
    HoldCompanyWrites(c, request.company);

    // The plan's accounts are read in full first: the rows are then written without a cursor open.
    QStringList accounts;
    {
        Query q =
            c.query(QStringLiteral("SELECT C_CO FROM CTBCONTA WHERE C_PC = ? ORDER BY C_PC, C_CO"), {request.plan});
        while (q.next())
            accounts.append(q.text(0));
    }

    OpeningBalancesResult result;
    const int previousYear = request.year - 1;
    for (const QString& account : accounts) {
        if (progress)
            progress(result.accounts, static_cast<int>(accounts.size()));
        ++result.accounts;
        for (const QString& item : request.branches) {
            const QString branch = item.left(3);
            const std::optional<BalanceRow> previous =
                readBalanceRow(c, request.company, branch, previousYear, account);
            const Currency opening = previous ? AccountBalanceThroughMonth(*previous, 12) : Currency {};
            const bool exists = readBalanceRow(c, request.company, branch, request.year, account).has_value();
            if (!exists) {
                QVariantList values {request.company, request.year, account, sqlMoney(opening)};
                for (int i = 0; i < 24; ++i)
                    values.append(sqlMoney(Currency {}));
                values.append(branch);
                c.exec(QStringLiteral("INSERT INTO CTBSALD2 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       values);
                ++result.inserted;
            } else if (previous && request.rewrite) {
                c.exec(QStringLiteral(
                           "UPDATE CTBSALD2 SET S_SANT = ? WHERE S_EMP = ? AND S_FIL = ? AND S_ANO = ? AND S_CON = ?"),
                       {sqlMoney(opening), request.company, branch, request.year, account});
                ++result.rewritten;
            }
        }
    }
    if (progress)
        progress(result.accounts, static_cast<int>(accounts.size()));
    return result;
}

QString LastDayOfMonth(const QString& date)
{
    const QString monthAndYear = date.mid(3, 7);
    for (const char* day : {"31/", "30/", "29/", "28/"}) {
        const QString candidate = QLatin1String(day) + monthAndYear;
        if (QDate::fromString(candidate, QStringLiteral("dd/MM/yyyy")).isValid())
            return candidate;
    }
    return QStringLiteral("00/00/0000");
}

QString FirstDayOfNextMonth(const QString& date)
{
    int month = date.mid(3, 2).toInt();
    int year = date.mid(6, 4).toInt();
    if (month >= 12) {
        month = 1;
        ++year;
    } else {
        ++month;
    }
    return QStringLiteral("01/%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year);
}

} // namespace registers
