/*
 * Computes a trial balance: one row per account of a plan with opening, debits, credits and
 * closing, and a summary by group. TrialBalanceRows loads the accounts, indexes them by code in
 * CodePositions, lets addBalances add the stored balances, and then takes off the December
 * documents that ClosingDocumentsPurge has summed by classifier. Closing, result, summary and
 * print mark are worked out after that, in this order. The level and movement filters only mark
 * rows and remove none. The balances are read for the initial and the final year alone, so a
 * longer period has to be turned away beforehand with isTrialBalancePeriodAccepted.
 */
#include "reports/TrialBalance.h"

#include "registers/Balances.h"
#include "registers/ClassifierLevel.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace reports {

namespace {

// Named after the width of the last group. Masks are compared as whole texts, and the fixed
// offsets in keptByLevel are counted along these two patterns.
const QString FourDigitMask = QStringLiteral("9.9.99.99.9999");
const QString ThreeDigitMask = QStringLiteral("9.9.9.99.99.999");

int numberOf(const QString& digits)
{
    // Blanks go wherever they stand, so " 3" and "3 " both give 3; an empty rest or a text that is
    // no number gives 0.
    QString kept = digits;
    kept.remove(QLatin1Char(' '));
    return kept.isEmpty() ? 0 : kept.toInt();
}

int deepestLevel(const QString& mask)
{
    if (mask == FourDigitMask)
        return 5;
    if (mask == ThreeDigitMask)
        return 6;
    return 0;
}

// The document numbers of a list, trimmed, without blanks and repeats, in the order typed.
QStringList documentsOf(const QStringList& typed)
{
    QStringList out;
    for (const QString& d : typed) {
        const QString number = d.trimmed();
        if (!number.isEmpty() && !out.contains(number))
            out.append(number);
    }
    return out;
}

bool isTopAccount(const QString& classifier)
{
    // Both tails begin with the zero of the second group: most rows end here.
    if (classifier.size() < 3 || classifier.at(2) != QLatin1Char('0'))
        return false;
    // Cuts off the first digit and its dot: 1.0.00.00.0000 is a top account, 1.1.00.00.0000 is
    // not. The mask is not consulted; the two tails tell the layouts apart.
    const QStringView tail = QStringView(classifier).mid(2);
    return tail == QLatin1String("0.00.00.0000") || tail == QLatin1String("0.0.00.00.000");
}

} // namespace

// Judges by the zeros at the end of the classifier, not by a level number. A mask other than the
// two known ones keeps the row, except under SummaryOnly.
bool keptByLevel(const QString& classifier, const QString& mask, LevelChoice level)
{
    switch (level) {
    case LevelChoice::Complete:
        return true;
    case LevelChoice::SummaryOnly:
        return false;
    case LevelChoice::UpToLevel4:
        // Characters 10 to 13 are the last group: 1.1.02.03.0000 stays and 1.1.02.03.0001 goes.
        // The other mask is also tested on its last group alone, so there five filled groups pass.
        if (mask == FourDigitMask)
            return QStringView(classifier).mid(10, 4) == QLatin1String("0000");
        if (mask == ThreeDigitMask)
            return QStringView(classifier).mid(12, 3) == QLatin1String("000");
        return true;
    case LevelChoice::UpToLevel3:
        // One group more than above must be zero: 1.1.02.00.0000 stays, 1.1.02.03.0000 goes.
        if (mask == FourDigitMask)
            return QStringView(classifier).mid(7, 7) == QLatin1String("00.0000");
        if (mask == ThreeDigitMask)
            return QStringView(classifier).mid(9, 6) == QLatin1String("00.000");
        return true;
    }
    return true;
}

namespace {

bool keptByMovement(const TrialBalanceRow& r, MovementFilter filter)
{
    // Debits and credits are tested apart, so 100 against 100 counts as movement although the
    // result is zero.
    const bool moved = r.debits != Currency() || r.credits != Currency();
    switch (filter) {
    case MovementFilter::All:
        // Even this choice leaves out an account whose four figures are all zero.
        return moved || r.opening != Currency() || r.closing != Currency();
    case MovementFilter::WithMovement:
        return moved;
    case MovementFilter::WithoutMovement:
        return !moved;
    }
    return true;
}

QString resultLabel(const QString& lead, Currency amount)
{
    // Amounts are debits less credits, so a positive one is a loss and a negative one a profit;
    // zero gets the lead alone.
    if (amount > Currency())
        return lead + QStringLiteral(" PREJUIZO");
    if (amount < Currency())
        return lead + QStringLiteral(" LUCRO");
    return lead;
}

// Each account code's row, found without copying the codes: open addressing over the rows' own
// codes, each slot keeping its code's hash so that texts are compared only when hashes match. (A
// QHash of copied codes compared the text of every slot it probed, through QString's general
// comparison: about 7 % of the step at a million lines.)
class CodePositions
{
public:
    explicit CodePositions(const std::vector<TrialBalanceRow>& rows)
        : m_rows(rows)
    {
        // A power of two lets the mask stand in for a division, and at least twice the rows keeps
        // half the slots free, without which slotOf might not end. 1000 rows give 2048 slots.
        std::size_t size = 16;
        while (size < 2 * rows.size())
            size *= 2;
        m_mask = size - 1;
        m_slots.assign(size, Slot {});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::uint32_t hash = hashOf(rows[i].code);
            // A code that comes twice finds its own slot again, so the later row takes it and
            // receives the balances.
            m_slots[slotOf(rows[i].code, hash)] = {hash, int(i)};
        }
    }

    // The row of the code, or -1.
    int find(const QString& code) const { return m_slots[slotOf(code, hashOf(code))].position; }

private:
    struct Slot
    {
        std::uint32_t hash = 0;
        int position = -1;
    };

    static std::uint32_t hashOf(const QString& code) { return std::uint32_t(qHash(code)); }
    // Codes are a few characters: compared in place rather than through QString's general
    // comparison.
    static bool sameText(const QString& a, const QString& b)
    {
        return a.size() == b.size() && std::memcmp(a.constData(), b.constData(), sizeof(QChar) * a.size()) == 0;
    }

    // The slot holding the code, or the free one where it would go.
    std::size_t slotOf(const QString& code, std::uint32_t hash) const
    {
        // Probes slot after slot, wrapping at the end, until the code or a free slot turns up.
        // Entries are not removed, so a free slot proves that the code is absent.
        std::size_t at = hash & m_mask;
        for (;;) {
            const Slot& s = m_slots[at];
            if (s.position < 0 || (s.hash == hash && sameText(m_rows[std::size_t(s.position)].code, code)))
                return at;
            at = (at + 1) & m_mask;
        }
    }

    // A reference, not a copy: the rows must outlive this table and keep their order and codes
    // while it is in use. addBalances changes only their amounts.
    const std::vector<TrialBalanceRow>& m_rows;
    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
};

// Adds the period's figures of the balance rows to the rows of their accounts, over the branches:
// SI from the initial year's opening and months before the initial month, D and C from the months
// of the period in each year. Balance rows of accounts outside the list are passed over.
void addBalances(Connection& c,
                 const TrialBalanceParams& p,
                 const CodePositions& positionOf,
                 std::vector<TrialBalanceRow>& rows)
{
    QString sql = QStringLiteral("SELECT S_CON, S_ANO, S_SANT");
    for (int m = 1; m <= 12; ++m)
        sql += QStringLiteral(", ") + registers::debitColumn(m);
    for (int m = 1; m <= 12; ++m)
        sql += QStringLiteral(", ") + registers::creditColumn(m);
    sql += QStringLiteral(" FROM CTBSALD2 WHERE S_EMP = ?");
    QVariantList values {p.company};
    // When consolidating, the branch condition falls away and an account comes back once per
    // branch; the additions below join those rows.
    if (!p.consolidate) {
        sql += QStringLiteral(" AND S_FIL = ?");
        values.append(p.branch);
    }
    const bool oneYear = p.initial.year == p.final.year;
    if (oneYear) {
        sql += QStringLiteral(" AND S_ANO = ?");
        values.append(p.initial.year);
    } else {
        sql += QStringLiteral(" AND (S_ANO = ? OR S_ANO = ?)");
        values.append(p.initial.year);
        values.append(p.final.year);
    }

    Query q = c.query(sql, values);
    QString code; // each row's account code, looked up in a string kept from row to row
    while (q.next()) {
        q.textInto(0, code);
        const int at = positionOf.find(code);
        if (at < 0)
            continue;
        TrialBalanceRow& r = rows[std::size_t(at)];
        // The columns stand where this statement names them: S_SANT at 2, the debits from 3, the
        // credits from 15.
        std::array<Currency, 25> amounts;
        q.amounts(2, amounts);
        registers::BalanceRow b;
        b.opening = amounts[0];
        // amounts[0] is the opening, 1 to 12 are the debits and 13 to 24 the credits, following
        // the order of the SELECT list.
        for (std::size_t m = 0; m < 12; ++m) {
            b.debits[m] = amounts[1 + m];
            b.credits[m] = amounts[13 + m];
        }
        const int year = int(q.integer(1));
        registers::MonthMovement moved;
        // For 11/2023 to 02/2024 the 2023 row gives the opening through October and the movement
        // of November and December. The 2024 row adds January and February only; adding its own
        // opening too would count the earlier balance twice.
        if (year == p.initial.year) {
            r.opening += registers::AccountBalanceThroughMonth(b, p.initial.month - 1);
            moved = registers::MovementOfMonths(b, p.initial.month, oneYear ? p.final.month : 12);
        } else if (year == p.final.year) {
            moved = registers::MovementOfMonths(b, 1, p.final.month);
        }
        r.debits += moved.debits;
        r.credits += moved.credits;
    }
}

} // namespace

std::optional<PeriodMonth> parsePeriodMonth(const QString& text)
{
    bool digits = false;
    for (const QChar ch : text)
        digits = digits || ch.isDigit();
    if (!digits)
        return std::nullopt;
    // Reads fixed places, "03/2024" as 3 and 2024. A blank part becomes 0: "  /2024" gives month
    // 0, which isCoherentPeriodMonth refuses.
    return PeriodMonth {numberOf(text.mid(0, 2)), numberOf(text.mid(3, 4))};
}

QString periodMonthText(const PeriodMonth& p)
{
    // Zero-filled to fixed widths, so parsePeriodMonth finds month and year at the same places
    // when the text is read back.
    return QStringLiteral("%1/%2").arg(p.month, 2, 10, QLatin1Char('0')).arg(p.year, 4, 10, QLatin1Char('0'));
}

bool isCoherentPeriodMonth(const PeriodMonth& p)
{
    return p.month >= 1 && p.month <= 12 && p.year >= 2000 && p.year <= 2030;
}

bool isTrialBalancePeriodAccepted(const PeriodMonth& initial, const PeriodMonth& final)
{
    if (initial.year == final.year)
        return true;
    if (final.year < initial.year || final.year > initial.year + 1)
        return false;
    // Counts the months across the turn of the year: 11/2023 to 02/2024 is 13 - 11 + 2 = 4. From
    // 02/2023 to 02/2024 it is 13 and refused, to 01/2024 it is 12 and accepted.
    return 13 - initial.month + final.month <= 12;
}

QString classifierRangeBound(const QString& typed)
{
    if (typed.isEmpty() || typed.at(0) == QLatin1Char(' ') || typed.at(0) == QLatin1Char('0'))
        return QString();
    // Places left blank become zeros, so that the bound has the full shape of a stored classifier:
    // "1.1.  .  .    " gives 1.1.00.00.0000. The empty result above stands for no bound.
    QString bound = typed;
    bound.replace(QLatin1Char(' '), QLatin1Char('0'));
    return bound;
}

Currency TrialBalanceSummary::resultOfPeriod() const
{
    // The groups carry their sign, so a plain sum is enough: costs 300, expenses 200 and revenue
    // -400 give 100, a loss.
    return period(SummaryGroup::Costs) + period(SummaryGroup::Expenses) + period(SummaryGroup::Revenue);
}

Currency TrialBalanceSummary::accumulatedResult() const
{
    return balance(SummaryGroup::Costs) + balance(SummaryGroup::Expenses) + balance(SummaryGroup::Revenue);
}

Currency TrialBalanceSummary::difference() const
{
    // Debit balances are positive and credit balances negative, so groups that agree add up to
    // zero; anything else is the amount by which they are apart.
    Currency sum;
    for (const Currency& a : accumulated)
        sum += a;
    return sum;
}

QString periodResultLabel(Currency amount)
{
    return resultLabel(QStringLiteral("RESULTADO NO PERIODO:"), amount);
}

QString accumulatedResultLabel(Currency amount)
{
    return resultLabel(QStringLiteral("RESULTADO ACUMULADO:"), amount);
}

QString summaryGroupKey(const QString& groupName)
{
    QString name = groupName;
    // Blanks go before the cut, so "C U S T O" and "CUSTO" both give "CUS". Case is kept and
    // matters in the comparison with SummaryKeys.
    name.remove(QLatin1Char(' '));
    return name.left(3);
}

ClosingDocumentsPurge::ClosingDocumentsPurge(Connection& c, const TrialBalanceParams& p)
{
    struct YearDocuments
    {
        int year;
        QStringList documents;
    };
    QList<YearDocuments> years;
    const bool oneYear = p.initial.year == p.final.year;
    if (oneYear) {
        // Both lists name documents of the same year: each document counts once.
        if (p.final.month == 12)
            years.append({p.initial.year, documentsOf(p.purgeInitial + p.purgeFinal)});
    } else {
        // A period that runs into the next year takes in December of its first year, so these
        // documents count without a look at the month.
        years.append({p.initial.year, documentsOf(p.purgeInitial)});
        if (p.final.month == 12)
            years.append({p.final.year, documentsOf(p.purgeFinal)});
    }
    // A year without documents would produce an empty IN list, which is no valid SQL. With no year
    // left, the query is skipped and nothing is purged.
    years.removeIf([](const YearDocuments& y) { return y.documents.isEmpty(); });
    if (years.isEmpty())
        return;

    QString sql =
        QStringLiteral("SELECT C_CL, L_D_C, SUM(L_VAL) FROM CTBLANC2, CTBCONTA WHERE L_EMP = ? AND L_MES = 12");
    QVariantList values {p.company};
    QStringList yearConditions;
    // Values must follow the marks: each year, then its documents, and after the loop the branch
    // and the plan. Two documents give (L_ANO = ? AND L_DOC IN (?, ?)).
    for (const YearDocuments& y : years) {
        QStringList marks;
        values.append(y.year);
        for (const QString& d : y.documents) {
            marks.append(QStringLiteral("?"));
            values.append(d);
        }
        yearConditions.append(QStringLiteral("(L_ANO = ? AND L_DOC IN (") + marks.join(QStringLiteral(", ")) +
                              QStringLiteral("))"));
    }
    // The outer brackets hold the years together; without them AND would bind tighter and the
    // other conditions would apply to one year only.
    sql += QStringLiteral(" AND (") + yearConditions.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    if (!p.consolidate) {
        sql += QStringLiteral(" AND L_FIL = ?");
        values.append(p.branch);
    }
    sql += QStringLiteral(" AND C_PC = ? AND C_CO = L_CON GROUP BY C_CL, L_D_C");
    values.append(p.plan);

    QHash<QString, Purge> byClassifier;
    Query q = c.query(sql, values);
    while (q.next()) {
        Purge& amounts = byClassifier[q.text(0)];
        const Currency sum = q.money(2);
        // L_D_C of 1 is a debit, and whatever else stands there counts as a credit. A classifier
        // may come once per side, which is why the sums gather in a hash first.
        if (q.text(1).trimmed() == QLatin1String("1"))
            amounts.debits += sum;
        else
            amounts.credits += sum;
    }
    for (auto it = byClassifier.cbegin(); it != byClassifier.cend(); ++it)
        m_entries.push_back({it.key(), it.value()});
    // of() searches by halves and needs exactly this order; the hash has none.
    std::sort(
        m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.classifier < b.classifier; });
}

Purge ClosingDocumentsPurge::of(const QString& prefix) const
{
    Purge sum;
    // Classifiers with the same beginning lie side by side in the sorted list, so the sum starts
    // at the first one not below the prefix and stops at the first that no longer begins with it.
    // For "1.1." that is the first entry under 1.2.
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), prefix, [](const Entry& e, const QString& key) {
        return e.classifier < key;
    });
    for (; it != m_entries.end() && it->classifier.startsWith(prefix); ++it) {
        sum.debits += it->amounts.debits;
        sum.credits += it->amounts.credits;
    }
    return sum;
}

TrialBalance TrialBalanceRows(Connection& c, const TrialBalanceParams& p)
{
    // Month 0, as a blank field is parsed, must stop here: the months choose which columns are
    // added up.
    if (p.initial.month < 1 || p.initial.month > 12 || p.final.month < 1 || p.final.month > 12)
        throw std::invalid_argument("trial balance period month outside 1..12");

    TrialBalance out;
    // Filled only from the company's row in CTBPARA2; the default names above are not turned into
    // keys.
    std::array<QString, 6> keys;
    out.summary.groupNames = {QStringLiteral("ATIVO"),
                              QStringLiteral("PASSIVO"),
                              QStringLiteral("RECEITA"),
                              QStringLiteral("DESPESAS"),
                              QStringLiteral("CUSTO"),
                              QStringLiteral("RESULTADO")};
    {
        Query q = c.query(QStringLiteral("SELECT CTB_NAT1, CTB_NAT2, CTB_NAT3, CTB_NAT4, CTB_NAT5, CTB_NAT6 FROM "
                                         "CTBPARA2 WHERE C_COD = ?"),
                          {p.company});
        if (q.next()) {
            for (int i = 0; i < 6; ++i) {
                out.summary.groupNames[i] = q.text(i);
                // Position counts: CTB_NAT1 belongs to the accounts that begin with 1, and so on
                // up to 6, looked up below as keys[digit - 1].
                keys[i] = summaryGroupKey(q.text(i));
            }
        }
    }

    QString where = QStringLiteral(" FROM CTBCONTA WHERE C_PC = ?");
    QVariantList values {p.plan};
    // A range narrows the summary too, since it is filled from the rows loaded here: a lower bound
    // of 1.1.00.00.0000 leaves out the top account 1.0.00.00.0000 and with it that group's
    // amounts.
    if (!p.classifierFrom.isEmpty()) {
        where += QStringLiteral(" AND C_CL >= ?");
        values.append(p.classifierFrom);
    }
    if (!p.classifierTo.isEmpty()) {
        where += QStringLiteral(" AND C_CL <= ?");
        values.append(p.classifierTo);
    }
    {
        Query q =
            c.query(QStringLiteral("SELECT C_CO, C_CL, C_DE") + where + QStringLiteral(" ORDER BY C_PC, C_CL"), values);
        while (q.next()) {
            TrialBalanceRow& r = out.rows.emplace_back();
            r.code = q.text(0);
            r.classifier = q.text(1);
            r.description = q.text(2);
        }
    }
    // Made once the list is complete, because it keeps positions of rows.
    const CodePositions positionOf(out.rows);
    // D and C gather the balance rows' movement first; the purge then comes off them.
    addBalances(c, p, positionOf, out.rows);
    const ClosingDocumentsPurge purge(c, p);
    const int deepest = deepestLevel(p.classifierMask);

    for (TrialBalanceRow& r : out.rows) {
        const std::optional<registers::ClassifierLevelInfo> info =
            registers::ClassifierLevel(r.classifier, p.classifierMask);
        // A classifier the mask cannot place gets level 0, counts as a last level and uses its
        // whole text as prefix.
        r.level = info ? info->level : 0;
        r.lastLevel = !info || info->level == deepest;
        r.prefix = info ? r.classifier.left(info->prefixLength) : r.classifier;
        if (!purge.isEmpty()) {
            // Purged amounts are held under the classifiers of the accounts posted to. Taking them
            // by prefix makes a summary account lose the same amounts as the accounts below it.
            const Purge taken = purge.of(r.prefix);
            r.purgedDebits = taken.debits;
            r.purgedCredits = taken.credits;
        }
        r.debits -= r.purgedDebits;
        r.credits -= r.purgedCredits;
        // Opening 100, debits 50 of which 10 are purged, and credits 30 give a closing of 100 + 40
        // - 30 = 110 and a result of 10.
        r.closing = r.opening + r.debits - r.credits;
        r.result = r.debits - r.credits;

        if (isTopAccount(r.classifier)) {
            const int digit = r.classifier.at(0).digitValue();
            // Keeps the index into keys within bounds; digitValue is -1 for a character that is no
            // digit.
            if (digit >= 1 && digit <= 6) {
                for (std::size_t g = 0; g < SummaryKeys.size(); ++g) {
                    if (keys[digit - 1] == QLatin1String(SummaryKeys[g])) {
                        // Assigned, not added: the top account's own figures stand for its whole
                        // group. The key, not the digit, decides which group that is.
                        out.summary.periodResult[g] = r.result;
                        out.summary.accumulated[g] = r.closing;
                    }
                }
            }
        }
        // Comes last because the movement test reads the figures left after the purge. Rows that
        // do not print stay in the list with their amounts.
        r.prints = keptByMovement(r, p.movement) && keptByLevel(r.classifier, p.classifierMask, p.level);
    }
    return out;
}

} // namespace reports
