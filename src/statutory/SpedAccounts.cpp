/*
 * Derives levels, parents and shortened codes of ledger accounts from the shape of their
 * classifiers. One group of functions works on a chart format, where "1" means a dotted
 * 14-character code and anything else a plain 7-digit one, and looks parents up in the database.
 * The other works on a dotted mask, using the position where each group ends, and needs no
 * database. The statement tree builds on those same positions, but links a code only to totals
 * registered beforehand.
 */
#include "statutory/SpedAccounts.h"

#include "registers/ClassifierLevel.h"

#include <QList>
#include <QStringList>

namespace statutory {

namespace {

// The length of a classifier up to the end of each group, for the two masks.
QList<int> groupEnds(const QString& mask)
{
    // Each length stops before the dot that follows the group: in "9.9.99.99.9999" the third group
    // ends at 6, so left(6) of "1.1.02.01.0005" is "1.1.02". Any other mask gives an empty list,
    // which callers must treat as having no groups.
    if (mask == QLatin1String("9.9.99.99.9999"))
        return {1, 3, 6, 9, 14};
    if (mask == QLatin1String("9.9.9.99.99.999"))
        return {1, 3, 5, 8, 11, 15};
    return {};
}

} // namespace

QString SpedNatureCode(const QString& nature)
{
    if (nature == QLatin1String("0"))
        return QStringLiteral("01");
    if (nature == QLatin1String("1"))
        return QStringLiteral("02");
    if (nature == QLatin1String("2") || nature == QLatin1String("3") || nature == QLatin1String("4"))
        return QStringLiteral("04");
    if (nature == QLatin1String("5"))
        return QStringLiteral("09");
    // An unlisted nature gives an empty code, which the caller has to handle.
    return {};
}

QString ManadPlanOfYear(Connection& c, const QString& company, int year, const QString& fallback)
{
    const QVariant plan =
        c.scalar(QStringLiteral("SELECT E_PCO FROM CTBEXERC WHERE E_EMP=? AND E_ANO=?"), {company, year});
    // A missing year, a null and a blank plan all end up as the fallback.
    const QString text = Query::asText(plan).trimmed();
    return text.isEmpty() ? fallback : text;
}

// Finds the level by testing whether everything after a group is zero, from the shortest prefix to
// the longest. The order matters: "1.0.00.00.0000" would pass every test, and only the first gives
// its level 1. In the plain format "1120000" fails the first two tests and gives 3.
int ManadAccountLevel(const QString& cl, const QString& chartFormat)
{
    if (chartFormat == QLatin1String("1")) {
        if (cl.mid(2, 12) == QLatin1String("0.00.00.0000"))
            return 1;
        if (cl.mid(4, 10) == QLatin1String("00.00.0000"))
            return 2;
        if (cl.mid(7, 7) == QLatin1String("00.0000"))
            return 3;
        if (cl.mid(10, 4) == QLatin1String("0000"))
            return 4;
        return 5;
    }
    if (cl.mid(1, 6) == QLatin1String("000000"))
        return 1;
    if (cl.mid(2, 5) == QLatin1String("00000"))
        return 2;
    if (cl.mid(3, 4) == QLatin1String("0000"))
        return 3;
    if (cl.mid(4, 3) == QLatin1String("000"))
        return 4;
    return 5;
}

// Returns the nearest ancestor that exists in the plan, followed by "|", or a bare "|" when there
// is none. "1.1.02.01.0005" tries "1.1.02.01.0000", "1.1.02.00.0000", "1.1.00.00.0000" and
// "1.0.00.00.0000" in turn, so a gap in the chart is skipped.
QString FindParentAccount(Connection& c, const QString& plan, const QString& cl, const QString& chartFormat)
{
    QStringList candidates;
    if (chartFormat == QLatin1String("1")) {
        // A group that is already zero adds no candidate, since zeroing it would not lead to a
        // higher account.
        if (cl.mid(10, 4) != QLatin1String("0000"))
            candidates.append(cl.left(10) + QStringLiteral("0000"));
        if (cl.mid(7, 2) != QLatin1String("00"))
            candidates.append(cl.left(7) + QStringLiteral("00.0000"));
        if (cl.mid(4, 2) != QLatin1String("00"))
            candidates.append(cl.left(4) + QStringLiteral("00.00.0000"));
        if (cl.mid(2, 1) != QLatin1String("0"))
            candidates.append(cl.left(2) + QStringLiteral("0.00.00.0000"));
    } else {
        if (cl.mid(4, 3) != QLatin1String("000"))
            candidates.append(cl.left(4) + QStringLiteral("000"));
        if (cl.mid(3, 1) != QLatin1String("0"))
            candidates.append(cl.left(3) + QStringLiteral("0000"));
        if (cl.mid(2, 1) != QLatin1String("0"))
            candidates.append(cl.left(2) + QStringLiteral("00000"));
        if (cl.mid(1, 1) != QLatin1String("0"))
            candidates.append(cl.left(1) + QStringLiteral("000000"));
    }
    for (const QString& candidate : candidates) {
        if (candidate == cl)
            continue;
        const QVariant found =
            c.scalar(QStringLiteral("SELECT C_PC FROM CTBCONTA WHERE C_PC=? AND C_CL=?"), {plan, candidate});
        if (!Query::asText(found).trimmed().isEmpty())
            return candidate + QLatin1Char('|');
    }
    return QStringLiteral("|");
}

int SpedAccountLevel(const QString& classifier, const QString& mask)
{
    const auto level = registers::ClassifierLevel(classifier, mask);
    // Level 0 means that the classifier does not resolve under the mask; real parents start at
    // level 2.
    return level ? level->level : 0;
}

QString SpedCutCode(const QString& classifier, const QString& mask)
{
    const auto level = registers::ClassifierLevel(classifier, mask);
    return level ? classifier.left(level->prefixLength) : classifier;
}

QString BuildParentAccountCode(const QString& code, int level, ParentCodeForm form, const QString& mask)
{
    const QList<int> ends = groupEnds(mask);
    // Level 1 has no parent, and a level beyond the mask's groups, or an unknown mask, has no cut
    // position.
    if (level < 2 || level > ends.size())
        return QStringLiteral("|");
    // The parent ends where group level - 1 ends, at index level - 2. For "1.1.02.00.0000" at
    // level 3 that is 3 characters: Cut gives "1.1|", and Full adds the rest of the mask as zeros,
    // "1.1.00.00.0000|".
    const int keep = ends[level - 2];
    if (form == ParentCodeForm::Cut)
        return code.left(keep) + QLatin1Char('|');
    QString zeros = mask.mid(keep);
    zeros.replace(QLatin1Char('9'), QLatin1Char('0'));
    return code.left(keep) + zeros + QLatin1Char('|');
}

QString SpedAggregationCode(const QString& classifier, const QString& mask)
{
    const QList<int> ends = groupEnds(mask);
    // The last group end is the full mask length, so only characters beyond the mask are dropped.
    return ends.isEmpty() ? classifier : classifier.left(ends.last());
}

QString SpedStatementCode(const QString& classifier, bool analytic, const QString& mask)
{
    // Analytic accounts keep the full code, synthetic ones only their significant groups.
    return analytic ? SpedAggregationCode(classifier, mask) : SpedCutCode(classifier, mask);
}

SpedStatementTree::SpedStatementTree(QString mask, QString rootParent, int rootLevel)
    : m_mask(std::move(mask))
    , m_rootParent(std::move(rootParent))
    , m_rootLevel(rootLevel)
{
}

// Register every total before the first call of place: places are remembered, and a total added
// later does not change one already given.
void SpedStatementTree::addTotal(const QString& code)
{
    m_totals.insert(code);
}

SpedStatementTree::Place SpedStatementTree::place(const QString& code)
{
    if (const auto it = m_places.constFind(code); it != m_places.cend())
        return *it;
    Place p {m_rootParent, m_rootLevel};
    const QList<int> ends = groupEnds(m_mask);
    // The code's leading groups, nearest first; a cut code's own length is not a candidate.
    for (qsizetype i = ends.size() - 1; i >= 0; --i) {
        if (ends[i] >= code.size())
            continue;
        const QString candidate = code.left(ends[i]);
        if (m_totals.contains(candidate)) {
            // The recursion ends because each candidate is shorter than the code it came from.
            p = {candidate, place(candidate).level + 1};
            break;
        }
    }
    m_places.insert(code, p);
    return p;
}

// Climbs from the direct parent towards level 1 and returns the first one among the synthetics. A
// level 4 "1.1.02.01.0000" tries "1.1.02.00.0000", then "1.1.00.00.0000", then "1.0.00.00.0000".
QString SpedExistingParent(const QString& classifier, const QSet<QString>& synthetics, const QString& mask)
{
    const int level = SpedAccountLevel(classifier, mask);
    for (int l = level; l >= 2; --l) {
        const QString candidate = BuildParentAccountCode(classifier, l, ParentCodeForm::Full, mask).chopped(1);
        if (candidate != classifier && synthetics.contains(candidate))
            return candidate;
    }
    // With no match the direct parent is returned although it is not in the set; below level 2 the
    // bare "|" loses its only character and the result is empty.
    return BuildParentAccountCode(classifier, level, ParentCodeForm::Full, mask).chopped(1);
}

} // namespace statutory
