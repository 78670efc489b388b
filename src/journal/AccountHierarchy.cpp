#include "journal/AccountHierarchy.h"

#include <array>
#include <stdexcept>

namespace journal {

namespace {

struct ParentLevel
{
    int kept;           // leading characters kept, dots included
    const char* zeroes; // the zero groups that complete the classifier
};

constexpr std::array<ParentLevel, 4> kLevels4 {{
    {1, ".0.00.00.0000"},
    {3, ".00.00.0000"},
    {6, ".00.0000"},
    {9, ".0000"},
}};

constexpr std::array<ParentLevel, 5> kLevels5 {{
    {1, ".0.0.00.00.000"},
    {3, ".0.00.00.000"},
    {5, ".00.00.000"},
    {8, ".00.000"},
    {11, ".000"},
}};

template <std::size_t N> QStringList deriveParents(const QString& classifier, const std::array<ParentLevel, N>& levels)
{
    QStringList parents;
    for (const ParentLevel& level : levels) {
        const QString parent = classifier.left(level.kept) + QLatin1String(level.zeroes);
        if (parent != classifier && !parents.contains(parent))
            parents.append(parent);
    }
    return parents;
}

void updateBalanceColumn(Connection& c,
                         const QString& company,
                         const QString& branch,
                         int year,
                         int month,
                         const QString& account,
                         Side side,
                         Currency amount,
                         Direction direction)
{
    const QString column = monthColumn(side, month);
    const QString op = direction == Direction::Add ? QStringLiteral("+") : QStringLiteral("-");
    // COALESCE: a NULL month column written by another program must still receive the amount.
    c.exec(QStringLiteral("UPDATE CTBSALD2 SET %1 = COALESCE(%1, 0) %2 ? "
                          "WHERE S_EMP = ? AND S_FIL = ? AND S_ANO = ? AND S_CON = ?")
               .arg(column, op),
           {sqlMoney(amount), company, branch, year, account});
}

} // namespace

QString monthColumn(Side side, int month)
{
    static const std::array<QString, 12> debits {
        QStringLiteral("S_DEB01"),
        QStringLiteral("S_DEB02"),
        QStringLiteral("S_DEB03"),
        QStringLiteral("S_DEB04"),
        QStringLiteral("S_DEB05"),
        QStringLiteral("S_DEB06"),
        QStringLiteral("S_DEB07"),
        QStringLiteral("S_DEB08"),
        QStringLiteral("S_DEB09"),
        QStringLiteral("S_DEB10"),
        QStringLiteral("S_DEB11"),
        QStringLiteral("S_DEB12"),
    };
    static const std::array<QString, 12> credits {
        QStringLiteral("S_CRE01"),
        QStringLiteral("S_CRE02"),
        QStringLiteral("S_CRE03"),
        QStringLiteral("S_CRE04"),
        QStringLiteral("S_CRE05"),
        QStringLiteral("S_CRE06"),
        QStringLiteral("S_CRE07"),
        QStringLiteral("S_CRE08"),
        QStringLiteral("S_CRE09"),
        QStringLiteral("S_CRE10"),
        QStringLiteral("S_CRE11"),
        QStringLiteral("S_CRE12"),
    };
    if (month < 1 || month > 12)
        throw std::invalid_argument("month outside 1..12");
    return side == Side::Debit ? debits[month - 1] : credits[month - 1];
}

QStringList ParentClassifiers(const QString& classifier, const QString& mask)
{
    if (mask == kClassifierMask4)
        return deriveParents(classifier, kLevels4);
    if (mask == kClassifierMask5)
        return deriveParents(classifier, kLevels5);
    return {};
}

QString FindAccountByClassifier(Connection& c, const QString& plan, const QString& classifier)
{
    Query q = c.query(QStringLiteral("SELECT C_CO FROM CTBCONTA WHERE C_PC = ? AND C_CL = ?"), {plan, classifier});
    return q.next() ? q.text(0) : QString();
}

void RollUpParentBalances(Connection& c,
                          const QString& company,
                          const QString& branch,
                          int year,
                          int month,
                          const QString& classifier,
                          Side side,
                          Currency amount,
                          Direction direction,
                          const QString& mask,
                          const QString& plan)
{
    QStringList codes;
    for (const QString& parent : ParentClassifiers(classifier, mask)) {
        const QString code = FindAccountByClassifier(c, plan, parent);
        if (!code.isEmpty())
            codes.append(code);
    }
    for (const QString& code : codes)
        updateBalanceColumn(c, company, branch, year, month, code, side, amount, direction);
}

void ApplyLineToBalances(
    Connection& c, const BalanceLine& line, Direction direction, const QString& mask, const QString& plan)
{
    updateBalanceColumn(
        c, line.company, line.branch, line.year, line.month, line.account, line.side, line.amount, direction);
    RollUpParentBalances(c,
                         line.company,
                         line.branch,
                         line.year,
                         line.month,
                         line.classifier,
                         line.side,
                         line.amount,
                         direction,
                         mask,
                         plan);
}

} // namespace journal
