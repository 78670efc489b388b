#include "journal/AccountHierarchy.h"

#include "JournalFixture.h"

using journal::Direction;
using journal::RollUpParentBalances;
using journal::Side;

namespace {
const Currency k100 = Currency::fromUnits(100);
const char* const kParentsOf1101[] = {"0001", "0002", "0003", "0004"};
} // namespace

using RollUpTest = JournalTest;

TEST_F(RollUpTest, FindAccountByClassifier)
{
    EXPECT_EQ(journal::FindAccountByClassifier(db.connection(), kPlan, QStringLiteral("1.1.01.00.0000")),
              QStringLiteral("0003"));
    EXPECT_EQ(journal::FindAccountByClassifier(db.connection(), kPlan, QStringLiteral("9.9.99.99.9999")), QString());
    EXPECT_EQ(
        journal::FindAccountByClassifier(db.connection(), QStringLiteral("002"), QStringLiteral("1.1.01.00.0000")),
        QString());
}

TEST_F(RollUpTest, AddsToEveryParentButNotToTheAccountAndRelativeUpdatesAddUp)
{
    Connection& c = db.connection();
    const QString classifier = QStringLiteral("1.1.01.01.0003");
    RollUpParentBalances(c, kCompany, kBranch, kYear, 3, classifier, Side::Debit, k100, Direction::Add, kMask, kPlan);
    RollUpParentBalances(c,
                         kCompany,
                         kBranch,
                         kYear,
                         3,
                         classifier,
                         Side::Debit,
                         Currency::fromCents(5025),
                         Direction::Add,
                         kMask,
                         kPlan);
    for (const char* parent : kParentsOf1101) {
        EXPECT_EQ(balance(parent, "S_DEB03"), Currency::fromCents(15025)) << parent;
        EXPECT_EQ(balance(parent, "S_CRE03"), Currency()) << parent;
        EXPECT_EQ(balance(parent, "S_DEB03", kOtherBranch), Currency()) << parent;
    }
    EXPECT_EQ(balance("1101", "S_DEB03"), Currency());
    EXPECT_EQ(balance("0010", "S_DEB03"), Currency());
}

TEST_F(RollUpTest, MissingParentAccountAndMissingBalanceRowAreSkipped)
{
    Connection& c = db.connection();
    c.exec(QStringLiteral("DELETE FROM CTBCONTA WHERE C_PC = ? AND C_CO = ?"), {kPlan, QStringLiteral("0002")});
    c.exec(QStringLiteral("DELETE FROM CTBSALD2 WHERE S_CON = ? AND S_FIL = ?"), {QStringLiteral("0003"), kBranch});
    RollUpParentBalances(c,
                         kCompany,
                         kBranch,
                         kYear,
                         7,
                         QStringLiteral("1.1.01.01.0003"),
                         Side::Credit,
                         k100,
                         Direction::Add,
                         kMask,
                         kPlan);
    EXPECT_EQ(balance("0001", "S_CRE07"), k100);
    EXPECT_EQ(balance("0002", "S_CRE07"), Currency()); // its row is there, but no account bears the classifier
    EXPECT_EQ(balance("0004", "S_CRE07"), k100);
    EXPECT_EQ(testsupport::countRows(c, QStringLiteral("CTBSALD2")), 19);
}

TEST_F(RollUpTest, SubtractUndoesAdd)
{
    Connection& c = db.connection();
    const QString classifier = QStringLiteral("1.1.01.01.0003");
    testsupport::insertBalance(c, {kCompany, QStringLiteral("002"), kYear, QStringLiteral("0001"), {}, {{12, k100}}});
    RollUpParentBalances(c,
                         kCompany,
                         kBranch,
                         kYear,
                         12,
                         classifier,
                         Side::Debit,
                         Currency::fromCents(3333),
                         Direction::Add,
                         kMask,
                         kPlan);
    RollUpParentBalances(c,
                         kCompany,
                         kBranch,
                         kYear,
                         12,
                         classifier,
                         Side::Debit,
                         Currency::fromCents(3333),
                         Direction::Subtract,
                         kMask,
                         kPlan);
    for (const char* parent : kParentsOf1101)
        EXPECT_EQ(balance(parent, "S_DEB12"), Currency()) << parent;
    EXPECT_EQ(balance("0001", "S_DEB12", QStringLiteral("002")), k100);
    RollUpParentBalances(c,
                         kCompany,
                         kBranch,
                         kYear,
                         12,
                         classifier,
                         Side::Debit,
                         Currency::fromCents(3333),
                         Direction::Subtract,
                         kMask,
                         kPlan);
    EXPECT_EQ(balance("0001", "S_DEB12"), Currency::fromCents(-3333));
}

TEST_F(RollUpTest, UnknownMaskChangesNoParent)
{
    RollUpParentBalances(db.connection(),
                         kCompany,
                         kBranch,
                         kYear,
                         3,
                         QStringLiteral("1.1.01.01.0003"),
                         Side::Debit,
                         k100,
                         Direction::Add,
                         QStringLiteral("9999"),
                         kPlan);
    for (const char* parent : kParentsOf1101)
        EXPECT_EQ(balance(parent, "S_DEB03"), Currency()) << parent;
}

TEST_F(RollUpTest, FiveLevelMaskReachesFiveParents)
{
    Connection& c = db.connection();
    const QString plan = QStringLiteral("005");
    const QString mask = QStringLiteral("9.9.9.99.99.999");
    const char* const chart[][2] = {{"5001", "1.0.0.00.00.000"},
                                    {"5002", "1.1.0.00.00.000"},
                                    {"5003", "1.1.1.00.00.000"},
                                    {"5004", "1.1.1.01.00.000"},
                                    {"5005", "1.1.1.01.01.000"},
                                    {"5006", "1.1.1.01.01.001"}};
    for (const auto& a : chart) {
        testsupport::insertAccount(c, {plan, QString::fromLatin1(a[0]), QString::fromLatin1(a[1])});
        testsupport::insertBalance(c, {kCompany, kBranch, kYear, QString::fromLatin1(a[0])});
    }
    journal::ApplyLineToBalances(
        c,
        {kCompany, kBranch, kYear, 5, QStringLiteral("5006"), QStringLiteral("1.1.1.01.01.001"), Side::Credit, k100},
        Direction::Add,
        mask,
        plan);
    for (const auto& a : chart)
        EXPECT_EQ(balance(a[0], "S_CRE05"), k100) << a[0];
    journal::ReverseEntryLine(
        c,
        {kCompany, kBranch, kYear, 5, QStringLiteral("5006"), QStringLiteral("1.1.1.01.01.001"), Side::Credit, k100},
        mask,
        plan);
    for (const auto& a : chart)
        EXPECT_EQ(balance(a[0], "S_CRE05"), Currency()) << a[0];
}
