#include "registers/SpedChart.h"

#include <gtest/gtest.h>

using namespace registers;

TEST(SpedChart, StripEmptySpedGroups)
{
    const struct
    {
        const char* masked;
        const char* code;
    } cases[] = {
        {"1.01.01.  .  .  .  ", "1.01.01"},
        {"1.01.  .  .  .  .  ", "1.01"},
        {"1.01.01.01.01.01.01", "1.01.01.01.01.01.01"},
        {"1.  .01.  .  .  .  ", "1.  .01"},
        {"1.  .  .  .  .  .  ", "1"},
        {" 2.03.  .  .  .  .  ", "2.03"},
        {"1.01.01.01.01.01.0 ", "1.01.01.01.01.01.0"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(StripEmptySpedGroups(QString::fromLatin1(k.masked)), QString::fromLatin1(k.code)) << k.masked;
}

TEST(SpedChart, BlankCode)
{
    EXPECT_TRUE(IsBlankSpedCode(QStringLiteral(" .  .  .  .  .  .  ")));
    EXPECT_FALSE(IsBlankSpedCode(QStringLiteral("1.  .  .  .  .  .  ")));
    EXPECT_FALSE(IsBlankSpedCode(QStringLiteral(" .  .  .  .  .  .01")));
}
