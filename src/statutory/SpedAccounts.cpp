#include "statutory/SpedAccounts.h"

#include "registers/ClassifierLevel.h"

#include <QList>

namespace statutory {

namespace {

// The length of a classifier up to the end of each group, for the two masks.
QList<int> groupEnds(const QString& mask)
{
    if (mask == QLatin1String("9.9.99.99.9999"))
        return {1, 3, 6, 9, 14};
    if (mask == QLatin1String("9.9.9.99.99.999"))
        return {1, 3, 5, 8, 11, 15};
    return {};
}

} // namespace

int SpedAccountLevel(const QString& classifier, const QString& mask)
{
    const auto level = registers::ClassifierLevel(classifier, mask);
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
    if (level < 2 || level > ends.size())
        return QStringLiteral("|");
    const int keep = ends[level - 2];
    if (form == ParentCodeForm::Cut)
        return code.left(keep) + QLatin1Char('|');
    QString zeros = mask.mid(keep);
    zeros.replace(QLatin1Char('9'), QLatin1Char('0'));
    return code.left(keep) + zeros + QLatin1Char('|');
}

} // namespace statutory
