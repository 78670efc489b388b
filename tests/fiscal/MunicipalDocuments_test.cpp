/*
 * Exercises the municipal document rules in memory first, then their storage in a test database.
 * The builders at the top give documents whose header total equals its gross; a case then alters
 * an amount and states the message or problem expected. The storage tests take the same structures
 * through store, load and delete, and count table rows to see what was left behind. Items must
 * agree with the header before a store, and their sequence numbers must be unique within the
 * document.
 */
#include "fiscal/MunicipalDocuments.h"
#include "platform/Connection.h"
#include "support/RefData.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace fiscal;
using namespace testsupport;

namespace {

// The PIS and COFINS bases, rates and values are left at their defaults, which sum to zero in the
// divergence cases. Only the two CST codes are filled.
MunicipalItem item(const char* code, qint64 grossCents, qint64 discountCents = 0)
{
    MunicipalItem i;
    i.code = QString::fromLatin1(code);
    // An empty code still leaves a description that is not blank, so the "no code" case below
    // fails on the code alone.
    i.description = QStringLiteral("SERVICO ") + i.code;
    i.gross = Currency::fromCents(grossCents);
    i.discount = Currency::fromCents(discountCents);
    i.total = NetValue(i.gross, i.discount);
    i.pisCst = QStringLiteral("01");
    i.cofinsCst = QStringLiteral("01");
    return i;
}

// The header gross is passed apart from the item amounts so that the two can disagree. The header
// discount stays zero, which is why total may simply copy gross.
MunicipalDocument document(qint64 grossCents, const QList<qint64>& itemCents)
{
    MunicipalDocument d;
    // The key is fixed: two documents built here would be the same document to the database.
    d.key = {QStringLiteral("001"), QStringLiteral("000"), QDate(2024, 5, 10), QStringLiteral("123")};
    d.gross = Currency::fromCents(grossCents);
    d.total = d.gross;
    int n = 0;
    // Codes count from 1, so {100000, 50000} gives items "1" and "2". The temporary QByteArray
    // lives until the whole call ends, which keeps its constData() pointer valid inside item().
    for (qint64 cents : itemCents)
        AddMunicipalItem(d.items, item(QByteArray::number(++n).constData(), cents));
    return d;
}

// A table name cannot be bound as a parameter, so it is joined into the statement; callers pass
// literals.
int rows(Connection& c, const char* table)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)).toInt();
}

} // namespace

// The six compared amounts in order, the first difference only; total, rates and ISS never compared.
TEST(MunicipalDocuments, DivergenceOfHeaderAndItems)
{
    const QString head = QStringLiteral("Divergência de valores no Documento:\r\n");
    struct Case
    {
        const char* name;
        MunicipalDocument doc;
        QString message;
    };
    // The items add up to 1,000.00 + 500.00 = 1,500.00, equal to the header, so the field altered
    // on the next line is the sole difference. The other variants follow the same pattern.
    MunicipalDocument discount = document(150000, {100000, 50000});
    discount.discount = Currency::fromCents(1000);
    MunicipalDocument pisBase = document(150000, {100000, 50000});
    // A single cent is enough to diverge: there is no tolerance.
    pisBase.pisBase = Currency::fromCents(1);
    MunicipalDocument pisValue = document(150000, {100000, 50000});
    // Here the item carries the amount and the header has zero, which shows that a difference
    // counts in either direction.
    pisValue.items[0].pisValue = Currency::fromCents(1650);
    MunicipalDocument cofinsBase = document(150000, {100000, 50000});
    cofinsBase.cofinsBase = Currency::fromCents(150000);
    MunicipalDocument cofinsValue = document(150000, {100000, 50000});
    cofinsValue.cofinsValue = Currency::fromCents(4560);
    MunicipalDocument notCompared = document(150000, {100000, 50000});
    notCompared.total = Currency::fromCents(1);
    notCompared.issValue = Currency::fromCents(7500);
    notCompared.items[1].pisRate = Currency::fromUnits(3);
    // Gross differs by 100.00 and discount by 0.05, yet the expected message names the gross
    // alone.
    MunicipalDocument grossAndDiscount = document(150000, {100000, 40000});
    grossAndDiscount.discount = Currency::fromCents(5);
    const Case cases[] = {
        {"equal", document(150000, {100000, 50000}), QString()},
        {"gross",
         document(150000, {100000, 40000}),
         head + QStringLiteral("Valor Bruto do Documento: R$ 1,500.00\r\nValor Bruto dos Itens: R$ 1,400.00")},
        {"gross first",
         grossAndDiscount,
         head + QStringLiteral("Valor Bruto do Documento: R$ 1,500.00\r\nValor Bruto dos Itens: R$ 1,400.00")},
        {"discount",
         discount,
         head + QStringLiteral("Valor do Desconto do Documento: R$ 10.00\r\nValor do Desconto dos Itens: R$ 0.00")},
        {"PIS base", pisBase, head + QStringLiteral("Base PIS do Documento: R$ 0.01\r\nBase PIS dos Itens: R$ 0.00")},
        {"PIS value",
         pisValue,
         head + QStringLiteral("Valor do PIS no Documento: R$ 0.00\r\nValor do PIS nos Itens: R$ 16.50")},
        {"COFINS base",
         cofinsBase,
         head + QStringLiteral("Base COFINS do Documento: R$ 1,500.00\r\nBase COFINS nos Itens: R$ 0.00")},
        {"COFINS value",
         cofinsValue,
         head + QStringLiteral("Valor do COFINS no Documento: R$ 45.60\r\nValor do COFINS nos Itens: R$ 0.00")},
        {"total, rates and ISS", notCompared, QString()},
        {"no items, all zero", document(0, {}), QString()},
        {"no items, a gross",
         document(100, {}),
         head + QStringLiteral("Valor Bruto do Documento: R$ 1.00\r\nValor Bruto dos Itens: R$ 0.00")},
    };
    // An empty message means that header and items agree. The null QString() in the table compares
    // equal to an empty string.
    for (const Case& c : cases)
        EXPECT_EQ(MunicipalDivergence(c.doc), c.message) << c.name;
}

TEST(MunicipalDocuments, ItemRules)
{
    struct Case
    {
        const char* name;
        MunicipalItem item;
        // No value means the item is accepted; otherwise the problem holds the message and the
        // name of the field to correct.
        std::optional<ItemProblem> problem;
    };
    MunicipalItem noCode = item("", 100);
    MunicipalItem noDescription = item("7", 100);
    // A description of blanks counts as missing.
    noDescription.description = QStringLiteral("  ");
    const Case cases[] = {
        {"fine", item("1", 100), std::nullopt},
        {"no code", noCode, ItemProblem {QStringLiteral("Indique o Código do item."), QStringLiteral("cod")}},
        {"no description",
         noDescription,
         ItemProblem {QStringLiteral("Indique a Descrição do item."), QStringLiteral("des")}},
        {"no gross",
         item("2", 0),
         ItemProblem {QStringLiteral("Indique o Valor do Documento."), QStringLiteral("vlr1")}},
        {"negative total",
         item("3", 100, 150),
         ItemProblem {QStringLiteral("Valor Total do Documento é igual a zero."), QStringLiteral("vlr3")}},
        {"zero total",
         item("4", 100, 100),
         ItemProblem {QStringLiteral("Valor Total do Documento é igual a zero."), QStringLiteral("vlr3")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckMunicipalItem(c.item), c.problem) << c.name;

    // Raw values carry four decimals, so 16500 is a rate of 1.65 percent: 1,000.00 x 1.65 / 100 =
    // 16.50.
    EXPECT_EQ(TaxOnBase(Currency::fromUnits(1000), Currency::fromRaw(16500)), Currency::fromCents(1650));
    EXPECT_EQ(TaxOnBase(Currency::fromUnits(1000), Currency()), Currency());
    // 33.33 x 7.6 / 100 = 2.53308, kept as 2.53.
    EXPECT_EQ(TaxOnBase(Currency::fromCents(3333), Currency::fromRaw(76000)), Currency::fromCents(253));
    // A negative base gives zero tax, not -0.50.
    EXPECT_EQ(TaxOnBase(Currency::fromUnits(-10), Currency::fromUnits(5)), Currency());
    EXPECT_EQ(NetValue(Currency::fromUnits(10), Currency::fromUnits(4)), Currency::fromUnits(6));

    const QList<MunicipalItem> items = {item("A1", 100), item("B2", 100)};
    // The searched code is trimmed before it is compared, and a blank one is not reported as
    // repeated.
    EXPECT_TRUE(ItemCodeRepeated(items, QStringLiteral(" B2 ")));
    EXPECT_FALSE(ItemCodeRepeated(items, QStringLiteral("C3")));
    EXPECT_FALSE(ItemCodeRepeated(items, QStringLiteral(" ")));
}

// GoogleTest builds a new fixture for each test, so rows do not carry over. The reference c is
// initialised from db, which therefore has to be declared first.
class MunicipalStoreTest : public ::testing::Test
{
protected:
    TestDatabase db;
    Connection& c = db.connection();
};

// Three items, the middle one taken back and one added: stored as 1, 2, 3, and shown again whole.
TEST_F(MunicipalStoreTest, TakenBackItemsRenumberAndTheDocumentStores)
{
    MunicipalDocument d = document(0, {});
    AddMunicipalItem(d.items, item("A", 10000));
    AddMunicipalItem(d.items, item("B", 20000));
    AddMunicipalItem(d.items, item("C", 30000));
    // The index is zero-based: 1 takes out B. C then moves up to number 2 and D, added next, gets
    // 3.
    const MunicipalItem back = TakeBackMunicipalItem(d.items, 1);
    EXPECT_EQ(back.code, QStringLiteral("B"));
    AddMunicipalItem(d.items, item("D", 25000));
    d.items[0].pisBase = Currency::fromUnits(100);
    d.items[0].pisRate = Currency::fromRaw(16500);
    // 100.00 x 1.65 / 100 = 1.65, the same 165 cents given to the header below; any other figure
    // would diverge.
    d.items[0].pisValue = TaxOnBase(d.items[0].pisBase, d.items[0].pisRate);
    // 100.00 + 300.00 + 250.00, without the 200.00 of the item taken back. The header total stays
    // at zero, which the divergence check ignores.
    d.gross = Currency::fromUnits(650);
    d.pisBase = Currency::fromUnits(100);
    d.pisValue = Currency::fromCents(165);
    d.issValue = Currency::fromCents(1234);
    ASSERT_EQ(MunicipalDivergence(d), QString());
    StoreMunicipalDocument(c, d);

    const std::optional<MunicipalDocument> stored = LoadMunicipalDocument(c, d.key);
    // Stops the test here if nothing was loaded, since the lines below dereference the optional.
    ASSERT_TRUE(stored.has_value());
    QList<int> numbers;
    QStringList codes;
    for (const MunicipalItem& i : stored->items) {
        numbers.append(i.seq);
        codes.append(i.code);
    }
    EXPECT_EQ(numbers, (QList<int> {1, 2, 3}));
    EXPECT_EQ(codes, (QStringList {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}));
    EXPECT_EQ(*stored, d);

    DeleteMunicipalDocument(c, d.key);
    EXPECT_FALSE(LoadMunicipalDocument(c, d.key).has_value());
    EXPECT_EQ(rows(c, "CTBDOCDET"), 0);
    EXPECT_EQ(rows(c, "CTBDOCFIS"), 0);
}

// A statement that fails while storing leaves neither the header nor any item.
TEST_F(MunicipalStoreTest, FailedStoreLeavesNothing)
{
    MunicipalDocument d = document(30000, {10000, 20000});
    // Both items now carry number 1. The amounts still agree, 100.00 + 200.00 = 300.00, so the
    // repeated number is what makes the store fail.
    d.items[1].seq = 1;
    EXPECT_THROW(StoreMunicipalDocument(c, d), EZSQLException);
    // The failed store must also close its transaction, or later work on this connection would run
    // inside it.
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(rows(c, "CTBDOCFIS"), 0);
    EXPECT_EQ(rows(c, "CTBDOCDET"), 0);
}
