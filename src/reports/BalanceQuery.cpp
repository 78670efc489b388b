#include "reports/BalanceQuery.h"

#include "frame/Generic.h"
#include "registers/Balances.h"

#include <QHash>

#include <stdexcept>

namespace reports {

namespace {

void checkMonth(int month)
{
    if (month < 1 || month > 12)
        throw std::invalid_argument("balance month outside 1..12");
}

} // namespace

QString balanceAmountColumns()
{
    QString columns = QStringLiteral("S_SANT");
    for (int m = 1; m <= 12; ++m)
        columns += QStringLiteral(", ") + registers::debitColumn(m);
    for (int m = 1; m <= 12; ++m)
        columns += QStringLiteral(", ") + registers::creditColumn(m);
    return columns;
}

MonthFigures monthFiguresOf(const registers::BalanceRow& row, int month)
{
    checkMonth(month);
    MonthFigures f;
    f.previous = registers::AccountBalanceThroughMonth(row, month - 1);
    f.debit = row.debits[std::size_t(month - 1)];
    f.credit = row.credits[std::size_t(month - 1)];
    f.final = f.previous + f.debit - f.credit;
    return f;
}

BalanceQueryOrder balanceQueryOrderOfColumn(int column)
{
    switch (column) {
    case 0:
        return BalanceQueryOrder::Code;
    case 1:
        return BalanceQueryOrder::Classifier;
    case 2:
        return BalanceQueryOrder::Description;
    default:
        return BalanceQueryOrder::None;
    }
}

QList<BalanceQueryRow> BalanceQueryRows(Connection& c, const BalanceQueryParams& p, BalanceQueryOrder order)
{
    checkMonth(p.month);
    QString sql = QStringLiteral("SELECT C_CO, C_CL, C_DE, S_FIL, ") + balanceAmountColumns() +
        QStringLiteral(" FROM CTBCONTA, CTBSALD2 WHERE C_PC = ? AND S_EMP = ?");
    QVariantList values {p.plan, p.company};
    if (!p.consolidate) {
        sql += QStringLiteral(" AND S_FIL = ?");
        values.append(p.branch);
    }
    sql += QStringLiteral(" AND S_ANO = ? AND S_CON = C_CO");
    values.append(p.year);
    switch (order) {
    case BalanceQueryOrder::Code:
        sql += QStringLiteral(" ORDER BY C_PC, C_CO");
        break;
    case BalanceQueryOrder::Classifier:
        sql += QStringLiteral(" ORDER BY C_PC, C_CL");
        break;
    case BalanceQueryOrder::Description:
        sql += QStringLiteral(" ORDER BY C_PC, C_DE");
        break;
    case BalanceQueryOrder::None:
        break;
    }

    QList<BalanceQueryRow> rows;
    Query q = c.query(sql, values);
    while (q.next()) {
        const MonthFigures f = monthFiguresOf(registers::balanceRowByName(q), p.month);
        rows.append({q.text(QStringLiteral("C_CO")),
                     q.text(QStringLiteral("C_CL")),
                     q.text(QStringLiteral("C_DE")),
                     q.text(QStringLiteral("S_FIL")),
                     f.previous,
                     f.debit,
                     f.credit,
                     f.final});
    }
    return rows;
}

QString balanceQueryClassifier(const QString& classifier)
{
    const QStringView c(classifier);
    if (c.mid(2, 12) == QLatin1String("0.00.00.0000"))
        return classifier.left(1);
    if (c.mid(4, 10) == QLatin1String("00.00.0000"))
        return classifier.left(3);
    if (c.mid(7, 7) == QLatin1String("00.0000"))
        return classifier.left(6);
    if (c.mid(10, 4) == QLatin1String("0000"))
        return classifier.left(9);
    return classifier;
}

bool isBalanceQueryHeading(const QString& classifier)
{
    return QStringView(classifier).mid(10, 4) == QLatin1String("0000");
}

Currency GroupResult::periodResult() const
{
    return monthResult[2] + monthResult[3] + monthResult[4];
}

Currency GroupResult::accumulatedResult() const
{
    return balance[2] + balance[3] + balance[4];
}

Currency GroupResult::difference() const
{
    Currency sum;
    for (const Currency& b : balance)
        sum += b;
    return sum - accumulatedResult();
}

QString groupTopClassifier(int digit, const QString& mask)
{
    QString out = mask;
    bool first = true;
    for (QChar& ch : out) {
        if (ch != QLatin1Char('9'))
            continue;
        ch = first ? QChar(u'0' + digit) : QLatin1Char('0');
        first = false;
    }
    return out;
}

GroupResult LoadGroupResult(Connection& c, const BalanceQueryParams& p)
{
    checkMonth(p.month);
    GroupResult out;
    QHash<QString, int> digitOf; // top account's code -> group index
    {
        QVariantList values {p.plan};
        QStringList marks;
        for (int d = 1; d <= 6; ++d) {
            values.append(groupTopClassifier(d, p.classifierMask));
            marks.append(QStringLiteral("?"));
        }
        Query q = c.query(QStringLiteral("SELECT C_CO, C_CL FROM CTBCONTA WHERE C_PC = ? AND C_CL IN (") +
                              marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
                          values);
        while (q.next())
            digitOf.insert(q.text(0), q.text(1).at(0).digitValue() - 1);
    }
    if (digitOf.isEmpty())
        return out;

    QString sql =
        QStringLiteral("SELECT S_CON, ") + balanceAmountColumns() + QStringLiteral(" FROM CTBSALD2 WHERE S_EMP = ?");
    QVariantList values {p.company};
    if (!p.consolidate) {
        sql += QStringLiteral(" AND S_FIL = ?");
        values.append(p.branch);
    }
    sql += QStringLiteral(" AND S_ANO = ? AND S_CON IN (");
    values.append(p.year);
    QStringList marks;
    for (auto it = digitOf.cbegin(); it != digitOf.cend(); ++it) {
        marks.append(QStringLiteral("?"));
        values.append(it.key());
    }
    sql += marks.join(QStringLiteral(", ")) + QStringLiteral(")");

    Query q = c.query(sql, values);
    while (q.next()) {
        const int g = digitOf.value(q.text(QStringLiteral("S_CON")), -1);
        if (g < 0 || g > 5)
            continue;
        const MonthFigures f = monthFiguresOf(registers::balanceRowByName(q), p.month);
        out.monthResult[std::size_t(g)] += f.debit - f.credit;
        out.balance[std::size_t(g)] += f.final;
    }
    return out;
}

std::array<QString, 5> GroupResultNames(Connection& c, const QString& company)
{
    std::array<QString, 5> names {QStringLiteral("Ativo"),
                                  QStringLiteral("Passivo"),
                                  QStringLiteral("Receita"),
                                  QStringLiteral("Despesa"),
                                  QStringLiteral("Custo")};
    Query q =
        c.query(QStringLiteral("SELECT CTB_NAT1, CTB_NAT2, CTB_NAT3, CTB_NAT4, CTB_NAT5 FROM CTBPARA2 WHERE C_COD = ?"),
                {company});
    if (q.next()) {
        // A name the parameters leave empty keeps its default, so that no row of the box is unlabelled.
        for (int i = 0; i < 5; ++i) {
            if (!q.text(i).trimmed().isEmpty())
                names[std::size_t(i)] = q.text(i);
        }
    }
    return names;
}

SignedCells placeSigned(Currency amount)
{
    SignedCells cells;
    if (amount > Currency())
        cells.debit = FormatMoneyGrouped(amount, 0);
    else if (amount < Currency())
        cells.credit = FormatMoneyGrouped(amount, 0);
    return cells;
}

QList<GroupResultRow> GroupResultRows(const GroupResult& r, const std::array<QString, 5>& names)
{
    const auto group = [&r, &names](int digit) {
        const std::size_t i = std::size_t(digit - 1);
        return GroupResultRow {
            QStringLiteral("ct%1").arg(digit), names[i], placeSigned(r.monthResult[i]), placeSigned(r.balance[i])};
    };
    const auto balanceOnly = [&names, &r](int digit) {
        const std::size_t i = std::size_t(digit - 1);
        return GroupResultRow {QStringLiteral("ct%1").arg(digit), names[i], {}, placeSigned(r.balance[i])};
    };
    return {
        group(5),
        group(4),
        group(3),
        {QStringLiteral("periodo"), QStringLiteral("Resultado no Período"), placeSigned(r.periodResult()), {}},
        {QStringLiteral("acumulado"), QStringLiteral("Resultado Acumulado"), {}, placeSigned(r.accumulatedResult())},
        balanceOnly(2),
        balanceOnly(1),
        {QStringLiteral("diferenca"), QStringLiteral("Diferença"), {}, placeSigned(r.difference())},
    };
}

} // namespace reports
