#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

// The main menu as data: every menu, submenu, item and separator in the order shown, with the
// permission position, the way the item opens its form and the help topic. The forms themselves
// come from the form registry: an item whose form class is not registered stays greyed out.
namespace frame {

enum class MenuKind { TopMenu, Submenu, Form, Command, Separator };

enum class OpenMode {
    None,
    Show,      // the long-lived instance, not modally; brought to the front when already shown
    Once,      // created on the first choice and kept; shown not modally
    Modal,     // a new instance shown modally and freed when it closes
    Browse,    // LookupOrigin "Z", then as Modal: the lookup only browses
    ShowModal, // the long-lived instance shown modally (the about box)
};

enum class MenuCommand { None, LogOff, Quit, HelpContents, HelpHowTo, Updater, Reinf };

struct MenuEntry
{
    QString name;   // objectName of the menu or action
    QString parent; // name of the menu or submenu that holds it; empty for the top menus
    MenuKind kind = MenuKind::Form;
    QString caption;
    int position = 0; // 0: not controlled by permissions
    OpenMode mode = OpenMode::None;
    QString formClass;
    MenuCommand command = MenuCommand::None;
    int helpContext = 0;
    QKeySequence shortcut;
    // A submenu that is visible exactly when one of its controlled items is.
    bool visibleWithControlledItems = false;
};

const QList<MenuEntry>& mainMenuEntries();

// The top menus that stay disabled while nobody is logged in ("Ajuda" is not among them).
const QStringList& loginMenus();

} // namespace frame
