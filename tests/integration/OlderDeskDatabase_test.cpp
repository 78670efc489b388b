#include "StockInvoiceBooks.h"

#include "journal/PostJournalDocument.h"
#include "journal/ReverseJournalDocument.h"
#include "schema/EntriesBookRows.h"
#include "schema/SchemaUpgrade.h"

#include "support/Builders.h"
#include "support/Session.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace testsupport;
using namespace testintegration;

namespace {

// The claims table as the release before signatures made it (eight columns, its key on the invoice)
// and as the first release with signatures made a new database (a ninth, E_SIG), per server.
const char* const kEightColumnClaimsSqlite = R"(CREATE TABLE CTBENTRA_INTEGRADAS (
  E_EMP CHAR(3) COLLATE RTRIM CHECK (length(rtrim(E_EMP)) <= 3) NOT NULL,
  E_FOR CHAR(6) COLLATE RTRIM CHECK (length(rtrim(E_FOR)) <= 6) NOT NULL,
  E_NUM CHAR(10) COLLATE RTRIM CHECK (length(rtrim(E_NUM)) <= 10) NOT NULL,
  E_DAT DATE,
  E_ANO INTEGER,
  E_MES INTEGER,
  E_DOC CHAR(3) COLLATE RTRIM CHECK (length(rtrim(E_DOC)) <= 3),
  E_FIL CHAR(3) COLLATE RTRIM CHECK (length(rtrim(E_FIL)) <= 3),
  PRIMARY KEY (E_EMP,E_FOR,E_NUM)))";
const char* const kEightColumnClaimsFirebird = R"(CREATE TABLE CTBENTRA_INTEGRADAS (
  E_EMP CHAR(3) NOT NULL,
  E_FOR CHAR(6) NOT NULL,
  E_NUM CHAR(10) NOT NULL,
  E_DAT TIMESTAMP,
  E_ANO INTEGER,
  E_MES SMALLINT,
  E_DOC CHAR(3),
  E_FIL CHAR(3),
  PRIMARY KEY (E_EMP,E_FOR,E_NUM)))";
const char* const kNineColumnClaimsSqlite = R"(CREATE TABLE CTBENTRA_INTEGRADAS (
  E_EMP CHAR(3) COLLATE RTRIM CHECK (length(rtrim(E_EMP)) <= 3) NOT NULL,
  E_FOR CHAR(6) COLLATE RTRIM CHECK (length(rtrim(E_FOR)) <= 6) NOT NULL,
  E_NUM CHAR(10) COLLATE RTRIM CHECK (length(rtrim(E_NUM)) <= 10) NOT NULL,
  E_DAT DATE,
  E_ANO INTEGER,
  E_MES INTEGER,
  E_DOC CHAR(3) COLLATE RTRIM CHECK (length(rtrim(E_DOC)) <= 3),
  E_FIL CHAR(3) COLLATE RTRIM CHECK (length(rtrim(E_FIL)) <= 3),
  E_SIG VARCHAR(40) COLLATE RTRIM CHECK (length(rtrim(E_SIG)) <= 40),
  PRIMARY KEY (E_EMP,E_FOR,E_NUM)))";
const char* const kNineColumnClaimsFirebird = R"(CREATE TABLE CTBENTRA_INTEGRADAS (
  E_EMP CHAR(3) NOT NULL,
  E_FOR CHAR(6) NOT NULL,
  E_NUM CHAR(10) NOT NULL,
  E_DAT TIMESTAMP,
  E_ANO INTEGER,
  E_MES SMALLINT,
  E_DOC CHAR(3),
  E_FIL CHAR(3),
  E_SIG VARCHAR(40),
  PRIMARY KEY (E_EMP,E_FOR,E_NUM)))";

// The previous release's own claim insert, by position.
const QString kOlderDeskClaim = QStringLiteral("INSERT INTO CTBENTRA_INTEGRADAS VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
// The first release with signatures names the columns; it signs the row after.
const QString kNineColumnReleaseClaim = QStringLiteral(
    "INSERT INTO CTBENTRA_INTEGRADAS (E_EMP, E_FOR, E_NUM, E_DAT, E_ANO, E_MES, E_DOC, E_FIL) VALUES (?, ?, ?, ?, ?, "
    "?, ?, ?)");
// A claim of nine values by position, its signature still to come, as a desk of that release may
// write it.
const QString kNineColumnPositionalClaim =
    QStringLiteral("INSERT INTO CTBENTRA_INTEGRADAS VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
// How a desk of the first release with signatures signs a claim's row, drops the signature of a row
// saved in its register, and reads the claims with their signatures: E_SIG by name.
const QString kNineColumnReleaseSigning = QStringLiteral(
    "UPDATE CTBENTRA_INTEGRADAS SET E_SIG=? WHERE E_EMP=? AND E_FOR=? AND E_NUM=? AND E_DAT=? AND E_DOC=?");
const QString kNineColumnReleaseRelease =
    QStringLiteral("UPDATE CTBENTRA_INTEGRADAS SET E_SIG=NULL WHERE E_EMP=? AND E_FOR=? AND E_NUM=? AND E_DAT=?");
const QString kNineColumnReleaseRows = QStringLiteral(
    "SELECT B.*, C.E_DAT AS C_DAT, C.E_DOC AS C_DOC, C.E_FIL AS C_FIL, C.E_SIG AS C_SIG FROM CTBENTRA B LEFT JOIN "
    "CTBENTRA_INTEGRADAS C ON C.E_EMP=B.E_EMP AND C.E_FOR=B.E_FOR AND C.E_NUM=B.E_NUM WHERE B.E_EMP=? AND "
    "B.E_FOR=? AND B.E_NUM=?");

// One stock posting of an invoice of Alfa (entered 10/01/2024, 1,000.00 at 12 %, CFOP 1102) as a
// desk writes it: the journal document of 15/01/2024, its two lines, its link and flag, the book row
// and the claim; the book row as `value` and `cfop` say (the accountant's correction, if any).
struct PostedInvoice
{
    const char* number;
    const char* journal;
    const char* cfop = "1102";
    Currency value = Currency::fromUnits(1000);
};

const QDate kPosted(2024, 1, 15);

class OlderDeskDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buildStockInvoiceBooks(c());
        setStockParameters(c(), QStringLiteral("S"), QStringLiteral("0"), QStringLiteral("E"), QStringLiteral("N"));
        session.switchCompany(QStringLiteral("001"));
    }

    Connection& c() { return session.connection(); }
    bool firebird() const { return testDialect() == Dialect::Firebird; }

    // The database as the release before signatures left it: no signatures table, none of the later
    // indexes, and its claims table; or, with nine columns, as the first release with signatures did.
    void makeOlderDatabase(bool nineColumns)
    {
        c().exec(QStringLiteral("DROP TABLE ") + schema::kClaimSignatures);
        c().exec(QStringLiteral("DROP TABLE CTBENTRA_INTEGRADAS"));
        for (const schema::LaterIndex& index : schema::laterIndexes())
            if (index.table == QLatin1String("CTBLANC2"))
                c().exec(QStringLiteral("DROP INDEX ") + index.name);
        const char* ddl = nineColumns ? (firebird() ? kNineColumnClaimsFirebird : kNineColumnClaimsSqlite)
                                      : (firebird() ? kEightColumnClaimsFirebird : kEightColumnClaimsSqlite);
        c().exec(QString::fromLatin1(ddl));
    }

    // What a desk's stock posting leaves, row by row, every table by position as the desks write it.
    void post(const PostedInvoice& p, const QString& claimInsert = kOlderDeskClaim)
    {
        const QString number = QString::fromLatin1(p.number);
        const QString journal = QString::fromLatin1(p.journal);
        StockInvoiceRow invoice = alfaInvoice(number, Currency::fromUnits(1000));
        invoice.rate = Currency::fromUnits(12);
        invoice.flag = QStringLiteral("S");
        insertStockInvoice(c(), invoice);
        c().exec(QStringLiteral("INSERT INTO CTBDOCUM VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {QStringLiteral("001"),
                  2024,
                  1,
                  sqlDate(kPosted),
                  journal,
                  QStringLiteral("ES"),
                  QString(),
                  QStringLiteral("000")});
        int sequence = 0;
        for (const auto& [account, side] : {std::pair {"4101", "1"}, std::pair {"2101", "2"}})
            c().exec(QStringLiteral("INSERT INTO CTBLANC2 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {QStringLiteral("001"),
                      2024,
                      1,
                      sqlDate(kPosted),
                      journal,
                      QStringLiteral("ES"),
                      QString::fromLatin1(account),
                      QStringLiteral("0"),
                      QString::fromLatin1(side),
                      1000.0,
                      QStringLiteral("NF ") + number,
                      QString(),
                      ++sequence,
                      QString(),
                      QString(),
                      QString(),
                      QStringLiteral("000")});
        c().exec(QStringLiteral("INSERT INTO CTBDOCUM_INTEGRADOS VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                "?, ?)"),
                 {QStringLiteral("001"),
                  QStringLiteral("000"),
                  2024,
                  1,
                  journal,
                  sqlDate(kPosted),
                  QStringLiteral("ES"),
                  QStringLiteral("ESTENTRA"),
                  QStringLiteral("001"),
                  QStringLiteral("001"),
                  QStringLiteral("0"),
                  StockInvoiceBooks::kAlfa,
                  number,
                  QVariant(),
                  QString(),
                  QString(),
                  0});
        bookRowWithClaim(p, claimInsert);
    }

    // The book row and its claim, as the posting or (journal "000") the copy writes them.
    void bookRowWithClaim(const PostedInvoice& p, const QString& claimInsert)
    {
        const QString number = QString::fromLatin1(p.number);
        const QString journal = QString::fromLatin1(p.journal);
        QVariantList row {QStringLiteral("001"),
                          sqlDate(kPosted),
                          QStringLiteral("01"),
                          QStringLiteral("1"),
                          number.leftJustified(10),
                          StockInvoiceBooks::kAlfa,
                          QStringLiteral("SP"),
                          sqlMoney(p.value),
                          QStringLiteral("2101"),
                          QString::fromLatin1(p.cfop),
                          0,
                          12.0,
                          120.0,
                          0,
                          0,
                          QString(),
                          2024,
                          1,
                          journal,
                          QStringLiteral("N"),
                          QStringLiteral("000")};
        for (int i = 0; i < 7; ++i)
            row << 0;
        c().exec(QStringLiteral("INSERT INTO CTBENTRA VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                "?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 row);
        QVariantList claim {QStringLiteral("001"),
                            StockInvoiceBooks::kAlfa,
                            number.leftJustified(10),
                            sqlDate(kPosted),
                            2024,
                            1,
                            journal,
                            QStringLiteral("000")};
        if (claimInsert.count(u'?') == 9)
            claim << QVariant();
        c().exec(claimInsert, claim);
    }

    // What a desk of the first release with signatures does after writing a claim: signs its row.
    void signTheNineColumnReleasesWay(const char* number, const char* journal)
    {
        const QString padded = QString::fromLatin1(number).leftJustified(10);
        Query q = c().query(QStringLiteral("SELECT * FROM CTBENTRA WHERE E_NUM = ?"), {padded});
        ASSERT_TRUE(q.next()) << number;
        const int signedClaims = c().exec(kNineColumnReleaseSigning,
                                          {schema::EntriesBookRowSignature(q),
                                           QStringLiteral("001"),
                                           StockInvoiceBooks::kAlfa,
                                           padded,
                                           sqlDate(kPosted),
                                           QString::fromLatin1(journal)});
        EXPECT_EQ(signedClaims, 1) << number;
    }

    // Whether a desk of the first release with signatures takes the row for the integration's: its
    // claim names it and E_SIG equals its signature.
    bool ownToTheNineColumnRelease(const char* number)
    {
        Query q = c().query(kNineColumnReleaseRows,
                            {QStringLiteral("001"), StockInvoiceBooks::kAlfa, QString::fromLatin1(number)});
        EXPECT_TRUE(q.next()) << number;
        const QString signature = q.text(QStringLiteral("C_SIG")).trimmed();
        return q.date(QStringLiteral("C_DAT")) == q.date(QStringLiteral("E_DAT")) &&
            q.text(QStringLiteral("C_DOC")).trimmed() == q.text(QStringLiteral("E_DOC")).trimmed() &&
            !signature.isEmpty() && signature == schema::EntriesBookRowSignature(q);
    }

    // The claims' signatures in E_SIG, by invoice.
    QStringList columnSignatures()
    {
        QStringList rows;
        Query q = c().query(QStringLiteral("SELECT E_NUM, E_SIG FROM CTBENTRA_INTEGRADAS ORDER BY E_NUM"));
        while (q.next())
            rows << q.text(0).trimmed() + QLatin1Char(' ') + q.text(1).trimmed();
        return rows;
    }

    schema::EntriesBookRow bookRow(const char* number)
    {
        const QList<schema::EntriesBookRow> rows = schema::EntriesBookRowsOfInvoice(
            c(), QStringLiteral("001"), StockInvoiceBooks::kAlfa, QString::fromLatin1(number));
        EXPECT_EQ(rows.size(), 1) << number;
        return rows.value(0);
    }

    journal::ReversalResult deleteDocument(const char* journal)
    {
        return journal::ReverseJournalDocument(
            c(),
            {QStringLiteral("001"), QStringLiteral("000"), 2024, 1, QString::fromLatin1(journal)},
            {StockInvoiceBooks::kPlan, QStringLiteral("9.9.99.99.9999")});
    }

    // The claims without their signatures.
    QStringList claims()
    {
        QStringList rows;
        Query q = c().query(QStringLiteral("SELECT E_EMP, E_FOR, E_NUM, E_DAT, E_ANO, E_MES, E_DOC, E_FIL FROM "
                                           "CTBENTRA_INTEGRADAS ORDER BY E_NUM"));
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4 %5/%6 %7 %8")
                        .arg(q.text(0),
                             q.text(1),
                             q.text(2).trimmed(),
                             q.date(3).toString(Qt::ISODate),
                             q.text(4),
                             q.text(5),
                             q.text(6),
                             q.text(7));
        return rows;
    }

    QStringList book()
    {
        return tableRows(c(), "CTBENTRA", "E_NUM") + tableRows(c(), "CTBENTRA_INTEGRADAS", "E_NUM") +
            tableRows(c(), "CTBDOCUM", "D_DOC");
    }

    TestDatabase db;
    LoggedInSession session {db};
};

// A row the stock posting writes itself passes the rebuild from its stock invoice and document, to
// the last column; the same row with any one column corrected in the register does not.
TEST_F(OlderDeskDatabase, OnlyARowAsThePostingWritesItAgainPassesTheRebuild)
{
    post({"101", "002"});
    const struct
    {
        const char* column;
        QVariant corrected;
    } corrections[] = {
        {"E_FIS", QStringLiteral("1556")},
        {"E_VAL", 987.65},
        {"E_CON", QStringLiteral("4101")},
        {"E_ALI", 17.0},
        {"E_IMC", 119.0},
        {"E_SER", QStringLiteral("2")},
        {"E_ESP", QStringLiteral("55")},
        {"E_EST", QStringLiteral("RJ")},
        {"E_OUT", 1000.0},
        {"E_OBS", QStringLiteral("CONFERIDA")},
        {"E_SIT", QStringLiteral("S")},
        {"I_IMC", 5.0},
    };
    const auto passes = [&] {
        Query q = c().query(QStringLiteral("SELECT * FROM CTBENTRA"));
        EXPECT_TRUE(q.next());
        return schema::AsTheStockPostingWritesIt(c(), q);
    };
    ASSERT_TRUE(passes());
    for (const auto& correction : corrections) {
        // Rolled back when the transaction goes out of scope uncommitted.
        Transaction tx(c());
        c().exec(QStringLiteral("UPDATE CTBENTRA SET %1 = ?").arg(QLatin1String(correction.column)),
                 {correction.corrected});
        EXPECT_FALSE(passes()) << correction.column;
    }
    ASSERT_TRUE(passes());
    c().exec(QStringLiteral("UPDATE ESTENTRA SET D_VAL = 990"));
    EXPECT_FALSE(passes()) << "the stock invoice changed since";
}

// A database of the release before signatures holding two postings: NF 101 (document 002) that the
// accountant corrected in the register (CFOP 1102 -> 1556, value 1,000.00 -> 987.65) and NF 102
// (document 003) as posted. After the upgrade the corrected row is the user's: deleting its document
// is refused naming the invoice and leaves everything; the untouched row is the posting's and goes
// with its document, claim and link.
TEST_F(OlderDeskDatabase, TheUpgradeLeavesACorrectedRowTheUsersAndAnUntouchedOneThePostings)
{
    makeOlderDatabase(false);
    post({"101", "002", "1556", Currency::fromScaled(98765, 2)});
    post({"102", "003"});

    schema::runUpgrade(c(), c().protocol());
    EXPECT_FALSE(c().inTransaction());
    const schema::EntriesBookRow corrected = bookRow("101");
    EXPECT_TRUE(corrected.claimed);
    EXPECT_FALSE(corrected.own);
    const schema::EntriesBookRow untouched = bookRow("102");
    EXPECT_TRUE(untouched.claimed);
    EXPECT_TRUE(untouched.own);

    const QStringList before = book();
    try {
        deleteDocument("002");
        ADD_FAILURE() << "the document of a corrected row was deleted";
    } catch (const journal::JournalError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NF 101 do fornecedor B-0001, data 15/01/2024")))
            << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("NF 102"))) << e.message().toStdString();
    }
    EXPECT_EQ(book(), before);

    EXPECT_EQ(deleteDocument("003").entriesBookRows, 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA WHERE E_NUM = '102'")).toInt(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA_INTEGRADAS WHERE E_NUM = '102'")).toInt(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(schema::kClaimSignatures)).toInt(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT D_INTEG FROM ESTENTRA WHERE D_DOC = '102'")).toString(),
              QStringLiteral("N"));
    EXPECT_EQ(bookRow("101").journalNumber, QStringLiteral("002"));
}

// After the upgrade a desk of the release before signatures goes on posting beside the upgraded
// one: its positional claim insert succeeds, and the row it claims, without a signature, is the
// user's, even when it holds what a posting writes; so is one it claims again under a signature that
// its own deletion left behind, once the row differs from the signed one.
TEST_F(OlderDeskDatabase, AnOlderDesksClaimIsStoredAndItsRowIsNotTakenForTheIntegrations)
{
    makeOlderDatabase(false);
    post({"102", "003"});
    schema::runUpgrade(c(), c().protocol());
    ASSERT_TRUE(bookRow("102").own);
    EXPECT_EQ(c().query(QStringLiteral("SELECT * FROM CTBENTRA_INTEGRADAS")).fieldCount(), 8);

    ASSERT_NO_THROW(post({"104", "004"}));
    const schema::EntriesBookRow claimed = bookRow("104");
    EXPECT_TRUE(claimed.claimed);
    EXPECT_FALSE(claimed.own);
    EXPECT_THROW(deleteDocument("004"), journal::JournalError);

    // The older desk deletes document 003 its way (rows and claims, not signatures), then posts the
    // invoice again in 003 with another value.
    c().exec(QStringLiteral("DELETE FROM CTBENTRA WHERE E_DOC = '003'"));
    c().exec(QStringLiteral("DELETE FROM CTBENTRA_INTEGRADAS WHERE E_DOC = '003'"));
    c().exec(QStringLiteral("DELETE FROM CTBDOCUM_INTEGRADOS WHERE CTB_DOC = '003'"));
    c().exec(QStringLiteral("DELETE FROM CTBLANC2 WHERE L_DOC = '003'"));
    c().exec(QStringLiteral("DELETE FROM CTBDOCUM WHERE D_DOC = '003'"));
    c().exec(QStringLiteral("DELETE FROM ESTENTRA WHERE D_DOC = '102'"));
    post({"102", "003", "1102", Currency::fromUnits(900)});
    EXPECT_TRUE(bookRow("102").claimed);
    EXPECT_FALSE(bookRow("102").own);
}

// A database of the first release with signatures, its claims in nine columns, each signed in E_SIG
// by that release: NF 101 corrected (which that release's upgrade signed), NF 102 as posted and NF
// 103 as copied. The upgrade keeps the column, every claim and its E_SIG, and copies only the true
// signatures into their table. A desk of that release then goes on working beside: it claims NF 104
// by position with nine values, signs it, reads it back as its own and releases a row saved in its
// register, all by E_SIG. Its signature counts as the integration's here only once an upgrade run
// has copied it, so until then the deletion of its document is refused; a row saved in this
// release's register stays the user's at the next run although E_SIG still signs it.
TEST_F(OlderDeskDatabase, NineColumnClaimsKeepTheirColumnAndTheirDesksKeepWorking)
{
    makeOlderDatabase(true);
    post({"101", "002", "1556", Currency::fromScaled(98765, 2)}, kNineColumnReleaseClaim);
    post({"102", "003"}, kNineColumnReleaseClaim);
    bookRowWithClaim({"103", "000"}, kNineColumnReleaseClaim);
    signTheNineColumnReleasesWay("101", "002");
    signTheNineColumnReleasesWay("102", "003");
    signTheNineColumnReleasesWay("103", "000");
    const QStringList before = claims();
    const QStringList signaturesBefore = columnSignatures();
    ASSERT_EQ(signaturesBefore.size(), 3);

    schema::runUpgrade(c(), c().protocol());
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(c().query(QStringLiteral("SELECT * FROM CTBENTRA_INTEGRADAS")).fieldCount(), 9);
    EXPECT_EQ(claims(), before);
    EXPECT_EQ(columnSignatures(), signaturesBefore);
    EXPECT_FALSE(bookRow("101").own);
    EXPECT_TRUE(bookRow("102").own);
    EXPECT_TRUE(bookRow("103").own);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(schema::kClaimSignatures)).toInt(), 2);

    ASSERT_NO_THROW(post({"104", "004"}, kNineColumnPositionalClaim));
    signTheNineColumnReleasesWay("104", "004");
    EXPECT_TRUE(ownToTheNineColumnRelease("104"));
    EXPECT_FALSE(bookRow("104").own);
    EXPECT_THROW(deleteDocument("004"), journal::JournalError);
    EXPECT_EQ(bookRow("104").journalNumber, QStringLiteral("004"));
    EXPECT_EQ(c().exec(kNineColumnReleaseRelease,
                       {QStringLiteral("001"),
                        StockInvoiceBooks::kAlfa,
                        QStringLiteral("103").leftJustified(10),
                        sqlDate(kPosted)}),
              1);
    EXPECT_FALSE(ownToTheNineColumnRelease("103"));

    schema::ReleaseIntegratedEntry(
        c(), QStringLiteral("001"), kPosted, StockInvoiceBooks::kAlfa, QStringLiteral("102").leftJustified(10));
    ASSERT_TRUE(ownToTheNineColumnRelease("102"));
    schema::runUpgrade(c(), c().protocol());
    EXPECT_FALSE(bookRow("101").own);
    EXPECT_FALSE(bookRow("102").own);
    EXPECT_TRUE(bookRow("104").own);
    EXPECT_EQ(deleteDocument("004").entriesBookRows, 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA WHERE E_NUM = '104'")).toInt(), 0);
    EXPECT_EQ(c().query(QStringLiteral("SELECT * FROM CTBENTRA_INTEGRADAS")).fieldCount(), 9);
}

} // namespace
