/*
 * Inserts, loads, alters and deletes entry documents and checks the CTBENTRA and CTBENTRA_ITEM
 * rows that result. document() supplies one header with two items, and a test changes a copy when
 * it needs a variant. The stored form differs from the typed form in two ways that the comparisons
 * allow for: the number is blank-filled to ten and quantities are rounded to three decimals. Each
 * test opens its own TestDatabase.
 */
#include "fiscal/EntryDocuments.h"

#include "support/Builders.h"
#include "support/RefData.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace fiscal;
using namespace testsupport;

namespace {

// Unit price and total both take the given amount although the quantity is 1.2345, so these values
// serve to check storage, not arithmetic. Raw values count ten-thousandths: the discount of 5000
// is 0.50.
EntryItem item(int situation, const char* code, std::int64_t total)
{
    EntryItem i;
    i.situation = situation;
    i.code = QString::fromLatin1(code);
    i.quantity = Currency::fromRaw(12345); // 1.2345 is stored with three decimals
    i.unitPrice = Currency::fromUnits(total);
    i.total = Currency::fromUnits(total);
    i.discount = Currency::fromRaw(5000);
    i.icmsBase = Currency::fromUnits(total);
    i.icmsRate = Currency::fromUnits(18);
    return i;
}

// Item totals of 100 and 200 add up to the header value of 300. The items carry different
// situations, 0 and 6, so that writing one situation to both would show.
EntryDocument document()
{
    EntryDocument d;
    d.key = {QStringLiteral("001"), QDate(2024, 3, 12), QStringLiteral("A-0001"), QStringLiteral("45")};
    d.model = QStringLiteral("55");
    d.series = QStringLiteral("1");
    d.supplierState = QStringLiteral("SP");
    d.value = Currency::fromUnits(300);
    d.account = QStringLiteral("11015"); // a five-digit code is stored whole
    d.cfop = QStringLiteral("1102");
    d.icmsBase = Currency::fromUnits(300);
    d.icmsRate = Currency::fromRaw(125000); // 12.5
    // 12.5% of the base of 300 is 37.50, or 375000 raw.
    d.icmsCredited = Currency::fromRaw(375000);
    d.observations = QStringLiteral("OBS");
    d.branch = QStringLiteral("001");
    d.icmsBaseReduction = Currency::fromUnits(10);
    d.ipiBase = Currency::fromUnits(300);
    d.ipiRate = Currency::fromUnits(5);
    d.ipiAmount = Currency::fromUnits(15);
    d.ipiBaseReduction = Currency::fromUnits(7);
    d.items = {item(0, "P1", 100), item(6, "P2", 200)};
    return d;
}

int rows(Connection& c, const char* table)
{
    return countRows(c, QString::fromLatin1(table));
}

} // namespace

TEST(EntryDocuments, StoredInTheTablesOrderAndReadBack)
{
    TestDatabase db;
    Connection& c = db.connection();
    const EntryDocument d = document();
    InsertEntryDocument(c, d);

    Query h = c.query(QStringLiteral("SELECT * FROM CTBENTRA"));
    ASSERT_TRUE(h.next());
    // The checks below address columns by position, so a changed column count stops the test here
    // instead of giving misleading mismatches.
    ASSERT_EQ(h.fieldCount(), 28);
    // The number blank-filled to ten, in the header and in the items.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA WHERE E_NUM || '|' = ?"), {"45        |"}).toInt(),
              1);
    // The appended bar brings the trailing blanks into the comparison, which could otherwise pass
    // for an unpadded number.
    EXPECT_EQ(
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA_ITEM WHERE X_NUM || '|' = ?"), {"45        |"}).toInt(),
        2);
    EXPECT_EQ(h.text(5).toStdString(), "A-0001");
    EXPECT_EQ(h.text(8).trimmed().toStdString(), "11015"); // E_CON
    EXPECT_EQ(h.value(16).toInt(), 2024);
    EXPECT_EQ(h.value(17).toInt(), 3);
    EXPECT_EQ(h.text(18).toStdString(), "000");
    EXPECT_EQ(h.text(19).toStdString(), "N");
    EXPECT_EQ(h.text(20).toStdString(), "001");
    EXPECT_EQ(h.money(27), Currency::fromUnits(7));
    Query i = c.query(QStringLiteral("SELECT * FROM CTBENTRA_ITEM ORDER BY X_SEQ"));
    ASSERT_TRUE(i.next());
    ASSERT_EQ(i.fieldCount(), 15);
    EXPECT_EQ(i.value(4).toInt(), 1);
    // 12345 raw is 1.2345, which rounds up to 1.235, or 12350 raw.
    EXPECT_EQ(i.money(7), Currency::fromRaw(12350)); // three decimals
    ASSERT_TRUE(i.next());
    EXPECT_EQ(i.value(4).toInt(), 2);
    EXPECT_EQ(i.value(5).toInt(), 6);

    // The typed number finds it again, whatever branch asks.
    const std::optional<EntryDocument> loaded = LoadEntryDocument(c, d.key);
    // Must stop the test on an empty result, since it is dereferenced below.
    ASSERT_TRUE(loaded.has_value());
    EntryDocument expected = d;
    expected.key.number = QStringLiteral("45        ");
    for (EntryItem& e : expected.items)
        e.quantity = Currency::fromRaw(12350);
    EXPECT_EQ(*loaded, expected);
}

TEST(EntryDocuments, AlterationKeepsEveryTypedValueAndEachItemsSituation)
{
    TestDatabase db;
    Connection& c = db.connection();
    InsertEntryDocument(c, document());
    EntryDocument altered = *LoadEntryDocument(c, document().key);
    altered.ipiBaseReduction = Currency::fromUnits(9);
    altered.icmsBaseReduction = Currency::fromUnits(11);
    altered.cancelled = true;
    altered.branch = QStringLiteral("000"); // the branch is not rewritten
    altered.items.append(item(2, "P3", 50));
    UpdateEntryDocument(c, altered);

    const EntryDocument stored = *LoadEntryDocument(c, document().key);
    EXPECT_EQ(stored.ipiBaseReduction, Currency::fromUnits(9));
    EXPECT_EQ(stored.icmsBaseReduction, Currency::fromUnits(11));
    EXPECT_TRUE(stored.cancelled);
    EXPECT_EQ(stored.branch.toStdString(), "001");
    ASSERT_EQ(stored.items.size(), 3);
    EXPECT_EQ(stored.items[0].situation, 0);
    EXPECT_EQ(stored.items[1].situation, 6);
    EXPECT_EQ(stored.items[2].situation, 2);

    // Saved again unchanged, the mixed situations stay as they are.
    UpdateEntryDocument(c, stored);
    // Equality holds without adjustments because stored was itself loaded, with its number padded
    // and its quantities already rounded.
    EXPECT_EQ(*LoadEntryDocument(c, document().key), stored);
}

TEST(EntryDocuments, NothingIsStoredWhenAnItemOrTheWriteFails)
{
    TestDatabase db;
    Connection& c = db.connection();
    EntryDocument d = document();
    d.items[1].situation = -1; // the empty tenth situation
    try {
        InsertEntryDocument(c, d);
        ADD_FAILURE() << "an item without situation was accepted";
    } catch (const MissingItemSituation& e) {
        // Messages count items from 1, so index 1 is reported as item 2.
        EXPECT_EQ(e.message().toStdString(), "Informe a Situação Tributária do item 2.");
    }
    EXPECT_EQ(rows(c, "CTBENTRA"), 0);
    EXPECT_EQ(rows(c, "CTBENTRA_ITEM"), 0);

    // Only the second item's row matches the condition, so a document that is itself valid fails
    // on that write.
    failWritesWhen(c, QStringLiteral("CTBENTRA_ITEM"), QStringLiteral("INSERT"), QStringLiteral("NEW.X_SEQ = 2"));
    EXPECT_ANY_THROW(InsertEntryDocument(c, document()));
    EXPECT_EQ(rows(c, "CTBENTRA"), 0);
    EXPECT_EQ(rows(c, "CTBENTRA_ITEM"), 0);
    // The failed insertion must also end its transaction, so that none stays open on the
    // connection.
    EXPECT_FALSE(c.inTransaction());
}

TEST(EntryDocuments, DeletionRemovesHeaderAndItems)
{
    TestDatabase db;
    Connection& c = db.connection();
    InsertEntryDocument(c, document());
    EntryDocument other = document();
    // Differs from the first document in number alone, so the deletion must match the number in
    // both tables to leave one header and two items.
    other.key.number = QStringLiteral("46");
    InsertEntryDocument(c, other);
    DeleteEntryDocument(c, document().key);
    EXPECT_FALSE(LoadEntryDocument(c, document().key).has_value());
    EXPECT_EQ(rows(c, "CTBENTRA"), 1);
    EXPECT_EQ(rows(c, "CTBENTRA_ITEM"), 2);
}
