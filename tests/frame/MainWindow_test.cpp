#include "controls/CharEdit.h"
#include "controls/UpperCaseEdit.h"
#include "frame/Configuration.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "frame/Help.h"
#include "frame/MainMenu.h"
#include "frame/Startup.h"
#include "platform/Dialogs.h"

#include "support/Builders.h"
#include "support/RefData.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;

namespace {

const QString kAllowed = QString(160, QLatin1Char('1'));

// A small form that the tests register in place of a real one, to see how the menu opens it.
class ProbeForm : public QDialog
{
public:
    using QDialog::QDialog;
};

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSession();
        frame::clearFormInstances();
        Connection& c = db.connection();
        insertCompany(c,
                      {QStringLiteral("001"),
                       QStringLiteral("EMPRESA UM"),
                       QStringLiteral("11.111.111/0001-11"),
                       QStringLiteral("1111")});
        insertBranch(c,
                     {QStringLiteral("001"),
                      QStringLiteral("001"),
                      QStringLiteral("FILIAL UM"),
                      QStringLiteral("22.222.222/0001-22"),
                      QStringLiteral("2222")});
        // The head office row holds other numbers: the company's own must win.
        insertBranch(c,
                     {QStringLiteral("001"),
                      QStringLiteral("000"),
                      QStringLiteral("MATRIZ"),
                      QStringLiteral("99.999.999/0001-99"),
                      QStringLiteral("9999")});
        insertCompany(c,
                      {QStringLiteral("002"),
                       QStringLiteral("SEM PARAMETROS"),
                       {},
                       {},
                       QStringLiteral("000"),
                       QStringLiteral("A-9999"),
                       false});
        insertCompany(c,
                      {QStringLiteral("003"),
                       QStringLiteral("SEM FILIAIS"),
                       {},
                       {},
                       QStringLiteral("000"),
                       QStringLiteral("99.999")});
        insertCompany(c, {QStringLiteral("004"), QStringLiteral("EMPRESA QUATRO")});
        insertBranch(c, {QStringLiteral("004"), QStringLiteral("005"), QStringLiteral("FILIAL CINCO")});
        insertUser(
            c, {QStringLiteral("JOSE"), QStringLiteral("JOSE DA SILVA"), QStringLiteral("00000000AB"), true, kAllowed});
        insertUser(
            c,
            {QStringLiteral("PRESO"), QStringLiteral("USUARIO PRESO"), QStringLiteral("0000000001"), false, kAllowed});
        QFile ini(frame::configurationPath(exePath()));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        const ConnectionParams& p = db.params();
        ini.write(QStringLiteral("[DataBase]\r\nProtocolo=%1\r\nHost=%2\r\nBanco_de_Dados=%3\r\n")
                      .arg(p.protocol, p.host, p.database)
                      .toUtf8());
    }

    void TearDown() override
    {
        for (const QString& name : m_registered)
            frame::unregisterForm(name);
        frame::setModalRunnerForTests({});
        frame::setHelpViewerForTests({});
        frame::clearFormInstances();
    }

    QString exePath() const { return dir.filePath(QStringLiteral("contabil")); }

    std::unique_ptr<TMenuPrinc> openMain(const QStringList& arguments = {})
    {
        auto main = std::make_unique<TMenuPrinc>(StartupOptions {exePath(), {}, arguments});
        EXPECT_FALSE(main->terminationRequested()) << rec->texts().join(QLatin1Char('|')).toStdString();
        return main;
    }

    static bool activate(QWidget& w)
    {
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return false;
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w);
    }

    // Types the three fields as a user would, Enter moving from one to the next.
    static void typeLogin(TMenuPrinc& m, const QString& company, const QString& user, const QString& password)
    {
        m.cod_emp->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(m.cod_emp, company);
        QTest::keyClick(m.cod_emp, Qt::Key_Return);
        QTest::keyClicks(m.cod_usu, user);
        QTest::keyClick(m.cod_usu, Qt::Key_Return);
        QTest::keyClicks(m.senha2, password);
        QTest::keyClick(m.senha2, Qt::Key_Return);
    }

    // The same through the handlers, as the automatic login does.
    static void login(TMenuPrinc& m, const QString& company, const QString& user, const QString& password)
    {
        m.cod_emp->setText(company);
        m.cod_empExit();
        m.cod_usu->setText(user);
        m.cod_usuExit();
        m.senha2->setText(password);
        m.senha2Exit();
        m.SeguirClick();
    }

    void registerProbe(const QString& className)
    {
        frame::registerForm(className, [](QWidget* parent) { return new ProbeForm(parent); });
        m_registered.append(className);
    }

    static QStringList items(const QComboBox* c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l.append(c->itemText(i));
        return l;
    }

    QTemporaryDir dir;
    TestDatabase db;
    dialogs::ScopedRecorder rec;
    QStringList m_registered;
};

bool actionShown(TMenuPrinc& m, const QString& name)
{
    if (QAction* a = m.menuAction(name))
        return a->isVisible();
    return m.menu(name)->menuAction()->isVisible();
}

} // namespace

TEST_F(MainWindowTest, TypedLoginFillsTheSessionAndLogOffClearsIt)
{
    auto main = openMain();
    ASSERT_TRUE(activate(*main));
    EXPECT_EQ(QApplication::focusWidget(), main->cod_emp);
    EXPECT_FALSE(main->menu(QStringLiteral("menu1"))->menuAction()->isEnabled());
    EXPECT_TRUE(main->menu(QStringLiteral("Ajuda1"))->menuAction()->isEnabled());

    typeLogin(*main, QStringLiteral("1"), QStringLiteral("jose"), QStringLiteral("a b"));
    EXPECT_EQ(main->cod_emp->text(), QStringLiteral("001"));
    EXPECT_EQ(main->des_emp->text(), QStringLiteral("EMPRESA UM"));
    EXPECT_EQ(main->cod_usu->text(), QStringLiteral("JOSE      "));
    EXPECT_EQ(main->des_usu->text(), QStringLiteral("JOSE DA SILVA"));
    // "A B" is compared as "00000000AB"; Enter in the password went on to "&Seguir".
    EXPECT_EQ(main->senha2->text(), QStringLiteral("00000000AB"));
    EXPECT_EQ(QApplication::focusWidget(), main->Seguir);
    QTest::keyClick(main->Seguir, Qt::Key_Space);

    EXPECT_TRUE(rec->messages().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(main->loggedIn());
    EXPECT_FALSE(main->login->isVisible());
    EXPECT_EQ(main->statusUser->text(), QStringLiteral("JOSE      "));
    for (const QString& name : frame::loginMenus())
        EXPECT_TRUE(main->menu(name)->menuAction()->isEnabled()) << name.toStdString();

    const SessionState& s = session();
    EXPECT_EQ(s.CurrentCompany, QStringLiteral("001"));
    EXPECT_EQ(s.CompanyName, QStringLiteral("EMPRESA UM").leftJustified(40, QLatin1Char(' ')));
    EXPECT_EQ(s.CurrentUser, QStringLiteral("JOSE"));
    EXPECT_EQ(s.CurrentBranch, QStringLiteral("000"));
    EXPECT_EQ(s.CurrentPlan, QStringLiteral("000"));
    EXPECT_EQ(s.CompanyUf, QStringLiteral("RJ"));
    EXPECT_EQ(s.FinanceCompany, QStringLiteral("001"));
    EXPECT_EQ(s.AccountCodeMask, QStringLiteral("9999"));
    EXPECT_EQ(s.ClassifierMask, QStringLiteral("9.9.99.99.9999"));
    EXPECT_EQ(s.SupplierCodeMask, QStringLiteral(">c-9999;1; "));
    const QStringList companies = {QStringLiteral("001 EMPRESA UM"),
                                   QStringLiteral("002 SEM PARAMETROS"),
                                   QStringLiteral("003 SEM FILIAIS"),
                                   QStringLiteral("004 EMPRESA QUATRO")};
    const QStringList branches = {QStringLiteral("000 MATRIZ"), QStringLiteral("001 FILIAL UM")};
    const QStringList cgc = {QStringLiteral("11.111.111/0001-11 1111"), QStringLiteral("22.222.222/0001-22 2222")};
    EXPECT_EQ(items(main->todas_as_empresas), companies);
    EXPECT_EQ(items(main->todas_as_filiais), branches);
    EXPECT_EQ(items(main->cgc_ies), cgc);

    main->LimparClick();
    EXPECT_FALSE(main->loggedIn());
    EXPECT_TRUE(main->login->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), main->cod_emp);
    for (const QLineEdit* e : {static_cast<QLineEdit*>(main->cod_emp),
                               static_cast<QLineEdit*>(main->cod_usu),
                               static_cast<QLineEdit*>(main->senha2)})
        EXPECT_TRUE(e->text().isEmpty());
    EXPECT_TRUE(main->des_emp->text().isEmpty());
    EXPECT_TRUE(main->des_usu->text().isEmpty());
    EXPECT_TRUE(main->statusUser->text().isEmpty());
    EXPECT_EQ(s.CurrentCompany, QStringLiteral("   "));
    EXPECT_EQ(s.CurrentPlan, QStringLiteral("   "));
    EXPECT_EQ(s.CurrentBranch, QStringLiteral("000"));
    EXPECT_TRUE(s.CompanyName.isEmpty());
    EXPECT_EQ(s.CurrentUser, QStringLiteral("JOSE"));
    for (const QString& name : frame::loginMenus())
        EXPECT_FALSE(main->menu(name)->menuAction()->isEnabled()) << name.toStdString();
    EXPECT_FALSE(actionShown(*main, QStringLiteral("menu101")));
    // The hidden lists stay until the next company reload empties and refills them.
    EXPECT_EQ(items(main->todas_as_filiais), branches);

    // And on again.
    typeLogin(*main, QStringLiteral("004"), QStringLiteral("JOSE"), QStringLiteral("AB"));
    main->SeguirClick();
    EXPECT_TRUE(main->loggedIn());
    EXPECT_EQ(items(main->todas_as_filiais), QStringList {QStringLiteral("005 FILIAL CINCO")});
    EXPECT_EQ(s.CurrentBranch, QStringLiteral("005"));
}

TEST_F(MainWindowTest, EveryLoginFailureHasItsMessage)
{
    struct Case
    {
        QString company, user, password;
        QStringList messages;
        const char* clearedField; // the field emptied and focused
    };
    const QString noCompany = QStringLiteral("Empresa não Encontrada");
    const QString noUser = QStringLiteral("Usuário não Encontrado");
    const Case cases[] = {
        {QStringLiteral("009"), QStringLiteral("JOSE"), QStringLiteral("AB"), {noCompany}, "cod_emp"},
        {QStringLiteral("002"), QStringLiteral("JOSE"), QStringLiteral("AB"), {noCompany}, "cod_emp"},
        {QStringLiteral("001"), QStringLiteral("NINGUEM"), QStringLiteral("AB"), {noUser}, "cod_usu"},
        {QStringLiteral("001"),
         QStringLiteral("PRESO"),
         QStringLiteral("1"),
         {QStringLiteral("Usuário não encontra-se liberado para acesso"), noUser},
         "cod_usu"},
        {QStringLiteral("001"),
         QStringLiteral("JOSE"),
         QStringLiteral("BA"),
         {QStringLiteral("Sua senha não Confere")},
         "senha2"},
    };
    auto main = openMain();
    ASSERT_TRUE(activate(*main));
    for (const Case& c : cases) {
        rec->clear();
        main->LimparClick();
        typeLogin(*main, c.company, c.user, c.password);
        main->SeguirClick();
        EXPECT_EQ(rec->texts(), c.messages) << c.company.toStdString() << " " << c.user.toStdString();
        EXPECT_FALSE(main->loggedIn());
        auto* field = main->findChild<QLineEdit*>(QString::fromLatin1(c.clearedField));
        EXPECT_TRUE(field->text().isEmpty()) << c.clearedField;
        EXPECT_EQ(QApplication::focusWidget(), field) << c.clearedField;
    }

    // Blocked between the look-up and "&Seguir".
    rec->clear();
    main->LimparClick();
    typeLogin(*main, QStringLiteral("001"), QStringLiteral("JOSE"), QStringLiteral("AB"));
    db.connection().exec(QStringLiteral("UPDATE USUARIOS SET U_LIB='N' WHERE U_COD=?"), {QStringLiteral("JOSE      ")});
    main->SeguirClick();
    EXPECT_EQ(rec->texts(),
              QStringList {QStringLiteral("Por medida de segurança, sua senha\r\n encontra-se bloqueado")});
    EXPECT_FALSE(main->loggedIn());
}

TEST_F(MainWindowTest, CompanyReloadEdgeCases)
{
    auto main = openMain();
    login(*main, QStringLiteral("001"), QStringLiteral("JOSE"), QStringLiteral("AB"));
    ASSERT_TRUE(main->loggedIn());
    SessionState& s = session();
    s.CurrentBranch = QStringLiteral("001");

    // A company without branches: the company list is filled, the branch lists stay empty and the
    // current branch keeps its value; another supplier mask stays as it is.
    main->cod_emp->setText(QStringLiteral("003"));
    main->cod_empExit();
    EXPECT_EQ(main->des_emp->text(), QStringLiteral("SEM FILIAIS"));
    EXPECT_EQ(main->todas_as_empresas->count(), 4);
    EXPECT_EQ(main->todas_as_filiais->count(), 0);
    EXPECT_EQ(main->cgc_ies->count(), 0);
    EXPECT_EQ(s.CurrentBranch, QStringLiteral("001"));
    EXPECT_EQ(s.SupplierCodeMask, QStringLiteral("99.999"));

    // A working form switching the company: the user stays logged in, the branch is the first one.
    main->cod_emp->setText(QStringLiteral("004"));
    main->cod_empExit();
    EXPECT_TRUE(main->loggedIn());
    EXPECT_EQ(s.CurrentCompany, QStringLiteral("004"));
    EXPECT_EQ(s.CurrentBranch, QStringLiteral("005"));
    EXPECT_EQ(main->todas_as_filiais->currentIndex(), 0);

    // An unknown code empties the lists and the name and keeps the session as it was.
    s.CompanyUf = QStringLiteral("SP");
    main->cod_emp->setText(QStringLiteral("777"));
    main->cod_empExit();
    EXPECT_TRUE(main->des_emp->text().isEmpty());
    EXPECT_EQ(main->todas_as_empresas->count(), 0);
    EXPECT_EQ(s.CurrentCompany, QStringLiteral("004"));
    EXPECT_EQ(s.CompanyUf, QStringLiteral("RJ"));
}

TEST_F(MainWindowTest, PermissionsDecideWhichItemsAreShown)
{
    struct Case
    {
        QString permissions;
        QStringList shown;
        QStringList hidden;
    };
    const QString only31 = QString(30, QLatin1Char('0')) + QLatin1Char('1');
    const Case cases[] = {
        {QStringLiteral("2"),
         {QStringLiteral("menu101"),
          QStringLiteral("c2"),
          QStringLiteral("EfetuarLogOff1"),
          QStringLiteral("Integrao1")},
         {QStringLiteral("menu102"), QStringLiteral("menu105"), QStringLiteral("menu201"), QStringLiteral("menu211a")}},
        {only31,
         {QStringLiteral("menu211a"), QStringLiteral("menu211"), QStringLiteral("IntegraodeNFNFFaturaCT1")},
         {QStringLiteral("menu212"), QStringLiteral("menu210"), QStringLiteral("menu101")}},
        {QStringLiteral("1111011"),
         {QStringLiteral("menu104"), QStringLiteral("menu106"), QStringLiteral("menu107")},
         {QStringLiteral("menu105")}},
        {QString(20, QLatin1Char('1')),
         {QStringLiteral("menu101"), QStringLiteral("menu105"), QStringLiteral("menu107"), QStringLiteral("E1")},
         {QStringLiteral("menu201"),
          QStringLiteral("menu212"),
          QStringLiteral("menu211a"),
          QStringLiteral("menu301"),
          QStringLiteral("menu401"),
          QStringLiteral("menu410"),
          QStringLiteral("menu501"),
          QStringLiteral("menu514"),
          QStringLiteral("menu601"),
          QStringLiteral("menu602")}},
        {kAllowed, {QStringLiteral("menu602"), QStringLiteral("menu514"), QStringLiteral("menu211a")}, {}},
    };
    auto main = openMain();
    int n = 0;
    for (const Case& c : cases) {
        const QString code = QStringLiteral("U%1").arg(++n);
        insertUser(db.connection(),
                   {code, QStringLiteral("USUARIO"), QStringLiteral("0000000001"), true, c.permissions});
        main->LimparClick();
        login(*main, QStringLiteral("001"), code, QStringLiteral("1"));
        ASSERT_TRUE(main->loggedIn()) << rec->texts().join(QLatin1Char('|')).toStdString();
        for (const QString& name : c.shown)
            EXPECT_TRUE(actionShown(*main, name)) << c.permissions.toStdString() << ": " << name.toStdString();
        for (const QString& name : c.hidden)
            EXPECT_FALSE(actionShown(*main, name)) << c.permissions.toStdString() << ": " << name.toStdString();
    }
}

TEST_F(MainWindowTest, AutomaticLoginFromThreeParametersIsTriedOnce)
{
    {
        auto main = openMain({QStringLiteral("001"), QStringLiteral("JOSE"), QStringLiteral("AB")});
        ASSERT_TRUE(activate(*main));
        EXPECT_TRUE(main->loggedIn());
        EXPECT_TRUE(rec->messages().isEmpty());
        EXPECT_EQ(session().CurrentCompany, QStringLiteral("001"));
    }
    resetSession();
    {
        auto main = openMain({QStringLiteral("001"), QStringLiteral("JOSE"), QStringLiteral("XX")});
        ASSERT_TRUE(activate(*main));
        EXPECT_FALSE(main->loggedIn());
        EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Sua senha não Confere")});
        // Coming back to the main window does not try again.
        QWidget other;
        ASSERT_TRUE(activate(other));
        ASSERT_TRUE(activate(*main));
        EXPECT_EQ(rec->texts().size(), 1);
        EXPECT_TRUE(main->login->isVisible());
    }
    rec->clear();
    {
        // The company code is used as passed: "1" is not company "001".
        auto main = openMain({QStringLiteral("1"), QStringLiteral("JOSE"), QStringLiteral("AB")});
        ASSERT_TRUE(activate(*main));
        EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Empresa não Encontrada")});
    }
    rec->clear();
    {
        auto main = openMain({QStringLiteral("001"), QStringLiteral("JOSE")});
        ASSERT_TRUE(activate(*main));
        EXPECT_FALSE(main->loggedIn());
        EXPECT_TRUE(rec->messages().isEmpty());
    }
}

TEST_F(MainWindowTest, MenuItemsOpenTheirFormsInTheirModes)
{
    registerProbe(QStringLiteral("TT_Plano1"));   // show
    registerProbe(QStringLiteral("Tctb_balanc")); // once
    registerProbe(QStringLiteral("Tcon_balanc")); // modal
    registerProbe(QStringLiteral("TTcco2"));      // browse
    QList<QPointer<QWidget>> shownModally;
    frame::setModalRunnerForTests([&](QWidget* form) { shownModally.append(form); });

    auto main = openMain();
    frame::createLongLivedForms(main.get());
    login(*main, QStringLiteral("001"), QStringLiteral("JOSE"), QStringLiteral("AB"));
    ASSERT_TRUE(main->loggedIn());
    main->refreshMenuAvailability();

    // Items whose forms are not built stay in the menu, greyed out.
    EXPECT_FALSE(main->menuAction(QStringLiteral("menu102"))->isEnabled());
    EXPECT_TRUE(main->menuAction(QStringLiteral("menu101"))->isEnabled());

    QWidget* plan = frame::formInstance(QStringLiteral("TT_Plano1"));
    ASSERT_NE(plan, nullptr);
    main->menuAction(QStringLiteral("menu101"))->trigger();
    EXPECT_TRUE(plan->isVisible());
    EXPECT_EQ(frame::formInstance(QStringLiteral("TT_Plano1")), plan);

    EXPECT_EQ(frame::formInstance(QStringLiteral("Tctb_balanc")), nullptr);
    main->menuAction(QStringLiteral("menu508"))->trigger();
    QWidget* balanc = frame::formInstance(QStringLiteral("Tctb_balanc"));
    ASSERT_NE(balanc, nullptr);
    EXPECT_TRUE(balanc->isVisible());
    balanc->close();
    main->menuAction(QStringLiteral("menu508"))->trigger();
    EXPECT_EQ(frame::formInstance(QStringLiteral("Tctb_balanc")), balanc);

    main->menuAction(QStringLiteral("menu408"))->trigger();
    main->menuAction(QStringLiteral("menu408"))->trigger();
    ASSERT_EQ(shownModally.size(), 2);
    // Two fresh forms, each freed when it closed.
    EXPECT_TRUE(shownModally[0].isNull());
    EXPECT_TRUE(shownModally[1].isNull());

    session().LookupOrigin = QStringLiteral("A");
    main->menuAction(QStringLiteral("menu402"))->trigger();
    ASSERT_EQ(shownModally.size(), 3);
    EXPECT_EQ(session().LookupOrigin, QStringLiteral("Z"));
}

TEST_F(MainWindowTest, HelpMenuWorksBeforeLogin)
{
    frame::registerFrameForms();
    QList<QPair<QString, int>> opened;
    bool viewerAnswers = true;
    frame::setHelpViewerForTests([&](const QString& path, int context) {
        opened.append({path, context});
        return viewerAnswers;
    });
    QStringList modal;
    frame::setModalRunnerForTests([&](QWidget* form) { modal.append(form->objectName()); });

    auto main = openMain();
    frame::createLongLivedForms(main.get());
    ASSERT_FALSE(main->loggedIn());
    EXPECT_TRUE(main->menu(QStringLiteral("Ajuda1"))->menuAction()->isEnabled());

    main->menuAction(QStringLiteral("ComoUsaroHelp1"))->trigger();
    EXPECT_EQ(frame::helpFile(), QStringLiteral("WINHELP.HLP"));
    main->menuAction(QStringLiteral("Contedo1"))->trigger();
    EXPECT_EQ(frame::helpFile(), QStringLiteral("CONTAB.HLP"));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].first, dir.filePath(QStringLiteral("WINHELP.HLP")));
    EXPECT_EQ(opened[1].first, dir.filePath(QStringLiteral("CONTAB.HLP")));
    EXPECT_EQ(opened[1].second, 0);

    // F1 on a control opens its topic.
    ASSERT_TRUE(activate(*main));
    main->cod_usu->setFocus();
    QTest::keyClick(main->cod_usu, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[2].second, 500);

    viewerAnswers = false;
    main->menuAction(QStringLiteral("Contedo1"))->trigger();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Não foi possível abrir o arquivo de ajuda CONTAB.HLP.")});

    main->menuAction(QStringLiteral("Sobre1"))->trigger();
    main->menuAction(QStringLiteral("VerificaodeTabelasendices1"))->trigger();
    EXPECT_EQ(modal, (QStringList {QStringLiteral("AboutBox"), QStringLiteral("Tcheck_tables")}));
    EXPECT_EQ(frame::formInstance(QStringLiteral("TAboutBox"))->windowTitle(), QStringLiteral("Sobre o Sistema"));
}

TEST_F(MainWindowTest, CompanionProgramsMissingAndPresent)
{
    auto main = openMain();
    login(*main, QStringLiteral("001"), QStringLiteral("JOSE"), QStringLiteral("AB"));
    main->menuAction(QStringLiteral("AtualizaodeVerso1"))->trigger();
    main->menuAction(QStringLiteral("E1"))->trigger();
    ASSERT_EQ(rec->messages().size(), 2);
    EXPECT_EQ(rec->messages()[0].text,
              QStringLiteral("O aplicativo de atualização não foi encontrado, por favor entre em contato com o "
                             "administrador do sistema."));
    EXPECT_EQ(rec->messages()[0].icon, dialogs::Icon::Warning);
    EXPECT_EQ(rec->messages()[1].text, QStringLiteral("Aplicativo REINF não localizado."));

    // Stand-ins that write the arguments they receive, one a line.
    auto standIn = [&](const QString& name, const QString& out) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(out).toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    };
    const QString reinfOut = dir.filePath(QStringLiteral("reinf.args"));
    const QString updaterOut = dir.filePath(QStringLiteral("updater.args"));
    standIn(QStringLiteral("REINF.EXE"), reinfOut);
    standIn(QStringLiteral("Updater.exe"), updaterOut);
    rec->clear();
    main->menuAction(QStringLiteral("E1"))->trigger();
    main->menuAction(QStringLiteral("AtualizaodeVerso1"))->trigger();
    EXPECT_TRUE(rec->messages().isEmpty());

    auto readLines = [](const QString& path) {
        QFile f(path);
        for (int i = 0; i < 200 && !f.exists(); ++i)
            QTest::qWait(25);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    };
    const ConnectionParams& p = db.params();
    EXPECT_EQ(readLines(reinfOut),
              (QStringList {QStringLiteral("dd/mm/yyyy"),
                            p.protocol,
                            p.host,
                            QStringLiteral("0"),
                            p.database,
                            p.user,
                            p.password,
                            QStringLiteral("001"),
                            QString()}));
    EXPECT_EQ(readLines(updaterOut), (QStringList {exePath(), QString()}));
}
