#include "registers/Clients.h"

#include <gtest/gtest.h>

using namespace registers;

TEST(ClientRules, NormalizePartnerCode)
{
    const struct
    {
        const char* typed;
        const char* normal;
    } cases[] = {
        {"A-12  ", "A-0012"},
        {"B-7   ", "B-0007"},
        {"B- 7 1", "B-0071"},
        {"C-1234", "C-1234"},
        {"B-    ", "B-0000"},
        {" -12  ", " -12  "}, // a blank first character is left alone
        {"", ""},
    };
    for (const auto& k : cases)
        EXPECT_EQ(NormalizePartnerCode(QString::fromLatin1(k.typed)).toStdString(), k.normal) << k.typed;
    EXPECT_TRUE(OnlyLetterTyped(QStringLiteral("B-    ")));
    EXPECT_FALSE(OnlyLetterTyped(QStringLiteral("B-7   ")));
    EXPECT_FALSE(OnlyLetterTyped(QStringLiteral(" -    ")));
}

TEST(ClientRules, AddressTypeOfTheTwoBoxes)
{
    EXPECT_EQ(AddressType(true, true).toStdString(), "A");
    EXPECT_EQ(AddressType(true, false).toStdString(), "E");
    EXPECT_EQ(AddressType(false, true).toStdString(), "C");
    EXPECT_EQ(AddressType(false, false).toStdString(), "N");
}
