#include "journal/AccountHierarchy.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <span>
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

// The parent levels of a mask, or nothing for a mask whose accounts have no parents.
std::optional<std::span<const ParentLevel>> parentLevels(const QString& mask)
{
    if (mask == kClassifierMask4)
        return std::span<const ParentLevel>(kLevels4);
    if (mask == kClassifierMask5)
        return std::span<const ParentLevel>(kLevels5);
    return std::nullopt;
}

QStringList deriveParents(const QString& classifier, std::span<const ParentLevel> levels)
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

// The lines' accounts read with the codes of their parents in one statement: each parent found by
// the classifier the server derives from the account's, as ParentClassifiers derives it. Where
// every statement and every fetched row costs a call into the server, one statement of a row an
// account takes less than the accounts and then all their parents. Nothing under a mask whose
// parents the server cannot derive.
std::optional<QList<LineAccounts>> readAccountsWithTheirParents(Connection& c,
                                                                const QString& plan,
                                                                const QList<LineAccountRef>& lines,
                                                                const QStringList& codes,
                                                                const QString& mask)
{
    const std::optional<std::span<const ParentLevel>> levels = parentLevels(mask);
    if (!levels)
        return std::nullopt;
    const QString leading = c.dialect() == Dialect::Sqlite ? QStringLiteral("substr(A.C_CL, 1, %1)")
                                                           : QStringLiteral("SUBSTRING(A.C_CL FROM 1 FOR %1)");
    QString sql = QStringLiteral("SELECT A.C_CO, A.C_CL, A.C_LA");
    for (const ParentLevel& level : *levels)
        sql += QStringLiteral(", (SELECT P.C_CO FROM CTBCONTA P WHERE P.C_PC = A.C_PC AND P.C_CL = %1 || '%2' AND "
                              "P.C_CL <> A.C_CL)")
                   .arg(leading.arg(level.kept), QLatin1String(level.zeroes));
    sql += QStringLiteral(" FROM CTBCONTA A WHERE A.C_PC = ? AND A.C_CO IN (%1)").arg(placeholders(codes.size()));
    QVariantList values {plan};
    for (const QString& code : codes)
        values.append(code);
    QHash<QString, LineAccounts> accountOf;
    Query q = c.query(sql, values);
    while (q.next()) {
        LineAccounts a;
        a.found = true;
        a.classifier = q.text(1);
        a.analytic = q.text(2) == QLatin1String("0");
        for (int i = 0; i < int(levels->size()); ++i)
            if (const QString parent = q.text(3 + i); !parent.isEmpty() && !a.parentCodes.contains(parent))
                a.parentCodes.append(parent);
        accountOf.insert(q.text(0), a);
    }
    QList<LineAccounts> result(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        result[i] = accountOf.value(lines[i].account);
    return result;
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

qsizetype balanceStatementRows(qsizetype codes)
{
    constexpr qsizetype kStep = 8;
    return (codes + kStep - 1) / kStep * kStep;
}

void BalanceChanges::add(const QStringList& accounts, Side side, Currency amount, Direction direction)
{
    const Currency signedAmount = direction == Direction::Add ? amount : -amount;
    QStringList codes = accounts;
    codes.removeDuplicates(); // a row receives a line's amount once
    for (const QString& code : std::as_const(codes)) {
        Delta& delta = m_deltas[code];
        (side == Side::Debit ? delta.debit : delta.credit) += signedAmount;
    }
}

void BalanceChanges::apply(Connection& c, const QString& company, const QString& branch, int year, int month) const
{
    QList<MonthRowChange> rows;
    for (auto it = m_deltas.cbegin(); it != m_deltas.cend(); ++it)
        if (!it->debit.isZero() || !it->credit.isZero())
            rows.append({it.key(), it->debit, it->credit});
    WriteMonthColumns(c, {company, branch, year, month, MonthWrite::Add, 2}, rows);
}

void WriteMonthColumns(Connection& c, const MonthColumnsWrite& w, const QList<MonthRowChange>& rows)
{
    const QString debit = monthColumn(Side::Debit, w.month);
    const QString credit = monthColumn(Side::Credit, w.month);
    const bool add = w.mode == MonthWrite::Add;
    const QVariant noRow(QMetaType::fromType<QString>());
    for (qsizetype start = 0; start < rows.size(); start += kMonthRowsPerStatement) {
        const qsizetype count = std::min<qsizetype>(kMonthRowsPerStatement, rows.size() - start);
        // The list is filled up with codes that name no row (NULL) to a multiple of a few rows, so
        // that writes of different sizes share a handful of statement texts, prepared once and
        // kept, instead of one text for every number of rows.
        const qsizetype rowCount = balanceStatementRows(count);
        const auto each = [&](const std::function<void(const MonthRowChange*)>& f) {
            for (qsizetype i = 0; i < rowCount; ++i)
                f(i < count ? &rows[start + i] : nullptr);
        };
        QVariantList values;
        values.reserve(5 * rowCount + 3);
        if (c.dialect() == Dialect::Sqlite) {
            // SQLite joins the rows to a list of their changes, one look-up each, in code order; the
            // CASE form below would compare every row with every code.
            QString list;
            for (qsizetype i = 0; i < rowCount; ++i)
                list += i == 0 ? QStringLiteral("(?, ?, ?)") : QStringLiteral(", (?, ?, ?)");
            each([&](const MonthRowChange* r) {
                values << (r ? QVariant(r->code) : noRow) << sqlMoney(r ? r->debit : Currency(), w.decimals)
                       << sqlMoney(r ? r->credit : Currency(), w.decimals);
            });
            values << w.company << w.branch << w.year;
            const QString set = add ? QStringLiteral("%1 = COALESCE(%1, 0) + D.D_DEB, %2 = COALESCE(%2, 0) + D.D_CRE")
                                    : QStringLiteral("%1 = D.D_DEB, %2 = D.D_CRE");
            c.exec(QStringLiteral("WITH D(D_CON, D_DEB, D_CRE) AS (VALUES %1) UPDATE CTBSALD2 SET %2 FROM D WHERE "
                                  "S_EMP = ? AND S_FIL = ? AND S_ANO = ? AND S_CON = D.D_CON")
                       .arg(list, set.arg(debit, credit)),
                   values);
            continue;
        }
        if (!add) {
            // Firebird merges a list of the rows' new amounts into them, each row found by its key:
            // the CASE form below compares every row with every code, which costs more than the
            // writes themselves once a statement names a hundred rows.
            QString list;
            for (qsizetype i = 0; i < rowCount; ++i)
                list += QStringLiteral("%1SELECT CAST(? AS CHAR(5)) AS V_CON, CAST(? AS NUMERIC(18,%2)) AS V_DEB, "
                                       "CAST(? AS NUMERIC(18,%2)) AS V_CRE FROM RDB$DATABASE")
                            .arg(i == 0 ? QString() : QStringLiteral(" UNION ALL "))
                            .arg(w.decimals);
            each([&](const MonthRowChange* r) {
                values << (r ? QVariant(r->code) : noRow) << sqlMoney(r ? r->debit : Currency(), w.decimals)
                       << sqlMoney(r ? r->credit : Currency(), w.decimals);
            });
            values << w.company << w.branch << w.year;
            c.exec(QStringLiteral("MERGE INTO CTBSALD2 USING (%3) V ON S_EMP = ? AND S_FIL = ? AND S_ANO = ? AND "
                                  "S_CON = V.V_CON WHEN MATCHED THEN UPDATE SET %1 = V.V_DEB, %2 = V.V_CRE")
                       .arg(debit, credit, list),
                   values);
            continue;
        }
        // One text per number of rows, whatever the amounts, so that the prepared statement serves
        // again; a row that moves on one side only receives 0 on the other. The cast gives the
        // parameters a decimal type where the server would take the type of the 0 that ends the CASE.
        QString cases;
        for (qsizetype i = 0; i < rowCount; ++i)
            cases += QStringLiteral(" WHEN ? THEN CAST(? AS NUMERIC(18,%1))").arg(w.decimals);
        for (Currency MonthRowChange::*side : {&MonthRowChange::debit, &MonthRowChange::credit})
            each([&](const MonthRowChange* r) {
                values << (r ? QVariant(r->code) : noRow) << sqlMoney(r ? r->*side : Currency(), w.decimals);
            });
        values << w.company << w.branch << w.year;
        each([&](const MonthRowChange* r) { values << (r ? QVariant(r->code) : noRow); });
        c.exec(QStringLiteral("UPDATE CTBSALD2 SET %1 = COALESCE(%1, 0) + CASE S_CON%3 ELSE 0 END, "
                              "%2 = COALESCE(%2, 0) + CASE S_CON%3 ELSE 0 END "
                              "WHERE S_EMP = ? AND S_FIL = ? AND S_ANO = ? AND S_CON IN (%4)")
                   .arg(debit, credit, cases, placeholders(rowCount)),
               values);
    }
}

namespace {

// The codes of the plan's accounts that bear the classifiers, by classifier, in one read.
QHash<QString, QString> codesByClassifier(Connection& c, const QString& plan, const QStringList& classifiers)
{
    QHash<QString, QString> codeOf;
    if (classifiers.isEmpty())
        return codeOf;
    QVariantList values {plan};
    for (const QString& classifier : classifiers)
        values.append(classifier);
    Query q = c.query(QStringLiteral("SELECT C_CO, C_CL FROM CTBCONTA WHERE C_PC = ? AND C_CL IN (%1)")
                          .arg(placeholders(classifiers.size())),
                      values);
    while (q.next())
        codeOf.insert(q.text(1), q.text(0));
    return codeOf;
}

} // namespace

QStringList FindAccountsByClassifiers(Connection& c, const QString& plan, const QStringList& classifiers)
{
    const QHash<QString, QString> codeOf = codesByClassifier(c, plan, classifiers);
    QStringList codes;
    for (const QString& classifier : classifiers)
        if (const QString code = codeOf.value(classifier); !code.isEmpty())
            codes.append(code);
    return codes;
}

QList<LineAccounts>
ReadLinesAccounts(Connection& c, const QString& plan, const QList<LineAccountRef>& lines, const QString& mask)
{
    QList<LineAccounts> result(lines.size());
    if (lines.isEmpty())
        return result;
    // Each code and parent once, in the order of the lines; a document of many lines names the same
    // few accounts again and again.
    QStringList codes;
    QSet<QString> seen;
    bool classifiersGiven = true;
    for (const LineAccountRef& line : lines) {
        if (!seen.contains(line.account)) {
            seen.insert(line.account);
            codes.append(line.account);
        }
        classifiersGiven = classifiersGiven && !line.classifier.isEmpty();
    }

    if (!classifiersGiven) {
        if (std::optional<QList<LineAccounts>> read = readAccountsWithTheirParents(c, plan, lines, codes, mask))
            return *read;
    }

    // The parents of the lines whose classifier is known; the others wait for the plan's.
    QList<QStringList> parentsOf(lines.size());
    QStringList allParents;
    QSet<QString> parentsSeen;
    QHash<QString, QStringList> parentsOfClassifier;
    const auto addParents = [&](qsizetype i, const QString& classifier) {
        if (classifier.isEmpty()) {
            parentsOf[i].clear();
            return;
        }
        if (const auto known = parentsOfClassifier.constFind(classifier); known != parentsOfClassifier.constEnd()) {
            parentsOf[i] = *known;
            return;
        }
        parentsOf[i] = ParentClassifiers(classifier, mask);
        parentsOfClassifier.insert(classifier, parentsOf[i]);
        for (const QString& parent : std::as_const(parentsOf[i])) {
            if (!parentsSeen.contains(parent)) {
                parentsSeen.insert(parent);
                allParents.append(parent);
            }
        }
    };
    if (classifiersGiven)
        for (qsizetype i = 0; i < lines.size(); ++i)
            addParents(i, lines[i].classifier);

    // With every classifier given, the accounts and their parents come in one read: its first
    // column tells an account of the lines (1) from a parent (2). Two selects rather than an OR, so
    // that each part finds its rows by its own index.
    QString sql = QStringLiteral("SELECT 1, C_CO, C_CL, C_LA FROM CTBCONTA WHERE C_PC = ? AND C_CO IN (%1)")
                      .arg(placeholders(codes.size()));
    QVariantList values {plan};
    for (const QString& code : std::as_const(codes))
        values.append(code);
    if (!allParents.isEmpty()) {
        sql += QStringLiteral(" UNION ALL SELECT 2, C_CO, C_CL, C_LA FROM CTBCONTA WHERE C_PC = ? AND C_CL IN (%1)")
                   .arg(placeholders(allParents.size()));
        values.append(plan);
        for (const QString& parent : std::as_const(allParents))
            values.append(parent);
    }
    QHash<QString, LineAccounts> accountOf;
    QHash<QString, QString> codeOf; // parent classifier -> code
    {
        Query q = c.query(sql, values);
        while (q.next()) {
            if (q.integer(0) == 2) {
                codeOf.insert(q.text(2), q.text(1));
                continue;
            }
            LineAccounts a;
            a.found = true;
            a.classifier = q.text(2);
            a.analytic = q.text(3) == QLatin1String("0");
            accountOf.insert(q.text(1), a);
        }
    }
    for (qsizetype i = 0; i < lines.size(); ++i)
        result[i] = accountOf.value(lines[i].account);

    if (!classifiersGiven) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            addParents(i, lines[i].classifier.isEmpty() ? result[i].classifier : lines[i].classifier);
        codeOf = codesByClassifier(c, plan, allParents);
    }
    for (qsizetype i = 0; i < lines.size(); ++i)
        for (const QString& parent : std::as_const(parentsOf[i]))
            if (const QString code = codeOf.value(parent); !code.isEmpty())
                result[i].parentCodes.append(code);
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
    const std::optional<std::span<const ParentLevel>> levels = parentLevels(mask);
    return levels ? deriveParents(classifier, *levels) : QStringList();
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
