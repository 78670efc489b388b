/*
 * Drives the tax file form through its widgets, from the main menu entry to the file on disk,
 * against a test database with two companies. The fixture fills the books, logs in, records the
 * dialogs and points the output at a temporary folder. A test opens the form, types the three
 * dates by moving the focus from field to field, then starts the run and checks the recorded
 * messages, the folder and the work table. The focus moves matter: the button and the file name
 * depend on the dates having been left, not just typed. Two tests queue a timer that fires inside
 * the run, to act while the generation is processing events.
 */
#include "statutory/StatutoryForms.h"
#include "statutory/StatutoryFrame.h"
#include "statutory/g_icms.h"

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/MaskEdit.h"
#include "controls/UpperCaseEdit.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "platform/RunEvents.h"
#include "registers/Histories.h"
#include "registers/TT_his.h"

#include "SintegraFixture.h"
#include "support/Files.h"
#include "support/Session.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Tests compare the whole recorded list with this text, so one extra dialog during a run makes
// them fail as surely as a missing one.
const QString Success = QStringLiteral("Fim do Processo. Arquivo Gerado com Sucesso!");

// Gives a company a full identity. Street, district, postal code, phone and contact are the same
// for both companies, so a test that must tell them apart has to look at the name, CNPJ,
// registration or city passed in.
void setCompanyIdentity(Connection& c,
                        const QString& company,
                        const QString& name,
                        const QString& cnpj,
                        const QString& ie,
                        const QString& city)
{
    // The values bind to the question marks by position, so their order must follow the SET list,
    // with the company code last for the WHERE. The row must exist already: an UPDATE for an
    // unknown code changes nothing and raises no error.
    c.exec(QStringLiteral("UPDATE CTBEMPR2 SET E_NO=?, E_CGC=?, E_IES=?, E_LOG=?, E_BAI=?, E_CID=?, E_CEP=?, E_TEL=?, "
                          "E_RNO=? WHERE E_CO=?"),
           {name,
            cnpj,
            ie,
            QStringLiteral("AVENIDA PAULISTA"),
            QStringLiteral("BELA VISTA"),
            city,
            QStringLiteral("01310100"),
            QStringLiteral("1133334444"),
            QStringLiteral("JOSÉ DA SILVA"),
            company});
}

// Each test gets its own database, session, recorder and folder, so work rows or files left by one
// cannot reach the next.
class SintegraForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The books come first because the identity update below needs the row of company 001 to
        // be there.
        buildSintegraBooks(c());
        setCompanyIdentity(c(),
                           QStringLiteral("001"),
                           QStringLiteral("AÇÚCAR E CAFÉ SÃO JOSÉ LTDA"),
                           QStringLiteral("12.345.678/0001-95"),
                           QStringLiteral("1100424901"),
                           QStringLiteral("SÃO PAULO"));
        // The row is inserted first and then updated: the insert takes four values, and the update
        // adds the address, the city and the contact.
        insertCompany(c(),
                      {QStringLiteral("002"),
                       QStringLiteral("OUTRA EMPRESA"),
                       QStringLiteral("99.888.777/0001-66"),
                       QStringLiteral("220000000")});
        setCompanyIdentity(c(),
                           QStringLiteral("002"),
                           QStringLiteral("OUTRA EMPRESA"),
                           QStringLiteral("99.888.777/0001-66"),
                           QStringLiteral("220000000"),
                           QStringLiteral("NITERÓI"));
        // Company 001 is made current before the form exists, so the first opening shows its
        // identity. The menu is refreshed last, once the company is chosen and the forms are
        // registered and created.
        session.switchCompany(QStringLiteral("001"));
        statutory::registerStatutoryForms();
        frame::createLongLivedForms(&session.main());
        session.main().refreshMenuAvailability();
    }
    // The form registry is reached by name through free functions and not through the session, so
    // the entry is removed here before the next test registers the form again.
    void TearDown() override { frame::unregisterForm(QStringLiteral("Tgerar_ICMS")); }

    Connection& c() { return session.connection(); }

    // Opens the form from the main menu, as the user does.
    Tgerar_ICMS* openFromMenu()
    {
        // The action is found by its menu name, so the test also covers the link between the menu
        // and the form.
        QAction* action = session.main().menuAction(QStringLiteral("menu210"));
        EXPECT_NE(action, nullptr);
        if (!action)
            return nullptr;
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        auto* form = frame::instanceOf<Tgerar_ICMS>(QStringLiteral("Tgerar_ICMS"));
        EXPECT_NE(form, nullptr);
        if (form) {
            EXPECT_TRUE(form->isVisible());
            // Focus moves fire the exits only in the active window.
            form->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            // Replaces the output folder on every opening, so that the generated file lands in the
            // temporary folder that the tests list afterwards.
            form->frame->diretor->setText(out.path());
        }
        return form;
    }

    // Types the digits without slashes, then gives the focus to the next widget, because leaving
    // the field is what triggers its exit handling. The events are processed before returning, so
    // the caller can check the effects at once.
    static void typeDate(TDataEdit* edit, const char* digits, QWidget* next)
    {
        edit->setFocus();
        QTest::keyClicks(edit, QLatin1String(digits));
        next->setFocus();
        QCoreApplication::processEvents();
    }

    // Fills start, end and issue date for March 2024, day first: "31032024" is 31 March.
    // Afterwards the button is enabled and the name is ICMS0324.TXT, which is the state the other
    // tests start from.
    static void typePeriod(Tgerar_ICMS* form)
    {
        typeDate(form->frame->com1, "01032024", form->frame->com2);
        typeDate(form->frame->com2, "31032024", form->emi);
        typeDate(form->emi, "05042024", form->nat);
    }

    // The declaration order counts: the session is built on the database, so it must come after
    // it, and members are destroyed in reverse, which ends the session while the database is still
    // there.
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    QTemporaryDir out;
};

} // namespace

TEST_F(SintegraForm, FromTheMenuTheUserWritesTheGoldenFile)
{
    // The identity fields are filled by the opening itself from the row of company 001; nothing
    // has been typed yet.
    Tgerar_ICMS* form = openFromMenu();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Gerar Arquivo de ICMS - SINTEGRA"));
    EXPECT_EQ(form->empresa1->text(), QStringLiteral("AÇÚCAR E CAFÉ SÃO JOSÉ LTDA"));
    EXPECT_EQ(form->cnpj1->text(), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(form->cidade1->text(), QStringLiteral("SÃO PAULO"));
    EXPECT_EQ(form->cep1->digits(), QStringLiteral("01310100"));
    EXPECT_EQ(form->uf1->currentText(), QStringLiteral("RJ"));
    EXPECT_FALSE(form->frame->Processar->isEnabled());

    // The dates are typed one by one here instead of through typePeriod, so the button can be
    // checked between the second and the third.
    typeDate(form->frame->com1, "01032024", form->frame->com2);
    typeDate(form->frame->com2, "31032024", form->emi);
    EXPECT_FALSE(form->frame->Processar->isEnabled()); // the issue date is still empty
    EXPECT_TRUE(form->frame->arquivo->text().isEmpty());
    typeDate(form->emi, "05042024", form->nat);
    EXPECT_TRUE(form->frame->Processar->isEnabled());
    EXPECT_EQ(form->frame->arquivo->text(), QStringLiteral("ICMS0324.TXT"));

    // The number, the complement and the state go into the records, so these values must stay in
    // step with the golden file. The state is changed from the RJ shown at opening to SP.
    QTest::keyClicks(form->num1, QStringLiteral("12"));
    QTest::keyClicks(form->comp1, QStringLiteral("SALA 1"));
    form->uf1->setCurrentIndex(form->uf1->findText(QStringLiteral("SP")));
    QTest::mouseClick(form->frame->Processar, Qt::LeftButton);

    EXPECT_EQ(rec->texts(), QStringList {Success});
    const QByteArray golden = fileBytes(QStringLiteral(STATUTORY_GOLDEN_DIR "/ICMS0324.TXT"));
    ASSERT_FALSE(golden.isEmpty());
    const QByteArray written = fileBytes(QDir(out.path()).filePath(QStringLiteral("ICMS0324.TXT")));
    // Both comparisons agree, since Latin-1 maps each byte to one character. The first compares
    // the content as text, the second the raw bytes.
    EXPECT_EQ(QString::fromLatin1(written), QString::fromLatin1(golden));
    EXPECT_EQ(written, golden);
    // The work rows of the run must be gone once the file is written.
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBSINTEGRA")), 0);
    // Hidden files are listed too, so a temporary file left beside the result would be noticed.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("ICMS0324.TXT")});

    // Esc hides the form; the next opening empties the period and the name again.
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    form = openFromMenu();
    ASSERT_NE(form, nullptr);
    // An empty masked date still shows its slashes and blanks, so these are removed before testing
    // for emptiness.
    EXPECT_TRUE(form->frame->com1->text().remove(QLatin1Char('/')).trimmed().isEmpty());
    EXPECT_TRUE(form->frame->arquivo->text().isEmpty());
    EXPECT_FALSE(form->frame->Processar->isEnabled());
    EXPECT_EQ(form->comp1->text(), QStringLiteral("SALA 1")); // kept from the last use
}

TEST_F(SintegraForm, ChecksStopTheRunBeforeAnythingIsWritten)
{
    // Pairs the object name of a line edit, used to find it in the form, with the message expected
    // when it is blank.
    struct Case
    {
        const char* field;
        const char* message;
    };
    const Case cases[] = {
        {"empresa1", "Informe o nome da Empresa"},
        {"esta1", "Informe o Nº da Inscrição Estadual"},
        {"log1", "Informe o Logradouro da Empresa"},
        {"num1", "Informe o Numero do Logradouro da Empresa"},
        {"arquivo", "Informe nome do Arquivo a ser Gerado !"},
    };
    Tgerar_ICMS* form = openFromMenu();
    ASSERT_NE(form, nullptr);
    typePeriod(form);
    // The number is not part of the company data set up by the fixture, so it is filled here;
    // otherwise its own message could hide the one under test.
    form->num1->setText(QStringLiteral("12"));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.field);
        auto* field = form->findChild<QLineEdit*>(QString::fromLatin1(k.field));
        ASSERT_NE(field, nullptr);
        // The text is put back at the end of the turn, so just one field is blank at a time and
        // the message can come from no other.
        const QString kept = field->text();
        // Three blanks instead of an empty text: a field holding nothing but spaces must count as
        // not filled in.
        field->setText(QStringLiteral("   "));
        rec->clear();
        QTest::mouseClick(form->frame->Processar, Qt::LeftButton);
        EXPECT_EQ(rec->texts(), QStringList {QString::fromUtf8(k.message)});
        // After the message the focus must be in the field to correct.
        EXPECT_TRUE(field->hasFocus());
        EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        field->setText(kept);
    }
    // A name that leaves the chosen folder is refused too.
    form->frame->arquivo->setText(QStringLiteral("../ICMS.TXT"));
    rec->clear();
    QTest::mouseClick(form->frame->Processar, Qt::LeftButton);
    // Stops here if the count is wrong, because the next line takes the first element and the list
    // must not be empty. The wording is left open; it just must not be the success message.
    ASSERT_EQ(rec->texts().size(), 1);
    EXPECT_NE(rec->texts().first(), Success);
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBSINTEGRA")), 0);
}

// Choosing another company shows that company's identity and empties the period, so its file never
// carries the previous company's CNPJ and registration.
TEST_F(SintegraForm, CompanySwitchReloadsTheIdentity)
{
    Tgerar_ICMS* form = openFromMenu();
    ASSERT_NE(form, nullptr);
    typePeriod(form);
    // Shows that the form was ready to run before the switch, so the disabled button at the end is
    // an effect of the switch.
    ASSERT_TRUE(form->frame->Processar->isEnabled());
    QComboBox* companies = form->frame->todas_as_empresas;
    // The entries begin with the company code, so a prefix match finds the company whatever text
    // follows. A missing entry gives -1, which the assertion below catches.
    const int other = companies->findText(QStringLiteral("002"), Qt::MatchStartsWith);
    ASSERT_GE(other, 0);
    companies->setCurrentIndex(other);
    // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal is
    // sent by hand to imitate the user's choice.
    emit companies->activated(other);
    // The leading colons reach the global session function; without them the name would mean the
    // fixture's member.
    EXPECT_EQ(::session().CurrentCompany, QStringLiteral("002"));
    EXPECT_EQ(form->cnpj1->text(), QStringLiteral("99.888.777/0001-66"));
    EXPECT_EQ(form->esta1->text(), QStringLiteral("220000000"));
    EXPECT_EQ(form->empresa1->text(), QStringLiteral("OUTRA EMPRESA"));
    EXPECT_EQ(form->cidade1->text(), QStringLiteral("NITERÓI"));
    EXPECT_TRUE(form->frame->arquivo->text().isEmpty());
    EXPECT_FALSE(form->frame->Processar->isEnabled());
}

// A value the layout cannot hold refuses the file with a message naming where it is.
TEST_F(SintegraForm, AValueThatDoesNotFitRefusesTheFile)
{
    // The document number is stored padded to ten characters, so the condition must carry the six
    // blanks. The message shows the same document as 001234, the six-digit form used in the
    // records.
    c().exec(QStringLiteral("UPDATE CTBENTRA SET E_ION=? WHERE E_NUM=?"), {-5, QStringLiteral("1234      ")});
    Tgerar_ICMS* form = openFromMenu();
    ASSERT_NE(form, nullptr);
    typePeriod(form);
    form->num1->setText(QStringLiteral("12"));
    QTest::mouseClick(form->frame->Processar, Qt::LeftButton);
    EXPECT_EQ(rec->texts(),
              QStringList {QStringLiteral(
                  "Registro 50, documento 001234: Isenta ou Não Tributada negativo não pode ser gravado.")});
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(countRows(c(), QStringLiteral("CTBSINTEGRA")), 0);
}

// The generation lets the window process its events; a second start meanwhile is refused, and the
// first one completes its file.
TEST_F(SintegraForm, ASecondStartIsRefusedWhileOneRuns)
{
    Tgerar_ICMS* form = openFromMenu();
    ASSERT_NE(form, nullptr);
    typePeriod(form);
    form->num1->setText(QStringLiteral("12"));
    bool secondRan = false;
    // A zero timer fires when events are next processed, which here happens inside ProcessarClick.
    // If the run stopped processing events, secondRan would still be false when it is checked.
    QTimer::singleShot(0, form, [&] {
        secondRan = true;
        EXPECT_TRUE(form->frame->running());
        // Calls the handler directly, so the refusal is tested in the handler itself and does not
        // rest on the button being disabled.
        form->ProcessarClick();
    });
    form->ProcessarClick();
    EXPECT_TRUE(secondRan);
    EXPECT_FALSE(form->frame->running());
    // One success message for two starts: the refused one shows no dialog and writes no second
    // result.
    EXPECT_EQ(rec->texts(), QStringList {Success});
    EXPECT_FALSE(fileBytes(QDir(out.path()).filePath(QStringLiteral("ICMS0324.TXT"))).isEmpty());
}

// The build reads the books in a snapshot of its own and stores its work rows in a short
// transaction with no events turned inside it: while the window processes its events the window's
// connection holds no transaction, so a write that the user starts meanwhile in another window (here
// "&Incluir" of the histories register) goes through at once, in a commit of its own; the generation
// still ends whole and leaves no work rows.
TEST_F(SintegraForm, AWriteInAnotherWindowWhileTheBuildRunsGoesThroughAndTheRunEndsWhole)
{
    // The other window is filled in completely before the form is opened, so that a single click
    // during the run is enough to save the entry.
    TT_his histories;
    histories.show();
    histories.activateWindow();
    QApplication::setActiveWindow(&histories);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&histories));
    // Focus is moved as the Tab key would, so the code typed as "9" is left in the usual way; it
    // is looked up later as "009".
    histories.Ecodi->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(histories.Ecodi, QStringLiteral("9"));
    histories.Edesc->setFocus(Qt::TabFocusReason);
    histories.Edesc->setText(QStringLiteral("PAGAMENTO [DOC]"));
    ASSERT_TRUE(histories.Incluir->isEnabled());

    Tgerar_ICMS* form = openFromMenu();
    ASSERT_NE(form, nullptr);
    typePeriod(form);
    form->num1->setText(QStringLiteral("12"));
    bool clicked = false;
    QTimer::singleShot(0, form, [&] {
        clicked = true;
        EXPECT_TRUE(form->frame->running());
        // Checked before and after the click: the build must hold no transaction while events are
        // processed, and the insertion must have closed its own by the time the click returns.
        EXPECT_FALSE(c().inTransaction());
        QTest::mouseClick(histories.Incluir, Qt::LeftButton);
        EXPECT_FALSE(c().inTransaction());
        EXPECT_TRUE(registers::FindHistory(c(), QStringLiteral("009")).has_value());
    });
    QTest::mouseClick(form->frame->Processar, Qt::LeftButton);
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(form->frame->running());
    EXPECT_FALSE(c().inTransaction());
    // The order proves the interleaving: the confirmation of the insertion appears before the
    // success of the run that was started earlier.
    EXPECT_EQ(rec->texts(), (QStringList {QStringLiteral("Você Confirma a Inclusão ?"), Success}));
    EXPECT_FALSE(fileBytes(QDir(out.path()).filePath(QStringLiteral("ICMS0324.TXT"))).isEmpty());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CTBSINTEGRA")).toInt(), 0);
    EXPECT_TRUE(registers::FindHistory(c(), QStringLiteral("009")).has_value());
}

// A name pasted with an emoji: record 10 is still 126 bytes, the emoji is one "?", and the form's
// error list names the record, the field and the text.
TEST_F(SintegraForm, TextsTheFileCannotHoldAreListedAfterTheRun)
{
    Tgerar_ICMS* form = openFromMenu();
    ASSERT_NE(form, nullptr);
    // The emoji is four bytes in UTF-8 and two UTF-16 units in the string, so a conversion unit by
    // unit would give two question marks and shift the rest of the field.
    const QString name = QStringLiteral("PADARIA ") + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral(" LTDA");
    form->empresa1->setText(name);
    form->num1->setText(QStringLiteral("12"));
    typePeriod(form);
    ASSERT_TRUE(form->frame->Processar->isEnabled());
    EXPECT_FALSE(form->frame->erros->isVisible());
    QTest::mouseClick(form->frame->Processar, Qt::LeftButton);
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Fim do Processo. Arquivo Gerado com Sucesso!")});
    EXPECT_TRUE(form->frame->erros->isVisible());
    // Both arguments go into one call to arg, which replaces the two markers in a single pass, so
    // the name is not searched for markers itself.
    EXPECT_EQ(form->frame->erros->toPlainText(),
              QStringLiteral("Registro 10, campo Nome do Contribuinte: caractere \"%1\" gravado como \"?\" em \"%2\"")
                  .arg(QString::fromUtf8("\xF0\x9F\x98\x80"), name));
    const QByteArray written = fileBytes(QDir(out.path()).filePath(QStringLiteral("ICMS0324.TXT")));
    const QByteArray first = written.left(written.indexOf("\r\n"));
    EXPECT_EQ(first.size(), 126);
    // Offset 30 with 35 bytes is positions 31 to 65. "PADARIA ? LTDA" takes 14 of them and 21
    // blanks fill the rest.
    EXPECT_EQ(first.mid(30, 35), QByteArray("PADARIA ? LTDA").leftJustified(35));
}
