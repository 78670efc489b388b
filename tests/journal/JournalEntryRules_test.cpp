#include "journal/JournalEntryRules.h"

#include <gtest/gtest.h>

using journal::AssignCounterparts;
using journal::CounterpartLine;

namespace {

struct CounterpartCase
{
    const char* name;
    QList<CounterpartLine> lines;
    QStringList expected;
};

CounterpartLine line(const char* account, const char* side, std::int64_t cents)
{
    return {QString::fromLatin1(account), QString::fromLatin1(side), Currency::fromCents(cents)};
}

const QString none;
const QString a = QStringLiteral("1101"), b = QStringLiteral("2101"), c = QStringLiteral("2102"),
              d = QStringLiteral("3101");

} // namespace

TEST(AssignCounterparts, TableOfCases)
{
    const CounterpartCase cases[] = {
        {"one debit, two credits",
         {line("1101", "D", 10000), line("2101", "C", 6000), line("2102", "C", 4000)},
         {none, a, a}},
        {"one credit, two debits",
         {line("1101", "D", 3000), line("2101", "D", 7000), line("2102", "C", 10000)},
         {c, c, none}},
        {"two balanced pairs",
         {line("1101", "D", 10000), line("2101", "C", 10000), line("2102", "D", 5000), line("3101", "C", 5000)},
         {b, a, d, c}},
        {"an open trailing group of one debit",
         {line("1101", "D", 10000), line("2101", "C", 10000), line("2102", "D", 3000)},
         {b, a, none}},
        {"an open trailing group of one debit and one credit",
         {line("1101", "D", 10000), line("2101", "C", 10000), line("2102", "D", 3000), line("3101", "C", 1000)},
         {b, a, d, c}},
        {"two debits and two credits in one group",
         {line("1101", "D", 6000), line("2101", "D", 4000), line("2102", "C", 5000), line("3101", "C", 5000)},
         {none, none, none, none}},
        {"blank rows are passed over",
         {line("1101", "D", 10000), line("", "", 0), line("2101", "C", 10000), line("", "", 0)},
         {b, none, a, none}},
        {"a side other than D or C counts as credit but takes no counterpart",
         {line("1101", "D", 10000), line("2101", "X", 10000), line("2102", "D", 500), line("3101", "C", 500)},
         {none, none, d, c}},
        {"no lines", {}, {}},
    };
    for (const CounterpartCase& t : cases)
        EXPECT_EQ(AssignCounterparts(t.lines), t.expected) << t.name;
}

TEST(AssignCounterparts, GroupsCloseOnExactTenThousandths)
{
    // 0.0001 apart is not balanced: the three lines stay one group with one debit.
    const QList<CounterpartLine> lines = {{a, QStringLiteral("D"), Currency::fromRaw(1000001)},
                                          {b, QStringLiteral("C"), Currency::fromRaw(1000000)},
                                          {c, QStringLiteral("C"), Currency::fromRaw(1)}};
    EXPECT_EQ(AssignCounterparts(lines), (QStringList {none, a, a}));
}

TEST(TotalOfLines, DebitsCreditsAndDifference)
{
    const journal::DocumentTotals t = journal::TotalOfLines(
        {line("1101", "D", 10001), line("2101", "C", 6000), line("2102", "C", 4002), line("2102", "D", 1)});
    EXPECT_EQ(t.debits, Currency::fromCents(10002));
    EXPECT_EQ(t.credits, Currency::fromCents(10002));
    EXPECT_TRUE(t.difference().isZero());
    EXPECT_EQ(journal::TotalOfLines({line("1101", "C", 250)}).difference(), Currency::fromCents(-250));
}
