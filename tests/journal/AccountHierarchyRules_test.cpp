#include "journal/AccountHierarchy.h"

#include <gtest/gtest.h>

#include <stdexcept>

using journal::ParentClassifiers;

namespace {
QStringList list(std::initializer_list<const char*> items)
{
    QStringList result;
    for (const char* item : items)
        result << QString::fromLatin1(item);
    return result;
}
} // namespace

TEST(ParentClassifiers, TableOfClassifiersAndMasks)
{
    const QString m4 = QStringLiteral("9.9.99.99.9999");
    const QString m5 = QStringLiteral("9.9.9.99.99.999");
    const struct
    {
        QString classifier;
        QString mask;
        QStringList expected;
    } cases[] = {
        {QStringLiteral("1.1.01.01.0003"),
         m4,
         list({"1.0.00.00.0000", "1.1.00.00.0000", "1.1.01.00.0000", "1.1.01.01.0000"})},
        {QStringLiteral("1.1.1.01.01.001"),
         m5,
         list({"1.0.0.00.00.000", "1.1.0.00.00.000", "1.1.1.00.00.000", "1.1.1.01.00.000", "1.1.1.01.01.000"})},
        // A zero middle group: the level-3 and level-4 parents are the same account, listed once.
        {QStringLiteral("1.1.00.00.0005"), m4, list({"1.0.00.00.0000", "1.1.00.00.0000"})},
        // Lower groups all zeros: the account is not its own parent.
        {QStringLiteral("1.1.01.01.0000"), m4, list({"1.0.00.00.0000", "1.1.00.00.0000", "1.1.01.00.0000"})},
        {QStringLiteral("1.0.00.00.0000"), m4, {}},
        {QStringLiteral("2.1.0.00.00.000"), m5, list({"2.0.0.00.00.000"})},
        {QStringLiteral("1.1.01.01.0003"), QString(), {}},
        {QStringLiteral("1.1.01.01.0003"), QStringLiteral("9999"), {}},
        {QStringLiteral("1.1.01.01.0003"), QStringLiteral("9.9.99.99.999"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParentClassifiers(c.classifier, c.mask), c.expected)
            << qPrintable(c.classifier) << " " << qPrintable(c.mask);
}

TEST(ParentClassifiers, FifthLevelKeepsElevenCharacters)
{
    const QStringList parents = ParentClassifiers(QStringLiteral("3.2.1.04.05.006"), QStringLiteral("9.9.9.99.99.999"));
    ASSERT_EQ(parents.size(), 5);
    EXPECT_EQ(parents.last(), QStringLiteral("3.2.1.04.05.000"));
}

TEST(MonthColumn, NamesFromTheFixedList)
{
    EXPECT_EQ(journal::monthColumn(journal::Side::Debit, 3), QStringLiteral("S_DEB03"));
    EXPECT_EQ(journal::monthColumn(journal::Side::Credit, 12), QStringLiteral("S_CRE12"));
    EXPECT_EQ(journal::monthColumn(journal::Side::Debit, 1), QStringLiteral("S_DEB01"));
    EXPECT_THROW(journal::monthColumn(journal::Side::Debit, 0), std::invalid_argument);
    EXPECT_THROW(journal::monthColumn(journal::Side::Credit, 13), std::invalid_argument);
}
