#include "StockInvoiceBooks.h"
#include "TwoDesks.h"

#include "fiscal/EntryDocuments.h"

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
