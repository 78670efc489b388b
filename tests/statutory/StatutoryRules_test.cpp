/*
 * Pins the text and account rules behind the statutory files: periods, amounts, state names,
 * classifier levels and parents, records and file names. Most tests run a table of inputs against
 * expected results and stream the input into the failure message, so the failing row can be found.
 * None of it touches a database or a window. The account rules take a mask whose dot-separated
 * groups define the levels. SpedStatementTree is the one object here that keeps state between
 * calls: a total has to be added before a line can hang from it.
 */
#include "statutory/EcdResultAccounts.h"
#include "statutory/SpedAccounts.h"
#include "statutory/StatutoryRules.h"

#include "support/RefData.h"

#include <gtest/gtest.h>

using namespace statutory;

// A period runs from the first day of a month to the last day of a month in the same year. The
// result holds the first rule broken, or nothing when the period passes. 2024 is a leap year, so
// 28/02/2024 is refused where 28/02/2023 passes. With day and month left blank the year still
// matches, so the end rule is the one that answers.
TEST(StatutoryRules, PeriodChecks)
{
    struct Case
    {
        const char* start;
        const char* end;
        const char* message; // nullptr: passes
    } cases[] = {
        {"01/01/2021", "30/11/2021", nullptr},
        {"02/01/2021", "31/12/2021", "Data Inicial deverá ser o primeiro dia do mês"},
        {"01/01/2021", "30/12/2021", "Data Final deverá ser o último dia do mês"},
        {"01/12/2020", "31/01/2021", "Período deve pertencer ao mesmo exercício"},
        {"01/02/2024", "29/02/2024", nullptr},
        {"01/02/2023", "28/02/2023", nullptr},
        {"01/02/2024", "28/02/2024", "Data Final deverá ser o último dia do mês"},
        // The year is tested first, then the start, then the end.
        {"02/12/2020", "30/01/2021", "Período deve pertencer ao mesmo exercício"},
        {"02/01/2021", "30/12/2021", "Data Inicial deverá ser o primeiro dia do mês"},
        // A start after the end is not refused.
        {"01/12/2021", "31/01/2021", nullptr},
        {"01/01/2021", "  /  /2021", "Data Final deverá ser o último dia do mês"},
    };
    for (const Case& c : cases) {
        // The dates are plain ASCII, but the messages carry accents and are UTF-8 in this source,
        // hence the two different conversions.
        const auto result = CheckStatutoryPeriod(QString::fromLatin1(c.start), QString::fromLatin1(c.end));
        // value_or turns a missing message into an empty string, so a period that wrongly passes
        // fails the comparison instead of dereferencing an empty optional.
        if (c.message)
            EXPECT_EQ(result.value_or(QString()), QString::fromUtf8(c.message)) << c.start << " " << c.end;
        else
            EXPECT_FALSE(result.has_value()) << c.start << " " << c.end << ": " << result->toStdString();
    }
}

// Amounts are written without a sign or thousands separator, with a decimal comma. Halves round
// away from zero: raw 12350 is 1.2350 and gives 1,24, raw 12345 gives 1,23 and raw -50 gives 0,01.
// An exact zero is 0,00, but a non-zero amount that rounds to nothing, such as 49, is a bare 0.
TEST(StatutoryRules, AmountsAndIndicators)
{
    struct Case
    {
        qint64 raw; // ten-thousandths
        const char* text;
        const char* indicator;
    } cases[] = {
        {0, "0,00", "D"},
        {49, "0", "D"},
        {50, "0,01", "D"},
        {-49, "0", "C"},
        {-70000, "7,00", "C"},
        {10000000000, "1000000,00", "D"},
        {12345000, "1234,50", "D"},
        {-12345000, "1234,50", "C"},
        {40, "0", "D"},
        {12345, "1,23", "D"},
        {12350, "1,24", "D"},
        {-50, "0,01", "C"},
        {9223372036854775807, "922337203685477,58", "D"},
        {-9223372036854775807, "922337203685477,58", "C"},
    };
    for (const Case& c : cases) {
        // The last two rows sit at the edge of 64 bits: 9223372036854775807 is
        // 922337203685477.5807 and must end in ,58. Rounding by first adding half a cent to the
        // raw value would overflow there.
        const Currency amount = Currency::fromRaw(c.raw);
        EXPECT_EQ(FormatSpedAmount(amount), QString::fromLatin1(c.text)) << c.raw;
        // The indicator follows the sign of the raw value, not the rounded text: -49 prints as 0
        // and is still C. Zero counts as D.
        EXPECT_EQ(SpedIndicator(amount), QString::fromLatin1(c.indicator)) << c.raw;
    }
}

// The whole name has to match exactly: lower case or a trailing blank is a miss, and so is an
// empty name. A miss is not an error but gives RJ. Matching whole names also keeps MATO GROSSO
// apart from MATO GROSSO DO SUL.
TEST(StatutoryRules, StateNamesOfTheCompanyRegister)
{
    const std::pair<const char*, const char*> cases[] = {
        {"SANTA CARATINA", "SC"},
        {"SANTA CATARINA", "RJ"},
        {"PARAIBA", "PB"},
        {"", "RJ"},
        {"RIO DE JANEIRO", "RJ"},
        {"SAO PAULO", "SP"},
        {"PARANA", "PR"},
        {"PARA", "RJ"},
        {"sao paulo", "RJ"},
        {"SAO PAULO ", "RJ"},
        {"MATO GROSSO", "MT"},
        {"MATO GROSSO DO SUL", "MS"},
        {"RIO GRANDE DO SUL", "RS"},
        {"RIO GRANDE DO NORTE", "RN"},
        {"DISTRITO FEDERAL", "DF"},
        {"TOCANTINS", "TO"},
        {"ACRE", "AC"},
        {"AMAPA", "AP"},
        {"AMAZONAS", "AM"},
        {"ALAGOAS", "AL"},
        {"BAHIA", "BA"},
        {"CEARA", "CE"},
        {"ESPIRITO SANTO", "ES"},
        {"GOIAS", "GO"},
        {"MARANHAO", "MA"},
        {"MINAS GERAIS", "MG"},
        {"PERNAMBUCO", "PE"},
        {"PIAUI", "PI"},
        {"RONDONIA", "RO"},
        {"RORAIMA", "RR"},
        {"SERGIPE", "SE"},
    };
    // The quotes in the message make a trailing blank in the name visible when a row fails.
    for (const auto& [name, uf] : cases)
        EXPECT_EQ(StateNameToUf(QString::fromLatin1(name)), QString::fromLatin1(uf)) << '"' << name << '"';
}

// The level is the position of the last group that is not all zeros, whatever stands before it:
// 2.1.03.00.0000 is level 3, while 1.1.00.00.0001 is level 5 although its third and fourth groups
// are zeros.
TEST(StatutoryRules, LevelsAndParentsUnderBothMasks)
{
    const QString m4 = QStringLiteral("9.9.99.99.9999");
    const QString m5 = QStringLiteral("9.9.9.99.99.999");
    struct Case
    {
        QString mask;
        const char* classifier;
        int level;
        // The parent at the mask's full length: the group at the account's own level is set to
        // zeros, so 1.1.01.02.0000 at level 4 gives 1.1.01.00.0000. The closing bar is part of the
        // result, so a level 1 account, having no parent, gives the bar alone.
        const char* fullParent;
        // The classifier without its trailing all-zero groups. Zero groups in front of a filled
        // one stay, as in 1.1.00.00.0001, or the code would no longer tell its level.
        const char* cutCode;
        // The cut code less its last group, so 2.1.03 gives 2.1, again with the closing bar.
        const char* cutParent;
    } cases[] = {
        {m4, "1.0.00.00.0000", 1, "|", "1", "|"},
        {m4, "1.1.01.01.0003", 5, "1.1.01.01.0000|", "1.1.01.01.0003", "1.1.01.01|"},
        {m4, "1.1.00.00.0001", 5, "1.1.00.00.0000|", "1.1.00.00.0001", "1.1.00.00|"},
        {m4, "2.1.03.00.0000", 3, "2.1.00.00.0000|", "2.1.03", "2.1|"},
        {m4, "1.1.01.00.0000", 3, "1.1.00.00.0000|", "1.1.01", "1.1|"},
        {m4, "1.1.00.00.0000", 2, "1.0.00.00.0000|", "1.1", "1|"},
        {m4, "1.1.01.02.0000", 4, "1.1.01.00.0000|", "1.1.01.02", "1.1.01|"},
        {m5, "1.0.0.00.00.000", 1, "|", "1", "|"},
        {m5, "1.1.0.00.00.000", 2, "1.0.0.00.00.000|", "1.1", "1|"},
        {m5, "1.1.2.00.00.000", 3, "1.1.0.00.00.000|", "1.1.2", "1.1|"},
        {m5, "1.1.2.03.00.000", 4, "1.1.2.00.00.000|", "1.1.2.03", "1.1.2|"},
        {m5, "1.1.2.03.04.000", 5, "1.1.2.03.00.000|", "1.1.2.03.04", "1.1.2.03|"},
        {m5, "1.1.2.03.04.005", 6, "1.1.2.03.04.000|", "1.1.2.03.04.005", "1.1.2.03.04|"},
        {m5, "3.1.0.00.00.007", 6, "3.1.0.00.00.000|", "3.1.0.00.00.007", "3.1.0.00.00|"},
    };
    for (const Case& c : cases) {
        const QString classifier = QString::fromLatin1(c.classifier);
        const std::string label = classifier.toStdString();
        EXPECT_EQ(SpedAccountLevel(classifier, c.mask), c.level) << label;
        EXPECT_EQ(BuildParentAccountCode(classifier, c.level, ParentCodeForm::Full, c.mask),
                  QString::fromLatin1(c.fullParent))
            << label;
        const QString cut = SpedCutCode(classifier, c.mask);
        EXPECT_EQ(cut, QString::fromLatin1(c.cutCode)) << label;
        // The cut form takes the shortened code but the level of the full classifier, so the level
        // must be worked out before cutting.
        EXPECT_EQ(BuildParentAccountCode(cut, c.level, ParentCodeForm::Cut, c.mask), QString::fromLatin1(c.cutParent))
            << label;
    }
    // Outside the mask's range, and under a mask the chart does not use, there is no parent.
    EXPECT_EQ(BuildParentAccountCode(QStringLiteral("1.1.01.01.0003"), 6, ParentCodeForm::Full, m4),
              QStringLiteral("|"));
    // The mask has five groups: 6 above lies past the last level and 0 here lies before the first.
    EXPECT_EQ(BuildParentAccountCode(QStringLiteral("1.1.01.01.0003"), 0, ParentCodeForm::Cut, m4),
              QStringLiteral("|"));
    // Level 0 is the answer for a mask without a level rule. The parent call after it passes a
    // plausible level of 2 and still gets the bar alone, so the mask is checked there too.
    EXPECT_EQ(SpedAccountLevel(QStringLiteral("1.1.01"), QStringLiteral("9.99.99")), 0);
    EXPECT_EQ(BuildParentAccountCode(QStringLiteral("1.1.01"), 2, ParentCodeForm::Full, QStringLiteral("9.99.99")),
              QStringLiteral("|"));
}

// The end of a range turns the trailing all-zero groups into nines, so that start and end together
// span the accounts under a synthetic one: 3.1.02.00.0000 runs to 3.1.02.99.9999. When the last
// group is filled there is nothing to widen and the range is that single account. Under the mask
// 9.99 the classifier comes back unchanged, although 3.00 ends in zeros.
TEST(StatutoryRules, ClassifierRanges)
{
    const QString m4 = QStringLiteral("9.9.99.99.9999");
    const QString m5 = QStringLiteral("9.9.9.99.99.999");
    const std::tuple<QString, const char*, const char*> cases[] = {
        {m4, "3.1.00.00.0000", "3.1.99.99.9999"},
        {m4, "3.0.00.00.0000", "3.9.99.99.9999"},
        {m4, "3.1.02.00.0000", "3.1.02.99.9999"},
        {m4, "3.1.02.03.0000", "3.1.02.03.9999"},
        {m4, "3.1.02.03.0004", "3.1.02.03.0004"},
        {m5, "3.1.0.00.00.000", "3.1.9.99.99.999"},
        {m5, "3.0.0.00.00.000", "3.9.9.99.99.999"},
        {m5, "3.1.2.03.04.000", "3.1.2.03.04.999"},
        {m5, "3.1.2.03.04.005", "3.1.2.03.04.005"},
        {QStringLiteral("9.99"), "3.00", "3.00"},
    };
    for (const auto& [mask, classifier, end] : cases)
        EXPECT_EQ(ClassifierRangeEnd(QString::fromLatin1(classifier), mask), QString::fromLatin1(end)) << classifier;
}

// A record opens and closes with a bar, and an empty field still takes its place: three fields
// with the last one empty end in two bars. Replacement inside a text is one for one, so a bar
// between two blanks leaves three blanks and a carriage return with line feed leaves two.
TEST(StatutoryRules, RecordsKeepTheirFieldCount)
{
    EXPECT_EQ(SpedRecord({QStringLiteral("0001"), QStringLiteral("0")}), QStringLiteral("|0001|0|"));
    EXPECT_EQ(SpedRecord({QStringLiteral("0007"), QStringLiteral("00"), QString()}), QStringLiteral("|0007|00||"));
    // The separator and line breaks inside a text become blanks.
    EXPECT_EQ(SpedRecord({QStringLiteral("I050"), QStringLiteral("CAIXA | BANCOS"), QStringLiteral("A\r\nB|")}),
              QStringLiteral("|I050|CAIXA   BANCOS|A  B |"));
    EXPECT_EQ(CnpjDigits(QStringLiteral("12.345.678/0001-95")), QStringLiteral("12345678000195"));
    EXPECT_EQ(CpfDigits(QStringLiteral("123.456.789-09")), QStringLiteral("12345678909"));
    EXPECT_EQ(CpfDigits(QString()), QString());
    // Dates are written as day, month and year without separators. A null QDate gives an empty
    // field, not zeros.
    EXPECT_EQ(SpedDate(QDate(2021, 12, 31)), QStringLiteral("31122021"));
    EXPECT_EQ(SpedDate(QDate()), QString());
    EXPECT_EQ(SpedDateFromText(QStringLiteral("05/03/1999")), QStringLiteral("05031999"));
    // An entry mask left blank, slashes and spaces only, counts as no date.
    EXPECT_EQ(SpedDateFromText(QStringLiteral("  /  /    ")), QString());
}

TEST(StatutoryRules, FileNamesThatLeaveTheFolderAreRefused)
{
    const char* accepted[] = {"ECD_001_2021.TXT", "ICMS1221.TXT", "MANAD.TXT", "a.b", "arquivo"};
    for (const char* name : accepted)
        EXPECT_FALSE(CheckStatutoryFileName(QString::fromLatin1(name)).has_value()) << name;
    // Besides empty and dot names, these cover path separators, a drive prefix, control characters
    // including DEL (0x7f), and a leading blank. There is no platform switch, so the backslash and
    // the colon must be refused even on systems where a file name may contain them.
    const QString refused[] = {
        QString(),
        QStringLiteral("   "),
        QStringLiteral("../ECD.TXT"),
        QStringLiteral(".."),
        QStringLiteral("."),
        QStringLiteral("sub/ECD.TXT"),
        QStringLiteral("sub\\ECD.TXT"),
        QStringLiteral("C:ECD.TXT"),
        QStringLiteral("/tmp/ECD.TXT"),
        QStringLiteral("ECD\t.TXT"),
        QStringLiteral("ECD.TXT\n"),
        QString(QStringLiteral("ECD")) + QChar(0x7f),
        QStringLiteral(" ECD.TXT"),
    };
    for (const QString& name : refused) {
        const auto message = CheckStatutoryFileName(name);
        // Asserted because the message is dereferenced on the next line.
        ASSERT_TRUE(message.has_value()) << name.toStdString();
        EXPECT_FALSE(message->isEmpty());
    }
    // The wording is fixed only for the missing name; the other refusals just need some text to
    // show.
    EXPECT_EQ(CheckStatutoryFileName(QString()).value_or(QString()), QStringLiteral("Informe o nome do arquivo."));
}

// A chart that skips levels: each statement line hangs from the nearest total of its block and is
// one level below it; an analytic code ending in zeros keeps its whole classifier, as its I052 does.
TEST(StatutoryRules, StatementLinesHangFromTheNearestTotalOfTheirBlock)
{
    const QString mask = QStringLiteral("9.9.99.99.9999");
    // With the flag true the classifier is returned whole, trailing zeros included; with false it
    // is cut to its filled groups, as 1.1.01 below.
    EXPECT_EQ(SpedStatementCode(QStringLiteral("1.2.04.01.0000"), true, mask), QStringLiteral("1.2.04.01.0000"));
    EXPECT_EQ(SpedStatementCode(QStringLiteral("1.1.01.00.0000"), false, mask), QStringLiteral("1.1.01"));
    EXPECT_EQ(SpedAggregationCode(QStringLiteral("1.1.01.00.0001"), mask), QStringLiteral("1.1.01.00.0001"));

    SpedStatementTree tree(mask);
    struct Case
    {
        const char* code;
        // Whether the row is added to the tree once it has been placed. Detail lines are not
        // added, so nothing can hang from them.
        bool total;
        const char* parent;
        int level;
    };
    const Case balanceSheet[] = {
        {"1", true, "", 1},
        {"1.1", true, "1", 2},
        {"1.1.01", true, "1.1", 3},
        {"1.1.01.00.0001", false, "1.1.01", 4}, // the chart has no 1.1.01.00
        {"1.2.04.01.0000", false, "1", 2},      // nor 1.2 nor 1.2.04
        {"2", true, "", 1},
        {"2.1.00.00.0001", false, "2", 2},
    };
    for (const Case& c : balanceSheet) {
        const QString code = QString::fromLatin1(c.code);
        EXPECT_EQ(tree.place(code), (SpedStatementTree::Place {QString::fromLatin1(c.parent), c.level})) << c.code;
        if (c.total)
            tree.addTotal(code);
    }

    // The newer income statement: no line of level 1, the result line 7 in its place.
    SpedStatementTree income(mask, QStringLiteral("7"), 2);
    income.addTotal(QStringLiteral("3.1"));
    // 3.1 stands on level 2 under the result line, so a line that hangs from it is on level 3.
    EXPECT_EQ(income.place(QStringLiteral("3.1.00.00.0001")), (SpedStatementTree::Place {QStringLiteral("3.1"), 3}));
    EXPECT_EQ(income.place(QStringLiteral("3.1")), (SpedStatementTree::Place {QStringLiteral("7"), 2}));
    // No total 4.1 or 4 was added, so the line falls back to the parent and level given to the
    // constructor.
    EXPECT_EQ(income.place(QStringLiteral("4.1.00.00.0001")), (SpedStatementTree::Place {QStringLiteral("7"), 2}));

    // The chart: the nearest synthetic account there is.
    const QSet<QString> synthetics = {QStringLiteral("1.0.00.00.0000"), QStringLiteral("1.1.01.00.0000")};
    EXPECT_EQ(SpedExistingParent(QStringLiteral("1.1.01.00.0001"), synthetics, mask), QStringLiteral("1.1.01.00.0000"));
    // The search tries 1.2.04.00.0000 and 1.2.00.00.0000, neither of which is in the set, before
    // it reaches 1.0.00.00.0000. Codes here keep their full length and carry no closing bar.
    EXPECT_EQ(SpedExistingParent(QStringLiteral("1.2.04.01.0000"), synthetics, mask), QStringLiteral("1.0.00.00.0000"));
    // None there: the ancestor of the level rule.
    EXPECT_EQ(SpedExistingParent(QStringLiteral("2.1.00.00.0001"), synthetics, mask), QStringLiteral("2.1.00.00.0000"));
}
