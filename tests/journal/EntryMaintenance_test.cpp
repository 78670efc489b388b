/*
 * Checks altering and deleting single lines of a posted document against a real database. SetUp
 * posts a balanced document of two lines through PostJournalDocument, so the balances start from
 * what a real posting leaves. Each test then calls AlterEntryLine or DeleteEntryLine with the
 * document key, the line key and the reversal context, and reads the line table and the March
 * balance columns back. The refusal and failure tests take a snapshot with marchBalances first and
 * compare it afterwards, which shows that a change is applied as a whole or not at all.
 */
#include "journal/EntryMaintenance.h"

#include "journal/PostJournalDocument.h"

#include "JournalFixture.h"

using journal::ChangedLine;
using journal::PostedDocumentKey;
using journal::Side;
using journal::StoredLineKey;

namespace {

// The month of this date decides which balance columns the tests read: March posts to S_DEB03 and
// S_CRE03. The key built by document() repeats its year and month, so the three must change
// together.
const QDate kMarch(2024, 3, 8);

} // namespace

// A posted March document: line 1 debits 50.00 on 1101 (1.1.01.01.0003), line 2 credits it on 2101.
// Account 1201 (1.1.02.01.0001) shares the parents 1.1.00.00.0000 and 1.0.00.00.0000 with 1101.
class MaintenanceTest : public JournalTest
{
protected:
    // The base SetUp runs first because the accounts added here and the posting need the database
    // and plan it prepares. The two headings 0020 and 0021 give 1201 a branch of its own below
    // 0002.
    void SetUp() override
    {
        JournalTest::SetUp();
        addAccounts({
            {"0020", "1.1.02.00.0000", false},
            {"0021", "1.1.02.01.0000", false},
            {"1201", "1.1.02.01.0001", true},
        });
        Connection& c = db.connection();
        journal::PostingRequest r;
        r.company = kCompany;
        r.branch = kBranch;
        r.date = kMarch;
        r.number = QStringLiteral("003");
        r.batch = QStringLiteral("07");
        r.plan = kPlan;
        r.classifierMask = kMask;
        for (const auto& [account, side] : {std::pair {"1101", Side::Debit}, std::pair {"2101", Side::Credit}}) {
            journal::PostingLine l;
            l.account = QString::fromLatin1(account);
            l.side = side;
            l.amount = Currency::fromUnits(50);
            l.history = QStringLiteral("VENDA A VISTA");
            l.costCentre = QStringLiteral("0100");
            l.counterpart = QString::fromLatin1(side == Side::Debit ? "2101" : "1101");
            r.lines.append(l);
        }
        // A fatal failure here keeps the test body from running on a document that was not stored.
        ASSERT_TRUE(journal::PostJournalDocument(c, r).stored);
    }

    PostedDocumentKey document() const { return {kCompany, kBranch, 2024, 3, QStringLiteral("003")}; }
    journal::DocumentHeader header() const { return {kMarch, QStringLiteral("07")}; }
    journal::ReversalContext context() const { return {kPlan, kMask, QStringLiteral("001")}; }
    // A line is identified by account, sequence and side together; the right sequence with the
    // wrong side does not match.
    static StoredLineKey firstLine() { return {QStringLiteral("1101"), 1, Side::Debit}; }
    // The second history part and the cost centre are fixed and differ from what SetUp posted
    // (cost centre "0100"), so a test can see that an alteration writes them too.
    static ChangedLine changed(const char* account, Side side, Currency amount, const char* history)
    {
        return {QString::fromLatin1(account),
                side,
                amount,
                QString::fromLatin1(history),
                QStringLiteral("LINHA 2"),
                QString(),
                QStringLiteral("0200")};
    }

    // Every March column of every account of the branch, by "code S_DEB03"/"code S_CRE03".
    QMap<QString, Currency> marchBalances()
    {
        // The keys are the account code followed by " D" or " C", so after SetUp "1101 D" holds
        // 50.00 and "2101 C" holds 50.00. Comparing two such maps covers the headings as well as
        // the accounts of the lines.
        QMap<QString, Currency> m;
        Query q = db.connection().query(QStringLiteral("SELECT S_CON, S_DEB03, S_CRE03 FROM CTBSALD2 WHERE S_FIL = ?"),
                                        {kBranch});
        while (q.next()) {
            m.insert(q.text(0) + QStringLiteral(" D"), q.money(1));
            m.insert(q.text(0) + QStringLiteral(" C"), q.money(2));
        }
        return m;
    }
};

// The account, side and amount stay as posted, so taking out the old 50.00 and adding the new
// 50.00 must leave each March column where it was.
TEST_F(MaintenanceTest, HistoryOnlyChangeKeepsBalancesSequenceAndEmptiesTheCounterpart)
{
    const QMap<QString, Currency> before = marchBalances();

    journal::AlterEntryLine(db.connection(),
                            document(),
                            header(),
                            firstLine(),
                            changed("1101", Side::Debit, Currency::fromUnits(50), "VENDA CORRIGIDA"),
                            context());

    EXPECT_EQ(marchBalances(), before);
    Query q = db.connection().query(QStringLiteral("SELECT L_SEQ, L_CON, L_D_C, L_VAL, L_HIS, L_HIS2, L_CCU, L_PAR, "
                                                   "L_LOT, L_DAT, L_FIL FROM CTBLANC2 ORDER BY L_SEQ"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.text(1), QStringLiteral("1101"));
    EXPECT_EQ(q.text(2), QStringLiteral("1"));
    EXPECT_EQ(q.money(3), Currency::fromUnits(50));
    EXPECT_EQ(q.text(4), QStringLiteral("VENDA CORRIGIDA"));
    EXPECT_EQ(q.text(5), QStringLiteral("LINHA 2"));
    EXPECT_EQ(q.text(6), QStringLiteral("0200"));
    // The counterpart posted as 2101 is emptied by the alteration, while the batch, date and
    // branch checked below stay in place.
    EXPECT_EQ(q.text(7), QString());
    EXPECT_EQ(q.text(8), QStringLiteral("07"));
    EXPECT_EQ(Query::asDate(q.value(9)), kMarch);
    EXPECT_EQ(q.text(10), kBranch);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(7), QStringLiteral("1101")); // the other line keeps its counterpart
    // A third row would mean that the altered line had been added beside the old one instead of
    // taking its place.
    EXPECT_FALSE(q.next());
}

// The old debit leaves 1101 and its headings 0004 and 0003 and arrives on 1201, 0021 and 0020. The
// shared headings 0002 and 0001 lose 50.00 and gain 50.00, so they must still show 50.00 and
// neither 0 nor 100.
TEST_F(MaintenanceTest, MovingTheDebitToAnotherAccountMovesItWithTheParents)
{
    journal::AlterEntryLine(db.connection(),
                            document(),
                            header(),
                            firstLine(),
                            changed("1201", Side::Debit, Currency::fromUnits(50), "VENDA"),
                            context());

    const struct
    {
        const char* code;
        int debit;
    } expected[] = {
        {"1101", 0}, {"0004", 0}, {"0003", 0}, {"1201", 50}, {"0021", 50}, {"0020", 50}, {"0002", 50}, {"0001", 50}};
    for (const auto& e : expected)
        EXPECT_EQ(balance(e.code, "S_DEB03"), Currency::fromUnits(e.debit)) << e.code;
    EXPECT_EQ(balance("2101", "S_CRE03"), Currency::fromUnits(50));
}

// Side and amount change together: the debit columns must lose the old 50.00, not the new 10.00,
// and the credit columns gain 10.00. The document then holds credits of 10.00 and 50.00 and no
// debit, so altering a line does not depend on the document balancing.
TEST_F(MaintenanceTest, TurningTheDebitIntoACreditMovesItToTheCreditColumns)
{
    journal::AlterEntryLine(db.connection(),
                            document(),
                            header(),
                            firstLine(),
                            changed("1101", Side::Credit, Currency::fromUnits(10), "ESTORNO"),
                            context());
    for (const char* code : {"1101", "0004", "0003", "0002", "0001"}) {
        EXPECT_EQ(balance(code, "S_DEB03"), Currency()) << code;
        EXPECT_EQ(balance(code, "S_CRE03"), Currency::fromUnits(10)) << code;
    }
    EXPECT_EQ(db.connection().scalar(QStringLiteral("SELECT L_D_C FROM CTBLANC2 WHERE L_SEQ = 1")).toString(),
              QStringLiteral("2"));
}

// Each deletion takes the amount out of the line's account and out of its headings. Deleting the
// debit leaves the credit of 50.00 alone, and the document row stays even when no line is left.
TEST_F(MaintenanceTest, DeletingLinesReversesThemAndTheLastLeavesTheHeader)
{
    Connection& c = db.connection();
    journal::DeleteEntryLine(c, document(), firstLine(), context());
    for (const char* code : {"1101", "0004", "0003", "0002", "0001"})
        EXPECT_EQ(balance(code, "S_DEB03"), Currency()) << code;
    EXPECT_EQ(balance("2101", "S_CRE03"), Currency::fromUnits(50));

    journal::DeleteEntryLine(c, document(), {QStringLiteral("2101"), 2, Side::Credit}, context());
    EXPECT_EQ(testsupport::countRows(c, QStringLiteral("CTBLANC2")), 0);
    EXPECT_EQ(testsupport::countRows(c, QStringLiteral("CTBDOCUM")), 1);
    for (const char* code : {"2101", "0013", "0012", "0011", "0010"})
        EXPECT_EQ(balance(code, "S_CRE03"), Currency()) << code;
}

// A line that another user removed since the listing must not be taken out of the balances twice.
TEST_F(MaintenanceTest, LineNoLongerStoredIsRefusedAndNothingChanges)
{
    Connection& c = db.connection();
    journal::DeleteEntryLine(c, document(), firstLine(), context());
    const QMap<QString, Currency> before = marchBalances();
    const QString gone = QStringLiteral("Lançamento não encontrado. Liste o Documento novamente.");

    // The call is wrapped by hand instead of in EXPECT_THROW because the text of the message is
    // checked as well.
    try {
        journal::DeleteEntryLine(c, document(), firstLine(), context());
        ADD_FAILURE() << "a missing line was deleted";
    } catch (const journal::JournalError& e) {
        EXPECT_EQ(e.message(), gone);
    }
    try {
        journal::AlterEntryLine(c,
                                document(),
                                header(),
                                firstLine(),
                                changed("1101", Side::Debit, Currency::fromUnits(50), "X"),
                                context());
        ADD_FAILURE() << "a missing line was altered";
    } catch (const journal::JournalError& e) {
        EXPECT_EQ(e.message(), gone);
    }
    // The credit line's key with the debit's side is not the line.
    EXPECT_THROW(journal::DeleteEntryLine(c, document(), {QStringLiteral("2101"), 2, Side::Debit}, context()),
                 journal::JournalError);
    EXPECT_EQ(marchBalances(), before);
    EXPECT_EQ(testsupport::countRows(c, QStringLiteral("CTBLANC2")), 1);
    // A refusal must also end its transaction, or the next operation on this connection would run
    // inside it.
    EXPECT_FALSE(c.inTransaction());
}

TEST_F(MaintenanceTest, RefusedChangesWriteNothing)
{
    // The first three cases fail in CheckChangedLine, which names the field at fault. The last two
    // pass that check with field None and are refused by AlterEntryLine on the account itself:
    // 0021 is a heading and 9999 is not in the plan. The history of three blanks counts as empty.
    const struct
    {
        ChangedLine line;
        QString message;
        journal::ChangeField field;
    } cases[] = {
        {changed("", Side::Debit, Currency::fromUnits(5), "H"),
         QStringLiteral("Informe a Conta Contabil !"),
         journal::ChangeField::Account},
        {changed("1201", Side::Debit, Currency(), "H"),
         QStringLiteral("Informe o Valor do Lançamento Contabil !"),
         journal::ChangeField::Amount},
        {changed("1201", Side::Debit, Currency::fromUnits(5), "   "),
         QStringLiteral("Informe o Histórico !"),
         journal::ChangeField::History},
        {changed("0021", Side::Debit, Currency::fromUnits(5), "H"),
         QStringLiteral("Conta Contabil não permite Lançamento"),
         journal::ChangeField::None},
        {changed("9999", Side::Debit, Currency::fromUnits(5), "H"),
         QStringLiteral("Conta Contabil não encontrada"),
         journal::ChangeField::None},
    };
    const QMap<QString, Currency> before = marchBalances();
    for (const auto& tc : cases) {
        EXPECT_EQ(journal::CheckChangedLine(tc.line).field, tc.field) << qPrintable(tc.message);
        try {
            journal::AlterEntryLine(db.connection(), document(), header(), firstLine(), tc.line, context());
            ADD_FAILURE() << "accepted: " << qPrintable(tc.message);
        } catch (const journal::JournalError& e) {
            EXPECT_EQ(e.message(), tc.message);
        }
    }
    EXPECT_EQ(marchBalances(), before);
    // The stored history is read as well, since balances alone would not show that the line's text
    // had been overwritten.
    EXPECT_EQ(db.connection().scalar(QStringLiteral("SELECT L_HIS FROM CTBLANC2 WHERE L_SEQ = 1")).toString(),
              QStringLiteral("VENDA A VISTA"));
}

TEST_F(MaintenanceTest, FailureWhilePostingTheNewLineRollsTheAlterationBack)
{
    Connection& c = db.connection();
    const QMap<QString, Currency> before = marchBalances();
    // Account 0020 is a heading of 1201 but not of 1101, so the failure hits the posting of the
    // new line and not the reversal of the old one.
    testsupport::failWritesWhen(
        c, QStringLiteral("CTBSALD2"), QStringLiteral("UPDATE"), QStringLiteral("NEW.S_CON = '0020'"));

    // The database error reaches the caller as EZSQLException and is not turned into a
    // JournalError.
    EXPECT_THROW(journal::AlterEntryLine(c,
                                         document(),
                                         header(),
                                         firstLine(),
                                         changed("1201", Side::Debit, Currency::fromUnits(50), "VENDA"),
                                         context()),
                 EZSQLException);

    EXPECT_FALSE(c.inTransaction());
    // Equal balances mean that the reversal of the old 50.00 was undone too; without the rollback
    // 1101 would be left at zero.
    EXPECT_EQ(marchBalances(), before);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT L_CON FROM CTBLANC2 WHERE L_SEQ = 1")).toString(),
              QStringLiteral("1101"));
    EXPECT_EQ(testsupport::countRows(c, QStringLiteral("CTBLANC2")), 2);
}
