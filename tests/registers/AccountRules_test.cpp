/*
 * Pins down the rules for account classifiers and the wording of the choice lists offered with
 * them. The classifier tests run from reading a level out of the zero groups, through filling
 * typed blanks, to the proposals drawn from the finished text. Level, filling and the synthetic
 * proposal depend on the mask and give no answer, or leave the text alone, for a mask they do not
 * know. Nature and allowed group are read from the classifier without a mask.
 */
#include "registers/Accounts.h"

#include <gtest/gtest.h>

using namespace registers;

namespace {
// In the cases below, five-level classifiers have groups of 1, 1, 2, 2 and 4 digits, 14 characters
// with dots; six-level ones have 1, 1, 1, 2, 2 and 3, which makes 15.
const QString five = ClassifierMaskFiveLevels;
const QString six = ClassifierMaskSixLevels;
} // namespace

TEST(ClassifierLevel, LevelAndPrintedPrefixPerMask)
{
    struct Case
    {
        const char* classifier;
        const QString& mask;
        int level;
        // Characters up to the end of the deepest filled group, inner dots counted: 1.1.01.00.0000
        // is level 3, and its prefix 1.1.01 has 6.
        int prefixLength;
    };
    // A missing group is not a group of zeros, so the short 1.1.01 gets level 5 and prefix length
    // 14, more than its own 6 characters. left() then returns the whole text.
    const Case cases[] = {
        {"1.0.00.00.0000", five, 1, 1},
        {"1.1.00.00.0000", five, 2, 3},
        {"1.1.01.00.0000", five, 3, 6},
        {"1.1.01.01.0000", five, 4, 9},
        {"1.1.01.01.0003", five, 5, 14},
        // A zero middle group with a deeper group filled is still the deepest level.
        {"1.1.00.00.0005", five, 5, 14},
        {"2.0.01.00.0000", five, 3, 6},
        {"1.0.0.00.00.000", six, 1, 1},
        {"3.1.0.00.00.000", six, 2, 3},
        {"3.1.1.00.00.000", six, 3, 5},
        {"3.1.1.01.00.000", six, 4, 8},
        {"3.1.1.01.01.000", six, 5, 11},
        {"3.1.1.01.01.001", six, 6, 15},
        // A classifier shorter than its mask, or with a stray separator, is read by its whole
        // groups of zeros only.
        {"1.1.01", five, 5, 14},
        {"1.1-00.00.0000", five, 2, 3},
        {"1.1.01.01.0000X", five, 4, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classifier);
        const std::optional<ClassifierLevelInfo> level = ClassifierLevel(QString::fromLatin1(c.classifier), c.mask);
        // The lines after this dereference the result, so an empty one has to stop the test here.
        ASSERT_TRUE(level.has_value());
        EXPECT_EQ(*level, (ClassifierLevelInfo {c.level, c.prefixLength}));
        EXPECT_FALSE(QString::fromLatin1(c.classifier).left(level->prefixLength).endsWith(QLatin1Char('.')));
    }
    EXPECT_EQ(
        QStringLiteral("1.1.01.00.0000").left(ClassifierLevel(QStringLiteral("1.1.01.00.0000"), five)->prefixLength),
        QStringLiteral("1.1.01"));
    EXPECT_EQ(ClassifierLevel(QStringLiteral("1.1.01"), QStringLiteral("9.99.999")), std::nullopt);
}

TEST(ClassifierExit, BlanksBecomeZerosPositionByPosition)
{
    struct Case
    {
        const char* typed;
        const QString& mask;
        const char* filled;
    };
    // Digits stay where they were typed: a 1 in the first place of a two-digit group becomes 10,
    // not 01, and an empty one-digit group becomes 0.
    const Case cases[] = {
        {"1.1.1 .  .    ", five, "1.1.10.00.0000"},
        {"2.1.01.01.1   ", five, "2.1.01.01.1000"},
        {"3.1. .1 .  .   ", six, "3.1.0.10.00.000"},
        {"3.1.1.01.01.001", six, "3.1.1.01.01.001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillClassifierBlanks(QString::fromLatin1(c.typed), c.mask), QString::fromLatin1(c.filled)) << c.typed;
    // Other masks are left as typed.
    EXPECT_EQ(FillClassifierBlanks(QStringLiteral("1. 1"), QStringLiteral("9.99")), QStringLiteral("1. 1"));
}

TEST(ClassifierExit, SyntheticProposalNatureAndAllowedGroups)
{
    EXPECT_EQ(ProposedSynthetic(QStringLiteral("2.1.01.01.0000"), five), true);
    // An empty optional does not equal false, so this also proves that an answer was given, unlike
    // the unknown mask below.
    EXPECT_EQ(ProposedSynthetic(QStringLiteral("2.1.01.01.0001"), five), false);
    EXPECT_EQ(ProposedSynthetic(QStringLiteral("3.1.1.01.01.000"), six), true);
    EXPECT_EQ(ProposedSynthetic(QStringLiteral("3.1.1.01.01.001"), six), false);
    EXPECT_EQ(ProposedSynthetic(QStringLiteral("3.1.1"), QStringLiteral("9.9.9")), std::nullopt);

    const char digits[] = "0123456789";
    // Indexed by the first digit: 1 to 6 give natures 0 to 5. Zero has no nature, yet its group is
    // allowed, so the two rules must not be derived from each other.
    const std::optional<int> natures[] = {std::nullopt, 0, 1, 2, 3, 4, 5, std::nullopt, std::nullopt, std::nullopt};
    for (int d = 0; d < 10; ++d) {
        const QString classifier = QLatin1Char(digits[d]) + QStringLiteral(".1.00.00.0000");
        EXPECT_EQ(NatureOfClassifier(classifier), natures[d]) << d;
        EXPECT_EQ(ClassifierGroupAllowed(classifier), d <= 6) << d;
    }
    // The nature is an index into NatureItems(), so reordering that list would change what each
    // first digit means.
    EXPECT_EQ(NatureItems().at(*NatureOfClassifier(QStringLiteral("6"))), QStringLiteral("APURACAO"));
}

TEST(SpedCode, EmptyTrailingGroupsAreDropped)
{
    EXPECT_EQ(StripEmptySpedGroups(QStringLiteral("1.01.01.  .  .  .  ")), QStringLiteral("1.01.01"));
    EXPECT_EQ(StripEmptySpedGroups(QStringLiteral("1.01.01.01.01.01.01")), QStringLiteral("1.01.01.01.01.01.01"));
    EXPECT_EQ(StripEmptySpedGroups(QStringLiteral("3.  .  .  .  .  .  ")), QStringLiteral("3"));
    // Trimmed before comparing, so blanks may remain when every group is empty, but no dots.
    EXPECT_EQ(StripEmptySpedGroups(QStringLiteral(" .  .  .  .  .  .  ")).trimmed(), QString());
}

TEST(ChoiceLists, CstListsDifferOnlyInTheCofinsWording)
{
    const QStringList& pis = CstItems(CstList::Pis);
    const QStringList& cofins = CstItems(CstList::Cofins);
    // The lists are read by fixed index below, so a wrong size has to end the test first.
    ASSERT_EQ(pis.size(), 33);
    ASSERT_EQ(cofins.size(), 33);
    EXPECT_EQ(pis.first(), QStringLiteral("01 Operação Tributável com Alíquota Básica"));
    EXPECT_EQ(pis.at(9), QStringLiteral("49 Outras Operações de Saída"));
    EXPECT_EQ(pis.last(), QStringLiteral("99 Outras Operações"));
    QList<int> differing;
    for (int i = 0; i < 33; ++i) {
        // The two-digit code and its blank must match at each index, so one position means the
        // same code in both lists.
        EXPECT_EQ(pis.at(i).left(3), cofins.at(i).left(3));
        if (pis.at(i) != cofins.at(i))
            differing.append(i);
    }
    // The full set of differing positions, in ascending order: a wording change that makes another
    // pair differ, or one of these agree, fails here.
    EXPECT_EQ(differing, (QList<int> {11, 15, 16, 23}));
    EXPECT_TRUE(cofins.at(11).contains(QStringLiteral("Receita Não-Tributada no")));
    EXPECT_TRUE(cofins.at(15).contains(QStringLiteral("Receitas Não Tributadas no")));
    EXPECT_TRUE(cofins.at(16).endsWith(QStringLiteral("Mercado Interno e de Exportação")));
    EXPECT_TRUE(pis.at(16).endsWith(QStringLiteral("Mercado Interno, e de Exportação")));
    EXPECT_EQ(GoodsIdentificationItems().size(), 8);
    EXPECT_EQ(LineTypeItems().at(1), QStringLiteral("Linha InterMunicipal"));
    EXPECT_EQ(GoodsTypeItems().at(2), QStringLiteral("2 -Estoque/Consumo"));
}
