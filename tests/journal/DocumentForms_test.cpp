/*
 * Drives the deletion form and the maintenance form by keys and buttons over documents posted
 * through PostJournalDocument, then reads back tables, balances, grid and messages. The base
 * fixture posts document 001 and registers both forms as shared instances; the derived one also
 * shows the maintenance form with that document listed. In both forms a date, a number and a batch
 * come before the lines can be worked on. A posted amount counts in its account and in the parent
 * accounts, so the tests follow the balances of several codes after a change.
 */
#include "EntryFormFixture.h"

#include "journal/Doc2.h"
#include "journal/EntryMaintenance.h"
#include "journal/Exc.h"
#include "journal/Exc2.h"
#include "journal/PostJournalDocument.h"

#include "registers/LookupForm.h"
#include "registers/RegisterForms.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using journal::PostedDocumentForm;
using journal::Side;

namespace {

// The questions are compared literally, accents included. The first belongs to the deletion of a
// whole document, the other two to altering or deleting a line that leaves debits and credits
// unequal.
const QString kConfirmDeletion = QStringLiteral("Você Confirma a Exclusão ?");
const QString kAlterationDifference = QStringLiteral("Documento ficará com diferença. Você Confirma ?");
const QString kDeletionDifference = QStringLiteral("Lançamentos ficarão com diferença. Você Confirma ?");

} // namespace

// The entry form's session with a posted March document "001" (batch "05"): line 1 debits 10.00 on
// 1101, line 2 credits 10.00 on 2101; and the deletion and maintenance forms shown as their global
// instances.
class DocumentFormsTest : public EntryFormTest
{
protected:
    void SetUp() override
    {
        EntryFormTest::SetUp();
        // Posted before the forms exist; the base SetUp must have run first, since it provides the
        // connection the posting uses.
        post("001", {{"1101", Side::Debit, 10}, {"2101", Side::Credit, 10}});
        ::session().StockWarehouse = QString();
        deletion = new TT_Exclusao;
        maintenance = new TT_Exclusao2;
        // The menu actions then show these very objects, which lets a test trigger an action and
        // go on with the same pointer.
        frame::setFormInstance(QStringLiteral("TT_Exclusao"), deletion);
        frame::setFormInstance(QStringLiteral("TT_Exclusao2"), maintenance);
    }

    void TearDown() override
    {
        // The registrations are withdrawn before the forms are deleted, so no dangling instance is
        // left behind, and the base TearDown comes last because the forms work on its session.
        frame::setFormInstance(QStringLiteral("TT_Exclusao"), nullptr);
        frame::setFormInstance(QStringLiteral("TT_Exclusao2"), nullptr);
        delete deletion;
        delete maintenance;
        EntryFormTest::TearDown();
    }

    struct Line
    {
        const char* account;
        Side side;
        int units;
    };
    // Posts through the real routine, so header, lines and balances agree with each other. The
    // lines carry no sequence here; the tests find them numbered from 1 in list order. The date is
    // fixed at 12 March, and each line has the same history and cost centre, which the grid checks
    // rely on.
    void post(const char* number, std::initializer_list<Line> lines, const char* batch = "05")
    {
        journal::PostingRequest r;
        r.company = kCompany;
        r.branch = kBranch;
        r.date = QDate(2024, 3, 12);
        r.number = QString::fromLatin1(number);
        r.batch = QString::fromLatin1(batch);
        r.plan = kPlan;
        r.classifierMask = QStringLiteral("9.9.99.99.9999");
        for (const Line& l : lines) {
            journal::PostingLine p;
            p.account = QString::fromLatin1(l.account);
            p.side = l.side;
            p.amount = Currency::fromUnits(l.units);
            p.history = QStringLiteral("HISTORICO DA LINHA");
            p.costCentre = QStringLiteral("0100");
            r.lines.append(p);
        }
        const journal::PostingResult result = journal::PostJournalDocument(c(), r);
        // A failure here ends only this helper, not the calling test; the message explains why the
        // posting was refused.
        ASSERT_TRUE(result.stored) << qPrintable(result.message);
    }

    // Typed keys and focus checks depend on the window being active, so showing it is not enough;
    // both waits must succeed before a test types.
    void show(QWidget* f)
    {
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    }

    // Date, number and batch from the keyboard.
    void identify(const QString& date, const QString& number = QStringLiteral("001"), const QString& batch = {})
    {
        // A refused date keeps the focus in D_DAT. The number and batch are then left untyped, so
        // a test sees the form as the refusal left it.
        typeInto("D_DAT", date);
        if (focusedName() == QLatin1String("D_DAT"))
            return; // refused
        typeInto("D_LAN", number);
        typeInto("D_LOT", batch);
    }

    // Without an account the whole line table is counted, across documents; with one, the lines of
    // that account in whatever document.
    int lines(const char* account = nullptr)
    {
        if (!account)
            return testsupport::countRows(c(), QStringLiteral("CTBLANC2"));
        return c()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM CTBLANC2 WHERE L_CON = ?"), {QString::fromLatin1(account)})
            .toInt();
    }

    TT_Exclusao* deletion = nullptr;
    TT_Exclusao2* maintenance = nullptr;
};

TEST_F(DocumentFormsTest, DeletionListsTheDocumentAndDeletesItOnlyWhenConfirmed)
{
    show(deletion);
    EXPECT_EQ(deletion->windowTitle(), QStringLiteral("Exclusão de Documentos"));
    // SetUp emptied this session value, so finding "001" shows that the form sets it when shown.
    EXPECT_EQ(::session().StockWarehouse, QStringLiteral("001"));
    EXPECT_FALSE(deletion->Fechar->isEnabled());
    // The 20th is typed although the document is dated the 12th: the document is found by month
    // and number, and the date field then takes the stored date. The blank batch becomes "00" even
    // though the document was posted in batch "05".
    identify(QStringLiteral("20032024"));

    EXPECT_EQ(deletion->D_LOT->text(), QStringLiteral("00"));
    EXPECT_EQ(deletion->D_DAT->text(), QStringLiteral("12/03/2024"));
    EXPECT_EQ(deletion->pco->text(), kPlan);
    ASSERT_EQ(deletion->lineCount(), 2);
    // The cells as the deletion form formats them: the side has a blank in front, and the history
    // of 18 characters is filled to 20. The maintenance form formats both columns differently.
    const QStringList row1 = {QStringLiteral("1"),
                              QStringLiteral("1101"),
                              QStringLiteral("CONTA 1101"),
                              QStringLiteral("10.00"),
                              QStringLiteral(" D"),
                              QStringLiteral("HISTORICO DA LINHA  "),
                              QStringLiteral("0100"),
                              QStringLiteral("1.1.01.01.0003")};
    for (int col = 0; col < PostedDocumentForm::ColumnCount; ++col)
        EXPECT_EQ(deletion->Lanca->cell(col, 1), row1[col]) << col;
    EXPECT_EQ(deletion->Lanca->cell(PostedDocumentForm::ColSide, 2), QStringLiteral(" C"));
    // Debits and credits of 10 each leave a difference of zero.
    EXPECT_EQ(deletion->ValDeb->value(), Currency::fromUnits(10));
    EXPECT_EQ(deletion->ValCre->value(), Currency::fromUnits(10));
    EXPECT_EQ(deletion->ValDif->value(), Currency());
    ASSERT_TRUE(deletion->Fechar->isEnabled());

    // The queued answer serves the next question only: this first press is cancelled and must
    // leave table and grid alone.
    rec->queueAnswer(dialogs::Answer::Cancel);
    deletion->Fechar->click();
    EXPECT_EQ(rec->texts(), QStringList {kConfirmDeletion});
    EXPECT_EQ(lines(), 2);
    EXPECT_EQ(deletion->lineCount(), 2);

    // Nothing is queued now, so the recorder's default answer confirms and the deletion goes
    // through.
    deletion->Fechar->click();
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(testsupport::countRows(c(), QStringLiteral("CTBDOCUM")), 0);
    // The debit of 10 must vanish from 1101 and from its parents alike; the credit side is checked
    // the same way below, for 2101 and two of its parents.
    for (const char* code : {"1101", "0001", "0002", "0003", "0004"})
        EXPECT_EQ(balance(code, "S_DEB03"), Currency()) << code;
    for (const char* code : {"2101", "0010", "0013"})
        EXPECT_EQ(balance(code, "S_CRE03"), Currency()) << code;
    EXPECT_EQ(deletion->lineCount(), 0);
    // The empty date mask, the disabled button and the missing key show the form back at its
    // start, ready for the next document.
    EXPECT_EQ(deletion->D_DAT->text().trimmed(), QStringLiteral("/  /"));
    EXPECT_FALSE(deletion->Fechar->isEnabled());
    EXPECT_FALSE(deletion->listedKey().has_value());
    EXPECT_EQ(focusedName(), QStringLiteral("D_DAT"));
}

TEST_F(DocumentFormsTest, DeletionKeepsTheDocumentShownUntilCleared)
{
    // Gives both documents the same accounts but different amounts, 10 and 7, so the total and the
    // balance tell which of the two is meant.
    post("002", {{"1101", Side::Debit, 7}, {"2101", Side::Credit, 7}});
    show(deletion);
    identify(QStringLiteral("12032024"));
    ASSERT_EQ(deletion->lineCount(), 2);
    // Another number typed over a shown document lists nothing; the shown one is deleted.
    deletion->D_LAN->setFocus();
    deletion->D_LAN->selectAll();
    typeInto("D_LAN", QStringLiteral("002"));
    EXPECT_EQ(deletion->ValDeb->value(), Currency::fromUnits(10));
    deletion->Fechar->click();
    // The remaining line on 1101 and its balance of 7 belong to 002: the document that was listed
    // went, not the one whose number stood in the field.
    EXPECT_EQ(lines("1101"), 1);
    EXPECT_EQ(balance("1101", "S_DEB03"), Currency::fromUnits(7));

    // A number without a header lists nothing and says nothing.
    rec->clear();
    identify(QStringLiteral("12032024"), QStringLiteral("009"), QStringLiteral("00"));
    EXPECT_EQ(deletion->lineCount(), 0);
    EXPECT_FALSE(deletion->Fechar->isEnabled());
    EXPECT_TRUE(rec->texts().isEmpty());

    // A header without lines can be deleted.
    testsupport::insertDocument(c(), {kCompany, kBranch, QDate(2024, 3, 2), QStringLiteral("010")});
    deletion->LimparClick();
    identify(QStringLiteral("12032024"), QStringLiteral("010"), QStringLiteral("00"));
    EXPECT_EQ(deletion->D_DAT->text(), QStringLiteral("02/03/2024"));
    ASSERT_TRUE(deletion->Fechar->isEnabled());
    deletion->Fechar->click();
    // The header still there is that of document 002.
    EXPECT_EQ(testsupport::countRows(c(), QStringLiteral("CTBDOCUM")), 1);
}

// Both forms refuse the date of a month that cannot be posted, each with its own wording.
TEST_F(DocumentFormsTest, DateChecksOfBothForms)
{
    const struct
    {
        const char* name;
        std::function<void(Connection&)> setUp;
        QString date;
        QString deletionMessage;
        QString maintenanceMessage;
    } cases[] = {
        // Each case's change stays for the cases after it, which a later check still reaches.
        {"year missing",
         {},
         QStringLiteral("12032023"),
         QStringLiteral("Exercício Contabil não encontrado."),
         QStringLiteral("Exercício Contabil não encontrado.")},
        {"month closed",
         [](Connection& c) { testsupport::setMonthStatus(c, QStringLiteral("001"), 2024, 3, QStringLiteral("FE")); },
         QStringLiteral("12032024"),
         QStringLiteral("Mes Contabil não encontra-se ABERTO"),
         QStringLiteral("Mes Contabil não encontra-se ABERTO")},
        {"month missing",
         [](Connection& c) { c.exec(QStringLiteral("DELETE FROM CTBMESCO WHERE M_MES = ?"), {3}); },
         QStringLiteral("12032024"),
         QStringLiteral("Mes Contabil não encontrado..."),
         QStringLiteral("Mes Contabil não encontrado")},
        {"year without plan",
         [](Connection& c) { c.exec(QStringLiteral("UPDATE CTBEXERC SET E_PCO = ?"), {QStringLiteral("   ")}); },
         QStringLiteral("12032024"),
         QStringLiteral("Plano de Contas não associado ao Exercício Contabil."),
         QStringLiteral("Plano de Contas não associado ao Exercício Contabil.")},
    };
    show(deletion);
    show(maintenance);
    for (const auto& tc : cases) {
        // The first case needs no preparation and holds an empty std::function, which would throw
        // if called.
        if (tc.setUp)
            tc.setUp(c());
        for (PostedDocumentForm* f :
             {static_cast<PostedDocumentForm*>(deletion), static_cast<PostedDocumentForm*>(maintenance)}) {
            // Both forms are visible at once, so the one under test is activated before its date
            // field takes the focus.
            f->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(f));
            f->D_DAT->setFocus();
            // Cleared after the focus has moved, so the list compared below holds what the typed
            // date caused and nothing earlier.
            rec->clear();
            typeInto("D_DAT", tc.date);
            // The wording differs in one case: for a missing month the deletion form ends its
            // message with three dots. In the last case the March row is already gone, yet the
            // plan is what both forms complain about, so the plan is checked ahead of the month.
            const QString expected = f == deletion ? tc.deletionMessage : tc.maintenanceMessage;
            EXPECT_EQ(rec->texts(), QStringList {expected}) << tc.name;
            EXPECT_EQ(focusedName(), QStringLiteral("D_DAT")) << tc.name;
            EXPECT_EQ(f->D_DAT->text().trimmed(), QStringLiteral("/  /")) << tc.name;
            // The document lookup needs an accepted date, so a refusal leaves its button disabled.
            EXPECT_FALSE(f->bot_doc->isEnabled()) << tc.name;
        }
    }
}

TEST_F(DocumentFormsTest, DocumentLookupAnswersBothForms)
{
    // The two forms share one lookup dialog. The session's origin letter, "B" for deletion and "C"
    // for maintenance, tells the dialog which form is to receive the chosen number and batch.
    for (PostedDocumentForm* f :
         {static_cast<PostedDocumentForm*>(deletion), static_cast<PostedDocumentForm*>(maintenance)}) {
        show(f);
        typeInto("D_DAT", QStringLiteral("20032024"));
        ASSERT_TRUE(f->bot_doc->isEnabled());
        QStringList listed;
        frame::setModalRunnerForTests([&](QWidget* w) {
            auto* lookup = qobject_cast<TTdoc2*>(w);
            ASSERT_NE(lookup, nullptr);
            // Activation is called by hand so that the rows are there before they are read and one
            // is selected.
            lookup->FormActivate();
            for (const registers::LookupRow& row : lookup->model()->rows())
                listed.append(row.value(QStringLiteral("D_DOC")));
            lookup->DBGrid1->selectRow(0);
            lookup->BitBtn1->click();
        });
        f->bot_doc->click();
        // The runner holds a reference to the list declared inside this loop, so it is removed
        // before that list goes out of scope.
        frame::setModalRunnerForTests({});
        EXPECT_EQ(::session().LookupOrigin, f == deletion ? QStringLiteral("B") : QStringLiteral("C"));
        EXPECT_EQ(listed, QStringList {QStringLiteral("001")});
        EXPECT_EQ(f->D_LAN->text(), QStringLiteral("001"));
        EXPECT_EQ(f->D_LOT->text(), QStringLiteral("05"));
        // The lookup fills number and batch but does not list the document yet; that takes Enter
        // on the batch field, pressed next.
        EXPECT_EQ(focusedName(), QStringLiteral("D_LOT"));
        QTest::keyClick(focused(), Qt::Key_Return);
        EXPECT_EQ(f->lineCount(), 2);
        f->close();
    }
}

class MaintenanceFormTest : public DocumentFormsTest
{
protected:
    void SetUp() override
    {
        // The base SetUp posts document 001 and creates the form; only then can it be shown and
        // the document listed. The tests start from its two lines in the grid, debit in row 1 and
        // credit in row 2.
        DocumentFormsTest::SetUp();
        show(maintenance);
        identify(QStringLiteral("12032024"));
        ASSERT_EQ(maintenance->lineCount(), 2);
    }
    void open(int row)
    {
        // The double-click handler works on the current row, so the cell is set first. Rows count
        // from 1 here, matching lineCount().
        maintenance->Lanca->setCurrentCell(row, 0);
        maintenance->LancaDblClick();
        ASSERT_TRUE(maintenance->pagina2->isVisibleTo(maintenance));
    }
    // Replaces the text of a panel field and leaves it with Enter.
    void retype(QWidget* field, const QString& text)
    {
        // The old text is removed explicitly, because typing nothing would leave it in place when
        // a case wants an empty field. The closing Enter makes the form check the field.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        if (!text.isEmpty())
            QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

TEST_F(MaintenanceFormTest, OpeningALineShowsItTwiceAndTakesItOutOfTheTotalsUntilDesistir)
{
    EXPECT_EQ(maintenance->windowTitle(), QStringLiteral("Manutenção de Lançamentos Contábeis"));
    // Here the side has no leading blank and the history is padded to 120 characters, unlike in
    // the deletion form.
    EXPECT_EQ(maintenance->Lanca->cell(PostedDocumentForm::ColSide, 1), QStringLiteral("D"));
    EXPECT_EQ(maintenance->Lanca->cell(PostedDocumentForm::ColHistory, 1),
              PadRightCut(QStringLiteral("HISTORICO DA LINHA"), 120));
    open(1);
    EXPECT_EQ(maintenance->pagina2->title(), QStringLiteral("ATUALIZAÇÃO DO LANÇAMENTO CONTÁBIL"));
    EXPECT_EQ(maintenance->pagina2->pos(), QPoint(1, 192));
    EXPECT_EQ(maintenance->sequencial->text(), QStringLiteral("1"));
    // The fields ending in _a show the line as it was listed, those ending in _n hold the values
    // that Alterar will store. Right after opening both sets carry the same data, though the
    // history is padded in one and trimmed in the other.
    EXPECT_EQ(maintenance->con_a->text(), QStringLiteral("1101"));
    EXPECT_EQ(maintenance->des_con2_a->text(), QStringLiteral("1.1.01.01.0003"));
    EXPECT_TRUE(maintenance->deb_a->isChecked());
    EXPECT_EQ(maintenance->val_a->value(), Currency::fromUnits(10));
    EXPECT_EQ(maintenance->his_a->text(), PadRightCut(QStringLiteral("HISTORICO DA LINHA"), 60));
    EXPECT_EQ(maintenance->his_n->text(), QStringLiteral("HISTORICO DA LINHA"));
    EXPECT_EQ(maintenance->ccu_n->text(), QStringLiteral("0100"));
    EXPECT_TRUE(maintenance->deb_n->isChecked());
    // The identification fields are locked while a line is open, so another document cannot be
    // listed under the panel.
    EXPECT_FALSE(maintenance->g0->isEnabled());
    EXPECT_FALSE(maintenance->todas_as_empresas->isEnabled());
    // The opened debit of 10 is taken out of the totals: debits fall to 0, credits stay 10, and
    // the difference, debits minus credits, becomes -10.
    EXPECT_EQ(maintenance->ValDeb->value(), Currency());
    EXPECT_EQ(maintenance->ValDif->value(), Currency::fromUnits(-10));
    EXPECT_EQ(focusedName(), QStringLiteral("con_n"));

    // Leaving the panel this way puts the line's amount back into the totals and unlocks the
    // identification; the table was not touched.
    maintenance->BitBtn1->click();
    EXPECT_FALSE(maintenance->pagina2->isVisibleTo(maintenance));
    EXPECT_TRUE(maintenance->g0->isEnabled());
    EXPECT_EQ(maintenance->ValDeb->value(), Currency::fromUnits(10));
    EXPECT_EQ(maintenance->ValDif->value(), Currency());
    EXPECT_EQ(lines(), 2);
}

TEST_F(MaintenanceFormTest, DebitTurnedIntoCreditAsksAboutTheDifferenceAndIsPostedWhenConfirmed)
{
    open(1);
    // Turning the debit of 10 into a credit would leave debits of 0 against credits of 20, so
    // Alterar has to ask before it writes.
    maintenance->cre_n->setChecked(true);
    rec->queueAnswer(dialogs::Answer::Cancel);
    maintenance->Alterar->click();
    EXPECT_EQ(rec->texts(), QStringList {kAlterationDifference});
    // A cancelled question returns to the open panel with the balances unchanged, so the user can
    // correct the line or leave it.
    EXPECT_TRUE(maintenance->pagina2->isVisibleTo(maintenance));
    EXPECT_EQ(balance("1101", "S_DEB03"), Currency::fromUnits(10));

    maintenance->Alterar->click();
    EXPECT_FALSE(maintenance->pagina2->isVisibleTo(maintenance));
    // The amount leaves the debit column and enters the credit column of the account and of its
    // parents.
    for (const char* code : {"1101", "0004", "0001"}) {
        EXPECT_EQ(balance(code, "S_DEB03"), Currency()) << code;
        EXPECT_EQ(balance(code, "S_CRE03"), Currency::fromUnits(10)) << code;
    }
    EXPECT_EQ(maintenance->Lanca->cell(PostedDocumentForm::ColSide, 1), QStringLiteral("C"));
    EXPECT_EQ(maintenance->ValCre->value(), Currency::fromUnits(20));
    // Debits of 0 minus credits of 20; with the panel closed the altered line counts again.
    EXPECT_EQ(maintenance->ValDif->value(), Currency::fromUnits(-20));
}

TEST_F(MaintenanceFormTest, MovingTheLineToAnotherAccountAsksNothingWhenTheDocumentStaysBalanced)
{
    open(2);
    // Leaving the account field fetches its description and classifier, which are shown before
    // anything is stored.
    retype(maintenance->con_n, QStringLiteral("2102"));
    EXPECT_EQ(maintenance->des_con_n->text(), QStringLiteral("CONTA 2102"));
    EXPECT_EQ(maintenance->des_con2_n->text(), QStringLiteral("2.1.01.01.0002"));
    retype(maintenance->his_n, QStringLiteral("NOVO HISTORICO"));
    maintenance->Alterar->click();
    // The credit is still 10 against a debit of 10, so there is no difference to ask about.
    EXPECT_TRUE(rec->texts().isEmpty());
    // The amount moves from 2101 to 2102. Their common parent 0013 loses 10 and gains 10, and so
    // stays at 10.
    EXPECT_EQ(balance("2101", "S_CRE03"), Currency());
    EXPECT_EQ(balance("2102", "S_CRE03"), Currency::fromUnits(10));
    EXPECT_EQ(balance("0013", "S_CRE03"), Currency::fromUnits(10));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT L_HIS FROM CTBLANC2 WHERE L_CON = '2102' AND L_SEQ = 2")).toString(),
              QStringLiteral("NOVO HISTORICO"));
    EXPECT_EQ(maintenance->Lanca->cell(PostedDocumentForm::ColAccount, 2), QStringLiteral("2102"));
    EXPECT_EQ(maintenance->Lanca->cell(PostedDocumentForm::ColDescription, 2), QStringLiteral("CONTA 2102"));
}

TEST_F(MaintenanceFormTest, AccountWithoutCostCentreStoresFourBlanks)
{
    // The line was posted with cost centre "0100"; moving it to 1102, an account that takes none,
    // must drop that value and not carry it along.
    open(1);
    retype(maintenance->con_n, QStringLiteral("1102"));
    EXPECT_EQ(maintenance->ccu_n->text(), QStringLiteral("    "));
    EXPECT_FALSE(maintenance->ccu_n->isEnabled());
    maintenance->Alterar->click();
    Query stored = c().query(QStringLiteral("SELECT L_CCU, L_CON FROM CTBLANC2 WHERE L_SEQ = 1"));
    ASSERT_TRUE(stored.next());
    // Trimmed because the column is filled with blanks when there is no cost centre.
    EXPECT_EQ(stored.text(0).trimmed(), QString());
    EXPECT_EQ(stored.text(1), QStringLiteral("1102"));
    EXPECT_EQ(balance("1102", "S_DEB03"), Currency::fromUnits(10));
}

TEST_F(MaintenanceFormTest, RefusedAccountsAmountsAndHistories)
{
    // Two refusals come from leaving the account field with Enter. The blank or zero values pass
    // that point and are refused when Alterar is pressed, which is what pressAlterar
    // distinguishes.
    const struct
    {
        const char* text;
        bool pressAlterar;
        QString message;
        const char* focus;
    } cases[] = {
        {"9999", false, QStringLiteral("Não encontrei a Conta Contabil"), "con_n"},
        {"0004", false, QStringLiteral("Conta Contabil não permite Lançamento"), "con_n"},
        {"", true, QStringLiteral("Informe a Conta Contabil !"), "con_n"},
        {"0", true, QStringLiteral("Informe o Valor do Lançamento Contabil !"), "val_n"},
        {"", true, QStringLiteral("Informe o Histórico !"), "his_n"},
    };
    open(1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& tc = cases[i];
        rec->clear();
        // The case index chooses the field: 0 to 2 the account, 3 the amount, 4 the history.
        // Adding or moving a case means adapting these bounds and the ones that restore the field
        // below.
        QWidget* field = i < 3 ? static_cast<QWidget*>(maintenance->con_n)
            : i == 3           ? static_cast<QWidget*>(maintenance->val_n)
                               : static_cast<QWidget*>(maintenance->his_n);
        retype(field, QString::fromLatin1(tc.text));
        if (tc.pressAlterar)
            maintenance->Alterar->click();
        EXPECT_EQ(rec->texts(), QStringList {tc.message}) << i;
        EXPECT_EQ(focusedName(), QString::fromLatin1(tc.focus)) << i;
        EXPECT_TRUE(maintenance->pagina2->isVisibleTo(maintenance)) << i;
        // Put the field back for the next case.
        if (i < 3)
            retype(maintenance->con_n, QStringLiteral("1101"));
        // Each refusal must come from its own field, so the amount is valid again before the
        // history is tried; an earlier fault would be reported first.
        if (i == 3)
            retype(maintenance->val_n, QStringLiteral("10"));
    }
    // After five refusals the stored history and balance are still those of the posting.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT L_HIS FROM CTBLANC2 WHERE L_SEQ = 1")).toString(),
              QStringLiteral("HISTORICO DA LINHA"));
    EXPECT_EQ(balance("1101", "S_DEB03"), Currency::fromUnits(10));
}

TEST_F(MaintenanceFormTest, DeletingALineAsksAboutTheDifferenceAndMovesTheRowsUp)
{
    open(1);
    // Removing the debit would leave the credit of 10 alone, hence the question; cancelling it
    // keeps both lines.
    rec->queueAnswer(dialogs::Answer::Cancel);
    maintenance->Excluir->click();
    EXPECT_EQ(rec->texts(), QStringList {kDeletionDifference});
    EXPECT_EQ(lines(), 2);

    maintenance->Excluir->click();
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(balance("1101", "S_DEB03"), Currency());
    EXPECT_EQ(balance("0001", "S_DEB03"), Currency());
    EXPECT_EQ(maintenance->lineCount(), 1);
    EXPECT_EQ(maintenance->Lanca->cell(PostedDocumentForm::ColAccount, 1), QStringLiteral("2101"));
    // The credit moves up to grid row 1 but keeps its number 2: stored sequences are not
    // renumbered after a deletion.
    EXPECT_EQ(maintenance->Lanca->cell(PostedDocumentForm::ColNumber, 1), QStringLiteral("2"));
    EXPECT_FALSE(maintenance->pagina2->isVisibleTo(maintenance));
    EXPECT_EQ(maintenance->ValDif->value(), Currency::fromUnits(-10));

    // The last line: the header stays without lines.
    open(1);
    // The single line left is the credit, and taking it out brings its balance to zero. The header
    // remains in CTBDOCUM, so an empty document is possible after this form.
    maintenance->Excluir->click();
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(testsupport::countRows(c(), QStringLiteral("CTBDOCUM")), 1);
    EXPECT_EQ(balance("2101", "S_CRE03"), Currency());
}

// The line is altered from the keyboard: Enter from the panel's fields ends on "&Alterar Lançamento",
// and Enter there alters the line.
TEST_F(MaintenanceFormTest, EnterFromTheFieldsLandsOnAlterarAndPressesIt)
{
    open(1);
    EXPECT_EQ(focusedName(), QStringLiteral("con_n"));
    // The Enter that closes retype already moves on to his_n2; the two key presses below then pass
    // that field and one more before reaching the button.
    retype(maintenance->his_n, QStringLiteral("HISTORICO NOVO"));
    EXPECT_EQ(focusedName(), QStringLiteral("his_n2"));
    QTest::keyClick(focused(), Qt::Key_Return);
    QTest::keyClick(focused(), Qt::Key_Return);
    ASSERT_EQ(focusedName(), QStringLiteral("Alterar"));
    QTest::keyClick(focused(), Qt::Key_Return);

    // A changed history does not affect the totals, so neither a question nor an error appears.
    EXPECT_EQ(rec->texts(), QStringList());
    EXPECT_FALSE(maintenance->pagina2->isVisibleTo(maintenance));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT L_HIS FROM CTBLANC2 WHERE L_CON = ?"), {QStringLiteral("1101")})
                  .toString()
                  .trimmed(),
              QStringLiteral("HISTORICO NOVO"));
    EXPECT_EQ(lines(), 2);
    EXPECT_EQ(balance("1101", "S_DEB03"), Currency::fromUnits(10));
}

// Enter on the batch lands on "&Excluir" once the document is listed, not on "&Limpar"; the deletion
// is told on the form's status line.
TEST_F(DocumentFormsTest, DeletionFromTheKeyboardIsToldOnTheStatusLine)
{
    show(deletion);
    // The status line starts empty, so the text checked after the deletion can only come from it.
    EXPECT_TRUE(deletion->situacao->text().isEmpty());
    identify(QStringLiteral("12032024"));
    ASSERT_EQ(deletion->lineCount(), 2);
    // Listing enables Fechar and moves the focus there, so a single further Enter asks for
    // confirmation and deletes.
    ASSERT_EQ(focusedName(), QStringLiteral("Fechar"));
    QTest::keyClick(focused(), Qt::Key_Return);

    EXPECT_EQ(rec->texts(), QStringList {kConfirmDeletion});
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(testsupport::countRows(c(), QStringLiteral("CTBDOCUM")), 0);
    // The text names number and date, although the fields have been cleared by then for the next
    // document.
    EXPECT_EQ(deletion->situacao->text(), QStringLiteral("Documento Nº 001 de 12/03/2024 excluído."));
    EXPECT_EQ(focusedName(), QStringLiteral("D_DAT"));

    // A number without a header arms nothing: Enter goes on to "&Limpar".
    post("002", {{"1101", Side::Debit, 7}, {"2101", Side::Credit, 7}});
    // Nothing is found under 009, so the disabled Fechar is passed over and the focus goes to the
    // next button.
    identify(QStringLiteral("12032024"), QStringLiteral("009"), QStringLiteral("00"));
    EXPECT_EQ(focusedName(), QStringLiteral("Limpar"));
    deletion->LimparClick();
    // Document 002 was posted in batch "05" but is listed with "00" typed, so the batch does not
    // decide which document is found.
    identify(QStringLiteral("12032024"), QStringLiteral("002"), QStringLiteral("00"));
    EXPECT_EQ(focusedName(), QStringLiteral("Fechar"));
    // Listing another document clears the last deletion's line.
    EXPECT_TRUE(deletion->situacao->text().isEmpty());
}

TEST_F(MaintenanceFormTest, ListingAnotherDocumentReplacesTheGrid)
{
    // Posted while the form already shows 001; the number is looked up in the database when typed,
    // so documents added later are found.
    post("002", {{"1101", Side::Debit, 3}, {"2101", Side::Credit, 3}}, "00");
    maintenance->D_LAN->setFocus();
    maintenance->D_LAN->selectAll();
    typeInto("D_LAN", QStringLiteral("002"));
    post("003",
         {{"1101", Side::Debit, 4}, {"2101", Side::Credit, 4}, {"1102", Side::Debit, 1}, {"2102", Side::Credit, 1}},
         "00");
    maintenance->D_LAN->setFocus();
    maintenance->D_LAN->selectAll();
    typeInto("D_LAN", QStringLiteral("003"));
    // The order matters: going from two lines to four and back to two is what would leave old rows
    // behind in the grid.
    ASSERT_EQ(maintenance->lineCount(), 4);
    maintenance->D_LAN->setFocus();
    maintenance->D_LAN->selectAll();
    typeInto("D_LAN", QStringLiteral("002"));
    EXPECT_EQ(maintenance->lineCount(), 2);
    // Row 3 belonged to the longer document and must be blank, and the debit total must be 3, not
    // the 5 of document 003.
    EXPECT_EQ(maintenance->Lanca->cell(PostedDocumentForm::ColAccount, 3), QString());
    EXPECT_EQ(maintenance->ValDeb->value(), Currency::fromUnits(3));
    EXPECT_EQ(maintenance->listedKey()->number, QStringLiteral("002"));

    // A number without a header also empties the grid and the listed key, so no earlier document
    // stays open to changes under a number that does not match.
    maintenance->D_LAN->setFocus();
    maintenance->D_LAN->selectAll();
    typeInto("D_LAN", QStringLiteral("009"));
    EXPECT_EQ(maintenance->lineCount(), 0);
    EXPECT_FALSE(maintenance->listedKey().has_value());
}

TEST_F(MaintenanceFormTest, AccountLookupWritesTheNewAccountAndChecksIt)
{
    // The account lookup is a register form and has to be registered before the panel's button can
    // open it.
    registers::registerRegisterForms();
    open(1);
    bool shown = false;
    frame::setModalRunnerForTests([&](QWidget* w) {
        shown = true;
        auto* lookup = qobject_cast<registers::TLookup*>(w);
        ASSERT_NE(lookup, nullptr);
        lookup->FormActivate();
        const QList<registers::LookupRow>& rows = lookup->model()->rows();
        // The row is found by its account code instead of by position, so the test does not depend
        // on the lookup's order.
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].value(QStringLiteral("C_CO")) == QLatin1String("1102"))
                lookup->DBGrid1->selectRow(i);
        lookup->BitBtn1->click();
    });
    maintenance->SpeedButton1->click();
    // The runner refers to a local variable of this test and is therefore removed once the lookup
    // has closed.
    frame::setModalRunnerForTests({});
    ASSERT_TRUE(shown);
    EXPECT_EQ(::session().LookupOrigin, QStringLiteral("I"));
    EXPECT_EQ(maintenance->con_n->text(), QStringLiteral("1102"));
    EXPECT_EQ(maintenance->des_con_n->text(), QStringLiteral("CONTA 1102"));
    // The chosen account passes through the same check as a typed one: 1102 takes no cost centre,
    // so that field is disabled.
    EXPECT_FALSE(maintenance->ccu_n->isEnabled());
}

// From the main menu: a line altered and another deleted in the maintenance form, then the whole
// document deleted; the balances follow each step, parents included.
TEST_F(DocumentFormsTest, UserMaintainsAndDeletesADocumentFromTheMenu)
{
    // Balanced at 30 against 20 + 10, beside document 001 with 10 on 1101 and 10 on 2101; the sums
    // below include both documents.
    post("002", {{"1101", Side::Debit, 30}, {"2101", Side::Credit, 20}, {"2102", Side::Credit, 10}});
    session.main().refreshMenuAvailability();

    session.main().menuAction(QStringLiteral("menu202"))->trigger();
    ASSERT_TRUE(maintenance->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(maintenance));
    identify(QStringLiteral("12032024"), QStringLiteral("002"));
    ASSERT_EQ(maintenance->lineCount(), 3);
    maintenance->Lanca->setCurrentCell(1, 0);
    maintenance->LancaDblClick();
    // Replaces the account by selecting the old text and typing over it, then leaves with Enter so
    // the form checks 1102 before Alterar is pressed.
    QTest::keyClick(maintenance->con_n, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(maintenance->con_n, QStringLiteral("1102"));
    QTest::keyClick(maintenance->con_n, Qt::Key_Return);
    maintenance->Alterar->click();
    EXPECT_EQ(balance("1101", "S_DEB03"), Currency::fromUnits(10)); // document "001" only
    // The debit of 30 now stands on 1102. Parent 0004 covers both accounts and stays at 10 + 30 =
    // 40.
    EXPECT_EQ(balance("1102", "S_DEB03"), Currency::fromUnits(30));
    EXPECT_EQ(balance("0004", "S_DEB03"), Currency::fromUnits(40));
    // Row 3 is the credit of 10 on 2102; deleting it leaves document 002 with 30 against 20.
    maintenance->Lanca->setCurrentCell(3, 0);
    maintenance->LancaDblClick();
    maintenance->Excluir->click(); // confirmed: the document is left unbalanced
    EXPECT_EQ(rec->texts(), QStringList {kDeletionDifference});
    EXPECT_EQ(balance("2102", "S_CRE03"), Currency());
    // The parent keeps 10 from document 001 and 20 from the remaining credit of 002.
    EXPECT_EQ(balance("0013", "S_CRE03"), Currency::fromUnits(30));
    maintenance->close();

    session.main().menuAction(QStringLiteral("menu203"))->trigger();
    ASSERT_TRUE(deletion->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(deletion));
    identify(QStringLiteral("12032024"), QStringLiteral("002"));
    // The deletion form reads the document anew and finds the two lines that the maintenance form
    // left.
    ASSERT_EQ(deletion->lineCount(), 2);
    deletion->Fechar->click();
    // With 002 gone the debit accounts are back to the 10 of document 001, and so are the credit
    // accounts below; deletion must reverse the lines as altered, not as first posted.
    for (const char* code : {"1101", "0004", "0001"})
        EXPECT_EQ(balance(code, "S_DEB03"), Currency::fromUnits(10)) << code;
    EXPECT_EQ(balance("1102", "S_DEB03"), Currency());
    for (const char* code : {"2101", "0013", "0010"})
        EXPECT_EQ(balance(code, "S_CRE03"), Currency::fromUnits(10)) << code;
    EXPECT_EQ(testsupport::countRows(c(), QStringLiteral("CTBLANC2")), 2);
}

using testsupport::tableRows;

// A document numbered "000" (stored before postings refused the number) is deleted without a single
// entries-book row: every row of the month under "000" was typed or copied into the book, none
// posted, and they stay with their items and claims to the last column.
TEST_F(DocumentFormsTest, DeletingDocumentZeroLeavesTheTypedEntriesBookAsItWas)
{
    testsupport::insertDocument(c(), {kCompany, kBranch, QDate(2024, 3, 12), QStringLiteral("000")});
    for (int n = 1; n <= 3; ++n) {
        // These four values fill the leading columns of both inserts below. The negative width
        // pads the number on the right to ten characters, so 3 becomes the same text as the
        // literal used for the third table.
        const QVariantList key = {
            kCompany, sqlDate(QDate(2024, 3, n)), QStringLiteral("B-0001"), QStringLiteral("%1").arg(n, -10)};
        c().exec(QStringLiteral("INSERT INTO CTBENTRA (E_EMP, E_DAT, E_FOR, E_NUM, E_ESP, E_VAL, E_ANO, E_MES, E_DOC, "
                                "E_SIT, E_FIL) VALUES (?, ?, ?, ?, '01', 100, 2024, 3, '000', 'N', ?)"),
                 key + QVariantList {kBranch});
        // Two items of 50 make up the row's value of 100.
        for (int seq = 1; seq <= 2; ++seq)
            c().exec(
                QStringLiteral("INSERT INTO CTBENTRA_ITEM (X_EMP, X_DAT, X_FOR, X_NUM, X_SEQ, X_CST, X_COD, X_VAL) "
                               "VALUES (?, ?, ?, ?, ?, 0, 'P1', 50)"),
                key + QVariantList {seq});
    }
    // The third row as the entries-book copy claims its rows.
    c().exec(QStringLiteral("INSERT INTO CTBENTRA_INTEGRADAS (E_EMP, E_FOR, E_NUM, E_DAT, E_ANO, E_MES, E_DOC, E_FIL) "
                            "VALUES (?, 'B-0001', '3         ', ?, 2024, 3, '000', ?)"),
             {kCompany, sqlDate(QDate(2024, 3, 3)), kBranch});
    // Reads three tables in a fixed order and joins them, so a lost row and a changed column both
    // make the later comparison fail.
    const auto book = [this] {
        return tableRows(c(), "CTBENTRA", "E_NUM") + tableRows(c(), "CTBENTRA_ITEM", "X_NUM, X_SEQ") +
            tableRows(c(), "CTBENTRA_INTEGRADAS", "E_NUM");
    };
    const QStringList typed = book();
    // Three rows, two items for each of them and one claim. Without this count two empty readings
    // would compare as equal.
    ASSERT_EQ(typed.size(), 3 + 6 + 1);

    show(deletion);
    identify(QStringLiteral("12032024"), QStringLiteral("000"));
    // The header alone enables the deletion, since no line was stored for this document.
    ASSERT_TRUE(deletion->Fechar->isEnabled());
    deletion->Fechar->click();
    EXPECT_EQ(rec->texts(), QStringList {kConfirmDeletion});
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBDOCUM WHERE D_DOC = '000'")).toInt(), 0);
    EXPECT_EQ(book(), typed);
}

// Two desks on one line: after desk A altered line 1 (its history), desk B, which had listed the
// document before, can neither alter nor delete it: each is refused with the message, and the line
// and the balances stay as desk A left them.
TEST_F(MaintenanceFormTest, ALineAlteredOnAnotherDeskSinceTheListingIsNeitherOverwrittenNorDeleted)
{
    // The line is opened before the other desk writes, so the form holds the old content from here
    // on.
    open(1);
    // A second connection to the same database plays the other desk; its change is made outside
    // the form's knowledge.
    Connection other(QStringLiteral("other-desk"));
    other.open(db.params());
    const journal::PostedDocumentKey key {kCompany, kBranch, kYear, 3, QStringLiteral("001")};
    // Account, sequence, side and amount stay as they were and only the history differs. Finding
    // the line by its key would therefore succeed, and the refusal has to come from comparing its
    // content with what was listed.
    journal::AlterEntryLine(other,
                            key,
                            {QDate(2024, 3, 12), QStringLiteral("05")},
                            {QStringLiteral("1101"), 1, Side::Debit},
                            {QStringLiteral("1101"),
                             Side::Debit,
                             Currency::fromUnits(10),
                             QStringLiteral("HISTORICO DA MESA A"),
                             {},
                             {},
                             QStringLiteral("0100")},
                            {kPlan, QStringLiteral("9.9.99.99.9999"), QStringLiteral("001")});
    // Taken after desk A's change, as the state that both refused attempts must leave untouched.
    const QStringList deskA = tableRows(c(), "CTBLANC2", "L_SEQ, L_D_C");
    const QString changed = QStringLiteral("Este lançamento foi alterado em outra estação depois de listado. Nada foi "
                                           "gravado: liste o Documento novamente.");

    retype(maintenance->his_n, QStringLiteral("HISTORICO DA MESA B"));
    maintenance->Alterar->click();
    EXPECT_EQ(rec->texts(), QStringList {changed});
    rec->clear();
    maintenance->Excluir->click();
    // Deleting asks about the difference first, since the form's own totals call for it. The stale
    // line is noticed after the confirmation, when the deletion is attempted.
    EXPECT_EQ(rec->texts(), (QStringList {kDeletionDifference, changed}));
    EXPECT_EQ(tableRows(c(), "CTBLANC2", "L_SEQ, L_D_C"), deskA);
    EXPECT_EQ(balance("1101", "S_DEB03"), Currency::fromUnits(10));
    EXPECT_EQ(balance("0001", "S_DEB03"), Currency::fromUnits(10));

    // Listed again, the line is desk A's and may be altered.
    rec->clear();
    // Clearing and listing again replaces the old content with the stored one, after which the
    // same change is accepted.
    maintenance->LimparClick();
    identify(QStringLiteral("12032024"));
    open(1);
    retype(maintenance->his_n, QStringLiteral("HISTORICO DA MESA B"));
    maintenance->Alterar->click();
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT L_HIS FROM CTBLANC2 WHERE L_SEQ = 1")).toString().trimmed(),
              QStringLiteral("HISTORICO DA MESA B"));
}
