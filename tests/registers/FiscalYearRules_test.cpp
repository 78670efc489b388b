#include "registers/FiscalYears.h"

#include <gtest/gtest.h>

using registers::ComputeYearMonths;
using registers::MonthDates;
using registers::YearEndMatchesMonths;

TEST(ComputeYearMonths, TableOfYears)
{
    const struct
    {
        const char* start;
        int month; // 1..12
        MonthDates expected;
    } cases[] = {
        {"01/01/2024", 2, {QStringLiteral("01/02/2024"), QStringLiteral("29/02/2024")}},
        {"01/01/2024", 12, {QStringLiteral("01/12/2024"), QStringLiteral("31/12/2024")}},
        {"01/01/2023", 2, {QStringLiteral("01/02/2023"), QStringLiteral("28/02/2023")}},
        // A year starting on 1 March runs from March to February of the next calendar year.
        {"01/03/2024", 1, {QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024")}},
        {"01/03/2024", 2, {QStringLiteral("01/04/2024"), QStringLiteral("30/04/2024")}},
        {"01/03/2024", 10, {QStringLiteral("01/12/2024"), QStringLiteral("31/12/2024")}},
        {"01/03/2024", 11, {QStringLiteral("01/01/2025"), QStringLiteral("31/01/2025")}},
        {"01/03/2024", 12, {QStringLiteral("01/02/2025"), QStringLiteral("28/02/2025")}},
        // The first month keeps the typed day; the others are whole months.
        {"15/03/2024", 1, {QStringLiteral("15/03/2024"), QStringLiteral("31/03/2024")}},
        {"15/03/2024", 2, {QStringLiteral("01/04/2024"), QStringLiteral("30/04/2024")}},
        {"15/03/2024", 12, {QStringLiteral("01/02/2025"), QStringLiteral("28/02/2025")}},
        {"01/12/2023", 2, {QStringLiteral("01/01/2024"), QStringLiteral("31/01/2024")}},
        {"01/12/2023", 3, {QStringLiteral("01/02/2024"), QStringLiteral("29/02/2024")}},
    };
    for (const auto& c : cases) {
        const auto months = ComputeYearMonths(QString::fromLatin1(c.start));
        EXPECT_EQ(months[c.month - 1].first, c.expected.first) << c.start << " month " << c.month;
        EXPECT_EQ(months[c.month - 1].last, c.expected.last) << c.start << " month " << c.month;
    }
}

TEST(YearEndMatchesMonths, LastMonthMustEndOnTheYearsLastDay)
{
    const struct
    {
        const char *start, *end;
        bool matches;
    } cases[] = {
        {"01/01/2024", "31/12/2024", true},
        {"01/01/2023", "30/12/2023", false},
        {"15/03/2024", "28/02/2025", true},
        {"15/03/2024", "14/03/2025", false},
        {"01/03/2024", "28/02/2025", true},
        {"01/03/2023", "29/02/2024", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(YearEndMatchesMonths(ComputeYearMonths(QString::fromLatin1(c.start)), QString::fromLatin1(c.end)),
                  c.matches)
            << c.start << " " << c.end;
    }
}
