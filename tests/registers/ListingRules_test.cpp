#include "registers/ClassifierLevel.h"
#include "registers/RegisterListings.h"

#include <gtest/gtest.h>

using namespace registers;

namespace {

const QString Mask4 = QStringLiteral("9.9.99.99.9999");
const QString Mask5 = QStringLiteral("9.9.9.99.99.999");

TEST(ClassifierLevel, LevelAndPrefixPerMask)
{
    const struct
    {
        const char* mask;
        const char* classifier;
        int level;
        int prefix;
    } cases[] = {
        {"9.9.99.99.9999", "1.0.00.00.0000", 1, 1},
        {"9.9.99.99.9999", "1.1.00.00.0000", 2, 3},
        {"9.9.99.99.9999", "1.1.01.00.0000", 3, 6},
        {"9.9.99.99.9999", "1.1.01.01.0000", 4, 9},
        {"9.9.99.99.9999", "1.1.01.01.0003", 5, 14},
        // A zero middle group: the last group that is not all zeros decides.
        {"9.9.99.99.9999", "1.1.00.00.0005", 5, 14},
        {"9.9.99.99.9999", "1.0.01.00.0000", 3, 6},
        {"9.9.9.99.99.999", "2.0.0.00.00.000", 1, 1},
        {"9.9.9.99.99.999", "2.1.0.00.00.000", 2, 3},
        {"9.9.9.99.99.999", "2.1.3.00.00.000", 3, 5},
        {"9.9.9.99.99.999", "2.1.3.04.00.000", 4, 8},
        {"9.9.9.99.99.999", "2.1.3.04.05.000", 5, 11},
        {"9.9.9.99.99.999", "2.1.3.04.05.006", 6, 15},
    };
    for (const auto& k : cases) {
        const auto info = ClassifierLevel(QString::fromLatin1(k.classifier), QString::fromLatin1(k.mask));
        ASSERT_TRUE(info.has_value()) << k.classifier;
        EXPECT_EQ(info->level, k.level) << k.classifier;
        EXPECT_EQ(info->prefixLength, k.prefix) << k.classifier;
    }
}

TEST(ClassifierLevel, NoLevelUnderAnotherMask)
{
    EXPECT_FALSE(ClassifierLevel(QStringLiteral("1.00.000"), QStringLiteral("9.99.999")).has_value());
    EXPECT_FALSE(ClassifierLevel(QStringLiteral("1.0.00.00.0000"), QString()).has_value());
}

TEST(AccountListingCells, DescriptionPositionByLevel)
{
    const double four[] = {124, 132, 140, 148, 158};
    for (int level = 1; level <= 5; ++level)
        EXPECT_EQ(AccountDescriptionPosition(Mask4, level), four[level - 1]) << level;
    const double five[] = {124, 132, 140, 148, 156, 164};
    for (int level = 1; level <= 6; ++level)
        EXPECT_EQ(AccountDescriptionPosition(Mask5, level), five[level - 1]) << level;
    EXPECT_EQ(AccountDescriptionPosition(QStringLiteral("9.99.999"), std::nullopt), 124);
}

TEST(AccountListingCells, SpedColumns)
{
    const struct
    {
        int value;
        const char *apportionment, *operation, *cst;
    } cases[] = {
        {-1, "", "", ""},
        {0, "NC", "0", "01"},
        {1, "NC", "1", "02"},
        {2, "NC", "2", "03"},
        {3, "C", "", "04"},
        {9, "", "", "49"},
        {10, "", "", "50"},
        {31, "", "", "98"},
        {32, "", "", "99"},
        {33, "", "", ""},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(AccountApportionmentText(k.value), QString::fromLatin1(k.apportionment)) << k.value;
        EXPECT_EQ(AccountOperationText(k.value), QString::fromLatin1(k.operation)) << k.value;
        EXPECT_EQ(CstCodeOfIndex(k.value), QString::fromLatin1(k.cst)) << k.value;
    }
}

} // namespace
