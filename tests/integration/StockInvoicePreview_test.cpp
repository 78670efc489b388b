/*
 * Runs BuildStockInvoicePreview against a test database and checks the accounting lines it makes
 * from pending stock invoices. The fixture fills the books and logs in, search() gives a basic
 * request, and each test changes that request or the invoice before storing rows and building the
 * preview. One test goes through a table of cases for accounts, discounts, rounding and ICMS. The
 * other two look at the cells, histories and source keys of the lines, and at which invoices the
 * search takes.
 */
#include "StockInvoiceBooks.h"

#include "frame/Generic.h"
#include "integration/StockInvoicePreview.h"

#include "support/Builders.h"
#include "support/RefData.h"
#include "support/Session.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testsupport;
using namespace testintegration;
using integration::PreviewRow;

namespace {

namespace col = integration::stockcol;

// The test framework creates a new fixture object for each test, so invoices stored by one test do
// not reach the next through these members.
class StockInvoiceLines : public ::testing::Test
{
protected:
    // Runs before each test body. The books are written first, then the session moves to company
    // 001, the one search() names as origin.
    void SetUp() override
    {
        buildStockInvoiceBooks(c());
        session.switchCompany(QStringLiteral("001"));
    }

    Connection& c() { return session.connection(); }

    // Returns a fresh copy on each call, so a test may change its request freely. The period is
    // January 2024, and an invoice has to be entered within it to be found.
    static integration::StockInvoiceSearch search()
    {
        integration::StockInvoiceSearch s;
        s.originCompany = QStringLiteral("001");
        s.warehouse = QStringLiteral("001");
        s.from = QDate(2024, 1, 1);
        s.to = QDate(2024, 1, 31);
        s.plan = StockInvoiceBooks::kPlan;
        s.yearPlan = StockInvoiceBooks::kPlan;
        s.financeCompany = QStringLiteral("001");
        // With "1" the debits come from the invoice items, grouped by account; the tests set "0"
        // to get one debit from the supplier's financial association instead.
        s.parameters.livroe = QStringLiteral("1");
        s.parameters.grupo = QStringLiteral("E");
        s.cfop = QStringLiteral("1102");
        // The two templates differ so that a test can tell which one made a history. [HIS] is no
        // placeholder and stays in the credit text as written.
        s.debitTemplate = QStringLiteral("NF [DOC] [nom]");
        s.creditTemplate = QStringLiteral("[HIS] [FOR]");
        return s;
    }

    // The session is built on db and must be declared after it: members are destroyed in reverse
    // order, so the session goes while the database still exists.
    TestDatabase db;
    LoggedInSession session {db};
};

// Each line as "mark account description amount side".
QStringList linesOf(const integration::Preview& p)
{
    // Empty fields still take their separator, which is why a line with neither account nor
    // description reads "?   1000.00 D", with three blanks after the mark.
    QStringList lines;
    for (const PreviewRow& r : p.rows)
        lines << QStringList {r.mark,
                              r.account,
                              r.description,
                              r.amountText.isEmpty() ? integration::AmountCellText(r.amount) : r.amountText,
                              r.side}
                     .join(QLatin1Char(' '));
    return lines;
}

// Each case starts from an invoice of 500.00 and the basic search. Where items are used, a debit
// is quantity times unit price summed per account, and the credit is the invoice total less the
// discount.
TEST_F(StockInvoiceLines, DebitsCreditsAndIcmsOfOneInvoice)
{
    struct Item
    {
        const char* material;
        Currency quantity;
        Currency unit;
    };
    const auto units = [](int n) { return Currency::fromUnits(n); };
    // In the first case the discount of 250 is taken from the group of 300, leaving 50, and the
    // credit is 500 - 250 = 250. With 350 no single group is larger, so the debits stay at 300 and
    // 200 while the credit still drops to 150. With the group of 200 first, it is passed over and
    // the 300 is cut.
    const struct Case
    {
        const char* name;
        // Changes the invoice and the search together, since some cases depend on both. It has to
        // run before the invoice is stored and the preview built.
        std::function<void(StockInvoiceRow&, integration::StockInvoiceSearch&)> adjust;
        // Debit lines follow the order in which the items are given. In the rounding case each
        // item of raw value 40 becomes 0.00 before it is added, so the debit stays at zero but
        // keeps its line and mark.
        QList<Item> items;
        QStringList lines;
        // The total of debits can be less than the lines shown. For account 9999, which is not in
        // the plan, the 100.00 is listed with "?" but left out, so deb is 50 against a cre of 150.
        Currency deb;
        Currency cre;
        // Not the number of rows: an invoice with two debits and a credit still counts 1, and one
        // with both ICMS lines counts 3.
        int qtd;
    } cases[] = {
        {"TheDiscountCutsTheFirstGroupThatExceedsIt",
         [&](StockInvoiceRow& r, auto&) { r.discount = units(250); },
         {{"M1", units(1), units(300)}, {"M2", units(1), units(200)}},
         {"* 1101 ESTOQUE MATERIA PRIMA 50.00 D", "* 1102 ESTOQUE EMBALAGENS 200.00 D", "* 2101 FORNECEDORES 250.00 C"},
         units(250),
         units(250),
         1},
        {"ADiscountNoGroupExceedsIsNotApplied",
         [&](StockInvoiceRow& r, auto&) { r.discount = units(350); },
         {{"M1", units(1), units(300)}, {"M2", units(1), units(200)}},
         {"* 1101 ESTOQUE MATERIA PRIMA 300.00 D",
          "* 1102 ESTOQUE EMBALAGENS 200.00 D",
          "* 2101 FORNECEDORES 150.00 C"},
         units(500),
         units(150),
         1},
        {"TheSecondGroupFirstIsNotCut",
         [&](StockInvoiceRow& r, auto&) { r.discount = units(250); },
         {{"M2", units(1), units(200)}, {"M1", units(1), units(300)}},
         {"* 1102 ESTOQUE EMBALAGENS 200.00 D", "* 1101 ESTOQUE MATERIA PRIMA 50.00 D", "* 2101 FORNECEDORES 250.00 C"},
         units(250),
         units(250),
         1},
        {"EachItemStepIsRoundedToCents",
         [&](StockInvoiceRow& r, auto&) { r.value = Currency::fromCents(1); },
         {{"M1", units(1), Currency::fromRaw(40)}, {"M1", units(1), Currency::fromRaw(40)}},
         {"* 1101 ESTOQUE MATERIA PRIMA 0.00 D", "* 2101 FORNECEDORES 0.01 C"},
         Currency(),
         Currency::fromCents(1),
         1},
        {"AnotherGroupChoiceTakesTheSecondAccount",
         [&](StockInvoiceRow& r, auto& s) {
             // Three units at 100 make 300, set as the invoice value too so that both sides agree.
             // The other group choice moves the debit from 1101 to 4101.
             r.value = units(300);
             s.parameters.grupo = QStringLiteral("X");
         },
         {{"M1", units(3), units(100)}},
         {"* 4101 DESPESAS COM MATERIAL 300.00 D", "* 2101 FORNECEDORES 300.00 C"},
         units(300),
         units(300),
         1},
        {"AGroupAccountNotInThePlanIsNotPosted",
         [&](StockInvoiceRow& r, auto&) { r.value = units(150); },
         {{"M9", units(1), units(100)}, {"M1", units(1), units(50)}},
         {"? 9999 ???????? 100.00 D", "* 1101 ESTOQUE MATERIA PRIMA 50.00 D", "* 2101 FORNECEDORES 150.00 C"},
         units(50),
         units(150),
         1},
        {"TheFinancialAssociationTakesTheTotal",
         [&](StockInvoiceRow& r, auto& s) {
             // The charges 50 + 10 + 5 + 5 add up to 70 and the discount takes 70 off, so the
             // total returns to 1000 on both sides. No items are needed for this debit.
             s.parameters.livroe = QStringLiteral("0");
             r.value = units(1000);
             r.ipi = units(50);
             r.freight = units(10);
             r.insurance = units(5);
             r.other = units(5);
             r.discount = units(70);
         },
         {},
         {"* 4101 DESPESAS COM MATERIAL 1000.00 D", "* 2101 FORNECEDORES 1000.00 C"},
         units(1000),
         units(1000),
         1},
        {"NoFinancialAssociationLeavesTheDebitsAlone",
         [&](StockInvoiceRow& r, auto& s) {
             // Without an association for this financial account the debit has no account to go
             // to: it is listed with "?" and adds nothing to deb, while the supplier's credit is
             // posted as usual.
             s.parameters.livroe = QStringLiteral("0");
             r.value = units(1000);
             r.financialAccount = QStringLiteral("00099");
         },
         {},
         {"?   1000.00 D", "* 2101 FORNECEDORES 1000.00 C"},
         Currency(),
         units(1000),
         1},
        {"IcmsWithoutAccountsIsShownNotPosted",
         [&](StockInvoiceRow& r, auto& s) {
             // Both ICMS values are added, 100 + 20 = 120, and the sum appears once as debit and
             // once as credit. Unlike the other "?" lines, these two do count in the totals,
             // giving 1000 + 120 = 1120 on each side.
             s.parameters.livroe = QStringLiteral("0");
             r.value = units(1000);
             r.recoverIcms = QStringLiteral("S");
             r.icms = units(100);
             r.icms2 = units(20);
         },
         {},
         {"* 4101 DESPESAS COM MATERIAL 1000.00 D", "* 2101 FORNECEDORES 1000.00 C", "?   120.00 D", "?   120.00 C"},
         units(1120),
         units(1120),
         3},
        {"IcmsOnItsAccounts",
         [&](StockInvoiceRow& r, auto& s) {
             s.parameters.livroe = QStringLiteral("0");
             r.value = units(1000);
             r.recoverIcms = QStringLiteral("S");
             r.icms = units(120);
             // The three parts are account, classifier and description. With both accounts given,
             // the ICMS lines get "*" and their names, while the totals are the same as without
             // accounts.
             s.icmsDebit = {
                 QStringLiteral("1201"), QStringLiteral("1.1.04.01.0001"), QStringLiteral("ICMS A RECUPERAR")};
             s.icmsCredit = {
                 QStringLiteral("2102"), QStringLiteral("2.1.01.01.0002"), QStringLiteral("ICMS A COMPENSAR")};
         },
         {},
         {"* 4101 DESPESAS COM MATERIAL 1000.00 D",
          "* 2101 FORNECEDORES 1000.00 C",
          "* 1201 ICMS A RECUPERAR 120.00 D",
          "* 2102 ICMS A COMPENSAR 120.00 C"},
         units(1120),
         units(1120),
         3},
    };
    // Raised before use, so the first invoice is 101. Since items of earlier cases remain stored,
    // a repeated number would bring them into a later case.
    int number = 100;
    for (const Case& k : cases) {
        // Each case its own invoice; the items stay, so that the stock module's rows keep the order
        // they were written in on every server.
        c().exec(QStringLiteral("DELETE FROM ESTENTRA"));
        StockInvoiceRow invoice = alfaInvoice(QString::number(++number), units(500));
        integration::StockInvoiceSearch s = search();
        // The number is already fixed here, and the items below are stored from the adjusted
        // invoice, so they go with the same document.
        k.adjust(invoice, s);
        insertStockInvoice(c(), invoice);
        for (const Item& i : k.items)
            insertStockInvoiceItem(c(), invoice, QString::fromLatin1(i.material), i.quantity, i.unit);

        const integration::StockInvoicePreview built = integration::BuildStockInvoicePreview(c(), s);
        EXPECT_EQ(linesOf(built.preview), k.lines) << k.name;
        EXPECT_EQ(built.preview.totals.deb, k.deb) << k.name;
        EXPECT_EQ(built.preview.totals.cre, k.cre) << k.name;
        // The difference is signed: a case with more credit than debit, such as 50 against 150,
        // expects -100.
        EXPECT_EQ(built.preview.totals.dif, k.deb - k.cre) << k.name;
        EXPECT_EQ(built.lines, k.qtd) << k.name;
    }
}

TEST_F(StockInvoiceLines, LinesCarryTheInvoiceAndTheirHistories)
{
    // The CFOP is emptied so that the search's own value has to fill in; series and rate are set
    // to see which lines carry them.
    StockInvoiceRow invoice = alfaInvoice(QStringLiteral("123"), Currency::fromUnits(1000));
    invoice.cfop.clear();
    invoice.series = QStringLiteral("U");
    invoice.rate = Currency::fromUnits(12);
    invoice.recoverIcms = QStringLiteral("S");
    invoice.icms = Currency::fromUnits(120);
    insertStockInvoice(c(), invoice);
    integration::StockInvoiceSearch s = search();
    s.parameters.livroe = QStringLiteral("0");
    // Just the credit account is given, so one preview shows an ICMS line with its account beside
    // one without.
    s.icmsCredit = {QStringLiteral("2102"), QStringLiteral("2.1.01.01.0002"), QStringLiteral("ICMS A COMPENSAR")};
    const integration::Preview p = integration::BuildStockInvoicePreview(c(), s).preview;
    // Expected are the debit, the supplier credit, the ICMS debit and the ICMS credit, in that
    // order. Fewer rows would make the indexes below invalid, so the test stops here.
    ASSERT_EQ(p.rows.size(), 4);

    const PreviewRow& debit = p.rows[0];
    EXPECT_EQ(debit.history, QStringLiteral("NF 123 Alfa"));
    EXPECT_EQ(debit.cells.value(col::Supplier), StockInvoiceBooks::kAlfa);
    EXPECT_EQ(debit.cells.value(col::Number), QStringLiteral("123"));
    EXPECT_EQ(debit.cells.value(col::Cfop), QStringLiteral("1102")) << "the form's CFOP for an invoice without one";
    EXPECT_EQ(debit.cells.value(col::SupplierName), QStringLiteral("Alfa"));
    // The cell must be absent, not just empty; the series belongs to the credit line below.
    EXPECT_FALSE(debit.cells.contains(col::Series));

    const PreviewRow& credit = p.rows[1];
    EXPECT_EQ(credit.history, QStringLiteral("[HIS] B-0001"));
    EXPECT_EQ(credit.classifier, QStringLiteral("2.1.01.01.0001"));
    // Tells the supplier's credit from other lines by its kind, since side "C" is also used by the
    // ICMS credit.
    EXPECT_EQ(credit.kind, integration::StockSupplierLine);
    EXPECT_EQ(credit.cells.value(col::Series), QStringLiteral("U"));
    EXPECT_EQ(credit.cells.value(col::State), QStringLiteral("SP"));
    EXPECT_EQ(credit.cells.value(col::Rate), QStringLiteral("12.00"));
    EXPECT_EQ(credit.cells.value(col::MaterialOrService), QStringLiteral("0"));

    // Without its account the ICMS debit keeps the provisional history; the credit has its own.
    EXPECT_EQ(p.rows[2].history, QStringLiteral("ICMS a Recuperar NF 123"));
    // The invoice's rate of 12 appears on the supplier credit, while this line shows zero.
    EXPECT_EQ(p.rows[2].cells.value(col::Rate), QStringLiteral("0.00"));
    EXPECT_EQ(p.rows[3].history, QStringLiteral("[HIS] B-0001"));

    // Every line stands for the invoice as it is stored: origin company, warehouse and type.
    integration::SourceKey key;
    // Filled field by field from the stored invoice. A preview row made from one invoice has
    // exactly this one key, whichever side it is on.
    key.table = QStringLiteral("ESTENTRA");
    key.company = QStringLiteral("001");
    key.warehouse = QStringLiteral("001");
    key.type = QStringLiteral("0");
    key.supplier = StockInvoiceBooks::kAlfa;
    key.document = QStringLiteral("123");
    for (const PreviewRow& r : p.rows)
        EXPECT_EQ(r.sources, QList<integration::SourceKey> {key}) << r.side.toStdString();
}

TEST_F(StockInvoiceLines, TheSearchTakesPendingInvoicesOfTheOriginAndWarehouse)
{
    // Starts from an invoice that the search accepts and applies one adjustment, so that a missing
    // number can be traced to the field that was changed.
    const auto invoice = [](const char* number, auto&& adjust) {
        StockInvoiceRow r = alfaInvoice(QString::fromLatin1(number), Currency::fromUnits(100));
        adjust(r);
        return r;
    };
    const auto keep = [](StockInvoiceRow&) {};
    const StockInvoiceRow taken = invoice("1", keep);
    // A service invoice is taken when it has items. Numbers 2 and 3 are alike except that 3 gets
    // an item below, so 3 is found and 2 is not.
    const StockInvoiceRow service = invoice("2", [](StockInvoiceRow& r) { r.materialOrService = 1; });
    const StockInvoiceRow serviceWithItems = invoice("3", [](StockInvoiceRow& r) { r.materialOrService = 1; });
    const StockInvoiceRow integrated = invoice("4", [](StockInvoiceRow& r) { r.flag = QStringLiteral("S"); });
    const StockInvoiceRow elsewhere = invoice("5", [](StockInvoiceRow& r) { r.warehouse = QStringLiteral("002"); });
    // One day past the end of the search period, which closes on 31 January.
    const StockInvoiceRow later = invoice("6", [](StockInvoiceRow& r) { r.entered = QDate(2024, 2, 1); });
    const StockInvoiceRow otherType = invoice("7", [](StockInvoiceRow& r) { r.type = QStringLiteral("1"); });
    const StockInvoiceRow otherKind = invoice("8", [](StockInvoiceRow& r) { r.materialOrService = 2; });
    // Of the origin company "002": a service invoice whose items the stock module keeps under "002".
    const StockInvoiceRow otherOrigin = invoice("9", [](StockInvoiceRow& r) {
        r.company = QStringLiteral("002");
        r.materialOrService = 1;
    });
    for (const StockInvoiceRow& r :
         {taken, service, serviceWithItems, integrated, elsewhere, later, otherType, otherKind, otherOrigin})
        insertStockInvoice(c(), r);
    // The items are stored after their invoices. Number 2 gets none, which is what keeps it out of
    // the result.
    insertStockInvoiceItem(
        c(), serviceWithItems, QStringLiteral("M1"), Currency::fromUnits(1), Currency::fromUnits(100));
    insertStockInvoiceItem(c(), otherOrigin, QStringLiteral("M1"), Currency::fromUnits(1), Currency::fromUnits(100));
    // A second association of the supplier with the company brings no invoice twice.
    insertSupplierAssociation(c(), QStringLiteral("001"), StockInvoiceBooks::kAlfa, QStringLiteral("2101"));

    // Lists the invoice numbers found for one origin company. The "0" setting makes the debit
    // independent of items, so the items matter here just for choosing invoices.
    const auto numbers = [this](const QString& origin) {
        integration::StockInvoiceSearch s = search();
        s.parameters.livroe = QStringLiteral("0");
        s.originCompany = origin;
        QStringList found;
        for (const PreviewRow& r : integration::BuildStockInvoicePreview(c(), s).preview.rows) {
            // These invoices give one credit line each, so reading credits alone yields each
            // number once, and a doubled invoice would show up as a repeated number.
            if (r.side == QLatin1String("C"))
                found << r.cells.value(col::Number);
        }
        return found;
    };
    // The lists are compared whole, so an extra, missing or repeated invoice fails. Numbers 4 to 8
    // drop out for their flag, warehouse, date, type and kind, and 9 belongs to the other origin.
    EXPECT_EQ(numbers(QStringLiteral("001")), (QStringList {QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(numbers(QStringLiteral("002")), QStringList {QStringLiteral("9")});
}

} // namespace
