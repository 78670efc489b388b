// The main menu of the main window: building it from the menu table, opening forms in their modes,
// the help menu and the two companion programs.
#include "frame/Apres.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "frame/Help.h"
#include "frame/MainMenu.h"

#include "platform/Dialogs.h"
#include "platform/Launcher.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include <cmath>

void TMenuPrinc::buildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    for (const frame::MenuEntry& e : frame::mainMenuEntries()) {
        QMenu* parent = e.parent.isEmpty() ? nullptr : m_menus.value(e.parent);
        switch (e.kind) {
        case frame::MenuKind::TopMenu:
        case frame::MenuKind::Submenu: {
            QMenu* m = parent ? parent->addMenu(e.caption) : bar->addMenu(e.caption);
            m->setObjectName(e.name);
            m->menuAction()->setObjectName(e.name);
            frame::setHelpContext(m->menuAction(), e.helpContext);
            connect(m, &QMenu::aboutToShow, this, &TMenuPrinc::refreshMenuAvailability);
            m_menus.insert(e.name, m);
            break;
        }
        case frame::MenuKind::Separator:
            parent->addSeparator();
            break;
        case frame::MenuKind::Form:
        case frame::MenuKind::Command: {
            QAction* a = parent->addAction(e.caption);
            a->setObjectName(e.name);
            if (!e.shortcut.isEmpty())
                a->setShortcut(e.shortcut);
            frame::setHelpContext(a, e.helpContext);
            connect(a, &QAction::triggered, this, [this, e] { menuItemClick(e); });
            m_actions.insert(e.name, a);
            break;
        }
        }
    }
    refreshMenuAvailability();
}

void TMenuPrinc::refreshMenuAvailability()
{
    for (const frame::MenuEntry& e : frame::mainMenuEntries())
        if (e.kind == frame::MenuKind::Form)
            m_actions.value(e.name)->setEnabled(frame::isFormRegistered(e.formClass));
}

void TMenuPrinc::menuItemClick(const frame::MenuEntry& entry)
{
    switch (entry.command) {
    case frame::MenuCommand::LogOff:
        LimparClick();
        return;
    case frame::MenuCommand::Quit:
        close();
        return;
    case frame::MenuCommand::HelpContents:
        frame::setHelpFile(QStringLiteral("CONTAB.HLP"));
        frame::openHelp(0);
        return;
    case frame::MenuCommand::HelpHowTo:
        frame::setHelpFile(QStringLiteral("WINHELP.HLP"));
        frame::openHelp(0);
        return;
    case frame::MenuCommand::Updater:
        AtualizaodeVerso1Click();
        return;
    case frame::MenuCommand::Reinf:
        E1Click();
        return;
    case frame::MenuCommand::None:
        break;
    }
    openForm(entry);
}

void TMenuPrinc::openForm(const frame::MenuEntry& entry)
{
    if (!frame::isFormRegistered(entry.formClass))
        return;
    switch (entry.mode) {
    case frame::OpenMode::Show:
    case frame::OpenMode::Once:
    case frame::OpenMode::ShowModal: {
        QWidget* form = frame::formInstance(entry.formClass);
        if (!form) {
            form = frame::createForm(entry.formClass, this);
            form->setWindowFlag(Qt::Window, true);
            frame::setFormInstance(entry.formClass, form);
        }
        if (entry.mode == frame::OpenMode::ShowModal) {
            frame::showModal(form);
            return;
        }
        form->show();
        form->raise();
        form->activateWindow();
        return;
    }
    case frame::OpenMode::Browse:
        session().LookupOrigin = QStringLiteral("Z");
        [[fallthrough]];
    case frame::OpenMode::Modal:
        frame::openModalForm(entry.formClass, this);
        return;
    case frame::OpenMode::None:
        return;
    }
}

QString TMenuPrinc::programFolder() const
{
    return QFileInfo(m_options.exePath).absolutePath();
}

void TMenuPrinc::AtualizaodeVerso1Click()
{
    const QString updater = QDir(programFolder()).filePath(QStringLiteral("Updater.exe"));
    if (!QFileInfo::exists(updater)) {
        dialogs::messageBox(QStringLiteral("O aplicativo de atualização não foi encontrado, por favor entre em contato "
                                           "com o administrador do sistema."),
                            dialogs::applicationTitle(),
                            dialogs::Icon::Warning);
        return;
    }
    launcher::startDetached(updater, {QFileInfo(m_options.exePath).absoluteFilePath()});
}

void TMenuPrinc::E1Click()
{
    const QString reinf = QDir(programFolder()).filePath(QStringLiteral("REINF.EXE"));
    if (!QFileInfo::exists(reinf)) {
        dialogs::showMessage(QStringLiteral("Aplicativo REINF não localizado."));
        return;
    }
    const ConnectionParams& p = ZConnection1.params();
    launcher::startDetached(reinf,
                            {session().SqlDateFormat.text(),
                             p.protocol,
                             p.host,
                             QString::number(p.port),
                             p.database,
                             p.user,
                             p.password,
                             session().CurrentCompany.text()});
}

namespace {
// Half of n, halves rounded to the even integer.
int halfRoundedEven(int n)
{
    return static_cast<int>(std::nearbyint(n / 2.0));
}
} // namespace

MainWindowLayout ComputeMainWindowLayout(QSize window, QSize loginPanel, QSize logo)
{
    MainWindowLayout l;
    l.login = {halfRoundedEven(window.width() - loginPanel.width() - 20),
               halfRoundedEven(window.height() - loginPanel.height() - 20)};
    l.logo = {halfRoundedEven(window.width() - logo.width() - 20),
              halfRoundedEven(window.height() - logo.height() - 20) - 40};
    l.caption = {l.logo.x(), l.logo.y() + logo.height() + 10};
    return l;
}

void TMenuPrinc::FormResize()
{
    const MainWindowLayout l = ComputeMainWindowLayout(frameGeometry().size(), login->size(), logo->size());
    login->move(l.login);
    logo->move(l.logo);
    legenda->move(l.caption);
}
