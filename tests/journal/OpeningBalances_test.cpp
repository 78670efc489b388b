/*
 * Writes S_SANT values straight into the balance table, runs the opening balance functions of the
 * journal on one key, and reads the columns back. The read and the change are checked together,
 * since both must refuse the same accounts with the same text. The rebuild is checked apart from
 * them, because it works from the stored analytic values and ignores what the parents held. Most
 * checks also look at a sibling account or another branch, where nothing may move.
 */
#include "journal/OpeningBalances.h"

#include "BalancesFixture.h"

using journal::OpeningBalanceKey;

class SyntheticOpeningTest : public BalancesTest
{
protected:
    OpeningBalanceKey key(const QString& branch = kBranch, const QString& mask = kMask) const
    {
        return {kCompany, branch, kYear, kPlan, mask};
    }
    // Writes just the accounts listed and does not carry the value to their parents, so a test
    // that wants a consistent tree has to name the whole chain from 1101 up to 0001.
    void setOpening(std::initializer_list<const char*> accounts, const char* value, const QString& branch = kBranch)
    {
        for (const char* a : accounts)
            setColumn(QString::fromLatin1(a), QStringLiteral("S_SANT"), money(value), branch);
    }
};

// 100 -> 250 moves the account to 250 and each parent by 150, in that branch only; the difference is
// taken against what is stored when the change is made, not what the form showed earlier.
TEST_F(SyntheticOpeningTest, ChangeMovesTheAccountAndItsParentsByTheDifference)
{
    setOpening({"1101", "0001", "0002", "0003", "0004"}, "100");
    setOpening({"1101", "0001", "0002", "0003", "0004"}, "100", kOtherBranch);
    const journal::OpeningBalanceAccount shown = journal::ReadOpeningBalanceAccount(db.connection(), key(), "1101");
    ASSERT_TRUE(shown.ok());
    EXPECT_EQ(shown.opening, money("100"));
    EXPECT_EQ(shown.classifier, QStringLiteral("1.1.01.01.0003"));

    const journal::OpeningBalanceChange change =
        journal::ChangeOpeningBalance(db.connection(), key(), QStringLiteral("1101"), money("250"));
    ASSERT_TRUE(change.ok());
    EXPECT_EQ(change.delta, money("150"));
    for (const char* a : {"1101", "0001", "0002", "0003", "0004"}) {
        EXPECT_EQ(balance(a, "S_SANT"), money("250")) << a;
        EXPECT_EQ(balance(a, "S_SANT", kOtherBranch), money("100")) << a;
    }
    // 1102 shares the parents of 1101 but is not one of them, so the change must pass it by.
    EXPECT_EQ(balance("1102", "S_SANT"), Currency());

    // Another user moved the account to 260.25 meanwhile: 250 is reached by -10.25.
    setColumn(QStringLiteral("1101"), QStringLiteral("S_SANT"), money("260.25"));
    const journal::OpeningBalanceChange again =
        journal::ChangeOpeningBalance(db.connection(), key(), QStringLiteral("1101"), money("250"));
    EXPECT_EQ(again.delta, money("-10.25"));
    EXPECT_EQ(balance("1101", "S_SANT"), money("250"));
    // The parent moves by the difference and is not set to the new value: it still held 250, since
    // the direct write touched 1101 alone, and 250 - 10.25 = 239.75.
    EXPECT_EQ(balance("0001", "S_SANT"), money("239.75"));
}

TEST_F(SyntheticOpeningTest, RefusesAccountsThatTakeNoOpeningBalance)
{
    // The account stays in the chart as analytic but loses its balance row in this branch, which
    // is what separates the third message below from the first.
    addAccount(QStringLiteral("1103"), QStringLiteral("1.1.01.01.0005"), true, QString());
    db.connection().exec(QStringLiteral("DELETE FROM CTBSALD2 WHERE S_CON = ? AND S_FIL = ?"),
                         {QStringLiteral("1103"), kBranch});
    const struct
    {
        const char* account;
        const char* message;
    } cases[] = {
        {"7777", "Conta Contabil não encontada !"},
        {"0004", "Conta Contabil não permite Lançamento"},
        {"1103", "Conta Contabil não encontrada neste Exercício..."},
    };
    const auto before = allBalances();
    for (const auto& c : cases) {
        const QString account = QString::fromLatin1(c.account);
        EXPECT_EQ(journal::ReadOpeningBalanceAccount(db.connection(), key(), account).message,
                  QString::fromUtf8(c.message));
        EXPECT_EQ(journal::ChangeOpeningBalance(db.connection(), key(), account, money("5")).message,
                  QString::fromUtf8(c.message));
    }
    EXPECT_EQ(allBalances(), before);
}

// Two analytic accounts of 100 and -40 under the same parents: each parent ends at 60 whatever it
// held; the other branch is not touched; under an unknown mask the synthetic accounts end at zero.
TEST_F(SyntheticOpeningTest, RebuildSetsEachSyntheticAccountToTheSumBelowIt)
{
    setOpening({"1101"}, "100");
    setOpening({"1102"}, "-40");
    // Stale parent values, to show that the rebuild overwrites: adding to them would give 999 + 60
    // in 0001.
    setOpening({"0001", "0003"}, "999");
    setOpening({"0013"}, "5");
    setOpening({"0001"}, "33", kOtherBranch);
    EXPECT_EQ(journal::RebuildSyntheticOpeningBalances(db.connection(), key()), 7);
    for (const char* a : {"0001", "0002", "0003", "0004"})
        EXPECT_EQ(balance(a, "S_SANT"), money("60")) << a;
    // No analytic account below 0013 was given an opening balance, so its 5 has to go.
    EXPECT_EQ(balance("0013", "S_SANT"), Currency());
    EXPECT_EQ(balance("1101", "S_SANT"), money("100"));
    EXPECT_EQ(balance("0001", "S_SANT", kOtherBranch), money("33"));

    journal::RebuildSyntheticOpeningBalances(db.connection(), key(kBranch, QStringLiteral("99.99")));
    for (const char* a : {"0001", "0002", "0003", "0004"})
        EXPECT_EQ(balance(a, "S_SANT"), Currency()) << a;
    EXPECT_EQ(balance("1102", "S_SANT"), money("-40"));
}

// A failure in the rebuild leaves the synthetic accounts as they were, never at zero.
TEST_F(SyntheticOpeningTest, AFailedRebuildChangesNothing)
{
    setOpening({"1101"}, "100");
    setOpening({"0001", "0002", "0003", "0004"}, "90");
    const auto before = allBalances();
    // The condition lets a write of zero to 0003 through and fails the write of its sum, 100, so
    // the error can come after other synthetic rows have already been changed.
    testsupport::failWritesWhen(db.connection(),
                                QStringLiteral("CTBSALD2"),
                                QStringLiteral("UPDATE"),
                                QStringLiteral("NEW.S_CON = '0003' AND NEW.S_SANT > 0"));
    EXPECT_THROW(journal::RebuildSyntheticOpeningBalances(db.connection(), key()), EZSQLException);
    EXPECT_FALSE(db.connection().inTransaction());
    EXPECT_EQ(allBalances(), before);
}
