#include "frame/Startup.h"

#include "frame/Apres.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Help.h"
#include "frame/c_visual.h"
#include "frame/u_check_tables.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QTimer>

#include <memory>

namespace frame {

void registerFrameForms()
{
    registerForm(QStringLiteral("TAboutBox"), [](QWidget* parent) { return new TAboutBox(parent); });
    registerForm(QStringLiteral("TT_Visualizar"), [](QWidget* parent) { return new TT_Visualizar(parent); });
    registerForm(QStringLiteral("Tcheck_tables"), [](QWidget* parent) { return new Tcheck_tables(parent); });
}

int RunProgram(ContabilApplication& app)
{
    // 1. Splash.
    auto splash = std::make_unique<TApres>();
    splash->show();
    splash->repaint();
    QCoreApplication::processEvents();

    // 2. Title and help file.
    QCoreApplication::setApplicationName(QStringLiteral("Contabilidade"));
    QApplication::setApplicationDisplayName(QStringLiteral("Contabilidade"));
    dialogs::setApplicationTitle(QStringLiteral("Contabilidade"));
    setHelpFile(QStringLiteral("CONTAB.HLP"));

    // 3. Main window and long-lived forms.
    StartupOptions options;
    options.exePath = QCoreApplication::applicationFilePath();
    options.arguments = QCoreApplication::arguments().mid(1);
    TMenuPrinc main(options);
    createLongLivedForms(&main);

    // 4. Splash away.
    splash.reset();

    // 5. Message loop, unless start-up asked for the end.
    if (main.terminationRequested())
        return 1;
    main.show();
    // For scripts: start, show the main window, and end at once.
    if (qEnvironmentVariableIntValue("CONTABIL_EXIT_AFTER_START") == 1)
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    const int rc = app.exec();
    clearFormInstances();
    return rc;
}

} // namespace frame
