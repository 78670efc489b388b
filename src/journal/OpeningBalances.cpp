/*
 * Reads, changes and rebuilds the opening balances kept in S_SANT of CTBSALD2, one row per
 * account, branch and year. A single change is checked first against the chart and the balance
 * table, then written as a difference to the account and to the parents found through its
 * classifier. The rebuild works from the other end: it sums the analytic rows in memory, zeroes
 * the synthetic ones and adds the sums. Both writers take the company's hold inside their
 * transaction before reading any balance, so the figures they compute from stay current until the
 * commit.
 */
#include "journal/OpeningBalances.h"

#include "journal/AccountHierarchy.h"
#include "journal/WriteTransaction.h"
#include "registers/WriterLocks.h"

#include <QHash>

#include <map>
#include <optional>

namespace journal {

namespace {

const QString kNotFound = QStringLiteral("Conta Contabil não encontada !");
const QString kSynthetic = QStringLiteral("Conta Contabil não permite Lançamento");
const QString kNoRow = QStringLiteral("Conta Contabil não encontrada neste Exercício...");

// Nothing means that the branch has no row for the account in that year, which callers must tell
// apart from a stored zero.
std::optional<Currency> storedOpening(Connection& c, const OpeningBalanceKey& key, const QString& account)
{
    Query q =
        c.query(QStringLiteral("SELECT S_SANT FROM CTBSALD2 WHERE S_EMP = ? AND S_FIL = ? AND S_ANO = ? AND S_CON = ?"),
                {key.company, key.branch, key.year, account});
    if (!q.next())
        return std::nullopt;
    return q.money(0);
}

// COALESCE is needed because NULL plus an amount is NULL in SQL, which would lose the amount. An
// account without a row matches nothing and is passed over silently, so a parent missing from the
// branch does not stop the others.
void addToOpening(Connection& c, const OpeningBalanceKey& key, const QString& account, Currency amount)
{
    c.exec(QStringLiteral("UPDATE CTBSALD2 SET S_SANT = COALESCE(S_SANT, 0) + ? WHERE S_EMP = ? AND S_FIL = ? AND "
                          "S_ANO = ? AND S_CON = ?"),
           {sqlMoney(amount, 4), key.company, key.branch, key.year, account});
}

} // namespace

OpeningBalanceAccount ReadOpeningBalanceAccount(Connection& c, const OpeningBalanceKey& key, const QString& account)
{
    OpeningBalanceAccount result;
    Query q = c.query(QStringLiteral("SELECT C_DE, C_CL, C_LA FROM CTBCONTA WHERE C_PC = ? AND C_CO = ?"),
                      {key.plan, account});
    if (!q.next()) {
        result.message = kNotFound;
        return result;
    }
    if (q.text(2) != QLatin1String("0")) {
        result.message = kSynthetic;
        return result;
    }
    // A second query runs while q still stands on the account's row; q must stay there, as the
    // description and classifier are taken from it below.
    const std::optional<Currency> opening = storedOpening(c, key, account);
    if (!opening) {
        result.message = kNoRow;
        return result;
    }
    result.description = q.text(0);
    result.classifier = q.text(1);
    result.opening = *opening;
    return result;
}

OpeningBalanceChange
ChangeOpeningBalance(Connection& c, const OpeningBalanceKey& key, const QString& account, Currency newOpening)
{
    OpeningBalanceChange change;
    const OpeningBalanceAccount found = ReadOpeningBalanceAccount(c, key, account);
    if (!found.ok()) {
        change.message = found.message;
        return change;
    }
    // The account itself comes first, then those parents whose classifier leads to an account of
    // the plan; a level without one is skipped.
    QStringList codes {account};
    for (const QString& parent : ParentClassifiers(found.classifier, key.classifierMask)) {
        const QString code = FindAccountByClassifier(c, key.plan, parent);
        if (!code.isEmpty())
            codes.append(code);
    }

    RunWriteTransaction(c, [&] {
        // The body may be run again after a conflict, so what an earlier run left in the result is
        // dropped first.
        change = OpeningBalanceChange();
        registers::HoldCompanyWrites(c, key.company);
        const std::optional<Currency> stored = storedOpening(c, key, account);
        if (!stored) {
            change.message = kNoRow;
            return WriteOutcome::RollBack;
        }
        // With 100.00 stored and 130.00 asked for, the delta is 30.00, and a parent at 500.00 goes
        // to 530.00. An unchanged value gives zero and commits without an update.
        change.delta = newOpening - *stored;
        if (!change.delta.isZero()) {
            for (const QString& code : codes)
                addToOpening(c, key, code, change.delta);
        }
        return WriteOutcome::Commit;
    });
    return change;
}

// The rebuild inside the caller's transaction, once the company's writers are held.
static int rebuildSyntheticOpenings(Connection& c, const OpeningBalanceKey& key, const OpeningRebuildProgress& progress)
{
    QHash<QString, QString> codeOfClassifier;
    {
        Query q = c.query(QStringLiteral("SELECT C_CO, C_CL FROM CTBCONTA WHERE C_PC = ? ORDER BY C_CO"), {key.plan});
        while (q.next()) {
            // Where accounts share a classifier, the lowest code wins, because the rows come
            // ordered by C_CO and later ones are ignored.
            if (!codeOfClassifier.contains(q.text(1)))
                codeOfClassifier.insert(q.text(1), q.text(0));
        }
    }
    struct AnalyticRow
    {
        QString classifier;
        Currency opening;
    };
    QList<AnalyticRow> analytic;
    {
        // The join leaves out analytic accounts without a balance row in this branch and year, so
        // they count neither in the sums nor in the total.
        Query q = c.query(QStringLiteral("SELECT C_CL, S_SANT FROM CTBCONTA, CTBSALD2 WHERE C_PC = ? AND C_LA = ? AND "
                                         "S_EMP = ? AND S_FIL = ? AND S_ANO = ? AND S_CON = C_CO ORDER BY C_CO"),
                          {key.plan, QStringLiteral("0"), key.company, key.branch, key.year});
        while (q.next())
            analytic.append({q.text(0), q.money(1)});
    }

    // The parents' new openings are summed exactly here, then each written once.
    std::map<QString, Currency> sums;
    const int total = static_cast<int>(analytic.size());
    for (int i = 0; i < total; ++i) {
        // Reported before the row is rolled up and for zero openings too, so the count runs from 1
        // to the total without gaps. The transaction is open during the call.
        if (progress)
            progress(i + 1, total);
        if (analytic[i].opening.isZero())
            continue;
        for (const QString& parent : ParentClassifiers(analytic[i].classifier, key.classifierMask)) {
            const QString code = codeOfClassifier.value(parent);
            if (!code.isEmpty())
                sums[code] += analytic[i].opening;
        }
    }

    // Zeroing must come before the additions, since addToOpening adds to what is stored. Synthetic
    // accounts that received no sum stay at zero. Openings of 100.00 and -40.00 under one parent
    // leave it at 60.00, whatever it held before.
    c.exec(QStringLiteral("UPDATE CTBSALD2 SET S_SANT = 0 WHERE S_EMP = ? AND S_FIL = ? AND S_ANO = ? AND S_CON IN "
                          "(SELECT C_CO FROM CTBCONTA WHERE C_PC = ? AND C_LA = ?)"),
           {key.company, key.branch, key.year, key.plan, QStringLiteral("1")});
    for (const auto& [code, sum] : sums)
        addToOpening(c, key, code, sum);
    return total;
}

int RebuildSyntheticOpeningBalances(Connection& c, const OpeningBalanceKey& key, const OpeningRebuildProgress& progress)
{
    int total = 0;
    RunWriteTransactionAndCommit(c, [&] {
        // Held before the first read, so that no opening changes between its being summed and the
        // parents being written.
        registers::HoldCompanyWrites(c, key.company);
        total = rebuildSyntheticOpenings(c, key, progress);
    });
    return total;
}

} // namespace journal
