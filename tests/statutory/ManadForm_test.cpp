/*
 * Tests the TManad form by filling its fields, running Processar and looking at the dialogs, the
 * widgets and the file that result. SetUp adds the books to the database of a logged-in session
 * and sets the session values that the form works from. One test goes through the menu with a
 * replacement for the modal loop; the others open the form directly with openForm and call
 * com1Exit after setting the fields, since setting text does not move the focus. Dialog texts are
 * collected by a recorder, and output goes to a temporary folder.
 */
#include "statutory/StatutoryForms.h"
#include "statutory/StatutoryFrame.h"
#include "statutory/u_manad.h"

#include "controls/Data.h"
#include "controls/MaskEdit.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"

#include "ManadFixture.h"
#include "support/Files.h"
#include "support/Session.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;

namespace {

// Compared with the whole list of recorded dialogs, so one extra message fails the test as much as
// a missing one.
const QString Success = QStringLiteral("Fim do Processo. Arquivo MANAD gerado com Sucesso!");

class ManadForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Uses buildManadBooks and not buildManadFixture: it updates the company row instead of
        // inserting it, so it relies on the session's database having company 001 and its head
        // office. It runs before switchCompany so that the books are there when the company is
        // selected.
        buildManadBooks(c());
        session.switchCompany(QStringLiteral("001"));
        // The leading colons are needed because inside the fixture the plain name is the member of
        // type LoggedInSession. The producer values must equal those of manadFixtureParams, or the
        // file would differ from the golden one.
        SessionState& s = ::session();
        s.ChartFormat = QStringLiteral("1");
        s.ProducerLegalName = QStringLiteral("VALMORA SOFTWARE LTDA");
        s.ProducerCnpj = QStringLiteral("11222333000181");
        s.ProducerPhone = QStringLiteral("2133334444");
        s.ProducerEmail = QStringLiteral("suporte@valmora.com.br");
    }

    Connection& c() { return session.connection(); }
    QString path() const { return QDir(out.path()).filePath(QStringLiteral("MANAD.TXT")); }

    // Opens the form without the menu, already pointed at the temporary folder. The exposure check
    // is an EXPECT because the ASSERT macros only work in functions that return void.
    std::unique_ptr<TManad> openForm()
    {
        auto form = std::make_unique<TManad>();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->frame->diretor->setText(out.path());
        return form;
    }

    // Types a date into an edit and leaves it, which fires its exit.
    static void typeDate(TDataEdit* edit, const char* digits, QWidget* next)
    {
        // The digits go in without slashes, so "01112023" stands for 01/11/2023. Moving the focus
        // to the next widget is what makes the edit lose it, and the pending events are handled
        // before the caller looks at the button.
        edit->setFocus();
        QTest::keyClicks(edit, QLatin1String(digits));
        next->setFocus();
        QCoreApplication::processEvents();
    }

    // The order of the members matters: the session is built on the database, so it must be
    // declared after it and is destroyed before it.
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    QTemporaryDir out;
};

} // namespace

// The runner installed below takes the place of the modal loop, so the whole dialogue with the
// form happens inside action->trigger(). An ASSERT that fails in the lambda only leaves the
// lambda, which is why the flag ran is checked again afterwards.
TEST_F(ManadForm, FromTheMenuTheUserWritesTheGoldenFile)
{
    // Another form left another plan current; the file takes the plan of 2023.
    ::session().CurrentPlan = QStringLiteral("002");
    statutory::registerStatutoryForms();
    bool ran = false;
    QStringList events;
    frame::setModalRunnerForTests([&](QWidget* w) {
        auto* form = qobject_cast<TManad*>(w);
        ASSERT_NE(form, nullptr);
        ran = true;
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        // The municipality is already filled in and equals the E_MUN that buildManadBooks stored.
        EXPECT_EQ(form->frame->municipio->text(), QLatin1String("3550308"));
        EXPECT_EQ(form->frame->arquivo->text(), QLatin1String("MANAD.TXT"));
        EXPECT_FALSE(form->frame->Processar->isEnabled());
        form->frame->diretor->setText(out.path());
        typeDate(form->frame->com1, "01112023", form->frame->com2);
        // One date is not enough: the button stays off until the second one has been typed and
        // left.
        EXPECT_FALSE(form->frame->Processar->isEnabled());
        typeDate(form->frame->com2, "31122023", form->frame->municipio);
        ASSERT_TRUE(form->frame->Processar->isEnabled());
        QTest::mouseClick(form->frame->Processar, Qt::LeftButton);
        EXPECT_EQ(rec->texts(), QStringList {Success});
        // The fixture's pasted history holds a character the file cannot: the form stays open with
        // it in the error list.
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->frame->erros->isVisible());
        EXPECT_EQ(form->frame->erros->toPlainText(),
                  QString::fromUtf8("Registro I200, campo 11: caractere \"≤\" gravado como \"?\" em \"") +
                      ManadHistoryPasted + QLatin1Char('"'));
        // A full run ends with the bar at 8; the test with the missing folder expects it to stay
        // at 0.
        EXPECT_EQ(form->status0->value(), 8);
        EXPECT_TRUE(form->frame->guia->text().isEmpty());
        events = form->eventos->toPlainText().split(QLatin1Char('\n'));
    });
    // The forms were registered after the session's main window was built, so the menu is
    // refreshed before its action is used.
    session.main().refreshMenuAvailability();
    QAction* action = session.main().menuAction(QStringLiteral("menu304"));
    ASSERT_NE(action, nullptr);
    action->trigger();
    // The runner and the registration outlive this test unless they are taken back, and the runner
    // holds references to local variables.
    frame::setModalRunnerForTests({});
    frame::unregisterForm(QStringLiteral("TManad"));

    ASSERT_TRUE(ran);
    const QByteArray golden = fileBytes(QStringLiteral(STATUTORY_GOLDEN_DIR "/MANAD.TXT"));
    // Without this check an empty golden file would agree with an empty output.
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(fileBytes(path()), golden);
    // The events list: code, blank, the four flags and the class.
    EXPECT_EQ(events,
              (QStringList {QStringLiteral("001 SSNS1"),
                            QStringLiteral("010 SNSS4"),
                            QStringLiteral("500 NNNN15"),
                            QStringLiteral("501 SNNN0")}));
}

// Covers the rules for the two dates. In 2024 February has 29 days, so 28/02 is refused and 29/02
// is accepted. A refused period must show its one message, write no file and leave the form open.
TEST_F(ManadForm, PeriodChecksStopTheRunBeforeAnythingIsWritten)
{
    struct Case
    {
        const char* start;
        const char* end;
        const char* message; // nullptr: the file is written
    } cases[] = {
        {"01/01/2023", "30/01/2023", "Data Final deverá ser o último dia do mês"},
        {"01/02/2024", "28/02/2024", "Data Final deverá ser o último dia do mês"},
        {"02/11/2023", "31/12/2023", "Data Inicial deverá ser o primeiro dia do mês"},
        {"01/12/2022", "31/01/2023", "Período deve pertencer ao mesmo exercício"},
        {"01/02/2024", "29/02/2024", nullptr},
        {"01/12/2023", "30/11/2023", nullptr}, // a start after the end passes
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.start) + " " + k.end);
        // The file and the recorded texts of the previous case are removed, so that what is found
        // afterwards comes from this case alone. The form is opened anew because a successful run
        // closes it.
        QFile::remove(path());
        rec->clear();
        auto form = openForm();
        form->frame->com1->setText(QLatin1String(k.start));
        form->frame->com2->setText(QLatin1String(k.end));
        form->com1Exit();
        ASSERT_TRUE(form->frame->Processar->isEnabled());
        form->ProcessarClick();
        if (k.message) {
            EXPECT_EQ(rec->texts(), QStringList {QString::fromUtf8(k.message)});
            EXPECT_FALSE(QFileInfo::exists(path()));
            EXPECT_TRUE(form->isVisible());
        } else {
            EXPECT_EQ(rec->texts(), QStringList {Success});
            EXPECT_TRUE(QFileInfo::exists(path()));
            // The form closes here, unlike in the menu test, because neither accepted period has
            // an entry line with the character that fills the error list.
            EXPECT_FALSE(form->isVisible());
        }
    }
}

TEST_F(ManadForm, ProcessarFollowsTheRequiredFields)
{
    struct Case
    {
        const char* start;
        const char* end;
        const char* municipality;
        const char* file;
        bool enabled;
    } cases[] = {
        {"01/11/2023", "31/12/2023", "3550308", "MANAD.TXT", true},
        {"", "31/12/2023", "3550308", "MANAD.TXT", false},
        {"01/11/2023", "", "3550308", "MANAD.TXT", false},
        {"01/11/2023", "31/12/2023", "", "MANAD.TXT", false},
        {"01/11/2023", "31/12/2023", "3550308", "   ", false},
        {"01/11/2023", "31/12/2023", "3550308", "", false},
    };
    auto form = openForm();
    // The form is reused, so each row sets all four fields. The first row enables the button and
    // the second must switch it off again. A file name of blanks counts as empty.
    for (const Case& k : cases) {
        form->frame->com1->setText(QLatin1String(k.start));
        form->frame->com2->setText(QLatin1String(k.end));
        form->frame->municipio->setText(QLatin1String(k.municipality));
        form->frame->arquivo->setText(QLatin1String(k.file));
        form->com1Exit();
        EXPECT_EQ(form->frame->Processar->isEnabled(), k.enabled)
            << k.start << "|" << k.end << "|" << k.municipality << "|" << k.file;
    }
}

TEST_F(ManadForm, UnwritableFolderShowsTheReasonAndLeavesNoFile)
{
    auto form = openForm();
    const QString missing = QDir(out.path()).filePath(QStringLiteral("nao_existe"));
    form->frame->diretor->setText(missing);
    form->frame->com1->setText(QStringLiteral("01/11/2023"));
    form->frame->com2->setText(QStringLiteral("31/12/2023"));
    form->com1Exit();
    form->ProcessarClick();
    // An ASSERT, because first() below needs a list that is not empty. Only the start of the
    // message is compared.
    ASSERT_EQ(rec->texts().size(), 1);
    EXPECT_TRUE(rec->texts().first().startsWith(QStringLiteral("Não foi possível gravar o arquivo")))
        << rec->texts().first().toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(missing).filePath(QStringLiteral("MANAD.TXT"))));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->status0->value(), 0);
}

// A run that fails halfway must leave the file of an earlier run untouched, byte for byte, and
// must never report success.
TEST_F(ManadForm, DatabaseErrorDuringTheRunIsShownAndLeavesTheEarlierFile)
{
    QFile earlier(path());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("anterior\r\n");
    earlier.close();
    // Block K fails on the missing cost-centre table, after blocks 0 and I were written.
    c().exec(QStringLiteral("DROP TABLE FOLCCUST"));
    auto form = openForm();
    form->frame->com1->setText(QStringLiteral("01/11/2023"));
    form->frame->com2->setText(QStringLiteral("31/12/2023"));
    form->com1Exit();
    QTest::mouseClick(form->frame->Processar, Qt::LeftButton);
    const QStringList shown = rec->texts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.first(), QStringLiteral("ATENÇÃO\r\n\r\nOperação inválida !\r\nRegistro possui dependências."));
    EXPECT_FALSE(shown.contains(Success));
    EXPECT_EQ(fileBytes(path()), QByteArray("anterior\r\n"));
    // Listing the folder also catches a partial or temporary file left beside the earlier one.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList {QStringLiteral("MANAD.TXT")});
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->frame->guia->text().isEmpty());
}
