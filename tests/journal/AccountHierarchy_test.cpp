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

// A month written for more rows than one statement names: every row of the branch gets its own
// amounts, set or added (a NULL column counting as 0), a code without a row is passed over, and the
// other branch and the other months stay as they were.
TEST_F(RollUpTest, MonthColumnsOfManyRowsAreWrittenRowByRow)
{
    Connection& c = db.connection();
    const int count = int(journal::kMonthRowsPerStatement) * 2 + 45;
    QList<journal::MonthRowChange> rows;
    for (int i = 1; i <= count; ++i) {
        const QString code = QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0'));
        testsupport::insertBalance(c, {kCompany, kBranch, kYear, code});
        testsupport::insertBalance(c, {kCompany, kOtherBranch, kYear, code});
        rows.append({code, Currency::fromCents(i), Currency::fromCents(-2 * i)});
    }
    rows.insert(7, {QStringLiteral("ZZZZ"), k100, k100});
    c.exec(QStringLiteral("UPDATE CTBSALD2 SET S_DEB05 = NULL WHERE S_CON = ?"), {QStringLiteral("A002")});

    journal::WriteMonthColumns(c, {kCompany, kBranch, kYear, 5, journal::MonthWrite::Set, 4}, rows);
    journal::WriteMonthColumns(c, {kCompany, kBranch, kYear, 5, journal::MonthWrite::Add, 2}, rows.mid(0, 3));
    journal::WriteMonthColumns(c, {kCompany, kBranch, kYear, 6, journal::MonthWrite::Add, 2}, rows);
    c.exec(QStringLiteral("UPDATE CTBSALD2 SET S_DEB06 = NULL WHERE S_CON = ?"), {QStringLiteral("A001")});
    journal::WriteMonthColumns(c, {kCompany, kBranch, kYear, 6, journal::MonthWrite::Add, 2}, rows.mid(0, 1));

    for (int i = 1; i <= count; ++i) {
        const QString code = QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0'));
        const int twice = i <= 3 ? 2 : 1; // the first three rows are added again
        EXPECT_EQ(balance(code, QStringLiteral("S_DEB05")), Currency::fromCents(twice * i)) << qPrintable(code);
        EXPECT_EQ(balance(code, QStringLiteral("S_CRE05")), Currency::fromCents(-2 * twice * i)) << qPrintable(code);
        // A001's debit was NULL before its second addition: it holds that addition alone.
        EXPECT_EQ(balance(code, QStringLiteral("S_DEB06")), Currency::fromCents(i)) << qPrintable(code);
        EXPECT_EQ(balance(code, QStringLiteral("S_CRE06")), Currency::fromCents(-2 * i * (i == 1 ? 2 : 1)))
            << qPrintable(code);
        EXPECT_EQ(balance(code, QStringLiteral("S_DEB05"), kOtherBranch), Currency()) << qPrintable(code);
        EXPECT_EQ(balance(code, QStringLiteral("S_DEB04")), Currency()) << qPrintable(code);
    }
    EXPECT_EQ(
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM CTBSALD2 WHERE S_CON = ?"), {QStringLiteral("ZZZZ")}).toInt(), 0);
}
