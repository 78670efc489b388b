#include "journal/MonthRecalculation.h"

#include "journal/AccountHierarchy.h"
#include "journal/WriteTransaction.h"
#include "platform/ComparedText.h"
#include "registers/WriterLocks.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

namespace journal {

namespace {

struct PlanAccount
{
    QString classifier;
    bool analytic = false;
};

struct LineGroup
{
    QString account;
    bool debit = false;
    Currency total;
};

struct MonthTotals
{
    Currency debit;
    Currency credit;
    bool null = false; // a column left NULL by another program is written even when the total is zero
};

// A group of the month's lines: their account as the database compares it (trailing blanks do not
// count, a NULL apart from an empty text as GROUP BY keeps it) and their side, the debit ("1") or
// the credit (any other side, as the month's columns take them).
struct GroupKey
{
    QString account;
    bool accountNull = false;
    bool credit = false;
    bool operator<(const GroupKey& o) const
    {
        return std::tie(account, accountNull, credit) < std::tie(o.account, o.accountNull, o.credit);
    }
};

// At most about as many lines as one statement groups on a server: the engine sorts them to group
// them, in memory of its own.
constexpr qint64 kLinesPerGroupedRead = 150000;

// The next text after every text that starts with `prefix` (its last character raised by one).
QString pastPrefix(QString prefix)
{
    prefix.back() = QChar(prefix.back().unicode() + 1);
    return prefix;
}

// The month's lines summed per account and side, in account and side order, in memory that does not
// grow with the month (the engine groups by sorting every line it groups). SQLite hands rows over
// within the process, at little cost each: the month's lines are read as they lie in the month's
// index and summed here. A server's rows cost far more each, so it groups them itself, one block of
// document numbers at a time (through the index of the month's documents, CTBLANC2_01), sorting only
// the lines of those documents; their totals are added up here.
//
// A server's statement groups by the account alone and sums the debits apart: every condition costs
// the engine its evaluation on each line, and one more sort key costs more than a CASE. The month is
// read in blocks of the numbers that start with a prefix of digits ("1": 100 to 199), a block alone
// taking one condition on each line ("STARTING WITH"), several in a row or the last ones to the end of
// the month a range. As many blocks go in one statement as, at the lines per number of the read
// before, make at most kLinesPerGroupedRead lines; a block that alone would exceed it is read in its
// ten blocks one digit longer, with ranges for the texts that start with its prefix but follow it
// with something else than a digit. The texts before "0" and after "9", and the lines without a number
// (only where the month has some: a NULL comes first in the index, so the month's first line in the
// index's order tells), complete the month: every line is read exactly once.
QList<LineGroup> monthLineGroups(Connection& c, const MonthRecalculationRequest& r)
{
    const QString month = QStringLiteral(" FROM CTBLANC2 WHERE L_EMP = ? AND L_FIL = ? AND L_ANO = ? AND L_MES = ?");
    const QVariantList monthKey {r.company, r.branch, r.year, r.month};
    std::map<GroupKey, Currency> totals;
    const auto keyOf = [](const Query& q, bool credit) {
        const QString account = q.text(0);
        return GroupKey {comparedText(account), account.isEmpty() && q.value(0).isNull(), credit};
    };
    if (c.dialect() == Dialect::Sqlite) {
        Query q = c.query(QStringLiteral("SELECT L_CON, L_D_C, L_VAL") + month, monthKey);
        while (q.next())
            totals[keyOf(q, comparedText(q.text(1)) != QLatin1String("1"))] += q.money(2); // a NULL amount is zero
    } else {
        // Adds the account rows of the lines the condition takes; their number of lines.
        const auto addGroups = [&](const QString& documents, const QVariantList& bounds) {
            Query q = c.query(QStringLiteral("SELECT L_CON, SUM(L_VAL), SUM(CASE WHEN L_D_C = '1' THEN L_VAL END), "
                                             "COUNT(*), COUNT(CASE WHEN L_D_C = '1' THEN 1 END)") +
                                  month + QStringLiteral(" AND ") + documents + QStringLiteral(" GROUP BY L_CON"),
                              monthKey + bounds);
            qint64 lines = 0;
            while (q.next()) {
                const qint64 accountLines = q.integer(3);
                const qint64 debitLines = q.integer(4);
                const Currency debit = q.money(2);
                if (debitLines > 0)
                    totals[keyOf(q, false)] += debit;
                if (accountLines > debitLines)
                    totals[keyOf(q, true)] += q.money(1) - debit;
                lines += accountLines;
            }
            return lines;
        };
        const auto startingWith = [&](const QString& prefix) {
            return c.dialect() == Dialect::Firebird
                ? addGroups(QStringLiteral("L_DOC STARTING WITH ?"), {prefix})
                : addGroups(QStringLiteral("L_DOC >= ? AND L_DOC < ?"), {prefix, pastPrefix(prefix)});
        };
        const double linesPerRead = double(r.linesPerGroupedRead > 0 ? r.linesPerGroupedRead : kLinesPerGroupedRead);
        // The lines per number of the last read; unknown (0) before the first and after an empty one.
        double linesPerNumber = 0;
        // Reads every text that starts with `prefix` (every text for an empty one): what comes before
        // its digits, then its ten digit blocks (of 100, 10 or 1 numbers), as many in one statement as
        // fit, the last statement taking what comes after the digits too. A block that does not fit
        // alone is split in turn; while the lines per number are unknown, a block of ten numbers or
        // fewer is read alone and one of a hundred is split.
        const std::function<void(const QString&)> readAll = [&](const QString& prefix) {
            const int unit = prefix.isEmpty() ? 100 : prefix.size() == 1 ? 10 : 1;
            const auto digits = [&](int digit) { return prefix + QChar(QLatin1Char('0').unicode() + digit); };
            if (prefix.isEmpty())
                addGroups(QStringLiteral("L_DOC < ?"), {QStringLiteral("0")});
            else
                addGroups(QStringLiteral("L_DOC >= ? AND L_DOC < ?"), {prefix, digits(0)});
            for (int digit = 0; digit < 10;) {
                const qint64 fitting =
                    linesPerNumber > 0 ? qint64(linesPerRead / (linesPerNumber * unit)) : (unit == 100 ? 0 : 1);
                if (fitting == 0 && unit > 1) {
                    readAll(digits(digit++));
                    continue;
                }
                const int count = int(std::clamp<qint64>(fitting, 1, 10 - digit));
                const bool last = digit + count == 10;
                qint64 lines = 0;
                if (last && prefix.isEmpty())
                    lines = addGroups(QStringLiteral("L_DOC >= ?"), {digits(digit)});
                else if (last)
                    lines = addGroups(QStringLiteral("L_DOC >= ? AND L_DOC < ?"), {digits(digit), pastPrefix(prefix)});
                else if (count == 1)
                    lines = startingWith(digits(digit));
                else
                    lines =
                        addGroups(QStringLiteral("L_DOC >= ? AND L_DOC < ?"), {digits(digit), digits(digit + count)});
                linesPerNumber = double(lines) / (count * unit);
                if (last)
                    return;
                digit += count;
            }
            // The last digit block was split: what comes after the digits is left.
            if (prefix.isEmpty())
                addGroups(QStringLiteral("L_DOC >= ?"), {QStringLiteral(":")});
            else
                addGroups(QStringLiteral("L_DOC >= ? AND L_DOC < ?"), {digits(10), pastPrefix(prefix)});
        };
        readAll(QString());
        bool withoutNumber = false;
        {
            Query first = c.query(QStringLiteral("SELECT L_DOC") + month +
                                      QStringLiteral(" ORDER BY L_EMP, L_FIL, L_ANO, L_MES, L_DOC"),
                                  monthKey);
            withoutNumber = first.next() && first.value(0).isNull();
        }
        if (withoutNumber)
            addGroups(QStringLiteral("L_DOC IS NULL"), {});
    }
    QList<LineGroup> groups;
    groups.reserve(static_cast<qsizetype>(totals.size()));
    for (const auto& [key, total] : totals)
        groups.append({key.account, !key.credit, total});
    return groups;
}

} // namespace

// The rebuild inside the caller's transaction, once the company's writers are held.
static MonthRecalculationResult
recalculateHeld(Connection& c, const MonthRecalculationRequest& r, const RecalculationProgress& progress)
{
    const QString debitColumn = monthColumn(Side::Debit, r.month);
    const QString creditColumn = monthColumn(Side::Credit, r.month);
    const auto report = [&](RecalculationStep step, int done, int total) {
        if (progress)
            progress(step, done, total);
    };

    MonthRecalculationResult result;

    report(RecalculationStep::Zeroing, 0, 1);

    // Everything is read before the first write, so that no cursor is open while rows change.
    const QList<LineGroup> groups = monthLineGroups(c, r);
    QHash<QString, PlanAccount> accounts;
    QHash<QString, QString> codeOfClassifier;
    {
        Query q = c.query(QStringLiteral("SELECT C_CO, C_CL, C_LA FROM CTBCONTA WHERE C_PC = ?"), {r.plan});
        while (q.next()) {
            const QString code = comparedText(q.text(0));
            const QString classifier = q.text(1);
            accounts.insert(code, {classifier, q.text(2) == QLatin1String("0")});
            if (!codeOfClassifier.contains(classifier))
                codeOfClassifier.insert(classifier, code);
        }
    }
    // The month as stored in every balance row of the branch and year.
    std::map<QString, MonthTotals> stored;
    {
        Query q =
            c.query(QStringLiteral("SELECT S_CON, %1, %2 FROM CTBSALD2 WHERE S_EMP = ? AND S_FIL = ? AND S_ANO = ?")
                        .arg(debitColumn, creditColumn),
                    {r.company, r.branch, r.year});
        while (q.next())
            stored.insert_or_assign(comparedText(q.text(0)),
                                    MonthTotals {q.money(1), q.money(2), q.value(1).isNull() || q.value(2).isNull()});
    }
    const auto hasRow = [&](const QString& code) { return stored.find(code) != stored.end(); };
    report(RecalculationStep::Zeroing, 1, 1);

    // Each account's own totals, then those of every analytic account added to its parents. Keyed
    // in code order so that the rows are written in a stable order.
    std::map<QString, MonthTotals> totals;
    const auto add = [&](const QString& code, bool debit, Currency amount) {
        MonthTotals& t = totals[code];
        (debit ? t.debit : t.credit) += amount;
    };
    result.groups = static_cast<int>(groups.size());
    for (int i = 0; i < groups.size(); ++i) {
        report(RecalculationStep::Analytic, i + 1, result.groups);
        const LineGroup& g = groups[i];
        const auto account = accounts.constFind(g.account);
        if (account == accounts.cend())
            result.critique.append(QStringLiteral("Conta: %1 não existe em Conta Contábil.").arg(g.account));
        const bool accountHasRow = hasRow(g.account);
        if (!accountHasRow)
            result.critique.append(QStringLiteral("Conta: %1 não referenciada em Saldos contábeis.").arg(g.account));
        if (!accountHasRow || g.total.isZero())
            continue;
        add(g.account, g.debit, g.total);
        if (account == accounts.cend() || !account->analytic)
            continue;
        for (const QString& parent : ParentClassifiers(account->classifier, r.classifierMask)) {
            const QString code = codeOfClassifier.value(parent);
            if (!code.isEmpty() && hasRow(code))
                add(code, g.debit, g.total);
        }
    }

    // Every row ends at its total (zero for the rows no line reaches); only the rows that differ from
    // what they hold are written, so a month already in line costs no write.
    QList<MonthRowChange> changes;
    for (const auto& [code, held] : stored) {
        const auto found = totals.find(code);
        const MonthTotals target = found == totals.end() ? MonthTotals {} : found->second;
        if (held.null || held.debit != target.debit || held.credit != target.credit)
            changes.append({code, target.debit, target.credit});
    }
    // Many rows a statement: a month whose every row is off is written in a few statements, not
    // one a row.
    const int written = static_cast<int>(changes.size());
    const MonthColumnsWrite write {r.company, r.branch, r.year, r.month, MonthWrite::Set, 4};
    report(RecalculationStep::Synthetic, 0, written);
    for (qsizetype start = 0; start < written; start += kMonthRowsPerStatement) {
        const QList<MonthRowChange> part = changes.mid(start, kMonthRowsPerStatement);
        WriteMonthColumns(c, write, part);
        report(RecalculationStep::Synthetic, static_cast<int>(start + part.size()), written);
    }
    result.rowsWritten = written;
    return result;
}

MonthRecalculationResult
RecalculateMonth(Connection& c, const MonthRecalculationRequest& r, const RecalculationProgress& progress)
{
    MonthRecalculationResult result;
    RunWriteTransactionAndCommit(c, [&] {
        // The company's postings queue on this row: none commits between the rebuild's reads and
        // its writes, and each one after it adds to the rows as rebuilt.
        registers::HoldCompanyWrites(c, r.company);
        result = recalculateHeld(c, r, progress);
    });
    return result;
}

} // namespace journal
