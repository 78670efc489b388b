/*
 * Checks the small rules of the trial balance that need no database: reading a typed month,
 * accepting a period, and naming the summary's groups and results. Each test walks a table of
 * inputs and expected answers, and a failure in the period and edit tables prints the input that
 * caused it.
 */
#include "reports/TrialBalance.h"

#include <gtest/gtest.h>

using namespace reports;

TEST(TrialBalancePeriod, EditsAndTheTwelveMonthRule)
{
    // What counts is the distance in months: 02/2023 to 01/2024 is eleven apart and passes,
    // 02/2024 is twelve and does not. A reversed pair passes inside one year, as 07/2024 to
    // 03/2024 does, while 12/2025 to 01/2024 is refused.
    const struct
    {
        const char *from, *to;
        bool accepted;
    } cases[] = {
        {"02/2023", "01/2024", true},
        {"02/2023", "02/2024", false},
        {"01/2023", "01/2025", false},
        {"12/2025", "01/2024", false},
        {"07/2024", "03/2024", true},
        {"01/2024", "12/2024", true},
        {"12/2023", "11/2024", true},
        {"12/2023", "12/2024", false},
    };
    for (const auto& c : cases) {
        const auto from = parsePeriodMonth(QString::fromLatin1(c.from));
        const auto to = parsePeriodMonth(QString::fromLatin1(c.to));
        ASSERT_TRUE(from && to) << c.from;
        EXPECT_EQ(isTrialBalancePeriodAccepted(*from, *to), c.accepted) << c.from << " - " << c.to;
    }

    // Parsing and coherence are separate steps: 13/2024 and a blank month (read as 0) still parse,
    // and only the coherence check refuses them.
    const struct
    {
        const char* typed;
        std::optional<PeriodMonth> parsed;
        bool coherent;
    } edits[] = {
        {"05/2024", PeriodMonth {5, 2024}, true},
        {" 5/2024", PeriodMonth {5, 2024}, true},
        {"13/2024", PeriodMonth {13, 2024}, false},
        {"05/1999", PeriodMonth {5, 1999}, false},
        {"05/2031", PeriodMonth {5, 2031}, false},
        {"  /2024", PeriodMonth {0, 2024}, false},
        {"  /    ", std::nullopt, false},
    };
    for (const auto& e : edits) {
        const auto parsed = parsePeriodMonth(QString::fromLatin1(e.typed));
        EXPECT_EQ(parsed, e.parsed) << e.typed;
        if (parsed) {
            EXPECT_EQ(isCoherentPeriodMonth(*parsed), e.coherent) << e.typed;
        }
    }
    EXPECT_EQ(periodMonthText({5, 2024}), QStringLiteral("05/2024"));
}

TEST(TrialBalanceSummary, GroupKeysAndResultLabels)
{
    // The spaces go before the first three letters are taken, so spaced and plain names give keys
    // of one form.
    EXPECT_EQ(summaryGroupKey(QStringLiteral("A T I V O")), QStringLiteral("ATI"));
    EXPECT_EQ(summaryGroupKey(QStringLiteral("P A S S I V O")), QStringLiteral("PAS"));
    EXPECT_EQ(summaryGroupKey(QStringLiteral("DESPESA")), QStringLiteral("DES"));
    EXPECT_EQ(summaryGroupKey(QString()), QString());

    const struct
    {
        // Results are debits less credits, so a positive amount is a loss and a negative one a
        // profit.
        qint64 cents;
        const char *period, *accumulated;
    } labels[] = {
        {1, "RESULTADO NO PERIODO: PREJUIZO", "RESULTADO ACUMULADO: PREJUIZO"},
        {-1, "RESULTADO NO PERIODO: LUCRO", "RESULTADO ACUMULADO: LUCRO"},
        {0, "RESULTADO NO PERIODO:", "RESULTADO ACUMULADO:"},
    };
    for (const auto& l : labels) {
        EXPECT_EQ(periodResultLabel(Currency::fromCents(l.cents)), QString::fromUtf8(l.period));
        EXPECT_EQ(accumulatedResultLabel(Currency::fromCents(l.cents)), QString::fromUtf8(l.accumulated));
    }
}
