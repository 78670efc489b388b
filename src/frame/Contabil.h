#pragma once

#include "frame/Login.h"
#include "platform/Connection.h"

#include <QComboBox>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QPushButton;
class TTextEdit;
class UpperCaseEdit;
class ProducerLogo;
class CaptionPicture;

namespace frame {
struct FirstUseData;
struct MenuEntry;

// The first of the error handler's two messages for a database error: a plain line for a full disk,
// a lost connection, rows locked past the wait, a database open for reading only, a read that
// another desk's commit interrupted and a database this desk cannot read; for a refused
// key or reference, and any other refusal, the warning that the record has dependencies. A
// connection lost during the commit says that the operation may have been saved, and ends with
// whatToCheck (the error's own sentence naming what was being saved) or, without one, with the
// advice to check before repeating it.
QString DatabaseErrorHeading(DatabaseErrorKind kind, const QString& whatToCheck = {});
} // namespace frame

// What the main window needs to know about how it was started; tests point it elsewhere.
struct StartupOptions
{
    QString exePath;                                                 // the program's own path
    std::function<std::optional<frame::FirstUseData>()> askFirstUse; // empty: the dialog
    QStringList arguments; // the command-line parameters, without the program itself
};

// The main window: owner of the one database connection and of the hidden company and branch
// lists that the working forms copy.
class TMenuPrinc : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMenuPrinc(StartupOptions options, QWidget* parent = nullptr);
    ~TMenuPrinc() override;

    Connection ZConnection1;

    // Hidden lists read by the working forms.
    QComboBox* todas_as_empresas = nullptr;
    QComboBox* todas_as_filiais = nullptr;
    QComboBox* cgc_ies = nullptr;
    // The CNPJ and the whole state registration of the branch selected in todas_as_filiais, as the
    // journal and the ledger print them in their headers; empty when no company is loaded.
    frame::CgcIes selectedBranchCgcIes() const;

    // Background pictures and the login panel.
    ProducerLogo* logo = nullptr;
    CaptionPicture* legenda = nullptr;
    QFrame* login = nullptr;
    TTextEdit* cod_emp = nullptr;
    QLabel* des_emp = nullptr;
    UpperCaseEdit* cod_usu = nullptr;
    QLabel* des_usu = nullptr;
    UpperCaseEdit* senha2 = nullptr;
    QPushButton* Seguir = nullptr;
    QPushButton* Limpar = nullptr;
    QPushButton* Fim = nullptr;

    QStatusBar* barra_de_status = nullptr;
    QLabel* statusProducer = nullptr;
    QLabel* statusUser = nullptr;
    QLabel* statusDate = nullptr;

    // A missing INI or a failed connection asks for the end of the program once start-up is over.
    bool terminationRequested() const { return m_terminate; }
    // The INI file beside the executable, read at start-up (it may be gone since).
    QString configurationFile() const;

    // The application-wide error handler. It rolls back a transaction left open, unless a guard
    // still holds it: that one belongs to an operation under way, not to the one that failed. A
    // database error is shown as DatabaseErrorHeading and then its own text; any other as its text.
    void Tratamento_de_Erros(const std::exception& e);

    void FormCloseQuery();

    // Login panel. cod_empExit is also the company switch of every working form: it writes the
    // chosen code into cod_emp and calls it.
    void cod_empExit();
    void cod_usuExit();
    void senha2Exit();
    void SeguirClick();
    void LimparClick();
    void FormActivate();
    void FormResize();
    bool loggedIn() const { return login->isHidden(); }

    // The menu: every menu and action by its name.
    QMenu* menu(const QString& name) const { return m_menus.value(name); }
    QAction* menuAction(const QString& name) const { return m_actions.value(name); }
    // Does what choosing the item does.
    void menuItemClick(const frame::MenuEntry& entry);
    // Greys out the items whose form is not registered (yet).
    void refreshMenuAvailability();

    // Companion programs.
    void AtualizaodeVerso1Click();
    void E1Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    bool createFirstDatabase(const ConnectionParams& params);
    void buildLoginPanel();
    void buildMenu();
    void setLoggedInMenus(bool loggedIn);
    void openForm(const frame::MenuEntry& entry);
    QString programFolder() const;

    StartupOptions m_options;
    bool m_terminate = false;
    bool m_autoLoginTried = false;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, QAction*> m_actions;
};

// Where the login panel and the two pictures stand for a window of outer size `window`: each
// centred 20 pixels short of the window, the logo 40 pixels higher, the caption picture 10 pixels
// under the logo. Halves round to the even integer.
struct MainWindowLayout
{
    QPoint login;
    QPoint logo;
    QPoint caption;
    bool operator==(const MainWindowLayout&) const = default;
};
MainWindowLayout ComputeMainWindowLayout(QSize window, QSize loginPanel, QSize logo);

// The one main window of the run (null before it exists).
TMenuPrinc* MenuPrinc();
