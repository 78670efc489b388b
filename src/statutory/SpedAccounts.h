#pragma once

#include "platform/Connection.h"

#include <QHash>
#include <QSet>
#include <QString>

// The account levels and parent codes of the SPED charts (the chart of accounts, the balance sheet
// and the income statement), and the chart rules the MANAD, SINCO and FCONT files share.
namespace statutory {

// The chart plan of the fiscal year (E_PCO), or the fallback when the year has no row or no plan.
QString ManadPlanOfYear(Connection& c, const QString& company, int year, const QString& fallback);

// The SPED nature code of an account by its nature C_NA (its classifier's group): "01" assets,
// "02" liabilities, "04" result (revenue, expense, cost), "09" other; empty for any other nature.
QString SpedNatureCode(const QString& nature);

// The level 1 to 5 of a classifier under the chart format ("1": "9.9.99.99.9999"; otherwise seven
// digits): the lowest group that is not all zeros decides it.
int ManadAccountLevel(const QString& classifier, const QString& chartFormat);

// The classifier of the nearest parent account that exists in the plan, followed by "|"; "|" alone
// when there is none. The candidates are the classifier with one more group set to zeros, nearest
// first, each only when that group is not zeros already, so an account is never its own parent.
QString FindParentAccount(Connection& c, const QString& plan, const QString& classifier, const QString& chartFormat);

// The level of a classifier: the number of its last group that is not all zeros (1 when only the
// first group is set); 0 under a mask other than "9.9.99.99.9999" and "9.9.9.99.99.999".
int SpedAccountLevel(const QString& classifier, const QString& mask);

// The cut code of a classifier: the classifier up to the end of its last non-zero group
// ("1.1.01" for 1.1.01.00.0000); the classifier itself under an unknown mask.
QString SpedCutCode(const QString& classifier, const QString& mask);

enum class ParentCodeForm {
    Full, // the code is a full classifier; the parent is the classifier with groups level.. zeroed
    Cut,  // the code is a cut code; the parent is its first groups up to group level - 1
};

// The parent's code followed by "|", or "|" alone (an empty field) for level 1 or a level outside
// the mask's range. The caller writes the result as a field together with its bar.
QString BuildParentAccountCode(const QString& code, int level, ParentCodeForm form, const QString& mask);

// The aggregation code of an analytic account, as its I052 carries it: the classifier cut to the
// mask's length (14 or 15 characters).
QString SpedAggregationCode(const QString& classifier, const QString& mask);

// The code of a line of the balance sheet (J100) or the income statement (J150): a total (a
// synthetic account) carries its cut code; a detail (an analytic account) the aggregation code of
// its I052, also when its classifier ends in zero groups (1.2.04.01.0000).
QString SpedStatementCode(const QString& classifier, bool analytic, const QString& mask);

// Where a line of J100 or J150 stands among the lines of its block: its parent is the nearest total
// of the block above it, found by the code's leading groups, whatever levels the chart skips; its
// level is its parent's plus one, so every parent is a line of the block one level up. A line with
// no total above it takes the root: no parent at level 1, or (the newer income statement) the
// result line "7" at level 2.
class SpedStatementTree
{
public:
    SpedStatementTree(QString mask, QString rootParent = QString(), int rootLevel = 1);

    // A total written in the block; lines placed afterwards may hang from it.
    void addTotal(const QString& code);

    struct Place
    {
        QString parent; // empty at level 1
        int level = 0;
        bool operator==(const Place&) const = default;
    };
    Place place(const QString& code);

private:
    QString m_mask;
    QString m_rootParent;
    int m_rootLevel;
    QSet<QString> m_totals;
    QHash<QString, Place> m_places;
};

// The nearest existing parent of a classifier in the chart (I050): the first of its full-form
// ancestors, nearest first, that synthetics holds; when none is there, the ancestor of the level rule.
QString SpedExistingParent(const QString& classifier, const QSet<QString>& synthetics, const QString& mask);

} // namespace statutory
