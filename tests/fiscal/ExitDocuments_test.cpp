/*
 * Takes one exit document with two items through insertion, alteration and deletion, and checks
 * that a failed insertion leaves CTBSAIDA and CTBSAIDA_ITEM empty. Column positions are checked
 * once against the raw rows; after that, whole documents are compared through LoadExitDocument.
 * The fixture reads back exactly as built, so the expected values need no adjustment apart from
 * the branch, which an update does not change.
 */
#include "fiscal/ExitDocuments.h"

#include "support/Builders.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace fiscal;
using namespace testsupport;

namespace {

BookItem item(int situation, const char* code, const char* description)
{
    BookItem i;
    i.situation = situation;
    i.code = QString::fromLatin1(code);
    i.quantity = Currency::fromUnits(2);
    i.unitPrice = Currency::fromUnits(50);
    i.total = Currency::fromUnits(100);
    i.icmsRate = Currency::fromUnits(18);
    i.description = QString::fromLatin1(description);
    return i;
}

// Each call builds an equal document, so the tests use document() both as the source of the key
// and as the expected value. The amounts agree with each other: 18% of 150 is 27, and 10% of 100
// is 10.
ExitDocument document()
{
    ExitDocument d;
    d.key = {QStringLiteral("001"), QDate(2024, 3, 12), QStringLiteral("000012345")};
    d.model = QStringLiteral("55");
    d.series = QStringLiteral("001");
    d.value = Currency::fromUnits(200);
    d.account = QStringLiteral("31015"); // five digits, stored whole
    d.cfop = QStringLiteral("5102");
    d.icmsBase = Currency::fromUnits(150);
    d.icmsRate = Currency::fromUnits(18);
    d.icmsDebited = Currency::fromUnits(27);
    d.customer = QStringLiteral("B-0001");
    d.personType = QStringLiteral("J");
    d.customerName = QStringLiteral("CLIENTE LTDA");
    d.customerDocument = QStringLiteral("11.222.333/0001-81");
    d.stateRegistration = QStringLiteral("12345678");
    d.customerState = QStringLiteral("RJ");
    d.branch = QStringLiteral("001");
    // 200 - 150 gives 50, the amount expected in column 22 after the insertion.
    d.icmsBaseReduction = d.value - d.icmsBase;
    d.ipiBase = Currency::fromUnits(100);
    d.ipiRate = Currency::fromUnits(10);
    d.ipiAmount = Currency::fromUnits(10);
    d.accessKey = QStringLiteral("33240311222333000181550010000123451123456786");
    d.items = {item(0, "P1", "PRODUTO UM"), item(5, "P2", "PRODUTO DOIS")};
    return d;
}

} // namespace

TEST(ExitDocuments, StoredInTheTablesOrderAlteredWholeAndDeleted)
{
    TestDatabase db;
    Connection& c = db.connection();
    InsertExitDocument(c, document());

    Query h = c.query(QStringLiteral("SELECT * FROM CTBSAIDA"));
    ASSERT_TRUE(h.next());
    ASSERT_EQ(h.fieldCount(), 30);
    EXPECT_EQ(h.text(6).trimmed().toStdString(), "31015");
    EXPECT_EQ(h.text(14).toStdString(), "B-0001");
    EXPECT_EQ(h.text(21).toStdString(), "001");
    EXPECT_EQ(h.money(22), Currency::fromUnits(50));
    EXPECT_EQ(h.text(29).toStdString(), "33240311222333000181550010000123451123456786");
    Query i = c.query(QStringLiteral("SELECT * FROM CTBSAIDA_ITEM ORDER BY X_SEQ"));
    ASSERT_TRUE(i.next());
    ASSERT_EQ(i.fieldCount(), 15);
    EXPECT_EQ(i.text(14).toStdString(), "PRODUTO UM");
    EXPECT_EQ(*LoadExitDocument(c, document().key), document());

    // Every value changed on the form is written: the base reduction and the IPI columns too.
    ExitDocument altered = document();
    altered.value = Currency::fromUnits(210);
    // Recomputed because the value changed: 210 - 150 is 60. The ICMS base itself stays at 150.
    altered.icmsBaseReduction = altered.value - altered.icmsBase;
    altered.ipiBase = Currency::fromUnits(120);
    altered.ipiRate = Currency::fromUnits(5);
    altered.ipiAmount = Currency::fromUnits(6);
    altered.ipiExempt = Currency::fromUnits(1);
    altered.ipiOther = Currency::fromUnits(2);
    altered.ipiBaseReduction = Currency::fromUnits(3);
    altered.items[1].description = QStringLiteral("PRODUTO DOIS B");
    altered.branch = QStringLiteral("000");
    UpdateExitDocument(c, altered);
    // The update receives branch 000 but must leave 001, so the branch is the one field where the
    // result departs from altered.
    ExitDocument expected = altered;
    expected.branch = QStringLiteral("001"); // kept from the insertion
    EXPECT_EQ(*LoadExitDocument(c, document().key), expected);
    EXPECT_EQ(LoadExitDocument(c, document().key)->items[1].situation, 5);

    DeleteExitDocument(c, document().key);
    EXPECT_FALSE(LoadExitDocument(c, document().key).has_value());
    // The items must go with the header; loading by key would not reveal item rows left without
    // one.
    EXPECT_EQ(countRows(c, QStringLiteral("CTBSAIDA_ITEM")), 0);
}

TEST(ExitDocuments, AFailingItemLeavesNoHeader)
{
    TestDatabase db;
    Connection& c = db.connection();
    ExitDocument d = document();
    d.items[0].situation = -1;
    // This failure comes from the document itself, so it is tested before failWritesWhen makes the
    // second item's write fail.
    EXPECT_THROW(InsertExitDocument(c, d), MissingItemSituation);
    failWritesWhen(c, QStringLiteral("CTBSAIDA_ITEM"), QStringLiteral("INSERT"), QStringLiteral("NEW.X_SEQ = 2"));
    EXPECT_ANY_THROW(InsertExitDocument(c, document()));
    // Covers both failed insertions at once: a row left by either would make a count nonzero.
    EXPECT_EQ(countRows(c, QStringLiteral("CTBSAIDA")), 0);
    EXPECT_EQ(countRows(c, QStringLiteral("CTBSAIDA_ITEM")), 0);
}
