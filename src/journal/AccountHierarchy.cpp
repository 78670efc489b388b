#include "journal/AccountHierarchy.h"

#include <QHash>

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

// "?, ?, ?" for n values.
QString placeholders(qsizetype n)
{
    QString list;
    for (qsizetype i = 0; i < n; ++i)
        list += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return list;
}

} // namespace

void UpdateBalanceRows(Connection& c,
                       const QString& company,
                       const QString& branch,
                       int year,
                       int month,
                       const QStringList& accounts,
                       Side side,
                       Currency amount,
                       Direction direction)
{
    if (accounts.isEmpty())
        return;
    const QString column = monthColumn(side, month);
    const QString op = direction == Direction::Add ? QStringLiteral("+") : QStringLiteral("-");
    // In code order, so that postings sharing rows always meet them in the same order.
    QStringList codes = accounts;
    codes.sort();
    codes.removeDuplicates();
    QVariantList values {sqlMoney(amount), company, branch, year};
    for (const QString& code : std::as_const(codes))
        values.append(code);
    // COALESCE: a NULL month column written by another program must still receive the amount.
    c.exec(QStringLiteral("UPDATE CTBSALD2 SET %1 = COALESCE(%1, 0) %2 ? "
                          "WHERE S_EMP = ? AND S_FIL = ? AND S_ANO = ? AND S_CON IN (%3)")
               .arg(column, op, placeholders(codes.size())),
           values);
}

QStringList FindAccountsByClassifiers(Connection& c, const QString& plan, const QStringList& classifiers)
{
    if (classifiers.isEmpty())
        return {};
    QVariantList values {plan};
    for (const QString& classifier : classifiers)
        values.append(classifier);
    Query q = c.query(QStringLiteral("SELECT C_CO, C_CL FROM CTBCONTA WHERE C_PC = ? AND C_CL IN (%1)")
                          .arg(placeholders(classifiers.size())),
                      values);
    QHash<QString, QString> codeOf;
    while (q.next())
        codeOf.insert(q.text(1), q.text(0));
    QStringList codes;
    for (const QString& classifier : classifiers)
        if (const QString code = codeOf.value(classifier); !code.isEmpty())
            codes.append(code);
    return codes;
}

LineAccounts ReadLineAccounts(
    Connection& c, const QString& plan, const QString& account, const QString& classifier, const QString& mask)
{
    const QStringList parents = classifier.isEmpty() ? QStringList() : ParentClassifiers(classifier, mask);
    // Two indexed searches in one statement: an OR of both tests would scan the whole plan.
    const QString columns = QStringLiteral("SELECT C_CO, C_CL, C_LA, C_DE, C_CC FROM CTBCONTA WHERE C_PC = ? AND ");
    QString sql = columns + QStringLiteral("C_CO = ?");
    QVariantList values {plan, account};
    if (!parents.isEmpty()) {
        sql +=
            QStringLiteral(" UNION ALL ") + columns + QStringLiteral("C_CL IN (%1)").arg(placeholders(parents.size()));
        values.append(plan);
        for (const QString& parent : parents)
            values.append(parent);
    }
    Query q = c.query(sql, values);
    LineAccounts result;
    QHash<QString, QString> codeOf;
    while (q.next()) {
        const QString code = q.text(0);
        if (code == account) {
            result.found = true;
            result.classifier = q.text(1);
            result.analytic = q.text(2) == QLatin1String("0");
            result.description = q.text(3);
            result.costCentreFlag = q.text(4);
        }
        if (parents.contains(q.text(1)))
            codeOf.insert(q.text(1), code);
    }
    for (const QString& parent : parents)
        if (const QString code = codeOf.value(parent); !code.isEmpty())
            result.parentCodes.append(code);
    return result;
}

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
    // Every parent is looked up, in one read, before the update.
    const QStringList codes = FindAccountsByClassifiers(c, plan, ParentClassifiers(classifier, mask));
    UpdateBalanceRows(c, company, branch, year, month, codes, side, amount, direction);
}

void ApplyLineToBalances(
    Connection& c, const BalanceLine& line, Direction direction, const QString& mask, const QString& plan)
{
    QStringList codes = FindAccountsByClassifiers(c, plan, ParentClassifiers(line.classifier, mask));
    codes.append(line.account);
    UpdateBalanceRows(c, line.company, line.branch, line.year, line.month, codes, line.side, line.amount, direction);
}

} // namespace journal
