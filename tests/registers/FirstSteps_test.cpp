#include "controls/CharEdit.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "frame/MainMenu.h"
#include "journal/JournalForms.h"
#include "platform/Dialogs.h"
#include "registers/Cad_cco.h"
#include "registers/RegisterForms.h"

#include "support/Builders.h"
#include "support/Session.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;

namespace {

// The first steps of a new user as the README lists them, walked through the program's own forms
// from the keyboard: every key press is one a user makes, into the control that has the focus.
class FirstStepsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registers::registerRegisterForms();
        journal::registerJournalForms();
        frame::createLongLivedForms(&session.main());
        // The program registers its forms before its main window starts.
        session.main().refreshMenuAvailability();
        session.main().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&session.main()));
        session.main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&session.main()));
    }

    Connection& c() { return session.connection(); }

    static QWidget* focused() { return QApplication::focusWidget(); }
    static QString focusedName() { return focused() ? focused()->objectName() : QString(); }

    // Types into the control that has the focus, which must be the named one, then presses Enter.
    void typeInto(const char* name, const QString& text)
    {
        ASSERT_EQ(focusedName().toStdString(), name) << messages();
        if (!text.isEmpty())
            QTest::keyClicks(focused(), text);
        QTest::keyClick(focused(), Qt::Key_Return);
    }

    // Opens a form from the main menu and waits until it has the keyboard.
    QWidget* openFromMenu(const char* item, const char* formClass)
    {
        QAction* action = session.main().menuAction(QString::fromLatin1(item));
        EXPECT_TRUE(action->isEnabled()) << item;
        action->trigger();
        QWidget* form = frame::formInstance(QString::fromLatin1(formClass));
        EXPECT_NE(form, nullptr) << formClass;
        if (!form)
            return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form)) << formClass;
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form)) << formClass;
        return form;
    }

    // The first column of the first row, trimmed, for comparing with a literal.
    std::string value(const char* sql, const QVariantList& values)
    {
        return c().scalar(QString::fromLatin1(sql), values).toString().trimmed().toStdString();
    }
    std::string messages() { return rec->texts().join(QLatin1Char('|')).toStdString(); }

    TestDatabase db;
    FirstStartSession session {db,
                               {QStringLiteral("001"),
                                QStringLiteral("EMPRESA NOVA"),
                                QStringLiteral("ANA"),
                                QStringLiteral("ANA SOUZA"),
                                QStringLiteral("SENHA"),
                                QStringLiteral("SENHA")}};
    dialogs::ScopedRecorder rec;
};

} // namespace

TEST_F(FirstStepsTest, TheReadmesFirstStepsInTheirOrder)
{
    // 1. Log in with the first company and its user.
    session.main().cod_emp->setFocus();
    typeInto("cod_emp", QStringLiteral("001"));
    typeInto("cod_usu", QStringLiteral("ANA"));
    typeInto("senha2", QStringLiteral("SENHA"));
    typeInto("Seguir", {});
    ASSERT_TRUE(session.main().loggedIn()) << messages();
    EXPECT_EQ(::session().CurrentBranch.text().toStdString(), "000");

    // 2. Cadastro → Plano de Contas.
    openFromMenu("menu101", "TT_Plano1");
    typeInto("Ecodi", QStringLiteral("001"));
    typeInto("Edesc", QStringLiteral("PLANO GERAL"));
    typeInto("Incluir", {});
    EXPECT_EQ(messages(), "Você Confirma a Inclusão ?");
    EXPECT_EQ(value("SELECT PC_DE FROM CTBPLANO WHERE PC_CO=?", {"001"}), "PLANO GERAL");
    rec->clear();

    // 3. Anual → Exercício Fiscal: the year 2024 on that plan, with its twelve months.
    openFromMenu("menu601", "TT_exe1");
    typeInto("Ecodi", QStringLiteral("2024"));
    typeInto("Edati", QStringLiteral("01012024"));
    typeInto("Edatf", QStringLiteral("31122024"));
    typeInto("pco", QStringLiteral("001"));
    typeInto("Incluir", {});
    EXPECT_EQ(messages(), "Você Confirma a Inclusão ?");
    EXPECT_EQ(value("SELECT E_PCO FROM CTBEXERC WHERE E_EMP=? AND E_ANO=?", {"001", 2024}), "001");
    EXPECT_EQ(value("SELECT COUNT(*) FROM CTBMESCO WHERE M_EMP=? AND M_ANO=?", {"001", 2024}), "12");
    rec->clear();

    // 4. Cadastro → Conta Contabil: the groups and two analytic accounts. Enter goes from the access
    // code straight to the classifier; Alt+I includes.
    openFromMenu("menu102", "TT_cco");
    typeInto("exercicio", QStringLiteral("2024"));
    const struct
    {
        const char* code;
        const char* classifier; // as typed: the mask's literals and trailing zeros come by themselves
        const char* description;
        const char* stored;
        const char* kind; // C_LA: "0" analytic, "1" synthetic
    } accounts[] = {
        {"1", "1", "ATIVO", "1.0.00.00.0000", "1"},
        {"2", "11", "CIRCULANTE", "1.1.00.00.0000", "1"},
        {"3", "1101", "DISPONIVEL", "1.1.01.00.0000", "1"},
        {"4", "110101", "CAIXA GERAL", "1.1.01.01.0000", "1"},
        {"1101", "1101010001", "CAIXA", "1.1.01.01.0001", "0"},
        {"10", "2", "PASSIVO", "2.0.00.00.0000", "1"},
        {"11", "21", "CIRCULANTE", "2.1.00.00.0000", "1"},
        {"12", "2101", "OBRIGACOES", "2.1.01.00.0000", "1"},
        {"13", "210101", "FORNECEDORES A PAGAR", "2.1.01.01.0000", "1"},
        {"2101", "2101010001", "FORNECEDORES", "2.1.01.01.0001", "0"},
    };
    for (const auto& a : accounts) {
        typeInto("Ecco", QString::fromLatin1(a.code));
        typeInto("Ecla", QString::fromLatin1(a.classifier));
        ASSERT_EQ(focusedName().toStdString(), "Edco") << a.code;
        QTest::keyClicks(focused(), QString::fromLatin1(a.description));
        QTest::keyClick(focused(), Qt::Key_I, Qt::AltModifier);
        // A mnemonic presses its button the way a click does, a moment later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !rec->texts().isEmpty(); }, 2000)) << a.code;
        EXPECT_EQ(messages(), "Você Confirma a Inclusão ?") << a.code;
        rec->clear();
        const QString code = QString::fromLatin1(a.code).rightJustified(4, QLatin1Char('0'));
        EXPECT_EQ(value("SELECT C_CL FROM CTBCONTA WHERE C_PC=? AND C_CO=?", {"001", code}), a.stored);
        EXPECT_EQ(value("SELECT C_LA FROM CTBCONTA WHERE C_PC=? AND C_CO=?", {"001", code}), a.kind);
    }

    // 5. Mensal → Mês Contabil: March opened.
    openFromMenu("menu301", "TT_mes1");
    typeInto("Ecodi", QStringLiteral("2024"));
    typeInto("mes", QStringLiteral("3"));
    typeInto("sds", {});
    typeInto("Abrir", {});
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(value("SELECT M_SIT FROM CTBMESCO WHERE M_EMP=? AND M_ANO=? AND M_MES=?", {"001", 2024, 3}), "AB");
    rec->clear();

    // 6. Digitação → Lançamentos Contábeis: one document typed and saved.
    openFromMenu("menu201", "TT_Digl");
    typeInto("D_DAT", QStringLiteral("12032024"));
    typeInto("D_LAN", {});
    typeInto("D_LOT", {});
    const struct
    {
        const char* account;
        const char* amount;
        const char* side; // the radio button that must end checked
        const char* history;
    } lines[] = {
        {"1101", "150,00", "Deb", "COMPRA DE MERCADORIAS"},
        {"2101", "150,00", "Cre", ""},
    };
    for (const auto& l : lines) {
        typeInto("D_CON", QString::fromLatin1(l.account));
        typeInto("D_VAL", QString::fromLatin1(l.amount));
        if (focusedName() != QLatin1String(l.side))
            QTest::keyClick(focused(), Qt::Key_Right);
        // Accounts kept without cost centre skip "Centro Custo:".
        typeInto(l.side, {});
        typeInto("D_CHI", {});
        typeInto("his", QString::fromLatin1(l.history));
        typeInto("his2", {});
        typeInto("his3", {});
        typeInto("Incluir", {});
    }
    typeInto("D_CON", {});
    typeInto("Fechar", {});
    EXPECT_EQ(messages(), "Documento Gravado sob o Nº 001");

    // The document went to the head office, the branch made current at login.
    EXPECT_EQ(value("SELECT COUNT(*) FROM CTBDOCUM WHERE D_EMP=? AND D_FIL=? AND D_DOC=?", {"001", "000", "001"}), "1");
    EXPECT_EQ(value("SELECT COUNT(*) FROM CTBLANC2 WHERE L_EMP=? AND L_FIL=?", {"001", "000"}), "2");
    EXPECT_EQ(value("SELECT L_HIS FROM CTBLANC2 WHERE L_EMP=? AND L_CON=?", {"001", "2101"}), "COMPRA DE MERCADORIAS");
    const Currency amount = Currency::fromUnits(150);
    EXPECT_EQ(balanceColumn(c(), "001", "000", 2024, "1101", "S_DEB03"), amount);
    EXPECT_EQ(balanceColumn(c(), "001", "000", 2024, "0001", "S_DEB03"), amount);
    EXPECT_EQ(balanceColumn(c(), "001", "000", 2024, "2101", "S_CRE03"), amount);
    EXPECT_EQ(balanceColumn(c(), "001", "000", 2024, "0010", "S_CRE03"), amount);
    EXPECT_FALSE(c().inTransaction());
}

// Every button beside a field that opens a lookup or a helper, in every form the menu opens, stays
// out of the keyboard path; the accounts register's still opens its lookup when clicked.
TEST(LookupButtons, NeverTakeTheKeyboardFocusAndStayClickable)
{
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    registers::registerRegisterForms();
    journal::registerJournalForms();

    QStringList checked;
    for (const frame::MenuEntry& e : frame::mainMenuEntries()) {
        if (e.kind != frame::MenuKind::Form || !frame::isFormRegistered(e.formClass) || checked.contains(e.formClass))
            continue;
        checked.append(e.formClass);
        std::unique_ptr<QWidget> form(frame::createForm(e.formClass, nullptr));
        ASSERT_NE(form, nullptr) << e.formClass.toStdString();
        const QList<QAbstractButton*> buttons = form->findChildren<QAbstractButton*>();
        for (const QAbstractButton* b : buttons) {
            const bool lookup = b->text() == QLatin1String("?") || b->text() == QLatin1String("...") ||
                b->objectName().startsWith(QLatin1String("SpeedButton"));
            if (lookup) {
                EXPECT_EQ(b->focusPolicy(), Qt::NoFocus)
                    << e.formClass.toStdString() << "." << b->objectName().toStdString();
            }
        }
    }
    EXPECT_TRUE(checked.contains(QStringLiteral("TT_cco")));
    EXPECT_TRUE(checked.contains(QStringLiteral("TT_Digl")));

    insertPlan(session.connection(), {QStringLiteral("001"), QStringLiteral("PLANO")});
    insertYear(session.connection(), {QStringLiteral("001"), 2024, QStringLiteral("001")});
    auto* accounts = qobject_cast<TT_cco*>(frame::createForm(QStringLiteral("TT_cco"), nullptr));
    std::unique_ptr<QWidget> owner(accounts);
    frame::setFormInstance(QStringLiteral("TT_cco"), accounts);
    accounts->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(accounts));
    accounts->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(accounts));
    QStringList opened;
    frame::setModalRunnerForTests([&](QWidget* lookup) { opened.append(lookup->objectName()); });
    accounts->exercicio->setFocus();
    QTest::keyClicks(accounts->exercicio, QStringLiteral("2024"));
    QTest::keyClick(accounts->exercicio, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), accounts->Ecco);
    QTest::mouseClick(accounts->BitBtn2, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList {QStringLiteral("TTcco2")});
    // The focus stays in the field the lookup answers into.
    EXPECT_EQ(QApplication::focusWidget(), accounts->Ecco);
    frame::setModalRunnerForTests({});
    frame::setFormInstance(QStringLiteral("TT_cco"), nullptr);
}
