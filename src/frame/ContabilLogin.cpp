// The login panel of the main window: company reload, user look-up, password, login and log-off.
#include "frame/Apres.h"
#include "frame/Contabil.h"
#include "frame/Generic.h"
#include "frame/Help.h"
#include "frame/Login.h"
#include "frame/MainMenu.h"

#include "controls/CharEdit.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/UpperCaseEdit.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

// Needs the central widget, which becomes the panel's parent, so the constructor sets that first.
// The fields are wired to their exit handlers here, and FormActivate calls the same handlers
// directly for an automatic login.
void TMenuPrinc::buildLoginPanel()
{
    login = new QFrame(centralWidget());
    login->setObjectName(QStringLiteral("login"));
    login->setFrameStyle(QFrame::Panel | QFrame::Raised);
    login->setLineWidth(2);
    login->setAutoFillBackground(true);
    login->setFixedSize(572, 259);

    auto* outer = new QHBoxLayout(login);
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 1);

    auto* heading = new QHBoxLayout;
    heading->addWidget(new ProducerLogo(login, QSize(120, 54)));
    heading->addWidget(new CaptionPicture(login, QSize(260, 40)), 1, Qt::AlignVCenter);
    left->addLayout(heading);

    auto* fields = new QFrame(login);
    fields->setObjectName(QStringLiteral("campos"));
    fields->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* grid = new QGridLayout(fields);
    left->addWidget(fields, 1);

    auto panel = [this, fields](const char* name) {
        auto* l = new QLabel(fields);
        l->setObjectName(QString::fromLatin1(name));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(220);
        return l;
    };
    cod_emp = new TTextEdit(fields);
    cod_emp->setObjectName(QStringLiteral("cod_emp"));
    cod_emp->setMaxLength(3);
    cod_emp->setFixedWidth(50);
    des_emp = panel("des_emp");

    cod_usu = new UpperCaseEdit(fields);
    cod_usu->setObjectName(QStringLiteral("cod_usu"));
    cod_usu->setMaxLength(10);
    cod_usu->setFixedWidth(110);
    frame::setHelpContext(cod_usu, 500);
    des_usu = panel("des_usu");

    senha2 = new UpperCaseEdit(fields);
    senha2->setObjectName(QStringLiteral("senha2"));
    senha2->setMaxLength(10);
    senha2->setFixedWidth(110);
    senha2->setEchoMode(QLineEdit::Password);
    frame::setHelpContext(senha2, 600);

    grid->addWidget(new QLabel(QStringLiteral("Empresa:"), fields), 0, 0);
    grid->addWidget(cod_emp, 0, 1);
    grid->addWidget(des_emp, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Usuário:"), fields), 1, 0);
    grid->addWidget(cod_usu, 1, 1);
    grid->addWidget(des_usu, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Senha:"), fields), 2, 0);
    grid->addWidget(senha2, 2, 1);
    grid->setColumnStretch(2, 1);

    auto* buttons = new QVBoxLayout;
    outer->addLayout(buttons);
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, login);
        b->setObjectName(QString::fromLatin1(name));
        frame::setHelpContext(b, 700);
        // Enter on the focused button presses it: the password's Enter leads to "&Seguir".
        b->setAutoDefault(true);
        return b;
    };
    Seguir = button("Seguir", QStringLiteral("&Seguir"));
    Limpar = button("Limpar", QStringLiteral("&Limpar"));
    Fim = button("Fim", QStringLiteral("&Fim"));
    buttons->addStretch();
    buttons->addWidget(Seguir);
    buttons->addWidget(Limpar);
    buttons->addWidget(Fim);
    buttons->addStretch();

    // Enter in the password moves on to "&Seguir".
    const QList<QWidget*> order = {Seguir, Limpar, Fim, cod_emp, cod_usu, senha2, Seguir};
    // Links neighbours pair by pair: seven entries make six links, and the repeated Seguir at the
    // end closes the circle from senha2 back to the first button.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    for (QWidget* w : {static_cast<QWidget*>(cod_emp), static_cast<QWidget*>(cod_usu), static_cast<QWidget*>(senha2)})
        w->installEventFilter(enterMovesToNextControlFilter());

    connect(cod_emp, &EditBase::exited, this, &TMenuPrinc::cod_empExit);
    connect(cod_usu, &UpperCaseEdit::exited, this, &TMenuPrinc::cod_usuExit);
    connect(senha2, &UpperCaseEdit::exited, this, &TMenuPrinc::senha2Exit);
    connect(Seguir, &QPushButton::clicked, this, &TMenuPrinc::SeguirClick);
    connect(Limpar, &QPushButton::clicked, this, &TMenuPrinc::LimparClick);
    // Closing the window goes through closeEvent, which closes the database connection before
    // accepting.
    connect(Fim, &QPushButton::clicked, this, &QWidget::close);
}

// Empties the lists and the name before looking the code up, so a blank or unknown code leaves no
// former company on show. An empty des_emp is what SeguirClick later takes as "no company found".
void TMenuPrinc::cod_empExit()
{
    SessionState& s = session();
    // These two are set before the early returns, so they hold for a blank or unknown code as
    // well.
    s.CompanyUf = QStringLiteral("RJ");
    s.FinanceCompany = QStringLiteral("001");
    todas_as_empresas->clear();
    todas_as_filiais->clear();
    cgc_ies->clear();
    des_emp->clear();
    const QString code = cod_emp->text();
    if (code.trimmed().isEmpty())
        return;

    const std::optional<frame::LoadedCompany> company = frame::LoadCompany(ZConnection1, code);
    if (!company)
        return;
    des_emp->setText(company->name);
    s.CurrentCompany = code;
    s.CompanyName = PadRightCut(company->name, 40);
    s.CompanyName2 = company->name2.trimmed();
    s.CurrentPlan = company->plan;
    s.CompanyCnpj = company->cnpj;
    s.CompanyIe = company->ie;
    s.AccountCodeMask = company->accountCodeMask;
    s.ClassifierMask = company->classifierMask;
    s.SupplierCodeMask = company->supplierCodeMask;
    todas_as_empresas->addItems(company->companyItems);
    todas_as_filiais->addItems(company->branchItems);
    // Entries here must stand in the same order as those of todas_as_filiais, because
    // selectedBranchCgcIes uses the branch list's index to read this one.
    cgc_ies->addItems(company->cgcIesItems);
    if (todas_as_filiais->count() > 0) {
        todas_as_filiais->setCurrentIndex(0);
        // The branch code is the first three characters of the item's text, so an item starting
        // with "002" makes 002 the current branch.
        s.CurrentBranch = todas_as_filiais->itemText(0).left(3);
    }
}

frame::CgcIes TMenuPrinc::selectedBranchCgcIes() const
{
    // With no branch selected the index is -1, for which itemText returns an empty string, and
    // that is what gets split.
    return frame::SplitCgcIesItem(cgc_ies->itemText(todas_as_filiais->currentIndex()));
}

// Drops the name, the typed password and the stored one before the look-up, so nothing of a former
// user can pass for the new one. des_usu is filled only for a user who exists and is released;
// SeguirClick relies on that.
void TMenuPrinc::cod_usuExit()
{
    SessionState& s = session();
    const QString kept = cod_usu->text().left(10);
    des_usu->clear();
    senha2->clear();
    s.StoredPassword = QString();
    if (kept.trimmed().isEmpty())
        return;
    // The padded code goes back into the field because both this look-up and the later one in
    // SeguirClick search with the field's text. The session keeps it trimmed.
    cod_usu->setText(StripAndSpacePad(kept, 10));

    const std::optional<frame::UserRecord> user = frame::FindUser(ZConnection1, cod_usu->text());
    if (!user)
        return;
    if (!user->released) {
        dialogs::showMessage(QStringLiteral("Usuário não encontra-se liberado para acesso"));
        return;
    }
    des_usu->setText(user->name);
    s.StoredPassword = user->password;
    s.UserPermissions = user->permissions;
    s.CurrentUser = cod_usu->text().trimmed();
}

// Brings the typed text into the form that SeguirClick compares with the stored password, so it
// has to run before that comparison.
void TMenuPrinc::senha2Exit()
{
    senha2->setText(frame::NormalizedPassword(senha2->text()));
}

// Checks run in order: company, user, release, password. The first failure shows its message and
// returns with the panel still open. The labels tell whether the look-ups succeeded, and the
// password is compared with the one cod_usuExit put in the session.
void TMenuPrinc::SeguirClick()
{
    if (des_emp->text().isEmpty()) {
        dialogs::showMessage(QStringLiteral("Empresa não Encontrada"));
        cod_emp->clear();
        cod_emp->setFocus();
        return;
    }
    if (des_usu->text().isEmpty()) {
        dialogs::showMessage(QStringLiteral("Usuário não Encontrado"));
        cod_usu->clear();
        cod_usu->setFocus();
        return;
    }
    // The user may have been blocked since the look-up.
    const std::optional<frame::UserRecord> user = frame::FindUser(ZConnection1, cod_usu->text());
    if (!user || !user->released) {
        dialogs::showMessage(QStringLiteral("Por medida de segurança, sua senha\r\n encontra-se bloqueado"));
        return;
    }
    if (senha2->text() != session().StoredPassword.text()) {
        dialogs::showMessage(QStringLiteral("Sua senha não Confere"));
        senha2->clear();
        senha2->setFocus();
        return;
    }
    // The permissions that decide which items show were put in the session by cod_usuExit.
    setLoggedInMenus(true);
    statusUser->setText(cod_usu->text());
    // Hiding the panel is itself the logged-in state: loggedIn() tests nothing else.
    login->hide();
}

// Serves both to clear a half-filled panel and to log off, since showing the panel again makes
// loggedIn() false.
void TMenuPrinc::LimparClick()
{
    setLoggedInMenus(false);
    for (QLineEdit* e :
         {static_cast<QLineEdit*>(cod_emp), static_cast<QLineEdit*>(cod_usu), static_cast<QLineEdit*>(senha2)})
        e->clear();
    // The labels must go along with the codes, or SeguirClick would still take the old company and
    // user as found.
    des_emp->clear();
    des_usu->clear();
    SessionState& s = session();
    s.CurrentCompany = QStringLiteral("   ");
    s.CurrentBranch = QStringLiteral("000");
    s.CompanyName = QString();
    s.CompanyName2 = QString();
    s.CurrentPlan = QStringLiteral("   ");
    statusUser->clear();
    Fim->show();
    Limpar->show();
    Seguir->show();
    login->show();
    // Comes after login->show(), as a widget inside a hidden panel cannot take the focus yet.
    cod_emp->setFocus();
}

// Runs each time the window becomes active, through changeEvent.
void TMenuPrinc::FormActivate()
{
    if (!login->isHidden())
        cod_emp->setFocus();
    // The three parameters are tried once: a failed automatic login would otherwise show its
    // message again each time the message box hands the activation back.
    if (m_autoLoginTried || m_options.arguments.size() != 3)
        return;
    // Set before the attempt, because a message box shown by one of the calls below can bring
    // control back here while they are still running.
    m_autoLoginTried = true;
    cod_emp->setText(m_options.arguments.at(0));
    cod_empExit();
    cod_usu->setText(m_options.arguments.at(1));
    cod_usuExit();
    // The password can only be filled in after cod_usuExit, which clears this field.
    senha2->setText(m_options.arguments.at(2));
    senha2Exit();
    SeguirClick();
}

// Works in two passes: the first shows or hides each permission-controlled item and notes the
// result under its parent, the second shows or hides the parents that depend on those results. The
// menus must already be built, since the entries' actions are used without a null test.
void TMenuPrinc::setLoggedInMenus(bool loggedIn)
{
    for (const QString& name : frame::loginMenus())
        if (QMenu* m = menu(name))
            m->menuAction()->setEnabled(loggedIn);
    const QString& permissions = session().UserPermissions;
    QHash<QString, bool> controlledChildShown;
    for (const frame::MenuEntry& e : frame::mainMenuEntries()) {
        // Position 0 marks an entry outside permission control; its visibility is left alone here
        // and it does not count for its parent.
        if (e.position == 0)
            continue;
        const bool shown = loggedIn && frame::PermissionGranted(permissions, e.position);
        QAction* a = e.kind == frame::MenuKind::Submenu ? menu(e.name)->menuAction() : menuAction(e.name);
        a->setVisible(shown);
        // Accumulates with "or": children shown as no, yes, no leave the parent at yes, whatever
        // their order.
        controlledChildShown[e.parent] = controlledChildShown.value(e.parent) || shown;
    }
    // Needs the finished results, hence the separate loop. A parent with no controlled child shown
    // is hidden, which after a log-off means every menu flagged this way.
    for (const frame::MenuEntry& e : frame::mainMenuEntries())
        if (e.visibleWithControlledItems)
            menu(e.name)->menuAction()->setVisible(controlledChildShown.value(e.name));
}
