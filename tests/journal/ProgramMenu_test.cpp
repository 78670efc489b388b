/*
 * Drives the main menu as a click would, over a logged-in session on a test database, and checks
 * which forms open and by which route. A triggered form either becomes a visible instance that
 * frame::formInstance can find, or goes through the modal runner, which the first test replaces
 * with a lambda that records the form and ends it. Both tests register forms before creating the
 * long-lived ones; the first then refreshes menu availability before it triggers anything. The
 * second test covers a form that is created hidden and that no menu entry refers to.
 */
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/MainMenu.h"
#include "journal/JournalForms.h"
#include "platform/Dialogs.h"
#include "registers/RegisterForms.h"
#include "reports/ReportForms.h"

#include "support/RefData.h"
#include "support/Session.h"

#include <QAction>
#include <QDialog>

#include <gtest/gtest.h>

using namespace testsupport;

// Every menu item whose form is built opens it in its mode, with the program's own registrations.
TEST(ProgramMenu, EveryBuiltFormOpensFromTheMenu)
{
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    registers::registerRegisterForms();
    journal::registerJournalForms();
    reports::registerReportForms();
    frame::createLongLivedForms(&session.main());
    QStringList modal;
    // With this runner a modal trigger returns at once instead of waiting for a user. The recorded
    // names are only counted below, so the proof is that the runner was called, not which name it
    // saw.
    frame::setModalRunnerForTests([&](QWidget* form) {
        modal.append(form->objectName());
        // A dialog ends as cancelled through reject; a plain widget has no result code and is just
        // closed.
        if (auto* dialog = qobject_cast<QDialog*>(form))
            dialog->reject();
        else
            form->close();
    });
    // The loop below asserts that an action is enabled before triggering it, because triggering a
    // disabled QAction does nothing and the failure would surface later as a missing form.
    session.main().refreshMenuAvailability();

    QStringList opened;
    for (const frame::MenuEntry& e : frame::mainMenuEntries()) {
        if (e.kind != frame::MenuKind::Form || !frame::isFormRegistered(e.formClass))
            continue;
        QAction* action = session.main().menuAction(e.name);
        ASSERT_TRUE(action->isEnabled()) << e.name.toStdString();
        // Taken before the trigger, so the check is on this one entry: with 5 names recorded
        // before, there must be 6 after, neither 5 nor 7.
        const qsizetype modalBefore = modal.size();
        action->trigger();
        opened.append(e.name);
        // Show and Once leave the form open without blocking, so the instance is looked up and
        // closed again here. Every other mode has to pass through the modal runner.
        if (e.mode == frame::OpenMode::Show || e.mode == frame::OpenMode::Once) {
            QWidget* form = frame::formInstance(e.formClass);
            ASSERT_NE(form, nullptr) << e.name.toStdString();
            EXPECT_TRUE(form->isVisible()) << e.name.toStdString();
            form->close();
        } else {
            EXPECT_EQ(modal.size(), modalBefore + 1) << e.name.toStdString();
        }
    }
    // The lambda holds the modal list by reference, so it is replaced by an empty runner before
    // that list goes out of scope.
    frame::setModalRunnerForTests({});
    // The registers (clients and CFOP among them), lookups, listings, the months and years, the journal
    // entry, the entry maintenance, the document deletion, the counter-entry generation, the opening
    // balances, the month recalculation, the balance inquiry and the result closing are live.
    const QStringList live = {
        QStringLiteral("menu101"),
        QStringLiteral("menu102"),
        QStringLiteral("menu103"),
        QStringLiteral("menu104"),
        QStringLiteral("CadastrodeEmpresas1"),
        QStringLiteral("CadastrodeFiliais1"),
        QStringLiteral("menu106"),
        QStringLiteral("menu107"),
        QStringLiteral("c2"),
        QStringLiteral("menu201"),
        QStringLiteral("menu202"),
        QStringLiteral("menu203"),
        QStringLiteral("menu204"),
        QStringLiteral("menu301"),
        QStringLiteral("menu302"),
        QStringLiteral("menu303"),
        QStringLiteral("menu401"),
        QStringLiteral("menu402"),
        QStringLiteral("menu403"),
        QStringLiteral("menu404"),
        QStringLiteral("menu405"),
        QStringLiteral("menu406"),
        QStringLiteral("Clientes1"),
        QStringLiteral("menu407"),
        QStringLiteral("menu408"),
        QStringLiteral("menu409"),
        QStringLiteral("menu410"),
        QStringLiteral("menu501"),
        QStringLiteral("menu502"),
        QStringLiteral("menu503"),
        QStringLiteral("menu504"),
        QStringLiteral("menu505"),
        QStringLiteral("menu506"),
        QStringLiteral("menu507"),
        QStringLiteral("menu508"),
        QStringLiteral("menu509"),
        QStringLiteral("menu510"),
        QStringLiteral("p1"),
        QStringLiteral("D1"),
        QStringLiteral("menu513"),
        QStringLiteral("menu514"),
        QStringLiteral("menu601"),
        QStringLiteral("menu602"),
    };
    // Compares order as well as content. A newly registered form with a menu entry must have its
    // name put in the list at the place it has in mainMenuEntries.
    EXPECT_EQ(opened, live);
    EXPECT_FALSE(session.connection().inTransaction());
}

// The single-entry journal has no menu item: it is one of the forms that start-up creates and keeps.
TEST(ProgramMenu, SingleEntryJournalIsALongLivedFormWithoutMenuItem)
{
    TestDatabase db;
    LoggedInSession session {db};
    journal::registerJournalForms();
    ASSERT_TRUE(frame::longLivedForms().contains(QStringLiteral("TT_Digl2")));
    frame::createLongLivedForms(&session.main());
    QWidget* form = frame::formInstance(QStringLiteral("TT_Digl2"));
    ASSERT_NE(form, nullptr);
    // metaObject is virtual, so this names the actual class behind the QWidget pointer.
    EXPECT_EQ(form->metaObject()->className(), QByteArrayLiteral("TT_Digl2"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Digitação de Documentos - Partida Simples"));
    EXPECT_FALSE(form->isVisible());
    for (const frame::MenuEntry& e : frame::mainMenuEntries())
        EXPECT_NE(e.formClass, QStringLiteral("TT_Digl2")) << e.name.toStdString();
}
