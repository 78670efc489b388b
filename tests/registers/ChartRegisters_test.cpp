#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/ChartPlans.h"
#include "registers/CostCentres.h"
#include "registers/Histories.h"
#include "registers/LookupForm.h"
#include "registers/RegisterForms.h"
#include "registers/SpedChart.h"
#include "registers/TT_Plano1.h"
#include "registers/TT_cad_sped.h"
#include "registers/TT_cce.h"
#include "registers/TT_his.h"

#include "support/Builders.h"
#include "support/Session.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace registers;
using namespace testsupport;

namespace {

const QString ConfirmInclusion = QStringLiteral("Você Confirma a Inclusão ?");
const QString ConfirmDeletion = QStringLiteral("Você Confirma a Exclusão ?");

class ChartRegistersTest : public ::testing::Test
{
protected:
    void SetUp() override { registerRegisterForms(); }
    void TearDown() override { frame::setModalRunnerForTests({}); }

    Connection& c() { return session.connection(); }

    // Shows a form as the active window, so that focus changes run the exit handlers.
    static void showActive(QWidget& form)
    {
        form.show();
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // Types into the key field and leaves it for the next field, as the user does with Tab.
    static void typeKey(QWidget* key, const QString& text, QWidget* next)
    {
        key->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(key, text);
        next->setFocus(Qt::TabFocusReason);
    }
    static std::vector<bool> crud(const QPushButton* i, const QPushButton* e, const QPushButton* a)
    {
        return {i->isEnabled(), e->isEnabled(), a->isEnabled()};
    }
    std::optional<QString> stored(const QString& sql, const QVariantList& params)
    {
        const QVariant v = c().scalar(sql, params);
        if (!v.isValid())
            return std::nullopt;
        return Query::asText(v);
    }

    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
};

enum class Action { Incluir, Alterar, Excluir };

// One row of a register's edge cases: what is stored before, what the user types and clicks, and
// what the database, the messages and the form show afterwards.
struct WriteCase
{
    const char* label;
    QString typed;
    std::optional<QString> before; // the stored description, if the key exists
    Action action;
    QString description;
    dialogs::Answer answer;
    QStringList messages;
    std::optional<QString> after; // the stored description afterwards
    bool cleared;
};

} // namespace

TEST_F(ChartRegistersTest, ChartPlanRegisterEdgeCases)
{
    const QString required = QStringLiteral("Informe a descrição do Plano de Contas");
    const WriteCase cases[] = {
        {"zero fill and insert",
         QStringLiteral("1"),
         {},
         Action::Incluir,
         QStringLiteral("PLANO UM"),
         dialogs::Answer::Ok,
         {ConfirmInclusion},
         QStringLiteral("PLANO UM"),
         true},
        {"blank description refused",
         QStringLiteral("2"),
         {},
         Action::Incluir,
         QStringLiteral("   "),
         dialogs::Answer::Ok,
         {required},
         {},
         false},
        {"inclusion cancelled clears",
         QStringLiteral("3"),
         {},
         Action::Incluir,
         QStringLiteral("PLANO TRES"),
         dialogs::Answer::Cancel,
         {ConfirmInclusion},
         {},
         true},
        {"leading blanks kept",
         QStringLiteral("4"),
         {},
         Action::Incluir,
         QStringLiteral("  PLANO QUATRO"),
         dialogs::Answer::Ok,
         {ConfirmInclusion},
         QStringLiteral("  PLANO QUATRO"),
         true},
        {"alteration asks nothing",
         QStringLiteral("5"),
         QStringLiteral("ANTIGO"),
         Action::Alterar,
         QStringLiteral("NOVO"),
         dialogs::Answer::Ok,
         {},
         QStringLiteral("NOVO"),
         true},
        {"alteration with blanks refused",
         QStringLiteral("6"),
         QStringLiteral("ANTIGO"),
         Action::Alterar,
         QStringLiteral(" "),
         dialogs::Answer::Ok,
         {required},
         QStringLiteral("ANTIGO"),
         false},
        {"deletion cancelled clears",
         QStringLiteral("7"),
         QStringLiteral("FICA"),
         Action::Excluir,
         QStringLiteral("FICA"),
         dialogs::Answer::Cancel,
         {ConfirmDeletion},
         QStringLiteral("FICA"),
         true},
        {"deletion of an unused plan",
         QStringLiteral("8"),
         QStringLiteral("SAI"),
         Action::Excluir,
         QStringLiteral("SAI"),
         dialogs::Answer::Ok,
         {ConfirmDeletion},
         {},
         true},
    };
    TT_Plano1 form;
    frame::setFormInstance(QStringLiteral("TT_Plano1"), &form);
    showActive(form);
    for (const WriteCase& k : cases) {
        const QString code = k.typed.rightJustified(3, QLatin1Char('0'));
        if (k.before)
            insertPlan(c(), {code, *k.before});
        rec->clear();
        typeKey(form.Ecodi, k.typed, form.Edesc);
        EXPECT_EQ(form.Ecodi->text(), code) << k.label;
        EXPECT_EQ(crud(form.Incluir, form.Excluir, form.Alterar),
                  (std::vector<bool> {!k.before, k.before.has_value(), k.before.has_value()}))
            << k.label;
        EXPECT_EQ(form.Edesc->text(), k.before.value_or(QString())) << k.label;
        form.Edesc->setText(k.description);
        if (!k.messages.isEmpty() && k.messages.first().startsWith(QStringLiteral("Você Confirma")))
            rec->queueAnswer(k.answer);
        QPushButton* button = k.action == Action::Incluir ? form.Incluir
            : k.action == Action::Alterar                 ? form.Alterar
                                                          : form.Excluir;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(rec->texts(), k.messages) << k.label;
        EXPECT_EQ(stored(QStringLiteral("SELECT PC_DE FROM CTBPLANO WHERE PC_CO=?"), {code}), k.after) << k.label;
        EXPECT_EQ(form.Ecodi->text().isEmpty(), k.cleared) << k.label;
        if (k.cleared) {
            EXPECT_EQ(crud(form.Incluir, form.Excluir, form.Alterar), (std::vector<bool> {false, false, false}))
                << k.label;
        }
        if (k.label == std::string("blank description refused")) {
            EXPECT_EQ(QApplication::focusWidget(), form.Edesc);
        }
        form.LimparClick();
    }
}

TEST_F(ChartRegistersTest, PlanStillNamedIsNotDeleted)
{
    // Company "001" of the session names plan "000".
    insertPlan(c(), {QStringLiteral("000"), QStringLiteral("PLANO DA EMPRESA")});
    insertPlan(c(), {QStringLiteral("020"), QStringLiteral("PLANO DO EXERCICIO")});
    insertYear(c(), {QStringLiteral("001"), 2025, QStringLiteral("020")});
    insertYear(c(), {QStringLiteral("001"), 2026, QStringLiteral("020"), QStringLiteral("AB"), QString()});
    insertPlan(c(), {QStringLiteral("030"), QStringLiteral("PLANO DAS CONTAS")});
    insertAccount(
        c(),
        {QStringLiteral("030"), QStringLiteral("0001"), QStringLiteral("1.0.00.00.0000"), QStringLiteral("ATIVO")});

    const struct
    {
        QString code;
        ChartPlanUse use;
        QString message;
    } cases[] = {
        {QStringLiteral("000"),
         {1, 0, 0},
         QStringLiteral("Plano de Contas 000 utilizado por 1 empresa(s).\r\nExclusão não permitida.")},
        {QStringLiteral("020"),
         {0, 2, 0},
         QStringLiteral("Plano de Contas 020 utilizado por 2 exercício(s) contábil(eis).\r\nExclusão não permitida.")},
        {QStringLiteral("030"),
         {0, 0, 1},
         QStringLiteral("Plano de Contas 030 utilizado por 1 conta(s).\r\nExclusão não permitida.")},
    };
    TT_Plano1 form;
    showActive(form);
    for (const auto& k : cases) {
        EXPECT_EQ(FindChartPlanUse(c(), k.code), k.use) << k.code.toStdString();
        rec->clear();
        typeKey(form.Ecodi, k.code, form.Edesc);
        ASSERT_TRUE(form.Excluir->isEnabled()) << k.code.toStdString();
        QTest::mouseClick(form.Excluir, Qt::LeftButton);
        // Refused before the confirmation is asked; the plan stays, and so does the form.
        EXPECT_EQ(rec->texts(), QStringList {k.message}) << k.code.toStdString();
        EXPECT_TRUE(FindChartPlan(c(), k.code).has_value()) << k.code.toStdString();
        EXPECT_EQ(form.Ecodi->text(), k.code);
        form.LimparClick();
    }
    EXPECT_EQ(ChartPlanInUseMessage(QStringLiteral("040"), {2, 1, 3}),
              QStringLiteral("Plano de Contas 040 utilizado por 2 empresa(s), 1 exercício(s) contábil(eis), 3 conta(s)."
                             "\r\nExclusão não permitida."));
}

TEST_F(ChartRegistersTest, CostCentreRegisterEdgeCases)
{
    const QString required = QStringLiteral("Informe a Descrição do Centro de Custo");
    const WriteCase cases[] = {
        {"zero fill and insert",
         QStringLiteral("12"),
         {},
         Action::Incluir,
         QStringLiteral("ADMINISTRACAO"),
         dialogs::Answer::Ok,
         {ConfirmInclusion},
         QStringLiteral("ADMINISTRACAO"),
         true},
        {"blank description refused",
         QStringLiteral("13"),
         {},
         Action::Incluir,
         QStringLiteral("  "),
         dialogs::Answer::Ok,
         {required},
         {},
         false},
        {"inclusion cancelled clears",
         QStringLiteral("14"),
         {},
         Action::Incluir,
         QStringLiteral("VENDAS"),
         dialogs::Answer::Cancel,
         {ConfirmInclusion},
         {},
         true},
        {"alteration asks nothing",
         QStringLiteral("15"),
         QStringLiteral("ANTIGO"),
         Action::Alterar,
         QStringLiteral("NOVO"),
         dialogs::Answer::Ok,
         {},
         QStringLiteral("NOVO"),
         true},
        {"alteration with blanks refused",
         QStringLiteral("16"),
         QStringLiteral("ANTIGO"),
         Action::Alterar,
         QString(),
         dialogs::Answer::Ok,
         {required},
         QStringLiteral("ANTIGO"),
         false},
        {"deletion cancelled clears",
         QStringLiteral("17"),
         QStringLiteral("FICA"),
         Action::Excluir,
         QStringLiteral("FICA"),
         dialogs::Answer::Cancel,
         {ConfirmDeletion},
         QStringLiteral("FICA"),
         true},
        {"deletion of an unused centre",
         QStringLiteral("18"),
         QStringLiteral("SAI"),
         Action::Excluir,
         QStringLiteral("SAI"),
         dialogs::Answer::Ok,
         {ConfirmDeletion},
         {},
         true},
    };
    // The same code under another company is another cost centre, and is left alone.
    insertCompany(c(), {QStringLiteral("002"), QStringLiteral("OUTRA EMPRESA")});
    TT_cce form;
    frame::setFormInstance(QStringLiteral("TT_cce"), &form);
    showActive(form);
    for (const WriteCase& k : cases) {
        const QString code = k.typed.rightJustified(4, QLatin1Char('0'));
        insertCostCentre(c(), {QStringLiteral("002"), code, QStringLiteral("DA OUTRA")});
        if (k.before)
            insertCostCentre(c(), {QStringLiteral("001"), code, *k.before});
        rec->clear();
        typeKey(form.Ecodi, k.typed, form.Edesc);
        EXPECT_EQ(form.Ecodi->text(), code) << k.label;
        EXPECT_EQ(form.Edesc->text(), k.before.value_or(QString())) << k.label;
        form.Edesc->setText(k.description);
        if (!k.messages.isEmpty() && k.messages.first().startsWith(QStringLiteral("Você Confirma")))
            rec->queueAnswer(k.answer);
        QPushButton* button = k.action == Action::Incluir ? form.Incluir
            : k.action == Action::Alterar                 ? form.Alterar
                                                          : form.Excluir;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(rec->texts(), k.messages) << k.label;
        const QString sql = QStringLiteral("SELECT CC_DE FROM CTBCUSTO WHERE CC_EM=? AND CC_CO=?");
        EXPECT_EQ(stored(sql, {QStringLiteral("001"), code}), k.after) << k.label;
        EXPECT_EQ(stored(sql, {QStringLiteral("002"), code}), QStringLiteral("DA OUTRA")) << k.label;
        EXPECT_EQ(form.Ecodi->text().isEmpty(), k.cleared) << k.label;
        if (!k.cleared) {
            EXPECT_EQ(QApplication::focusWidget(), form.Edesc) << k.label;
        }
        form.LimparClick();
    }
}

TEST_F(ChartRegistersTest, CostCentreFollowsTheCompanyChosenInItsList)
{
    insertCompany(c(), {QStringLiteral("002"), QStringLiteral("OUTRA EMPRESA")});
    insertCostCentre(c(), {QStringLiteral("002"), QStringLiteral("0001"), QStringLiteral("SO NA OUTRA")});
    session.switchCompany(QStringLiteral("001"));
    TT_cce form;
    showActive(form);
    EXPECT_EQ(form.todas_as_empresas->currentText(), QStringLiteral("001 EMPRESA TESTE"));

    typeKey(form.Ecodi, QStringLiteral("1"), form.Edesc);
    EXPECT_TRUE(form.Incluir->isEnabled());
    form.Edesc->setText(QStringLiteral("DIGITADO"));
    form.todas_as_empresas->setCurrentIndex(1);
    form.todas_as_empresasClick();
    EXPECT_EQ(::session().CurrentCompany, QStringLiteral("002"));
    EXPECT_TRUE(form.Ecodi->text().isEmpty());
    EXPECT_TRUE(form.Edesc->text().isEmpty());
    EXPECT_FALSE(form.Incluir->isEnabled());

    typeKey(form.Ecodi, QStringLiteral("1"), form.Edesc);
    EXPECT_EQ(form.Edesc->text(), QStringLiteral("SO NA OUTRA"));
    EXPECT_TRUE(form.Excluir->isEnabled());
}

TEST_F(ChartRegistersTest, CostCentreUsedByJournalLinesIsNotDeleted)
{
    insertCostCentre(c(), {QStringLiteral("001"), QStringLiteral("0100"), QStringLiteral("USADO")});
    insertCostCentre(c(), {QStringLiteral("001"), QStringLiteral("0200"), QStringLiteral("LIVRE")});
    insertCompany(c(), {QStringLiteral("002"), QStringLiteral("OUTRA EMPRESA")});
    const DocumentRow document {
        QStringLiteral("001"), QStringLiteral("000"), QDate(2025, 3, 10), QStringLiteral("001")};
    for (int seq : {1, 2})
        insertEntryLine(c(),
                        {document,
                         QStringLiteral("0003"),
                         seq == 1,
                         Currency::fromRaw(1000000),
                         seq,
                         QStringLiteral("HISTORICO"),
                         QStringLiteral("0100")});
    // A line of another company with the same code does not hold this company's centre.
    insertEntryLine(c(),
                    {{QStringLiteral("002"), QStringLiteral("000"), QDate(2025, 3, 10), QStringLiteral("001")},
                     QStringLiteral("0003"),
                     true,
                     Currency::fromRaw(10000),
                     1,
                     QString(),
                     QStringLiteral("0200")});
    EXPECT_EQ(CountCostCentreEntryLines(c(), QStringLiteral("001"), QStringLiteral("0100")), 2);

    TT_cce form;
    showActive(form);
    typeKey(form.Ecodi, QStringLiteral("100"), form.Edesc);
    QTest::mouseClick(form.Excluir, Qt::LeftButton);
    EXPECT_EQ(
        rec->texts(),
        QStringList {QStringLiteral("Centro de Custo 0100 utilizado em 2 lançamento(s).\r\nExclusão não permitida.")});
    EXPECT_TRUE(FindCostCentre(c(), QStringLiteral("001"), QStringLiteral("0100")).has_value());

    rec->clear();
    form.LimparClick();
    typeKey(form.Ecodi, QStringLiteral("200"), form.Edesc);
    QTest::mouseClick(form.Excluir, Qt::LeftButton);
    EXPECT_EQ(rec->texts(), QStringList {ConfirmDeletion});
    EXPECT_FALSE(FindCostCentre(c(), QStringLiteral("001"), QStringLiteral("0200")).has_value());
}

TEST_F(ChartRegistersTest, HistoryRegisterEdgeCases)
{
    struct Case
    {
        const char* label;
        QString typed;
        bool sim;
        QString debit, credit;
        dialogs::Answer answer;
        std::optional<QString> complementStored; // none: nothing written
    };
    const Case cases[] = {
        {"Sim is 0",
         QStringLiteral("7"),
         true,
         QStringLiteral("PAGTO DOC [DOC]"),
         QStringLiteral("A [NOM]"),
         dialogs::Answer::Ok,
         QStringLiteral("0")},
        {"Não is 1",
         QStringLiteral("8"),
         false,
         QStringLiteral("[FOR] [CON] [DES] [HIS]"),
         QString(),
         dialogs::Answer::Ok,
         QStringLiteral("1")},
        {"both texts empty",
         QStringLiteral("9"),
         false,
         QString(),
         QString(),
         dialogs::Answer::Ok,
         QStringLiteral("1")},
        {"inclusion cancelled",
         QStringLiteral("10"),
         true,
         QStringLiteral("NAO GRAVA"),
         QString(),
         dialogs::Answer::Cancel,
         {}},
    };
    TT_his form;
    frame::setFormInstance(QStringLiteral("TT_his"), &form);
    showActive(form);
    for (const Case& k : cases) {
        const QString code = k.typed.rightJustified(3, QLatin1Char('0'));
        rec->clear();
        typeKey(form.Ecodi, k.typed, form.Edesc);
        EXPECT_EQ(form.Ecodi->text(), code) << k.label;
        ASSERT_TRUE(form.Incluir->isEnabled()) << k.label;
        form.Edesc->setText(k.debit);
        form.Edesc2->setText(k.credit);
        (k.sim ? form.ComplementoSim : form.ComplementoNao)->click();
        rec->queueAnswer(k.answer);
        QTest::mouseClick(form.Incluir, Qt::LeftButton);
        EXPECT_EQ(rec->texts(), QStringList {ConfirmInclusion}) << k.label;
        const auto row = FindHistory(c(), code);
        EXPECT_EQ(row.has_value(), k.complementStored.has_value()) << k.label;
        if (row) {
            EXPECT_EQ(*row, (History {code, k.debit, *k.complementStored, k.credit})) << k.label;
        }
        // Cleared after OK and Cancel alike, with "Não" chosen again.
        EXPECT_TRUE(form.Ecodi->text().isEmpty()) << k.label;
        EXPECT_TRUE(form.Edesc->text().isEmpty()) << k.label;
        EXPECT_TRUE(form.ComplementoNao->isChecked()) << k.label;
    }

    // Loading shows the stored choice; Alterar writes at once.
    rec->clear();
    typeKey(form.Ecodi, QStringLiteral("7"), form.Edesc);
    EXPECT_TRUE(form.ComplementoSim->isChecked());
    EXPECT_EQ(form.Edesc2->text(), QStringLiteral("A [NOM]"));
    EXPECT_EQ(crud(form.Incluir, form.Excluir, form.Alterar), (std::vector<bool> {false, true, true}));
    form.Edesc2->setText(QStringLiteral("CREDITO [DOC]"));
    form.ComplementoNao->click();
    QTest::mouseClick(form.Alterar, Qt::LeftButton);
    EXPECT_TRUE(rec->texts().isEmpty());
    EXPECT_EQ(FindHistory(c(), QStringLiteral("007"))->complement, QStringLiteral("1"));
    EXPECT_EQ(FindHistory(c(), QStringLiteral("007"))->creditText, QStringLiteral("CREDITO [DOC]"));

    // A value written by other means selects neither choice and is kept by an alteration.
    insertHistory(c(), {QStringLiteral("050"), QStringLiteral("ESTRANHO"), QStringLiteral("9")});
    typeKey(form.Ecodi, QStringLiteral("50"), form.Edesc);
    EXPECT_FALSE(form.ComplementoSim->isChecked());
    EXPECT_FALSE(form.ComplementoNao->isChecked());
    QTest::mouseClick(form.Alterar, Qt::LeftButton);
    EXPECT_EQ(FindHistory(c(), QStringLiteral("050"))->complement, QStringLiteral("9"));

    // Deletion: Cancel clears and keeps the row, OK deletes it.
    for (const auto answer : {dialogs::Answer::Cancel, dialogs::Answer::Ok}) {
        rec->clear();
        typeKey(form.Ecodi, QStringLiteral("8"), form.Edesc);
        rec->queueAnswer(answer);
        QTest::mouseClick(form.Excluir, Qt::LeftButton);
        EXPECT_EQ(rec->texts(), QStringList {ConfirmDeletion});
        EXPECT_TRUE(form.Ecodi->text().isEmpty());
        EXPECT_EQ(FindHistory(c(), QStringLiteral("008")).has_value(), answer == dialogs::Answer::Cancel);
    }
}

TEST_F(ChartRegistersTest, SpedChartRegister)
{
    std::unique_ptr<QWidget> created(frame::createForm(QStringLiteral("TT_cad_sped"), nullptr));
    auto* form = qobject_cast<TT_cad_sped*>(created.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(frame::formInstance(QStringLiteral("TT_cad_sped")), form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Sped - Plano de Contas Referencial"));
    showActive(*form);
    auto typeCode = [&](const QString& keys) {
        form->LimparClick();
        typeKey(form->Ecodi, keys, form->Edesc);
    };

    // What is looked up for what is typed: empty trailing groups go, inner ones stay.
    const struct
    {
        QString keys, code;
    } codes[] = {
        {QStringLiteral("101"), QStringLiteral("1.01")},
        {QStringLiteral("1010101010101"), QStringLiteral("1.01.01.01.01.01.01")},
        {QStringLiteral("1  01"), QStringLiteral("1.  .01")},
        {QStringLiteral("1"), QStringLiteral("1")},
    };
    for (const auto& k : codes) {
        typeCode(k.keys);
        EXPECT_EQ(form->currentCode(), k.code) << k.keys.toStdString();
        EXPECT_TRUE(form->Incluir->isEnabled()) << k.keys.toStdString();
    }
    typeCode(QString());
    EXPECT_TRUE(form->currentCode().isEmpty());
    EXPECT_EQ(crud(form->Incluir, form->Excluir, form->Alterar), (std::vector<bool> {false, false, false}));

    // Cancelling the inclusion leaves the typed values; OK stores them, dates empty as NULL.
    typeCode(QStringLiteral("1  01"));
    form->Edesc->setText(QStringLiteral("ATIVO REFERENCIAL"));
    form->Inicio->setText(QStringLiteral("01/01/2020"));
    rec->queueAnswer(dialogs::Answer::Cancel);
    QTest::mouseClick(form->Incluir, Qt::LeftButton);
    EXPECT_EQ(rec->texts(), QStringList {ConfirmInclusion});
    EXPECT_EQ(form->Edesc->text(), QStringLiteral("ATIVO REFERENCIAL"));
    EXPECT_FALSE(FindSpedAccount(c(), QStringLiteral("1.  .01")).has_value());
    QTest::mouseClick(form->Incluir, Qt::LeftButton);
    EXPECT_EQ(
        FindSpedAccount(c(), QStringLiteral("1.  .01")),
        (SpedAccount {QStringLiteral("1.  .01"), QStringLiteral("ATIVO REFERENCIAL"), QDate(2020, 1, 1), QDate()}));
    EXPECT_TRUE(IsBlankSpedCode(form->maskedCode()));
    EXPECT_TRUE(form->Edesc->text().isEmpty());

    // Loading shows the row; Alterar writes at once.
    rec->clear();
    typeCode(QStringLiteral("1  01"));
    EXPECT_EQ(form->Edesc->text(), QStringLiteral("ATIVO REFERENCIAL"));
    EXPECT_EQ(form->Inicio->text(), QStringLiteral("01/01/2020"));
    EXPECT_EQ(form->Final->text(), QStringLiteral("  /  /    "));
    EXPECT_EQ(crud(form->Incluir, form->Excluir, form->Alterar), (std::vector<bool> {false, true, true}));
    form->Inicio->clear();
    form->Final->setText(QStringLiteral("31/12/2030"));
    QTest::mouseClick(form->Alterar, Qt::LeftButton);
    EXPECT_TRUE(rec->texts().isEmpty());
    EXPECT_EQ(
        FindSpedAccount(c(), QStringLiteral("1.  .01")),
        (SpedAccount {QStringLiteral("1.  .01"), QStringLiteral("ATIVO REFERENCIAL"), QDate(), QDate(2030, 12, 31)}));

    // Excluir: Cancel does nothing, OK deletes.
    typeCode(QStringLiteral("1  01"));
    rec->queueAnswer(dialogs::Answer::Cancel);
    QTest::mouseClick(form->Excluir, Qt::LeftButton);
    EXPECT_EQ(form->currentCode(), QStringLiteral("1.  .01"));
    EXPECT_TRUE(FindSpedAccount(c(), QStringLiteral("1.  .01")).has_value());
    QTest::mouseClick(form->Excluir, Qt::LeftButton);
    EXPECT_FALSE(FindSpedAccount(c(), QStringLiteral("1.  .01")).has_value());
    EXPECT_TRUE(IsBlankSpedCode(form->maskedCode()));
}

// Each register's lookup answers its letter: the key goes into the register's code, the code's
// exit loads the record, and the focus moves as the letter says.
TEST_F(ChartRegistersTest, LookupsAnswerTheRegisters)
{
    insertPlan(c(), {QStringLiteral("010"), QStringLiteral("PLANO DEZ")});
    insertCostCentre(c(), {QStringLiteral("001"), QStringLiteral("0020"), QStringLiteral("CENTRO VINTE")});
    insertHistory(c(), {QStringLiteral("030"), QStringLiteral("HISTORICO TRINTA")});
    insertSpedAccount(c(), {QStringLiteral("1.01.02"), QStringLiteral("REFERENCIAL")});

    TT_Plano1 plans;
    TT_cce centres;
    TT_his histories;
    frame::setFormInstance(QStringLiteral("TT_Plano1"), &plans);
    frame::setFormInstance(QStringLiteral("TT_cce"), &centres);
    frame::setFormInstance(QStringLiteral("TT_his"), &histories);
    std::unique_ptr<QWidget> sped(frame::createForm(QStringLiteral("TT_cad_sped"), nullptr));
    auto* spedForm = qobject_cast<TT_cad_sped*>(sped.get());
    ASSERT_NE(spedForm, nullptr);

    // The opener's button opens the lookup with its letter; the test answers "&Ok" on the first row.
    QStringList opened;
    frame::setModalRunnerForTests([&](QWidget* form) {
        auto* lookup = qobject_cast<TLookup*>(form);
        ASSERT_NE(lookup, nullptr);
        opened.append(form->objectName() + QLatin1Char('/') + ::session().LookupOrigin.text());
        lookup->FormActivate();
        lookup->BitBtn1Click();
    });
    const struct
    {
        QWidget* form;
        QPushButton* button;
        QLineEdit* key;
        QLineEdit* description;
        QString keyShown, descriptionShown;
        QWidget* focusAfter; // null: not moved
    } cases[] = {
        {&plans,
         plans.BitBtn2,
         plans.Ecodi,
         plans.Edesc,
         QStringLiteral("010"),
         QStringLiteral("PLANO DEZ"),
         plans.Edesc},
        {&centres,
         centres.BitBtn2,
         centres.Ecodi,
         centres.Edesc,
         QStringLiteral("0020"),
         QStringLiteral("CENTRO VINTE"),
         centres.Edesc},
        {&histories,
         histories.BitBtn2,
         histories.Ecodi,
         histories.Edesc,
         QStringLiteral("030"),
         QStringLiteral("HISTORICO TRINTA"),
         histories.Edesc},
        {spedForm,
         spedForm->BitBtn2,
         spedForm->Ecodi,
         spedForm->Edesc,
         QStringLiteral("1.01.02.  .  .  .  "),
         QStringLiteral("REFERENCIAL"),
         nullptr},
    };
    for (const auto& k : cases) {
        showActive(*k.form);
        k.button->click();
        EXPECT_EQ(k.key->displayText(), k.keyShown);
        EXPECT_EQ(k.description->text(), k.descriptionShown);
        if (k.focusAfter) {
            EXPECT_EQ(QApplication::focusWidget(), k.focusAfter) << k.keyShown.toStdString();
        }
        k.form->hide();
    }
    EXPECT_EQ(spedForm->currentCode(), QStringLiteral("1.01.02"));
    EXPECT_TRUE(spedForm->Excluir->isEnabled());
    EXPECT_EQ(opened,
              (QStringList {QStringLiteral("TTPlano2/A"),
                            QStringLiteral("TTcce2/A"),
                            QStringLiteral("TThis2/A"),
                            QStringLiteral("Tcon_sped_conta/B")}));
}

// The accounts register opens the referential chart by class name, modally.
TEST_F(ChartRegistersTest, SpedChartOpensModallyByClassName)
{
    QWidget owner;
    QString shownTitle;
    bool instanceWhileOpen = false;
    frame::setModalRunnerForTests([&](QWidget* form) {
        shownTitle = form->windowTitle();
        instanceWhileOpen = frame::formInstance(QStringLiteral("TT_cad_sped")) == form;
    });
    frame::openModalForm(QStringLiteral("TT_cad_sped"), &owner);
    EXPECT_EQ(shownTitle, QStringLiteral("Sped - Plano de Contas Referencial"));
    EXPECT_TRUE(instanceWhileOpen);
    EXPECT_EQ(frame::formInstance(QStringLiteral("TT_cad_sped")), nullptr); // freed when it closed
}

TEST_F(ChartRegistersTest, MainMenuShowsTheLongLivedRegisters)
{
    TT_Plano1 plans;
    TT_cce centres;
    TT_his histories;
    frame::setFormInstance(QStringLiteral("TT_Plano1"), &plans);
    frame::setFormInstance(QStringLiteral("TT_cce"), &centres);
    frame::setFormInstance(QStringLiteral("TT_his"), &histories);
    session.main().refreshMenuAvailability();
    const struct
    {
        const char* item;
        QWidget* form;
    } items[] = {{"menu101", &plans}, {"menu103", &centres}, {"menu104", &histories}};
    for (const auto& k : items) {
        QAction* a = session.main().menuAction(QString::fromLatin1(k.item));
        ASSERT_TRUE(a->isEnabled()) << k.item;
        a->trigger();
        EXPECT_TRUE(k.form->isVisible()) << k.item;
    }
}
