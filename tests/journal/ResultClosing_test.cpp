/*
 * Posts result-closing documents on a test database, then reads back both the stored lines and the
 * balances they leave. A closing writes a line on the opposite side of each open account of the
 * ticked groups and carries the totals to the result account. The request helper varies only the
 * groups and the document number, linesOf returns the document as stored, and through adds up a
 * balance to a given month, debit positive. The remaining tests cover the refusals, which must
 * leave documents and balances untouched, and the group balance figures.
 */
#include "journal/ResultClosing.h"

#include "BalancesFixture.h"

using journal::ClosingGroup;
using journal::ClosingGroups;
using journal::PostingResult;
using journal::ResultClosingRequest;
using journal::Side;

namespace {

// The month matters to the helpers: linesOf selects month 4 and the balance checks run through
// month 4, so another closing month means changing those too.
const QDate kApril(2024, 4, 30);

// The columns in which the lines of a closing differ. The ones that are equal on all of its lines
// are checked inside linesOf instead. The defaulted comparison is what lets whole lists be
// compared with EXPECT_EQ.
struct StoredLine
{
    int sequence;
    QString account;
    QString side;
    QString amount;
    QString counterpart;
    bool operator==(const StoredLine&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StoredLine. Without it a failed comparison would not print readable lines.
void PrintTo(const StoredLine& l, std::ostream* os)
{
    *os << l.sequence << ' ' << l.account.toStdString() << ' ' << l.side.toStdString() << ' ' << l.amount.toStdString()
        << " par=" << l.counterpart.toStdString();
}

} // namespace

class ResultClosingTest : public BalancesTest
{
protected:
    ResultClosingRequest request(ClosingGroups groups, const QString& number = QStringLiteral("050")) const
    {
        ResultClosingRequest r;
        r.company = kCompany;
        r.branch = kBranch;
        r.date = kApril;
        r.number = number;
        r.batch = QStringLiteral("09");
        r.plan = kPlan;
        r.classifierMask = kMask;
        r.resultAccount = kResult;
        r.resultClassifier = QStringLiteral("6.1.01.01.0001");
        // The blanks at both ends must not survive: linesOf expects the text without them.
        r.history = QStringLiteral("  APURACAO DO RESULTADO  ");
        r.groups = groups;
        return r;
    }

    // Returns the lines in sequence order, since the expected list is compared position by
    // position. The checks inside use EXPECT because ASSERT cannot be used in a function that
    // returns a value. A number that was not stored gives an empty list.
    QList<StoredLine> linesOf(const QString& number)
    {
        QList<StoredLine> lines;
        Query q = db.connection().query(
            QStringLiteral("SELECT L_SEQ, L_CON, L_D_C, L_VAL, L_PAR, L_HIS, L_HIS2, L_CCU, L_LOT FROM CTBLANC2 "
                           "WHERE L_EMP = ? AND L_FIL = ? AND L_ANO = ? AND L_MES = ? AND L_DOC = ? ORDER BY L_SEQ"),
            {kCompany, kBranch, kYear, 4, number});
        while (q.next()) {
            EXPECT_EQ(q.text(QStringLiteral("L_HIS")), QStringLiteral("APURACAO DO RESULTADO"));
            EXPECT_EQ(q.text(QStringLiteral("L_HIS2")), QString());
            EXPECT_EQ(q.text(QStringLiteral("L_CCU")), QString());
            EXPECT_EQ(q.text(QStringLiteral("L_LOT")), QStringLiteral("09"));
            lines.append({static_cast<int>(q.integer(QStringLiteral("L_SEQ"))),
                          q.text(QStringLiteral("L_CON")),
                          q.text(QStringLiteral("L_D_C")),
                          q.money(QStringLiteral("L_VAL")).toText(2),
                          q.text(QStringLiteral("L_PAR"))});
        }
        return lines;
    }

    // Opening balance plus debits minus credits of months 1 to the given one, so a credit balance
    // is negative. With a zero opening, credits of 1000.00 in March and 200.00 in April give
    // -1200.00 through month 4 and -1000.00 through month 3. Month 0 would give the opening
    // balance alone.
    Currency through(const char* account, int month)
    {
        Currency b = balance(account, "S_SANT");
        for (int m = 1; m <= month; ++m) {
            // The month is padded to two digits to form the column name: 4 gives S_DEB04, 12 gives
            // S_DEB12.
            b += balance(QString::fromLatin1(account), QStringLiteral("S_DEB%1").arg(m, 2, 10, QLatin1Char('0')));
            b -= balance(QString::fromLatin1(account), QStringLiteral("S_CRE%1").arg(m, 2, 10, QLatin1Char('0')));
        }
        return b;
    }
};

// The closing sequences: the revenue alone, both groups, a group left unticked.
struct ClosingCase
{
    const char* name;
    // In the order revenue, expense, cost: {true, true, false} closes 3101 and 4101 and leaves
    // 5101 open.
    ClosingGroups groups;
    // The whole expected document. Lines of closed accounts name the result account as
    // counterpart; the result account's own lines have none.
    QList<StoredLine> lines;
    QStringList stillOpen; // accounts whose balance the closing leaves
};

class ResultClosingSequence : public ResultClosingTest, public ::testing::WithParamInterface<ClosingCase>
{
};

TEST_P(ResultClosingSequence, ClosesTheTickedGroupsIntoTheResultAccount)
{
    const ClosingCase& c = GetParam();
    // Revenue -1,200.00 through April, expense 300.00, cost 80.00 (from February).
    post(QDate(2024, 3, 10), {{"1101", Side::Debit, "1000.00"}, {"3101", Side::Credit, "1000.00"}});
    // With the March posting this makes 1200.00 in two months, so a closing that took only the
    // April movement would write 200.00 and fail.
    post(QDate(2024, 4, 10), {{"1101", Side::Debit, "200.00"}, {"3101", Side::Credit, "200.00"}});
    post(QDate(2024, 4, 11), {{"4101", Side::Debit, "300.00"}, {"2101", Side::Credit, "300.00"}});
    post(QDate(2024, 2, 11), {{"5101", Side::Debit, "80.00"}, {"2101", Side::Credit, "80.00"}});
    // A revenue account whose balance is zero gets no line.
    addAccount(QStringLiteral("3102"), QStringLiteral("3.1.01.01.0002"), true, QStringLiteral("2"));

    const PostingResult result = journal::PostResultClosing(db.connection(), request(c.groups));
    ASSERT_TRUE(result.stored) << result.message.toStdString();
    EXPECT_EQ(result.message, QStringLiteral("Apuração de Resultado gerada com sucesso !"));
    EXPECT_EQ(linesOf(QStringLiteral("050")), c.lines);

    // The closed accounts and their top accounts are at zero through April; the result account and
    // its top account hold the result.
    Currency closed;
    // Rebuilds the result from the expected lines, side 1 being debit and side 2 credit. For
    // RevenueAndExpense, 1200.00 debited to 3101 less 300.00 credited to 4101 gives 900.00. The
    // result account takes the opposite sides, so it and its top account must stand at -900.00.
    for (const StoredLine& l : c.lines) {
        if (l.account == kResult)
            continue;
        EXPECT_EQ(through(l.account.toLatin1().constData(), 4), Currency()) << l.account.toStdString();
        // The top account's code comes from the first digit of the account: 3101 gives 0300, 4101
        // gives 0400.
        const QString top = QStringLiteral("0") + l.account.left(1) + QStringLiteral("00");
        EXPECT_EQ(through(top.toLatin1().constData(), 4), Currency()) << top.toStdString();
        Currency amount;
        ASSERT_TRUE(Currency::fromText(l.amount, amount));
        closed += l.side == QLatin1String("1") ? amount : -amount;
    }
    EXPECT_EQ(through("6101", 4), -closed);
    EXPECT_EQ(through("0600", 4), -closed);
    // Guards against closing too much: an unticked group's account must keep a balance.
    for (const QString& open : c.stillOpen)
        EXPECT_NE(through(open.toLatin1().constData(), 4), Currency()) << open.toStdString();
    // The closing belongs to one branch; the same account in the other branch gets no debit.
    EXPECT_EQ(balance("3101", "S_DEB04", kOtherBranch), Currency());
    // The closing stores no last number.
    EXPECT_EQ(db.connection().scalar(QStringLiteral("SELECT C_ULT FROM CTBPARA2 WHERE C_COD = ?"), {kCompany}).toInt(),
              1);
}

// The result account is not posted net. In RevenueAndExpense it gets a debit of 300.00 and a
// separate credit of 1200.00, debit first, after the lines of the closed accounts. The case names
// become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Groups,
    ResultClosingSequence,
    ::testing::Values(ClosingCase {"RevenueOnly",
                                   {true, false, false},
                                   {{1, "3101", "1", "1200.00", "6101"}, {2, "6101", "2", "1200.00", ""}},
                                   {"4101", "5101"}},
                      ClosingCase {"RevenueAndExpense",
                                   {true, true, false},
                                   {{1, "3101", "1", "1200.00", "6101"},
                                    {2, "4101", "2", "300.00", "6101"},
                                    {3, "6101", "1", "300.00", ""},
                                    {4, "6101", "2", "1200.00", ""}},
                                   {"5101"}},
                      ClosingCase {"CostOnly",
                                   {false, false, true},
                                   {{1, "5101", "2", "80.00", "6101"}, {2, "6101", "1", "80.00", ""}},
                                   {"3101", "4101"}}),
    [](const ::testing::TestParamInfo<ClosingCase>& info) { return std::string(info.param.name); });

// A second closing of the month finds nothing left to close: no document, and it says so. A number
// already stored is refused before anything is written.
TEST_F(ResultClosingTest, ASecondClosingOrATakenNumberWritesNothing)
{
    post(QDate(2024, 4, 10), {{"1101", Side::Debit, "1200.00"}, {"3101", Side::Credit, "1200.00"}});
    const ClosingGroups all {true, true, true};
    ASSERT_TRUE(journal::PostResultClosing(db.connection(), request(all, QStringLiteral("050"))).stored);
    const auto before = allBalances();
    const int documents = testsupport::countRows(db.connection(), QStringLiteral("CTBDOCUM"));

    // The number 051 is free, so the refusal can come only from the lack of balances.
    const PostingResult again = journal::PostResultClosing(db.connection(), request(all, QStringLiteral("051")));
    EXPECT_FALSE(again.stored);
    EXPECT_EQ(again.message, QStringLiteral("Não há saldos a apurar nas contas selecionadas neste Mês."));

    // Gives the next closing 10.00 to close. Without it the refusal might be for missing balances,
    // and the check of the number would go untested.
    post(QDate(2024, 4, 12), {{"4101", Side::Debit, "10.00"}, {"2101", Side::Credit, "10.00"}});
    const auto withExpense = allBalances();
    const PostingResult taken = journal::PostResultClosing(db.connection(), request(all, QStringLiteral("050")));
    EXPECT_FALSE(taken.stored);
    EXPECT_EQ(taken.message, QStringLiteral("Documento já existe !"));
    EXPECT_EQ(allBalances(), withExpense);
    // Shows that the snapshot does react to a posting of 10.00, so the equality just above is a
    // real check.
    EXPECT_NE(withExpense, before);
    // The one extra document is the expense posted above; neither refused closing added any.
    EXPECT_EQ(testsupport::countRows(db.connection(), QStringLiteral("CTBDOCUM")), documents + 1);
}

// The group panels: the top account of the nature carries the group; a branch without movement
// shows zero.
TEST_F(ResultClosingTest, GroupBalanceIsTheTopAccountsBalanceThroughTheMonth)
{
    // The revenue falls in March and May on either side of the April expense, so the month limit
    // can be seen at work in the cases below.
    post(QDate(2024, 3, 10), {{"1101", Side::Debit, "1000.00"}, {"3101", Side::Credit, "1000.00"}});
    post(QDate(2024, 5, 10), {{"1101", Side::Debit, "200.00"}, {"3101", Side::Credit, "200.00"}});
    post(QDate(2024, 4, 11), {{"4101", Side::Debit, "300.00"}, {"2101", Side::Credit, "300.00"}});
    // The month is an inclusive upper limit. Revenue is -1000.00 through April and -1200.00 once
    // May counts; the April expense is 0.00 through March and 300.00 through April. Credit
    // balances come out negative, as in through.
    const struct
    {
        ClosingGroup group;
        int month;
        QString branch;
        const char* expected;
    } cases[] = {
        {ClosingGroup::Revenue, 4, kBranch, "-1000.00"},
        {ClosingGroup::Revenue, 5, kBranch, "-1200.00"},
        {ClosingGroup::Expense, 4, kBranch, "300.00"},
        {ClosingGroup::Expense, 3, kBranch, "0.00"},
        {ClosingGroup::Cost, 12, kBranch, "0.00"},
        {ClosingGroup::Revenue, 12, kOtherBranch, "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(journal::ClosingGroupBalance(db.connection(), kCompany, c.branch, kYear, c.month, kPlan, c.group),
                  money(c.expected))
            << static_cast<int>(c.group) << " month " << c.month;
}
