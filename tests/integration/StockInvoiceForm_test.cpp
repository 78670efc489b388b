/*
 * Tests the stock entries form from search to posting, along with its printed preview and its
 * field checks. The usual path is to insert invoices, type the date and period, search, perhaps
 * remove or group rows, and post. The checks then read the journal lines, balances, entries book,
 * links and invoice flags from the database. The fixture keeps the inserted invoices in a list,
 * from which the checks take their keys, and catches printed reports as page layouts. A posting
 * clears the debit history, so a second search in the same test has to fill it again.
 */
#include "ReclassForm.h"
#include "StockInvoiceBooks.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/XStringGrid.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "integration/I_entra.h"
#include "integration/IntegrationForms.h"
#include "integration/StockInvoicePosting.h"
#include "integration/uqr_int_nf.h"
#include "journal/ReverseJournalDocument.h"
#include "platform/Dialogs.h"
#include "registers/LookupAnswers.h"
#include "registers/ReportDialog.h"

#include "support/Builders.h"
#include "support/RefData.h"
#include "support/Session.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;
using namespace testintegration;

namespace {

// The first message shown when a posting fails. It is compared in full, so its line ends and
// spaces count.
const QString kHandler = QStringLiteral("ATENÇÃO\r\n\r\nOperação inválida !\r\nRegistro possui dependências.");

// Fixture for the stock entries form, logged in to company "001". Dialog texts go to rec and
// printed layouts to pages. Tests fill invoices with what they insert, because
// expectNothingWritten and several loops check just the invoices in that list.
class StockInvoiceForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buildStockInvoiceBooks(c());
        session.switchCompany(QStringLiteral("001"));
        // The runner takes the place of the print step and stores the layout. It captures this, so
        // TearDown has to replace it before the fixture is destroyed.
        registers::ReportDialog::setReportRunnerForTests(
            [this](report::ReportForm& form, const report::PrintChoices&) { pages.append(form.report().layout()); });
    }
    void TearDown() override { registers::ReportDialog::setReportRunnerForTests({}); }

    Connection& c() { return session.connection(); }

    // The caller owns the form and nothing here enters it in the form registry; a test that needs
    // it found by name has to register it and take it out again.
    std::unique_ptr<TT_i_entra> openForm()
    {
        auto form = std::make_unique<TT_i_entra>();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    // The document of 15/01/2024 over January, each exit run as leaving the edit runs it.
    static void typeDocument(TT_i_entra& f)
    {
        f.c.dat->setText(QStringLiteral("15/01/2024"));
        f.cycle->datExit(f.c.dat);
        f.c.d1->setText(QStringLiteral("01/01/2024"));
        f.cycle->datExit(f.c.d1);
        f.c.d2->setText(QStringLiteral("31/01/2024"));
        f.cycle->datExit(f.c.d2);
    }
    // Types an account and runs the exit handler shared by both account edits, which tells them
    // apart by the edit it is given. Without that call the account is neither checked nor
    // described.
    static void typeAccount(TT_i_entra& f, TTextEdit* edit, const char* code)
    {
        edit->setText(QString::fromLatin1(code));
        f.contaExit(edit);
    }
    // Selects by the code at the start of the item's text. If no item starts with it, the
    // selection stays as it was and nothing fails, so a test should check the result where that
    // matters.
    static void chooseWarehouse(TT_i_entra& f, const char* code)
    {
        for (int i = 0; i < f.todos_os_almox->count(); ++i) {
            if (f.todos_os_almox->itemText(i).startsWith(QString::fromLatin1(code)))
                f.todos_os_almox->setCurrentIndex(i);
        }
    }

    // Alfa's 123 of 1000.00 at 12.00 with 120.00 of ICMS to recover, and Beta's service invoice 124 of
    // 500.00 whose items the stock module holds.
    void insertTwoInvoices()
    {
        StockInvoiceRow alfa = alfaInvoice(QStringLiteral("123"), Currency::fromUnits(1000));
        // The figures belong together: 12% of 1000.00 is 120.00. With recovery on, the ICMS gives
        // this invoice a debit and a credit line besides its two value lines.
        alfa.rate = Currency::fromUnits(12);
        alfa.recoverIcms = QStringLiteral("S");
        alfa.icms = Currency::fromUnits(120);
        StockInvoiceRow beta = alfaInvoice(QStringLiteral("124"), Currency::fromUnits(500));
        beta.supplier = StockInvoiceBooks::kBeta;
        beta.materialOrService = 1;
        // Assigned before the inserts, so the list holds both invoices in preview order: Alfa's
        // rows come first, Beta's after them.
        invoices = {alfa, beta};
        for (const StockInvoiceRow& r : invoices)
            insertStockInvoice(c(), r);
        insertStockInvoiceItem(c(), beta, QStringLiteral("M1"), Currency::fromUnits(1), Currency::fromUnits(500));
    }

    // Reads the January debit or credit of an account for company "001", branch "000", year 2024,
    // the month in which typeDocument dates the document.
    Currency january(const QString& account, bool debit)
    {
        return balanceColumn(c(),
                             QStringLiteral("001"),
                             QStringLiteral("000"),
                             2024,
                             account,
                             debit ? QStringLiteral("S_DEB01") : QStringLiteral("S_CRE01"));
    }
    qint64 count(const QString& sql, const QVariantList& params = {}) { return c().scalar(sql, params).toLongLong(); }
    // Counts the links that carry the invoice's full key. The warehouse is part of it, so an
    // invoice with the same supplier and number elsewhere isn't counted.
    qint64 linksOf(const StockInvoiceRow& r)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM CTBDOCUM_INTEGRADOS WHERE TABELAS = 'ESTENTRA' AND T_EMP = ? "
                                    "AND T_ALM = ? AND T_TIP = '0' AND T_FOR = ? AND T_DOC = ?"),
                     {r.company, r.warehouse, r.supplier, r.document});
    }
    // Checks that a failed posting left no trace. The balances are tested for zero amounts and not
    // for absent rows, because the books insert a balance row per account beforehand. The flags
    // are checked for the invoices in the list, so it must be filled first.
    void expectNothingWritten()
    {
        for (const char* table : {"CTBDOCUM", "CTBLANC2", "CTBENTRA", "CTBENTRA_INTEGRADAS", "CTBDOCUM_INTEGRADOS"})
            EXPECT_EQ(countRows(c(), QString::fromLatin1(table)), 0) << table;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTBSALD2 WHERE S_DEB01 <> 0 OR S_CRE01 <> 0")), 0);
        for (const StockInvoiceRow& r : invoices)
            EXPECT_EQ(stockInvoiceFlag(c(), r), QStringLiteral("N")) << r.document.toStdString();
    }

    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    QList<StockInvoiceRow> invoices;
    QList<report::PageModel> pages;
};

// Follows the whole life of a posting: opened from the menu, searched, printed, posted, searched
// again and reversed. The steps build on each other; the reversal, for example, needs the links
// and the book row that the posting wrote.
TEST_F(StockInvoiceForm, FromTheMenuTheInvoicesPreviewPrintAndPostWithTheirBookRows)
{
    setStockParameters(c(), QStringLiteral("S"), QStringLiteral("0"), QStringLiteral("E"), QStringLiteral("S"));
    insertTwoInvoices();
    // The same supplier and number in another warehouse, integrated long ago: not this posting's.
    StockInvoiceRow decoy = invoices.first();
    // Shares Alfa's supplier and number and differs by warehouse, so a flag or a reversal that
    // ignored the warehouse would touch this row too.
    decoy.warehouse = QStringLiteral("002");
    decoy.flag = QStringLiteral("S");
    insertStockInvoice(c(), decoy);

    integration::registerIntegrationForms();
    session.main().refreshMenuAvailability();
    QAction* item = session.main().menuAction(QStringLiteral("menu205"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Integração Entradas Estoque  ->  Lançam Contábeis"));
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    // The menu created this form, so the test takes it from the registry and holds a plain pointer
    // that it must not delete.
    auto* f = frame::instanceOf<TT_i_entra>(QStringLiteral("TT_i_entra"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Integração de Entradas de NF no Estoque => Lançamentos Contábeis"));
    EXPECT_FALSE(f->isModal());
    EXPECT_TRUE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(f->his->text(), QStringLiteral("NF [DOC] [NOM]"));
    EXPECT_EQ(f->his2->text(), QStringLiteral("FORN [FOR] NF [DOC]"));
    EXPECT_EQ(f->c.lot->text(), QStringLiteral("ES"));
    EXPECT_EQ(f->todos_os_almox->count(), 2); // "001" of every company, "002" of "001"
    // With the parameters set at the top of this test, grouping is off and the book model can be
    // chosen. Under the starting parameters it is the other way round, as the warehouse test
    // further down checks.
    EXPECT_FALSE(f->agr1->isEnabled());
    EXPECT_TRUE(f->modelo->isEnabled());

    typeDocument(*f);
    // The two ICMS accounts, for the debit and for the credit. Without them the ICMS lines have no
    // account and stay out of the work table, as the report test shows.
    typeAccount(*f, f->conta, "1201");
    typeAccount(*f, f->conta2, "2102");
    EXPECT_EQ(f->des_conta->text(), QStringLiteral("ICMS A RECUPERAR"));
    EXPECT_EQ(f->c.doc->text(), QStringLiteral("001"));
    ASSERT_TRUE(f->c.Procurar->isEnabled());
    f->c.Procurar->click();
    ASSERT_EQ(f->cycle->preview().rows.size(), 6);
    EXPECT_EQ(f->c.Lanca->cell(13, 1), QStringLiteral("NF 123 Alfa"));
    EXPECT_EQ(f->c.Lanca->cell(13, 2), QStringLiteral("FORN B-0001 NF 123"));
    // Debits are 1000.00 and 120.00 for Alfa and 500.00 for Beta, 1620.00 in all; the credits add
    // up to the same.
    EXPECT_EQ(f->c.deb->value(), Currency::fromUnits(1620));
    EXPECT_EQ(f->c.cre->value(), Currency::fromUnits(1620));
    EXPECT_EQ(f->qtd->value(), Currency::fromUnits(4)); // two credit lines, two ICMS lines
    EXPECT_FALSE(f->historico->isEnabled());
    EXPECT_FALSE(f->c.identificacao->isEnabled());

    // The printed preview before posting.
    f->Imprimir0->click();
    EXPECT_TRUE(f->tela_i->isVisible());
    EXPECT_TRUE(f->atual->isEnabled() && f->atual->isChecked());
    f->Imprimir->click();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_FALSE(f->tela_i->isVisible());
    // Printing first stores the six rows under IN_TIP '1'. The posting later stores its own six
    // under '0', so the two sets stand side by side.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTB_INT_NF WHERE IN_EMP = '001' AND IN_TIP = '1'")), 6);

    ASSERT_TRUE(f->c.Integrar->isEnabled());
    f->c.Integrar->click();
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();

    // One balanced document of six lines, on the accounts and their parents.
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT D_LOT FROM CTBDOCUM")).toString(), QStringLiteral("ES"));
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 6);
    // The amount expected on each posted account, also checked on its parents: 4101 takes 1000 +
    // 500 = 1500 in debit and 1201 takes 120.
    const struct
    {
        const char* account;
        bool debit;
        Currency amount;
    } balances[] = {{"4101", true, Currency::fromUnits(1500)},
                    {"1201", true, Currency::fromUnits(120)},
                    {"2101", false, Currency::fromUnits(1500)},
                    {"2102", false, Currency::fromUnits(120)}};
    for (const auto& b : balances) {
        QStringList accounts {QString::fromLatin1(b.account)};
        // The two credit accounts share their four parents, which therefore hold 1500 + 120 =
        // 1620, while 2101 and 2102 keep their own amounts. The debit accounts share none, so
        // their parents repeat the amount of the account itself.
        accounts << StockInvoiceBooks::parentsOf(accounts.first());
        for (const QString& a : accounts)
            EXPECT_EQ(january(a, b.debit),
                      a == QLatin1String("2111") || a == QLatin1String("2110") || a == QLatin1String("2100") ||
                              a == QLatin1String("2000")
                          ? Currency::fromUnits(1620)
                          : b.amount)
                << a.toStdString();
    }

    // One entries-book row: the supplier line of the type-0 invoice.
    ASSERT_EQ(countRows(c(), QStringLiteral("CTBENTRA")), 1);
    // The checks below read the columns by position, so a column added to this list belongs at its
    // end.
    Query book =
        c().query(QStringLiteral("SELECT E_NUM, E_FOR, E_ESP, E_SER, E_EST, E_VAL, E_CON, E_FIS, E_BDC, E_ALI, "
                                 "E_IMC, E_OUT, E_ANO, E_MES, E_DOC, E_SIT, E_FIL, E_DAT FROM CTBENTRA"));
    ASSERT_TRUE(book.next());
    EXPECT_EQ(book.text(0).trimmed(), QStringLiteral("123"));
    EXPECT_EQ(book.text(1), StockInvoiceBooks::kAlfa);
    EXPECT_EQ(book.text(2), QStringLiteral("01"));
    EXPECT_EQ(book.text(3), QStringLiteral("1"));
    EXPECT_EQ(book.text(4), QStringLiteral("SP"));
    EXPECT_EQ(book.money(5), Currency::fromUnits(1000));
    EXPECT_EQ(book.text(6), QStringLiteral("2101"));
    EXPECT_EQ(book.text(7), QStringLiteral("1102"));
    EXPECT_EQ(book.money(8), Currency());
    EXPECT_EQ(book.money(9), Currency::fromUnits(12));
    // The credited ICMS is 12% of 1000.00. The row comes from the supplier line; the ICMS lines
    // and Beta's type-1 invoice add none.
    EXPECT_EQ(book.money(10), Currency::fromUnits(120));
    EXPECT_EQ(book.money(11), Currency::fromUnits(1000)); // C_ICMS "S"
    EXPECT_EQ(book.integer(12), 2024);
    EXPECT_EQ(book.integer(13), 1);
    EXPECT_EQ(book.text(14), QStringLiteral("001"));
    EXPECT_EQ(book.text(15), QStringLiteral("N"));
    EXPECT_EQ(book.text(16), QStringLiteral("000"));
    // This is the date typed for the document, 15/01, and not 10/01, when the invoice entered the
    // stock.
    EXPECT_EQ(Query::asDate(book.value(17)), QDate(2024, 1, 15));

    // Each invoice flagged and linked once, as the row that was flagged.
    for (const StockInvoiceRow& r : invoices) {
        EXPECT_EQ(stockInvoiceFlag(c(), r), QStringLiteral("S")) << r.document.toStdString();
        EXPECT_EQ(linksOf(r), 1) << r.document.toStdString();
    }
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM_INTEGRADOS")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTBDOCUM_INTEGRADOS WHERE CTB_DOC = '001' AND CTB_LOT = 'ES' "
                                   "AND CTB_FIL = '000' AND CTB_ANO = 2024 AND CTB_MES = 1")),
              2);
    // The posted preview is the last integrated document; the printed one stays until printed again.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTB_INT_NF WHERE IN_EMP = '001' AND IN_TIP = '0'")), 6);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTB_INT_NF WHERE IN_EMP = '001' AND IN_TIP = '1'")), 6);
    EXPECT_TRUE(f->c.identificacao->isEnabled());
    EXPECT_TRUE(f->his->text().isEmpty());

    // A second run offers nothing; it needs a debit history first.
    typeDocument(*f);
    // The next free number is offered once 001 is taken. Procurar stays off until a debit history
    // is typed, since the posting emptied that field.
    EXPECT_EQ(f->c.doc->text(), QStringLiteral("002"));
    EXPECT_FALSE(f->c.Procurar->isEnabled());
    f->his->setText(QStringLiteral("NF [DOC]"));
    ASSERT_TRUE(f->c.Procurar->isEnabled());
    f->c.Procurar->click();
    // Both invoices now carry "S", so the same period offers no rows.
    EXPECT_TRUE(f->cycle->preview().rows.isEmpty());
    f->cycle->LimparClick();

    // Deleting the document makes exactly those invoices pending again and takes its book row.
    const journal::ReversalResult reversed =
        journal::ReverseJournalDocument(c(),
                                        {QStringLiteral("001"), QStringLiteral("000"), 2024, 1, QStringLiteral("001")},
                                        {StockInvoiceBooks::kPlan, QStringLiteral("9.9.99.99.9999")});
    EXPECT_EQ(reversed.entriesBookRows, 1);
    // Two links, one per invoice, lead the reversal back to the flags it resets. The decoy has no
    // link, so it keeps its "S" below.
    EXPECT_EQ(reversed.links, 2);
    for (const StockInvoiceRow& r : invoices)
        EXPECT_EQ(stockInvoiceFlag(c(), r), QStringLiteral("N")) << r.document.toStdString();
    EXPECT_EQ(stockInvoiceFlag(c(), decoy), QStringLiteral("S"));
    // The balance goes back to zero, so the reversal undoes the amounts as well as the document.
    EXPECT_EQ(january(QStringLiteral("4101"), true), Currency());
}

// The rows of one invoice removed from the preview: that invoice is neither flagged, linked nor in
// the entries book; the other is, and the removed one is offered again.
TEST_F(StockInvoiceForm, AnInvoiceWhoseRowsAreRemovedStaysOutOfThePosting)
{
    setStockParameters(c(), QStringLiteral("S"), QStringLiteral("0"), QStringLiteral("E"), QStringLiteral("N"));
    StockInvoiceRow beta = alfaInvoice(QStringLiteral("124"), Currency::fromUnits(500));
    beta.supplier = StockInvoiceBooks::kBeta;
    invoices = {alfaInvoice(QStringLiteral("123"), Currency::fromUnits(1000)), beta};
    for (const StockInvoiceRow& r : invoices)
        insertStockInvoice(c(), r);
    auto f = openForm();
    typeDocument(*f);
    f->cycle->ProcurarClick();
    ASSERT_EQ(f->cycle->preview().rows.size(), 4);
    const TXStringGrid* g = f->c.Lanca;
    // Finds Beta's first row by the supplier in column 6, or gives 0 when none is left. It is
    // called again before each removal, because a removal moves the rows below it up by one.
    const auto rowOfBeta = [g] {
        for (int r = 1; r < g->rowCount(); ++r) {
            if (g->cell(6, r) == StockInvoiceBooks::kBeta)
                return r;
        }
        return 0;
    };
    ReclassForm reclass;
    for (int i = 0; i < 2; ++i) {
        const int row = rowOfBeta();
        ASSERT_GT(row, 0) << i;
        reclass.removeRow(f->cycle, row);
    }
    EXPECT_EQ(rowOfBeta(), 0);
    ASSERT_EQ(f->cycle->preview().rows.size(), 2);
    // What remains is Alfa's pair, 1000.00 on each side, so the preview still balances after both
    // of Beta's rows are gone.
    EXPECT_EQ(f->c.deb->value(), Currency::fromUnits(1000));
    EXPECT_EQ(f->c.cre->value(), Currency::fromUnits(1000));

    f->cycle->IntegrarClick();
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 2);
    const struct
    {
        // Refers to the elements of invoices, so the list must not change while this table is in
        // use.
        const StockInvoiceRow& invoice;
        const char* flag;
        qint64 links;
        qint64 bookRows;
    } expected[] = {{invoices[0], "S", 1, 1}, {invoices[1], "N", 0, 0}};
    for (const auto& e : expected) {
        const std::string name = e.invoice.document.toStdString();
        EXPECT_EQ(stockInvoiceFlag(c(), e.invoice), QString::fromLatin1(e.flag)) << name;
        EXPECT_EQ(linksOf(e.invoice), e.links) << name;
        // The supplier alone identifies the book row here, because the two invoices have different
        // suppliers.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA WHERE E_FOR = ?"), {e.invoice.supplier}),
                  e.bookRows)
            << name;
    }
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBENTRA")), 1);

    typeDocument(*f);
    // The posting cleared the history, and Procurar is enabled again once there is one.
    f->his->setText(QStringLiteral("NF [DOC]"));
    ASSERT_TRUE(f->c.Procurar->isEnabled());
    f->c.Procurar->click();
    // Alfa is flagged by now, so the two rows offered are Beta's debit and credit.
    ASSERT_EQ(f->cycle->preview().rows.size(), 2);
    EXPECT_EQ(g->cell(6, 1), StockInvoiceBooks::kBeta);
    EXPECT_EQ(g->cell(7, 1).trimmed(), QStringLiteral("124"));
}

// Runs under the starting parameters, so the posting writes journal lines, a flag and a link but
// leaves the entries book empty. The invoice lies in warehouse "002", which is picked before the
// search.
TEST_F(StockInvoiceForm, WithoutTheBookParameterOnlyLinksAndFlagsTheInvoicesOfTheChosenWarehouse)
{
    StockInvoiceRow there = alfaInvoice(QStringLiteral("77"), Currency::fromUnits(300));
    there.warehouse = QStringLiteral("002");
    invoices = {there};
    insertStockInvoice(c(), there);
    auto f = openForm();
    EXPECT_TRUE(f->agr1->isEnabled());
    EXPECT_FALSE(f->modelo->isEnabled());
    EXPECT_FALSE(f->fis->isEnabled());
    chooseWarehouse(*f, "002");
    typeDocument(*f);
    f->cycle->ProcurarClick();
    ASSERT_EQ(f->cycle->preview().rows.size(), 2);
    f->cycle->IntegrarClick();
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 2);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBENTRA")), 0);
    EXPECT_EQ(stockInvoiceFlag(c(), there), QStringLiteral("S"));
    EXPECT_EQ(linksOf(there), 1);
    // The link carries the warehouse of the invoice itself, the value by which linksOf, and anyone
    // following the link back, finds it.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT T_ALM FROM CTBDOCUM_INTEGRADOS")).toString(), QStringLiteral("002"));
}

TEST_F(StockInvoiceForm, GroupedLinesPostEveryInvoiceTheyStandFor)
{
    insertStockInvoice(c(), alfaInvoice(QStringLiteral("1"), Currency::fromUnits(100)));
    insertStockInvoice(c(), alfaInvoice(QStringLiteral("2"), Currency::fromCents(5050)));
    // These copies serve as keys for the checks at the end, so their amounts can stay zero;
    // linksOf compares company, warehouse, supplier and document.
    invoices = {alfaInvoice(QStringLiteral("1"), Currency()), alfaInvoice(QStringLiteral("2"), Currency())};
    auto f = openForm();
    typeDocument(*f);
    f->cycle->ProcurarClick();
    ASSERT_EQ(f->cycle->preview().rows.size(), 4);
    // Grouping turns four rows into two: the debits 100.00 + 50.50 become one line of 150.50, and
    // so do the credits. The vacated row 3 is left blank.
    f->agr1->click();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Agrupamento Nível 1 Realizado com Sucesso !")});
    EXPECT_EQ(f->c.Lanca->cell(4, 1), QStringLiteral("150.50"));
    EXPECT_EQ(f->c.Lanca->cell(4, 2), QStringLiteral("150.5"));
    EXPECT_EQ(f->c.Lanca->cell(13, 1), QStringLiteral("NF [DOC] [NOM] DIVERSAS"));
    EXPECT_TRUE(f->c.Lanca->cell(1, 3).isEmpty());
    EXPECT_EQ(f->c.Lanca->rowCount(), 11);
    EXPECT_EQ(f->c.deb->value(), Currency::fromCents(15050)); // not recomputed

    rec->clear();
    f->cycle->IntegrarClick();
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    // Two journal lines are written for two invoices, yet each invoice must still get its own flag
    // and link. A grouped line therefore has to remember the keys of the rows it replaced.
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 2);
    for (const StockInvoiceRow& r : invoices) {
        EXPECT_EQ(stockInvoiceFlag(c(), r), QStringLiteral("S")) << r.document.toStdString();
        EXPECT_EQ(linksOf(r), 1) << r.document.toStdString();
    }
}

// Calls the book writer directly with hand-made rows, so amounts, rates and kinds can be tried
// that no search has to produce.
TEST_F(StockInvoiceForm, OnlyTheSupplierLineOfATypeZeroInvoiceWritesItsBookRow)
{
    // Builds a posted credit line for the supplier of a type-0 invoice, the kind that does write a
    // book row. The cases that must write none start from it and change one or two values.
    const auto supplierLine = [](Currency amount, const char* rate) {
        integration::PreviewRow r;
        r.mark = integration::kMarkPosted;
        r.kind = integration::StockSupplierLine;
        r.account = QStringLiteral("2101");
        r.side = QStringLiteral("C");
        r.amount = amount;
        r.cells = {{integration::stockcol::Supplier, StockInvoiceBooks::kAlfa},
                   {integration::stockcol::Number, QStringLiteral("55")},
                   {integration::stockcol::Cfop, QStringLiteral("1102")},
                   {integration::stockcol::Series, QStringLiteral("2")},
                   {integration::stockcol::State, QStringLiteral("SP")},
                   {integration::stockcol::Rate, QString::fromLatin1(rate)},
                   {integration::stockcol::MaterialOrService, QStringLiteral("0")}};
        return r;
    };
    // For 1000.00 at 12% the credited ICMS is 120.00. For 333.33 it is 39.9996, rounded to 40.00.
    // A rate of zero credits nothing but still writes the row. valueInOther puts the line's amount
    // in E_OUT, which is zero otherwise. Where rows is 0, the last two amounts aren't looked at.
    const struct
    {
        const char* name;
        integration::PreviewRow row;
        bool valueInOther;
        int rows;
        Currency credited;
        Currency other;
    } cases[] = {
        {"AtTwelvePercent",
         supplierLine(Currency::fromUnits(1000), "12.00"),
         true,
         1,
         Currency::fromUnits(120),
         Currency::fromUnits(1000)},
        {"RoundedToTheCent",
         supplierLine(Currency::fromCents(33333), "12.00"),
         false,
         1,
         Currency::fromCents(4000),
         Currency()},
        {"AtNoRate", supplierLine(Currency::fromUnits(1000), "0.00"), false, 1, Currency(), Currency()},
        {"TypeOne",
         [&] {
             // The lambda is called on the spot to give the altered row. Inserting under a key
             // that is already there replaces its value, so the type turns from 0 to 1.
             integration::PreviewRow r = supplierLine(Currency::fromUnits(1000), "12.00");
             r.cells.insert(integration::stockcol::MaterialOrService, QStringLiteral("1"));
             return r;
         }(),
         false,
         0,
         Currency(),
         Currency()},
        {"IcmsCredit",
         [&] {
             integration::PreviewRow r = supplierLine(Currency::fromUnits(120), "0.00");
             // The ICMS credit keeps type 0, so it is the kind of the line alone that keeps it out
             // of the book.
             r.kind = integration::StockIcmsLine;
             return r;
         }(),
         false,
         0,
         Currency(),
         Currency()},
    };
    const integration::LinkedDocument document {QStringLiteral("001"),
                                                QStringLiteral("001"),
                                                2024,
                                                1,
                                                QStringLiteral("007"),
                                                QDate(2024, 1, 15),
                                                QStringLiteral("ES")};
    for (const auto& k : cases) {
        // Empties the table first, so the row count and the single row read below belong to this
        // case.
        c().exec(QStringLiteral("DELETE FROM CTBENTRA"));
        {
            Transaction tx(c());
            // Of the model text "55 NF-e" just the leading "55" reaches E_ESP, as the check below
            // expects.
            integration::WriteStockEntriesBookRow(c(), k.row, document, {QStringLiteral("55 NF-e"), k.valueInOther});
            tx.commit();
        }
        ASSERT_EQ(countRows(c(), QStringLiteral("CTBENTRA")), k.rows) << k.name;
        // The cases without a book row end here, as there are no columns to read.
        if (k.rows == 0)
            continue;
        Query q = c().query(QStringLiteral("SELECT E_IMC, E_OUT, E_DOC, E_FIL, E_ESP, E_SER, E_BDC FROM CTBENTRA"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.money(0), k.credited) << k.name;
        EXPECT_EQ(q.money(1), k.other) << k.name;
        EXPECT_EQ(q.text(2), QStringLiteral("007")) << k.name;
        EXPECT_EQ(q.text(3), QStringLiteral("001")) << k.name;
        EXPECT_EQ(q.text(4), QStringLiteral("55")) << k.name;
        EXPECT_EQ(q.text(5), QStringLiteral("2")) << k.name;
        EXPECT_EQ(q.money(6), Currency()) << k.name;
    }
}

// The parameter names the table whose writes are made to fail; the rest comes from the form's own
// fixture.
class StockInvoiceFormFailure : public StockInvoiceForm, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(StockInvoiceFormFailure, AFailedWriteLeavesNoFlagLinkBookRowOrDocument)
{
    setStockParameters(c(), QStringLiteral("S"), QStringLiteral("0"), QStringLiteral("E"), QStringLiteral("N"));
    insertTwoInvoices();
    const QString table = QString::fromLatin1(GetParam());
    // The invoices are already in ESTENTRA and the posting merely flags them, so there the UPDATE
    // must fail; the other tables get new rows, so there it is the INSERT. The condition 1 = 1
    // holds for any row. This comes after insertTwoInvoices so that the set-up itself isn't
    // affected.
    failWritesWhen(c(),
                   table,
                   table == QLatin1String("ESTENTRA") ? QStringLiteral("UPDATE") : QStringLiteral("INSERT"),
                   QStringLiteral("1 = 1"));
    auto f = openForm();
    typeDocument(*f);
    f->cycle->ProcurarClick();
    ASSERT_EQ(f->cycle->preview().rows.size(), 6);
    QTest::mouseClick(f->c.Integrar, Qt::LeftButton);
    const QStringList shown = rec->texts();
    // Two messages are expected, and just the first is compared, with the general failure text.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.first(), kHandler);
    expectNothingWritten();
    // The preview and the button survive the failure, so the user can try again without a new
    // search.
    EXPECT_EQ(f->cycle->preview().rows.size(), 6);
    EXPECT_TRUE(f->c.Integrar->isEnabled());
}

// Four tables that one posting writes to. Failing each in turn shows that what was written before
// the failure is rolled back as well.
INSTANTIATE_TEST_SUITE_P(Tables,
                         StockInvoiceFormFailure,
                         ::testing::Values("CTBENTRA", "CTBENTRA_INTEGRADAS", "CTBDOCUM_INTEGRADOS", "ESTENTRA"));

TEST_F(StockInvoiceForm, TheWorkTableAndItsReport)
{
    insertTwoInvoices();
    auto f = openForm();
    // With the document's fields empty only the last integrated document can be printed: none yet.
    f->Imprimir0Click();
    EXPECT_FALSE(f->atual->isEnabled());
    EXPECT_TRUE(f->ultimo->isChecked());
    // The main panel is locked while the print choices are open and is released once the printing
    // is done, as checked further down.
    EXPECT_FALSE(f->principal->isEnabled());
    f->ImprimirClick();
    ASSERT_EQ(pages.size(), 1);
    ASSERT_EQ(pages[0].pages.size(), 1);
    const report::Page& empty = pages[0].pages.first();
    EXPECT_TRUE(empty.bandsNamed(QStringLiteral("detalhes")).isEmpty());
    const report::PlacedBand summary = empty.bandsNamed(QStringLiteral("QRBand2")).first();
    EXPECT_EQ(summary.text(QStringLiteral("rotulo0")), QStringLiteral("DATA DE LANCAMENTO...:"));
    EXPECT_EQ(summary.text(QStringLiteral("rotulo7")), QStringLiteral("DIFERENCA............:"));
    // The eight labels are printed even when there is no document; their values, valor0 to valor7,
    // stay empty.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(summary.text(QStringLiteral("valor%1").arg(i)).isEmpty()) << i;
    EXPECT_TRUE(f->principal->isEnabled());

    // The ICMS accounts are left blank on purpose, so Alfa's two ICMS lines have nowhere to go.
    typeDocument(*f);
    f->cycle->ProcurarClick();
    f->Imprimir0Click();
    ASSERT_TRUE(f->atual->isChecked());
    f->ImprimirClick();
    ASSERT_EQ(pages.size(), 2);
    const report::Page& current = pages[1].pages.first();
    EXPECT_EQ(current.bandsNamed(QStringLiteral("QRBand1")).first().text(QStringLiteral("titulo")),
              QStringLiteral("INTEGRACAO ENTRADAS DE NF => LANCAMENTOS CONTABEIS"));
    const QList<report::PlacedBand> details = current.bandsNamed(QStringLiteral("detalhes"));
    // The ICMS lines without accounts are not in the work table.
    ASSERT_EQ(details.size(), 4);
    EXPECT_EQ(details[0].text(QStringLiteral("IN_CON")), QStringLiteral("4101"));
    EXPECT_EQ(details[0].text(QStringLiteral("debito")), QStringLiteral("1,000.00"));
    EXPECT_TRUE(details[0].text(QStringLiteral("credito")).isEmpty());
    EXPECT_EQ(details[1].text(QStringLiteral("credito")), QStringLiteral("1,000.00"));
    const report::PlacedBand totals = current.bandsNamed(QStringLiteral("QRBand2")).first();
    // The summary values in the order valor0 to valor7. The totals are 1000 + 500 = 1500 on each
    // side, without the 120.00 of ICMS whose lines were left out.
    const QStringList values = {QStringLiteral("15/01/2024"),
                                QStringLiteral("01/01/2024 até 31/01/2024"),
                                QStringLiteral("001"),
                                QStringLiteral("ES"),
                                QStringLiteral(" "),
                                QStringLiteral("1,500.00"),
                                QStringLiteral("1,500.00"),
                                QStringLiteral("0.00")};
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(totals.text(QStringLiteral("valor%1").arg(i)), values[i]) << i;
    // IN_SEQ keeps the row's number in the preview, so the numbers run 1, 2, 5, 6: the gap at 3
    // and 4 is where the ICMS lines stood.
    Query seq = c().query(QStringLiteral("SELECT IN_SEQ, IN_CON, IN_D_C FROM CTB_INT_NF WHERE IN_TIP = '1' ORDER BY "
                                         "IN_SEQ"));
    QStringList rows;
    while (seq.next())
        rows << seq.text(0) + QLatin1Char(' ') + seq.text(1) + QLatin1Char(' ') + seq.text(2);
    EXPECT_EQ(rows,
              (QStringList {QStringLiteral("1 4101 D"),
                            QStringLiteral("2 2101 C"),
                            QStringLiteral("5 4101 D"),
                            QStringLiteral("6 2101 C")}));

    // The report carries the text export.
    EXPECT_TRUE(Tqr_int_nf(c(), {}).report().exports.text);
}

TEST_F(StockInvoiceForm, ChecksOfTheFormsOwnFields)
{
    auto f = openForm();
    const struct
    {
        const char* name;
        std::function<void()> act;
        QStringList messages;
        // The state expected after the action. In the three refused cases the field is empty; in
        // the accepted one, despite the name, it is the description that has been filled in.
        std::function<bool()> emptied;
    } cases[] = {
        {"SyntheticAccount",
         [&] { typeAccount(*f, f->conta, "1100"); },
         {QStringLiteral("Conta Contabil não permite Lançamento")},
         [&] { return f->conta->text().isEmpty() && f->des_conta->text().isEmpty(); }},
        {"UnknownAccount",
         [&] { typeAccount(*f, f->conta2, "8888"); },
         {QStringLiteral("Conta Contabil não encontrada")},
         [&] { return f->conta2->text().isEmpty(); }},
        {"ExitsCfop",
         [&] {
             f->fis->setText(QStringLiteral("5102"));
             f->fisExit();
         },
         {QStringLiteral("Categoria do CFOP não é de Entrada.")},
         [&] { return f->fis->text().isEmpty(); }},
        {"EntriesCfop",
         [&] {
             f->fis->setText(QStringLiteral("1102"));
             f->fisExit();
         },
         {},
         [&] { return f->des_fis->text() == QLatin1String("COMPRA PARA COMERCIALIZACAO"); }},
    };
    for (const auto& k : cases) {
        rec->clear();
        k.act();
        EXPECT_EQ(rec->texts(), k.messages) << k.name;
        EXPECT_TRUE(k.emptied()) << k.name;
    }

    // The lookups answer the form: accounts "4" and "5", both history templates "C".
    integration::registerIntegrationForms();
    // The answers below are given no form, so they reach this one through its registered name. The
    // registration is removed again before the form is destroyed, or the registry would keep a
    // dangling pointer.
    frame::setFormInstance(QStringLiteral("TT_i_entra"), f.get());
    registers::lookupAnswer(QStringLiteral("TTcco2"), QStringLiteral("5"))
        ->ok({{QStringLiteral("C_CO"), QStringLiteral("2102")}}, nullptr, nullptr);
    EXPECT_EQ(f->conta2->text(), QStringLiteral("2102"));
    EXPECT_EQ(f->cla_conta2->text(), QStringLiteral("2.1.01.01.0002"));
    registers::lookupAnswer(QStringLiteral("TThis2"), QStringLiteral("C"))
        ->ok(
            {{QStringLiteral("H_DE"), QStringLiteral("D [DOC]")}, {QStringLiteral("H_DE2"), QStringLiteral("C [DOC]")}},
            nullptr,
            nullptr);
    EXPECT_EQ(f->his->text(), QStringLiteral("D [DOC]"));
    EXPECT_EQ(f->his2->text(), QStringLiteral("C [DOC]"));
    frame::setFormInstance(QStringLiteral("TT_i_entra"), nullptr);

    // Without a warehouse nothing is posted.
    rec->clear();
    c().exec(QStringLiteral("DELETE FROM ESTALMOX"));
    // Runs the origin company's handler again, so the warehouse list is read anew from the table
    // that has just been emptied.
    f->empresa_origemClick();
    typeDocument(*f);
    f->cycle->IntegrarClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Nenhum almoxarifado associado a esta empresa.")});
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 0);
}

} // namespace

namespace {

// Showing the form again (a restore from minimised, the menu once more) keeps the origin company,
// warehouse and history templates the user set; only the first showing loads the defaults.
TEST_F(StockInvoiceForm, ShowingTheFormAgainKeepsWhatTheUserSet)
{
    auto form = openForm();
    // There must be a second warehouse, or choosing "002" could not differ from what the form
    // picks by itself.
    ASSERT_GT(form->todos_os_almox->count(), 1);
    const QString defaultHistory = form->his->text();
    chooseWarehouse(*form, "002");
    form->his->setText(QStringLiteral("NF [DOC] DO USUARIO"));
    form->his2->setText(QStringLiteral("FORN [FOR] DO USUARIO"));

    // Two ways to be shown again: back from minimised, and after being hidden. Loading the
    // defaults in either would overwrite the texts typed above.
    form->showMinimized();
    form->showNormal();
    form->hide();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(form->todos_os_almox->currentText().startsWith(QStringLiteral("002")));
    EXPECT_EQ(form->empresa_origem->currentText().left(3), QStringLiteral("001"));
    EXPECT_EQ(form->his->text(), QStringLiteral("NF [DOC] DO USUARIO"));
    EXPECT_EQ(form->his2->text(), QStringLiteral("FORN [FOR] DO USUARIO"));
    // The first showing did load a history, so the kept text isn't merely the result of defaults
    // that were never there.
    EXPECT_FALSE(defaultHistory.isEmpty());
}

// After Procurar the focus is on Integrar, so that Enter posts rather than clears; a search that
// finds nothing says so; after the posting the status line tells the document's number.
TEST_F(StockInvoiceForm, TheUserIsToldWhatTheSearchAndThePostingDid)
{
    auto form = openForm();
    typeDocument(*form);
    ASSERT_TRUE(form->c.Procurar->isEnabled());
    rec->clear();
    // No invoice has been inserted yet, so this search comes back empty and must say so.
    form->cycle->ProcurarClick();
    EXPECT_EQ(rec->texts(),
              QStringList {QStringLiteral("Nenhum movimento a integrar foi encontrado no período informado.")});
    form->cycle->LimparClick();

    insertTwoInvoices();
    typeDocument(*form);
    typeAccount(*form, form->conta, "1201");
    typeAccount(*form, form->conta2, "2102");
    rec->clear();
    form->cycle->ProcurarClick();
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(form->c.Integrar->isEnabled());
    // Asks the form which child holds its focus, and so doesn't depend on the window being the
    // active one on the desktop.
    EXPECT_EQ(form->focusWidget(), form->c.Integrar);
    form->cycle->IntegrarClick();
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CTBDOCUM")), 1);
    // This message goes to the main window's status bar and not to a dialog; 001 is the number of
    // the first document in these books.
    EXPECT_EQ(session.main().barra_de_status->currentMessage(), QStringLiteral("Documento Gravado sob o Nº 001"));
}

} // namespace
