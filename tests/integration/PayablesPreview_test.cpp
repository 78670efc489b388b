/*
 * Tests how cash movements, transfers and instalments become the debit and credit rows of a
 * payables preview, and how such rows are stored and printed. The tests that build a preview
 * insert source rows first, then pass a request to BuildPayablesPreview, whose callback appends
 * warnings to a list that the fixture keeps until a test clears it. Results are mostly compared as
 * short text lines, so one string list checks accounts, amounts, sides, event codes and row order
 * together. The two printing tests skip that step: they hand rows to RefillPaymentsWorkTable and
 * give the rows it returns to the report, whose laid-out page they inspect.
 */
#include "PayablesBooks.h"

#include "integration/PayablesPreview.h"
#include "integration/PaymentsWorkTable.h"
#include "integration/uqr_int_pagto.h"

#include "support/Builders.h"
#include "support/Session.h"

#include <gtest/gtest.h>

using namespace testsupport;
using namespace testintegration;
using integration::Preview;
using integration::PreviewRow;

namespace {

// The period that the requests and printings use. Its last day is also the document date, so a
// movement of 1 February is the nearest one that falls outside.
const QDate kJanuary(2024, 1, 1);
const QDate kEndOfJanuary(2024, 1, 31);

// A row as the tests compare it: mark, account, amount, side and event code.
QString describe(const PreviewRow& r)
{
    // An empty account still takes its place in the join, so a row without one shows two spaces
    // after the mark, as in "?  100.00 D 1". The expected strings below depend on that gap.
    return QStringList {r.mark,
                        r.account,
                        integration::AmountCellText(r.amount),
                        r.side,
                        r.cells.value(integration::payables::EventColumn)}
        .join(QLatin1Char(' '));
}

// Keeps the order of the preview, so comparing two lists also checks the order of the rows and not
// just their content.
QStringList describe(const Preview& p)
{
    QStringList rows;
    for (const PreviewRow& r : p.rows)
        rows << describe(r);
    return rows;
}

// Fixture with its own database, login and warning list for each test. GoogleTest creates a new
// object per test, so nothing stored in these members passes from one test to the next; inside a
// test, rows and warnings pile up until the test removes them.
class PayablesPreview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The books must stand before a test inserts movements: the accounts, associations and
        // parameters that the expected rows rely on, such as 1101 for the bank, are not inserted
        // by the tests themselves.
        buildPayablesBooks(c());
        session.switchCompany(QStringLiteral("001"));
    }

    Connection& c() { return session.connection(); }

    // Gives a complete request that a test can then alter. Without an argument it keeps the
    // default kinds, which select all five, as the "All" case below shows.
    integration::PayablesRequest request(const integration::PayablesKinds& kinds = {}) const
    {
        integration::PayablesRequest r;
        // Filled by position, so these values must stay in the order in which the document's
        // fields are declared. Several are plain strings, and a swap of two of them would still
        // compile.
        r.document = {QStringLiteral("001"),
                      QStringLiteral("000"),
                      kEndOfJanuary,
                      QStringLiteral("001"),
                      QStringLiteral("CP"),
                      CashBooks::kPlan,
                      QStringLiteral("9.9.9.99.99.999")};
        r.from = kJanuary;
        r.to = kEndOfJanuary;
        r.stockWarehouse = QStringLiteral("001");
        r.formPlan = CashBooks::kPlan;
        r.financeCompany = QStringLiteral("001");
        r.kinds = kinds;
        // The slots go in pairs, debit before credit. The tests below show which pair a row draws
        // on by its event code: 1 takes REC, 2 takes PRO, 3, 5 and 6 take PAG, and 4 takes TRA.
        // Slot 2 is thus the debit of a provision and slot 6 the debit of a transfer, and tests
        // that replace a template address it by that index.
        r.templates = {QStringLiteral("REC D"),
                       QStringLiteral("REC C"),
                       QStringLiteral("PRO D"),
                       QStringLiteral("PRO C"),
                       QStringLiteral("PAG D"),
                       QStringLiteral("PAG C"),
                       QStringLiteral("TRA D"),
                       QStringLiteral("TRA C")};
        return r;
    }

    Preview build(const integration::PayablesRequest& r)
    {
        // The callback only appends. A test that builds more than once has to clear the list
        // itself if it wants the warnings of a single build.
        return integration::BuildPayablesPreview(c(), r, [this](const QString& m) { messages << m; });
    }

    // One movement of each kind and the rows the filters leave out.
    void insertUsualMovements()
    {
        insertCashMovement(c(), usualReceipt());
        insertTransfer(c(), usualTransfer());
        const InstalmentRow p = usualProvision();
        insertInstalment(c(), p);
        // A provision without interest, discount or advance books none of its values.
        insertInstalmentValue(c(), p, QStringLiteral("IR"), Currency::fromUnits(10));
        const InstalmentRow paid = usualPayment();
        insertInstalment(c(), paid);
        insertInstalmentValue(c(), paid, QStringLiteral("IR"), Currency::fromUnits(15));
        // These two fees differ in the second argument, once null and once empty. Both must be
        // listed as payments without provision, while the same movement with a document number
        // there, PG-SETTLES below, must not.
        insertCashMovement(c(), usualFee(QStringLiteral("PG-1"), std::nullopt));
        insertCashMovement(c(), usualFee(QStringLiteral("PG-2"), QString()));

        // Left out: the accounts 000T and 999T, pending flags only, a cash movement that settles a
        // payable, the company's excluded type and the types not integrated at that stage, and what
        // lies outside the period.
        for (const char* account : {"000T", "999T"}) {
            // Each left-out row starts as a copy of a listed one and changes the one property that
            // excludes it, plus its document to keep it distinct. If a filter fails, the extra
            // rows in the result point to that property.
            CashMovementRow m = usualReceipt();
            m.account = QString::fromLatin1(account);
            m.document = QStringLiteral("REC-") + m.account;
            insertCashMovement(c(), m);
        }
        CashMovementRow integrated = usualReceipt();
        integrated.document = QStringLiteral("REC-S");
        integrated.flag = QStringLiteral("S");
        insertCashMovement(c(), integrated);
        insertCashMovement(c(), usualFee(QStringLiteral("PG-SETTLES"), QStringLiteral("NF-9")));
        CashMovementRow integratedPayment = usualFee(QStringLiteral("PG-S"), std::nullopt);
        integratedPayment.flag = QStringLiteral("S");
        insertCashMovement(c(), integratedPayment);
        // One day after the period ends, so an upper limit that is off by a single day would let
        // this receipt in.
        CashMovementRow february = usualReceipt();
        february.date = QDate(2024, 2, 1);
        february.document = QStringLiteral("REC-FEB");
        insertCashMovement(c(), february);
        TransferRow integratedTransfer = usualTransfer();
        integratedTransfer.document = QStringLiteral("TR-S");
        integratedTransfer.flag = QStringLiteral("S");
        insertTransfer(c(), integratedTransfer);
        // Shared by both loops so that the document numbers never repeat: the provisions become
        // PRV-1 to PRV-3 and the payments go on with PAG-4 and PAG-5.
        int n = 0;
        for (const char* type : {"XX", "BX", "NN"}) {
            InstalmentRow i = usualProvision();
            i.document = QStringLiteral("PRV-%1").arg(++n);
            i.type = QString::fromLatin1(type);
            insertInstalment(c(), i);
        }
        // An instalment has one flag for its provision and another for its payment. This row and
        // PAG-S below each set only the flag of the stage under test.
        InstalmentRow integratedProvision = usualProvision();
        integratedProvision.document = QStringLiteral("PRV-S");
        integratedProvision.provisionFlag = QStringLiteral("S");
        insertInstalment(c(), integratedProvision);
        // The types differ from those of the provision loop because each stage has its own
        // exclusions; NN is tried at both.
        for (const char* type : {"PR", "NN"}) {
            InstalmentRow i = usualPayment();
            i.document = QStringLiteral("PAG-%1").arg(++n);
            i.type = QString::fromLatin1(type);
            insertInstalment(c(), i);
        }
        InstalmentRow integratedPaid = usualPayment();
        integratedPaid.document = QStringLiteral("PAG-S");
        integratedPaid.paymentFlag = QStringLiteral("S");
        insertInstalment(c(), integratedPaid);
    }

    // Must stay above the session: members are built in declaration order and destroyed in
    // reverse, so the database exists before the login uses it and outlives it.
    TestDatabase db;
    LoggedInSession session {db};
    // Warnings from the builds, in the order in which they were reported. Tests compare the whole
    // list, so an extra or repeated warning fails as well.
    QStringList messages;
};

TEST_F(PayablesPreview, EachKindAloneAndAllTogetherInTheirOrder)
{
    // Inserted once for all cases, since building with one choice of kinds must not change what
    // the next build finds. A build that marked its movements as done would leave the later cases
    // short.
    insertUsualMovements();
    const QStringList receipts = {QStringLiteral("* 1101 100.00 D 1"), QStringLiteral("* 3101 100.00 C 1")};
    const QStringList transfers = {QStringLiteral("* 1102 300.00 D 4"), QStringLiteral("* 1101 300.00 C 4")};
    const QStringList provisions = {QStringLiteral("* 4101 500.00 D 2"), QStringLiteral("* 2101 500.00 C 2")};
    // The retained value first, then the supplier's debit of 1015.00 + 15.00 and the bank's credit of
    // what was paid.
    const QStringList payments = {
        QStringLiteral("* 2102 15.00 C 5"), QStringLiteral("* 2101 1030.00 D 3"), QStringLiteral("* 1101 1015.00 C 3")};
    // M_CPG null and empty alike; the movement that settles a payable is not one of them.
    const QStringList withoutProvisions = {QStringLiteral("* 4101 40.00 D 6"),
                                           QStringLiteral("* 1101 40.00 C 6"),
                                           QStringLiteral("* 4101 40.00 D 6"),
                                           QStringLiteral("* 1101 40.00 C 6")};
    // The flags follow the field order of PayablesKinds: receipts, provisions, payments with
    // provisions, payments without them, transfers. Transfers come last here but second in the
    // preview, so the flag order must not be read as the row order.
    const auto only = [](bool r, bool p, bool w, bool wo, bool t) {
        return integration::PayablesKinds {r, p, w, wo, t};
    };
    // The total is what debit and credit must each reach. For "All" it is 100 + 300 + 500 + 1030 +
    // 80 = 2010. "None" checks that five false flags give an empty preview and not the default
    // selection.
    const struct
    {
        const char* name;
        integration::PayablesKinds kinds;
        QStringList rows;
        Currency total;
    } cases[] = {
        {"Receipts", only(true, false, false, false, false), receipts, Currency::fromUnits(100)},
        {"Transfers", only(false, false, false, false, true), transfers, Currency::fromUnits(300)},
        {"Provisions", only(false, true, false, false, false), provisions, Currency::fromUnits(500)},
        {"PaymentsWithProvisions", only(false, false, true, false, false), payments, Currency::fromUnits(1030)},
        {"PaymentsWithoutProvisions",
         only(false, false, false, true, false),
         withoutProvisions,
         Currency::fromUnits(80)},
        {"All", {}, receipts + transfers + provisions + payments + withoutProvisions, Currency::fromUnits(2010)},
        {"None", only(false, false, false, false, false), {}, Currency()},
    };
    for (const auto& k : cases) {
        // Without this, a warning from one case would be blamed on each case after it.
        messages.clear();
        const Preview p = build(request(k.kinds));
        EXPECT_EQ(describe(p), k.rows) << k.name;
        EXPECT_EQ(p.totals.deb, k.total) << k.name;
        EXPECT_EQ(p.totals.cre, k.total) << k.name;
        // Every row here has an account and each movement balances, so no difference may remain.
        // The payment shows it best: 1030.00 of debit against 15.00 + 1015.00 of credit.
        EXPECT_EQ(p.totals.dif, Currency()) << k.name;
        EXPECT_TRUE(messages.isEmpty()) << k.name << ": " << messages.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(PayablesPreview, RowsCarryTheirSourceTheColumnsOfTheGridAndTheirHistories)
{
    insertUsualMovements();
    integration::PayablesRequest r = request();
    // Slots 2, 3 and 6 are the provision's debit, the provision's credit and the transfer's debit.
    // The placeholders mix upper and lower case on purpose, and [FOR]/[for] checks that a repeated
    // one is replaced both times.
    r.templates[2] = QStringLiteral("[doc] [Nom]");
    r.templates[3] = QStringLiteral("[FOR]/[for] [HIS] [con] [Des]");
    r.templates[6] = QStringLiteral("TRANSF [DOC] [HIS]");
    const Preview p = build(r);
    // Stops the test if the count is wrong, because the cases index the rows directly. The 13 rows
    // are 2 of the receipt, 2 of the transfer, 2 of the provision, 3 of the payment (6 to 8) and 4
    // of the two fees.
    ASSERT_EQ(p.rows.size(), 13);
    using namespace integration::payables;
    // Rows 4 and 5 share one source key and the same cells but have different histories, since the
    // side picks the template. Rows 6 and 7 belong to one payment, yet their stages are 1 and 2:
    // the retained value and the supplier's debit are told apart by that cell.
    const struct
    {
        int row;
        integration::SourceKey source;
        QString history;
        QStringList cells; // supplier, name, document, instalment, stage, own description
    } cases[] = {
        {0,
         payablesCashKey(usualReceipt()),
         QStringLiteral("REC D"),
         {QStringLiteral("C-0001"), {}, QStringLiteral("REC-1"), {}, QStringLiteral("0"), usualReceipt().description}},
        {2,
         transferKey(usualTransfer()),
         QStringLiteral("TRANSF TR-1 TRANSFERENCIA ENTRE CONTAS"),
         {{}, {}, QStringLiteral("TR-1"), {}, QStringLiteral("0"), QStringLiteral("TRANSFERENCIA ENTRE CONTAS")}},
        {4,
         instalmentKey(usualProvision(), false),
         QStringLiteral("NF-1 FORNECEDOR UM"),
         {PayablesBooks::kSupplier,
          QStringLiteral("FORNECEDOR UM"),
          QStringLiteral("NF-1"),
          QStringLiteral("1"),
          QStringLiteral("1"),
          QStringLiteral("COMPRA DE MATERIAL")}},
        {5,
         instalmentKey(usualProvision(), false),
         QStringLiteral("A-0001/A-0001 COMPRA DE MATERIAL 2101 FORNECEDORES"),
         {PayablesBooks::kSupplier,
          QStringLiteral("FORNECEDOR UM"),
          QStringLiteral("NF-1"),
          QStringLiteral("1"),
          QStringLiteral("1"),
          QStringLiteral("COMPRA DE MATERIAL")}},
        {6,
         instalmentKey(usualPayment(), true),
         QStringLiteral("PAG C"),
         {PayablesBooks::kSupplier,
          QStringLiteral("FORNECEDOR UM"),
          QStringLiteral("NF-2"),
          QStringLiteral("1"),
          QStringLiteral("1"),
          QStringLiteral("PAGAMENTO NF-2")}},
        {7,
         instalmentKey(usualPayment(), true),
         QStringLiteral("PAG D"),
         {PayablesBooks::kSupplier,
          QStringLiteral("FORNECEDOR UM"),
          QStringLiteral("NF-2"),
          QStringLiteral("1"),
          QStringLiteral("2"),
          QStringLiteral("PAGAMENTO NF-2")}},
        {9,
         payablesCashKey(usualFee(QStringLiteral("PG-1"), std::nullopt)),
         QStringLiteral("PAG D"),
         {{},
          QStringLiteral("TARIFA PG-1"),
          QStringLiteral("PG-1"),
          {},
          QStringLiteral("0"),
          QStringLiteral("TARIFA PG-1")}},
    };
    for (const auto& k : cases) {
        const PreviewRow& row = p.rows[k.row];
        // A list with exactly one key: a row stands for a single movement here and is not merged
        // with others of the same account.
        EXPECT_EQ(row.sources, QList<integration::SourceKey> {k.source}) << k.row;
        EXPECT_EQ(row.history, k.history) << k.row;
        const QStringList cells = {row.cells.value(SupplierColumn),
                                   row.cells.value(NameColumn),
                                   row.cells.value(DocumentColumn),
                                   row.cells.value(InstalmentColumn),
                                   row.cells.value(StageColumn),
                                   row.cells.value(OwnDescriptionColumn)};
        EXPECT_EQ(cells, k.cells) << k.row;
        EXPECT_TRUE(row.costCentre.isEmpty()) << k.row;
    }
    // Every row of a movement names it, the classifier of its account goes with it.
    EXPECT_EQ(p.rows[1].sources, p.rows[0].sources);
    // The payment's first and last rows, the retained value and the bank's credit, must lead back
    // to the same instalment.
    EXPECT_EQ(p.rows[8].sources, p.rows[6].sources);
    EXPECT_EQ(p.rows[0].classifier, QStringLiteral("1.1.1.01.01.001"));
    EXPECT_EQ(p.rows[0].description, QStringLiteral("BANCO"));
}

TEST_F(PayablesPreview, EachMissingAssociationIsToldOnceAndItsRowHasNoAccount)
{
    // Each source row below is a usual one with one association broken: bank 009 and account 00009
    // have none, nor has the unassociated supplier. The other side of the entry keeps its account,
    // so only one row of each pair may turn to "?".
    CashMovementRow noBank = usualReceipt();
    noBank.bank = QStringLiteral("009");
    noBank.document = QStringLiteral("REC-9");
    CashMovementRow noBankAgain = noBank;
    noBankAgain.document = QStringLiteral("REC-10");
    CashMovementRow noRevenue = usualReceipt();
    noRevenue.account = QStringLiteral("00009");
    noRevenue.document = QStringLiteral("REC-11");
    TransferRow fromNowhere = usualTransfer();
    fromNowhere.fromBank = QStringLiteral("009");
    InstalmentRow noExpense = usualProvision();
    noExpense.account = QStringLiteral("00009");
    InstalmentRow noSupplier = usualProvision();
    noSupplier.supplier = PayablesBooks::kUnassociatedSupplier;
    InstalmentRow paidToNoSupplier = usualPayment();
    paidToNoSupplier.supplier = PayablesBooks::kUnassociatedSupplier;
    InstalmentRow paidFromNoBank = usualPayment();
    paidFromNoBank.bank = QStringLiteral("009");
    // With interest and discount at zero the amount paid falls from 1015.00 to 1000.00. As this
    // case inserts no retained value either, debit and credit are both 1000.00 and the payment
    // gives two rows instead of three.
    paidFromNoBank.interest = Currency();
    paidFromNoBank.discount = Currency();
    const QString crlf = QStringLiteral("\r\n");
    // The inserts are held as functions and run inside the loop, after the tables are emptied. Run
    // while the table of cases is being built, they would put all the movements into one preview.
    // In the first case REC-10 is expected before REC-9 although it is inserted second: the
    // documents come in text order, not in order of insertion.
    const struct
    {
        const char* name;
        std::function<void()> insert;
        QStringList messages;
        QStringList rows;
    } cases[] = {
        {"TwoMovementsWithoutBank",
         [&] {
             insertCashMovement(c(), noBank);
             insertCashMovement(c(), noBankAgain);
         },
         {QStringLiteral("Documento : REC-10") + crlf + QStringLiteral("Banco     : 009") + crlf +
              QStringLiteral("Entrada   : 05/01/2024") + crlf +
              QStringLiteral("< Associação da Conta Banco não encontrada."),
          QStringLiteral("Documento : REC-9") + crlf + QStringLiteral("Banco     : 009") + crlf +
              QStringLiteral("Entrada   : 05/01/2024") + crlf +
              QStringLiteral("< Associação da Conta Banco não encontrada.")},
         {QStringLiteral("?  100.00 D 1"),
          QStringLiteral("* 3101 100.00 C 1"),
          QStringLiteral("?  100.00 D 1"),
          QStringLiteral("* 3101 100.00 C 1")}},
        {"NoRevenueAccount",
         [&] { insertCashMovement(c(), noRevenue); },
         {QStringLiteral("Documento : REC-11") + crlf + QStringLiteral("Entrada   : 05/01/2024") + crlf +
          QStringLiteral("< Associação da Conta de Receita não encontrada.>")},
         {QStringLiteral("* 1101 100.00 D 1"), QStringLiteral("?  100.00 C 1")}},
        {"TransferFromABankWithoutAccount",
         [&] { insertTransfer(c(), fromNowhere); },
         {QStringLiteral("Documento    : TR-1") + crlf + QStringLiteral("Banco        : 009") + crlf +
          QStringLiteral("Transferencia: 06/01/2024") + crlf + QStringLiteral("< Associação do Banco não encontrada.")},
         {QStringLiteral("* 1102 300.00 D 4"), QStringLiteral("?  300.00 C 4")}},
        {"ProvisionWithoutExpenseAccount",
         [&] { insertInstalment(c(), noExpense); },
         {QStringLiteral("Fornecedor: A-0001") + crlf + QStringLiteral("Documento : NF-1") + crlf +
          QStringLiteral("Entrada   : 07/01/2024") + crlf +
          QStringLiteral("< Associação da Conta Despesa não encontrada.>")},
         {QStringLiteral("?  500.00 D 2"), QStringLiteral("* 2101 500.00 C 2")}},
        {"ProvisionWithoutSupplierAccount",
         [&] { insertInstalment(c(), noSupplier); },
         {QStringLiteral("Fornecedor: A-0002") + crlf + QStringLiteral("Documento : NF-1") + crlf +
          QStringLiteral("Entrada   : 07/01/2024") + crlf +
          QStringLiteral("< Associação da Conta Fornecedor não encontrada.>")},
         {QStringLiteral("* 4101 500.00 D 2"), QStringLiteral("?  500.00 C 2")}},
        // The retained value takes the mark of the supplier's row, though its own account exists.
        {"PaymentToASupplierWithoutAccount",
         [&] {
             // The supplier's debit is still worked out without an account: 1015.00 paid plus
             // 15.00 retained gives 1030.00. A missing association changes the mark and the
             // account but not the amounts.
             insertInstalment(c(), paidToNoSupplier);
             insertInstalmentValue(c(), paidToNoSupplier, QStringLiteral("IR"), Currency::fromUnits(15));
         },
         {QStringLiteral("Fornecedor: A-0002") + crlf + QStringLiteral("Documento : NF-2") + crlf +
          QStringLiteral("Baixa     : 08/01/2024") + crlf +
          QStringLiteral("< Associação da Conta Fornecedor não encontrada.")},
         {QStringLiteral("? 2102 15.00 C 5"), QStringLiteral("?  1030.00 D 3"), QStringLiteral("* 1101 1015.00 C 3")}},
        {"PaymentFromABankWithoutAccount",
         [&] { insertInstalment(c(), paidFromNoBank); },
         {QStringLiteral("Fornecedor: A-0001") + crlf + QStringLiteral("Documento : NF-2") + crlf +
          QStringLiteral("Banco     : 009") + crlf + QStringLiteral("Baixa     : 08/01/2024") + crlf +
          QStringLiteral("< Associação da Conta Banco não encontrada.")},
         {QStringLiteral("* 2101 1000.00 D 3"), QStringLiteral("?  1000.00 C 3")}},
        // Associations whose account the plan lacks say which account they hold (the last case: they
        // stay).
        {"AssociationsOfAccountsThePlanLacks",
         [&] {
             // Bank 009 now has an association, but to account 7777, which the plan does not hold.
             // The row stays "?" as if there were none, and the warning gains a last line that
             // names the account.
             c().exec(QStringLiteral("INSERT INTO CPGBANCO_ASSOC (BA_BAN, BA_PCO, BA_CON) VALUES (?, ?, ?)"),
                      {QStringLiteral("009"), CashBooks::kPlan, QStringLiteral("7777")});
             insertSupplierAccount(
                 c(), QStringLiteral("001"), PayablesBooks::kUnassociatedSupplier, CashBooks::kPlan, "7778");
             insertCashMovement(c(), noBank);
             insertInstalment(c(), noSupplier);
         },
         {QStringLiteral("Documento : REC-9") + crlf + QStringLiteral("Banco     : 009") + crlf +
              QStringLiteral("Entrada   : 05/01/2024") + crlf +
              QStringLiteral("< Associação da Conta Banco não encontrada.") + crlf +
              QStringLiteral("A associação indica a conta 7777, que não existe no plano %1.").arg(CashBooks::kPlan),
          QStringLiteral("Fornecedor: A-0002") + crlf + QStringLiteral("Documento : NF-1") + crlf +
              QStringLiteral("Entrada   : 07/01/2024") + crlf +
              QStringLiteral("< Associação da Conta Fornecedor não encontrada.>") + crlf +
              QStringLiteral("A associação indica a conta 7778, que não existe no plano %1.").arg(CashBooks::kPlan)},
         {QStringLiteral("?  100.00 D 1"),
          QStringLiteral("* 3101 100.00 C 1"),
          QStringLiteral("* 4101 500.00 D 2"),
          QStringLiteral("?  500.00 C 2")}},
    };
    for (const auto& k : cases) {
        // Only the movement tables are emptied. Associations inserted by a case survive into the
        // next one, so a new case that expects bank 009 or the unassociated supplier to have none
        // must go before the last.
        for (const char* table : {"CPGCAIXA", "CPGTRANS", "CPGDOCUM", "CPGVALORES_DETALHES"})
            c().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        messages.clear();
        k.insert();
        const Preview p = build(request());
        EXPECT_EQ(messages, k.messages) << k.name;
        EXPECT_EQ(describe(p), k.rows) << k.name;
        // A row without an account gets no history in this mode, whatever its template. Mode 1
        // below differs: there such a row keeps a text.
        for (const PreviewRow& row : p.rows) {
            if (row.account.isEmpty()) {
                EXPECT_TRUE(row.history.isEmpty()) << k.name;
            }
        }
    }
}

// The financial accounts are the finance company's and the banks the movement's company's: the
// fixture holds both codes under companies "001" and "002", and each movement is listed once.
TEST_F(PayablesPreview, CodesUnderTwoCompaniesListEachMovementOnce)
{
    insertCashMovement(c(), usualReceipt());
    insertCashMovement(c(), usualFee(QStringLiteral("PG-1"), std::nullopt));
    // Two rows for the receipt and two for the fee. A lookup that matched a code without its
    // company would find it under both and list the movement twice.
    EXPECT_EQ(build(request()).rows.size(), 4);

    // The same fee, now settling NF-5 for a supplier, so that mode 1 lists it. The older movements
    // are deleted first and the check is repeated, because the mode reads the movements by another
    // rule.
    CashMovementRow supplierPayment = usualFee(QStringLiteral("PG-1"), QStringLiteral("NF-5"));
    supplierPayment.supplier = PayablesBooks::kSupplier;
    c().exec(QStringLiteral("DELETE FROM CPGCAIXA"));
    insertCashMovement(c(), supplierPayment);
    setPaymentsMode(c(), QStringLiteral("1"));
    EXPECT_EQ(describe(build(request())),
              (QStringList {QStringLiteral("* 2101 40.00 D 1"), QStringLiteral("* 1101 40.00 C 1")}));
}

TEST_F(PayablesPreview, ARetainedValueOfNoKnownSideIsACreditThatTheSupplierPays)
{
    // Kind OU gets the side "X", which is neither debit nor credit; DS gets a proper "D". Having
    // both on one payment shows the two treatments side by side.
    insertValueKind(
        c(), QStringLiteral("OU"), CashBooks::kPlan, PayablesBooks::kRetainedAccount, 1, QStringLiteral("X"));
    insertValueKind(c(), QStringLiteral("DS"), CashBooks::kPlan, CashBooks::kRevenueAccount, 1, QStringLiteral("D"));
    const InstalmentRow paid = usualPayment();
    insertInstalment(c(), paid);
    insertInstalmentValue(c(), paid, QStringLiteral("OU"), Currency::fromUnits(7));
    insertInstalmentValue(c(), paid, QStringLiteral("DS"), Currency::fromUnits(2));
    const Preview p = build(request());
    // 1015.00 paid: the supplier's debit adds the credit 7.00 and leaves out the debit 2.00.
    EXPECT_EQ(describe(p),
              (QStringList {QStringLiteral("* 3101 2.00 D 5"),
                            QStringLiteral("* 2102 7.00 C 5"),
                            QStringLiteral("* 2101 1020.00 D 3"),
                            QStringLiteral("* 1101 1015.00 C 3")}));
    // Debits are 2.00 + 1020.00 and credits 7.00 + 1015.00, so both sides reach 1022.00. If the
    // 2.00 were not left out of the supplier's debit, the entry would not balance.
    EXPECT_EQ(p.totals.deb, Currency::fromUnits(1022));
    EXPECT_EQ(p.totals.cre, Currency::fromUnits(1022));
    // The value without a known side counts as a credit for the template too, not just for the
    // amount.
    EXPECT_EQ(p.rows[1].history, QStringLiteral("PAG C"));
}

TEST_F(PayablesPreview, ModeOneListsPendingPaymentMovementsWithASupplierAccount)
{
    setPaymentsMode(c(), QStringLiteral("1"));
    insertSupplier(c(), QStringLiteral("B-0003"), QStringLiteral("FORNECEDOR SEM CONTA"));
    // B-0003 has an association, but account 9999 gives no usable account. That is a different
    // case from A-0002, which has no association at all: B-0003's movement is listed with a "?"
    // row, A-0002's is not listed.
    insertSupplierAccount(
        c(), QStringLiteral("001"), QStringLiteral("B-0003"), CashBooks::kPlan, QStringLiteral("9999"));
    // All four parameters have the same type, so the compiler will not notice swapped arguments:
    // the order is document, bank, account, supplier. The supplier is what mode 1 looks up for the
    // debit row.
    const auto movement = [](const char* document, const char* bank, const char* account, const char* supplier) {
        CashMovementRow m = usualFee(QString::fromLatin1(document), QStringLiteral("NF-5"));
        m.date = QDate(2024, 1, 10);
        m.bank = QString::fromLatin1(bank);
        m.account = QString::fromLatin1(account);
        m.supplier = QString::fromLatin1(supplier);
        m.amount = Currency::fromUnits(200);
        return m;
    };
    CashMovementRow paid = movement("PG-10", "001", "00003", "A-0001");
    paid.cheque = QStringLiteral("123");
    insertCashMovement(c(), paid);
    insertCashMovement(c(), movement("PG-11", "CX1", "00004", "A-0001")); // cash box, C_INTEGRA "1"
    insertCashMovement(c(), movement("PG-12", "CX1", "00003", "A-0001")); // cash box, C_INTEGRA "0"
    insertCashMovement(c(), movement("PG-13", "001", "00001", "A-0001")); // a receipt account
    insertCashMovement(c(), movement("PG-14", "001", "00003", "A-0002")); // no supplier association
    CashMovementRow integrated = movement("PG-15", "001", "00003", "A-0001");
    integrated.flag = QStringLiteral("S");
    insertCashMovement(c(), integrated);
    CashMovementRow missing = movement("PG-16", "001", "00003", "B-0003");
    // An amount unlike the 200.00 of the others, so that this movement can be recognised in the
    // rows and in the difference.
    missing.amount = Currency::fromUnits(50);
    insertCashMovement(c(), missing);

    const Preview p = build(request());
    // Of the seven movements three remain: PG-10, PG-16 and PG-11, in that order. The cash box
    // movement comes after both movements of bank 001, although its document number lies between
    // theirs.
    EXPECT_EQ(describe(p),
              (QStringList {QStringLiteral("* 2101 200.00 D 1"),
                            QStringLiteral("* 1101 200.00 C 1"),
                            QStringLiteral("?  50.00 D 1"),
                            QStringLiteral("* 1101 50.00 C 1"),
                            QStringLiteral("* 2101 200.00 D 1"),
                            QStringLiteral("* 1101 200.00 C 1")}));
    // Unlike the missing associations above, the "?" row of this mode is not reported through the
    // callback.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(p.totals.deb, Currency::fromUnits(450));
    EXPECT_EQ(p.totals.cre, Currency::fromUnits(450));
    // The difference is not debit minus credit, which would be zero here. Both totals count the
    // "?" row (200 + 50 + 200 = 450), and the difference equals the 50.00 of the row that has no
    // account.
    EXPECT_EQ(p.totals.dif, Currency::fromUnits(50));
    // Histories from the receipts' debit template; the row without account keeps the text that
    // names the other row's account.
    EXPECT_EQ(p.rows[0].history, QStringLiteral("REC D"));
    // The text is the template "REC D", then the payable NF-5 that the movement settles, then
    // BANCO, the description of account 1101 in the credit row of the same movement.
    EXPECT_EQ(p.rows[2].history, QStringLiteral("REC D Num: NF-5 BANCO"));
    EXPECT_EQ(p.rows[0].sources, QList<integration::SourceKey> {payablesCashKey(paid)});
    EXPECT_EQ(p.rows[1].sources, p.rows[0].sources);
}

TEST_F(PayablesPreview, ModeOneFillsAsManyRowsAsItNeeds)
{
    setPaymentsMode(c(), QStringLiteral("1"));
    // Seven movements give fourteen rows, a debit and a credit each. The numbers stay below ten so
    // that text order and numeric order agree and PG-7 comes last.
    for (int i = 1; i <= 7; ++i) {
        CashMovementRow m = usualFee(QString());
        m.document = QStringLiteral("PG-%1").arg(i);
        m.supplier = PayablesBooks::kSupplier;
        insertCashMovement(c(), m);
    }
    const Preview p = build(request());
    // The size is asserted because the next line reads the last index, 13, which is the credit row
    // of PG-7.
    ASSERT_EQ(p.rows.size(), 14);
    EXPECT_EQ(p.rows[13].cells.value(integration::payables::DocumentColumn), QStringLiteral("PG-7"));
}

TEST_F(PayablesPreview, OtherModesAndCompaniesWithoutParametersBuildNothing)
{
    insertUsualMovements();
    // The movements are there and pending, so an empty result can only come from the mode.
    setPaymentsMode(c(), QStringLiteral("3"));
    Preview p = build(request());
    EXPECT_TRUE(p.rows.isEmpty());
    EXPECT_EQ(p.totals, integration::PreviewTotals());

    // The mode is moved off 3 before the parameter row is deleted; otherwise the second empty
    // result could still be owed to mode 3.
    setPaymentsMode(c(), QStringLiteral("2"));
    c().exec(QStringLiteral("DELETE FROM CTBPARA2 WHERE C_COD = '001'"));
    p = build(request());
    EXPECT_TRUE(p.rows.isEmpty());
    // The list was not cleared in between, so this covers both builds: neither reports a warning.
    EXPECT_TRUE(messages.isEmpty());
}

TEST(PayablesHistory, TemplatesReplaceEachPlaceholderInAnyCaseEveryTime)
{
    PreviewRow row;
    // The stray spaces here, in the description and in the supplier's name check that values are
    // trimmed before they are put in. "[CON] [DES]" must give "2101 FORNECEDORES", with the
    // template's single space between the two.
    row.account = QStringLiteral("2101 ");
    row.description = QStringLiteral(" FORNECEDORES");
    row.side = QStringLiteral("C");
    using namespace integration::payables;
    row.cells = {{SupplierColumn, QStringLiteral("A-0001")},
                 {NameColumn, QStringLiteral("FORNECEDOR UM ")},
                 {DocumentColumn, QStringLiteral("NF-1")},
                 {OwnDescriptionColumn, QStringLiteral("COMPRA")},
                 {EventColumn, QStringLiteral("2")}};
    integration::PayablesTemplates templates;
    // The last case has no placeholder and 201 characters: expansion must return it whole. Any
    // shortening belongs to a later step, such as the work table's limit tested below.
    const struct
    {
        QString event;
        QString side;
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("2"), QStringLiteral("C"), QStringLiteral("[doc] [Nom]"), QStringLiteral("NF-1 FORNECEDOR UM")},
        {QStringLiteral("2"), QStringLiteral("C"), QStringLiteral("[DOC]-[doc]"), QStringLiteral("NF-1-NF-1")},
        {QStringLiteral("2"),
         QStringLiteral("C"),
         QStringLiteral("[CON] [DES] [HIS] [FOR]"),
         QStringLiteral("2101 FORNECEDORES COMPRA A-0001")},
        {QStringLiteral("2"), QStringLiteral("C"), QStringLiteral("SEM MARCAS"), QStringLiteral("SEM MARCAS")},
        {QStringLiteral("5"), QStringLiteral("D"), QString(201, QLatin1Char('X')), QString(201, QLatin1Char('X'))},
    };
    // The template slot that each case should use, in step with the cases, so a new case needs an
    // entry here as well. Event 2 on the credit side reads slot 3; event 5 on the debit side reads
    // slot 4, the one for a payment's debit.
    const int slot[] = {3, 3, 3, 3, 4};
    int i = 0;
    for (const auto& k : cases) {
        // All the other slots hold a different text, so choosing the wrong one gives "OUTRO" and
        // fails, rather than passing by chance with an empty template.
        templates.fill(QStringLiteral("OUTRO"));
        templates[std::size_t(slot[i++])] = k.text;
        row.cells[EventColumn] = k.event;
        row.side = k.side;
        EXPECT_EQ(integration::ExpandHistoryTemplate(row, templates), k.expected) << k.text.toStdString();
    }
}

// The printed preview: each printing replaces only its company's rows, writes every row with an
// account ("?" included), and the summary totals the "*" rows.
TEST_F(PayablesPreview, PrintingRefillsTheCompanysRowsAndTotalsTheRowsToPost)
{
    const auto row = [](const char* mark, const char* account, qint64 units, const char* side, QString history) {
        PreviewRow r;
        r.mark = QString::fromLatin1(mark);
        r.account = QString::fromLatin1(account);
        r.description = QStringLiteral(" CONTA ") + r.account;
        r.amount = Currency::fromUnits(units);
        r.side = QString::fromLatin1(side);
        r.history = std::move(history);
        return r;
    };
    // 120 characters to keep and 30 to lose: the trailing X's make it visible if the stored
    // history is cut too late, and the count of H's if it is cut too early.
    const QString longHistory = QString(120, QLatin1Char('H')) + QString(30, QLatin1Char('X'));
    // Four rows have an account and one has none. The two "?" rows test different things: 2102
    // must be written but left out of the summary, and the one without an account must not be
    // written at all.
    const QList<PreviewRow> rows = {row("*", "4101", 1000, "D", longHistory),
                                    row("*", "2101", 600, "C", QStringLiteral(" PAGAR ")),
                                    row("*", "1101", 300, "C", {}),
                                    row("?", "2102", 15, "C", {}),
                                    row("?", "", 15, "D", {})};
    const integration::PaymentsPrinting other {
        QStringLiteral("002"), kEndOfJanuary, kJanuary, kEndOfJanuary, QStringLiteral("007"), QStringLiteral("CP")};
    // Company 002 is filled first, so that the later printings of company 001 could wrongly remove
    // its row.
    integration::RefillPaymentsWorkTable(c(), other, rows.mid(0, 1));
    const integration::PaymentsPrinting printing {
        QStringLiteral("001"), kEndOfJanuary, kJanuary, kEndOfJanuary, QStringLiteral("003"), QStringLiteral("CP")};
    // A first printing with two rows. The next one must replace them: if they stayed, the count
    // for company 001 would be 6 instead of 4.
    integration::RefillPaymentsWorkTable(c(), printing, rows.mid(0, 2));
    const QList<integration::PaymentsWorkRow> written = integration::RefillPaymentsWorkTable(c(), printing, rows);

    // The returned list holds what was written, not what was passed in: five rows went in and the
    // one without an account is missing.
    ASSERT_EQ(written.size(), 4);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTB_INT_PAGTO WHERE IP_EMP = '001'")).toInt(), 4);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTB_INT_PAGTO WHERE IP_EMP = '002'")).toInt(), 1);
    Query q = c().query(QStringLiteral("SELECT * FROM CTB_INT_PAGTO WHERE IP_EMP = '001' AND IP_CON = '4101'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("IP_TIP")), QStringLiteral("*"));
    EXPECT_EQ(q.date(QStringLiteral("IP_DAT")), kEndOfJanuary);
    EXPECT_EQ(q.date(QStringLiteral("IP_PE1")), kJanuary);
    EXPECT_EQ(q.date(QStringLiteral("IP_PE2")), kEndOfJanuary);
    EXPECT_EQ(q.text(QStringLiteral("IP_DOC")), QStringLiteral("003"));
    EXPECT_EQ(q.text(QStringLiteral("IP_LOT")), QStringLiteral("CP"));
    EXPECT_EQ(q.text(QStringLiteral("IP_DES")), QStringLiteral("CONTA 4101"));
    EXPECT_EQ(q.text(QStringLiteral("IP_HIS")), QString(120, QLatin1Char('H')));
    // Rounded to cents before comparing, so the check does not depend on how exactly the database
    // column returns the amount.
    EXPECT_EQ(q.money(QStringLiteral("IP_VLR")).roundedToCents(), Currency::fromUnits(1000));
    EXPECT_EQ(q.text(QStringLiteral("IP_D_C")), QStringLiteral("D"));

    // The report takes a company name, a date and the written rows. The document date, period,
    // document and lot in its summary reach it through those rows, which matters when there are
    // none.
    integration::Tqr_int_pagto report({QStringLiteral("EMPRESA TESTE LTDA"), QDate(2024, 2, 1), written});
    const report::PageModel pages = report.report().layout();
    ASSERT_EQ(pages.pages.size(), 1);
    const auto& page = pages.pages.front();
    const auto details = page.bandsNamed(QStringLiteral("detalhes"));
    ASSERT_EQ(details.size(), 4);
    // The detail bands follow the order of the rows passed in, so index 0 is the debit of 4101 and
    // index 3 the "?" credit of 2102. Each amount fills only the column of its side.
    EXPECT_EQ(details[0].text(QStringLiteral("IP_HIS")), QString(120, QLatin1Char('H')));
    EXPECT_EQ(details[0].text(QStringLiteral("debito")), QStringLiteral("1,000.00"));
    EXPECT_TRUE(details[0].text(QStringLiteral("credito")).isEmpty());
    EXPECT_EQ(details[3].text(QStringLiteral("credito")), QStringLiteral("15.00"));
    const auto summary = page.bandsNamed(QStringLiteral("QRBand2"));
    ASSERT_EQ(summary.size(), 1);
    QStringList values;
    // The eight cells are compared as one list. The last three are debit, credit and difference
    // over the "*" rows: 1,000.00, then 600 + 300 = 900.00, then 100.00. The 15.00 of the "?" row
    // is printed as a detail but not added; with it the credit would be 915.00.
    for (int i = 1; i <= 8; ++i)
        values << summary[0].text(QStringLiteral("valor%1").arg(i));
    EXPECT_EQ(values,
              (QStringList {QStringLiteral("31/01/2024"),
                            QStringLiteral("01/01/2024 até 31/01/2024"),
                            QStringLiteral("003"),
                            QStringLiteral("CP"),
                            QStringLiteral(" "),
                            QStringLiteral("1,000.00"),
                            QStringLiteral("900.00"),
                            QStringLiteral("100.00")}));
    const auto header = page.bandsNamed(QStringLiteral("QRBand1"));
    ASSERT_EQ(header.size(), 1);
    EXPECT_EQ(header[0].text(QStringLiteral("empresa")), QStringLiteral("EMPRESA TESTE LTDA"));
    EXPECT_EQ(header[0].text(QStringLiteral("subtitulo")), QStringLiteral("INTEGRACAO DE PAGAMENTO EFETUADOS"));
    EXPECT_EQ(header[0].text(QStringLiteral("pagina")), QStringLiteral("1"));
}

// With no rows the report has nowhere to take the date, period, document and lot from. It still
// lays out one page with its summary band, and all eight cells must be blank rather than show
// zeros or an invalid date.
TEST_F(PayablesPreview, AnEmptyPrintingLeavesTheValueBlockEmpty)
{
    const integration::PaymentsPrinting printing {
        QStringLiteral("001"), kEndOfJanuary, kJanuary, kEndOfJanuary, QStringLiteral("003"), QStringLiteral("CP")};
    const auto written = integration::RefillPaymentsWorkTable(c(), printing, {});
    EXPECT_TRUE(written.isEmpty());
    integration::Tqr_int_pagto report({QStringLiteral("EMPRESA TESTE LTDA"), QDate(2024, 2, 1), written});
    const report::PageModel pages = report.report().layout();
    ASSERT_EQ(pages.pages.size(), 1);
    EXPECT_TRUE(pages.pages.front().bandsNamed(QStringLiteral("detalhes")).isEmpty());
    const auto summary = pages.pages.front().bandsNamed(QStringLiteral("QRBand2"));
    ASSERT_EQ(summary.size(), 1);
    for (int i = 1; i <= 8; ++i)
        EXPECT_TRUE(summary[0].text(QStringLiteral("valor%1").arg(i)).isEmpty()) << i;
}

// A fresh company has no document type to exclude: C_TIP_DOC NULL or empty excludes nothing, so
// every instalment is offered for its provision, on both databases.
TEST_F(PayablesPreview, NoExcludedDocumentTypeOffersEveryInstalment)
{
    insertInstalment(c(), usualProvision());
    const QStringList expected = {QStringLiteral("* 4101 500.00 D 2"), QStringLiteral("* 2101 500.00 C 2")};
    // The first value is a null string variant, the second an empty string that is not null. In
    // SQL a comparison with NULL is not true, so a plain "differs from the excluded type" filter
    // would drop all the instalments in the first case while working in the second.
    for (const QVariant& excluded : {QVariant(QMetaType::fromType<QString>()), QVariant(QStringLiteral(""))}) {
        c().exec(QStringLiteral("UPDATE CTBPARA2 SET C_TIP_DOC = ? WHERE C_COD = '001'"), {excluded});
        // Provisions only, so the two expected rows are the whole preview and nothing else can
        // hide a missing instalment.
        const integration::PayablesKinds kinds {false, true, false, false, false};
        messages.clear();
        EXPECT_EQ(describe(build(request(kinds))), expected) << (excluded.isNull() ? "NULL" : "empty");
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    }
    // Reads the column back after the last update to confirm that the build really ran without an
    // excluded type; null and empty both pass, as either may come back.
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT C_TIP_DOC FROM CTBPARA2 WHERE C_COD = '001'")).toString().isEmpty());
}

} // namespace
