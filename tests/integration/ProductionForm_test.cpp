/*
 * Drives the integration forms for production invoices, receipts and cargo through the main menu,
 * checking what they preview, print and post to the journal. A test seeds source documents, opens
 * a form, fills it with typeDocument, builds the preview with ProcurarClick and then clicks
 * Integrar, which posts that preview, so the order matters. Hooks replace the modal showing and
 * the report output, and a recorder takes the dialog messages, so nothing waits for a user.
 * Results are read from the form's widgets and from the CTB tables.
 */
#include "CashBooks.h"
#include "ProductionBooks.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/XStringGrid.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "integration/IntegrationForms.h"
#include "integration/i_producao.h"
#include "integration/u_reclass.h"
#include "integration/uqr_integracoes.h"
#include "journal/ReverseJournalDocument.h"
#include "platform/Dialogs.h"
#include "registers/ReportDialog.h"

#include "support/Builders.h"
#include "support/Session.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace testsupport;
using namespace testintegration;

namespace {

const QString kExists = QStringLiteral("O documento informado já existe");
// The first message expected when the database rejects a write during posting. The text is
// compared whole, line breaks included.
const QString kHandler = QStringLiteral("ATENÇÃO\r\n\r\nOperação inválida !\r\nRegistro possui dependências.");
// Object names of the three variants of the one class TT_i_producao. They are also the keys that
// FindProductionForm takes, so a variant can be made without the menu.
const QString kInvoices = QStringLiteral("TT_i_producao_nf");
const QString kReceipts = QStringLiteral("TT_i_producao_recebimentos");
const QString kCargo = QStringLiteral("TT_i_cargas");

// Keeps expected amounts exact by writing them as whole cents: cents(16025) is 160.25.
Currency cents(qint64 value)
{
    return Currency::fromCents(value);
}

// Gives each test its own database, a logged-in session on company "001" and a message recorder.
// The helpers assume the usual books and January 2024, the month whose balance columns are read.
class ProductionForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buildProductionBooks(c());
        // The second company is what lets a test pick "002" in todas_doc; its bank is already in
        // the books.
        insertCompany(c(), {QStringLiteral("002"), QStringLiteral("EMPRESA DOIS")});
        session.switchCompany(QStringLiteral("001"));
        integration::registerIntegrationForms();
        // Keeps the layout of each report instead of showing it, so a test can read titles and
        // bands from printed. The lambda captures this, which is why TearDown has to remove it.
        registers::ReportDialog::setReportRunnerForTests(
            [this](report::ReportForm& form, const report::PrintChoices&) { printed.append(form.report().layout()); });
    }
    // Both hooks are static and outlive the fixture. Left in place, the report runner would point
    // at a destroyed object when the next test prints.
    void TearDown() override
    {
        frame::setModalRunnerForTests({});
        registers::ReportDialog::setReportRunnerForTests({});
    }

    Connection& c() { return session.connection(); }

    // Opens the form of the menu item and runs body on it while it is shown; the form is freed when
    // the opening ends.
    void openFromMenu(const char* item, const std::function<void(TT_i_producao&)>& body)
    {
        // Menu items are enabled from the current session state, so availability is refreshed
        // before the action is looked up; a disabled action would ignore trigger() and body would
        // never run.
        session.main().refreshMenuAvailability();
        QAction* action = session.main().menuAction(QString::fromLatin1(item));
        ASSERT_TRUE(action && action->isEnabled()) << item;
        // A QPointer turns null when its object is deleted, which lets the last check see that the
        // form was freed without touching freed memory.
        QPointer<TT_i_producao> opened;
        // Runs in place of the modal loop, inside trigger(). A failed ASSERT in body returns from
        // body alone, so the form is still closed and the calling test goes on with its next
        // statement.
        frame::setModalRunnerForTests([&](QWidget* w) {
            opened = qobject_cast<TT_i_producao*>(w);
            ASSERT_NE(opened, nullptr);
            opened->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(opened));
            body(*opened);
            opened->close();
        });
        action->trigger();
        frame::setModalRunnerForTests({});
        EXPECT_TRUE(opened.isNull()) << "freed after the opening";
    }

    // Types the document of the date over January, each exit run as leaving the edit runs it.
    static void typeDocument(TT_i_producao& f,
                             const QString& date = QStringLiteral("31/01/2024"),
                             const QString& credit = CashBooks::kRevenueAccount)
    {
        // The receipts form has no credit account edit, so con is null there and this step is
        // skipped. For the others the account is entered before the date, so conExit runs while
        // the date may still be blank.
        if (f.con) {
            f.con->setText(credit);
            f.conExit();
        }
        f.c.dat->setText(date);
        // One handler serves all these edits and is told by its argument which one was left.
        // Setting text from code moves no focus, so without these calls no exit logic would run.
        f.cycle->datExit(f.c.dat);
        // The lot is left without typing anything; the tests then expect it to read "00".
        f.cycle->datExit(f.c.lot);
        f.c.d1->setText(QStringLiteral("01/01/2024"));
        f.cycle->datExit(f.c.d1);
        f.c.d2->setText(QStringLiteral("31/01/2024"));
        f.cycle->datExit(f.c.d2);
        f.his->setText(QStringLiteral("VENDAS"));
        // With the date, period and history filled and left in this order, Procurar is expected to
        // be enabled.
        f.cycle->datExit(f.his);
    }

    // Adds one set of sources for all three forms: two invoices and an invoice-bill (100.00 +
    // 50.25 + 10.00 = 160.25), one receipt and one freight bill of 350.00. Each source becomes a
    // debit and a credit row, hence six, two and two preview rows.
    void insertUsualDocuments()
    {
        insertProductionInvoice(c(),
                                {QStringLiteral("001"),
                                 january(5),
                                 QStringLiteral("N"),
                                 1,
                                 ProductionBooks::kClient,
                                 ProductionBooks::kExitNature,
                                 7,
                                 cents(10000)});
        // Issued at 18:30 on the last day of the period. A filter that ended at midnight on 31/01
        // would lose it, and the invoices would total 110.00 instead of 160.25.
        insertProductionInvoice(c(),
                                {QStringLiteral("001"),
                                 january(31, 18, 30),
                                 QStringLiteral("N"),
                                 1,
                                 ProductionBooks::kSecondClient,
                                 ProductionBooks::kExitNature,
                                 8,
                                 cents(5025)});
        insertInvoiceBill(
            c(),
            {QStringLiteral("001"), january(10), QStringLiteral("N"), 1, ProductionBooks::kClient, 300, cents(1000)});
        // The posted amount is the value plus interest, less discount and retained ISS: 1000.00 +
        // 15.50 - 5.00 - 20.00 = 990.50.
        insertProductionReceipt(c(),
                                {QStringLiteral("001"),
                                 january(20),
                                 ProductionBooks::kClient,
                                 QStringLiteral("001"),
                                 123,
                                 2,
                                 cents(100000),
                                 cents(1550),
                                 cents(500),
                                 cents(2000)});
        insertFreightBill(c(),
                          {QStringLiteral("001"),
                           january(25),
                           QStringLiteral("N"),
                           ProductionBooks::kExitNature,
                           cents(35000),
                           ProductionBooks::kClient,
                           41});
    }

    // Reads one balance of January 2024 for company "001": the debit column when debit is true,
    // otherwise the credit column.
    Currency januaryColumn(const QString& branch, const QString& account, bool debit)
    {
        return balanceColumn(c(),
                             QStringLiteral("001"),
                             branch,
                             2024,
                             account,
                             debit ? QStringLiteral("S_DEB01") : QStringLiteral("S_CRE01"));
    }
    // Lists the posted documents as branch/number/lot, for example "000/001/00", in a fixed order
    // so that two lists can be compared directly.
    QStringList documents()
    {
        Query q = c().query(QStringLiteral("SELECT D_FIL, D_DOC, D_LOT FROM CTBDOCUM ORDER BY D_FIL, D_DOC"));
        QStringList rows;
        while (q.next())
            rows << q.text(0) + QLatin1Char('/') + q.text(1) + QLatin1Char('/') + q.text(2);
        return rows;
    }
    // Checks for no document, no journal line and no January balance that moved. The books hold
    // balance rows from the start, so those are tested for non-zero values, not for absence. It
    // suits only tests in which nothing was posted earlier.
    void expectNothingWritten()
    {
        EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 0);
        EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 0);
        EXPECT_EQ(
            c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBSALD2 WHERE S_DEB01 <> 0 OR S_CRE01 <> 0")).toLongLong(),
            0);
    }

    // Declared before session, which is built on it; members are destroyed in reverse order, so
    // the session goes before its database.
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    QList<report::PageModel> printed;
};

TEST_F(ProductionForm, FromTheMenuEachFormPreviewsPrintsAndPostsItsDocuments)
{
    insertUsualDocuments();
    // One entry per form, run in this order against the same database. The credit flag tells
    // whether the form has a credit account box; only the receipts form lacks it and takes its
    // debit account from the receipt's bank.
    const struct
    {
        const char* item;
        QString formClass;
        QString caption;
        bool credit;
        int height;
        int rows;
        Currency total;
        QString debitAccount;
        QString creditAccount;
    } cases[] = {
        {"menu211",
         kInvoices,
         QStringLiteral("Integração com Módulo de Produção - Nf e Nf-Fatura"),
         true,
         556,
         6,
         cents(16025),
         ProductionBooks::kClientAccount,
         CashBooks::kRevenueAccount},
        {"menu212",
         kReceipts,
         QStringLiteral("Integração com Módulo de Produção - Recebimentos"),
         false,
         543,
         2,
         cents(99050),
         CashBooks::kBankAccount,
         ProductionBooks::kClientAccount},
        {"IntegraodeNFNFFaturaCT1",
         kCargo,
         QStringLiteral("Integração com Módulo de Cargas - NF/NF-Fatura/CT"),
         true,
         556,
         2,
         cents(35000),
         ProductionBooks::kClientAccount,
         CashBooks::kRevenueAccount},
    };
    // Counts the documents posted so far, and so also gives the next number: all three forms post
    // to branch "000" here, and the proposals run "001", "002", "003".
    int posted = 0;
    for (const auto& k : cases) {
        // Both recorders last for the whole test, so they are emptied to let each case count only
        // its own pages and messages.
        printed.clear();
        rec->clear();
        openFromMenu(k.item, [&](TT_i_producao& f) {
            EXPECT_EQ(f.objectName(), k.formClass);
            EXPECT_EQ(f.windowTitle(), k.caption);
            EXPECT_EQ(f.height(), k.height);
            EXPECT_EQ(f.GroupBox1 != nullptr, k.credit);
            EXPECT_EQ(f.c.Lanca->columnCount(), 8);
            EXPECT_EQ(f.c.Lanca->rowCount(), 14);
            // The grid's cell() takes the column first and then the row. Row 0 holds the headings,
            // so preview rows start at 1.
            EXPECT_EQ(f.c.Lanca->cell(7, 0), QStringLiteral("CLASSIFICADOR"));
            EXPECT_EQ(f.todas_doc->currentText().left(3), QStringLiteral("001"));
            if (f.con) {
                EXPECT_EQ(f.con->maxLength(), 4);
                EXPECT_EQ(f.BitBtn2->toolTip(), QStringLiteral("Consulta Conta Contábil"));
            }
            typeDocument(f);
            EXPECT_EQ(f.c.lot->text(), QStringLiteral("00"));
            EXPECT_EQ(f.c.doc->text(), QStringLiteral("00%1").arg(posted + 1));
            ASSERT_TRUE(f.c.Procurar->isEnabled());
            f.cycle->ProcurarClick();
            EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
            ASSERT_EQ(f.cycle->preview().rows.size(), k.rows) << k.item;
            // Rows come in pairs, debit first: row 1 carries the debit account of the first source
            // and row 2 its credit account.
            EXPECT_EQ(f.c.Lanca->cell(1, 1), k.debitAccount);
            EXPECT_EQ(f.c.Lanca->cell(1, 2), k.creditAccount);
            EXPECT_EQ(f.c.deb->value(), k.total);
            EXPECT_EQ(f.c.cre->value(), k.total);
            EXPECT_EQ(f.c.dif->value(), Currency());
            // Once a preview exists the identification fields are locked, so the document cannot
            // be changed under the rows built for it. Posting opens them again.
            EXPECT_FALSE(f.c.identificacao->isEnabled());
            EXPECT_TRUE(f.c.Integrar->isEnabled());
            EXPECT_TRUE(f.c.Imprimir->isEnabled());

            QTest::mouseClick(f.c.Imprimir, Qt::LeftButton);
            ASSERT_EQ(printed.size(), 1);
            EXPECT_EQ(printed[0].title, QStringLiteral("Integrações"));
            const report::Page& page = printed[0].pages.first();
            const report::PlacedBand head = page.bandsNamed(QStringLiteral("QRBand1")).first();
            EXPECT_EQ(head.text(QStringLiteral("subtitulo")), k.caption);
            EXPECT_EQ(head.text(QStringLiteral("d2")), QStringLiteral("01/01/2024 ate 31/01/2024"));
            EXPECT_EQ(head.text(QStringLiteral("d4")), QStringLiteral("00"));
            EXPECT_EQ(head.text(QStringLiteral("d5")), FormatMoneyGrouped(k.total, 0));
            EXPECT_EQ(head.text(QStringLiteral("d7")), QStringLiteral("0.00"));
            EXPECT_EQ(page.bandsNamed(QStringLiteral("detalhes")).size(), k.rows);
            // The print table holds just this form's rows. The second case expects 2 and not 6 + 2
            // = 8, so rows of an earlier print must not remain.
            EXPECT_EQ(countRows(c(), QStringLiteral("INTEGRACOES")), k.rows);
            EXPECT_TRUE(integration::Tqr_integracoes(c(), {}).report().exports.text);

            QTest::mouseClick(f.c.Integrar, Qt::LeftButton);
            EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(f.c.identificacao->isEnabled());
            // The slashes are removed first because the date edit may keep its separators when it
            // is blank.
            EXPECT_TRUE(f.c.dat->text().remove(QLatin1Char('/')).trimmed().isEmpty());
        });
        ++posted;
        EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), posted) << k.item;
        // The sum of L_SEQ checks the numbering together with the count: six lines numbered 1 to 6
        // add up to 21, two lines to 3. A gap or a repeat would normally change the sum.
        Query lines = c().query(QStringLiteral("SELECT COUNT(*), SUM(L_SEQ) FROM CTBLANC2 WHERE L_DOC = ?"),
                                {QStringLiteral("00%1").arg(posted)});
        ASSERT_TRUE(lines.next());
        EXPECT_EQ(lines.integer(0), k.rows) << k.item;
        EXPECT_EQ(lines.integer(1), k.rows * (k.rows + 1) / 2) << k.item;
    }
    // Balances of the accounts and of their parents on the current branch; no link, as no flag exists.
    EXPECT_EQ(januaryColumn(QStringLiteral("000"), ProductionBooks::kClientAccount, true), cents(16025 + 35000));
    // The receipt credits the same client account that the invoices and cargo debit, so its two
    // columns are checked apart: 510.25 debit and 990.50 credit.
    EXPECT_EQ(januaryColumn(QStringLiteral("000"), ProductionBooks::kClientAccount, false), cents(99050));
    EXPECT_EQ(januaryColumn(QStringLiteral("000"), CashBooks::kRevenueAccount, false), cents(16025 + 35000));
    EXPECT_EQ(januaryColumn(QStringLiteral("000"), CashBooks::kBankAccount, true), cents(99050));
    // The client and bank accounts hang under the same parents, so each parent gathers the debits
    // of all three documents: 160.25 + 350.00 + 990.50 = 1500.75.
    for (const QString& parent : CashBooks::bankParents())
        EXPECT_EQ(januaryColumn(QStringLiteral("000"), parent, true), cents(16025 + 35000 + 99050))
            << parent.toStdString();
    for (const QString& parent : CashBooks::revenueParents())
        EXPECT_EQ(januaryColumn(QStringLiteral("000"), parent, false), cents(16025 + 35000)) << parent.toStdString();
    // The other branch has a balance row for this account too, and it must stay at zero.
    EXPECT_EQ(januaryColumn(QStringLiteral("001"), ProductionBooks::kClientAccount, true), Currency());
    // One link per source document (three invoices, a receipt, a bill): the sources carry no flag.
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM_INTEGRADOS")), 5);
}

// A second run over documents already posted builds its preview (they carry no flag) and is refused
// at Integrar with the document that holds them, writing nothing; once that document is deleted
// they post again.
TEST_F(ProductionForm, ASecondRunOverPostedDocumentsIsRefusedUntilTheirDocumentIsDeleted)
{
    insertUsualDocuments();
    // The forms share one database, and each leaves its reposted document behind, so later checks
    // compare with counts taken inside the loop, not with fixed numbers.
    for (const char* item : {"menu211", "menu212", "IntegraodeNFNFFaturaCT1"}) {
        const auto run = [&] {
            openFromMenu(item, [&](TT_i_producao& f) {
                typeDocument(f);
                f.cycle->ProcurarClick();
                ASSERT_TRUE(f.c.Integrar->isEnabled()) << item;
                QTest::mouseClick(f.c.Integrar, Qt::LeftButton);
            });
        };
        rec->clear();
        run();
        // The highest number is the document just posted, as all three forms post to one branch
        // with rising numbers. Text order works because the numbers are padded to three digits.
        const QString first = c().scalar(QStringLiteral("SELECT MAX(D_DOC) FROM CTBDOCUM")).toString();
        ASSERT_TRUE(rec->texts().isEmpty()) << item << ": " << rec->texts().join(QLatin1Char('|')).toStdString();
        // Taken between the two runs, so that the refused run can be shown to have left documents,
        // lines and links as they were.
        const QStringList stored = documents();
        const qint64 lines = countRows(c(), QStringLiteral("CTBLANC2"));
        const qint64 links = countRows(c(), QStringLiteral("CTBDOCUM_INTEGRADOS"));

        run();
        ASSERT_EQ(rec->texts().size(), 1) << item;
        // Only the start of the message is compared; it must name the number and date of the
        // document that holds the sources.
        EXPECT_TRUE(rec->texts().first().startsWith(
            QStringLiteral("Movimento já integrado no documento Nº %1 de 31/01/2024").arg(first)))
            << item << ": " << rec->texts().first().toStdString();
        EXPECT_EQ(documents(), stored) << item;
        EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), lines) << item;
        EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM_INTEGRADOS")), links) << item;

        // Deletes the document by its company, branch, year, month and number. The next run is
        // accepted only if this also releases the links to the source documents.
        journal::ReverseJournalDocument(c(),
                                        {QStringLiteral("001"), QStringLiteral("000"), 2024, 1, first},
                                        {CashBooks::kPlan, QStringLiteral("9.9.9.99.99.999")});
        rec->clear();
        run();
        EXPECT_TRUE(rec->texts().isEmpty()) << item << ": " << rec->texts().join(QLatin1Char('|')).toStdString();
        // One document was deleted and one posted back, so the total matches the earlier list. The
        // links return to the same count as well.
        EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), stored.size()) << item;
        rec->clear();
        EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM_INTEGRADOS")), links) << item;
    }
}

// Invoices and cargo number over every branch of the company, receipts per branch.
TEST_F(ProductionForm, InvoicesAndCargoNumberOverAllBranchesReceiptsPerBranch)
{
    insertUsualDocuments();
    // Posts one form from the given branch and checks the number it proposes first. The expected
    // texts depend on the order of the calls below, as each adds a document.
    const auto post = [&](const char* item, const QString& branch, const QString& proposed) {
        ::session().CurrentBranch = branch;
        openFromMenu(item, [&](TT_i_producao& f) {
            typeDocument(f);
            EXPECT_EQ(f.c.doc->text(), proposed) << item << branch.toStdString();
            f.cycle->ProcurarClick();
            QTest::mouseClick(f.c.Integrar, Qt::LeftButton);
        });
    };
    post("menu212", QStringLiteral("000"), QStringLiteral("001"));
    // The same receipts again from the other branch: their links dropped, as the numbers are the point.
    c().exec(QStringLiteral("DELETE FROM CTBDOCUM_INTEGRADOS"));
    // Branch "000" already has a "001", but receipts number per branch, so "001" is proposed
    // again.
    post("menu212", QStringLiteral("001"), QStringLiteral("001"));
    // Invoices look at every branch. The highest number so far is "001", so the proposal is "002",
    // although receipts were the only documents posted before.
    post("menu211", QStringLiteral("001"), QStringLiteral("002"));
    // A number typed over the proposal is taken again at posting, over all branches.
    ::session().CurrentBranch = QStringLiteral("000");
    openFromMenu("IntegraodeNFNFFaturaCT1", [&](TT_i_producao& f) {
        typeDocument(f);
        // Number "001" is already used on 31/01, so the date is moved to 30/01 for the search to
        // accept it. No exit is run on either edit, and the typed values stand until
        // ProcurarClick.
        f.c.doc->setText(QStringLiteral("001"));
        f.c.dat->setText(QStringLiteral("30/01/2024"));
        f.cycle->ProcurarClick();
        QTest::mouseClick(f.c.Integrar, Qt::LeftButton);
    });
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    // The typed "001" was replaced by "003", one above the highest number of both branches.
    // Numbering within branch "000" alone would have given "002".
    EXPECT_EQ(documents(),
              (QStringList {QStringLiteral("000/001/00"),
                            QStringLiteral("000/003/00"),
                            QStringLiteral("001/001/00"),
                            QStringLiteral("001/002/00")}));
}

TEST_F(ProductionForm, AClosedMonthIsRefusedAtPostingWithNothingWritten)
{
    insertUsualDocuments();
    // The month is closed before the form opens, yet only Integrar is expected to notice.
    setMonthStatus(c(), QStringLiteral("001"), 2024, 1, QStringLiteral("FE"));
    openFromMenu("menu211", [&](TT_i_producao& f) {
        typeDocument(f);
        // The date exit checks nothing: the preview is built.
        ASSERT_TRUE(f.c.Procurar->isEnabled());
        f.cycle->ProcurarClick();
        ASSERT_EQ(f.cycle->preview().rows.size(), 6);
        QTest::mouseClick(f.c.Integrar, Qt::LeftButton);
        EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Mes Contabil não encontra-se ABERTO")});
        // The refusal keeps the preview, so the user need not search again once the month is open.
        EXPECT_EQ(f.cycle->preview().rows.size(), 6);
    });
    expectNothingWritten();
}

TEST_F(ProductionForm, ASecondSearchIsRefusedAndAPostedDocumentIsNotBuiltAgain)
{
    insertUsualDocuments();
    openFromMenu("IntegraodeNFNFFaturaCT1", [&](TT_i_producao& f) {
        typeDocument(f);
        f.cycle->ProcurarClick();
        ASSERT_EQ(f.cycle->preview().rows.size(), 2);
        // Leaving the period or the history with the fields filled leaves Procurar disabled.
        for (QWidget* w : std::initializer_list<QWidget*> {f.c.d1, f.c.d2, f.his}) {
            f.cycle->datExit(w);
            EXPECT_FALSE(f.c.Procurar->isEnabled());
        }
        // Calls the handler directly, past the disabled button, to show that it refuses by itself:
        // the rows stay at 2 and are not doubled to 4.
        f.cycle->ProcurarClick();
        EXPECT_EQ(f.cycle->preview().rows.size(), 2);
        QTest::mouseClick(f.c.Integrar, Qt::LeftButton);
        ASSERT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 2);

        // Posting cleared the form, so the fields are typed again. The number is then set back to
        // "001" with the same date, which is exactly the document just posted.
        typeDocument(f);
        f.c.doc->setText(QStringLiteral("001"));
        f.cycle->ProcurarClick();
        EXPECT_EQ(rec->texts(), QStringList {kExists});
        // A refused search leaves no preview, empties the number and keeps the identification
        // open, so another document can be entered at once.
        EXPECT_TRUE(f.cycle->preview().rows.isEmpty());
        EXPECT_TRUE(f.c.identificacao->isEnabled());
        EXPECT_TRUE(f.c.doc->text().isEmpty());
    });
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 2);
}

TEST_F(ProductionForm, AReceiptNumberUsedInTheBranchIsRefusedWithTheDocumentMessage)
{
    insertUsualDocuments();
    openFromMenu("menu212", [&](TT_i_producao& f) {
        typeDocument(f);
        f.cycle->ProcurarClick();
        // Another desk posts number 001 of January on another date meanwhile.
        insertDocument(c(), {QStringLiteral("001"), QStringLiteral("000"), QDate(2024, 1, 15), QStringLiteral("001")});
        // The number was free when the preview was built, so the check has to be made again at
        // posting. Unlike the cargo form, receipts do not take a new number but refuse.
        QTest::mouseClick(f.c.Integrar, Qt::LeftButton);
        EXPECT_EQ(rec->texts(), QStringList {kExists});
        EXPECT_TRUE(f.c.Integrar->isEnabled());
    });
    // The single document is the one inserted by hand above, and it has no lines.
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 1);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 0);
}

TEST_F(ProductionForm, AFailedLineLeavesNoDocument)
{
    insertUsualDocuments();
    // Makes the second line's INSERT fail, when the posting has already begun to write. Undoing
    // just the failed statement would leave the first line behind.
    failWritesWhen(c(), QStringLiteral("CTBLANC2"), QStringLiteral("INSERT"), QStringLiteral("NEW.L_SEQ = 2"));
    // The last number used is read before and after, because a failed posting must not use up a
    // number.
    const QString lastNumber = QStringLiteral("SELECT C_ULT FROM CTBPARA2 WHERE C_COD = '001'");
    const QVariant before = c().scalar(lastNumber);
    openFromMenu("menu211", [&](TT_i_producao& f) {
        typeDocument(f);
        f.cycle->ProcurarClick();
        QTest::mouseClick(f.c.Integrar, Qt::LeftButton);
        const QStringList shown = rec->texts();
        // Two messages are expected: the general handler text first, then one whose wording is not
        // checked.
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown.first(), kHandler);
        EXPECT_EQ(f.cycle->preview().rows.size(), 6);
    });
    expectNothingWritten();
    EXPECT_EQ(c().scalar(lastNumber), before);
}

TEST_F(ProductionForm, TheCreditAccountIsCheckedAtItsExitAndRequiredByIntegrar)
{
    insertUsualDocuments();
    openFromMenu("menu211", [&](TT_i_producao& f) {
        // Two ways to be refused: a code that does not exist, and a parent account, which exists
        // but takes no postings. Both empty the edit, so a refused code cannot reach the preview.
        const struct
        {
            QString code;
            QString message;
        } refused[] = {{QStringLiteral("9999"), QStringLiteral("Conta não localizada")},
                       {CashBooks::revenueParents().first(), QStringLiteral("Conta Contabil não permite Lançamento")}};
        for (const auto& k : refused) {
            rec->clear();
            f.con->setText(k.code);
            f.conExit();
            EXPECT_EQ(rec->texts(), QStringList {k.message});
            EXPECT_TRUE(f.con->text().isEmpty());
        }
        f.con->setText(CashBooks::kRevenueAccount);
        f.conExit();
        EXPECT_EQ(f.des_con1->text(), QStringLiteral("RECEITA DE SERVICOS"));
        EXPECT_EQ(f.des_con2->text(), QStringLiteral("3.1.1.01.01.001"));

        // Built while con is blank: the credit rows are "?", and Integrar asks for the account.
        rec->clear();
        // An empty credit account passes its exit without a message. The recorder was just
        // cleared, and the only text found at the end comes from Integrar.
        typeDocument(f, QStringLiteral("31/01/2024"), QString());
        f.cycle->ProcurarClick();
        ASSERT_EQ(f.cycle->preview().rows.size(), 6);
        EXPECT_EQ(f.c.Lanca->cell(0, 2), QStringLiteral("?"));
        // Rows marked "?" are left out of the totals, so the credit side stays at zero although
        // three credit rows are listed.
        EXPECT_EQ(f.c.cre->value(), Currency());
        QTest::mouseClick(f.c.Integrar, Qt::LeftButton);
        EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Indique a conta de Crédito")});
    });
    expectNothingWritten();
}

// The double click opens the reclassification with the form's letter; the row the user changes
// there comes back into this form's grid, with the difference signed.
TEST_F(ProductionForm, TheDoubleClickReclassifiesTheRowInTheFormsOwnGrid)
{
    insertUsualDocuments();
    // One reclassification form serves both rounds. It is registered as the instance to open and
    // lives on the stack, so it has to be unregistered before the test returns.
    TT_reclass reclass;
    frame::setFormInstance(QStringLiteral("TT_reclass"), &reclass);
    // The letter belongs to the opening form and not to the row: the receipts form passes "D" even
    // though a credit row is double-clicked.
    for (const auto& [item, letter] : {std::pair {kCargo, "C"}, std::pair {kReceipts, "D"}}) {
        // Made here, as the reclassification's modal showing stands in for the opening's.
        TT_i_producao f(*integration::FindProductionForm(item));
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        typeDocument(f);
        f.cycle->ProcurarClick();
        ASSERT_EQ(f.cycle->preview().rows.size(), 2);
        // Both rows of a pair carry the same amount, so the debit row's amount also serves for the
        // credit row being changed.
        const Currency amount = f.cycle->preview().rows[0].amount;
        const QString account = f.c.Lanca->cell(1, 2);
        bool shown = false;
        frame::setModalRunnerForTests([&](QWidget* opened) {
            shown = opened == &reclass;
            // The hook replaces the modal showing, so activation is called by hand; the edits can
            // be compared with the chosen row only after it has run.
            reclass.FormActivate();
            ASSERT_TRUE(reclass.handOver().has_value());
            EXPECT_EQ(reclass.handOver()->opener.data(), f.cycle);
            EXPECT_EQ(reclass.handOver()->letter, QString::fromLatin1(letter));
            EXPECT_EQ(reclass.con->text(), account);
            EXPECT_EQ(reclass.val->value(), amount);
            reclass.con->setText(CashBooks::kRevenueAccount);
            reclass.conExit();
            reclass.val->setValue(amount + Currency::fromUnits(100));
            reclass.alterarClick();
        });
        // Takes the row first, the reverse of cell(): this selects row 2, the credit row whose
        // account was read above.
        f.c.Lanca->setCurrentCell(2, 1);
        f.cycle->LancaDblClick();
        frame::setModalRunnerForTests({});
        EXPECT_TRUE(shown) << item.toStdString();
        EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(::session().LookupOrigin.text(), QString::fromLatin1(letter));
        EXPECT_EQ(f.c.Lanca->cell(0, 2), QStringLiteral("*"));
        EXPECT_EQ(f.c.Lanca->cell(1, 2), CashBooks::kRevenueAccount);
        EXPECT_EQ(f.c.Lanca->cell(3, 2), integration::AmountCellText(amount + Currency::fromUnits(100)));
        EXPECT_EQ(f.c.cre->value(), amount + Currency::fromUnits(100));
        // The difference is debit minus credit. For cargo the credit goes from 350.00 to 450.00
        // against a debit of 350.00, which gives -100.00.
        EXPECT_EQ(f.c.dif->value(), Currency::fromUnits(-100)) << item.toStdString();
    }
    frame::setFormInstance(QStringLiteral("TT_reclass"), nullptr);
}

TEST_F(ProductionForm, TheSourceCompanyFollowsTodasDocAndComesBackOnActivation)
{
    // The source company needs its own client with an account, as the usual clients belong to
    // company "001".
    insertProductionClient(c(), QStringLiteral("002"), QStringLiteral("C-0200"), ProductionBooks::kClientAccount);
    insertProductionInvoice(c(),
                            {QStringLiteral("002"),
                             january(5),
                             QStringLiteral("N"),
                             1,
                             QStringLiteral("C-0200"),
                             ProductionBooks::kExitNature,
                             70,
                             cents(4000)});
    // Company "001" has an invoice in the same period, so a search in the wrong company would find
    // number 7 for 100.00 instead of 70 for 40.00.
    insertProductionInvoice(c(),
                            {QStringLiteral("001"),
                             january(5),
                             QStringLiteral("N"),
                             1,
                             ProductionBooks::kClient,
                             ProductionBooks::kExitNature,
                             7,
                             cents(10000)});
    openFromMenu("menu211", [&](TT_i_producao& f) {
        const int other = f.todas_doc->findText(QStringLiteral("002"), Qt::MatchStartsWith);
        ASSERT_GE(other, 0);
        f.todas_doc->setCurrentIndex(other);
        typeDocument(f);
        f.cycle->ProcurarClick();
        ASSERT_EQ(f.cycle->preview().rows.size(), 2);
        EXPECT_EQ(f.c.Lanca->cell(5, 1), QStringLiteral("VENDAS Num: 70"));
        // Activation puts the selection back to the session's company, so a choice of another
        // company does not last.
        f.FormActivate();
        EXPECT_EQ(f.todas_doc->currentText().left(3), QStringLiteral("001"));
    });
}

} // namespace

namespace {

// Another form validated a date of another year meanwhile, so CurrentPlan is a plan without these
// accounts: the preview and the credit account are looked up in the plan of the document's year,
// the one the posting checks them in, and the valid preview posts.
TEST_F(ProductionForm, ThePreviewTakesThePlanOfTheDocumentsYear)
{
    insertUsualDocuments();
    insertPlan(c(), {QStringLiteral("009"), QStringLiteral("PLANO DE OUTRO ANO")});
    openFromMenu("menu211", [&](TT_i_producao& f) {
        ::session().CurrentPlan = QStringLiteral("009");
        // The date is entered and left before typeDocument, which checks the credit account ahead
        // of the date. Otherwise conExit would run without a document year to find the plan by.
        f.c.dat->setText(QStringLiteral("31/01/2024"));
        f.cycle->datExit(f.c.dat);
        typeDocument(f);
        // An account that is not found is wiped from the edit, so text still present here shows
        // that the lookup did not use plan "009".
        EXPECT_EQ(f.con->text(), CashBooks::kRevenueAccount);
        rec->clear();
        f.cycle->ProcurarClick();
        ASSERT_EQ(f.cycle->preview().rows.size(), 6);
        // Every row must carry the posted mark; an account missing from the plan used would show
        // up in its row's mark.
        for (const integration::PreviewRow& row : f.cycle->preview().rows)
            EXPECT_EQ(row.mark, integration::kMarkPosted) << row.account.toStdString();
        QTest::mouseClick(f.c.Integrar, Qt::LeftButton);
        EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    });
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBDOCUM")), 1);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBLANC2")), 6);
}

} // namespace
