/*
 * Pins the text rules of the MANAD blocks with tables of input and expected output, without a
 * database or a file. The tests call free functions that turn amounts, field lists, classifiers
 * and payroll codes into what a line carries. They share no state, so their order does not matter,
 * and a failing row of a table prints its input while the rest still run.
 */
#include "statutory/ManadBlocks.h"

#include <gtest/gtest.h>

using namespace statutory;

namespace {

Currency money(const char* text)
{
    Currency c;
    Currency::fromText(QString::fromLatin1(text), c);
    return c;
}

} // namespace

// ManadAmount drops the sign and SpedIndicator keeps it: -1234.5 gives "1234,50" and "C". The
// indicator follows the amount before rounding, so -0.004 is written "0" yet stays "C". Zero has
// no decimals, while 0.005 rounds up to "0,01".
TEST(ManadRules, AmountsRoundingToZeroAreWrittenZeroAndTheSignNever)
{
    struct Case
    {
        const char* amount;
        const char* text;
        const char* indicator;
    } cases[] = {
        {"0", "0", "D"},
        {"0.004", "0", "D"},
        {"-0.004", "0", "C"},
        {"0.005", "0,01", "D"},
        {"-1234.5", "1234,50", "C"},
        {"1234.5", "1234,50", "D"},
        {"1000000", "1000000,00", "D"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ManadAmount(money(c.amount)), QLatin1String(c.text)) << c.amount;
        EXPECT_EQ(SpedIndicator(money(c.amount)), QLatin1String(c.indicator)) << c.amount;
    }
}

TEST(ManadRules, LinesJoinFieldsWithoutOuterBarsAndBlankTheBarsInsideTexts)
{
    EXPECT_EQ(ManadLine({QStringLiteral("0001"), QStringLiteral("0")}), QLatin1String("0001|0"));
    // An empty last field still leaves its bar, so the count of fields can be read from the line.
    EXPECT_EQ(ManadLine({QStringLiteral("I005"), QStringLiteral("G"), QString()}), QLatin1String("I005|G|"));
    // The bar, the carriage return and the line feed become one blank apiece, hence the two blanks
    // before C.
    EXPECT_EQ(ManadLine({QStringLiteral("K150"), QStringLiteral("A|B\r\nC")}), QLatin1String("K150|A B  C"));
}

TEST(ManadRules, NatureCodesOfTheChart)
{
    // 3 and 4 share the code "4", so the mapping cannot be reversed; 6 gives an empty text.
    const char* cases[][2] = {{"0", "1"}, {"1", "2"}, {"2", "5"}, {"3", "4"}, {"4", "4"}, {"5", "9"}, {"6", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(ManadNatureCode(QLatin1String(c[0])), QLatin1String(c[1])) << c[0];
}

TEST(ManadRules, LevelsUnderBothChartFormats)
{
    // The level is the place of the last group that is not all zeros, not the number of set
    // groups. An empty format reads 1101000 digit by digit as "2" does: the fourth digit is set,
    // hence 4.
    struct Case
    {
        const char* classifier;
        const char* format;
        int level;
    } cases[] = {
        {"1.0.00.00.0000", "1", 1},
        {"1.1.00.00.0000", "1", 2},
        {"1.1.01.00.0000", "1", 3},
        {"1.1.01.01.0000", "1", 4},
        {"1.1.01.01.0001", "1", 5},
        // A group of zeros under a set one still counts as set.
        {"1.0.01.00.0000", "1", 3},
        {"1000000", "2", 1},
        {"1100000", "2", 2},
        {"1110000", "2", 3},
        {"1111000", "2", 4},
        {"1111001", "2", 5},
        {"1101000", "", 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ManadAccountLevel(QLatin1String(c.classifier), QLatin1String(c.format)), c.level)
            << c.classifier << " format " << c.format;
}

TEST(ManadRules, PayrollCategories)
{
    // A code outside the mapping comes back unchanged, as 999 does, and an empty one stays empty.
    const char* cases[][2] = {{"101", "01"},
                              {"103", "07"},
                              {"105", "04"},
                              {"202", "02"},
                              {"721", "05"},
                              {"104", "06"},
                              {"722", "11"},
                              {"701", "13"},
                              {"999", "999"},
                              {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(MapPayrollCategory(QLatin1String(c[0])), QLatin1String(c[1])) << c[0];
}

TEST(ManadRules, K300IndicatorsByFlagsAndClass)
{
    // Code, blank, E_INS, E_IRR, E_IRRF_FERIAS, E_FGT, class: as the events list holds them.
    const QStringList events = {
        QStringLiteral("001 SSNS1"),
        QStringLiteral("002 NNSN0"),
        QStringLiteral("004 SNNN4"),
        QStringLiteral("005 NNNN5"),
        QStringLiteral("011 SNNN11"),
        QStringLiteral("012 SNNN12"),
        QStringLiteral("015 SNNN15"),
        QStringLiteral("020 NNNN0"),
        QStringLiteral("500 SNNN0"),
        QStringLiteral("501 NSNN15"),
        QStringLiteral("600 S  N4"),
    };
    // A set income-tax flag gives "1" in 001 but "2" in 501, on the two sides of code 500. Class
    // 15 gives "2" for both indicators though the income-tax flag of 015 is N.
    struct Case
    {
        const char* code;
        bool thirteenth;
        const char* incomeTax;
        const char* socialSecurity;
    } cases[] = {
        {"001", false, "1", "1"},
        {"001", true, "1", "2"},  // the thirteenth salary writes the flag's "1" as "2"
        {"002", false, "1", "8"}, // the holiday income-tax flag counts like the other
        {"004", false, "3", "3"}, // the class takes precedence over the flag
        {"005", false, "3", "3"},
        {"011", false, "3", "4"},
        {"012", false, "3", "5"},
        {"015", false, "2", "2"},
        {"015", true, "2", "2"},
        {"020", false, "3", "8"},
        {"500", false, "3", "7"}, // from "500" on, only the flag decides
        {"501", false, "2", "8"},
        {"600", false, "3", "7"}, // empty flags keep their places
        {"999", false, "3", "8"}, // not in the list
        {"999", true, "3", "8"},
    };
    for (const Case& c : cases) {
        // One call answers both indicators; a code with no event line gets the same "3" and "8" as
        // 020, which has no flag set.
        const K300Indicators r = ManadK300Indicators(events, QLatin1String(c.code), c.thirteenth);
        EXPECT_EQ(r, (K300Indicators {QLatin1String(c.incomeTax), QLatin1String(c.socialSecurity)}))
            << c.code << (c.thirteenth ? " 13" : "") << ": " << r.incomeTax.toStdString() << " "
            << r.socialSecurity.toStdString();
    }
}
