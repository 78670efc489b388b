#pragma once

#include <QString>

#include <optional>

namespace registers {

// The level of an account in its chart and the part of its classifier that names that level.
struct ClassifierLevelInfo
{
    int level = 0;        // 1 for the first group; the deepest level is that of a posting account
    int prefixLength = 0; // characters of the classifier printed for that level ("1.1.01" for level 3)
    bool operator==(const ClassifierLevelInfo&) const = default;
};

// The level is the number of the last group that is not all zeros, counting the first group as 1.
// Known only under the two classifier masks "9.9.99.99.9999" and "9.9.9.99.99.999"; any other mask
// gives nothing.
std::optional<ClassifierLevelInfo> ClassifierLevel(const QString& classifier, const QString& mask);

} // namespace registers
