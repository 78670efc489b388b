#include "journal/MonthRecalculation.h"

#include "BalancesFixture.h"

#include <QRandomGenerator>

using journal::MonthRecalculationRequest;
using journal::MonthRecalculationResult;
using journal::Side;

class MonthRecalculationTest : public BalancesTest
{
protected:
    MonthRecalculationRequest request(int month, const QString& branch = kBranch, const QString& mask = kMask) const
    {
        return {kCompany, branch, kYear, month, kPlan, mask};
    }

    // A line stored without the engine: the balances do not see it until the month is rebuilt.
    void storeLine(const char* account, bool debit, const char* amount, int day = 5, int sequence = 1)
    {
        testsupport::DocumentRow doc {
            kCompany, kBranch, QDate(kYear, 3, day), QStringLiteral("%1").arg(day, 3, 10, QLatin1Char('0'))};
        if (sequence == 1)
            testsupport::insertDocument(db.connection(), doc);
        testsupport::insertEntryLine(db.connection(),
                                     {doc, QString::fromLatin1(account), debit, money(amount), sequence});
    }

    struct MarchColumns
    {
        const char* account;
        const char* debit;
        const char* credit;
    };
    // March's debit and credit of each account's balance row in the branch.
    void expectMarch(std::initializer_list<MarchColumns> expected)
    {
        for (const MarchColumns& e : expected) {
            EXPECT_EQ(balance(e.account, "S_DEB03"), money(e.debit)) << e.account;
            EXPECT_EQ(balance(e.account, "S_CRE03"), money(e.credit)) << e.account;
        }
    }
};

// Lines of 100.00 and 50.00 debit and 30.00 credit: the account's month is 150/30 whatever the
// balance row held, its parents carry every analytic account below them, and the opening balance,
// the other months and the other branch are untouched.
TEST_F(MonthRecalculationTest, RebuildsTheMonthFromTheLines)
{
    storeLine("1101", true, "100.00", 5, 1);
    storeLine("2101", false, "100.00", 5, 2);
    storeLine("1101", true, "50.00", 6, 1);
    storeLine("1102", false, "30.00", 6, 2);
    storeLine("1101", false, "30.00", 7, 1);
    storeLine("1102", true, "10.00", 7, 2);
    storeLine("2101", true, "20.00", 7, 3);
    for (const char* stale : {"1101", "0002", "0010", "6101"})
        setColumn(QString::fromLatin1(stale), QStringLiteral("S_DEB03"), money("999.99"));
    setColumn(QStringLiteral("0003"), QStringLiteral("S_CRE03"), money("5"));
    setColumn(QStringLiteral("0003"), QStringLiteral("S_SANT"), money("77"));
    setColumn(QStringLiteral("1101"), QStringLiteral("S_DEB04"), money("12"));
    setColumn(QStringLiteral("1101"), QStringLiteral("S_DEB03"), money("8"), kOtherBranch);
    // A month column left NULL by another program ends at its total, zero included.
    db.connection().exec(QStringLiteral("UPDATE CTBSALD2 SET S_CRE03 = NULL WHERE S_CON = ? AND S_FIL = ?"),
                         {QStringLiteral("0600"), kBranch});

    const MonthRecalculationResult result = journal::RecalculateMonth(db.connection(), request(3));
    EXPECT_TRUE(result.critique.isEmpty()) << result.critique.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(result.groups, 6);

    expectMarch({
        {"1101", "150", "30"},
        {"1102", "10", "30"},
        {"0004", "160", "60"},
        {"0003", "160", "60"},
        {"0002", "160", "60"},
        {"0001", "160", "60"},
        {"2101", "20", "100"},
        {"0013", "20", "100"},
        {"0010", "20", "100"},
        {"6101", "0", "0"},
        {"0600", "0", "0"},
    });
    EXPECT_FALSE(db.connection()
                     .scalar(QStringLiteral("SELECT S_CRE03 FROM CTBSALD2 WHERE S_CON = ? AND S_FIL = ?"),
                             {QStringLiteral("0600"), kBranch})
                     .isNull());
    EXPECT_EQ(balance("0003", "S_SANT"), money("77"));
    EXPECT_EQ(balance("1101", "S_DEB04"), money("12"));
    EXPECT_EQ(balance("1101", "S_DEB03", kOtherBranch), money("8"));
}

// A code stored with a trailing blank (as another program may leave it) is the account the database
// compares it to: its lines add to that account and its parents, with those of the code without the
// blank, and no critique calls it missing.
TEST_F(MonthRecalculationTest, CodesWithTrailingBlanksAddToTheirAccount)
{
    storeLine("1101", true, "100.00", 5, 1);
    storeLine("2101 ", false, "100.00", 5, 2);
    storeLine("1101 ", true, "50.00", 6, 1);
    storeLine("1102 ", false, "50.00", 6, 2);

    const MonthRecalculationResult result = journal::RecalculateMonth(db.connection(), request(3));
    EXPECT_TRUE(result.critique.isEmpty()) << result.critique.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(result.groups, 3);
    expectMarch({
        {"1101", "150", "0"},
        {"1102", "0", "50"},
        {"0004", "150", "50"},
        {"0001", "150", "50"},
        {"2101", "0", "100"},
        {"0010", "0", "100"},
    });
}

// Whatever its document's number (the ends of the blocks the month is summed in, a prefix of digits
// followed by something else, a text that is no number, a shorter one, none at all), every line of the
// month counts once: with the program's block size, with blocks split down to single numbers, and
// with several blocks a statement.
TEST_F(MonthRecalculationTest, EveryLineCountsOnceWhateverItsDocumentsNumber)
{
    const char* numbers[] = {"001", "00A", "0",  "0/1", "01",  "015", "01A", "019", "0A1", "099",
                             "100", "1",   "1:", "199", "500", "850", "949", "950", "985", "999",
                             "9",   "9:9", ":",  "A01", "7",   " 12", "/99", "NUL"};
    Currency total;
    int sequence = 0;
    for (const char* number : numbers) {
        ++sequence;
        const Currency amount = Currency::fromCents(101 * sequence);
        const testsupport::DocumentRow doc {kCompany, kBranch, QDate(kYear, 3, 10), QString::fromLatin1(number)};
        testsupport::insertEntryLine(db.connection(), {doc, QStringLiteral("1101"), true, amount, sequence});
        testsupport::insertEntryLine(db.connection(), {doc, QStringLiteral("2101"), false, amount, sequence});
        total += amount;
    }
    db.connection().exec(QStringLiteral("UPDATE CTBLANC2 SET L_DOC = NULL WHERE L_DOC = ?"), {QStringLiteral("NUL")});
    ASSERT_EQ(db.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBLANC2 WHERE L_DOC IS NULL")).toInt(), 2);

    for (const qint64 linesPerRead : {0, 1, 3, 12}) {
        SCOPED_TRACE(linesPerRead);
        setColumn(QStringLiteral("1101"), QStringLiteral("S_DEB03"), money("1"));
        MonthRecalculationRequest r = request(3);
        r.linesPerGroupedRead = linesPerRead;
        const MonthRecalculationResult result = journal::RecalculateMonth(db.connection(), r);
        EXPECT_TRUE(result.critique.isEmpty()) << result.critique.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(result.groups, 2);
        for (const char* account : {"1101", "0004", "0001"}) {
            EXPECT_EQ(balance(account, "S_DEB03"), total) << account;
            EXPECT_EQ(balance(account, "S_CRE03"), Currency()) << account;
        }
        for (const char* account : {"2101", "0013", "0010"}) {
            EXPECT_EQ(balance(account, "S_CRE03"), total) << account;
            EXPECT_EQ(balance(account, "S_DEB03"), Currency()) << account;
        }
    }
}

// Every side but "1" is the credit side, one group with the account's credits; a side whose lines
// sum to zero is a group all the same, so that an account the plan lacks is listed for it.
TEST_F(MonthRecalculationTest, AnOddSideIsACreditAndASideOfZeroIsAGroup)
{
    storeLine("2101", false, "5.00", 5, 1);
    storeLine("2101", false, "3.00", 5, 2);
    storeLine("9998", true, "0.00", 5, 3);
    storeLine("1101", true, "8.00", 5, 4);
    db.connection().exec(QStringLiteral("UPDATE CTBLANC2 SET L_D_C = ? WHERE L_CON = ? AND L_SEQ = ?"),
                         {QStringLiteral("X"), QStringLiteral("2101"), 1});
    db.connection().exec(QStringLiteral("UPDATE CTBLANC2 SET L_D_C = NULL WHERE L_CON = ? AND L_SEQ = ?"),
                         {QStringLiteral("2101"), 2});

    const MonthRecalculationResult result = journal::RecalculateMonth(db.connection(), request(3));
    EXPECT_EQ(result.critique,
              QStringList({QStringLiteral("Conta: 9998 não existe em Conta Contábil."),
                           QStringLiteral("Conta: 9998 não referenciada em Saldos contábeis.")}));
    EXPECT_EQ(result.groups, 3);
    expectMarch({{"2101", "0", "8"}, {"0010", "0", "8"}, {"1101", "8", "0"}});
}

// Accounts that the plan or the balance table lacks are listed once per side, and their totals
// reach no balance row; a month without lines ends at zero everywhere.
TEST_F(MonthRecalculationTest, ListsMissingAccountsAndZeroesAMonthWithoutLines)
{
    addAccount(QStringLiteral("1103"), QStringLiteral("1.1.01.01.0005"), true, QString());
    db.connection().exec(QStringLiteral("DELETE FROM CTBSALD2 WHERE S_CON = ? AND S_FIL = ?"),
                         {QStringLiteral("1103"), kBranch});
    storeLine("9999", true, "40.00", 5, 1);
    storeLine("9999", false, "40.00", 5, 2);
    storeLine("1103", true, "7.00", 5, 3);
    storeLine("1101", false, "7.00", 5, 4);
    setColumn(QStringLiteral("0001"), QStringLiteral("S_DEB05"), money("3"));

    const MonthRecalculationResult march = journal::RecalculateMonth(db.connection(), request(3));
    EXPECT_EQ(march.critique,
              QStringList({QStringLiteral("Conta: 1103 não referenciada em Saldos contábeis."),
                           QStringLiteral("Conta: 9999 não existe em Conta Contábil."),
                           QStringLiteral("Conta: 9999 não referenciada em Saldos contábeis."),
                           QStringLiteral("Conta: 9999 não existe em Conta Contábil."),
                           QStringLiteral("Conta: 9999 não referenciada em Saldos contábeis.")}));
    EXPECT_EQ(balance("0001", "S_DEB03"), Currency());
    EXPECT_EQ(balance("0001", "S_CRE03"), money("7"));

    const MonthRecalculationResult may = journal::RecalculateMonth(db.connection(), request(5));
    EXPECT_TRUE(may.critique.isEmpty());
    EXPECT_EQ(may.groups, 0);
    EXPECT_EQ(balance("0001", "S_DEB05"), Currency());
}

// Under a mask other than the two known ones only the accounts' own rows get their totals.
TEST_F(MonthRecalculationTest, UnknownMaskLeavesTheParentsAtZero)
{
    storeLine("1101", true, "25.00", 5, 1);
    storeLine("2101", false, "25.00", 5, 2);
    setColumn(QStringLiteral("0001"), QStringLiteral("S_DEB03"), money("25"));
    journal::RecalculateMonth(db.connection(), request(3, kBranch, QStringLiteral("9.99.999")));
    EXPECT_EQ(balance("1101", "S_DEB03"), money("25"));
    EXPECT_EQ(balance("2101", "S_CRE03"), money("25"));
    EXPECT_EQ(balance("0001", "S_DEB03"), Currency());
    EXPECT_EQ(balance("0013", "S_CRE03"), Currency());
}

// A failure on the way leaves every balance as it was, never the month at zero.
TEST_F(MonthRecalculationTest, AFailureLeavesTheBalancesAsTheyWere)
{
    post(QDate(2024, 3, 10), {{"1101", Side::Debit, "60.00"}, {"2101", Side::Credit, "60.00"}});
    storeLine("1101", true, "5.00", 20, 1);
    const auto before = allBalances();
    testsupport::failWritesWhen(
        db.connection(), QStringLiteral("CTBSALD2"), QStringLiteral("UPDATE"), QStringLiteral("NEW.S_CON = '0002'"));
    EXPECT_THROW(journal::RecalculateMonth(db.connection(), request(3)), EZSQLException);
    EXPECT_FALSE(db.connection().inTransaction());
    EXPECT_EQ(allBalances(), before);
}

// Whatever documents the engine posted, in any months and branches, rebuilding every month from
// the lines changes no balance.
TEST_F(MonthRecalculationTest, RebuildingAfterPostingsChangesNoBalance)
{
    const char* analytic[] = {"1101", "1102", "2101", "3101", "4101", "5101", "6101"};
    QRandomGenerator random(20240315);
    for (int d = 0; d < 40; ++d) {
        const QDate date(kYear, 1 + static_cast<int>(random.bounded(12)), 1 + static_cast<int>(random.bounded(28)));
        const QString branch = random.bounded(3) == 0 ? kOtherBranch : kBranch;
        const char* debit = analytic[random.bounded(7)];
        const char* credit = analytic[random.bounded(7)];
        const QByteArray first = QByteArray::number(1 + random.bounded(500000) / 100.0, 'f', 2);
        const QByteArray second = QByteArray::number(1 + random.bounded(500000) / 100.0, 'f', 2);
        const QByteArray total = (money(first.constData()) + money(second.constData())).toText(2).toLatin1();
        post(date,
             {{debit, Side::Debit, first.constData()},
              {analytic[random.bounded(7)], Side::Debit, second.constData()},
              {credit, Side::Credit, total.constData()}},
             branch);
    }
    const auto posted = allBalances();
    for (const QString& branch : {kBranch, kOtherBranch}) {
        for (int month = 1; month <= 12; ++month) {
            const MonthRecalculationResult r = journal::RecalculateMonth(db.connection(), request(month, branch));
            EXPECT_TRUE(r.critique.isEmpty());
        }
    }
    EXPECT_EQ(allBalances(), posted);
}

TEST_F(MonthRecalculationTest, RefusesAMonthOutsideTheYear)
{
    EXPECT_THROW(journal::RecalculateMonth(db.connection(), request(13)), std::invalid_argument);
    EXPECT_FALSE(db.connection().inTransaction());
}
