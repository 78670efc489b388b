#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/MaskEdit.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/Cad_cco.h"
#include "registers/LookupAnswers.h"
#include "registers/RegisterForms.h"

#include "support/Builders.h"
#include "support/Session.h"
#include "support/WindowProbe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace registers;
using namespace testsupport;

namespace {

const QString Plan = QStringLiteral("010");

class AccountsRegisterTest : public ::testing::Test
{
protected:
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    std::unique_ptr<TT_cco> form;

    Connection& c() { return session.connection(); }

    void SetUp() override
    {
        insertPlan(c(), {Plan, QStringLiteral("PLANO DEZ")});
        insertYear(c(), {QStringLiteral("001"), 2024, Plan});
        openForm();
    }

    void openForm()
    {
        form = std::make_unique<TT_cco>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // The user enters the edit, types and leaves it for a control without an exit handler.
    void type(EditBase* edit, const QString& text, QWidget* next = nullptr)
    {
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(edit, text);
        (next ? next : form->conta_integ)->setFocus(Qt::TabFocusReason);
    }

    // Year, access code and classifier as a user types them for a new account.
    void typeNewAccount(const QString& code, const QString& classifier, const QString& description)
    {
        type(form->exercicio, QStringLiteral("2024"));
        type(form->Ecco, code);
        type(form->Ecla, classifier);
        form->Edco->setText(description);
    }

    void addCompanyWithBranches(const QString& code)
    {
        insertCompany(c(), {code, QStringLiteral("OUTRA")});
        insertBranch(c(), {code, QStringLiteral("000"), QStringLiteral("MATRIZ")});
        insertBranch(c(), {code, QStringLiteral("001"), QStringLiteral("FILIAL")});
    }

    int balanceRows(const QString& account, int year)
    {
        return c()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM CTBSALD2 WHERE S_CON=? AND S_ANO=?"), {account, year})
            .toInt();
    }
};

} // namespace

TEST_F(AccountsRegisterTest, YearExitTakesThePlanWithoutTouchingCurrentPlan)
{
    insertYear(c(), {QStringLiteral("001"), 2022, QStringLiteral("099")});
    ::session().CurrentPlan = QStringLiteral("000");

    type(form->exercicio, QStringLiteral("2030"));
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Exercício Contabil não encontrado.")});
    EXPECT_TRUE(form->exercicio->text().isEmpty());

    rec->clear();
    type(form->exercicio, QStringLiteral("2022"));
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Plano de Contas não encontrado !")});
    EXPECT_TRUE(form->exercicio->text().isEmpty());

    rec->clear();
    type(form->exercicio, QStringLiteral("2024"));
    EXPECT_TRUE(rec->texts().isEmpty());
    EXPECT_EQ(form->Ecodi->text(), Plan);
    EXPECT_EQ(form->Edes->text(), QStringLiteral("PLANO DEZ"));
    EXPECT_EQ(::session().CurrentPlan, QStringLiteral("000"));
}

TEST_F(AccountsRegisterTest, WithoutAYearTheCodeLoadsNothingAndTheLookupStaysShut)
{
    insertAccount(c(), {Plan, QStringLiteral("0001"), QStringLiteral("1.0.00.00.0000"), QStringLiteral("ATIVO")});
    int opened = 0;
    frame::setModalRunnerForTests([&](QWidget*) { ++opened; });
    registerRegisterForms();
    type(form->Ecco, QStringLiteral("1"));
    EXPECT_TRUE(form->Edco->text().isEmpty());
    EXPECT_FALSE(form->buttons.Incluir->isEnabled());
    EXPECT_FALSE(form->buttons.Alterar->isEnabled());
    form->BitBtn2Click();
    EXPECT_EQ(opened, 0);
    type(form->exercicio, QStringLiteral("2024"));
    form->BitBtn2Click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(::session().LookupOrigin, QStringLiteral("A"));
    frame::setModalRunnerForTests({});
}

TEST_F(AccountsRegisterTest, ClassifierExitFillsProposesAndSetsTheNature)
{
    typeNewAccount(QStringLiteral("7"), QStringLiteral("111"), QString());
    EXPECT_EQ(form->Ecco->text(), QStringLiteral("0007"));
    EXPECT_EQ(form->conta_integ->text(), QStringLiteral("0007"));
    ASSERT_TRUE(form->buttons.Incluir->isEnabled());
    EXPECT_EQ(form->Ecla->text(), QStringLiteral("1.1.10.00.0000"));
    EXPECT_TRUE(form->sintetica->isChecked());
    EXPECT_EQ(form->Enat->currentText(), QStringLiteral("ATIVO"));

    type(form->Ecla, QStringLiteral("3101010001"));
    EXPECT_EQ(form->Ecla->text(), QStringLiteral("3.1.01.01.0001"));
    EXPECT_TRUE(form->analitica->isChecked());
    EXPECT_EQ(form->Enat->currentText(), QStringLiteral("RECEITA"));
    EXPECT_TRUE(form->tip->isEnabled());

    // Group 0 keeps the nature; the line type goes with a nature other than revenue.
    form->Enat->setCurrentIndex(3);
    form->EnatClick();
    EXPECT_FALSE(form->tip->isEnabled());
    type(form->Ecla, QStringLiteral("0101"));
    EXPECT_EQ(form->Enat->currentText(), QStringLiteral("DESPESA"));
    EXPECT_TRUE(rec->texts().isEmpty());

    for (const QString& digit : {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")}) {
        rec->clear();
        type(form->Ecla, digit + QStringLiteral("1"));
        EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Classificador permitido até o grupo 6")});
        EXPECT_EQ(form->Ecla->text().trimmed(), QStringLiteral(". .  .  ."));
    }

    insertAccount(c(), {Plan, QStringLiteral("0002"), QStringLiteral("2.1.01.01.0000"), QStringLiteral("FORNEC")});
    rec->clear();
    type(form->Ecla, QStringLiteral("2101010"));
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Classificador já existe sob o número 0002")});
    EXPECT_EQ(form->Ecla->text().at(0), QLatin1Char(' '));
}

TEST_F(AccountsRegisterTest, AnExistingAccountKeepsItsKindAndANewCodeKeepsTheProposal)
{
    insertAccount(c(), {Plan, QStringLiteral("0003"), QStringLiteral("1.1.01.00.0000"), QStringLiteral("CAIXA"), true});
    type(form->exercicio, QStringLiteral("2024"));
    type(form->Ecco, QStringLiteral("3"));
    ASSERT_TRUE(form->buttons.Alterar->isEnabled());
    EXPECT_TRUE(form->buttons.Excluir->isEnabled());
    EXPECT_TRUE(form->buttons.Trocar->isEnabled());
    EXPECT_FALSE(form->buttons.Incluir->isEnabled());
    EXPECT_EQ(form->Edco->text(), QStringLiteral("CAIXA"));
    type(form->Ecla, QStringLiteral("11020"));
    EXPECT_TRUE(form->analitica->isChecked());

    type(form->Ecco, QStringLiteral("44"));
    EXPECT_TRUE(form->buttons.Incluir->isEnabled());
    EXPECT_FALSE(form->buttons.Trocar->isEnabled());
    EXPECT_EQ(form->Edco->text(), QStringLiteral("CAIXA"));
    EXPECT_EQ(form->conta_integ->text(), QStringLiteral("0044"));
}

TEST_F(AccountsRegisterTest, IncluirWritesTheAccountAndZeroRowsInEveryBranchOfEveryYearFromTheTypedOne)
{
    addCompanyWithBranches(QStringLiteral("002"));
    insertYear(c(), {QStringLiteral("001"), 2023, Plan});
    insertYear(c(), {QStringLiteral("002"), 2023, Plan});
    insertYear(c(), {QStringLiteral("002"), 2024, Plan});
    insertYear(c(), {QStringLiteral("002"), 2025, QStringLiteral("020")}); // another plan
    c().exec(QStringLiteral("INSERT INTO SPED_PLANO (SP_COD, SP_DES) VALUES (?, ?)"),
             {QStringLiteral("1.01.01"), QStringLiteral("CAIXA REF")});
    c().exec(QStringLiteral("INSERT INTO REINF_TABELA09 (T09_COD, T09_DES, T09_ALI) VALUES (?, ?, ?)"),
             {QStringLiteral("00000060"), QStringLiteral("TRANSPORTE"), 2.0});
    form->FormActivate();

    typeNewAccount(QStringLiteral("12"), QStringLiteral("1101010001"), QStringLiteral("CAIXA GERAL"));
    type(form->sped_cod, QStringLiteral("10101"));
    EXPECT_EQ(form->sped_des->text(), QStringLiteral("CAIXA REF"));
    type(form->Eir, QStringLiteral("12"));
    form->Ecc->setChecked(true);
    form->Enat2->setCurrentIndex(3);
    form->Enat3->setCurrentIndex(1);
    form->Enat4->setCurrentIndex(32);
    form->Enat5->setCurrentIndex(10);
    form->al1->setValue(Currency::fromRaw(16500)); // 1.65
    form->bens->setCurrentIndex(7);
    form->tip2->setCurrentIndex(2);
    form->efd->setChecked(true);
    form->cprb->setChecked(true);
    form->ati1->setCurrentIndex(0);
    form->ati1Click();
    EXPECT_EQ(form->ati2->currentText(), QStringLiteral("2.00"));
    form->buttons.Incluir->click();

    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Você Confirma a Inclusão ?")});
    Query q =
        c().query(QStringLiteral("SELECT * FROM CTBCONTA WHERE C_PC=? AND C_CO=?"), {Plan, QStringLiteral("0012")});
    ASSERT_TRUE(q.next());
    const QStringList expected = {
        Plan,
        QStringLiteral("0012"),
        QStringLiteral("1.1.01.01.0001"),
        QStringLiteral("CAIXA GERAL"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QStringLiteral("12"),
        QStringLiteral("1.01.01"),
    };
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(q.text(i).trimmed(), expected.at(i)) << "column " << i;
    EXPECT_EQ(q.integer("C_NA2"), 3);
    EXPECT_EQ(q.integer("C_NA3"), 1);
    EXPECT_EQ(q.integer("C_NA4"), 32);
    EXPECT_EQ(q.integer("C_NA5"), 10);
    EXPECT_EQ(q.money(13), Currency::fromRaw(16500));
    EXPECT_EQ(q.money(14), Currency());
    EXPECT_EQ(q.integer("C_TIPO"), 0);
    EXPECT_EQ(q.integer("C_ID_BENS"), 7);
    EXPECT_EQ(q.integer("C_ID_TIPO"), 2);
    EXPECT_EQ(q.text("C_SPED_EFD"), QStringLiteral("S"));
    EXPECT_EQ(q.text("C_CPRB"), QStringLiteral("S"));
    EXPECT_EQ(q.text("C_CPRB_TAB"), QStringLiteral("00000060"));
    EXPECT_EQ(q.text("C_CONTA_INTEG"), QStringLiteral("0012"));

    EXPECT_EQ(balanceRows(QStringLiteral("0012"), 2024), 4);
    EXPECT_EQ(balanceRows(QStringLiteral("0012"), 2023), 0);
    EXPECT_EQ(balanceRows(QStringLiteral("0012"), 2025), 0);
    for (const char* company : {"001", "002"})
        for (const char* branch : {"000", "001"})
            EXPECT_EQ(balanceColumn(c(),
                                    QString::fromLatin1(company),
                                    QString::fromLatin1(branch),
                                    2024,
                                    QStringLiteral("0012"),
                                    QStringLiteral("S_SANT")),
                      Currency());
    // Limpar followed.
    EXPECT_TRUE(form->Ecco->text().isEmpty());
    EXPECT_FALSE(form->buttons.Incluir->isEnabled());
    EXPECT_EQ(form->exercicio->text(), QStringLiteral("2024"));
}

TEST_F(AccountsRegisterTest, ZeroRowsLeaveAnExistingRowAloneAndCancelWritesNothing)
{
    insertBalance(c(),
                  {QStringLiteral("001"),
                   QStringLiteral("000"),
                   2024,
                   QStringLiteral("0005"),
                   Currency::fromRaw(1000000),
                   {{3, Currency::fromRaw(50000)}}});
    {
        Transaction tx(c());
        AccountRecord a;
        a.plan = Plan;
        a.code = QStringLiteral("0005");
        a.classifier = QStringLiteral("1.1.01.01.0005");
        a.description = QStringLiteral("BANCO");
        EXPECT_EQ(InsertAccount(c(), a, 2024), 1);
        tx.commit();
    }
    EXPECT_EQ(balanceRows(QStringLiteral("0005"), 2024), 2);
    EXPECT_EQ(
        balanceColumn(
            c(), QStringLiteral("001"), QStringLiteral("000"), 2024, QStringLiteral("0005"), QStringLiteral("S_DEB03")),
        Currency::fromRaw(50000));

    typeNewAccount(QStringLiteral("6"), QStringLiteral("1101010006"), QStringLiteral("OUTRO BANCO"));
    rec->queueAnswer(dialogs::Answer::Cancel);
    form->IncluirClick();
    EXPECT_FALSE(FindAccount(c(), Plan, QStringLiteral("0006")));
    EXPECT_TRUE(form->Ecco->text().isEmpty());
}

TEST_F(AccountsRegisterTest, ChecksBeforeWriting)
{
    insertAccount(c(), {Plan, QStringLiteral("0002"), QStringLiteral("2.1.01.01.0000"), QStringLiteral("FORNEC")});
    type(form->exercicio, QStringLiteral("2024"));
    type(form->Ecco, QStringLiteral("9"));
    form->IncluirClick();
    form->Ecla->setText(QStringLiteral("1.1.01.01.0009"));
    form->IncluirClick();
    form->Edco->setText(QStringLiteral("CONTA"));
    form->cprb->setChecked(true);
    form->IncluirClick();
    form->cprb->setChecked(false);
    form->Ecla->setText(QStringLiteral("2.1.01.01.0000"));
    form->IncluirClick();
    EXPECT_EQ(rec->texts(),
              (QStringList {QStringLiteral("Informe o Classificador da Conta Contábil"),
                            QStringLiteral("Informe a Descrição da Conta Contábil"),
                            QStringLiteral("Informe o Código da Atividade."),
                            QStringLiteral("Classificador já cadastrado !")}));
    EXPECT_FALSE(FindAccount(c(), Plan, QStringLiteral("0009")));
}

// The message of a refused Incluir, in a real message box, gives the focus back to the classifier
// with the caret where the digits typed next go: at the start of a blank classifier, whichever
// field the user was in, and over the whole of one that holds a classifier.
TEST_F(AccountsRegisterTest, AfterTheMessageTheClassifierTakesTheDigitsTypedNext)
{
    insertAccount(c(), {Plan, QStringLiteral("0002"), QStringLiteral("2.1.01.01.0000"), QStringLiteral("FORNEC")});
    type(form->exercicio, QStringLiteral("2024"));
    type(form->Ecco, QStringLiteral("9"));
    form->Edco->setText(QStringLiteral("CONTA"));
    const struct
    {
        const char* classifier;
        bool fromClassifier; // the user was in the classifier, the caret at its end
        const char* message;
        bool selected;
    } cases[] = {
        {"", false, "Informe o Classificador da Conta Contábil", false},
        {"", true, "Informe o Classificador da Conta Contábil", false},
        {"2.1.01.01.0000", true, "Classificador já cadastrado !", true},
    };
    std::unique_ptr<dialogs::Backend> recorder = dialogs::setBackend(std::make_unique<dialogs::InteractiveBackend>());
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.message) + (k.fromClassifier ? " from the classifier" : " from the description"));
        form->Ecla->setText(QString::fromUtf8(k.classifier));
        QWidget* from = k.fromClassifier ? static_cast<QWidget*>(form->Ecla) : form->Edco;
        from->setFocus(Qt::TabFocusReason);
        QTest::keyClick(from, Qt::Key_End);
        testsupport::WindowProbe probe;
        if (k.fromClassifier)
            form->IncluirClick(); // by its shortcut: the focus stays where it was
        else
            QTest::mouseClick(form->buttons.Incluir, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(probe.shown().size(), 1);
        EXPECT_EQ(probe.shown().at(0).text, QString::fromUtf8(k.message));
        EXPECT_EQ(QApplication::focusWidget(), form->Ecla);
        EXPECT_EQ(form->Ecla->hasSelectedText(), k.selected);
        if (k.selected)
            EXPECT_EQ(form->Ecla->selectedText(), form->Ecla->text());
        else
            EXPECT_EQ(form->Ecla->cursorPosition(), 0);
        if (!k.selected) {
            QTest::keyClicks(form->Ecla, QStringLiteral("11"));
            EXPECT_EQ(form->Ecla->text().left(3), QStringLiteral("1.1"));
        }
    }
    dialogs::setBackend(std::move(recorder));
}

TEST_F(AccountsRegisterTest, AlterarRewritesWithoutAQuestionAndLoadShowsTheStoredValues)
{
    insertAccount(c(), {Plan, QStringLiteral("0003"), QStringLiteral("1.1.01.00.0000"), QStringLiteral("CAIXA")});
    type(form->exercicio, QStringLiteral("2024"));
    type(form->Ecco, QStringLiteral("3"));
    form->Edco->setText(QStringLiteral("CAIXA E BANCOS"));
    form->sintetica->setChecked(true);
    form->Enat5->setCurrentIndex(5);
    form->al2->setValue(Currency::fromRaw(76000));
    form->AlterarClick();
    EXPECT_TRUE(rec->texts().isEmpty());

    type(form->Ecco, QStringLiteral("3"));
    EXPECT_EQ(form->Edco->text(), QStringLiteral("CAIXA E BANCOS"));
    EXPECT_TRUE(form->sintetica->isChecked());
    EXPECT_EQ(form->Enat5->currentIndex(), 5);
    EXPECT_EQ(form->Enat5->toolTip(), form->Enat5->currentText());
    EXPECT_EQ(form->al2->value(), Currency::fromRaw(76000));
    EXPECT_EQ(FindAccount(c(), Plan, QStringLiteral("0003"))->classifier, QStringLiteral("1.1.01.00.0000"));
}

TEST_F(AccountsRegisterTest, ExcluirIsRefusedForLinesOfAnyCompanyAndOtherwiseDeletesFromTheTypedYearOn)
{
    addCompanyWithBranches(QStringLiteral("002"));
    insertYear(c(), {QStringLiteral("001"), 2023, Plan});
    insertYear(c(), {QStringLiteral("002"), 2024, Plan});
    insertAccount(c(), {Plan, QStringLiteral("0004"), QStringLiteral("1.1.01.01.0004"), QStringLiteral("BANCO")});
    for (int year : {2023, 2024})
        insertBalance(c(), {QStringLiteral("001"), QStringLiteral("000"), year, QStringLiteral("0004")});
    insertEntryLine(c(),
                    {{QStringLiteral("002"), QStringLiteral("000"), QDate(2024, 5, 2), QStringLiteral("001")},
                     QStringLiteral("0004"),
                     true,
                     Currency::fromRaw(10000)});

    type(form->exercicio, QStringLiteral("2024"));
    type(form->Ecco, QStringLiteral("4"));
    form->ExcluirClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Existem lancamentos efetuados nesta conta")});
    EXPECT_TRUE(FindAccount(c(), Plan, QStringLiteral("0004")));

    c().exec(QStringLiteral("DELETE FROM CTBLANC2"));
    rec->clear();
    form->ExcluirClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Você Confirma a Exclusão ?")});
    EXPECT_FALSE(FindAccount(c(), Plan, QStringLiteral("0004")));
    EXPECT_EQ(balanceRows(QStringLiteral("0004"), 2024), 0);
    EXPECT_EQ(balanceRows(QStringLiteral("0004"), 2023), 1);
}

TEST_F(AccountsRegisterTest, TrocarRefusesAnExistingCodeAndRenamesAccountAndBalances)
{
    insertCompany(c(),
                  {QStringLiteral("003"),
                   QStringLiteral("CINCO DIGITOS"),
                   {},
                   {},
                   Plan,
                   QStringLiteral("A-9999"),
                   true,
                   QStringLiteral("99999")});
    insertBranch(c(), {QStringLiteral("003"), QStringLiteral("000"), QStringLiteral("MATRIZ")});
    insertYear(c(), {QStringLiteral("003"), 2024, Plan});
    session.switchCompany(QStringLiteral("003"));
    openForm();
    insertAccount(c(), {Plan, QStringLiteral("00077"), QStringLiteral("1.1.01.01.0077"), QStringLiteral("CLIENTES")});
    insertBalance(c(), {QStringLiteral("003"), QStringLiteral("000"), 2024, QStringLiteral("00077")});

    type(form->exercicio, QStringLiteral("2024"));
    type(form->Ecco, QStringLiteral("77"));
    ASSERT_TRUE(form->buttons.Trocar->isEnabled());
    form->buttons.Trocar->click();
    EXPECT_TRUE(form->Panel3->isVisible());
    EXPECT_FALSE(form->Panel1->isEnabled());
    EXPECT_FALSE(form->confirmar->isEnabled());

    type(form->novo, QStringLiteral("77"), form->confirmar);
    EXPECT_EQ(form->novo->text(), QStringLiteral("00077"));
    ASSERT_TRUE(form->confirmar->isEnabled());
    form->confirmarClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Conta Contábil já existe !")});
    EXPECT_TRUE(form->novo->text().isEmpty());

    rec->clear();
    type(form->novo, QStringLiteral("123"), form->confirmar);
    EXPECT_EQ(form->novo->text(), QStringLiteral("00123"));
    form->confirmar->click();
    EXPECT_TRUE(rec->texts().isEmpty());
    EXPECT_FALSE(FindAccount(c(), Plan, QStringLiteral("00077")));
    EXPECT_EQ(FindAccount(c(), Plan, QStringLiteral("00123"))->description, QStringLiteral("CLIENTES"));
    EXPECT_EQ(balanceRows(QStringLiteral("00123"), 2024), 1);
    EXPECT_EQ(balanceRows(QStringLiteral("00077"), 2024), 0);
    EXPECT_EQ(form->Ecco->text(), QStringLiteral("00123"));
    EXPECT_FALSE(form->Panel3->isVisible());
    EXPECT_TRUE(form->Panel1->isEnabled());
    EXPECT_TRUE(form->buttons.Alterar->isEnabled());
}

TEST_F(AccountsRegisterTest, TrocarIsRefusedForAnAccountWithLinesOrEarlierBalances)
{
    insertYear(c(), {QStringLiteral("001"), 2023, Plan});
    insertAccount(c(), {Plan, QStringLiteral("0008"), QStringLiteral("1.1.01.01.0008"), QStringLiteral("ESTOQUE")});
    insertAccount(c(), {Plan, QStringLiteral("0009"), QStringLiteral("1.1.01.01.0009"), QStringLiteral("OUTRA")});
    // 0008 appears only as the counterpart of a line of another account.
    EntryLineRow line {{QStringLiteral("001"), QStringLiteral("000"), QDate(2024, 2, 1), QStringLiteral("001")},
                       QStringLiteral("0009"),
                       true,
                       Currency::fromRaw(10000)};
    line.counterpart = QStringLiteral("0008");
    insertEntryLine(c(), line);
    insertBalance(c(), {QStringLiteral("001"), QStringLiteral("000"), 2023, QStringLiteral("0009")});

    struct Case
    {
        QString code;
        QString message;
    };
    const Case cases[] = {
        {QStringLiteral("8"),
         QStringLiteral("Código de Acesso não pode ser trocado: existem lancamentos efetuados nesta conta")},
        {QStringLiteral("9"),
         QStringLiteral("Código de Acesso não pode ser trocado: existem lancamentos efetuados nesta conta")},
    };
    type(form->exercicio, QStringLiteral("2024"));
    for (const Case& k : cases) {
        rec->clear();
        type(form->Ecco, k.code);
        form->TrocarClick();
        EXPECT_EQ(rec->texts(), QStringList {k.message}) << k.code.toStdString();
        EXPECT_FALSE(form->Panel3->isVisible());
    }

    c().exec(QStringLiteral("DELETE FROM CTBLANC2"));
    rec->clear();
    type(form->Ecco, QStringLiteral("9"));
    form->TrocarClick();
    EXPECT_EQ(rec->texts(),
              QStringList {QStringLiteral(
                  "Código de Acesso não pode ser trocado: existem saldos desta conta em exercícios anteriores")});
    EXPECT_EQ(CodeChangeBlocker(c(), Plan, QStringLiteral("0009"), 2023), CodeChangeBlock::None);
    EXPECT_TRUE(FindAccount(c(), Plan, QStringLiteral("0009")));
}

TEST_F(AccountsRegisterTest, ReferentialCodeExitAndTheLookupAnswers)
{
    c().exec(QStringLiteral("INSERT INTO SPED_PLANO (SP_COD, SP_DES) VALUES (?, ?)"),
             {QStringLiteral("1.01.01.02"), QStringLiteral("BANCOS REF")});
    insertAccount(c(), {Plan, QStringLiteral("0001"), QStringLiteral("1.0.00.00.0000"), QStringLiteral("ATIVO")});
    registerRegisterForms();
    frame::setFormInstance(QStringLiteral("TT_cco"), form.get());
    type(form->exercicio, QStringLiteral("2024"));

    type(form->sped_cod, QStringLiteral("1010103"));
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Plano de Contas Referencial não encontrado")});
    EXPECT_TRUE(form->currentSpedCode().isEmpty());

    const LookupAnswer* sped = lookupAnswer(QStringLiteral("Tcon_sped_conta"), QStringLiteral("A"));
    ASSERT_NE(sped, nullptr);
    sped->ok({{QStringLiteral("SP_COD"), QStringLiteral("1.01.01.02")}}, nullptr, nullptr);
    EXPECT_EQ(form->currentSpedCode(), QStringLiteral("1.01.01.02"));
    EXPECT_EQ(form->sped_des->text(), QStringLiteral("BANCOS REF"));

    const LookupAnswer* account = lookupAnswer(QStringLiteral("TTcco2"), QStringLiteral("A"));
    ASSERT_NE(account, nullptr);
    account->ok({{QStringLiteral("C_CO"), QStringLiteral("0001")}}, nullptr, nullptr);
    EXPECT_EQ(form->Ecco->text(), QStringLiteral("0001"));
    EXPECT_EQ(form->Edco->text(), QStringLiteral("ATIVO"));
    EXPECT_TRUE(form->Edco->hasFocus());
    ASSERT_TRUE(account->retorna);
    account->retorna();
    EXPECT_TRUE(form->Ecco->hasFocus());
    frame::setFormInstance(QStringLiteral("TT_cco"), nullptr);
}

TEST_F(AccountsRegisterTest, ActivationReloadsTheActivitiesAndCprbClearsTheChoice)
{
    c().exec(QStringLiteral("INSERT INTO REINF_TABELA09 (T09_COD, T09_DES, T09_ALI) VALUES (?, ?, ?)"),
             {QStringLiteral("00000070"), QStringLiteral("COMERCIO"), 1.5});
    c().exec(QStringLiteral("INSERT INTO REINF_TABELA09 (T09_COD, T09_DES, T09_ALI) VALUES (?, ?, ?)"),
             {QStringLiteral("00000060"), QStringLiteral("TRANSPORTE"), 2.0});
    form->FormActivate();
    ASSERT_EQ(form->ati1->count(), 2);
    EXPECT_EQ(form->ati1->itemText(0), QStringLiteral("00000060 TRANSPORTE"));
    EXPECT_EQ(form->ati2->itemText(1), QStringLiteral("1.50"));
    EXPECT_FALSE(form->ati2->isEnabled());
    form->ati1->setCurrentIndex(1);
    form->ati1Click();
    EXPECT_EQ(form->ati2->currentIndex(), 1);
    form->cprb->setChecked(true);
    form->cprb->click(); // unticked by the user
    EXPECT_EQ(form->ati1->currentIndex(), -1);
    EXPECT_EQ(form->ati2->currentIndex(), -1);
    form->ati1->setCurrentIndex(0);
    form->FormActivate();
    EXPECT_EQ(form->ati1->currentIndex(), -1);
}

// An account whose balance rows hold any amount (an opening balance, a month's debit or credit) is
// not deleted: its parents hold the same amount. Only rows all at zero go with the account.
TEST_F(AccountsRegisterTest, ExcluirIsRefusedForAnAccountWhoseBalanceRowsHoldAnAmount)
{
    const QString refused = QStringLiteral("Existem saldos registrados nesta conta (saldo inicial ou movimento)");
    const struct
    {
        const char* name;
        BalanceRowValues row;
    } cases[] = {
        {"opening",
         {QStringLiteral("001"), QStringLiteral("000"), 2024, QStringLiteral("0005"), Currency::fromUnits(5000)}},
        {"a cent of debit in July",
         {QStringLiteral("001"),
          QStringLiteral("000"),
          2024,
          QStringLiteral("0005"),
          {},
          {{7, Currency::fromCents(1)}}}},
        {"a credit in December",
         {QStringLiteral("001"),
          QStringLiteral("000"),
          2024,
          QStringLiteral("0005"),
          {},
          {},
          {{12, Currency::fromUnits(3)}}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("DELETE FROM CTBSALD2"));
        c().exec(QStringLiteral("DELETE FROM CTBCONTA"));
        insertAccount(c(), {Plan, QStringLiteral("0005"), QStringLiteral("1.1.01.01.0005"), QStringLiteral("BANCO")});
        insertBalance(c(), k.row);
        rec->clear();
        form->LimparClick();
        type(form->exercicio, QStringLiteral("2024"));
        type(form->Ecco, QStringLiteral("5"));
        ASSERT_TRUE(form->buttons.Excluir->isEnabled());
        form->buttons.Excluir->click();
        EXPECT_EQ(rec->texts(), QStringList {refused});
        EXPECT_TRUE(FindAccount(c(), Plan, QStringLiteral("0005")));
        EXPECT_EQ(balanceRows(QStringLiteral("0005"), 2024), 1);
    }

    // Back to zero (the amounts moved away): the deletion goes through with its rows.
    c().exec(QStringLiteral("UPDATE CTBSALD2 SET S_CRE12 = 0"));
    rec->clear();
    form->buttons.Excluir->click();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Você Confirma a Exclusão ?")});
    EXPECT_FALSE(FindAccount(c(), Plan, QStringLiteral("0005")));
    EXPECT_EQ(balanceRows(QStringLiteral("0005"), 2024), 0);
}

// Two desks on one account: desk B loaded it, desk A then renamed it. Desk B's Alterar and Excluir
// are refused with the message and write nothing; loaded again, desk B's Alterar is saved.
TEST_F(AccountsRegisterTest, AlterarAndExcluirRefuseAnAccountChangedOnAnotherDeskSinceItWasLoaded)
{
    insertAccount(c(), {Plan, QStringLiteral("0003"), QStringLiteral("1.1.01.00.0000"), QStringLiteral("CAIXA")});
    type(form->exercicio, QStringLiteral("2024"));
    type(form->Ecco, QStringLiteral("3"));
    ASSERT_TRUE(form->buttons.Alterar->isEnabled());

    Connection other(QStringLiteral("other-desk"));
    other.open(db.params());
    other.exec(QStringLiteral("UPDATE CTBCONTA SET C_DE = 'CAIXA GERAL' WHERE C_PC = ? AND C_CO = '0003'"), {Plan});

    const QString changed = QStringLiteral("Este registro foi alterado em outra estação depois de carregado. Nada foi "
                                           "gravado: carregue-o novamente.");
    form->Enat5->setCurrentIndex(5);
    form->buttons.Alterar->click();
    EXPECT_EQ(rec->texts(), QStringList {changed});
    rec->clear();
    form->buttons.Excluir->click();
    EXPECT_EQ(rec->texts(), (QStringList {QStringLiteral("Você Confirma a Exclusão ?"), changed}));
    const std::optional<AccountRecord> stored = FindAccount(c(), Plan, QStringLiteral("0003"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->description, QStringLiteral("CAIXA GERAL"));
    EXPECT_NE(stored->cstCofins, 5);
    EXPECT_FALSE(c().inTransaction());

    rec->clear();
    form->LimparClick();
    type(form->exercicio, QStringLiteral("2024"));
    type(form->Ecco, QStringLiteral("3"));
    EXPECT_EQ(form->Edco->text(), QStringLiteral("CAIXA GERAL"));
    form->Enat5->setCurrentIndex(5);
    form->buttons.Alterar->click();
    EXPECT_TRUE(rec->texts().isEmpty());
    EXPECT_EQ(FindAccount(c(), Plan, QStringLiteral("0003"))->cstCofins, 5);
}
