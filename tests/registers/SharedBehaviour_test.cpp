#include "controls/CharEdit.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"
#include "registers/PeriodFields.h"

#include "support/Builders.h"
#include "support/RefData.h"
#include "support/Session.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

using namespace registers;
using namespace testsupport;

namespace {

class SharedBehaviourTest : public ::testing::Test
{
protected:
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    Connection& c() { return session.connection(); }
};

QStringList items(const QComboBox* box)
{
    QStringList l;
    for (int i = 0; i < box->count(); ++i)
        l.append(box->itemText(i));
    return l;
}

} // namespace

TEST_F(SharedBehaviourTest, CompanyAndBranchListsFollowTheMainWindow)
{
    insertCompany(c(), {QStringLiteral("002"), QStringLiteral("OUTRA EMPRESA")});
    insertBranch(c(), {QStringLiteral("002"), QStringLiteral("000"), QStringLiteral("MATRIZ DOIS")});
    insertBranch(c(), {QStringLiteral("002"), QStringLiteral("007"), QStringLiteral("FILIAL SETE")});
    session.switchCompany(QStringLiteral("001")); // the company list now holds both

    QWidget form;
    auto* companies = new QComboBox(&form);
    auto* branches = new QComboBox(&form);
    int cleared = 0;
    CompanyBranchSelector selector(
        companies, branches, CompanyFollowUp::ReloadBranchesAndClear, BranchFollowUp::Clear, [&] { ++cleared; });
    ::session().CurrentBranch = QStringLiteral("001");
    selector.FormActivate();
    EXPECT_EQ(items(companies),
              (QStringList {QStringLiteral("001 EMPRESA TESTE"), QStringLiteral("002 OUTRA EMPRESA")}));
    EXPECT_EQ(companies->currentIndex(), 0);
    EXPECT_EQ(branches->currentText(), QStringLiteral("001 FILIAL UM"));

    // Choosing the other company reloads it in the main window, whose first branch becomes current.
    companies->setCurrentIndex(1);
    selector.todas_as_empresasClick();
    EXPECT_EQ(::session().CurrentCompany, QStringLiteral("002"));
    EXPECT_EQ(::session().CurrentBranch, QStringLiteral("000"));
    EXPECT_EQ(session.main().cod_emp->text(), QStringLiteral("002"));
    EXPECT_EQ(items(branches), (QStringList {QStringLiteral("000 MATRIZ DOIS"), QStringLiteral("007 FILIAL SETE")}));
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(session.main().loggedIn());

    // A branch the main window lists: both follow. One it lacks: only CurrentBranch changes.
    branches->setCurrentIndex(1);
    selector.todas_as_filiaisClick();
    EXPECT_EQ(::session().CurrentBranch, QStringLiteral("007"));
    EXPECT_EQ(session.main().todas_as_filiais->currentIndex(), 1);
    EXPECT_EQ(cleared, 2);
    branches->addItem(QStringLiteral(" 9 FANTASMA"));
    branches->setCurrentIndex(2);
    selector.todas_as_filiaisClick();
    EXPECT_EQ(::session().CurrentBranch, QStringLiteral("009"));
    EXPECT_EQ(session.main().todas_as_filiais->currentIndex(), 1);
}

TEST_F(SharedBehaviourTest, CompanyFollowUps)
{
    QWidget form;
    auto* companies = new QComboBox(&form);
    int cleared = 0, activated = 0;
    CompanyBranchSelector nothing(
        companies,
        nullptr,
        CompanyFollowUp::Nothing,
        BranchFollowUp::Nothing,
        [&] { ++cleared; },
        [&] { ++activated; });
    nothing.FormActivate();
    nothing.todas_as_empresasClick();
    EXPECT_EQ(cleared + activated, 0);

    auto* other = new QComboBox(&form);
    CompanyBranchSelector again(
        other, nullptr, CompanyFollowUp::Reactivate, BranchFollowUp::Nothing, [&] { ++cleared; }, [&] { ++activated; });
    again.FormActivate();
    again.todas_as_empresasClick();
    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(activated, 1);
}

TEST_F(SharedBehaviourTest, CrudButtonVariants)
{
    QWidget form;
    RegisterButtons b = MakeRegisterButtons(&form);
    EXPECT_FALSE(b.Incluir->isEnabled());
    EXPECT_FALSE(b.Excluir->isEnabled());
    EXPECT_FALSE(b.Alterar->isEnabled());
    EXPECT_EQ(b.Incluir->text(), QStringLiteral("&Incluir"));
    EXPECT_EQ(b.Sair->objectName(), QStringLiteral("Sair"));

    b.Trocar = new QPushButton(&form);
    b.incluir2 = new QPushButton(&form);
    b.excluir2 = new QPushButton(&form);
    b.alterar2 = new QPushButton(&form);
    SetCrudButtons(b, false, true, true);
    EXPECT_EQ((std::vector<bool> {b.Incluir->isEnabled(),
                                  b.Excluir->isEnabled(),
                                  b.Alterar->isEnabled(),
                                  b.Trocar->isEnabled(),
                                  b.incluir2->isEnabled(),
                                  b.excluir2->isEnabled(),
                                  b.alterar2->isEnabled()}),
              (std::vector<bool> {false, true, true, true, true, true, true}));
    SetCrudButtons(b, true, false, false);
    EXPECT_EQ((std::vector<bool> {
                  b.Incluir->isEnabled(), b.Trocar->isEnabled(), b.incluir2->isEnabled(), b.excluir2->isEnabled()}),
              (std::vector<bool> {true, false, true, false}));

    RegisterButtons cfop = MakeRegisterButtons(&form);
    cfop.onlyAlterar = true;
    SetCrudButtons(cfop, true, true, true);
    EXPECT_FALSE(cfop.Incluir->isEnabled());
    EXPECT_FALSE(cfop.Excluir->isEnabled());
    EXPECT_TRUE(cfop.Alterar->isEnabled());
}

// A small register over the chart plans, to drive the cycle.
TEST_F(SharedBehaviourTest, RegisterCycleConfirmsInclusionAndDeletionButNotAlteration)
{
    QWidget form;
    auto* key = new QLineEdit(&form);
    auto* description = new QLineEdit(&form);
    RegisterButtons b = MakeRegisterButtons(&form);
    RegisterSteps steps;
    steps.keyIsBlank = [&] { return key->text().trimmed().isEmpty(); };
    steps.load = [&](Connection& conn) {
        Query q = conn.query(QStringLiteral("SELECT PC_DE FROM CTBPLANO WHERE PC_CO=?"), {key->text()});
        if (!q.next())
            return false;
        description->setText(q.text(0));
        return true;
    };
    steps.checkRequired = [&] {
        if (!description->text().isEmpty())
            return true;
        dialogs::showMessage(QStringLiteral("Descrição obrigatória"));
        return false;
    };
    steps.insert = [&](Connection& conn) {
        conn.exec(QStringLiteral("INSERT INTO CTBPLANO (PC_CO, PC_DE) VALUES (?, ?)"),
                  {key->text(), description->text()});
    };
    steps.update = [&](Connection& conn) {
        conn.exec(QStringLiteral("UPDATE CTBPLANO SET PC_DE=? WHERE PC_CO=?"), {description->text(), key->text()});
    };
    steps.remove = [&](Connection& conn) {
        conn.exec(QStringLiteral("DELETE FROM CTBPLANO WHERE PC_CO=?"), {key->text()});
    };
    steps.clearFields = [&] {
        key->clear();
        description->clear();
    };
    RegisterFormCycle cycle(b, steps);
    auto planDescription = [&](const QString& code) {
        return c().scalar(QStringLiteral("SELECT PC_DE FROM CTBPLANO WHERE PC_CO=?"), {code}).toString();
    };
    auto enabled = [&] {
        return std::vector<bool> {b.Incluir->isEnabled(), b.Excluir->isEnabled(), b.Alterar->isEnabled()};
    };

    cycle.KeyExit();
    EXPECT_EQ(enabled(), (std::vector<bool> {false, false, false}));
    key->setText(QStringLiteral("001"));
    cycle.KeyExit();
    EXPECT_EQ(enabled(), (std::vector<bool> {true, false, false}));

    cycle.IncluirClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Descrição obrigatória")});
    description->setText(QStringLiteral("PLANO UM"));
    rec->clear();
    rec->queueAnswer(dialogs::Answer::Cancel);
    cycle.IncluirClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Você Confirma a Inclusão ?")});
    EXPECT_TRUE(planDescription(QStringLiteral("001")).isEmpty());
    EXPECT_EQ(description->text(), QStringLiteral("PLANO UM")); // Cancel left the fields

    cycle.IncluirClick();
    EXPECT_EQ(planDescription(QStringLiteral("001")), QStringLiteral("PLANO UM"));
    EXPECT_TRUE(key->text().isEmpty());
    EXPECT_EQ(enabled(), (std::vector<bool> {false, false, false}));

    key->setText(QStringLiteral("001"));
    cycle.KeyExit();
    EXPECT_EQ(description->text(), QStringLiteral("PLANO UM"));
    EXPECT_EQ(enabled(), (std::vector<bool> {false, true, true}));
    description->setText(QStringLiteral("PLANO ALTERADO"));
    rec->clear();
    cycle.AlterarClick();
    EXPECT_TRUE(rec->messages().isEmpty());
    EXPECT_EQ(planDescription(QStringLiteral("001")), QStringLiteral("PLANO ALTERADO"));

    // A failed write changes nothing and leaves no transaction open.
    key->setText(QStringLiteral("001"));
    description->setText(QStringLiteral("DUPLICADO"));
    EXPECT_ANY_THROW(cycle.IncluirClick());
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(planDescription(QStringLiteral("001")), QStringLiteral("PLANO ALTERADO"));

    key->setText(QStringLiteral("001"));
    cycle.KeyExit();
    rec->clear();
    cycle.ExcluirClick();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Você Confirma a Exclusão ?")});
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBPLANO")).toInt(), 0);
}

TEST_F(SharedBehaviourTest, FiscalYearFieldVariants)
{
    insertPlan(c(), {QStringLiteral("010"), QStringLiteral("PLANO DEZ")});
    insertYear(c(), {QStringLiteral("001"), 2025, QStringLiteral("010"), QStringLiteral("AB")});
    insertYear(c(), {QStringLiteral("001"), 2024, QStringLiteral("010"), QStringLiteral("FE")});
    insertYear(c(), {QStringLiteral("001"), 2023, QString(), QStringLiteral("AB")});
    // A year the report fields never read: 1990 and before are refused or ignored first.
    insertYear(c(), {QStringLiteral("001"), 1990, QStringLiteral("010"), QStringLiteral("AB")});
    QWidget form;
    auto* year = new QLineEdit(&form);
    auto* plan = new QLabel(&form);
    ::session().CurrentPlan = QStringLiteral("000");

    struct Case
    {
        const char* member;
        QString typed;
        bool found;
        QStringList messages;
        QString yearAfter, planShown, currentPlan;
    };
    const QString notFound = QStringLiteral("Exercício Contabil não encontrado...");
    const Case cases[] = {
        {"", QStringLiteral("2030"), false, {notFound}, {}, {}, QStringLiteral("000")},
        {"", QStringLiteral("20x5"), false, {notFound}, {}, {}, QStringLiteral("000")},
        {"", QStringLiteral("2025"), true, {}, QStringLiteral("2025"), QStringLiteral("010"), QStringLiteral("010")},
        {"TT_cco.exercicioExit",
         QStringLiteral("2025"),
         true,
         {},
         QStringLiteral("2025"),
         QStringLiteral("010"),
         QStringLiteral("000")},
        {"TT_cco.exercicioExit",
         QStringLiteral("2030"),
         false,
         {QStringLiteral("Exercício Contabil não encontrado.")},
         {},
         {},
         QStringLiteral("000")},
        {"TT_mes1.EcodiExit",
         QStringLiteral("2024"),
         false,
         {QStringLiteral("Exercício Contabil não encontra-se Aberto...")},
         {},
         {},
         QStringLiteral("000")},
        {"TT_sal1.EcodiExit",
         QStringLiteral("2024"),
         false,
         {QStringLiteral("Exercício contabil não encontra-se ABERTO !")},
         {},
         {},
         QStringLiteral("000")},
        {"TT_recalc.EcodiExit",
         QStringLiteral("2024"),
         false,
         {QStringLiteral("Exercício Contabil encontra-se FECHADO")},
         {},
         {},
         QStringLiteral("000")},
        // The counter-entry form reports a closed year but keeps it, and takes no plan.
        {"TT_partida.anoExit",
         QStringLiteral("2024"),
         false,
         {QStringLiteral("Exercício Contabil encontra-se FECHADO")},
         QStringLiteral("2024"),
         {},
         QStringLiteral("000")},
        {"TT_partida.anoExit", QStringLiteral("2023"), true, {}, QStringLiteral("2023"), {}, QStringLiteral("000")},
        {"",
         QStringLiteral("2023"),
         false,
         {QStringLiteral("Plano de Contas não associado ao Exercício Contabil.")},
         {},
         {},
         QStringLiteral("000")},
        {"Tctb_conta.EcodiExit", QStringLiteral("2023"), true, {}, QStringLiteral("2023"), {}, QString()},
        {"", QStringLiteral("1990"), true, {}, QStringLiteral("1990"), QStringLiteral("010"), QStringLiteral("010")},
        {"Tcon_balanc.exercExit", QStringLiteral("1990"), false, {notFound}, {}, {}, QStringLiteral("000")},
        {"Tcon_razao.exercExit",
         QStringLiteral("2025"),
         true,
         {},
         QStringLiteral("2025"),
         QStringLiteral("010"),
         QStringLiteral("010")},
        {"Tctb_saldo.exercExit", QStringLiteral("1990"), false, {}, QStringLiteral("1990"), {}, QStringLiteral("000")},
        {"Tctb_saldo.exercExit",
         QStringLiteral("2024"),
         true,
         {},
         QStringLiteral("2024"),
         QStringLiteral("010"),
         QStringLiteral("010")},
    };
    for (const Case& k : cases) {
        rec->clear();
        ::session().CurrentPlan = QStringLiteral("000");
        plan->setText(QStringLiteral("old"));
        year->setText(k.typed);
        const auto result = LookupFiscalYear(year, plan, fiscalYearVariant(QString::fromLatin1(k.member)));
        const std::string label = std::string(k.member) + " " + k.typed.toStdString();
        EXPECT_EQ(result.has_value(), k.found) << label;
        EXPECT_EQ(rec->texts(), k.messages) << label;
        EXPECT_EQ(year->text(), k.yearAfter) << label;
        EXPECT_EQ(plan->text(), k.planShown) << label;
        EXPECT_EQ(::session().CurrentPlan.text(), k.currentPlan) << label;
    }
}

TEST_F(SharedBehaviourTest, AccountingMonthField)
{
    insertYear(c(), {QStringLiteral("001"), 2025, QStringLiteral("000"), QStringLiteral("AB"), QStringLiteral("FE")});
    setMonthStatus(c(), QStringLiteral("001"), 2025, 3, QStringLiteral("AB"));
    QWidget form;
    auto* month = new QLineEdit(&form);

    month->setText(QStringLiteral("03"));
    const auto march = LookupAccountingMonth(QStringLiteral("2025"), month, {});
    ASSERT_TRUE(march.has_value());
    EXPECT_EQ(march->first, QDate(2025, 3, 1));
    EXPECT_EQ(march->last, QDate(2025, 3, 31));
    EXPECT_EQ(march->status, QStringLiteral("AB"));
    EXPECT_TRUE(rec->messages().isEmpty());

    // Nothing happens without a year.
    EXPECT_FALSE(LookupAccountingMonth(QString(), month, {}).has_value());
    EXPECT_TRUE(rec->messages().isEmpty());

    month->setText(QStringLiteral("13"));
    EXPECT_FALSE(LookupAccountingMonth(QStringLiteral("2025"), month, {}).has_value());
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Mes Contabil não encontrado...")});
    EXPECT_TRUE(month->text().isEmpty());

    rec->clear();
    AccountingMonthField refuseClosed;
    refuseClosed.refuseClosed = true;
    month->setText(QStringLiteral("4"));
    EXPECT_FALSE(LookupAccountingMonth(QStringLiteral("2025"), month, refuseClosed).has_value());
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Mes Contabil encontra-se FECHADO")});
}
