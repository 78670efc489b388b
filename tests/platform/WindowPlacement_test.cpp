#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/WindowPlacement.h"
#include "support/WindowProbe.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using testsupport::ShownWindow;
using testsupport::WindowProbe;

namespace {

// The program's own message boxes for the length of a test (the suite records messages otherwise).
class InteractiveDialogs
{
public:
    InteractiveDialogs()
        : m_previous(dialogs::setBackend(std::make_unique<dialogs::InteractiveBackend>()))
    {
    }
    ~InteractiveDialogs() { dialogs::setBackend(std::move(m_previous)); }

private:
    std::unique_ptr<dialogs::Backend> m_previous;
};

// A shown, active window standing in for a form.
std::unique_ptr<QWidget> shownForm(bool staysOnTop)
{
    auto form = std::make_unique<QWidget>();
    form->setWindowTitle(QStringLiteral("Digitação de Documentos"));
    form->setWindowFlag(Qt::WindowStaysOnTopHint, staysOnTop);
    form->resize(400, 300);
    form->show();
    form->activateWindow();
    QCoreApplication::processEvents();
    return form;
}

} // namespace

// A message and a question open over the form that asked, as the active window, transient for the
// form and on top exactly when the form is.
TEST(WindowStacking, MessagesAndQuestionsOpenOverTheFormThatAsked)
{
    for (const bool staysOnTop : {true, false}) {
        SCOPED_TRACE(staysOnTop ? "form on top" : "ordinary form");
        const std::unique_ptr<QWidget> form = shownForm(staysOnTop);
        ASSERT_EQ(QApplication::activeWindow(), form.get());
        InteractiveDialogs interactive;
        WindowProbe probe;
        dialogs::showMessage(QStringLiteral("Documento Gravado sob o Nº 001"));
        const bool confirmed = dialogs::confirm(QStringLiteral("Você Confirma a Exclusão ?"));
        dialogs::messageBox(
            QStringLiteral("Continua ?"), QStringLiteral("Atenção"), dialogs::Icon::Warning, dialogs::Buttons::YesNo);
        EXPECT_FALSE(confirmed); // the probe closes the box as Esc would
        ASSERT_EQ(probe.shown().size(), 3);
        for (const ShownWindow& box : probe.shown()) {
            SCOPED_TRACE(box.title.toStdString());
            EXPECT_EQ(box.className, QStringLiteral("QMessageBox"));
            EXPECT_TRUE(box.active);
            EXPECT_EQ(box.transientParent, form->windowHandle());
            EXPECT_EQ(box.staysOnTop, staysOnTop);
        }
    }
}

// A window opened from a form that stays on top stays on top as well and is transient for the form,
// whether it has no owner or belongs to another window; its owner is left as it was.
TEST(WindowStacking, StackOverTakesTheAskersPlace)
{
    const std::unique_ptr<QWidget> asker = shownForm(true);
    QWidget mainWindow;
    mainWindow.show();
    asker->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(placement::askingWindow(), asker.get());

    QWidget loose;
    placement::stackOver(&loose, placement::askingWindow());
    EXPECT_EQ(loose.parentWidget(), nullptr);
    EXPECT_TRUE(loose.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_NE(loose.windowHandle(), nullptr);
    EXPECT_EQ(loose.windowHandle()->transientParent(), asker->windowHandle());

    auto* owned = new QWidget(&mainWindow, Qt::Window);
    placement::stackOver(owned, asker.get());
    EXPECT_EQ(owned->parentWidget(), &mainWindow);
    EXPECT_TRUE(owned->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_NE(owned->windowHandle(), nullptr);
    EXPECT_EQ(owned->windowHandle()->transientParent(), asker->windowHandle());
}

// Centred windows are centred on the available area of the main window's screen, at every showing.
TEST(WindowPlacement, CentredWindowsOpenInTheMiddleOfTheMainWindowsScreen)
{
    QWidget main;
    placement::setMainWindow(&main);
    QWidget form;
    form.resize(500, 300);
    placement::centreWhenShown(&form);
    const QPoint centre = main.screen()->availableGeometry().center();
    for (int showing = 0; showing < 2; ++showing) {
        form.show();
        QCoreApplication::processEvents();
        EXPECT_LE((form.frameGeometry().center() - centre).manhattanLength(), 1)
            << form.frameGeometry().x() << "," << form.frameGeometry().y();
        form.hide();
        form.move(0, 0);
    }
    placement::setMainWindow(nullptr);
}

// Qt's own Brazilian Portuguese texts are loaded at start: a question's buttons are Portuguese.
TEST(PlatformTranslations, QuestionButtonsArePortuguese)
{
    ASSERT_NE(ContabilApplication::instance(), nullptr);
    EXPECT_TRUE(ContabilApplication::instance()->platformTranslationsLoaded());
    const std::unique_ptr<QWidget> form = shownForm(false);
    InteractiveDialogs interactive;
    WindowProbe probe;
    dialogs::confirm(QStringLiteral("Você Confirma a Inclusão ?"));
    dialogs::messageBox(
        QStringLiteral("Continua ?"), QStringLiteral("Atenção"), dialogs::Icon::Question, dialogs::Buttons::YesNo);
    ASSERT_EQ(probe.shown().size(), 2);
    auto sorted = [](QStringList texts) {
        texts.sort();
        return texts;
    };
    EXPECT_EQ(sorted(probe.shown().at(0).buttons), (QStringList {QStringLiteral("Cancelar"), QStringLiteral("OK")}));
    EXPECT_EQ(sorted(probe.shown().at(1).buttons), (QStringList {QStringLiteral("&Não"), QStringLiteral("&Sim")}));
}
