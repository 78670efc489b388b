#include "StockInvoiceBooks.h"
#include "TwoDesks.h"

#include "fiscal/EntryDocuments.h"
#include "journal/ReverseJournalDocument.h"

#include "support/Builders.h"
#include "support/RefData.h"
#include "support/Session.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace testsupport;
using namespace testintegration;

namespace {

const QDate kJanuary(2024, 1, 1);
const QDate kEndOfJanuary(2024, 1, 31);

// The program's connection and another desk's, on one database.
class TwoDesks : public ::testing::Test
{
protected:
    void openSecondDesk() { second.open(db.params()); }

    Connection& first() { return session.connection(); }

    TestDatabase db;
    LoggedInSession session {db};
    Connection second {QStringLiteral("second-desk")};
};

class TwoDesksPayables : public TwoDesks
{
protected:
    void SetUp() override
    {
        insertTwoDeskPayables(first());
        session.switchCompany(QStringLiteral("001"));
        openSecondDesk();
    }
};

// Both desks search the month before either posts: the first posts every movement once, the
// second is refused naming the first's document and writes nothing, neither its document, lines,
// balances, C_ULT, flags nor links.
TEST_F(TwoDesksPayables, BothSearchBeforeEitherPostsAndTheSecondWritesNothing)
{
    const integration::Preview atFirst = previewPayables(first(), kJanuary, kEndOfJanuary);
    const integration::Preview atSecond = previewPayables(second, kJanuary, kEndOfJanuary);
    ASSERT_EQ(atFirst, atSecond);
    ASSERT_EQ(sourcesOf(atFirst).size(), 5);

    const journal::PostingResult posted = postPayables(first(), atFirst);
    ASSERT_TRUE(posted.stored) << posted.message.toStdString();
    const QStringList afterFirst = booksSnapshot(first());

    const journal::PostingResult refused = postPayables(second, atSecond);
    EXPECT_FALSE(refused.stored);
    EXPECT_TRUE(refused.message.startsWith(QStringLiteral("Movimento já integrado no documento Nº 001 de 31/01/2024")))
        << refused.message.toStdString();
    EXPECT_EQ(booksSnapshot(first()), afterFirst);
    for (const integration::SourceKey& key : sourcesOf(atFirst))
        EXPECT_EQ(linksOf(first(), key), 1) << key.table.toStdString() << " " << key.document.toStdString();
}

// The other desk took one movement of the preview meanwhile (it searched a single day): the
// whole document is refused, the movements nobody posted stay pending, and a new search offers
// exactly them.
TEST_F(TwoDesksPayables, AMovementTakenMeanwhileRefusesTheWholeDocument)
{
    const integration::Preview month = previewPayables(first(), kJanuary, kEndOfJanuary);
    const integration::Preview transferDay = previewPayables(second, QDate(2024, 1, 6), QDate(2024, 1, 6));
    ASSERT_EQ(sourcesOf(transferDay).size(), 1);
    ASSERT_TRUE(postPayables(second, transferDay).stored);
    const QStringList afterSecond = booksSnapshot(first());

    const journal::PostingResult refused = postPayables(first(), month);
    EXPECT_FALSE(refused.stored);
    EXPECT_FALSE(refused.message.isEmpty());
    EXPECT_EQ(booksSnapshot(first()), afterSecond);

    const integration::Preview again = previewPayables(first(), kJanuary, kEndOfJanuary);
    EXPECT_EQ(sourcesOf(again).size(), 4);
    EXPECT_FALSE(sourcesOf(again).contains(sourcesOf(transferDay).first()));
    const journal::PostingResult rest = postPayables(first(), again);
    ASSERT_TRUE(rest.stored) << rest.message.toStdString();
    for (const integration::SourceKey& key : sourcesOf(month))
        EXPECT_EQ(linksOf(first(), key), 1) << key.table.toStdString() << " " << key.document.toStdString();
}

class TwoDesksStock : public TwoDesks
{
protected:
    void SetUp() override
    {
        insertTwoDeskInvoices(first());
        session.switchCompany(QStringLiteral("001"));
        openSecondDesk();
    }
};

// The same with the stock invoices and their entries-book rows (C_INTL "S"): each invoice is
// posted, flagged, linked and written into the book once.
TEST_F(TwoDesksStock, BothSearchBeforeEitherPostsAndTheSecondWritesNothing)
{
    const integration::Preview atFirst = previewStockInvoices(first());
    const integration::Preview atSecond = previewStockInvoices(second);
    ASSERT_EQ(sourcesOf(atFirst).size(), 2);

    const journal::PostingResult posted = postStockInvoices(first(), atFirst);
    ASSERT_TRUE(posted.stored) << posted.message.toStdString();
    const QStringList afterFirst = booksSnapshot(first());
    EXPECT_EQ(first().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA")).toInt(), 2);

    const journal::PostingResult refused = postStockInvoices(second, atSecond);
    EXPECT_FALSE(refused.stored);
    EXPECT_TRUE(refused.message.startsWith(QStringLiteral("Movimento já integrado no documento Nº 001 de 31/01/2024")))
        << refused.message.toStdString();
    EXPECT_EQ(booksSnapshot(first()), afterFirst);
    for (const integration::SourceKey& key : sourcesOf(atFirst))
        EXPECT_EQ(linksOf(first(), key), 1) << key.document.toStdString();
}

// With C_INTL "S" an invoice already in the entries book (typed, imported or copied) would be
// declared twice: the posting is refused naming it, and writes nothing.
TEST_F(TwoDesksStock, AnInvoiceAlreadyInTheEntriesBookRefusesThePosting)
{
    fiscal::EntryDocument typed;
    typed.key = {QStringLiteral("001"), QDate(2024, 1, 12), StockInvoiceBooks::kAlfa, QStringLiteral("102")};
    typed.model = QStringLiteral("01");
    typed.value = Currency::fromUnits(300);
    typed.branch = QStringLiteral("000");
    fiscal::InsertEntryDocument(first(), typed);
    const QStringList before = booksSnapshot(first());

    const journal::PostingResult refused = postStockInvoices(first(), previewStockInvoices(first()));
    EXPECT_FALSE(refused.stored);
    EXPECT_EQ(refused.message,
              QStringLiteral("A NF 102 do fornecedor B-0001 já está no Livro de Entradas (data 12/01/2024). Nada foi "
                             "gravado: retire-a do livro, ou integre sem o Livro de Entradas."));
    EXPECT_EQ(booksSnapshot(first()), before);
}

} // namespace

namespace {

QString bookedMeanwhile(const char* number)
{
    return QStringLiteral("A NF %1 do fornecedor B-0001 foi lançada no Livro de Entradas depois do Procurar (em outra "
                          "estação). Nada foi gravado: limpe a tela e repita a pesquisa.")
        .arg(QString::fromLatin1(number));
}

QString inTheBook(const char* number, const char* date)
{
    return QStringLiteral("A NF %1 do fornecedor B-0001 já está no Livro de Entradas (data %2). Nada foi gravado: "
                          "retire-a do livro, ou integre sem o Livro de Entradas.")
        .arg(QString::fromLatin1(number), QString::fromLatin1(date));
}

QStringList bookTexts(const char* date, const char* journal)
{
    return {QStringLiteral("101 %1 %2 000").arg(QString::fromLatin1(date), QString::fromLatin1(journal)),
            QStringLiteral("102 %1 %2 000").arg(QString::fromLatin1(date), QString::fromLatin1(journal))};
}

// The other desk's run reads the book while this desk's copy or posting of the same invoices has
// not committed yet, so its read finds nothing; it writes once this desk has committed. The claims'
// key refuses it: the book keeps this desk's rows alone, and the other desk writes nothing (no
// document, line, flag or link of a posting). Firebird only: SQLite lets one writer at a time in.
TEST_F(TwoDesksStock, AClaimNotYetCommittedRefusesTheOtherDesksCopyOrPosting)
{
    if (first().dialect() != Dialect::Firebird)
        GTEST_SKIP() << "SQLite lets one writer at a time in: a run reads the book after the other committed";
    const struct
    {
        const char* what;
        const char* journal; // this desk's: "000" a copy, else a posting's document
        const char* date;
        bool otherPosts; // else the other desk copies on 22/01
        QStringList messages;
    } cases[] = {
        {"a copy, then another desk's copy",
         "000",
         "20/01/2024",
         false,
         {bookedMeanwhile("101"), bookedMeanwhile("102")}},
        {"a copy, then another desk's posting",
         "000",
         "20/01/2024",
         true,
         {inTheBook("101", "20/01/2024"), inTheBook("102", "20/01/2024")}},
        {"a posting, then another desk's copy",
         "007",
         "31/01/2024",
         false,
         {bookedMeanwhile("101"), bookedMeanwhile("102")}},
    };
    const QStringList before = booksSnapshot(first());
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        first().exec(QStringLiteral("DELETE FROM CTBENTRA"));
        first().exec(QStringLiteral("DELETE FROM CTBENTRA_INTEGRADAS"));
        holdInvoicesInTheBook(first(),
                              QDate::fromString(QString::fromLatin1(k.date), QStringLiteral("dd/MM/yyyy")),
                              QString::fromLatin1(k.journal));
        QString message;
        QString failure;
        const bool waited = commitOnceTheOtherDeskWaits(
            first(),
            db.params(),
            QStringLiteral("INSERT INTO CTBENTRA_INTEGRADAS"),
            [&](Connection& other) {
                if (k.otherPosts) {
                    const journal::PostingResult r = postStockInvoices(other, previewStockInvoices(other));
                    message = r.stored ? QStringLiteral("stored") : r.message;
                } else {
                    message = copyIntoEntriesBook(other, QDate(2024, 1, 22));
                }
            },
            failure);
        EXPECT_TRUE(waited) << "the other desk never waited for this one's claim";
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_TRUE(k.messages.contains(message)) << message.toStdString();
        EXPECT_EQ(entriesBookRows(first()), bookTexts(k.date, k.journal));
        EXPECT_EQ(entriesBookClaims(first()), bookTexts(k.date, k.journal));
        QStringList figures = booksSnapshot(first());
        figures.removeAt(3); // the book's row count, checked above
        QStringList expected = before;
        expected.removeAt(3);
        EXPECT_EQ(figures, expected);
    }
}

// A stock posting puts both invoices into the book: the key alone refuses another claim of one of
// them, and the copy leaves them out. Deleting the document frees them for the copy; then the
// posting is refused, and deleting a copied row in the entries register frees that invoice again.
TEST_F(TwoDesksStock, DeletingTheDocumentOrTheCopiedRowFreesTheInvoice)
{
    ASSERT_TRUE(postStockInvoices(first(), previewStockInvoices(first())).stored);
    EXPECT_EQ(entriesBookClaims(first()), bookTexts("31/01/2024", "001"));

    fiscal::EntryDocument typed;
    typed.key = {QStringLiteral("001"), QDate(2024, 1, 20), StockInvoiceBooks::kAlfa, QStringLiteral("101")};
    typed.branch = QStringLiteral("000");
    second.startTransaction();
    EXPECT_EQ(fiscal::ClaimIntegratedEntry(second, typed, fiscal::kNoJournalDocument), QDate(2024, 1, 31));
    second.rollback();
    EXPECT_EQ(copyIntoEntriesBook(second, QDate(2024, 1, 20)), QString());
    EXPECT_EQ(entriesBookRows(first()), bookTexts("31/01/2024", "001"));

    journal::ReverseJournalDocument(first(),
                                    {QStringLiteral("001"), QStringLiteral("000"), 2024, 1, QStringLiteral("001")},
                                    {StockInvoiceBooks::kPlan, QStringLiteral("9.9.99.99.9999")});
    EXPECT_TRUE(entriesBookClaims(first()).isEmpty());
    EXPECT_EQ(copyIntoEntriesBook(second, QDate(2024, 1, 20)), QString());
    EXPECT_EQ(entriesBookRows(first()), bookTexts("20/01/2024", "000"));
    EXPECT_EQ(entriesBookClaims(first()), bookTexts("20/01/2024", "000"));

    const journal::PostingResult refused = postStockInvoices(first(), previewStockInvoices(first()));
    EXPECT_FALSE(refused.stored);
    EXPECT_TRUE(refused.message == inTheBook("101", "20/01/2024") || refused.message == inTheBook("102", "20/01/2024"))
        << refused.message.toStdString();
    EXPECT_EQ(testsupport::countRows(first(), QStringLiteral("CTBDOCUM")), 0);

    fiscal::DeleteEntryDocument(first(), typed.key);
    EXPECT_EQ(entriesBookClaims(first()), QStringList {QStringLiteral("102 20/01/2024 000 000")});
    EXPECT_EQ(copyIntoEntriesBook(second, QDate(2024, 1, 22)), QString());
    const QStringList moved = {QStringLiteral("101 22/01/2024 000 000"), QStringLiteral("102 20/01/2024 000 000")};
    EXPECT_EQ(entriesBookRows(first()), moved);
    EXPECT_EQ(entriesBookClaims(first()), moved);
}

// Another program, which does not know the claims, deletes the book's rows: the claims left behind
// block nobody. The copy on another date takes them over, and so does a stock posting after the
// copied rows went the same way.
TEST_F(TwoDesksStock, AClaimWhoseBookRowIsGoneIsTakenOver)
{
    ASSERT_EQ(copyIntoEntriesBook(first(), QDate(2024, 1, 20)), QString());
    first().exec(QStringLiteral("DELETE FROM CTBENTRA"));
    EXPECT_EQ(entriesBookClaims(first()), bookTexts("20/01/2024", "000"));

    EXPECT_EQ(copyIntoEntriesBook(second, QDate(2024, 1, 22)), QString());
    EXPECT_EQ(entriesBookRows(first()), bookTexts("22/01/2024", "000"));
    EXPECT_EQ(entriesBookClaims(first()), bookTexts("22/01/2024", "000"));

    first().exec(QStringLiteral("DELETE FROM CTBENTRA"));
    const journal::PostingResult posted = postStockInvoices(second, previewStockInvoices(second));
    ASSERT_TRUE(posted.stored) << posted.message.toStdString();
    EXPECT_EQ(entriesBookRows(first()), bookTexts("31/01/2024", "001"));
    EXPECT_EQ(entriesBookClaims(first()), bookTexts("31/01/2024", "001"));
}

} // namespace
