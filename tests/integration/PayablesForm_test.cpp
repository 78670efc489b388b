/*
 * Drives the payables integration form from its menu item to the posted journal document and
 * checks each stage against the database. A test inserts cash movements, transfers or instalments,
 * types the document date and period, searches for pending movements, and then posts, edits or
 * prints the preview. Posting is judged by its traces: document lines, monthly balances, the flags
 * on the source rows and the links from document to source. Searching has to come before posting,
 * because the document is built from the preview. The fixture holds the database, the logged-in
 * session and a recorder of dialog texts that the tests share.
 */
#include "PayablesBooks.h"
#include "ReclassForm.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/XStringGrid.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "integration/I_saida.h"
#include "integration/IntegrationForms.h"
#include "journal/ReverseJournalDocument.h"
#include "platform/Dialogs.h"
#include "registers/LookupForm.h"
#include "registers/RegisterForms.h"
#include "registers/ReportDialog.h"

#include "support/Builders.h"
#include "support/Session.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace testsupport;
using namespace testintegration;

namespace {

// Compared as a whole with the first text recorded after a failed posting, so its line breaks and
// spacing are part of the expectation.
const QString kHandler = QStringLiteral("ATENÇÃO\r\n\r\nOperação inválida !\r\nRegistro possui dependências.");
// Has the shape of the classifiers used in the books, such as 1.1.1.01.01.002, and is handed to
// the journal reversal together with the plan.
const QString kMask = QStringLiteral("9.9.9.99.99.999");

// Gives each test a fresh set of books with company "001" selected. The helpers fall into two
// groups: those that bring the form to a searchable state, and those that read back what a posting
// wrote.
class PayablesForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The books must exist before the switch, because company "001" and its parameters are
        // among the rows the session then works with.
        buildPayablesBooks(c());
        session.switchCompany(QStringLiteral("001"));
        integration::registerIntegrationForms();
    }
    void TearDown() override
    {
        // Both runners are global and outlive the test. The lambdas installed by the tests capture
        // locals by reference, so one left in place would reach into a finished stack frame when a
        // later test opens a dialog or prints.
        frame::setModalRunnerForTests({});
        registers::ReportDialog::setReportRunnerForTests({});
    }

    Connection& c() { return session.connection(); }

    // The form as the menu item "Integração Financeiro/Contas a Pagar  ->  Lançam Contábeis" opens it.
    TT_i_saida* openFromMenu()
    {
        // Availability is recomputed before the item is looked up, so the enabled state checked
        // below belongs to the session as it stands now.
        session.main().refreshMenuAvailability();
        QAction* item = session.main().menuAction(QStringLiteral("menu208"));
        EXPECT_TRUE(item && item->isEnabled());
        if (item)
            item->trigger();
        // The form is fetched from the registry under its class name, since triggering the menu
        // item returns nothing. The function returns a value, so it cannot use ASSERT macros: it
        // reports failures with EXPECT and may return null, which callers have to test for.
        auto* form = frame::instanceOf<TT_i_saida>(QStringLiteral("TT_i_saida"));
        EXPECT_NE(form, nullptr);
        if (form) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        }
        return form;
    }

    static void typeDocument(TT_i_saida& f, const QString& date, const QString& from, const QString& to)
    {
        // Setting a text from code moves no focus, so the exit handler that would run when the
        // user leaves the field is called by hand after each one. The order is that of a user's
        // entry: document date, start of the period, end of the period.
        f.c.dat->setText(date);
        f.cycle->datExit(f.c.dat);
        f.c.d1->setText(from);
        f.cycle->datExit(f.c.d1);
        f.c.d2->setText(to);
        f.cycle->datExit(f.c.d2);
    }
    static void typeJanuary(TT_i_saida& f)
    {
        typeDocument(f, QStringLiteral("31/01/2024"), QStringLiteral("01/01/2024"), QStringLiteral("31/01/2024"));
    }

    void insertOneOfEachKind()
    {
        // Together these give 11 preview rows: two each for the receipt, transfer, provision and
        // fee, and three for the payment. The payment debits the supplier with 1030.00 and credits
        // the bank with 1015.00 (1000.00 plus 20.00 interest less 5.00 discount) and the retained
        // account with 15.00.
        insertCashMovement(c(), usualReceipt());
        insertTransfer(c(), usualTransfer());
        insertInstalment(c(), usualProvision());
        insertInstalment(c(), usualPayment());
        // The retained value is attached to the instalment through the same row description that
        // inserted it, so both calls must use usualPayment() for the keys to agree.
        insertInstalmentValue(c(), usualPayment(), QStringLiteral("IR"), Currency::fromUnits(15));
        insertCashMovement(c(), usualFee(QStringLiteral("PG-1")));
    }

    // One movement of each kind, the form opened from the menu with histories naming document and
    // source, the January document typed.
    TT_i_saida* openOneOfEachKindForJanuary()
    {
        insertOneOfEachKind();
        TT_i_saida* f = openFromMenu();
        if (f) {
            // With both placeholders in each text, a preview history shows which movement it came
            // from: the receipt's becomes "REC-1 RECEBIMENTO CLIENTE A". The texts are set before
            // the search, which is when the placeholders are filled in.
            for (QLineEdit* e : f->his)
                e->setText(QStringLiteral("[DOC] [HIS]"));
            typeJanuary(*f);
        }
        return f;
    }

    // The flags of the fixture's movements: receipt, transfer, provision (PROV, PAGT), payment (PROV,
    // PAGT), fee.
    QStringList flags()
    {
        // For the sources with a single flag, found by document alone. The text is trimmed so that
        // padding in the column cannot upset the comparison.
        const auto one = [this](const char* sql, const QVariantList& key) {
            return c().scalar(QString::fromLatin1(sql), key).toString().trimmed();
        };
        // The placeholder %1 takes the name of the flag column, which cannot be a bound parameter.
        // Supplier and document are bound as usual.
        const char* const instalment =
            "SELECT %1 FROM CPGDOCUM WHERE D_EMP = '001' AND D_FOR = ? AND D_DOC = ? AND D_PAR = 1";
        // The order is fixed, and tests compare the list as a whole or joined. After a complete
        // January posting it reads S, S, S, N, N, S, S: NF-1 has its provision flag set and NF-2
        // its payment flag, while the other flag of each stays "N".
        return {one("SELECT M_INTEG FROM CPGCAIXA WHERE M_DOC = ?", {usualReceipt().document}),
                one("SELECT T_INTEG FROM CPGTRANS WHERE T_DOC = ?", {usualTransfer().document}),
                c().scalar(QString::fromLatin1(instalment).arg(QStringLiteral("D_INTEG_PROV")),
                           {PayablesBooks::kSupplier, usualProvision().document})
                    .toString(),
                c().scalar(QString::fromLatin1(instalment).arg(QStringLiteral("D_INTEG_PAGT")),
                           {PayablesBooks::kSupplier, usualProvision().document})
                    .toString(),
                c().scalar(QString::fromLatin1(instalment).arg(QStringLiteral("D_INTEG_PROV")),
                           {PayablesBooks::kSupplier, usualPayment().document})
                    .toString(),
                c().scalar(QString::fromLatin1(instalment).arg(QStringLiteral("D_INTEG_PAGT")),
                           {PayablesBooks::kSupplier, usualPayment().document})
                    .toString(),
                one("SELECT M_INTEG FROM CPGCAIXA WHERE M_DOC = ?", {usualFee(QStringLiteral("PG-1")).document})};
    }

    // Every link as "document|table|type|supplier|source document|date|bank|account|instalment".
    QStringList links()
    {
        // Sorting by document, table, source document and type makes the list independent of the
        // order of insertion, which is why the fee PG-1 comes before the receipt REC-1 in the
        // expected lists.
        Query q = c().query(QStringLiteral("SELECT CTB_DOC, TABELAS, T_TIP, T_FOR, T_DOC, T_DAT, T_BAN, T_CON, T_PAR, "
                                           "CTB_EMP, CTB_FIL, CTB_ANO, CTB_MES, CTB_LOT, T_EMP, T_ALM FROM "
                                           "CTBDOCUM_INTEGRADOS ORDER BY CTB_DOC, TABELAS, T_DOC, T_TIP"));
        QStringList rows;
        while (q.next()) {
            const QDate date = Query::asDate(q.value(5));
            // Columns that are the same for the January documents are checked here instead of
            // being repeated in each expected string. The parts are company 001, branch 000, year
            // 2024, month 1 without a leading zero, lot CP, then source company 001 and warehouse
            // 001. Calling this after posting another month would fail here.
            EXPECT_EQ(q.text(9) + q.text(10) + q.text(11) + q.text(12) + q.text(13) + q.text(14) + q.text(15),
                      QStringLiteral("0010002024"
                                     "1"
                                     "CP001001"));
            // An invalid date is written as "null", so a link stored without a date, as for
            // instalments, stands out from one with an empty text field.
            rows << QStringList {q.text(0),
                                 q.text(1),
                                 q.text(2),
                                 q.text(3),
                                 q.text(4),
                                 date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("null"),
                                 q.text(6),
                                 q.text(7),
                                 QString::number(q.integer(8))}
                        .join(QLatin1Char('|'));
        }
        return rows;
    }

    // Reads the balance of branch "000", the one the documents are posted to. The month is part of
    // the column name, so another month needs another column and not another key.
    Currency january(const QString& account, bool debit)
    {
        return balanceColumn(c(),
                             QStringLiteral("001"),
                             QStringLiteral("000"),
                             2024,
                             account,
                             debit ? QStringLiteral("S_DEB01") : QStringLiteral("S_CRE01"));
    }

    // Each account's January debit and credit, and the document lines that put them there.
    struct AccountBalance
    {
        QString account;
        // Whole currency units, converted with Currency::fromUnits, so an expected value with
        // cents does not fit here.
        qint64 debit;
        qint64 credit;
    };
    // Checks each account twice, in the stored January balance and in the sum of its document
    // lines, so a balance update that drifts from the lines is caught even when one of the two is
    // right.
    void expectBalancesOfTheLines(std::initializer_list<AccountBalance> balances)
    {
        // The sum is restricted by account and side but not by document, so it matches the
        // expected figures only while the test has posted a single document with lines. Side "1"
        // is debit and "2" credit, and COALESCE turns the NULL sum of an account without lines
        // into zero.
        const auto lines = [this](const QString& account, const char* side) {
            return Currency::fromVariant(
                       c().scalar(
                           QStringLiteral("SELECT COALESCE(SUM(L_VAL), 0) FROM CTBLANC2 WHERE L_CON = ? AND L_D_C = ?"),
                           {account, QString::fromLatin1(side)}))
                .roundedToCents();
        };
        for (const AccountBalance& b : balances) {
            EXPECT_EQ(january(b.account, true), Currency::fromUnits(b.debit)) << b.account.toStdString();
            EXPECT_EQ(january(b.account, false), Currency::fromUnits(b.credit)) << b.account.toStdString();
            EXPECT_EQ(lines(b.account, "1"), Currency::fromUnits(b.debit)) << b.account.toStdString();
            EXPECT_EQ(lines(b.account, "2"), Currency::fromUnits(b.credit)) << b.account.toStdString();
        }
    }

    // Declaration order matters: the session is built on the database, so the database must come
    // first and be destroyed last. Because the member named session hides the global function,
    // test bodies write ::session() to reach the global one.
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
};

// The warehouse is emptied before the form is opened, so finding "001" in it afterwards shows that
// opening through the menu sets it, and that it is not left over from the login or the company
// switch.
TEST_F(PayablesForm, TheMenuOpensItWithItsControlsAndGrid)
{
    ::session().StockWarehouse = QString();
    TT_i_saida* f = openFromMenu();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Integração do Contas a Pagar (Financeiro)"));
    EXPECT_EQ(::session().StockWarehouse.text(), QStringLiteral("001"));
    EXPECT_EQ(f->c.lot->text(), QStringLiteral("CP"));
    EXPECT_FALSE(f->c.lot->isEnabled());
    for (QCheckBox* box : {f->evento1, f->evento2, f->evento3, f->evento4, f->evento5})
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    EXPECT_EQ(f->historicos->count(), 4);
    EXPECT_EQ(f->historicos->tabText(3), QStringLiteral("Transferências"));
    // The position in this table is the column index the other tests use: 1 is the account, 5 the
    // history, 7 the classifier and 10 the source document. Inserting or moving a column therefore
    // breaks cell() calls throughout the tests. Columns of width 0 exist but are not visible.
    const struct
    {
        const char* title;
        int width;
    } columns[] = {{"", 13},
                   {"CONTA", 60},
                   {"DESCRIÇÃO", 526},
                   {"VALOR", 120},
                   {"D/C", 29},
                   {"HISTÓRICO", 557},
                   {"C/CUSTO", 54},
                   {"CLASSIFICADOR", 100},
                   {"FORN", 64},
                   {"NOME", 378},
                   {"DOCUMENTO", 143},
                   {"PARC", 32},
                   {"", 0},
                   {"", 13},
                   {"", 0},
                   {"DESCRIÇÃO", 437},
                   {"", 0}};
    ASSERT_EQ(f->c.Lanca->columnCount(), 17);
    // One title row plus 13 rows for data, the size of an empty grid. A larger preview makes it
    // grow.
    EXPECT_EQ(f->c.Lanca->rowCount(), 14);
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(f->c.Lanca->cell(i, 0), QString::fromUtf8(columns[i].title)) << i;
        EXPECT_EQ(f->c.Lanca->columnWidth(i), columns[i].width) << i;
    }
    // Typing stops at 50 characters.
    f->his[0]->clear();
    QTest::keyClicks(f->his[0], QString(60, QLatin1Char('A')));
    EXPECT_EQ(f->his[0]->text(), QString(50, QLatin1Char('A')));
}

// Follows one January run from search to print, posting and a second search. The totals agree at
// every stage: 100 for the receipt, 300 for the transfer, 500 for the provision, 1030 for the
// payment and 40 for the fee make 1970 on each side.
TEST_F(PayablesForm, PreviewsPrintsAndPostsTheMovementsOnceMarkingAndLinkingEach)
{
    TT_i_saida* f = openOneOfEachKindForJanuary();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->c.doc->text(), QStringLiteral("001"));
    EXPECT_EQ(f->c.pco->text(), CashBooks::kPlan);
    ASSERT_TRUE(f->c.Procurar->isEnabled());
    f->cycle->ProcurarClick();
    ASSERT_EQ(f->cycle->preview().rows.size(), 11);
    // An empty recorder shows that the search raised no warning. The recorded texts are streamed
    // so that a failure names the dialog that appeared.
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    // Cells are addressed as column, then row, and row 0 holds the titles. A "*" in column 0 marks
    // a row that can be posted, while a row without an account carries "?".
    EXPECT_EQ(f->c.Lanca->cell(0, 1), QStringLiteral("*"));
    EXPECT_EQ(f->c.Lanca->cell(1, 1), CashBooks::kBankAccount);
    EXPECT_EQ(f->c.Lanca->cell(3, 1), QStringLiteral("100.00"));
    EXPECT_EQ(f->c.Lanca->cell(4, 1), QStringLiteral("D"));
    EXPECT_EQ(f->c.Lanca->cell(5, 1), QStringLiteral("REC-1 RECEBIMENTO CLIENTE A"));
    EXPECT_EQ(f->c.Lanca->cell(10, 3), QStringLiteral("TR-1"));
    EXPECT_EQ(f->c.Lanca->cell(9, 5), QStringLiteral("FORNECEDOR UM"));
    EXPECT_EQ(f->c.Lanca->cell(13, 7), QStringLiteral("5"));
    EXPECT_EQ(f->c.deb->value(), Currency::fromUnits(1970));
    EXPECT_EQ(f->c.cre->value(), Currency::fromUnits(1970));
    EXPECT_TRUE(f->c.Integrar->isEnabled());
    EXPECT_TRUE(f->c.Imprimir->isEnabled());

    report::PageModel printed;
    // The runner takes the place of the report dialog and keeps the laid-out pages, so the
    // printout can be examined without a printer or a preview window.
    registers::ReportDialog::setReportRunnerForTests(
        [&](report::ReportForm& form, const report::PrintChoices&) { printed = form.report().layout(); });
    QTest::mouseClick(f->c.Imprimir, Qt::LeftButton);
    ASSERT_EQ(printed.pages.size(), 1);
    EXPECT_EQ(printed.title, QStringLiteral("Integração de Pagamentos"));
    EXPECT_EQ(printed.pages.front().bandsNamed(QStringLiteral("detalhes")).size(), 11);
    const report::PlacedBand summary = printed.pages.front().bandsNamed(QStringLiteral("QRBand2")).value(0);
    EXPECT_EQ(summary.text(QStringLiteral("valor6")), QStringLiteral("1,970.00"));
    EXPECT_EQ(summary.text(QStringLiteral("valor8")), QStringLiteral("0.00"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTB_INT_PAGTO WHERE IP_EMP = '001'")).toInt(), 11);

    // Another user takes the number meanwhile: the document is posted under the next one, and its
    // links name it.
    insertDocument(c(), {QStringLiteral("001"), QStringLiteral("000"), QDate(2024, 1, 2), QStringLiteral("001")});
    f->cycle->IntegrarClick();
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    // The competing document was inserted as "001", so selecting by lot finds the one posted by
    // the form, which must have moved on to "002".
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT D_DOC FROM CTBDOCUM WHERE D_LOT = 'CP'")).toString(),
              QStringLiteral("002"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBLANC2 WHERE L_DOC = '002'")).toInt(), 11);
    EXPECT_EQ(Currency::fromVariant(c().scalar(QStringLiteral("SELECT SUM(L_VAL) FROM CTBLANC2 WHERE L_D_C = '1'")))
                  .roundedToCents(),
              Currency::fromUnits(1970));
    EXPECT_EQ(Currency::fromVariant(c().scalar(QStringLiteral("SELECT SUM(L_VAL) FROM CTBLANC2 WHERE L_D_C = '2'")))
                  .roundedToCents(),
              Currency::fromUnits(1970));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT L_HIS FROM CTBLANC2 WHERE L_SEQ = 3")).toString(),
              QStringLiteral("TR-1 TRANSFERENCIA ENTRE CONTAS"));

    // The bank's credit of 1355 is 300 transferred, 1015 paid for NF-2 and 40 in fees. The expense
    // account's 540 is the provision of 500 plus the fee of 40.
    expectBalancesOfTheLines({{CashBooks::kBankAccount, 100, 1355},
                              {PayablesBooks::kSecondBankAccount, 300, 0},
                              {CashBooks::kRevenueAccount, 0, 100},
                              {PayablesBooks::kExpenseAccount, 540, 0},
                              {PayablesBooks::kSupplierAccount, 1030, 500},
                              {PayablesBooks::kRetainedAccount, 0, 15}});
    // Each synthetic parent accumulates the accounts below it. The bank parents have a debit of
    // 400, 100 on the first bank and 300 on the second, and the group "2" parents a credit of 515,
    // the provision of 500 plus 15 retained.
    const struct
    {
        QStringList parents;
        qint64 debit;
        qint64 credit;
    } parents[] = {{CashBooks::bankParents(), 400, 1355},
                   {PayablesBooks::parentsOf(QStringLiteral("2")), 1030, 515},
                   {PayablesBooks::parentsOf(QStringLiteral("4")), 540, 0},
                   {CashBooks::revenueParents(), 0, 100}};
    for (const auto& p : parents) {
        for (const QString& account : p.parents) {
            EXPECT_EQ(january(account, true), Currency::fromUnits(p.debit)) << account.toStdString();
            EXPECT_EQ(january(account, false), Currency::fromUnits(p.credit)) << account.toStdString();
        }
    }
    EXPECT_EQ(flags(),
              (QStringList {QStringLiteral("S"),
                            QStringLiteral("S"),
                            QStringLiteral("S"),
                            QStringLiteral("N"),
                            QStringLiteral("N"),
                            QStringLiteral("S"),
                            QStringLiteral("S")}));
    // Five links stand for 11 lines, since a link belongs to a movement and not to a line. For the
    // instalments the third field separates a provision, 0, from a payment, 1.
    EXPECT_EQ(links(),
              (QStringList {QStringLiteral("002|CPGCAIXA|0||PG-1|2024-01-09|001|00003|1"),
                            QStringLiteral("002|CPGCAIXA|0|C-0001|REC-1|2024-01-05|001|00001|1"),
                            QStringLiteral("002|CPGDOCUM|0|A-0001|NF-1|null|||1"),
                            QStringLiteral("002|CPGDOCUM|1|A-0001|NF-2|null|||1"),
                            QStringLiteral("002|CPGTRANS|0||TR-1|2024-01-06|||0")}));
    EXPECT_TRUE(f->c.identificacao->isEnabled());

    // A second run offers nothing, and says so.
    typeJanuary(*f);
    f->cycle->ProcurarClick();
    EXPECT_TRUE(f->cycle->preview().rows.isEmpty());
    EXPECT_FALSE(f->c.Integrar->isEnabled());
    EXPECT_FALSE(f->c.Imprimir->isEnabled());
    EXPECT_EQ(rec->texts(),
              QStringList {QStringLiteral("Nenhum movimento a integrar foi encontrado no período informado.")});
}

// From the preview a row is given another account and the transfer's two rows are removed: the
// document follows the preview, and only the movements left in it are marked and linked.
TEST_F(PayablesForm, TheDocumentFollowsTheReclassifiedAndRemovedRowsOfThePreview)
{
    TT_i_saida* f = openOneOfEachKindForJanuary();
    ASSERT_NE(f, nullptr);
    f->cycle->ProcurarClick();
    ASSERT_EQ(f->cycle->preview().rows.size(), 11);
    const TXStringGrid* g = f->c.Lanca;
    // Row 0 holds the titles and is not searched, so 0 can serve as "not found". Callers check for
    // a result above 0 before using it as a row.
    const auto rowOf = [g](int col, const QString& text) {
        for (int r = 1; r < g->rowCount(); ++r) {
            if (g->cell(col, r) == text)
                return r;
        }
        return 0;
    };

    // The receipt's credit moves from the revenue account to the second bank.
    ReclassForm reclass;
    const int revenue = rowOf(1, CashBooks::kRevenueAccount);
    ASSERT_GT(revenue, 0);
    // The callback runs while the reclassification form is open on that row. The exit handler has
    // to run before the change is confirmed, as it would when the user leaves the account field.
    reclass.openOn(f->cycle, revenue, [&] {
        EXPECT_EQ(reclass.dc->text(), QStringLiteral("C"));
        reclass.con->setText(PayablesBooks::kSecondBankAccount);
        reclass.conExit();
        reclass.alterarClick();
    });
    // The description and classifier must change along with the account, or the row would show the
    // new number with the old account's name.
    EXPECT_EQ(g->cell(1, revenue), PayablesBooks::kSecondBankAccount);
    EXPECT_EQ(g->cell(2, revenue), QStringLiteral("BANCO DOIS"));
    EXPECT_EQ(g->cell(7, revenue), QStringLiteral("1.1.1.01.01.002"));

    // The transfer's two rows, the second moved up into the first's place.
    const int transfer = rowOf(10, usualTransfer().document);
    ASSERT_GT(transfer, 0);
    for (int i = 0; i < 2; ++i)
        reclass.removeRow(f->cycle, transfer);
    EXPECT_EQ(rowOf(10, usualTransfer().document), 0);
    ASSERT_EQ(f->cycle->preview().rows.size(), 9);
    // The transfer counted 300 on each side, so 1970 drops to 1670 and the difference stays zero.
    // Removing one of its two rows would have left the preview unbalanced.
    EXPECT_EQ(f->c.deb->value(), Currency::fromUnits(1670));
    EXPECT_EQ(f->c.cre->value(), Currency::fromUnits(1670));
    EXPECT_EQ(f->c.dif->value(), Currency());

    f->cycle->IntegrarClick();
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 9);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBLANC2 WHERE L_HIS LIKE 'TR-1%'")).toInt(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBLANC2 WHERE L_CON = ?"), {CashBooks::kRevenueAccount})
                  .toInt(),
              0);
    // Without the transfer the bank's credit falls from 1355 to 1055, and the second bank holds
    // just the receipt's credit of 100 that was moved to it from the revenue account.
    expectBalancesOfTheLines({{CashBooks::kBankAccount, 100, 1055},
                              {PayablesBooks::kSecondBankAccount, 0, 100},
                              {CashBooks::kRevenueAccount, 0, 0},
                              {PayablesBooks::kExpenseAccount, 540, 0},
                              {PayablesBooks::kSupplierAccount, 1030, 500},
                              {PayablesBooks::kRetainedAccount, 0, 15}});
    EXPECT_EQ(flags().join(QString()), QStringLiteral("SNSNNSS")); // the transfer's left "N"
    EXPECT_EQ(links(),
              (QStringList {QStringLiteral("001|CPGCAIXA|0||PG-1|2024-01-09|001|00003|1"),
                            QStringLiteral("001|CPGCAIXA|0|C-0001|REC-1|2024-01-05|001|00001|1"),
                            QStringLiteral("001|CPGDOCUM|0|A-0001|NF-1|null|||1"),
                            QStringLiteral("001|CPGDOCUM|1|A-0001|NF-2|null|||1")}));

    // The removed transfer is offered again, alone.
    typeJanuary(*f);
    f->cycle->ProcurarClick();
    // Its flag was left at "N", so the search still finds it, while the movements posted before it
    // are skipped.
    ASSERT_EQ(f->cycle->preview().rows.size(), 2);
    EXPECT_EQ(g->cell(10, 1), usualTransfer().document);
    EXPECT_EQ(g->cell(10, 2), usualTransfer().document);
}

// One instalment that is entered in January and paid in February yields two documents, one for
// each event. Reversing a document must reset the flag of its own event and leave the other alone.
TEST_F(PayablesForm, DeletingADocumentMakesItsProvisionsOrItsPaymentsPendingApart)
{
    InstalmentRow i = usualProvision();
    // The type "NF" is integrated both at entry and at payment, so the payment date makes the same
    // instalment pending a second time, in the February period.
    i.paid = QDate(2024, 2, 10);
    insertInstalment(c(), i);
    TT_i_saida* f = openFromMenu();
    ASSERT_NE(f, nullptr);
    typeJanuary(*f);
    f->cycle->ProcurarClick();
    ASSERT_EQ(f->cycle->preview().rows.size(), 2);
    f->cycle->IntegrarClick();
    // The document date lies within the period but need not be its last day: here the document is
    // dated the 28th while the search runs to the 29th.
    typeDocument(*f, QStringLiteral("28/02/2024"), QStringLiteral("01/02/2024"), QStringLiteral("29/02/2024"));
    f->cycle->ProcurarClick();
    ASSERT_EQ(f->cycle->preview().rows.size(), 2);
    f->cycle->IntegrarClick();
    ASSERT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    const auto flagsOfInstalment = [this] {
        Query q = c().query(QStringLiteral("SELECT D_INTEG_PROV, D_INTEG_PAGT FROM CPGDOCUM WHERE D_DOC = 'NF-1'"));
        return q.next() ? q.text(0) + q.text(1) : QString();
    };
    EXPECT_EQ(flagsOfInstalment(), QStringLiteral("SS"));

    const journal::ReversalContext context {CashBooks::kPlan, kMask};
    // Both documents are numbered "001" and differ by month, so the month in the key decides which
    // one is reversed. Reversing February takes the flags from "SS" to "SN", and reversing January
    // then takes them to "NN".
    journal::ReverseJournalDocument(
        c(), {QStringLiteral("001"), QStringLiteral("000"), 2024, 2, QStringLiteral("001")}, context);
    EXPECT_EQ(flagsOfInstalment(), QStringLiteral("SN"));
    journal::ReverseJournalDocument(
        c(), {QStringLiteral("001"), QStringLiteral("000"), 2024, 1, QStringLiteral("001")}, context);
    EXPECT_EQ(flagsOfInstalment(), QStringLiteral("NN"));
    // The links must go with their documents, or they would tie the instalment to a document that
    // no longer exists.
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM_INTEGRADOS")), 0);
}

// Makes one source update fail in the middle of posting and checks that nothing of the document
// survives, including the work done for the other movements.
TEST_F(PayablesForm, AFailedFlagUpdateLeavesNoFlagLinkOrDocument)
{
    insertOneOfEachKind();
    // The condition is met when a payment flag turns to "S". Among the inserted movements that is
    // NF-2, since NF-1 has no payment in the period.
    failWritesWhen(c(), QStringLiteral("CPGDOCUM"), QStringLiteral("UPDATE"), QStringLiteral("NEW.D_INTEG_PAGT = 'S'"));
    TT_i_saida* f = openFromMenu();
    ASSERT_NE(f, nullptr);
    typeJanuary(*f);
    f->cycle->ProcurarClick();
    ASSERT_EQ(f->cycle->preview().rows.size(), 11);
    // The button itself is clicked here, so the failure takes the path of a user's click and ends
    // in the dialogs the recorder captures.
    QTest::mouseClick(f->c.Integrar, Qt::LeftButton);
    const QStringList shown = rec->texts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.first(), kHandler);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 0);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 0);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM_INTEGRADOS")), 0);
    // The balance rows already exist with zeros, so the check looks for nonzero January amounts
    // and not for missing rows.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBSALD2 WHERE S_DEB01 <> 0 OR S_CRE01 <> 0")).toInt(),
              0);
    EXPECT_EQ(flags(), QStringList(7, QStringLiteral("N")));
    // The preview and the button stay as they were, so the user can try again without a new
    // search.
    EXPECT_EQ(f->cycle->preview().rows.size(), 11);
    EXPECT_TRUE(f->c.Integrar->isEnabled());
}

// Rows marked "?" are not posted; the document they would unbalance is refused by the difference
// test until they are reclassified or removed.
TEST_F(PayablesForm, RowsWithoutAccountKeepTheDocumentFromBeingPostedUnbalanced)
{
    CashMovementRow noBank = usualReceipt();
    // Bank "009" exists but has no accounting account, so the receipt's debit row cannot be given
    // one.
    noBank.bank = QStringLiteral("009");
    insertCashMovement(c(), noBank);
    TT_i_saida* f = openFromMenu();
    ASSERT_NE(f, nullptr);
    typeJanuary(*f);
    f->cycle->ProcurarClick();
    ASSERT_EQ(rec->texts().size(), 1);
    ASSERT_EQ(f->cycle->preview().rows.size(), 2);
    EXPECT_EQ(f->c.Lanca->cell(0, 1), QStringLiteral("?"));
    // The row marked "?" still counts in the totals on screen, so 100 against 100 shows no
    // difference. Posting leaves that row out, finds a credit of 100 without a debit, and refuses
    // the document.
    EXPECT_EQ(f->c.dif->value(), Currency());
    // The search has already recorded one text. Clearing it lets the next comparison see just what
    // posting says.
    rec->clear();
    f->cycle->IntegrarClick();
    EXPECT_EQ(rec->texts(),
              QStringList {QStringLiteral("Documento com diferença entre os Lançamentos\r\na Débito e a Crédito")});
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT M_INTEG FROM CPGCAIXA")).toString(), QStringLiteral("N"));

    // Removed, the remaining row still needs its counterpart; reclassified, the movement posts and
    // is marked once.
    std::optional<integration::PreviewRow> row = f->cycle->previewRow(1);
    ASSERT_TRUE(row.has_value());
    row->account = CashBooks::kBankAccount;
    row->classifier = QStringLiteral("1.1.1.01.01.001");
    // previewRow hands out an optional, which is empty-checked above, and the edited row takes
    // effect in the preview through this call. The account and classifier are changed together so
    // that they describe the same account.
    f->cycle->reclassifyRow(1, *row);
    rec->clear();
    f->cycle->IntegrarClick();
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT M_INTEG FROM CPGCAIXA")).toString(), QStringLiteral("S"));
    // The movement has two lines but gets a single link.
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM_INTEGRADOS")), 1);
}

// Seven payments of two rows each need 14 data rows plus the titles, 15 in all. Six would still
// fit the 14 rows of the empty grid, so seven is the smallest number that makes it grow.
TEST_F(PayablesForm, ModeOneGrowsTheGridAndPostsEachMovementOnce)
{
    setPaymentsMode(c(), QStringLiteral("1"));
    for (int i = 1; i <= 7; ++i) {
        CashMovementRow m = usualFee(QStringLiteral("PG-1"));
        m.document = QStringLiteral("PG-%1").arg(i);
        m.supplier = PayablesBooks::kSupplier;
        insertCashMovement(c(), m);
    }
    TT_i_saida* f = openFromMenu();
    ASSERT_NE(f, nullptr);
    typeJanuary(*f);
    f->cycle->ProcurarClick();
    EXPECT_EQ(f->c.Lanca->rowCount(), 15);
    EXPECT_EQ(f->c.Lanca->cell(10, 14), QStringLiteral("PG-7"));
    f->cycle->IntegrarClick();
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CPGCAIXA WHERE M_INTEG = 'S'")).toInt(), 7);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM_INTEGRADOS")), 7);
    // After posting, the grid returns to its empty size, so rows of the finished document do not
    // linger.
    EXPECT_EQ(f->c.Lanca->rowCount(), 14);
    typeJanuary(*f);
    f->cycle->ProcurarClick();
    EXPECT_TRUE(f->cycle->preview().rows.isEmpty());
}

// The eight texts are four pairs, debit then credit, for receipts, provisions, payments and
// transfers. A kind whose parameter names an existing history gets its pair on opening, and the
// others keep what was already in the fields.
TEST_F(PayablesForm, OpeningLoadsTheDefaultHistoriesOfTheKindsThatNameOne)
{
    insertHistory(c(),
                  {QStringLiteral("001"),
                   QStringLiteral("RECEBIDO [DOC]"),
                   QStringLiteral("1"),
                   QStringLiteral("RECEITA [DOC]")});
    insertHistory(c(),
                  {QStringLiteral("004"), QStringLiteral("TRANSF D"), QStringLiteral("1"), QStringLiteral("TRANSF C")});
    const char* const provisionCodes[] = {"", "999"}; // empty, and naming no history
    for (const char* code : provisionCodes) {
        c().exec(QStringLiteral("UPDATE CTBPARA2 SET C_HIS_INT_REC = '001', C_HIS_INT_PRO = ?, C_HIS_INT_PAG = NULL, "
                                "C_HIS_INT_TRA = '004' WHERE C_COD = '001'"),
                 {QString::fromLatin1(code)});
        // The form is built directly and not through the menu, because the texts have to be in
        // place before it is shown for the test to see which ones opening overwrites.
        TT_i_saida form;
        form.his[2]->setText(QStringLiteral("PROVISAO D"));
        form.his[3]->setText(QStringLiteral("PROVISAO C"));
        form.his[4]->setText(QStringLiteral("PAGAMENTO D"));
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QStringList texts;
        for (QLineEdit* e : form.his)
            texts << e->text();
        EXPECT_EQ(texts,
                  (QStringList {QStringLiteral("RECEBIDO [DOC]"),
                                QStringLiteral("RECEITA [DOC]"),
                                QStringLiteral("PROVISAO D"),
                                QStringLiteral("PROVISAO C"),
                                QStringLiteral("PAGAMENTO D"),
                                QString(),
                                QStringLiteral("TRANSF D"),
                                QStringLiteral("TRANSF C")}))
            << code;
        // A history typed meanwhile stays until the next opening; activation keeps it.
        form.his[0]->setText(QStringLiteral("DIGITADO"));
        // Activation happens again whenever the user returns to the window, so loading the
        // defaults at that point would discard what had been typed.
        form.FormActivate();
        EXPECT_EQ(form.his[0]->text(), QStringLiteral("DIGITADO"));
    }
}

// The lookup opened from the transfers button must write to that kind's pair, entries 6 and 7, and
// leave the receipts' pair untouched.
TEST_F(PayablesForm, TheTransfersLookupFillsTheirPairAndTheNextPreviewUsesIt)
{
    registers::registerRegisterForms();
    insertHistory(
        c(),
        {QStringLiteral("004"), QStringLiteral("TRANSF [DOC]"), QStringLiteral("1"), QStringLiteral("SAIDA [DOC]")});
    insertTransfer(c(), usualTransfer());
    TT_i_saida* f = openFromMenu();
    ASSERT_NE(f, nullptr);
    QString letter;
    // Runs in place of the modal loop, so the lookup is activated and confirmed before the click
    // on the button returns. The origin letter is read while the lookup is open. A failed ASSERT
    // in here leaves just this lambda, and the test goes on.
    frame::setModalRunnerForTests([&](QWidget* opened) {
        letter = ::session().LookupOrigin.text();
        auto* lookup = qobject_cast<registers::TLookup*>(opened);
        ASSERT_NE(lookup, nullptr);
        lookup->FormActivate();
        lookup->BitBtn1Click();
    });
    f->SpeedButton4->click();
    EXPECT_EQ(letter, QStringLiteral("G"));
    EXPECT_EQ(f->his[6]->text(), QStringLiteral("TRANSF [DOC]"));
    EXPECT_EQ(f->his[7]->text(), QStringLiteral("SAIDA [DOC]"));
    EXPECT_TRUE(f->his[0]->text().isEmpty());

    typeJanuary(*f);
    f->cycle->ProcurarClick();
    ASSERT_EQ(f->cycle->preview().rows.size(), 2);
    // The debit row takes the first text of the pair and the credit row the second, each with
    // [DOC] replaced by the transfer's number.
    EXPECT_EQ(f->c.Lanca->cell(5, 1), QStringLiteral("TRANSF TR-1"));
    EXPECT_EQ(f->c.Lanca->cell(5, 2), QStringLiteral("SAIDA TR-1"));
}

TEST_F(PayablesForm, TheDoubleClickDoesNothingWhileTheDateIsEmpty)
{
    TT_i_saida* f = openFromMenu();
    ASSERT_NE(f, nullptr);
    QWidget reclass;
    // A plain widget is registered under the reclassification form's name, so the test can count
    // openings without building the real form.
    frame::setFormInstance(QStringLiteral("TT_reclass"), &reclass);
    int opened = 0;
    frame::setModalRunnerForTests([&](QWidget*) { ++opened; });
    f->cycle->LancaDblClick();
    EXPECT_EQ(opened, 0);
    // The text alone is enough for the double click to work. No exit handler is run here, unlike
    // in typeDocument.
    f->c.dat->setText(QStringLiteral("31/01/2024"));
    f->cycle->LancaDblClick();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(::session().LookupOrigin.text(), QStringLiteral("B"));
    // The registered widget is a local of this test, so the registry entry must be cleared before
    // it is destroyed. TearDown does not do this.
    frame::setFormInstance(QStringLiteral("TT_reclass"), nullptr);
}

} // namespace
