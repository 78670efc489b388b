#include "registers/ClassifierLevel.h"

namespace registers {

namespace {

struct LevelRule
{
    int from; // 0-based position where the zero tail starts
    int level;
    int prefixLength;
};

// A mask's classifier with every digit zero, and the levels by where the tail of zeros that the
// classifier ends with begins: tried in order, the first tail that the classifier ends with
// decides. Each tail is the end of the ones before it.
struct MaskLevels
{
    const char* zeros;
    int length;
    int deepest;
    LevelRule rules[5];
    int ruleCount;
};

constexpr MaskLevels FourDigitLevels {"0.0.00.00.0000", 14, 5, {{2, 1, 1}, {4, 2, 3}, {7, 3, 6}, {10, 4, 9}}, 4};
constexpr MaskLevels ThreeDigitLevels {
    "0.0.0.00.00.000", 15, 6, {{2, 1, 1}, {4, 2, 3}, {6, 3, 5}, {9, 4, 8}, {12, 5, 11}}, 5};

// Called once a row by the reports over the whole chart: the classifier is read once from its end,
// with no string made or compared.
ClassifierLevelInfo levelOf(const QString& classifier, const MaskLevels& mask)
{
    if (classifier.size() < mask.length)
        return {mask.deepest, mask.length};
    // Where the zeros that run to the end of the mask's length begin.
    const QChar* text = classifier.constData();
    int zerosFrom = mask.length;
    while (zerosFrom > 0 && text[zerosFrom - 1] == QLatin1Char(mask.zeros[zerosFrom - 1]))
        --zerosFrom;
    for (int i = 0; i < mask.ruleCount; ++i) {
        if (mask.rules[i].from >= zerosFrom)
            return {mask.rules[i].level, mask.rules[i].prefixLength};
    }
    return {mask.deepest, mask.length};
}

} // namespace

std::optional<ClassifierLevelInfo> ClassifierLevel(const QString& classifier, const QString& mask)
{
    if (mask == QLatin1String("9.9.99.99.9999"))
        return levelOf(classifier, FourDigitLevels);
    if (mask == QLatin1String("9.9.9.99.99.999"))
        return levelOf(classifier, ThreeDigitLevels);
    return std::nullopt;
}

} // namespace registers
