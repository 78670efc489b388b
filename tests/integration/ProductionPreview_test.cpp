/*
 * Builds accounting previews from production invoices, invoice bills, receipts and freight bills
 * in a test database and compares rows and totals with expected values. Each preview test first
 * inserts its records, then asks a builder for January 2024 and flattens the result with shown().
 * An accepted document gives a debit row followed by a credit row. The mark "*" goes with an
 * account found in the plan, and only such rows enter the totals; "?" rows are listed but not
 * totalled. Records that must be left out sit beside the wanted ones, so comparing whole lists
 * also tests the filters. The last two tests cover the check of the typed credit account and the
 * work table filled from preview rows.
 */
#include "CashBooks.h"
#include "ProductionBooks.h"

#include "integration/ProductionPreview.h"

#include "support/Builders.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace testsupport;
using namespace testintegration;
using integration::PlanAccount;
using integration::Preview;
using integration::ProductionRequest;

namespace {

// One preview row as "mark|account|description|amount|side|history|classifier".
QStringList shown(const Preview& p)
{
    // Empty fields still keep their place between the bars, so a row with neither account,
    // description nor classifier reads "?|||20.00|D|VENDAS Num: 1|". Expected strings must
    // therefore carry all seven fields, including the trailing bar when the classifier is empty.
    QStringList rows;
    for (const integration::PreviewRow& r : p.rows)
        rows << QStringList {r.mark,
                             r.account,
                             r.description,
                             integration::AmountCellText(r.amount),
                             r.side,
                             r.history,
                             r.classifier}
                    .join(QLatin1Char('|'));
    return rows;
}

// Amounts are written in whole cents, so cents(10000) shows as "100.00" and a negative value such
// as cents(-5000) serves for a difference.
Currency cents(qint64 value)
{
    return Currency::fromCents(value);
}

// GoogleTest constructs a new fixture object for each TEST_F, so db and the books laid down in
// SetUp belong to one test and records inserted by one test are not counted on by another.
class ProductionPreview : public ::testing::Test
{
protected:
    // Runs before each test body, so the bodies can rely on the plan, clients, banks and natures
    // that the expected rows refer to and insert only what is particular to them.
    void SetUp() override { buildProductionBooks(c()); }

    // The reference points into db, so it is valid only while the fixture lives.
    Connection& c() { return db.connection(); }

    // January 2024 of company 001 with the revenue account as the typed credit account.
    ProductionRequest january(const QString& company = QStringLiteral("001")) const
    {
        // Inside the fixture this member hides testintegration::january, which makes a date and
        // time from a day. That is why the test bodies write the namespace out when they need a
        // timestamp and use the bare name for a request.
        ProductionRequest r;
        r.sourceCompany = company;
        r.from = QDate(2024, 1, 1);
        r.to = QDate(2024, 1, 31);
        // This text starts the history of each expected row, followed by "Num:" and the document
        // number, as in "VENDAS Num: 7".
        r.history = QStringLiteral("VENDAS");
        r.plan = CashBooks::kPlan;
        // Tests that need a request without a typed account reset this optional afterwards. Its
        // three parts appear as account, description and classifier in the credit rows of invoices
        // and freight bills.
        r.credit = PlanAccount {CashBooks::kRevenueAccount, QStringLiteral("RECEITA DE SERVICOS"), revenueClass};
        return r;
    }

    // These classifiers are the last column of the expected rows. They are written out here
    // instead of being read from the database, so a wrong lookup in a preview cannot also change
    // the expectation.
    const QString clientClass = QStringLiteral("1.1.1.01.01.003");
    const QString bankClass = QStringLiteral("1.1.1.01.01.001");
    const QString revenueClass = QStringLiteral("3.1.1.01.01.001");
    TestDatabase db;
};

// Invoices come first and invoice bills after them, not merged by date: bill 300 of 10 January is
// expected after invoice 8 of 31 January. Both kinds debit the account of the client and credit
// the typed account.
TEST_F(ProductionPreview, InvoicesThenInvoiceBillsEachADebitOnTheClientAndACreditOnTheTypedAccount)
{
    const QString kClient = ProductionBooks::kClient;
    insertProductionInvoice(c(),
                            {QStringLiteral("001"),
                             testintegration::january(5),
                             QStringLiteral("N"),
                             1,
                             kClient,
                             ProductionBooks::kExitNature,
                             7,
                             cents(10000)});
    // 45.00 + 5.00 freight + 1.00 insurance + 0.50 other - 1.25 discount, issued at 18:30 of the last day.
    insertProductionInvoice(c(),
                            {QStringLiteral("001"),
                             testintegration::january(31, 18, 30),
                             QStringLiteral("N"),
                             1,
                             ProductionBooks::kSecondClient,
                             ProductionBooks::kExitNature,
                             8,
                             cents(4500),
                             cents(500),
                             cents(100),
                             cents(50),
                             cents(125)});
    insertInvoiceBill(
        c(), {QStringLiteral("001"), testintegration::january(10), QStringLiteral("N"), 1, kClient, 300, cents(1000)});
    // Left out: cancelled, second sequence, a nature PRONATUR lacks, an entry nature, a client of
    // no company register, the day after the period, another company.
    const struct
    {
        // Each entry breaks one condition and keeps the other fields as in an accepted invoice, so
        // a row that slips through points to the condition that failed.
        QString situation;
        int sequence;
        QString client;
        QString nature;
        QDateTime issued;
        QString company;
    } outside[] = {
        {QStringLiteral("C"),
         1,
         kClient,
         ProductionBooks::kExitNature,
         testintegration::january(6),
         QStringLiteral("001")},
        {QStringLiteral("N"),
         2,
         kClient,
         ProductionBooks::kExitNature,
         testintegration::january(6),
         QStringLiteral("001")},
        {QStringLiteral("N"), 1, kClient, QStringLiteral("9999"), testintegration::january(6), QStringLiteral("001")},
        {QStringLiteral("N"),
         1,
         kClient,
         ProductionBooks::kEntryNature,
         testintegration::january(6),
         QStringLiteral("001")},
        {QStringLiteral("N"),
         1,
         QStringLiteral("X-0009"),
         ProductionBooks::kExitNature,
         testintegration::january(6),
         QStringLiteral("001")},
        {QStringLiteral("N"),
         1,
         kClient,
         ProductionBooks::kExitNature,
         QDateTime(QDate(2024, 2, 1), QTime(0, 10)),
         QStringLiteral("001")},
        {QStringLiteral("N"),
         1,
         kClient,
         ProductionBooks::kExitNature,
         testintegration::january(6),
         QStringLiteral("002")},
    };
    // The excluded invoices get numbers 901 to 907 and the amount 999.00, which no accepted
    // document uses, so a leaked one is easy to recognise in the rows and also upsets the totals.
    int number = 900;
    for (const auto& o : outside)
        insertProductionInvoice(
            c(), {o.company, o.issued, o.situation, o.sequence, o.client, o.nature, ++number, cents(99900)});
    // Invoice bills are held to the same situation and sequence conditions as invoices, so one
    // cancelled bill and one of sequence 2 are added beside accepted bill 300.
    insertInvoiceBill(
        c(), {QStringLiteral("001"), testintegration::january(11), QStringLiteral("C"), 1, kClient, 301, cents(77700)});
    insertInvoiceBill(
        c(), {QStringLiteral("001"), testintegration::january(11), QStringLiteral("N"), 2, kClient, 302, cents(77700)});

    const Preview p = integration::BuildProductionInvoicePreview(c(), january());
    // The two-argument arg() calls below fill %1 with the amount and %2 with the document number.
    // The account, description and classifier stay fixed because both clients used here post to
    // the same account.
    const QString debit = QStringLiteral("*|1103|CLIENTES|%1|D|VENDAS Num: %2|") + clientClass;
    const QString credit = QStringLiteral("*|3101|RECEITA DE SERVICOS|%1|C|VENDAS Num: %2|") + revenueClass;
    EXPECT_EQ(shown(p),
              (QStringList {debit.arg(QStringLiteral("100.00"), QStringLiteral("7")),
                            credit.arg(QStringLiteral("100.00"), QStringLiteral("7")),
                            debit.arg(QStringLiteral("50.25"), QStringLiteral("8")),
                            credit.arg(QStringLiteral("50.25"), QStringLiteral("8")),
                            debit.arg(QStringLiteral("10.00"), QStringLiteral("300")),
                            credit.arg(QStringLiteral("10.00"), QStringLiteral("300"))}));
    // The totals are debit, credit and debit minus credit: 100.00 + 50.25 + 10.00 = 160.25 on both
    // sides, which leaves a difference of zero.
    EXPECT_EQ(p.totals, (integration::PreviewTotals {cents(16025), cents(16025), Currency()}));
}

// A missing account does not drop the document. Its row stays in the preview marked "?", and only
// its amount is kept out of the totals.
TEST_F(ProductionPreview, ClientsWithoutAnAccountOfThePlanAndCreditsWithoutATypedAccountAreNotPosted)
{
    // Two ways to have no usable account: C-0003 has none at all, while C-0004 names 9999, which
    // the plan lacks. The preview tells them apart, as the second keeps its code in the account
    // column.
    insertProductionClient(c(), QStringLiteral("001"), QStringLiteral("C-0003"), QString());
    insertProductionClient(c(), QStringLiteral("001"), QStringLiteral("C-0004"), QStringLiteral("9999"));
    insertProductionInvoice(c(),
                            {QStringLiteral("001"),
                             testintegration::january(5),
                             QStringLiteral("N"),
                             1,
                             QStringLiteral("C-0003"),
                             ProductionBooks::kExitNature,
                             1,
                             cents(2000)});
    insertProductionInvoice(c(),
                            {QStringLiteral("001"),
                             testintegration::january(6),
                             QStringLiteral("N"),
                             1,
                             QStringLiteral("C-0004"),
                             ProductionBooks::kExitNature,
                             2,
                             cents(3000)});
    Preview p = integration::BuildProductionInvoicePreview(c(), january());
    // An assertion that stops the test is needed here because the next lines index into the list,
    // and a shorter one would be read out of range.
    ASSERT_EQ(p.rows.size(), 4);
    EXPECT_EQ(shown(p)[0], QStringLiteral("?|||20.00|D|VENDAS Num: 1|"));
    EXPECT_EQ(shown(p)[2], QStringLiteral("?|9999||30.00|D|VENDAS Num: 2|"));
    // Both debits are unmarked, so the debit total is zero, while the credits on the typed account
    // add up to 20.00 + 30.00 = 50.00. The difference is 0 - 50.00 = -50.00.
    EXPECT_EQ(p.totals, (integration::PreviewTotals {Currency(), cents(5000), cents(-5000)}));

    ProductionRequest blank = january();
    // Without a typed account the credit rows get "?" too, with empty account, description and
    // classifier, and the credit total falls to zero.
    blank.credit.reset();
    p = integration::BuildProductionInvoicePreview(c(), blank);
    EXPECT_EQ(shown(p)[1], QStringLiteral("?|||20.00|C|VENDAS Num: 1|"));
    EXPECT_EQ(p.totals.cre, Currency());
}

TEST_F(ProductionPreview, ReceiptsDebitTheBankAndCreditTheClientInNumberOrder)
{
    // The last three amounts change the value received: 1000.00 + 15.50 - 5.00 - 20.00 = 990.50.
    // This receipt, shown as 123-2, is inserted before 123-1, so the expected order cannot come
    // from the order of insertion.
    insertProductionReceipt(c(),
                            {QStringLiteral("001"),
                             testintegration::january(30),
                             ProductionBooks::kClient,
                             QStringLiteral("001"),
                             123,
                             2,
                             cents(100000),
                             cents(1550),
                             cents(500),
                             cents(2000)});
    // Paid at exactly midnight of the first day, so the start of the period is inclusive. The
    // amounts left out of the braces add nothing, and the row shows the plain 50.00.
    insertProductionReceipt(c(),
                            {QStringLiteral("001"),
                             testintegration::january(1, 0, 0),
                             ProductionBooks::kClient,
                             QStringLiteral("001"),
                             123,
                             1,
                             cents(5000)});
    // Left out: paid after midnight of the last day, a bank of company 002 only, a client of no
    // register.
    insertProductionReceipt(c(),
                            {QStringLiteral("001"),
                             QDateTime(QDate(2024, 1, 31), QTime(0, 30)),
                             ProductionBooks::kClient,
                             QStringLiteral("001"),
                             124,
                             1,
                             cents(700)});
    // Bank 007 is given the usual bank account, so what excludes its receipt is that it belongs to
    // another company, not a missing account.
    insertAccountedBank(c(), QStringLiteral("002"), QStringLiteral("007"), CashBooks::kBankAccount);
    insertProductionReceipt(c(),
                            {QStringLiteral("001"),
                             testintegration::january(10),
                             ProductionBooks::kClient,
                             QStringLiteral("007"),
                             125,
                             1,
                             cents(800)});
    insertProductionReceipt(c(),
                            {QStringLiteral("001"),
                             testintegration::january(10),
                             QStringLiteral("X-0009"),
                             QStringLiteral("001"),
                             126,
                             1,
                             cents(900)});

    ProductionRequest r = january();
    // Receipts credit the client and not a typed account, so the preview must come out complete,
    // with both sides marked, even when the request has none.
    r.credit.reset();
    const Preview p = integration::BuildProductionReceiptPreview(c(), r);
    const QString bank = QStringLiteral("*|1101|BANCO|%1|D|VENDAS Num: %2|") + bankClass;
    const QString client = QStringLiteral("*|1103|CLIENTES|%1|C|VENDAS Num: %2|") + clientClass;
    // The history joins the receipt number and the field after it, as in "123-1". The end of the
    // period differs from that of invoices: an invoice issued at 18:30 on 31 January is in, but a
    // receipt paid at 00:30 that day is out.
    EXPECT_EQ(shown(p),
              (QStringList {bank.arg(QStringLiteral("50.00"), QStringLiteral("123-1")),
                            client.arg(QStringLiteral("50.00"), QStringLiteral("123-1")),
                            bank.arg(QStringLiteral("990.50"), QStringLiteral("123-2")),
                            client.arg(QStringLiteral("990.50"), QStringLiteral("123-2"))}));
    EXPECT_EQ(p.totals, (integration::PreviewTotals {cents(104050), cents(104050), Currency()}));
}

// Clients and banks are looked up under different companies. Company 005 takes its clients from
// company 002, but its banks must be its own.
TEST_F(ProductionPreview, ReceiptsOfACompanyUseTheClientsOfItsOriginAndItsOwnBanks)
{
    setClientsOrigin(c(), QStringLiteral("005"), QStringLiteral("002"));
    insertProductionClient(c(), QStringLiteral("002"), QStringLiteral("C-0200"), ProductionBooks::kClientAccount);
    insertProductionClient(c(), QStringLiteral("005"), QStringLiteral("C-0500"), ProductionBooks::kClientAccount);
    insertAccountedBank(c(), QStringLiteral("005"), QStringLiteral("005"), QStringLiteral("9999"));
    // One receipt is kept and two fall out. Receipt 1 pairs a client of 002 with a bank of 005.
    // Receipt 2 names a client registered only under 005, which is not the origin, and receipt 3
    // names bank 001, which is not one of the banks of 005.
    for (const auto& [client, bank, number] :
         {std::tuple {"C-0200", "005", 1}, std::tuple {"C-0500", "005", 2}, std::tuple {"C-0200", "001", 3}})
        insertProductionReceipt(c(),
                                {QStringLiteral("005"),
                                 testintegration::january(15),
                                 QString::fromLatin1(client),
                                 QString::fromLatin1(bank),
                                 number,
                                 1,
                                 cents(1000)});
    const Preview p = integration::BuildProductionReceiptPreview(c(), january(QStringLiteral("005")));
    // Bank 005 of company 005 has an account the plan lacks: "?" with no account.
    EXPECT_EQ(shown(p),
              (QStringList {QStringLiteral("?|||10.00|D|VENDAS Num: 1-1|"),
                            QStringLiteral("*|1103|CLIENTES|10.00|C|VENDAS Num: 1-1|") + clientClass}));
    EXPECT_EQ(p.totals, (integration::PreviewTotals {Currency(), cents(1000), cents(-1000)}));
}

// Freight bills are filtered more loosely than invoices: an entry nature is accepted, and an
// addressee found in no register leaves a "?" debit instead of removing the bill.
TEST_F(ProductionPreview, FreightBillsDebitTheAddresseeAndCreditTheTypedAccount)
{
    // Bill 41 is issued on the 31st and bill 42 on the 20th, yet 41 is expected first, so the rows
    // are not in date order. The time of 18:30 shows that the whole last day belongs to the
    // period.
    insertFreightBill(c(),
                      {QStringLiteral("001"),
                       testintegration::january(31, 18, 30),
                       QStringLiteral("N"),
                       ProductionBooks::kEntryNature,
                       cents(35000),
                       ProductionBooks::kClient,
                       41});
    insertFreightBill(c(),
                      {QStringLiteral("001"),
                       testintegration::january(20),
                       QStringLiteral("N"),
                       ProductionBooks::kExitNature,
                       cents(1500),
                       QStringLiteral("X-0009"),
                       42});
    // Left out: cancelled, a nature PRONATUR lacks, the next day.
    insertFreightBill(c(),
                      {QStringLiteral("001"),
                       testintegration::january(20),
                       QStringLiteral("C"),
                       ProductionBooks::kExitNature,
                       cents(100),
                       ProductionBooks::kClient,
                       43});
    insertFreightBill(c(),
                      {QStringLiteral("001"),
                       testintegration::january(20),
                       QStringLiteral("N"),
                       QStringLiteral("9999"),
                       cents(100),
                       ProductionBooks::kClient,
                       44});
    // One second past midnight on 1 February is the near side of the limit, just after the last
    // day that still counts.
    insertFreightBill(c(),
                      {QStringLiteral("001"),
                       QDateTime(QDate(2024, 2, 1), QTime(0, 0, 1)),
                       QStringLiteral("N"),
                       ProductionBooks::kExitNature,
                       cents(100),
                       ProductionBooks::kClient,
                       45});

    const Preview p = integration::BuildFreightBillPreview(c(), january());
    EXPECT_EQ(shown(p),
              (QStringList {QStringLiteral("*|1103|CLIENTES|350.00|D|VENDAS Num: 41|") + clientClass,
                            QStringLiteral("*|3101|RECEITA DE SERVICOS|350.00|C|VENDAS Num: 41|") + revenueClass,
                            QStringLiteral("?|||15.00|D|VENDAS Num: 42|"),
                            QStringLiteral("*|3101|RECEITA DE SERVICOS|15.00|C|VENDAS Num: 42|") + revenueClass}));
    // Only bill 41 has a marked debit, 350.00, while both credits count, 350.00 + 15.00 = 365.00.
    // The difference is therefore -15.00.
    EXPECT_EQ(p.totals, (integration::PreviewTotals {cents(35000), cents(36500), cents(-1500)}));
}

// On success the check returns the full account, ready to be used as the credit of a request. On
// refusal it returns no account and a message that tells why.
TEST_F(ProductionPreview, TheCreditAccountMustBeOfThePlanAndTakeEntries)
{
    const integration::CreditAccountCheck found =
        integration::CheckCreditAccount(c(), CashBooks::kPlan, CashBooks::kRevenueAccount);
    // The next expectation dereferences the optional, so the test has to stop here when no account
    // came back.
    ASSERT_TRUE(found.account.has_value());
    EXPECT_EQ(*found.account,
              (PlanAccount {CashBooks::kRevenueAccount, QStringLiteral("RECEITA DE SERVICOS"), revenueClass}));
    // The two refusals have separate causes: a code the plan does not hold, and a parent account,
    // which exists but takes no entries. The messages are compared letter for letter, accents
    // included.
    const struct
    {
        QString code;
        QString message;
    } refused[] = {{QStringLiteral("9999"), QStringLiteral("Conta não localizada")},
                   {CashBooks::revenueParents().first(), QStringLiteral("Conta Contabil não permite Lançamento")}};
    for (const auto& k : refused) {
        const integration::CreditAccountCheck check = integration::CheckCreditAccount(c(), CashBooks::kPlan, k.code);
        EXPECT_FALSE(check.account.has_value()) << k.code.toStdString();
        EXPECT_EQ(check.message, k.message) << k.code.toStdString();
    }
}

// Having an account code and being marked are separate conditions. A code is enough to enter the
// work table, but only a marked row is added to its totals.
TEST_F(ProductionPreview, TheWorkTableHoldsTheRowsWithAnAccountAndTotalsTheMarkedOnes)
{
    // With the usual client, these two give the three cases of a debit row: an account of the
    // plan, a code the plan lacks, and no code at all.
    insertProductionClient(c(), QStringLiteral("001"), QStringLiteral("C-0004"), QStringLiteral("9999"));
    insertProductionClient(c(), QStringLiteral("001"), QStringLiteral("C-0003"), QString());
    insertProductionInvoice(c(),
                            {QStringLiteral("001"),
                             testintegration::january(5),
                             QStringLiteral("N"),
                             1,
                             ProductionBooks::kClient,
                             ProductionBooks::kExitNature,
                             1,
                             cents(10000)});
    insertProductionInvoice(c(),
                            {QStringLiteral("001"),
                             testintegration::january(6),
                             QStringLiteral("N"),
                             1,
                             QStringLiteral("C-0004"),
                             ProductionBooks::kExitNature,
                             2,
                             cents(2000)});
    insertProductionInvoice(c(),
                            {QStringLiteral("001"),
                             testintegration::january(7),
                             QStringLiteral("N"),
                             1,
                             QStringLiteral("C-0003"),
                             ProductionBooks::kExitNature,
                             3,
                             cents(500)});
    // A row left from an earlier run is planted before the refill. It is absent from the list
    // expected below, so refilling has to replace the old content and not add to it.
    c().exec(QStringLiteral("INSERT INTO INTEGRACOES VALUES ('0000', 'ANTERIOR', 1, 'D', 'DE OUTRA IMPRESSAO')"));
    const Preview p = integration::BuildProductionInvoicePreview(c(), january());
    const integration::IntegrationsTotals totals = integration::RefillIntegrationsWorkTable(c(), p.rows);
    // The debit total holds only the 100.00 on account 1103, since the 20.00 on 9999 is unmarked
    // and the 5.00 has no account. The three credits are all marked: 100.00 + 20.00 + 5.00 =
    // 125.00.
    EXPECT_EQ(totals, (integration::IntegrationsTotals {cents(10000), cents(12500)}));
    // Reading the table back, instead of trusting the returned totals alone, checks which rows
    // were stored and that they keep the order of the preview.
    QStringList rows;
    for (const integration::IntegrationsWorkRow& w : integration::ReadIntegrationsWorkTable(c()))
        rows << w.account + QLatin1Char(' ') + integration::AmountCellText(w.amount) + QLatin1Char(' ') + w.side;
    // The "?" row of the client without an account is not in the table; the one whose account the
    // plan lacks is, untotalled.
    EXPECT_EQ(rows,
              (QStringList {QStringLiteral("1103 100.00 D"),
                            QStringLiteral("3101 100.00 C"),
                            QStringLiteral("9999 20.00 D"),
                            QStringLiteral("3101 20.00 C"),
                            QStringLiteral("3101 5.00 C")}));
}

} // namespace
