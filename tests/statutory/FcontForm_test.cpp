/*
 * Drives the FCONT window through its own controls against a test database and checks the recorded
 * messages, the state of the widgets and the file left in a temporary folder. The fixture fills
 * the books, enters company 001 and hands out a shown form whose output folder is that temporary
 * one. Typical tests fill the fields of the golden run, start the run, then read the recorder and
 * the folder. The recorder and the form keep their state between runs of one test, so a test that
 * runs twice clears the recorder in between.
 */
#include "statutory/StatutoryForms.h"
#include "statutory/StatutoryFrame.h"
#include "statutory/u_fcont.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/MaskEdit.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"

#include "FcontFixture.h"
#include "support/Files.h"
#include "support/Session.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace statutory;
using namespace testsupport;

namespace {

// Expected as the one recorded text of a completed run. Comparing it with a one-element list also
// proves that no other message was shown.
const QString Success = QStringLiteral("Fim do Processo. Arquivo FCONT gerado com Sucesso!");
// The directory macro is joined to the file name by the preprocessor, so the build must define it
// as a quoted string literal.
const QString GoldenFile = QStringLiteral(STATUTORY_GOLDEN_DIR "/FCONT_2020");
// Base colour of the previous-receipt edit while it is disabled.
const QColor LightYellow(255, 255, 210);

// Members are built in declaration order and destroyed in reverse, so the session goes before the
// database it was given. Forms are locals of the tests and are gone before either of them.
class FcontForm : public ::testing::Test
{
protected:
    // The company and its books are in the database before the switch that enters company 001. The
    // chart format is set last, so the tests start from "1" whatever the switch leaves in the
    // session.
    void SetUp() override
    {
        setFcontCompany(c());
        buildFcontBooks(c());
        session.switchCompany(QStringLiteral("001"));
        ::session().ChartFormat = QStringLiteral("1");
    }

    Connection& c() { return session.connection(); }
    QString path(const QString& name) const { return QDir(out.path()).filePath(name); }
    // Hidden and system files are listed too, so an empty result also rules out a leftover working
    // file, and a one-name result means nothing was left beside the output.
    QStringList files() const { return QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    // The output folder is set after the window is exposed, so what opening the form puts in that
    // field has no effect on the tests. The exposure check is an EXPECT because an ASSERT cannot
    // be used in a function that returns a value.
    testsupport::ShownForm<TT_fcont> openForm()
    {
        testsupport::ShownForm<TT_fcont> form(new TT_fcont);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->frame->diretor->setText(out.path());
        return form;
    }

    // Types into an edit and leaves it for next, which fires its exit.
    static void type(QLineEdit* edit, const QString& text, QWidget* next)
    {
        // Selecting the whole text makes the typed keys replace it. Typing an empty string would
        // send no key and leave the old text in place, hence the Backspace on the selection.
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
        // The next widget must be another one that accepts focus, otherwise the edit is not left
        // and its exit does not run. Pending events are then handled before the caller looks at
        // the result.
        next->setFocus();
        QCoreApplication::processEvents();
    }

    // Qt emits activated for a choice by the user and not for setCurrentIndex, so the signal is
    // emitted by hand. The item must be the full text of an entry: findText gives -1 for anything
    // else and the box would end up with no selection.
    static void choose(QComboBox* box, const QString& item)
    {
        box->setCurrentIndex(box->findText(item));
        emit box->activated(box->currentIndex());
    }

    // The fields of the golden run, typed as the user does.
    static void fillGolden(TT_fcont& form)
    {
        // Each edit is left for another one so that its exit runs; the last step goes back to the
        // year just to leave the third document. The registration number and date are not typed
        // here, since activation loads them from the company, and a test that has emptied them
        // must fill them itself.
        type(form.ano, QStringLiteral("2020"), form.reg1);
        type(form.vlr, QStringLiteral("3100"), form.res);
        choose(form.res, QStringLiteral("C - Lucro"));
        type(form.doc1, QStringLiteral("10"), form.doc2);
        type(form.doc2, QStringLiteral("11"), form.doc3);
        type(form.doc3, QStringLiteral("12"), form.ano);
    }

    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    QTemporaryDir out;
};

} // namespace

// Follows the user's whole path, from the menu action to the bytes on disk. The runner installed
// below takes the place of the modal loop, so the checks inside it run while the form is open.
TEST_F(FcontForm, FromTheMenuTheUserWritesTheGoldenFile)
{
    // Another form left another plan current; the file takes the plan of 2020.
    ::session().CurrentPlan = QStringLiteral("002");
    registerStatutoryForms();
    // A failed ASSERT in the lambda leaves just the lambda, and a menu that opens nothing would
    // skip its checks altogether. This flag, tested after the trigger, tells whether the form was
    // reached.
    bool ran = false;
    frame::setModalRunnerForTests([&](QWidget* widget) {
        auto* form = qobject_cast<TT_fcont*>(widget);
        ASSERT_NE(form, nullptr);
        ran = true;
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Programa do Controle Fiscal Contábil de Transição - FCONT"));
        EXPECT_EQ(form->frame->municipio->text(), QStringLiteral("3304557"));
        EXPECT_EQ(form->reg1->text(), QStringLiteral("33201234567"));
        EXPECT_EQ(form->reg2->text(), QStringLiteral("10/03/2015"));
        EXPECT_EQ(form->frame->todas_as_filiais->currentText().left(3), QLatin1String("000"));
        // No year has been typed yet, so there is no period to process.
        EXPECT_FALSE(form->frame->Processar->isEnabled());
        form->frame->diretor->setText(out.path());
        fillGolden(*form);
        // Typed as "10": leaving the edit pads the document number with zeros to three digits.
        EXPECT_EQ(form->doc1->text(), QStringLiteral("010"));
        EXPECT_EQ(form->frame->com1->text(), QStringLiteral("01/01/2020"));
        EXPECT_EQ(form->frame->com2->text(), QStringLiteral("31/12/2020"));
        // A disabled button ignores the click, so without this stop the later checks would fail
        // for a less obvious reason.
        ASSERT_TRUE(form->frame->Processar->isEnabled());
        QTest::mouseClick(form->frame->Processar, Qt::LeftButton);
        EXPECT_EQ(rec->texts(), QStringList {Success});
        // The label that shows the current step is empty again once the run has ended.
        EXPECT_TRUE(form->frame->guia->text().isEmpty());
        // Kept after the final message: the account to check.
        EXPECT_TRUE(form->frame->erros->isVisibleTo(form));
        EXPECT_EQ(form->frame->erros->toPlainText(), QStringLiteral("Verifique Conta: 0005"));
        EXPECT_TRUE(form->isVisible());
        QTest::mouseClick(form->cancelar, Qt::LeftButton);
        EXPECT_FALSE(form->isVisible());
    });
    session.main().refreshMenuAvailability();
    QAction* action = session.main().menuAction(QStringLiteral("FCONTProgramadoControleFiscalContbildeTransio1"));
    ASSERT_NE(action, nullptr);
    // The ampersand marking the shortcut letter is taken out before comparing. text() returns a
    // copy, so the action keeps its own.
    EXPECT_EQ(action->text().remove(QLatin1Char('&')),
              QStringLiteral("FCONT - Programa do Controle Fiscal Contábil de Transição"));
    EXPECT_TRUE(action->isEnabled());
    action->trigger();
    // The runner refers to locals of this test and must be removed before they go out of scope.
    // The form registration is undone as well, so that it does not carry over to another test.
    frame::setModalRunnerForTests({});
    frame::unregisterForm(QStringLiteral("TT_fcont"));

    ASSERT_TRUE(ran);
    const QByteArray golden = fileBytes(GoldenFile);
    ASSERT_FALSE(golden.isEmpty());
    const QByteArray written = fileBytes(path(QStringLiteral("FCONT")));
    // Latin-1 maps each byte to one character, so this comparison gives a readable difference,
    // while the one on the bytes is the exact requirement.
    EXPECT_EQ(QString::fromLatin1(written), QString::fromLatin1(golden));
    EXPECT_EQ(written, golden);
    EXPECT_EQ(files(), QStringList {QStringLiteral("FCONT")});
}

// The order of the items matters as much as their texts, because index 0 is the default. The texts
// begin with the code that reaches the file: "1 - Retificadora" gives the 1 in |M020|10|1|.
TEST_F(FcontForm, ControlsAsTheFormOpens)
{
    auto form = openForm();
    const struct
    {
        QComboBox* box;
        QStringList items;
    } lists[] = {
        {form->ind1,
         {QStringLiteral("0 - Início no primeiro dia do ano"),
          QStringLiteral("1 - Abertura"),
          QStringLiteral("2 - Resultante de cisão/fusão ou remanescente de cisão ou realizou incorporação")}},
        {form->tipod, {QStringLiteral("0 - Original"), QStringLiteral("1 - Retificadora")}},
        {form->forma1, {QStringLiteral("A - Anual"), QStringLiteral("T - Trimestral")}},
        {form->forma2,
         {QStringLiteral("1 - Real"),
          QStringLiteral("2 - Real Arbitrado"),
          QStringLiteral("3 - Real Presumido (Trimestral)"),
          QStringLiteral("4 - Real Presumido Arbitrado (Trimestral)")}},
        {form->res, {QStringLiteral("D - Prejuízo"), QStringLiteral("C - Lucro")}},
    };
    // Whole lists are compared, so an added, missing or moved item fails and the output names the
    // box.
    for (const auto& l : lists) {
        QStringList items;
        for (int i = 0; i < l.box->count(); ++i)
            items.append(l.box->itemText(i));
        EXPECT_EQ(items, l.items) << l.box->objectName().toStdString();
        EXPECT_EQ(l.box->currentIndex(), 0) << l.box->objectName().toStdString();
    }
    EXPECT_EQ(form->frame->arquivo->text(), QStringLiteral("FCONT"));
    EXPECT_EQ(form->frame->arquivo->maxLength(), 10);
    EXPECT_TRUE(form->frame->com1->isReadOnly());
    EXPECT_TRUE(form->frame->com2->isReadOnly());
    EXPECT_EQ(form->ano->editMask(), QStringLiteral("9999;1; "));
    EXPECT_EQ(form->reg1->maxLength(), 11);
    EXPECT_EQ(form->reca->maxLength(), 41);
    for (TTextEdit* doc : {form->doc1, form->doc2, form->doc3})
        EXPECT_EQ(doc->maxLength(), 3);
    EXPECT_EQ(form->vlr->value(), Currency());
    EXPECT_EQ(form->cancelar->text(), QStringLiteral("&Cancelar"));
    EXPECT_EQ(form->frame->Processar->text(), QStringLiteral("&Processar"));
    EXPECT_FALSE(form->frame->Processar->isEnabled());
    EXPECT_EQ(form->frame->erros->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(form->frame->erros->isReadOnly());
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The label is looked up by its caption, and one match among the labels of the form is enough.
    bool labelled = false;
    for (const QLabel* label : form->findChildren<QLabel*>())
        labelled |= label->text() == QStringLiteral("Lançamentos em 31/12 para Apuração de Resultado (documentos):");
    EXPECT_TRUE(labelled);
}

// The rows run in order on the same form, so they also check that nothing sticks: the empty year
// comes after 2020 and must clear both dates and disable the button again.
TEST_F(FcontForm, TheYearGivesThePeriodAndTheYearAndNameEnableProcessar)
{
    auto form = openForm();
    const struct
    {
        const char* year;
        const char* name;
        const char* start;
        const char* end;
        bool enabled;
    } cases[] = {
        {"2020", "FCONT", "01/01/2020", "31/12/2020", true},
        {"", "FCONT", "", "", false},
        {"2021", "", "01/01/2021", "31/12/2021", false},
        {"2021", "OUTRO", "01/01/2021", "31/12/2021", true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.year) + "/" + k.name);
        // The name is typed before the year, so the exit of the year is the last event before the
        // checks and finds both values in place.
        type(form->frame->arquivo, QLatin1String(k.name), form->ano);
        type(form->ano, QLatin1String(k.year), form->reg1);
        // An empty date may still show the separators of its mask, so slashes and blanks are
        // removed on both sides: "01/01/2020" is compared as "01012020" and an empty date as "". A
        // filled date is compared again below with its slashes.
        EXPECT_EQ(form->frame->com1->text().remove(QLatin1Char('/')).trimmed(),
                  QString::fromLatin1(k.start).remove(QLatin1Char('/')));
        EXPECT_EQ(form->frame->com2->text().remove(QLatin1Char('/')).trimmed(),
                  QString::fromLatin1(k.end).remove(QLatin1Char('/')));
        if (*k.start) {
            EXPECT_EQ(form->frame->com1->text(), QLatin1String(k.start));
        }
        EXPECT_EQ(form->frame->Processar->isEnabled(), k.enabled);
    }
    // The municipality's exit recomputes them too.
    type(form->ano, QString(), form->frame->municipio);
    // A date that does not belong to the empty year is planted here. Leaving the municipality must
    // clear it, which shows that the period is worked out again from the year.
    form->frame->com1->setText(QStringLiteral("01/01/1999"));
    type(form->frame->municipio, QStringLiteral("3304557"), form->reg1);
    EXPECT_FALSE(StatutoryFrame::dateFilled(form->frame->com1->text()));
    EXPECT_FALSE(form->frame->Processar->isEnabled());
}

TEST_F(FcontForm, ThePreviousReceiptIsOpenOnlyForARectifyingDeclaration)
{
    auto form = openForm();
    // The colour expected of the enabled edit comes from the form's style, not from a fixed white,
    // so the test holds under other styles.
    const QColor window = form->style()->standardPalette().color(QPalette::Base);
    EXPECT_FALSE(form->reca->isEnabled());
    EXPECT_EQ(form->reca->palette().color(QPalette::Base), LightYellow);
    choose(form->tipod, QStringLiteral("1 - Retificadora"));
    EXPECT_TRUE(form->reca->isEnabled());
    EXPECT_EQ(form->reca->palette().color(QPalette::Base), window);
    form->reca->setText(QStringLiteral("12.34.56.78.90.12.34.56.78.90"));
    // This touches neither the declaration type nor the receipt, so both keep the values given
    // above.
    fillGolden(*form);
    form->ProcessarClick();
    EXPECT_EQ(rec->texts(), QStringList {Success});
    EXPECT_TRUE(statutoryFileLines(path(QStringLiteral("FCONT")))
                    .contains(QStringLiteral("|M020|10|1|12.34.56.78.90.12.34.56.78.90||||A|1|||")));

    // Back to the original declaration: the receipt typed is not written.
    choose(form->tipod, QStringLiteral("0 - Original"));
    EXPECT_FALSE(form->reca->isEnabled());
    EXPECT_EQ(form->reca->palette().color(QPalette::Base), LightYellow);
    // The recorder accumulates texts; without clearing it the second run would be compared with
    // two messages. The file is simply written again under the same name.
    rec->clear();
    form->ProcessarClick();
    EXPECT_EQ(rec->texts(), QStringList {Success});
    EXPECT_TRUE(statutoryFileLines(path(QStringLiteral("FCONT"))).contains(QStringLiteral("|M020|10|0|||||A|1|||")));
}

TEST_F(FcontForm, ChecksStopTheRunAndKeepTheErrorListOfTheLastRun)
{
    auto form = openForm();
    fillGolden(*form);
    form->ProcessarClick();
    ASSERT_EQ(rec->texts(), QStringList {Success});
    // With the first file gone, an empty folder in the loop below proves that the refused runs
    // wrote nothing.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("FCONT"))));

    const struct
    {
        // A number made of blanks counts as missing, just like an empty one.
        const char* number;
        const char* date;
        const char* message;
    } cases[] = {
        {"", "10/03/2015", "Registro na Junta Comercial não informado."},
        {"   ", "10/03/2015", "Registro na Junta Comercial não informado."},
        {"33201234567", "", "Data do registro na Junta Comercial não informada."},
    };
    for (const auto& k : cases) {
        rec->clear();
        form->reg1->setText(QLatin1String(k.number));
        form->reg2->setText(QLatin1String(k.date));
        form->ProcessarClick();
        // The messages contain accented letters and are decoded as UTF-8; the numbers and dates
        // above are plain ASCII.
        EXPECT_EQ(rec->texts(), QStringList {QString::fromUtf8(k.message)});
        EXPECT_TRUE(files().isEmpty());
        // The refusal comes before the list is cleared, so the entry of the first run is still
        // there.
        EXPECT_EQ(form->frame->erros->toPlainText(), QStringLiteral("Verifique Conta: 0005"));
    }

    // A run clears the list: with the referential account given there is nothing to check.
    c().exec(QStringLiteral("UPDATE CTBCONTA SET C_SPED_CONTA=? WHERE C_PC=? AND C_CO=?"),
             {QStringLiteral("1.01.01.02.01"), QStringLiteral("001"), QStringLiteral("0005")});
    // The last refused case left the date empty, so both fields are restored before a run that has
    // to pass the checks.
    form->reg1->setText(QStringLiteral("33201234567"));
    form->reg2->setText(QStringLiteral("10/03/2015"));
    rec->clear();
    form->ProcessarClick();
    EXPECT_EQ(rec->texts(), QStringList {Success});
    EXPECT_TRUE(form->frame->erros->toPlainText().isEmpty());
    // Asked relative to the form, so this is about the list's own hidden state: with nothing to
    // check it is not displayed.
    EXPECT_FALSE(form->frame->erros->isVisibleTo(form.get()));
}

TEST_F(FcontForm, ACompanySwitchRunsTheActivationAgain)
{
    insertCompany(c(), {QStringLiteral("002"), QStringLiteral("OUTRA EMPRESA"), QStringLiteral("22.222.222/0001-22")});
    c().exec(QStringLiteral("UPDATE CTBEMPR2 SET E_MUN=?, E_REG=?, E_FUN=? WHERE E_CO=?"),
             {QStringLiteral("3550308"), QStringLiteral("35200000001"), QDate(2001, 2, 3), QStringLiteral("002")});
    insertBranch(c(), {QStringLiteral("002"), QStringLiteral("000"), QStringLiteral("MATRIZ DOIS")});
    // The main window's company list, which the form copies, now holds company 002.
    session.switchCompany(QStringLiteral("001"));
    auto form = openForm();
    fillGolden(*form);
    form->ProcessarClick();
    ASSERT_FALSE(form->frame->erros->toPlainText().isEmpty());

    // Selecting the item does not stand for the user's click, so the handler is called explicitly.
    QComboBox* companies = form->frame->todas_as_empresas;
    companies->setCurrentIndex(companies->findText(QStringLiteral("002"), Qt::MatchStartsWith));
    form->frame->todas_as_empresasClick();
    EXPECT_EQ(::session().CurrentCompany.text(), QLatin1String("002"));
    EXPECT_TRUE(form->frame->erros->toPlainText().isEmpty());
    EXPECT_EQ(form->frame->municipio->text(), QStringLiteral("3550308"));
    EXPECT_EQ(form->reg1->text(), QStringLiteral("35200000001"));
    // The stored date is 3 February 2001. Day and month differ, so swapping them would be noticed.
    EXPECT_EQ(form->reg2->text(), QStringLiteral("03/02/2001"));
    // Digits only, taken from 22.222.222/0001-22.
    EXPECT_EQ(form->frame->identity().cnpjDigits, QStringLiteral("22222222000122"));
}

// The previous activation's identity is never kept for a company that has lost its row.
TEST_F(FcontForm, ACompanyWithoutItsRowHasAnEmptyIdentity)
{
    auto form = openForm();
    ASSERT_TRUE(form->frame->identity().found);
    // The row is deleted while the form is open, and the activation is then called directly, so
    // the values loaded the first time must really be replaced by empty ones.
    c().exec(QStringLiteral("DELETE FROM CTBEMPR2 WHERE E_CO=?"), {QStringLiteral("001")});
    form->FormActivate();
    EXPECT_FALSE(form->frame->identity().found);
    EXPECT_TRUE(form->frame->municipio->isBlank());
    EXPECT_TRUE(form->reg1->text().isEmpty());
    EXPECT_FALSE(StatutoryFrame::dateFilled(form->reg2->text()));
    fillGolden(*form);
    // Without the company row these two are empty and the run would be refused, so they are
    // supplied by hand.
    form->reg1->setText(QStringLiteral("33201234567"));
    form->reg2->setText(QStringLiteral("10/03/2015"));
    form->ProcessarClick();
    EXPECT_EQ(rec->texts(), QStringList {Success});
    const QStringList lines = statutoryFileLines(path(QStringLiteral("FCONT")));
    ASSERT_FALSE(lines.isEmpty());
    // The company name is still written although the CTBEMPR2 row is gone; the identity fields
    // after it are empty.
    EXPECT_EQ(lines.first(), QStringLiteral("|0000|LALU|01012020|31122020|EMPRESA FCONT LTDA|||||||0|"));
}

TEST_F(FcontForm, AnUnwritableFolderIsShownAndLeavesNoFile)
{
    auto form = openForm();
    fillGolden(*form);
    const QString missing = QDir(out.path()).filePath(QStringLiteral("nao_existe"));
    form->frame->diretor->setText(missing);
    form->ProcessarClick();
    ASSERT_EQ(rec->texts().size(), 1);
    EXPECT_TRUE(rec->texts().first().startsWith(QStringLiteral("Não foi possível gravar o arquivo")) &&
                rec->texts().first().contains(QStringLiteral("FCONT")))
        << rec->texts().first().toStdString();
    // The run must not create the folder it was given.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(form->frame->guia->text().isEmpty());
    EXPECT_TRUE(form->isVisible());

    // A name with a folder is refused before anything is read.
    rec->clear();
    // The valid folder is restored, so the name is the one remaining cause for a refusal. At eight
    // characters it fits the edit's limit of ten and reaches the handler uncut.
    form->frame->diretor->setText(out.path());
    form->frame->arquivo->setText(QStringLiteral("../FCONT"));
    form->ProcessarClick();
    ASSERT_EQ(rec->texts().size(), 1);
    EXPECT_TRUE(rec->texts().first().startsWith(QStringLiteral("Nome de arquivo inválido")));
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(FcontForm, ADatabaseErrorGoesToTheHandlerAndLeavesNoFile)
{
    // Dropped before the form is opened, which shows that opening and filling it do not need this
    // table; the run does.
    c().exec(QStringLiteral("DROP TABLE CTBLANC2"));
    auto form = openForm();
    fillGolden(*form);
    // Started by a click, so the error takes the same route through the event handling as it does
    // for a user.
    QTest::mouseClick(form->frame->Processar, Qt::LeftButton);
    const QStringList shown = rec->texts();
    // Two messages are expected, and the exact text is required of the first.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.first(), QStringLiteral("ATENÇÃO\r\n\r\nOperação inválida !\r\nRegistro possui dependências."));
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->frame->guia->text().isEmpty());
}
