/*
 * Posts journal documents, deletes them with ReverseJournalDocument and checks that everything the
 * document caused is undone: its header and lines, the monthly balances of its accounts and their
 * parents, its entries-book rows, and the integration flag on the source rows its links point to.
 * Each test also plants near neighbours, such as the same number in another branch, to show that
 * the deletion goes no further. The fixture builds the key, context and posting requests, and a
 * table of link cases drives the parameterised test of the source flags. The last test makes one
 * write fail and expects the database as it was before the call.
 */
#include "journal/ReverseJournalDocument.h"

#include "journal/PostJournalDocument.h"

#include "JournalFixture.h"

#include <functional>

using journal::PostedDocumentKey;
using journal::PostingLine;
using journal::PostingRequest;
using journal::ReversalContext;
using journal::ReversalResult;
using journal::Side;

namespace {

// Postings through the request helper carry this date, which is why the balance checks read the 05
// columns.
const QDate kMay(2024, 5, 10);

PostingLine line(const char* account, Side side, Currency amount)
{
    PostingLine l;
    l.account = QString::fromLatin1(account);
    l.side = side;
    l.amount = amount;
    l.history = QStringLiteral("HISTORICO");
    return l;
}

} // namespace

class ReversalTest : public JournalTest
{
protected:
    // Year and month come from the date and the day is dropped, so a document is found by company,
    // branch, year, month and number. The default is document 001 of May 2024 in the main test
    // branch.
    PostedDocumentKey key(const char* number = "001", const QDate& date = kMay, const QString& branch = kBranch) const
    {
        return {kCompany, branch, date.year(), date.month(), QString::fromLatin1(number)};
    }
    // The last value is the session's warehouse. It counts when a link names none, as in the
    // second stock case below.
    ReversalContext context() const { return {kPlan, kMask, QStringLiteral("001")}; }

    PostingRequest request(const char* number, QList<PostingLine> lines, const QString& branch = kBranch) const
    {
        PostingRequest r;
        r.company = kCompany;
        r.branch = branch;
        r.date = kMay;
        r.number = QString::fromLatin1(number);
        r.batch = QStringLiteral("00");
        r.plan = kPlan;
        r.classifierMask = kMask;
        r.lines = std::move(lines);
        return r;
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so later failures in
    // the same test may just follow from this one.
    void post(const PostingRequest& r)
    {
        const journal::PostingResult result = journal::PostJournalDocument(db.connection(), r);
        ASSERT_TRUE(result.stored) << qPrintable(result.message);
    }
    // Debit and credit are equal, so the document balances and needs no setAcceptUnbalanced. It
    // always writes two lines, which the line counts below rely on.
    void postBalanced(const char* number, Currency amount, const QString& branch = kBranch)
    {
        post(request(number, {line("1101", Side::Debit, amount), line("2101", Side::Credit, amount)}, branch));
    }
    int count(const QString& sql, const QVariantList& params = {})
    {
        return db.connection().scalar(sql, params).toInt();
    }
    // Filters by number and branch only. That is enough here because the documents of these tests
    // share one company and one month.
    int documentRows(const char* number, const QString& branch = kBranch)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM CTBDOCUM WHERE D_DOC = ? AND D_FIL = ?"),
                     {QString::fromLatin1(number), branch});
    }
    int lineRows(const char* number, const QString& branch = kBranch)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM CTBLANC2 WHERE L_DOC = ? AND L_FIL = ?"),
                     {QString::fromLatin1(number), branch});
    }
    // Goes through every balance row whatever its account, plan or branch, so an amount left on a
    // parent or on an account outside the plan is caught as well. Only the May columns are read,
    // by their position in the SELECT.
    void expectAllMayBalancesZero()
    {
        Query q = db.connection().query(QStringLiteral("SELECT S_CON, S_FIL, S_DEB05, S_CRE05 FROM CTBSALD2"));
        while (q.next()) {
            EXPECT_EQ(q.money(2), Currency()) << qPrintable(q.text(0)) << " " << qPrintable(q.text(1));
            EXPECT_EQ(q.money(3), Currency()) << qPrintable(q.text(0)) << " " << qPrintable(q.text(1));
        }
    }
    // An entries-book row with only the columns the deletion selects by.
    void insertEntriesBookRow(const char* company, int year, int month, const char* number, const char* branch)
    {
        // E_NUM is built from branch and number, for example 001-005, so the rows that survive a
        // deletion can be told apart by reading that single column.
        db.connection().exec(QStringLiteral("INSERT INTO CTBENTRA (E_EMP, E_ANO, E_MES, E_DOC, E_FIL, E_NUM) VALUES "
                                            "(?, ?, ?, ?, ?, ?)"),
                             {QString::fromLatin1(company),
                              year,
                              month,
                              QString::fromLatin1(number),
                              QString::fromLatin1(branch),
                              QStringLiteral("%1-%2").arg(QString::fromLatin1(branch), QString::fromLatin1(number))});
    }
};

TEST_F(ReversalTest, DeletedMayDebitLeavesTheAccountAndItsFourParentsAndOtherDocumentsKeepTheirs)
{
    // Two documents share the accounts and a third has the same number in the other branch. May
    // starts at 150.25 in the main branch, and deleting 100.00 must leave exactly 50.25 there and
    // 7.00 in the other branch.
    postBalanced("001", Currency::fromUnits(100));
    postBalanced("002", Currency::fromCents(5025));
    postBalanced("001", Currency::fromUnits(7), kOtherBranch);

    const ReversalResult result = journal::ReverseJournalDocument(db.connection(), key("001"), context());

    // The first count is the deleted lines; the other two are the entries-book rows and the links,
    // of which this document has none.
    EXPECT_EQ(result, (ReversalResult {2, 0, 0}));
    EXPECT_EQ(documentRows("001"), 0);
    EXPECT_EQ(lineRows("001"), 0);
    EXPECT_EQ(documentRows("002"), 1);
    EXPECT_EQ(lineRows("002"), 2);
    EXPECT_EQ(documentRows("001", kOtherBranch), 1);
    EXPECT_EQ(lineRows("001", kOtherBranch), 2);
    // The debit account comes first, then its four parents. Each must have lost the 100.00 once: a
    // parent that was skipped would still show 150.25.
    for (const char* code : {"1101", "0001", "0002", "0003", "0004"}) {
        EXPECT_EQ(balance(code, "S_DEB05"), Currency::fromCents(5025)) << code;
        EXPECT_EQ(balance(code, "S_DEB05", kOtherBranch), Currency::fromUnits(7)) << code;
    }
    for (const char* code : {"2101", "0010", "0011", "0012", "0013"})
        EXPECT_EQ(balance(code, "S_CRE05"), Currency::fromCents(5025)) << code;
    EXPECT_FALSE(db.connection().inTransaction());
}

// The year's plan is "001"; one line was posted under plan "002", whose parents have other codes,
// and one line's account has since left every plan. None of them may stay in the balances.
TEST_F(ReversalTest, LinesOfAccountsOutsideThePlanLeaveNoStaleBalance)
{
    Connection& c = db.connection();
    // Needed because the first posting below is a single debit of 30.00 with no credit against it.
    testsupport::setAcceptUnbalanced(c, kCompany, QStringLiteral("1"));
    const QString other = QStringLiteral("002");
    testsupport::insertPlan(c, {other, QStringLiteral("PLANO ANTIGO")});
    // Plan 002 has its own chain of parents, 0210 to 0213, over account 5002. Someone who looks up
    // parents in plan 001 alone would not find them.
    addAccounts(
        {
            {"0210", "2.0.00.00.0000", false},
            {"0211", "2.1.00.00.0000", false},
            {"0212", "2.1.01.00.0000", false},
            {"0213", "2.1.01.01.0000", false},
            {"5002", "2.1.01.01.0009", true},
        },
        other,
        {kBranch});
    post(request("001", {line("1101", Side::Debit, Currency::fromUnits(30))}));
    // A request carries one plan, so the document is built in two postings under the same number:
    // first the debit under plan 001, then the credit under plan 002.
    PostingRequest extension = request("001", {});
    extension.plan = other;
    PostingLine stored = line("1101", Side::Debit, Currency::fromUnits(30));
    // Marks the line as already in the document, so it is not added again. The count of 3 further
    // down depends on this: two posted lines plus the one inserted directly.
    stored.stored = true;
    extension.lines = {stored, line("5002", Side::Credit, Currency::fromUnits(30))};
    post(extension);
    // Proves that the amount really reached a parent of the other plan. Otherwise the zero check
    // at the end would say nothing about it.
    ASSERT_EQ(balance("0213", "S_CRE05"), Currency::fromUnits(30));
    // An account removed from the chart after it was posted.
    testsupport::insertBalance(c,
                               {kCompany, kBranch, kYear, QStringLiteral("7777"), {}, {{5, Currency::fromUnits(20)}}});
    // Written straight to the table, together with a balance of the same 20.00, so the deletion
    // has exactly that amount to take back from an account that neither plan contains.
    testsupport::insertEntryLine(
        c,
        {{kCompany, kBranch, kMay, QStringLiteral("001")}, QStringLiteral("7777"), true, Currency::fromUnits(20), 3});

    // Listed under plan 001, where 5002 does not exist. The line must still appear with its
    // account and side, just with an empty description.
    const std::optional<journal::ListedDocument> listed = journal::LoadListedDocument(c, key("001"), kPlan);
    ASSERT_TRUE(listed.has_value());
    // Must stop the test if it fails, since the lines are indexed next.
    ASSERT_EQ(listed->lines.size(), 3);
    EXPECT_EQ(listed->lines[1].account, QStringLiteral("5002"));
    EXPECT_EQ(listed->lines[1].description, QString());
    EXPECT_EQ(listed->lines[1].side, Side::Credit);
    EXPECT_EQ(listed->lines[0].classifier, QStringLiteral("1.1.01.01.0003"));

    // Lines whose account cannot be found in the plan are deleted and counted like the others.
    EXPECT_EQ(journal::ReverseJournalDocument(c, key("001"), context()).lines, 3);

    expectAllMayBalancesZero();
}

TEST_F(ReversalTest, HeaderWithoutLinesDeletesHeaderEntriesBookRowsAndLinksAndNoBalance)
{
    Connection& c = db.connection();
    // Inserted directly, since this gives a header with no lines and leaves the balances alone.
    testsupport::insertDocument(c, {kCompany, kBranch, kMay, QStringLiteral("004")});
    insertEntriesBookRow("001", 2024, 5, "004", "001");
    // The link names a table but no source row, and none is inserted. It must be deleted and
    // counted all the same.
    c.exec(QStringLiteral("INSERT INTO CTBDOCUM_INTEGRADOS (CTB_EMP, CTB_FIL, CTB_ANO, CTB_MES, CTB_DOC, TABELAS) "
                          "VALUES (?, ?, ?, ?, ?, ?)"),
           {kCompany, kBranch, 2024, 5, QStringLiteral("004"), QStringLiteral("FOLMOVIM")});

    EXPECT_EQ(journal::ReverseJournalDocument(c, key("004"), context()), (ReversalResult {0, 1, 1}));

    EXPECT_EQ(testsupport::countRows(c, QStringLiteral("CTBDOCUM")), 0);
    EXPECT_EQ(testsupport::countRows(c, QStringLiteral("CTBENTRA")), 0);
    EXPECT_EQ(testsupport::countRows(c, QStringLiteral("CTBDOCUM_INTEGRADOS")), 0);
    expectAllMayBalancesZero();
}

TEST_F(ReversalTest, OnlyTheEntriesBookRowsOfTheSameCompanyBranchYearMonthAndNumberGo)
{
    Connection& c = db.connection();
    // The document itself has no part in the count checked below; it is there so that the deletion
    // has a real header and lines to work on.
    postBalanced("005", Currency::fromUnits(1));
    insertEntriesBookRow("001", 2024, 5, "005", "001"); // the document's own: deleted
    insertEntriesBookRow("001", 2024, 5, "005", "001"); // a second row of it (supplier and ICMS)
    insertEntriesBookRow("001", 2024, 5, "005", "000"); // same number in the head office
    insertEntriesBookRow("001", 2024, 5, "000", "001"); // typed in the entries book
    insertEntriesBookRow("001", 2024, 6, "005", "001"); // another month
    insertEntriesBookRow("001", 2025, 5, "005", "001"); // another year
    insertEntriesBookRow("002", 2024, 5, "005", "001"); // another company

    // Two identical rows match the full key, so both go and both are counted.
    EXPECT_EQ(journal::ReverseJournalDocument(c, key("005"), context()).entriesBookRows, 2);

    // Sorted by company, year, month, branch and number, the survivors are the head office row
    // 000-005, then 001-000, then the 001-005 rows of June 2024, of May 2025 and of company 002. A
    // row too many or too few changes the joined text.
    Query q = c.query(QStringLiteral("SELECT E_NUM FROM CTBENTRA ORDER BY E_EMP, E_ANO, E_MES, E_FIL, E_DOC"));
    QStringList left;
    while (q.next())
        left << q.text(0);
    EXPECT_EQ(left.join(QLatin1Char(' ')), QStringLiteral("000-005 001-000 001-005 001-005 001-005"));
}

namespace {

// A link of the document "006" of May and the source rows it may touch, all integrated ("S").
struct LinkCase
{
    const char* name;
    // Runs before the deletion and inserts the row the link names, in most cases with neighbours
    // that differ in one or two key columns.
    std::function<void(Connection&)> insertSources;
    // The position gives the meaning, so a case must supply all ten values, using a null or an
    // empty value where the table has no use for the column.
    QVariantList link; // TABELAS, T_EMP, T_ALM, T_TIP, T_FOR, T_DOC, T_DAT, T_BAN, T_CON, T_PAR
    // Each source row's flag afterwards: a statement that reads it, and the flag expected.
    std::vector<std::pair<QString, QString>> flags;
};

// Differs from the document's own date, so a source row dated this way can be found only through
// the link's T_DAT and not by the date of the document.
const QDate kPaid(2024, 5, 3);

// The document number is padded with blanks to ten characters, while the link carries it bare:
// NF123 against NF123 plus five blanks. The reset has to match the two in spite of that.
void insertStock(Connection& c, const char* company, const char* warehouse, const char* supplier, const char* doc)
{
    c.exec(QStringLiteral("INSERT INTO ESTENTRA (D_EMP, D_ALM, D_TIP, D_FOR, D_DOC, D_INTEG) VALUES "
                          "(?, ?, '0', ?, ?, 'S')"),
           {QString::fromLatin1(company),
            QString::fromLatin1(warehouse),
            QString::fromLatin1(supplier),
            QString::fromLatin1(doc).leftJustified(10)});
}

// Returns the statement, not the flag. The cases are built before any row exists, so the reading
// must wait until the deletion has run.
QString stockFlag(const char* company, const char* warehouse)
{
    return QStringLiteral("SELECT D_INTEG FROM ESTENTRA WHERE D_EMP = '%1' AND D_ALM = '%2'")
        .arg(QString::fromLatin1(company), QString::fromLatin1(warehouse));
}

// Bank, account, document and date are fixed to the values in the cash link, which leaves company
// and instalment as the two things that can tell rows apart.
void insertCash(Connection& c, const char* company, int instalment)
{
    c.exec(QStringLiteral("INSERT INTO CPGCAIXA (M_EMP, M_DAT, M_BAN, M_CON, M_DOC, M_PAR, M_INTEG) VALUES "
                          "(?, ?, 'B01', '0101T', 'CH-77', ?, 'S')"),
           {QString::fromLatin1(company), kPaid, instalment});
}

QString cashFlag(const char* company, int instalment)
{
    return QStringLiteral("SELECT M_INTEG FROM CPGCAIXA WHERE M_EMP = '%1' AND M_PAR = %2")
        .arg(QString::fromLatin1(company))
        .arg(instalment);
}

// Both flags start as integrated, so a reset of the wrong one is as visible as no reset.
void insertPayable(Connection& c, const char* company)
{
    c.exec(QStringLiteral("INSERT INTO CPGDOCUM (D_EMP, D_FOR, D_DOC, D_PAR, D_INTEG_PROV, D_INTEG_PAGT) VALUES "
                          "(?, 'F00009', 'DUP-1', 1, 'S', 'S')"),
           {QString::fromLatin1(company)});
}

// Joins the two flags so that one value shows both: NS means the provision is pending and the
// payment still integrated.
QString payableFlags(const char* company)
{
    return QStringLiteral("SELECT D_INTEG_PROV || D_INTEG_PAGT FROM CPGDOCUM WHERE D_EMP = '%1'")
        .arg(QString::fromLatin1(company));
}

// Built on the first call and kept, so the test names and the test bodies index the same vector.
const std::vector<LinkCase>& linkCases()
{
    static const std::vector<LinkCase> cases = {
        {"StockEntryOfTheLinksOwnCompanyAndWarehouse",
         [](Connection& c) {
             // The link's company 002 wins over the document's own company. The row in 001 has the
             // same supplier and number and must stay integrated.
             insertStock(c, "002", "005", "F00001", "NF123");
             insertStock(c, "001", "001", "F00001", "NF123");
         },
         {QStringLiteral("ESTENTRA"),
          QStringLiteral("002"),
          QStringLiteral("005"),
          QStringLiteral("0"),
          QStringLiteral("F00001"),
          QStringLiteral("NF123"),
          QVariant(),
          QString(),
          QString(),
          0},
         {{stockFlag("002", "005"), QStringLiteral("N")}, {stockFlag("001", "001"), QStringLiteral("S")}}},
        {"StockLinkWithoutCompanyAndWarehouseStandsForTheDocumentsAndTheSessionWarehouse",
         [](Connection& c) {
             // With company, warehouse and type null in the link, the company comes from the
             // document and the warehouse from the context, so the row in 001 is reset and the one
             // in 002 is not.
             insertStock(c, "001", "001", "F00001", "NF123");
             insertStock(c, "001", "002", "F00001", "NF123");
         },
         {QStringLiteral("ESTENTRA"),
          QVariant(),
          QVariant(),
          QVariant(),
          QStringLiteral("F00001"),
          QStringLiteral("NF123"),
          QVariant(),
          QString(),
          QString(),
          0},
         {{stockFlag("001", "001"), QStringLiteral("N")}, {stockFlag("001", "002"), QStringLiteral("S")}}},
        {"CashMovementOfTheLinksCompanyAndInstalment",
         [](Connection& c) {
             // The two neighbours each miss the link by one column, the first by instalment and
             // the second by company, so dropping either condition from the lookup fails the case.
             insertCash(c, "002", 2);
             insertCash(c, "002", 3);
             insertCash(c, "001", 2);
         },
         {QStringLiteral("CPGCAIXA"),
          QStringLiteral("002"),
          QStringLiteral("001"),
          QStringLiteral("0"),
          QStringLiteral("F00009"),
          QStringLiteral("CH-77"),
          kPaid,
          QStringLiteral("B01"),
          QStringLiteral("0101T"),
          2},
         {{cashFlag("002", 2), QStringLiteral("N")},
          {cashFlag("002", 3), QStringLiteral("S")},
          {cashFlag("001", 2), QStringLiteral("S")}}},
        {"Transfer",
         [](Connection& c) {
             // The same transfer number and date in two companies leaves the company as the
             // deciding column.
             for (const char* company : {"002", "001"})
                 c.exec(
                     QStringLiteral("INSERT INTO CPGTRANS (T_EMP, T_DAT, T_DOC, T_INTEG) VALUES (?, ?, 'TR-5', 'S')"),
                     {QString::fromLatin1(company), kPaid});
         },
         {QStringLiteral("CPGTRANS"),
          QStringLiteral("002"),
          QStringLiteral("001"),
          QStringLiteral("0"),
          QString(),
          QStringLiteral("TR-5"),
          kPaid,
          QString(),
          QString(),
          0},
         {{QStringLiteral("SELECT T_INTEG FROM CPGTRANS WHERE T_EMP = '002'"), QStringLiteral("N")},
          {QStringLiteral("SELECT T_INTEG FROM CPGTRANS WHERE T_EMP = '001'"), QStringLiteral("S")}}},
        {"PayableProvision",
         [](Connection& c) {
             // For a payable the link's type selects the flag: 0 resets the provision, giving NS,
             // and 1 in the next case resets the payment, giving SN.
             insertPayable(c, "002");
             insertPayable(c, "001");
         },
         {QStringLiteral("CPGDOCUM"),
          QStringLiteral("002"),
          QStringLiteral("001"),
          QStringLiteral("0"),
          QStringLiteral("F00009"),
          QStringLiteral("DUP-1"),
          QVariant(),
          QString(),
          QString(),
          1},
         {{payableFlags("002"), QStringLiteral("NS")}, {payableFlags("001"), QStringLiteral("SS")}}},
        {"PayablePayment",
         [](Connection& c) { insertPayable(c, "002"); },
         {QStringLiteral("CPGDOCUM"),
          QStringLiteral("002"),
          QStringLiteral("001"),
          QStringLiteral("1"),
          QStringLiteral("F00009"),
          QStringLiteral("DUP-1"),
          QVariant(),
          QString(),
          QString(),
          1},
         {{payableFlags("002"), QStringLiteral("SN")}}},
        {"UnknownTableResetsNothing",
         [](Connection& c) {
             // The stock row matches the link's values in full, so only the table name can keep it
             // from being reset. The link itself is still deleted and counted, as the shared test
             // body requires.
             insertStock(c, "002", "005", "F00001", "NF123");
             insertPayable(c, "002");
         },
         {QStringLiteral("ESTMOVIM"),
          QStringLiteral("002"),
          QStringLiteral("005"),
          QStringLiteral("0"),
          QStringLiteral("F00001"),
          QStringLiteral("NF123"),
          QVariant(),
          QString(),
          QString(),
          1},
         {{stockFlag("002", "005"), QStringLiteral("S")}, {payableFlags("002"), QStringLiteral("SS")}}},
    };
    return cases;
}

} // namespace

// The parameter is an index into linkCases, which is also used to name the tests.
class LinkResetTest : public ReversalTest, public ::testing::WithParamInterface<std::size_t>
{
};

TEST_P(LinkResetTest, TheSourceRowTheLinkNamesBecomesPendingAndTheLinkGoes)
{
    const LinkCase& tc = linkCases()[GetParam()];
    Connection& c = db.connection();
    postBalanced("006", Currency::fromUnits(3));
    tc.insertSources(c);
    // These seven values come first in the table's row; the ten of the case follow, which makes
    // the 17 placeholders of the INSERT.
    QVariantList values {kCompany, kBranch, 2024, 5, QStringLiteral("006"), kMay, QStringLiteral("00")};
    values.append(tc.link);
    // Dates go through sqlDate before they are bound. Nulls and values of other types do not match
    // the type test and stay as they are.
    for (QVariant& v : values)
        if (v.typeId() == QMetaType::QDate)
            v = sqlDate(v.toDate());
    // There is no column list, so the values must follow the column order of the table. A change
    // to that table means changing the values here and in the cases.
    c.exec(QStringLiteral("INSERT INTO CTBDOCUM_INTEGRADOS VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           values);
    // A link of another document stays.
    c.exec(QStringLiteral("INSERT INTO CTBDOCUM_INTEGRADOS (CTB_EMP, CTB_FIL, CTB_ANO, CTB_MES, CTB_DOC, TABELAS) "
                          "VALUES (?, ?, ?, ?, ?, ?)"),
           {kCompany, kOtherBranch, 2024, 5, QStringLiteral("006"), QStringLiteral("ESTENTRA")});

    EXPECT_EQ(journal::ReverseJournalDocument(c, key("006"), context()).links, 1);

    // The flag is trimmed because the column may hand it back with trailing blanks.
    for (const auto& [sql, flag] : tc.flags)
        EXPECT_EQ(c.scalar(sql).toString().trimmed(), flag) << qPrintable(sql);
    // The one left is the link of the other branch, although it has the same number, month and
    // year.
    EXPECT_EQ(testsupport::countRows(c, QStringLiteral("CTBDOCUM_INTEGRADOS")), 1);
}

// The upper end of Range is exclusive, so the indexes run from 0 to the last case, and a case
// added to linkCases is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Links,
                         LinkResetTest,
                         ::testing::Range<std::size_t>(0, linkCases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(linkCases()[info.param].name);
                         });

TEST_F(ReversalTest, FailureRollsTheWholeDeletionBack)
{
    Connection& c = db.connection();
    postBalanced("007", Currency::fromUnits(40));
    insertEntriesBookRow("001", 2024, 5, "007", "001");
    // The source row must exist, because the failure is tied to the UPDATE that sets its flag.
    insertStock(c, "001", "001", "F00001", "NF9");
    c.exec(QStringLiteral("INSERT INTO CTBDOCUM_INTEGRADOS (CTB_EMP, CTB_FIL, CTB_ANO, CTB_MES, CTB_DOC, TABELAS, "
                          "T_EMP, T_ALM, T_TIP, T_FOR, T_DOC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {kCompany,
            kBranch,
            2024,
            5,
            QStringLiteral("007"),
            QStringLiteral("ESTENTRA"),
            kCompany,
            QStringLiteral("001"),
            QStringLiteral("0"),
            QStringLiteral("F00001"),
            QStringLiteral("NF9")});
    // Makes each UPDATE of ESTENTRA fail from here on. It comes after the set-up, which only
    // inserts into that table.
    testsupport::failWritesWhen(c, QStringLiteral("ESTENTRA"), QStringLiteral("UPDATE"), QStringLiteral("1 = 1"));

    // The exception must reach the caller rather than be turned into a result, and by then the
    // transaction must already be closed.
    EXPECT_THROW(journal::ReverseJournalDocument(c, key("007"), context()), EZSQLException);

    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(documentRows("007"), 1);
    EXPECT_EQ(lineRows("007"), 2);
    EXPECT_EQ(testsupport::countRows(c, QStringLiteral("CTBENTRA")), 1);
    EXPECT_EQ(testsupport::countRows(c, QStringLiteral("CTBDOCUM_INTEGRADOS")), 1);
    EXPECT_EQ(c.scalar(stockFlag("001", "001")).toString(), QStringLiteral("S"));
    // Checks the debit account with its first and last parent. A partial undo would show less than
    // the 40.00 posted on one of them.
    for (const char* code : {"1101", "0001", "0004"})
        EXPECT_EQ(balance(code, "S_DEB05"), Currency::fromUnits(40)) << code;
}
