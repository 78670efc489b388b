/*
 * Works out the figures of the revenue and expense statement in memory. RevenueExpenseRows reads
 * the month movements and the closing documents first, then walks the plan's accounts in
 * classifier order, correcting December and adding up groups and result as it goes. Accounts and
 * movements meet by account code.
 */
#include "reports/RevenueExpense.h"

#include "frame/Generic.h"
#include "registers/Balances.h"
#include "registers/ClassifierLevel.h"

namespace reports {

std::array<QString, 3> ClosingDocumentsOfYear(Connection& c, const QString& company, int year)
{
    std::array<QString, 3> out;
    Query q = c.query(QStringLiteral("SELECT SD_DOC1, SD_DOC2, SD_DOC3 FROM SPED_DOCS WHERE SD_EMP = ? AND SD_ANO = ?"),
                      {company, year});
    if (q.next()) {
        for (int i = 0; i < 3; ++i)
            out[std::size_t(i)] = q.text(i).trimmed();
    }
    return out;
}

QHash<QString, MonthAmounts> MonthValues(Connection& c, const RevenueExpenseParams& p)
{
    QString sql = QStringLiteral("SELECT S_CON");
    for (int m = 1; m <= 12; ++m)
        sql += QStringLiteral(", ") + registers::debitColumn(m) + QStringLiteral(", ") + registers::creditColumn(m);
    sql += QStringLiteral(" FROM CTBSALD2 WHERE S_EMP = ? AND S_ANO = ?");
    QVariantList values {p.company, p.year};
    if (!p.consolidate) {
        // The branch's placeholder is the last in the text, so its value is appended last.
        sql += QStringLiteral(" AND S_FIL = ?");
        values.append(p.branch);
    }
    QHash<QString, MonthAmounts> out;
    Query q = c.query(sql, values);
    while (q.next()) {
        // Consolidated, an account has a row per branch and all add into one entry: 500 - 200 in
        // one and 100 - 0 in another give 400.
        MonthAmounts& months = out[q.text(0)];
        // Debit and credit of month m stand at 2m - 1 and 2m in this statement.
        for (int m = 1; m <= 12; ++m)
            months[std::size_t(m - 1)] += q.money(2 * m - 1) - q.money(2 * m);
    }
    return out;
}

ClosingDocumentsPurge closingPurgeOf(Connection& c, const RevenueExpenseParams& p)
{
    // The trial balance's purge over December of one year: the same documents, branches and plan.
    TrialBalanceParams t;
    t.company = p.company;
    t.branch = p.branch;
    // Company, branch and consolidation must match what MonthValues read, or December would lose
    // lines it never contained.
    t.consolidate = p.consolidate;
    t.plan = p.plan;
    t.initial = {12, p.year};
    t.final = {12, p.year};
    t.purgeFinal = p.closingDocuments;
    return ClosingDocumentsPurge(c, t);
}

Purge DecemberClosingPurge(const ClosingDocumentsPurge& purge, const QString& printedClassifier)
{
    return purge.of(printedClassifier);
}

QString monthCellText(Currency amount, bool shown)
{
    if (!shown || amount == Currency())
        return QStringLiteral(" ");
    return FormatMoneyGrouped(amount, 0);
}

RevenueExpenseStatement RevenueExpenseRows(Connection& c, const RevenueExpenseParams& p)
{
    RevenueExpenseStatement out;
    const QHash<QString, MonthAmounts> balances = MonthValues(c, p);
    const ClosingDocumentsPurge purge = closingPurgeOf(c, p);

    // The order by C_CL is what lets the loop compare each account with the last group only.
    Query q =
        c.query(QStringLiteral("SELECT C_CO, C_CL, C_DE FROM CTBCONTA WHERE C_PC = ? AND (C_NA = ? OR C_NA = ? OR "
                               "C_NA = ?) ORDER BY C_PC, C_CL"),
                {p.plan, QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    while (q.next()) {
        RevenueExpenseRow r;
        r.code = q.text(0);
        r.classifier = q.text(1);
        r.description = q.text(2);
        const std::optional<registers::ClassifierLevelInfo> info =
            registers::ClassifierLevel(r.classifier, p.classifierMask);
        r.prefix = info ? r.classifier.left(info->prefixLength) : r.classifier;
        r.levelOne = info && info->level == 1;
        // An account without a balance row gets twelve zeros and still stays in the list.
        r.months = balances.value(r.code);
        const Purge taken = DecemberClosingPurge(purge, r.prefix);
        // Months hold debits minus credits, so removal reverses both signs: -200 with 900 debit
        // and 100 credit purged becomes -1000. This has to precede the year's sum.
        r.months[11] = r.months[11] - taken.debits + taken.credits;
        for (const Currency& m : r.months)
            r.yearSum += m;
        r.prints = r.yearSum != Currency() && keptByLevel(r.classifier, p.classifierMask, p.level);

        const QString key = r.classifier.left(1);
        // Classifiers "3", "3.1" and "4" open two groups, "3" and "4".
        if (out.groups.empty() || out.groups.back().key != key)
            out.groups.push_back({key});
        r.group = int(out.groups.size()) - 1;
        // A level-one account already holds the amounts below it; adding the lower accounts too
        // would count them twice.
        if (r.levelOne) {
            RevenueExpenseGroup& g = out.groups.back();
            g.label = r.description;
            for (std::size_t m = 0; m < 12; ++m) {
                g.subtotal[m] += r.months[m];
                out.result[m] += r.months[m];
            }
        }
        out.rows.push_back(std::move(r));
    }
    return out;
}

} // namespace reports
