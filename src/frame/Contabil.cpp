#include "frame/Contabil.h"

#include "frame/Apres.h"
#include "frame/Configuration.h"
#include "frame/FirstUse.h"
#include "frame/Generic.h"
#include "frame/Help.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/WindowPlacement.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <typeinfo>

namespace {
TMenuPrinc* g_menuPrinc = nullptr;
}

TMenuPrinc* MenuPrinc()
{
    return g_menuPrinc;
}

TMenuPrinc::TMenuPrinc(StartupOptions options, QWidget* parent)
    : QMainWindow(parent)
    , m_options(std::move(options))
{
    g_menuPrinc = this;
    setObjectName(QStringLiteral("MenuPrinc"));
    setWindowTitle(QStringLiteral("Sistema de Contabilidade"));
    resize(800, 600);

    barra_de_status = new QStatusBar(this);
    barra_de_status->setObjectName(QStringLiteral("barra_de_status"));
    setStatusBar(barra_de_status);
    auto panel = [this](const char* name, int width) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(width);
        l->setFrameShape(QFrame::StyledPanel);
        barra_de_status->addWidget(l);
        return l;
    };
    statusProducer = panel("statusProducer", 140);
    statusUser = panel("statusUser", 130);
    statusDate = panel("statusDate", 50);
    statusDate->setText(QStringLiteral("05/09/2025"));

    auto hiddenList = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->hide();
        return c;
    };
    todas_as_empresas = hiddenList("todas_as_empresas");
    todas_as_filiais = hiddenList("todas_as_filiais");
    cgc_ies = hiddenList("cgc_ies");

    auto* background = new QWidget(this);
    background->setObjectName(QStringLiteral("fundo"));
    setCentralWidget(background);
    logo = new ProducerLogo(background);
    logo->setObjectName(QStringLiteral("logo"));
    legenda = new CaptionPicture(background);
    legenda->setObjectName(QStringLiteral("legenda"));
    buildLoginPanel();
    buildMenu();
    setLoggedInMenus(false);
    frame::installHelpKey();
    placement::setMainWindow(this);
    placement::centreOnScreen(this);
    FormResize();

    FormCreate();
}

TMenuPrinc::~TMenuPrinc()
{
    if (auto* app = ContabilApplication::instance(); app && g_menuPrinc == this)
        app->setErrorHandler({});
    ZConnection1.close();
    if (g_menuPrinc == this)
        g_menuPrinc = nullptr;
}

QString TMenuPrinc::configurationFile() const
{
    return frame::configurationPath(m_options.exePath);
}

void TMenuPrinc::FormCreate()
{
    SessionState& s = session();
    // 1. Producer panel.
    statusProducer->setText(ProducerName);
    // 2-4. Conventions, printing defaults and the program folder. Numbers are always shown and
    // read with '.' as decimal and ',' as thousands separator, whatever the machine's locale.
    QLocale::setDefault(QLocale::c());
    frame::ApplyConfigurationDefaults(s);
    s.ExeDir = frame::programFolder(m_options.exePath);

    // 5. The configuration file.
    IniFile ini(frame::configurationPath(m_options.exePath));
    ConnectionParams params;
    if (ini.load()) {
        params = frame::ReadConfiguration(ini, s);
    } else {
        dialogs::showMessage(QStringLiteral("Parâmetros de Configuração não encontrado."));
        m_terminate = true;
    }

    // 6. Error handler.
    if (auto* app = ContabilApplication::instance())
        app->setErrorHandler([this](const std::exception& e) { Tratamento_de_Erros(e); });

    // 7. The connection. A new embedded database is created on first use, where no file is; a
    // file that is there, even an empty one, is never replaced.
    bool connected = false;
    try {
        const bool firstUse = dialectForProtocol(params.protocol) == Dialect::Sqlite && !params.database.isEmpty() &&
            !QFileInfo::exists(params.database);
        if (firstUse) {
            if (!createFirstDatabase(params)) {
                m_terminate = true;
                return;
            }
        } else {
            ZConnection1.open(params);
        }
        connected = true;
    } catch (const std::exception& e) {
        // Another program's file is named before the failure itself: it was left as it was. So is
        // what a desk that may only read the file lacks to read it.
        const DatabaseErrorKind kind = databaseErrorKind(e);
        if (kind == DatabaseErrorKind::NotThisSystem || kind == DatabaseErrorKind::Unreadable)
            dialogs::showMessage(exceptionText(e));
        connected = false;
    }
    if (!connected) {
        dialogs::messageBox(QStringLiteral("Falha em estabelecer conexão com o Servidor de Dados."),
                            QStringLiteral("Contabilidade"),
                            dialogs::Icon::Error);
        m_terminate = true;
        return;
    }

    if (ZConnection1.isReadOnly())
        dialogs::showMessage(ZConnection1.readOnlyMessage());

    // 8-9. The one query binds to the connection when it runs; Oracle's session language and
    // date format.
    frame::SendOracleSessionStatements(ZConnection1, QLocale::system().monthName(1, QLocale::LongFormat));
}

bool TMenuPrinc::createFirstDatabase(const ConnectionParams& params)
{
    frame::CreateNewDatabase(params);
    try {
        ZConnection1.open(params);
        std::optional<frame::FirstUseData> data =
            m_options.askFirstUse ? m_options.askFirstUse() : frame::AskFirstUse(this);
        if (data) {
            frame::CreateFirstCompanyAndUser(ZConnection1, *data);
            return true;
        }
    } catch (const std::exception& e) {
        dialogs::showMessage(exceptionText(e));
    }
    // Nothing half-made stays behind: the next start asks again.
    ZConnection1.close();
    frame::RemoveDatabaseFiles(params.database);
    dialogs::showMessage(QStringLiteral("A nova base de dados não foi criada."));
    return false;
}

QString frame::DatabaseErrorHeading(DatabaseErrorKind kind, const QString& whatToCheck)
{
    switch (kind) {
    case DatabaseErrorKind::DiskFull:
        return QStringLiteral("O disco do banco de dados está cheio: a operação não foi gravada.");
    case DatabaseErrorKind::ConnectionLost:
        return QStringLiteral("A conexão com o banco de dados foi perdida: a operação não foi gravada.");
    case DatabaseErrorKind::ConnectionLostAtCommit:
        // The server may have committed before its answer was lost: a user told "not saved" would
        // save it a second time.
        return QStringLiteral("A conexão com o banco de dados foi perdida durante a gravação: a operação pode ter "
                              "sido gravada. ") +
            (whatToCheck.isEmpty() ? QStringLiteral("Verifique antes de repeti-la.") : whatToCheck);
    case DatabaseErrorKind::Timeout:
    case DatabaseErrorKind::Conflict:
        return QStringLiteral(
            "Os registros estão bloqueados por outro usuário: a operação não foi gravada. Tente novamente.");
    case DatabaseErrorKind::ReadOnly:
        return QStringLiteral("O banco de dados está aberto somente para leitura: nada pode ser gravado nele.");
    case DatabaseErrorKind::ChangedWhileReading:
        return QStringLiteral("A leitura foi interrompida por uma gravação de outra estação: nada foi alterado.");
    case DatabaseErrorKind::Unreadable:
        return QStringLiteral("O banco de dados não pode ser lido por esta estação: nada foi alterado.");
    case DatabaseErrorKind::Other:
    case DatabaseErrorKind::DuplicateKey:
    case DatabaseErrorKind::NotThisSystem:
        break;
    }
    return QStringLiteral("ATENÇÃO\r\n\r\nOperação inválida !\r\nRegistro possui dependências.");
}

void TMenuPrinc::Tratamento_de_Erros(const std::exception& e)
{
    const bool databaseError = typeid(e) == typeid(EZSQLException) || typeid(e) == typeid(EZDatabaseError);
    // No transaction may stay open after a failure, whatever failed; but one that a guard still
    // holds belongs to an operation under way further up the stack (a long run whose progress let
    // this event through), not to the one that failed, and its guard ends it.
    if (ZConnection1.inTransaction() && !ZConnection1.transactionGuarded()) {
        try {
            ZConnection1.rollback();
        } catch (const std::exception&) {
            // The connection is gone; the failure itself is what the user must see.
        }
    }
    if (databaseError)
        dialogs::showMessage(frame::DatabaseErrorHeading(databaseErrorKind(e), databaseErrorWhatToCheck(e)));
    dialogs::showMessage(exceptionText(e));
}

void TMenuPrinc::FormCloseQuery()
{
    ZConnection1.close();
}

void TMenuPrinc::closeEvent(QCloseEvent* event)
{
    FormCloseQuery();
    event->accept();
}

void TMenuPrinc::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TMenuPrinc::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}
