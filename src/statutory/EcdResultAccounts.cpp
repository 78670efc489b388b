/*
 * Works out the balance of each result account as it stood before the closing entries, for this
 * year and for the year before. BuildResultAccountGrid loads the accounts with their balances,
 * then adds back what closingSums finds in the year's closing documents. Only after that does it
 * rebuild the synthetic balances from the analytic ones, so the correction reaches the totals too.
 * The previous year's values come from journal lines alone, through the same closingSums, with
 * ClassifierRangeEnd giving the span of classifiers each synthetic account covers.
 */
#include "statutory/EcdResultAccounts.h"

#include "journal/AccountHierarchy.h"
#include "registers/ClassifierLevel.h"
#include "statutory/EcdGeneration.h"

#include <QHash>

namespace statutory {

namespace {

// The closing lines of one month, restricted to a document list (none: every line), as the sum of
// credits minus debits per access code and classifier.
struct ClosingSums
{
    QHash<QString, Currency> byAccess;
    QList<std::pair<QString, Currency>> byClassifier;
};

ClosingSums closingSums(Connection& c, const EcdParams& p, int year, int month, const QStringList& documents)
{
    QVariantList values {p.plan, p.company, year, month};
    QString sql = QStringLiteral("SELECT C_CO, C_CL, L_D_C, SUM(L_VAL) FROM CTBLANC2, CTBCONTA WHERE C_PC=? AND "
                                 "C_CO=L_CON AND L_EMP=? AND L_ANO=? AND L_MES=?");
    if (!p.consolidate) {
        sql += QStringLiteral(" AND L_FIL=?");
        values.append(p.branch);
    }
    // One placeholder is added per document, and its value is appended in the same order, after
    // the branch if there is one. An empty list leaves the filter out and sums the whole month.
    if (!documents.isEmpty()) {
        QStringList marks;
        for (const QString& d : documents) {
            marks.append(QStringLiteral("?"));
            values.append(d);
        }
        sql += QStringLiteral(" AND L_DOC IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    sql += QStringLiteral(" GROUP BY C_CO, C_CL, L_D_C");
    ClosingSums sums;
    QHash<QString, Currency> byClassifier;
    Query q = c.query(sql, values);
    while (q.next()) {
        // Debit lines ("1") count as negative. An expense of 500 is closed by a credit of 500,
        // which gives +500 here; adding that to its zero balance restores the debit of 500.
        const Currency amount = q.text(2) == QLatin1String("1") ? -q.money(3) : q.money(3);
        sums.byAccess[q.text(0)] += amount;
        // Several access codes can share a classifier, so their amounts are added up before the
        // list is built.
        byClassifier[q.text(1)] += amount;
    }
    for (auto it = byClassifier.cbegin(); it != byClassifier.cend(); ++it)
        sums.byClassifier.append({it.key(), it.value()});
    return sums;
}

} // namespace

QString ClassifierRangeEnd(const QString& classifier, const QString& mask)
{
    const auto level = registers::ClassifierLevel(classifier, mask);
    if (!level)
        return classifier;
    // For 3.1.00.00.0000 with a prefix of three characters, "3.1" is kept and the mask supplies
    // the rest from the same position.
    return classifier.left(level->prefixLength) + mask.mid(level->prefixLength);
}

QList<ResultAccountEntry> BuildResultAccountGrid(Connection& c, const EcdParams& p, const StatutoryProgress& progress)
{
    const int year = EcdYear(p);
    const int m = p.end.mid(3, 2).toInt();
    QString columns = QStringLiteral("C_CO, C_CL, C_LA, C_NA, C_DE, SUM(S_SANT)");
    // Each month adds a debit and a credit column after the six fixed ones, so month 1 is read at
    // indexes 6 and 7, and month 3 at 10 and 11.
    for (int k = 1; k <= m; ++k)
        columns +=
            QStringLiteral(", SUM(%1), SUM(%2)")
                .arg(journal::monthColumn(journal::Side::Debit, k), journal::monthColumn(journal::Side::Credit, k));
    QVariantList values {p.plan, p.company, year};
    QString sql = QStringLiteral("SELECT ") + columns +
        QStringLiteral(" FROM CTBCONTA, CTBSALD2 WHERE C_PC=? AND C_NA IN ('2','3','4') AND S_EMP=? AND "
                       "S_ANO=? AND S_CON=C_CO");
    if (!p.consolidate) {
        sql += QStringLiteral(" AND S_FIL=?");
        values.append(p.branch);
    }
    sql += QStringLiteral(" GROUP BY C_PC, C_CO, C_CL, C_LA, C_NA, C_DE ORDER BY C_PC, C_CO, C_CL, C_LA, C_NA, C_DE");

    QList<ResultAccountEntry> entries;
    Query q = c.query(sql, values);
    while (q.next()) {
        ResultAccountEntry e;
        e.access = q.text(0);
        e.classifier = q.text(1);
        e.analytic = q.text(2) == QLatin1String("0");
        e.nature = q.text(3);
        e.description = q.text(4);
        e.balance = q.money(5);
        for (int k = 0; k < m; ++k)
            e.balance += q.money(6 + 2 * k) - q.money(7 + 2 * k);
        entries.append(e);
    }
    progress.start(int(entries.size()));

    QHash<QString, qsizetype> byAccess;
    QHash<QString, qsizetype> synthetic; // the first synthetic entry of a classifier
    for (qsizetype i = 0; i < entries.size(); ++i) {
        byAccess.insert(entries[i].access, i);
        if (!entries[i].analytic && !synthetic.contains(entries[i].classifier))
            synthetic.insert(entries[i].classifier, i);
    }

    // The year's closing entries taken back out.
    const QStringList documents = EcdClosingDocuments(p);
    // Without this test an empty list would make closingSums return every line of the month, and
    // ordinary postings would be reversed as well.
    if (!documents.isEmpty()) {
        const ClosingSums closing = closingSums(c, p, year, m, documents);
        for (auto it = closing.byAccess.cbegin(); it != closing.byAccess.cend(); ++it) {
            if (const auto found = byAccess.constFind(it.key()); found != byAccess.cend())
                entries[*found].balance += it.value();
        }
    }

    // Synthetic balances: the sum of the analytic balances below, each analytic counted once per ancestor.
    for (ResultAccountEntry& e : entries) {
        // The stored synthetic balances are dropped, since the loop below would otherwise add the
        // analytic amounts on top of them.
        if (!e.analytic)
            e.balance = Currency();
    }
    for (const ResultAccountEntry& e : entries) {
        if (!e.analytic || e.balance.isZero())
            continue;
        for (const QString& ancestor : journal::ParentClassifiers(e.classifier, p.classifierMask)) {
            if (const auto found = synthetic.constFind(ancestor); found != synthetic.cend())
                entries[*found].balance += e.balance;
        }
    }

    // The previous year's values, from its closing documents (none stored: every line of the month).
    const QStringList previousDocuments = EcdPreviousClosingDocuments(p);
    const ClosingSums previous = closingSums(c, p, year - 1, m, previousDocuments);
    for (ResultAccountEntry& e : entries) {
        if (e.analytic) {
            e.previous = previous.byAccess.value(e.access);
        } else {
            // The comparison is on text and includes both ends, so 3.1.02.01.0005 falls between
            // 3.1.00.00.0000 and 3.1.99.99.9999.
            const QString end = ClassifierRangeEnd(e.classifier, p.classifierMask);
            for (const auto& [classifier, amount] : previous.byClassifier) {
                if (classifier >= e.classifier && classifier <= end)
                    e.previous += amount;
            }
        }
        progress.next();
    }
    return entries;
}

} // namespace statutory
