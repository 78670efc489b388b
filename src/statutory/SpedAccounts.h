#pragma once

#include <QString>

// The account levels and parent codes of the SPED charts (the chart of accounts, the balance sheet
// and the income statement).
namespace statutory {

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

} // namespace statutory
