#include "registers/ClassifierLevel.h"

namespace registers {

namespace {

struct LevelRule
{
    int from; // 1-based position where the zero tail starts
    const char* tail;
    int level;
    int prefixLength;
};

// Tried in order: the first tail of zeros that the classifier ends with decides.
constexpr LevelRule FourDigitRules[] = {
    {3, "0.00.00.0000", 1, 1},
    {5, "00.00.0000", 2, 3},
    {8, "00.0000", 3, 6},
    {11, "0000", 4, 9},
};
constexpr LevelRule ThreeDigitRules[] = {
    {3, "0.0.00.00.000", 1, 1},
    {5, "0.00.00.000", 2, 3},
    {7, "00.00.000", 3, 5},
    {10, "00.000", 4, 8},
    {13, "000", 5, 11},
};

template <std::size_t N>
ClassifierLevelInfo levelOf(const QString& classifier, const LevelRule (&rules)[N], int deepest, int length)
{
    for (const LevelRule& r : rules) {
        const QLatin1String tail(r.tail);
        if (QStringView(classifier).mid(r.from - 1, tail.size()) == tail)
            return {r.level, r.prefixLength};
    }
    return {deepest, length};
}

} // namespace

std::optional<ClassifierLevelInfo> ClassifierLevel(const QString& classifier, const QString& mask)
{
    if (mask == QLatin1String("9.9.99.99.9999"))
        return levelOf(classifier, FourDigitRules, 5, 14);
    if (mask == QLatin1String("9.9.9.99.99.999"))
        return levelOf(classifier, ThreeDigitRules, 6, 15);
    return std::nullopt;
}

} // namespace registers
