/*
 * Posts journal documents through PostJournalDocument and compares the result, the header, the
 * lines, the last number and the monthly balances with what the request should have produced.
 * Tests start from a small balanced document built by the fixture and change one thing in it or in
 * the database, so a refusal can be put down to that change. The refusal cases sit in one table
 * and run as a parameterized test that also proves that nothing was written. Further tests cover
 * numbering, the extension of loaded documents and rollback. Near the end, a month of random
 * documents is checked against totals computed independently from the stored lines.
 */
#include "journal/PostJournalDocument.h"

#include "JournalFixture.h"

#include <QHash>
#include <QRandomGenerator>

#include <cstdlib>
#include <functional>
#include <iterator>

using journal::NumberPolicy;
using journal::PostingField;
using journal::PostingLine;
using journal::PostingOptions;
using journal::PostingRequest;
using journal::PostingResult;
using journal::Side;

namespace {

// The month decides which columns the tests read: March goes to S_DEB03 and S_CRE03. A change of
// month here means changing those names and closeMarch as well.
const QDate kDate(2024, 3, 12);

// Uses EXPECT because the fatal ASSERT macros return void and cannot stand in a function that
// returns a value. Text that does not parse marks the test as failed, and the run goes on with
// whatever is in value.
Currency money(const char* text)
{
    Currency value;
    EXPECT_TRUE(Currency::fromText(QString::fromLatin1(text), value)) << text;
    return value;
}

// Leaves classifier, sequence and cost centre at their defaults, so the posting has to take the
// classifier from the chart and number the line itself. Tests about those fields fill them in
// afterwards.
PostingLine line(const char* account, Side side, const char* amount, const char* history = "HISTORICO")
{
    PostingLine l;
    l.account = QString::fromLatin1(account);
    l.side = side;
    l.amount = money(amount);
    l.history = QString::fromLatin1(history);
    return l;
}

} // namespace

class PostingTest : public JournalTest
{
protected:
    // Gives a request that passes the checks when the lines are sound and the month is open. Where
    // the period is not checked, the placeholder plan is not replaced, so tests that extend a
    // document or switch the check off must set r.plan to kPlan themselves.
    PostingRequest request(QList<PostingLine> lines, const QString& number = QStringLiteral("007")) const
    {
        PostingRequest r;
        r.company = kCompany;
        r.branch = kBranch;
        r.date = kDate;
        r.number = number;
        r.batch = QStringLiteral("00");
        r.plan = QStringLiteral("XXX"); // a period check must put the year's plan in its place
        r.classifierMask = kMask;
        r.lines = std::move(lines);
        return r;
    }
    PostingRequest balanced(const char* amount = "250.00") const
    {
        return request({line("1101", Side::Debit, amount), line("2101", Side::Credit, amount)});
    }
    int rows(const char* table) { return testsupport::countRows(db.connection(), QString::fromLatin1(table)); }
    // Null stands for a C_ULT that was not written. The refusal cases that delete the CTBPARA2 row
    // rely on null coming back for a missing row too.
    QVariant lastNumber()
    {
        return db.connection().scalar(QStringLiteral("SELECT C_ULT FROM CTBPARA2 WHERE C_COD = ?"), {kCompany});
    }
    // Takes the number of headers the test itself had put in place, so that these are not mistaken
    // for a write of the posting. Lines, last number and March balances must be untouched, and no
    // transaction may be left open.
    void expectNothingWritten(int documents = 0)
    {
        EXPECT_EQ(rows("CTBDOCUM"), documents);
        EXPECT_EQ(rows("CTBLANC2"), 0);
        EXPECT_TRUE(lastNumber().isNull());
        // Goes through parents as well as analytic accounts, since a partial rollback could leave
        // an amount in a parent alone.
        for (const Account& a : kAccounts) {
            EXPECT_EQ(balance(a.code, "S_DEB03"), Currency()) << a.code;
            EXPECT_EQ(balance(a.code, "S_CRE03"), Currency()) << a.code;
        }
        EXPECT_FALSE(db.connection().inTransaction());
    }
};

TEST_F(PostingTest, GoodPostingWritesHeaderLinesLastNumberAndBalancesOfAccountsAndParents)
{
    Connection& c = db.connection();
    // A third branch with its own row for 1101. It is read at the end of the test, where a balance
    // update that forgot to filter by branch would show up as 250.
    testsupport::insertBalance(c, {kCompany, QStringLiteral("009"), kYear, QStringLiteral("1101")});
    // One parent starts at 10 while the other accounts start with nothing. Adding 250 must give
    // 260; a posting that stored the amount instead of adding it would leave 250.
    c.exec(QStringLiteral("UPDATE CTBSALD2 SET S_DEB03 = ? WHERE S_CON = ? AND S_FIL = ?"),
           {sqlMoney(Currency::fromUnits(10)), QStringLiteral("0002"), kBranch});
    PostingRequest r = balanced();
    r.lines[0].costCentre = QStringLiteral("0100");
    r.lines[0].counterpart = QStringLiteral("2101");
    // A cost centre made of spaces counts as none. The check below trims the stored text, so it
    // accepts either an empty or a padded column.
    r.lines[1].costCentre = QStringLiteral("    ");
    r.lines[1].counterpart = QStringLiteral("1101");

    const PostingResult result = journal::PostJournalDocument(c, r);

    ASSERT_TRUE(result.stored) << qPrintable(result.message);
    EXPECT_EQ(result.message, QStringLiteral("Documento Gravado sob o Nº 007"));
    EXPECT_EQ(result.number, QStringLiteral("007"));
    EXPECT_EQ(result.plan, kPlan);
    EXPECT_EQ(result.sequences, (QList<int> {1, 2}));
    // The number is text in the document, with its leading zeros, but C_ULT is compared as an
    // integer: "007" becomes 7.
    EXPECT_EQ(lastNumber().toInt(), 7);

    // The columns are read by position, here and for the lines below, so these checks also fix the
    // column order of both tables. A column inserted in the middle shifts each index after it.
    Query header = c.query(QStringLiteral("SELECT * FROM CTBDOCUM"));
    ASSERT_TRUE(header.next());
    EXPECT_EQ(header.text(0), kCompany);
    EXPECT_EQ(header.value(1).toInt(), 2024);
    EXPECT_EQ(header.value(2).toInt(), 3);
    EXPECT_EQ(Query::asDate(header.value(3)), kDate);
    EXPECT_EQ(header.text(4), QStringLiteral("007"));
    EXPECT_EQ(header.text(5), QStringLiteral("00"));
    EXPECT_EQ(header.text(6), QString());
    EXPECT_EQ(header.text(7), kBranch);
    EXPECT_FALSE(header.next());

    Query lines = c.query(QStringLiteral("SELECT * FROM CTBLANC2 ORDER BY L_SEQ"));
    // In the stored lines "1" marks a debit and "2" a credit. Sequences start at 1 although
    // positions in the request start at 0.
    const struct
    {
        const char* account;
        const char* side;
        const char* costCentre;
        int sequence;
        const char* counterpart;
    } expected[] = {{"1101", "1", "0100", 1, "2101"}, {"2101", "2", "", 2, "1101"}};
    for (const auto& e : expected) {
        ASSERT_TRUE(lines.next());
        EXPECT_EQ(lines.text(0), kCompany);
        EXPECT_EQ(lines.value(1).toInt(), 2024);
        EXPECT_EQ(lines.value(2).toInt(), 3);
        EXPECT_EQ(Query::asDate(lines.value(3)), kDate);
        EXPECT_EQ(lines.text(4), QStringLiteral("007"));
        EXPECT_EQ(lines.text(5), QStringLiteral("00"));
        EXPECT_EQ(lines.text(6), QString::fromLatin1(e.account));
        EXPECT_EQ(lines.text(7), QStringLiteral("0"));
        EXPECT_EQ(lines.text(8), QString::fromLatin1(e.side));
        EXPECT_EQ(lines.money(9), Currency::fromUnits(250));
        EXPECT_EQ(lines.text(10), QStringLiteral("HISTORICO"));
        EXPECT_EQ(lines.text(11).trimmed(), QString::fromLatin1(e.costCentre));
        EXPECT_EQ(lines.value(12).toInt(), e.sequence);
        EXPECT_EQ(lines.text(13), QString());
        EXPECT_EQ(lines.text(14), QString());
        EXPECT_EQ(lines.text(15), QString::fromLatin1(e.counterpart));
        EXPECT_EQ(lines.text(16), kBranch);
    }
    EXPECT_FALSE(lines.next());

    const Currency amount = Currency::fromUnits(250);
    for (const char* code : {"1101", "0001", "0003", "0004"})
        EXPECT_EQ(balance(code, "S_DEB03"), amount) << code;
    EXPECT_EQ(balance("0002", "S_DEB03"), Currency::fromUnits(260)); // relative to what was stored
    // The credit climbs the parents of 2101 and must leave three neighbours alone: their debit
    // column, the same accounts in the other branch and, below, the following month.
    for (const char* code : {"2101", "0010", "0011", "0012", "0013"}) {
        EXPECT_EQ(balance(code, "S_CRE03"), amount) << code;
        EXPECT_EQ(balance(code, "S_DEB03"), Currency()) << code;
        EXPECT_EQ(balance(code, "S_CRE03", kOtherBranch), Currency()) << code;
    }
    EXPECT_EQ(balance("1101", "S_DEB04"), Currency());
    EXPECT_EQ(testsupport::balanceColumn(
                  c, kCompany, QStringLiteral("009"), kYear, QStringLiteral("1101"), QStringLiteral("S_DEB03")),
              Currency());
}

TEST_F(PostingTest, HistoryIsStoredInThreeTrimmedPartsOfSixty)
{
    // 150 characters, with a different letter for each part, so that a cut in the wrong place
    // shows: 60 of a, 60 of b and the remaining 30 of c.
    const QString longHistory = QString(60, QLatin1Char('a')) + QString(60, QLatin1Char('b')) + QString(30, u'c');
    PostingRequest r = balanced();
    r.lines[0].history = QStringLiteral("  abc  ");
    r.lines[1].history = longHistory;
    ASSERT_TRUE(journal::PostJournalDocument(db.connection(), r).stored);
    Query q = db.connection().query(QStringLiteral("SELECT L_HIS, L_HIS2, L_HIS3 FROM CTBLANC2 ORDER BY L_SEQ"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(0), QStringLiteral("abc"));
    // A short history leaves the second and third parts empty; trimming takes the outer spaces off
    // "  abc  " before it is stored.
    EXPECT_EQ(q.text(1), QString());
    EXPECT_EQ(q.text(2), QString());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(0), longHistory.left(60));
    EXPECT_EQ(q.text(1), longHistory.mid(60, 60));
    EXPECT_EQ(q.text(2), longHistory.mid(120));
}

namespace {

// One refusal: setUp alters the database before the posting, change spoils the valid request, and
// the rest is what the result must carry. Either function may be left empty, so the test asks
// before calling it.
struct RefusalCase
{
    const char* name;
    std::function<void(Connection&)> setUp;
    std::function<void(PostingRequest&)> change;
    QString message;
    PostingField field;
    // Zero-based position of the line at fault. It stays -1 when the refusal concerns the document
    // as a whole, as with unequal totals, even though the field is then also Lines.
    int lineIndex = -1;
};

// Must be the same company as the fixture's kCompany, because tests that post for kCompany use
// closeMarch, which closes the month under this code.
const QString kCompanyCode = QStringLiteral("001");
const QString kDifference = QStringLiteral("Documento com diferença entre os Lançamentos\r\na Débito e a Crédito");

// Closes the month of kDate, so the document from balanced() is refused unless its period is not
// checked.
void closeMarch(Connection& c)
{
    testsupport::setMonthStatus(c, kCompanyCode, 2024, 3, QStringLiteral("FE"));
}

// In the order the checks run: where two faults meet, the earlier check's message wins.
const std::vector<RefusalCase>& refusalCases()
{
    // Built on the first call and kept, so an index handed out when the tests are registered leads
    // to the same case when the test runs. New cases belong at the place where their check runs.
    static const std::vector<RefusalCase> cases = {
        {"UnequalTotals",
         {},
         [](PostingRequest& r) { r.lines[1].amount = money("249.99"); },
         kDifference,
         PostingField::Lines},
        // Rounded to the cent as it is stored, 250.005 is 250.01: the stored document would not balance.
        {"DifferenceThatRoundsToACent",
         {},
         [](PostingRequest& r) { r.lines[0].amount = money("250.005"); },
         kDifference,
         PostingField::Lines},
        {"UnequalTotalsBeforeBlankDate",
         {},
         [](PostingRequest& r) {
             // Two faults at once: 250.00 against 1.00, and no date. The message about the totals
             // has to come back, which fixes that check ahead of the one for the date.
             r.lines[1].amount = money("1.00");
             r.date = QDate();
         },
         kDifference,
         PostingField::Lines},
        {"BlankDateBeforeClosedMonth",
         closeMarch,
         [](PostingRequest& r) { r.date = QDate(); },
         QStringLiteral("Informe a data do Documento de Lançamento"),
         PostingField::Date},
        {"BlankNumber",
         {},
         [](PostingRequest& r) { r.number = QStringLiteral("   "); },
         QStringLiteral("Informe o Número do Documento de Lançamento"),
         PostingField::Number},
        {"BlankBatch",
         {},
         [](PostingRequest& r) { r.batch = QString(); },
         QStringLiteral("Informe o Número do Lote de Lançamento"),
         PostingField::Batch},
        {"NumberTooLong",
         {},
         [](PostingRequest& r) { r.number = QStringLiteral("1000"); },
         QStringLiteral("Nº do Documento de Lançamento com mais de 3 dígitos"),
         PostingField::Number},
        {"NoLines",
         {},
         [](PostingRequest& r) { r.lines.clear(); },
         QStringLiteral("Não existe Lançamento efetuado neste documento"),
         PostingField::Lines},
        {"YearMissing",
         {},
         [](PostingRequest& r) { r.date = QDate(2023, 3, 12); },
         QStringLiteral("Exercício Contabil não encontrado."),
         PostingField::Date},
        {"YearWithoutPlan",
         [](Connection& c) {
             // A plan made of spaces counts as no plan, just like the NULL plan in a later case,
             // so the check cannot rest on NULL alone.
             c.exec(QStringLiteral("UPDATE CTBEXERC SET E_PCO = ? WHERE E_EMP = ?"),
                    {QStringLiteral("   "), kCompanyCode});
         },
         {},
         QStringLiteral("Plano de Contas não associado ao Exercício Contabil."),
         PostingField::Date},
        {"MonthMissing",
         [](Connection& c) { c.exec(QStringLiteral("DELETE FROM CTBMESCO WHERE M_MES = ?"), {3}); },
         {},
         QStringLiteral("Mes Contabil não encontrado"),
         PostingField::Date},
        {"YearWithNullPlan",
         [](Connection& c) {
             c.exec(QStringLiteral("UPDATE CTBEXERC SET E_PCO = NULL WHERE E_EMP = ?"), {kCompanyCode});
         },
         {},
         QStringLiteral("Plano de Contas não associado ao Exercício Contabil."),
         PostingField::Date},
        {"MonthClosed", closeMarch, {}, QStringLiteral("Mes Contabil não encontra-se ABERTO"), PostingField::Date},
        {"MonthWithoutStatus",
         [](Connection& c) {
             // A month whose status is NULL is refused with the same text as a closed one: the
             // month has to be marked open, and the lack of a closing mark is not enough.
             c.exec(QStringLiteral("UPDATE CTBMESCO SET M_SIT = NULL WHERE M_EMP = ? AND M_MES = ?"),
                    {kCompanyCode, 3});
         },
         {},
         QStringLiteral("Mes Contabil não encontra-se ABERTO"),
         PostingField::Date},
        // The company's flag and the period are then read before anything is held.
        {"MonthClosedWhenTheCompanyAcceptsADifference",
         [](Connection& c) {
             closeMarch(c);
             // With the difference allowed, the cent between 250.00 and 249.99 no longer stops the
             // posting, and the closed month becomes the first fault found.
             testsupport::setAcceptUnbalanced(c, kCompanyCode, QStringLiteral("1"));
         },
         [](PostingRequest& r) { r.lines[1].amount = money("249.99"); },
         QStringLiteral("Mes Contabil não encontra-se ABERTO"),
         PostingField::Date},
        // Without a parameters row there is no C_ULT row to hold: the period is read by itself.
        {"YearMissingWithoutParameters",
         [](Connection& c) { c.exec(QStringLiteral("DELETE FROM CTBPARA2 WHERE C_COD = ?"), {kCompanyCode}); },
         [](PostingRequest& r) { r.date = QDate(2023, 3, 12); },
         QStringLiteral("Exercício Contabil não encontrado."),
         PostingField::Date},
        {"MonthClosedWithoutParameters",
         [](Connection& c) {
             closeMarch(c);
             c.exec(QStringLiteral("DELETE FROM CTBPARA2 WHERE C_COD = ?"), {kCompanyCode});
         },
         {},
         QStringLiteral("Mes Contabil não encontra-se ABERTO"),
         PostingField::Date},
        {"MonthClosedBeforeSyntheticAccount",
         closeMarch,
         [](PostingRequest& r) { r.lines[1].account = QStringLiteral("0013"); },
         QStringLiteral("Mes Contabil não encontra-se ABERTO"),
         PostingField::Date},
        {"DocumentExists",
         [](Connection& c) {
             // The existing header is dated the 1st while the request is dated the 12th. The
             // number is taken all the same, because numbers are unique within the month and not
             // within the day.
             testsupport::insertDocument(
                 c, {kCompanyCode, QStringLiteral("001"), QDate(2024, 3, 1), QStringLiteral("007")});
         },
         {},
         QStringLiteral("Documento já existe !"),
         PostingField::Number},
        {"DocumentExistsBeforeSyntheticAccount",
         [](Connection& c) {
             testsupport::insertDocument(
                 c, {kCompanyCode, QStringLiteral("001"), QDate(2024, 3, 1), QStringLiteral("007")});
         },
         [](PostingRequest& r) { r.lines[1].account = QStringLiteral("0013"); },
         QStringLiteral("Documento já existe !"),
         PostingField::Number},
        {"SyntheticAccount",
         {},
         [](PostingRequest& r) { r.lines[1].account = QStringLiteral("0013"); },
         QStringLiteral("Conta Contabil não permite Lançamento"),
         PostingField::Lines,
         1},
        {"MissingAccount",
         {},
         [](PostingRequest& r) { r.lines[0].account = QStringLiteral("9999"); },
         QStringLiteral("Conta Contabil não encontrada"),
         PostingField::Lines,
         0},
    };
    return cases;
}

} // namespace

// Joins the database fixture to a parameter that is an index into refusalCases(), so the test has
// to look the case up itself.
class PostingRefusalTest : public PostingTest, public ::testing::WithParamInterface<std::size_t>
{
};

TEST_P(PostingRefusalTest, RefusedWithItsMessageAndNothingWritten)
{
    const RefusalCase& tc = refusalCases()[GetParam()];
    Connection& c = db.connection();
    if (tc.setUp)
        tc.setUp(c);
    // Counted after setUp, which may have inserted a header of its own, and before the posting, so
    // the final check compares against the right number.
    const int documents = rows("CTBDOCUM");
    // Starts from a document that would be stored as it is, so the refusal can come from nothing
    // but setUp or change.
    PostingRequest r = balanced();
    if (tc.change)
        tc.change(r);

    const PostingResult result = journal::PostJournalDocument(c, r);

    EXPECT_FALSE(result.stored);
    EXPECT_EQ(result.message, tc.message);
    EXPECT_EQ(result.field, tc.field);
    EXPECT_EQ(result.lineIndex, tc.lineIndex);
    expectNothingWritten(documents);
}

// Range leaves its upper end out, so the indexes run from 0 to size() - 1 and a case added to the
// table is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Checks,
                         PostingRefusalTest,
                         ::testing::Range<std::size_t>(0, refusalCases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             // GoogleTest takes this as part of the test's name, so each case name
                             // must be unique and made of letters, digits or underscores.
                             return std::string(refusalCases()[info.param].name);
                         });

TEST_F(PostingTest, UnequalTotalsAcceptedWhenTheCompanyAllowsOrHasNoParameters)
{
    Connection& c = db.connection();
    PostingRequest r = balanced();
    r.lines[1].amount = money("99.99");
    r.lines[0].amount = money("100.00");
    testsupport::setAcceptUnbalanced(c, kCompany, QStringLiteral("0"));
    // A difference of one cent, 100.00 against 99.99, is enough for a refusal. Nothing was stored,
    // so the same request can be posted again under 007 once the flag is changed.
    EXPECT_EQ(journal::PostJournalDocument(c, r).message, kDifference);
    testsupport::setAcceptUnbalanced(c, kCompany, QStringLiteral("1"));
    ASSERT_TRUE(journal::PostJournalDocument(c, r).stored);
    // An accepted difference is not evened out: each side receives its own amount, 100.00 in
    // debits and 99.99 in credits.
    EXPECT_EQ(balance("1101", "S_DEB03"), Currency::fromUnits(100));
    EXPECT_EQ(balance("2101", "S_CRE03"), money("99.99"));

    // A company without a parameters row is treated as one that allows the difference. The number
    // changes to 008 because 007 is taken by now.
    c.exec(QStringLiteral("DELETE FROM CTBPARA2 WHERE C_COD = ?"), {kCompany});
    r.number = QStringLiteral("008");
    EXPECT_TRUE(journal::PostJournalDocument(c, r).stored);
}

// The period of a new document is read by the statement that takes the company's C_ULT row: the
// hold, the header, the lines' accounts, each line and the balances make the whole posting of a
// given number, on both databases.
TEST_F(PostingTest, ANewDocumentReadsItsPeriodWithTheHoldOfTheLastNumber)
{
    Connection& c = db.connection();
    // The second pass posts with a blank number, which AlwaysNext accepts because it finds the
    // number itself. Under the default policy a blank number is refused.
    for (const NumberPolicy policy : {NumberPolicy::ReplaceTaken, NumberPolicy::AlwaysNext}) {
        PostingOptions options;
        options.numberPolicy = policy;
        // Three lines over two accounts: the cost per line shows in the count, while 2101
        // appearing twice must not add a statement for its account or its balances.
        const PostingRequest r = request({line("1101", Side::Debit, "250.00"),
                                          line("2101", Side::Credit, "200.00"),
                                          line("2101", Side::Credit, "50.00")},
                                         policy == NumberPolicy::AlwaysNext ? QString() : QStringLiteral("007"));
        // Read right before the posting, because the counter covers the whole connection: a query
        // placed between here and the comparison would be counted as part of the posting.
        const qint64 before = c.statementCount();
        const PostingResult result = journal::PostJournalDocument(c, r, options);
        ASSERT_TRUE(result.stored) << qPrintable(result.message);
        EXPECT_EQ(result.plan, QStringLiteral("001"));
        // The engine's number adds the read of the highest one and its write into C_ULT.
        EXPECT_EQ(c.statementCount() - before, r.lines.size() + 4 + (policy == NumberPolicy::AlwaysNext ? 2 : 0));
    }
}

TEST_F(PostingTest, DifferenceUnderACentIsAccepted)
{
    PostingRequest r = balanced();
    // 250.004 rounds to 250.00 and equals the other side, whereas 250.005 in the refusal cases
    // rounds up to 250.01 and does not. The balance must receive the rounded amount.
    r.lines[0].amount = money("250.004");
    const PostingResult result = journal::PostJournalDocument(db.connection(), r);
    ASSERT_TRUE(result.stored) << qPrintable(result.message);
    EXPECT_EQ(balance("1101", "S_DEB03"), Currency::fromUnits(250));
}

TEST_F(PostingTest, FailureInsideTheTransactionRollsEverythingBack)
{
    Connection& c = db.connection();
    PostingOptions options;
    // Proves that the hook ran for both lines. Without this count, a failure before the first line
    // would also satisfy the checks on the rollback.
    int linesSeen = 0;
    // The second line's own writes are done when the failing statement runs.
    options.afterLine = [&](Connection& connection, const journal::PostedLine& posted) {
        ++linesSeen;
        // The index is zero-based, so 1 is the second line. By then the header and both lines are
        // in the transaction and have to be undone.
        if (posted.index == 1)
            connection.exec(QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (?)"), {posted.number});
    };
    // A database error reaches the caller as an exception, unlike a refusal, which comes back as a
    // result with a message. Callers have to handle both.
    EXPECT_THROW(journal::PostJournalDocument(c, balanced(), options), EZSQLException);
    EXPECT_EQ(linesSeen, 2);
    expectNothingWritten();
}

TEST_F(PostingTest, LoadedDocumentGetsOnlyItsNewLinesNumberedAfterTheHighestStoredSequence)
{
    Connection& c = db.connection();
    // The header is dated the 5th. The load below asks for the 20th and still finds it, since it
    // looks by month and number, and gives back the header's own date.
    const testsupport::DocumentRow doc {
        kCompany, kBranch, QDate(2024, 3, 5), QStringLiteral("005"), QStringLiteral("AB")};
    testsupport::insertDocument(c, doc);
    // Line 2 was deleted by the entry maintenance: a new third line must not take number 3.
    testsupport::insertEntryLine(c, {doc, QStringLiteral("1101"), true, Currency::fromUnits(40), 1});
    testsupport::insertEntryLine(c, {doc, QStringLiteral("2101"), false, Currency::fromUnits(40), 3});
    c.exec(QStringLiteral("UPDATE CTBPARA2 SET C_ULT = ? WHERE C_COD = ?"), {5, kCompany});

    const std::optional<journal::LoadedDocument> loaded =
        journal::LoadJournalDocument(c, kCompany, kBranch, QDate(2024, 3, 20), QStringLiteral("005"), kPlan);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->date, doc.date);
    EXPECT_EQ(loaded->batch, QStringLiteral("AB"));
    ASSERT_EQ(loaded->lines.size(), 2);
    EXPECT_EQ(loaded->lines[1].line.sequence, 3);
    EXPECT_EQ(loaded->lines[1].line.classifier, QStringLiteral("2.1.01.01.0001"));
    EXPECT_EQ(loaded->lines[1].description, QStringLiteral("CONTA 2101"));
    EXPECT_TRUE(loaded->lines[0].line.stored);

    PostingRequest r = request({}, QStringLiteral("005"));
    // The header's date has to be sent back, not the date used for the search: another day of the
    // same month is refused, as the next test shows.
    r.date = loaded->date;
    // An extension skips the period check that would otherwise fill in the plan, so it must be
    // given here.
    r.plan = kPlan;
    // The loaded lines go back in with their stored flag set. They are neither inserted nor added
    // to the balances again, but their sequences count when the next one is chosen: the highest is
    // 3, so the new lines get 4 and 5.
    for (const journal::LoadedLine& l : loaded->lines)
        r.lines.append(l.line);
    r.lines.append(line("1101", Side::Debit, "12.34"));
    r.lines.append(line("2101", Side::Credit, "12.34"));
    // The month is closed meanwhile: an extension is not checked again.
    testsupport::setMonthStatus(c, kCompany, kYear, 3, QStringLiteral("FE"));

    const PostingResult result = journal::PostJournalDocument(c, r);

    ASSERT_TRUE(result.stored) << qPrintable(result.message);
    // Lists the new lines alone; the two stored ones have no entry here.
    EXPECT_EQ(result.sequences, (QList<int> {4, 5}));
    EXPECT_EQ(rows("CTBDOCUM"), 1);
    EXPECT_EQ(lastNumber().toInt(), 5);
    Query seq = c.query(QStringLiteral("SELECT L_SEQ, L_CON FROM CTBLANC2 ORDER BY L_SEQ"));
    QList<int> sequences;
    while (seq.next())
        sequences << seq.value(0).toInt();
    EXPECT_EQ(sequences, (QList<int> {1, 3, 4, 5}));
    // The seeded 40 was written as lines without balances, so 12.34 shows that the posting added
    // the new line alone. Had the stored line been posted again, the result would be 52.34.
    for (const char* code : {"1101", "0001", "0002", "0003", "0004"})
        EXPECT_EQ(balance(code, "S_DEB03"), money("12.34")) << code;
    for (const char* code : {"2101", "0010", "0011", "0012", "0013"})
        EXPECT_EQ(balance(code, "S_CRE03"), money("12.34")) << code;
}

// Lines added to a loaded document go under its header only: under a number that has none, or a
// date other than its header's, nothing at all is written.
TEST_F(PostingTest, LinesOfALoadedDocumentAreRefusedWithoutItsHeader)
{
    Connection& c = db.connection();
    const testsupport::DocumentRow doc {kCompany, kBranch, QDate(2024, 3, 5), QStringLiteral("005")};
    testsupport::insertDocument(c, doc);
    testsupport::insertEntryLine(c, {doc, QStringLiteral("1101"), true, Currency::fromUnits(40), 1});
    const std::optional<journal::LoadedDocument> loaded =
        journal::LoadJournalDocument(c, kCompany, kBranch, doc.date, doc.number, kPlan);
    ASSERT_TRUE(loaded.has_value());

    const struct
    {
        const char* name;
        QDate date;
        const char* number;
    } cases[] = {
        {"a number without a header", doc.date, "006"},
        {"another day of the header's month", QDate(2024, 3, 6), "005"},
        {"another month", QDate(2024, 4, 5), "005"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        PostingRequest r = request({}, QString::fromLatin1(k.number));
        r.date = k.date;
        r.plan = kPlan;
        // This line carries the stored flag, which makes the request an extension of an existing
        // document. The credit of 40 added next evens out its debit of 40, so unequal totals
        // cannot be the reason for the refusal.
        r.lines.append(loaded->lines.first().line);
        r.lines.append(line("2101", Side::Credit, "40"));
        const PostingResult result = journal::PostJournalDocument(c, r);
        EXPECT_FALSE(result.stored);
        EXPECT_EQ(result.message,
                  QStringLiteral("Documento não encontrado com esta data e número.\r\nOs lançamentos não foram "
                                 "gravados."));
        EXPECT_EQ(result.field, journal::PostingField::Number);
        // The one line and the one header are those inserted at the start of the test.
        EXPECT_EQ(rows("CTBLANC2"), 1);
        EXPECT_EQ(rows("CTBDOCUM"), 1);
        EXPECT_EQ(balance("2101", "S_CRE03"), Currency());
        // The April case would write to the fourth month's column, so March alone would not reveal
        // it.
        EXPECT_EQ(balance("2101", "S_CRE04"), Currency());
        EXPECT_FALSE(c.inTransaction());
    }
}

TEST_F(PostingTest, LoadOfAnUnknownDocumentGivesNothing)
{
    // A document that is not there gives an empty optional and no exception, so callers must test
    // the result before they use it.
    EXPECT_FALSE(journal::LoadJournalDocument(db.connection(), kCompany, kBranch, kDate, QStringLiteral("001"), kPlan)
                     .has_value());
}

TEST_F(PostingTest, NextDocumentNumberPerCompanyBranchYearAndMonth)
{
    Connection& c = db.connection();
    EXPECT_EQ(journal::NextDocumentNumber(c, kCompany, kBranch, 2024, 3), QStringLiteral("001"));
    // One document for this key, then one each that differs in branch, month, year or company.
    // Each has a higher number than the one before, so a filter left out of the query would change
    // the proposal: 010 would become 021, 031, 041 or 051.
    testsupport::insertDocument(c, {kCompany, kBranch, QDate(2024, 3, 1), QStringLiteral("009")});
    testsupport::insertDocument(c, {kCompany, kOtherBranch, QDate(2024, 3, 1), QStringLiteral("020")});
    testsupport::insertDocument(c, {kCompany, kBranch, QDate(2024, 4, 1), QStringLiteral("030")});
    testsupport::insertDocument(c, {kCompany, kBranch, QDate(2025, 3, 1), QStringLiteral("040")});
    testsupport::insertDocument(c, {QStringLiteral("002"), kBranch, QDate(2024, 3, 1), QStringLiteral("050")});
    EXPECT_EQ(journal::NextDocumentNumber(c, kCompany, kBranch, 2024, 3), QStringLiteral("010"));
    EXPECT_EQ(journal::NextDocumentNumber(c, kCompany, kOtherBranch, 2024, 3), QStringLiteral("021"));
    EXPECT_EQ(journal::NextDocumentNumber(c, kCompany, kBranch, 2024, 5), QStringLiteral("001"));
    // Across branches the highest of 009 and 020 counts, so the proposal is 021. The year, month
    // and company still apply.
    EXPECT_EQ(journal::NextDocumentNumberAllBranches(c, kCompany, 2024, 3), QStringLiteral("021"));
    // A number that is not numeric alters the outcome: with ABC in the month the proposal is 001,
    // although 009 is stored too.
    testsupport::insertDocument(c, {kCompany, kBranch, QDate(2024, 3, 2), QStringLiteral("ABC")});
    EXPECT_EQ(journal::NextDocumentNumber(c, kCompany, kBranch, 2024, 3), QStringLiteral("001"));
}

TEST_F(PostingTest, NumbersEndAt999)
{
    Connection& c = db.connection();
    testsupport::insertDocument(c, {kCompany, kBranch, QDate(2024, 3, 1), QStringLiteral("998")});
    // The last number that three digits allow is still given out: 998 + 1 = 999.
    EXPECT_EQ(journal::NextDocumentNumber(c, kCompany, kBranch, 2024, 3), QStringLiteral("999"));
    testsupport::insertDocument(c, {kCompany, kBranch, QDate(2024, 3, 1), QStringLiteral("999")});
    // Written as try and catch because the message is checked as well as the type. ADD_FAILURE
    // covers the path on which nothing is thrown.
    try {
        journal::NextDocumentNumber(c, kCompany, kBranch, 2024, 3);
        ADD_FAILURE() << "a number past 999 was proposed";
    } catch (const journal::JournalError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Numeração de Documentos esgotada neste Mes Contabil (último Nº 999)"));
    }

    PostingOptions options;
    // The same exhaustion met while posting comes back as a refusal on the number field and not as
    // an exception, so a caller sees it like any other check.
    options.numberPolicy = NumberPolicy::AlwaysNext;
    const PostingResult result = journal::PostJournalDocument(c, balanced(), options);
    EXPECT_FALSE(result.stored);
    EXPECT_EQ(result.message, QStringLiteral("Numeração de Documentos esgotada neste Mes Contabil (último Nº 999)"));
    EXPECT_EQ(result.field, PostingField::Number);
    // The two headers are 998 and 999, inserted above.
    expectNothingWritten(2);
}

TEST_F(PostingTest, CheckPostingPeriodGivesTheYearsPlan)
{
    const journal::PeriodCheck ok = journal::CheckPostingPeriod(db.connection(), kCompany, kDate);
    EXPECT_TRUE(ok.ok());
    EXPECT_EQ(ok.plan, kPlan);
    closeMarch(db.connection());
    const journal::PeriodCheck closed = journal::CheckPostingPeriod(db.connection(), kCompany, kDate);
    EXPECT_EQ(closed.message, QStringLiteral("Mes Contabil não encontra-se ABERTO"));
    // The plan is filled in even though the month is closed, so a plan in the result does not mean
    // that the period may be posted to; ok() or the message decides.
    EXPECT_EQ(closed.plan, kPlan);
}

TEST_F(PostingTest, ValidatePostingAccountGivesDescriptionClassifierAndCostCentreFlag)
{
    Connection& c = db.connection();
    testsupport::insertAccount(c,
                               {kPlan,
                                QStringLiteral("1102"),
                                QStringLiteral("1.1.01.01.0004"),
                                QStringLiteral("CAIXA"),
                                true,
                                QStringLiteral("1")});
    const journal::PostingAccount account = journal::ValidatePostingAccount(c, kPlan, QStringLiteral("1102"));
    // Compares the whole structure, with an empty message as the sign that the account was
    // accepted. The third text is the cost centre flag stored with the account.
    EXPECT_EQ(account,
              (journal::PostingAccount {
                  QStringLiteral("CAIXA"), QStringLiteral("1.1.01.01.0004"), QStringLiteral("1"), QString()}));
    // The same code under another plan is not found: accounts belong to a plan, so passing the
    // wrong one looks like a missing account.
    EXPECT_EQ(journal::ValidatePostingAccount(c, QStringLiteral("002"), QStringLiteral("1102")).message,
              QStringLiteral("Conta Contabil não encontrada"));
    EXPECT_EQ(journal::ValidatePostingAccount(c, kPlan, QStringLiteral("0004")).message,
              QStringLiteral("Conta Contabil não permite Lançamento"));
}

// The options that the integrations and the single-entry journal post with.
TEST_F(PostingTest, IntegrationOptions)
{
    Connection& c = db.connection();
    // March is closed and 007 is taken, both of which would stop a posting with the default
    // options. With these options the document goes through and gets another number.
    closeMarch(c);
    testsupport::insertDocument(c, {kCompany, kBranch, QDate(2024, 3, 1), QStringLiteral("007")});
    PostingOptions options;
    options.balanceTest = journal::BalanceTest::Cents;
    options.refuseZeroTotal = true;
    options.checkPeriod = false;
    options.numberPolicy = NumberPolicy::ReplaceTaken;
    options.writeLastNumber = false;
    options.historyLayout = journal::HistoryLayout::FirstPartTrimmed;

    PostingRequest r = balanced("100.00");
    // With checkPeriod off nobody replaces the placeholder plan, and the accounts would be looked
    // up in a plan that does not have them.
    r.plan = kPlan;
    r.lines[0].history = QStringLiteral("  FOLHA DE PAGAMENTO  ");
    // A cent is refused whatever C_ADD says.
    c.exec(QStringLiteral("UPDATE CTBPARA2 SET C_ADD = '1' WHERE C_COD = ?"), {kCompany});
    // Differences of 1.01, 0.50 and 0.01. The last is the smallest that remains after rounding to
    // cents.
    for (const char* credit : {"98.99", "99.50", "99.99"}) {
        r.lines[1].amount = money(credit);
        EXPECT_EQ(journal::PostJournalDocument(c, r, options).message, kDifference) << credit;
    }
    r.lines[1].amount = money("100.00");
    // A sequence given by the caller is kept. The first line has none and is numbered 1, hence 1
    // and 9 in the result.
    r.lines[1].sequence = 9;

    const PostingResult result = journal::PostJournalDocument(c, r, options);

    ASSERT_TRUE(result.stored) << qPrintable(result.message);
    // ReplaceTaken moves on from the taken 007 to the next free number. The request keeps its own
    // number, which the RefuseTaken check at the end of the test relies on.
    EXPECT_EQ(result.number, QStringLiteral("008"));
    EXPECT_EQ(result.sequences, (QList<int> {1, 9}));
    EXPECT_TRUE(lastNumber().isNull());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT L_HIS FROM CTBLANC2 WHERE L_SEQ = 1")).toString(),
              QStringLiteral("FOLHA DE PAGAMENTO"));
    EXPECT_EQ(balance("0001", "S_DEB03"), Currency::fromUnits(100));
    EXPECT_EQ(balance("0010", "S_CRE03"), money("100.00"));

    // Zero on both sides is balanced, so it passes the comparison of totals and is stopped by
    // refuseZeroTotal alone.
    PostingRequest zero = balanced("0.00");
    EXPECT_EQ(journal::PostJournalDocument(c, zero, options).message,
              QStringLiteral("Documento com valor igual a R$ 0,00"));

    options.numberPolicy = NumberPolicy::RefuseTaken;
    // Replaces the standard text for a number already in use, so each integration can show its own
    // wording.
    options.takenMessage = QStringLiteral("Documento Contábil já existe !");
    EXPECT_EQ(journal::PostJournalDocument(c, r, options).message, QStringLiteral("Documento Contábil já existe !"));
}

TEST_F(PostingTest, NestedTransactionIsRefused)
{
    Connection& c = db.connection();
    // Stays open until the end of the test. The posting needs a transaction of its own, to commit
    // or roll back as a whole, and throws when the connection is already inside one.
    Transaction outer(c);
    EXPECT_THROW(journal::PostJournalDocument(c, balanced()), EZDatabaseError);
}

namespace {

// Whether `ancestor` is the account of `classifier` or one of its parents: its groups up to its
// last non-zero one equal the classifier's.
bool coversClassifier(const QString& ancestor, const QString& classifier)
{
    const QStringList a = ancestor.split(QLatin1Char('.'));
    const QStringList l = classifier.split(QLatin1Char('.'));
    qsizetype last = a.size() - 1;
    // Stops at the first group even if that is all zeros, so there is at least one group left to
    // compare.
    while (last > 0 && a[last].count(QLatin1Char('0')) == a[last].size())
        --last;
    for (qsizetype g = 0; g <= last; ++g)
        if (g >= l.size() || a[g] != l[g])
            return false;
    return true;
}

} // namespace

TEST_F(PostingTest, EveryBalanceRowEqualsTheLinesBelowItAfterAMonthOfRandomDocuments)
{
    Connection& c = db.connection();
    // More analytic accounts: one whose level-4 parent has no account, one whose level-3 and
    // level-4 parents are missing, and one without any parent account or balance row.
    const struct
    {
        const char* code;
        const char* classifier;
        bool balanceRow;
    } extra[] = {
        {"1102", "1.1.01.01.0004", true},
        {"1103", "1.1.01.02.0001", true},
        {"1201", "1.1.02.05.0001", true},
        {"0020", "3.0.00.00.0000", false},
        {"3001", "3.1.00.00.0001", true},
        {"2102", "2.1.01.01.0002", false},
    };
    for (const auto& a : extra) {
        const QString code = QString::fromLatin1(a.code);
        testsupport::insertAccount(c,
                                   {kPlan,
                                    code,
                                    QString::fromLatin1(a.classifier),
                                    QStringLiteral("CONTA ") + code,
                                    code != QLatin1String("0020")});
        // 0020 and 2102 get no balance row. Lines on 2102 must still reach its parents, and lines
        // on 3001 must not fail because its parent 0020 has nowhere to store them.
        if (a.balanceRow)
            for (const QString& branch : {kOtherBranch, kBranch})
                testsupport::insertBalance(c, {kCompany, branch, kYear, code});
    }
    const QStringList analytic {QStringLiteral("1101"),
                                QStringLiteral("2101"),
                                QStringLiteral("1102"),
                                QStringLiteral("1103"),
                                QStringLiteral("1201"),
                                QStringLiteral("3001"),
                                QStringLiteral("2102")};

    QHash<QString, QString> chartClassifiers;
    for (Query q = c.query(QStringLiteral("SELECT C_CO, C_CL FROM CTBCONTA")); q.next();)
        chartClassifiers.insert(q.text(0), q.text(1));

    // The seed is fixed, so each run posts the same documents and a failure can be repeated.
    QRandomGenerator random(20240312);
    for (int d = 0; d < 60; ++d) {
        // Numbers 001 to 060, unique over both branches, so no document is refused as already
        // existing.
        PostingRequest r = request({}, QStringLiteral("%1").arg(d + 1, 3, 10, QLatin1Char('0')));
        // Every third document goes to the other branch, 20 of the 60, so both branches hold sums
        // that must not mix.
        r.branch = d % 3 == 0 ? kOtherBranch : kBranch;
        // bounded(31) gives 0 to 30, so the days run from 1 to 31 and all of them fall in March.
        r.date = QDate(kYear, 3, 1 + int(random.bounded(31)));
        const int lines = 2 + int(random.bounded(5));
        // Every other document gives the lines' classifiers, as the entry form does.
        const bool classifiersGiven = d % 2 == 1;
        qint64 open = 0; // debits minus credits so far, in cents
        for (int l = 0; l < lines; ++l) {
            PostingLine pl;
            pl.account = analytic[int(random.bounded(qint64(analytic.size())))];
            if (classifiersGiven)
                pl.classifier = chartClassifiers.value(pl.account);
            pl.history = QStringLiteral("ALEATORIO");
            const bool last = l == lines - 1;
            // The last line closes the document with whatever is still open: after debits of 700
            // and credits of 200 cents it is a credit of 500. The others take 1 to 100000 cents.
            const qint64 cents = last ? std::abs(open) : 1 + qint64(random.bounded(100000));
            // The earlier lines already balance, so a closing line of zero is left out. This needs
            // at least two of them, because a single line cannot be zero, so no document ends up
            // with fewer than two lines.
            if (last && cents == 0)
                break;
            pl.side = last ? (open > 0 ? Side::Credit : Side::Debit) : (random.bounded(2) ? Side::Debit : Side::Credit);
            open += pl.side == Side::Debit ? cents : -cents;
            pl.amount = Currency::fromCents(cents);
            r.lines.append(pl);
        }
        const PostingResult result = journal::PostJournalDocument(c, r);
        ASSERT_TRUE(result.stored) << qPrintable(result.message);
    }

    // The expected totals are worked out from the stored lines and the chart with
    // coversClassifier, not with the engine's own way of finding parents, so an error there cannot
    // hide in both.
    QHash<QString, QString> classifierOf;
    Query accounts = c.query(QStringLiteral("SELECT C_CO, C_CL FROM CTBCONTA WHERE C_PC = ?"), {kPlan});
    while (accounts.next())
        classifierOf.insert(accounts.text(0), accounts.text(1));
    // (branch, account, side) -> the lines' total.
    QHash<QString, Currency> expected;
    Query lines =
        c.query(QStringLiteral("SELECT L_FIL, L_CON, L_D_C, L_VAL FROM CTBLANC2 WHERE L_EMP = ?"), {kCompany});
    int lineCount = 0;
    while (lines.next()) {
        ++lineCount;
        // Adds each line to every account that covers it, the line's own account included.
        // Accounts without a balance row collect totals too, but these are not looked up below.
        for (auto it = classifierOf.cbegin(); it != classifierOf.cend(); ++it)
            if (coversClassifier(it.value(), classifierOf.value(lines.text(1))))
                expected[lines.text(0) + it.key() + lines.text(2)] += lines.money(3);
    }
    // Sixty documents of at least two lines make 120, so going above that shows that longer ones
    // were posted as well.
    EXPECT_GT(lineCount, 120);
    int rowsChecked = 0;
    Query balances = c.query(QStringLiteral("SELECT S_FIL, S_CON, S_DEB03, S_CRE03, S_DEB02, S_CRE04 FROM CTBSALD2 "
                                            "WHERE S_EMP = ? AND S_ANO = ?"),
                             {kCompany, kYear});
    while (balances.next()) {
        ++rowsChecked;
        const QString key = balances.text(0) + balances.text(1);
        // A key that received no lines gives a zero Currency, so rows that should have stayed
        // empty are checked as well.
        EXPECT_EQ(balances.money(2), expected.value(key + QStringLiteral("1"))) << qPrintable(key);
        EXPECT_EQ(balances.money(3), expected.value(key + QStringLiteral("2"))) << qPrintable(key);
        // The months on either side, February's debits and April's credits, must remain at zero.
        EXPECT_EQ(balances.money(4), Currency()) << qPrintable(key);
        EXPECT_EQ(balances.money(5), Currency()) << qPrintable(key);
    }
    // Two branches, each with the fixture's accounts and the four extra ones marked with a balance
    // row. A posting that created rows for 0020 or 2102 would raise the count.
    EXPECT_EQ(rowsChecked, 2 * (static_cast<int>(std::size(kAccounts)) + 4));
    // The top parents received something on both sides, so the check compared real sums.
    EXPECT_FALSE(balance("0001", "S_DEB03").isZero());
    EXPECT_FALSE(balance("0001", "S_CRE03").isZero());
}

TEST_F(PostingTest, ParentAddedBetweenTwoPostingsReceivesTheSecond)
{
    Connection& c = db.connection();
    // Lines without their classifier, as the integrations post them, and with it, as the entry
    // form does: the chart is read anew either way.
    for (const bool classifiersGiven : {false, true}) {
        SCOPED_TRACE(classifiersGiven ? "classifiers given" : "classifiers read from the chart");
        // 1.1.01.01.0003 under a chart without 1.1.01.01.0000 yet.
        c.exec(QStringLiteral("DELETE FROM CTBCONTA WHERE C_CO = ?"), {QStringLiteral("0004")});
        c.exec(QStringLiteral("DELETE FROM CTBSALD2 WHERE S_CON = ?"), {QStringLiteral("0004")});
        // Both passes share one database, so documents and balances are cleared to make 007 and
        // 008 free again. The NULL balances also require the posting to count NULL as zero, or the
        // first 100 would be lost.
        c.exec(QStringLiteral("DELETE FROM CTBLANC2"));
        c.exec(QStringLiteral("DELETE FROM CTBDOCUM"));
        c.exec(QStringLiteral("UPDATE CTBSALD2 SET S_DEB03 = NULL, S_CRE03 = NULL"));
        const auto posting = [&](const char* amount, const char* number) {
            PostingRequest r = balanced(amount);
            r.number = QString::fromLatin1(number);
            if (classifiersGiven) {
                r.lines[0].classifier = QStringLiteral("1.1.01.01.0003");
                r.lines[1].classifier = QStringLiteral("2.1.01.01.0001");
            }
            return r;
        };
        ASSERT_TRUE(journal::PostJournalDocument(c, posting("100.00", "007")).stored);

        // The new parent is synthetic and comes with its own balance row, as the posting updates
        // rows that exist and does not create them.
        testsupport::insertAccount(
            c, {kPlan, QStringLiteral("0004"), QStringLiteral("1.1.01.01.0000"), QStringLiteral("NOVA"), false});
        testsupport::insertBalance(c, {kCompany, kBranch, kYear, QStringLiteral("0004")});
        ASSERT_TRUE(journal::PostJournalDocument(c, posting("30.00", "008")).stored);

        // The new parent gets the second posting alone, 30, with nothing carried over from the
        // first. The accounts that were there all along hold 100 + 30 = 130.
        EXPECT_EQ(balance("0004", "S_DEB03"), Currency::fromUnits(30));
        for (const char* code : {"1101", "0001", "0002", "0003"})
            EXPECT_EQ(balance(code, "S_DEB03"), Currency::fromUnits(130)) << code;
        for (const char* code : {"2101", "0010", "0011", "0012", "0013"})
            EXPECT_EQ(balance(code, "S_CRE03"), Currency::fromUnits(130)) << code;
    }
}

TEST_F(PostingTest, AThousandLinesOfTenCentsSumToExactlyAHundred)
{
    // 0.10 has no exact binary form, so sums kept in floating point could drift over a thousand
    // additions. The equal totals are required before anything is stored, and the stored amounts
    // are summed again by the database.
    QList<PostingLine> lines;
    for (int i = 0; i < 1000; ++i)
        lines.append(line("1101", Side::Debit, "0.10"));
    lines.append(line("2101", Side::Credit, "100.00"));
    const PostingResult result = journal::PostJournalDocument(db.connection(), request(lines));
    ASSERT_TRUE(result.stored) << qPrintable(result.message);

    const Currency hundred = Currency::fromUnits(100);
    EXPECT_EQ(Currency::fromVariant(db.connection().scalar(
                  QStringLiteral("SELECT SUM(L_VAL) FROM CTBLANC2 WHERE L_D_C = ?"), {QStringLiteral("1")})),
              hundred);
    // A thousand relative updates of the same balance rows.
    for (const char* code : {"1101", "0001", "0002", "0003", "0004"})
        EXPECT_EQ(balance(code, "S_DEB03"), hundred) << code;
    EXPECT_EQ(balance("2101", "S_CRE03"), hundred);
}
