/*
 * Drives the SINCO form through its edits, radio buttons and Processar, then checks the recorded
 * messages, the files in a temporary folder and the state of the form. SetUp adds the fixture's
 * books to a logged-in session and makes company 001 current. One test reaches the form through
 * the menu, the others build it directly. b1 writes the chart of accounts, b2 the journal and b3
 * the monthly balances, and the expected amounts follow from the fixture's rows.
 */
#include "statutory/StatutoryForms.h"
#include "statutory/StatutoryFrame.h"
#include "statutory/u_sinco.h"

#include "controls/Data.h"
#include "controls/MaskEdit.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"

#include "SincoFixture.h"
#include "support/Files.h"
#include "support/Session.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;

namespace {

const QString ChartDone = QStringLiteral("Fim do Processo. Arquivo SINCO (Plano de Contas) gerado com Sucesso!");
// Head office lines from March to May: debits 1500 + 300 + 250.50 + 100 + 300 and credits 1500 +
// 300 + 250.50 + 400, both 2,450.50. The debit of 50 on account 9999, outside the plan, is not
// counted.
const QString JournalDone = QStringLiteral("Fim do Processo. Arquivo SINCO (Diário Geral) gerado com Sucesso!\r\n"
                                           "Total de débitos no período:  R$ 2,450.50\r\n"
                                           "Total de créditos no período: R$ 2,450.50");
// Taken from the balance rows of analytic accounts, not from the journal. Debits are 1600 + 300 +
// 300 + 250.50; credits are 550.50 + 400 + 2500. The credits are 1,000 higher because account 3001
// has 1000 in May without a journal line. January's debit of 200 lies before the period.
const QString BalancesDone = QStringLiteral("Fim do Processo. Arquivo SINCO (Saldos Mensais) gerado com Sucesso!\r\n"
                                            "Total de débitos no período:  R$ 2,450.50\r\n"
                                            "Total de créditos no período: R$ 3,450.50");

// The macro has to be a string literal, as it is joined to the slash at compile time.
QString goldenPath(const QString& name)
{
    return QStringLiteral(STATUTORY_GOLDEN_DIR "/") + name;
}

class SincoForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the books: company 001 and its branches 000 and 001 are already there, and
        // buildSincoFixture would insert them again.
        buildSincoBooks(c());
        // Made after the inserts, so that whatever the switch reads of company 001 includes its
        // books.
        session.switchCompany(QStringLiteral("001"));
        ::session().ChartFormat = QStringLiteral("1");
    }

    Connection& c() { return session.connection(); }
    QString path(const QString& name) const { return QDir(out.path()).filePath(name); }
    // Hidden and system files count too, so a temporary file left behind would show up where the
    // tests expect none.
    QStringList files() const { return QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    testsupport::ShownForm<TT_sinco> openForm()
    {
        testsupport::ShownForm<TT_sinco> form(new TT_sinco);
        form->show();
        // EXPECT and not ASSERT, which can only be used in a function returning void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->frame->diretor->setText(out.path());
        return form;
    }

    // Types a date into an edit and leaves it, which fires its exit.
    static void typeDate(TDataEdit* edit, const char* digits, QWidget* next)
    {
        edit->setFocus();
        QTest::keyClicks(edit, QLatin1String(digits));
        next->setFocus();
        // Lets the events queued by the change of focus run before the caller looks at Processar.
        QCoreApplication::processEvents();
    }

    static void fillPeriod(TT_sinco& form, const char* start, const char* end)
    {
        form.frame->com1->setText(QLatin1String(start));
        form.frame->com2->setText(QLatin1String(end));
        // setText moves no focus, so the exit is called by hand. One call after both texts is
        // enough, as it judges the two dates and the file name together.
        form.com1Exit();
    }

    // The order of these members matters: session is built on db and, being declared later, is
    // destroyed before it.
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    QTemporaryDir out;
};

} // namespace

TEST_F(SincoForm, FromTheMenuTheUserWritesTheThreeGoldenFiles)
{
    // Another form left another plan current; the files take the plan of 2024.
    ::session().CurrentPlan = QStringLiteral("002");
    // The menu can open the form only once it is registered; the registration is taken back at the
    // end of the test.
    statutory::registerStatutoryForms();
    // Shows that the runner got as far as the form. If the menu opened nothing, the checks inside
    // would be skipped without a failure.
    bool ran = false;
    // Takes the place of the modal loop: the whole user session below happens while trigger() is
    // still running. A failed ASSERT in here leaves only this lambda, not the test.
    frame::setModalRunnerForTests([&](QWidget* w) {
        auto* form = qobject_cast<TT_sinco*>(w);
        ASSERT_NE(form, nullptr);
        ran = true;
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        EXPECT_EQ(form->windowTitle(), QStringLiteral("SINCO - Sistema Integrado de Coleta - Portaria Cofins 15/2001"));
        EXPECT_EQ(form->Blocos->title(), QStringLiteral(" Blocos "));
        EXPECT_TRUE(form->b1->isChecked());
        EXPECT_EQ(form->frame->arquivo->text(), QLatin1String("SINCO_PLANO"));
        EXPECT_EQ(form->frame->arquivo->maxLength(), 20);
        EXPECT_FALSE(form->frame->municipio->isVisible());
        EXPECT_EQ(form->frame->todas_as_filiais->currentText().left(3), QLatin1String("000"));
        EXPECT_FALSE(form->frame->Processar->isEnabled());
        form->frame->diretor->setText(out.path());
        typeDate(form->frame->com1, "01032024", form->frame->com2);
        // One date is not enough; the button waits for the second.
        EXPECT_FALSE(form->frame->Processar->isEnabled());
        typeDate(form->frame->com2, "31052024", form->frame->arquivo);
        ASSERT_TRUE(form->frame->Processar->isEnabled());

        // All three runs use the same open form, so anything one leaves behind would show in the
        // next.
        const struct
        {
            QRadioButton* button;
            const char* name;
            QString message;
        } runs[] = {{form->b1, "SINCO_PLANO", ChartDone},
                    {form->b2, "SINCO_DIARIO", JournalDone},
                    {form->b3, "SINCO_SALDOS", BalancesDone}};
        for (const auto& r : runs) {
            rec->clear();
            QTest::mouseClick(r.button, Qt::LeftButton);
            EXPECT_TRUE(r.button->isChecked());
            // Clicking a radio button puts the default name of its file into the edit.
            EXPECT_EQ(form->frame->arquivo->text(), QLatin1String(r.name));
            QTest::mouseClick(form->frame->Processar, Qt::LeftButton);
            EXPECT_EQ(rec->texts(), QStringList {r.message});
            // Only the journal has texts written with "?"; each run lists its own.
            const QString problems =
                r.button == form->b2 ? SincoReplacedHistory + QLatin1Char('\n') + SincoReplacedHistory : QString();
            EXPECT_EQ(form->frame->erros->toPlainText(), problems) << r.name;
            // The list is shown only when it has text, and the balances run after the journal
            // proves that it is emptied and hidden again.
            EXPECT_EQ(form->frame->erros->isHidden(), problems.isEmpty()) << r.name;
            EXPECT_TRUE(form->frame->guia->text().isEmpty());
            EXPECT_EQ(form->frame->status->value(), form->frame->status->maximum());
            EXPECT_TRUE(form->isVisible());
        }
        QTest::mouseClick(form->cancelar, Qt::LeftButton);
        EXPECT_FALSE(form->isVisible());
    });
    session.main().refreshMenuAvailability();
    QAction* action = session.main().menuAction(QStringLiteral("SINCOSistemaIntegradodeColeta1"));
    ASSERT_NE(action, nullptr);
    action->trigger();
    // The runner holds references to this test's locals and must not outlast it; the form's
    // registration is global as well.
    frame::setModalRunnerForTests({});
    frame::unregisterForm(QStringLiteral("TT_sinco"));

    ASSERT_TRUE(ran);
    for (const char* name : {"SINCO_PLANO.TXT", "SINCO_DIARIO.TXT", "SINCO_SALDOS.TXT"}) {
        const QByteArray golden = fileBytes(goldenPath(QLatin1String(name)));
        // An empty golden file would match an empty result, so it is ruled out first.
        ASSERT_FALSE(golden.isEmpty()) << name;
        // Compared byte by byte, so line ends, padding and character encoding count as well.
        EXPECT_EQ(fileBytes(path(QLatin1String(name))), golden) << name;
    }
    EXPECT_EQ(files().size(), 3);
}

TEST_F(SincoForm, ProcessarFollowsBothDatesAndTheName)
{
    // A name of blanks alone counts as none, while a name other than the default is accepted.
    const struct
    {
        const char* start;
        const char* end;
        const char* file;
        bool enabled;
    } cases[] = {
        {"01/03/2024", "31/05/2024", "SINCO_PLANO", true},
        {"", "31/05/2024", "SINCO_PLANO", false},
        {"01/03/2024", "", "SINCO_PLANO", false},
        {"01/03/2024", "31/05/2024", "  ", false},
        {"01/03/2024", "31/05/2024", "", false},
        {"01/03/2024", "31/05/2024", "OUTRO", true},
    };
    auto form = openForm();
    for (const auto& k : cases) {
        // The name is set before the period because the exit called in fillPeriod then sees all
        // three fields.
        form->frame->arquivo->setText(QLatin1String(k.file));
        fillPeriod(*form, k.start, k.end);
        EXPECT_EQ(form->frame->Processar->isEnabled(), k.enabled) << k.start << "|" << k.end << "|" << k.file;
    }
    // The name typed stays until a button is clicked; ".TXT" is added when writing.
    form->frame->arquivo->setText(QStringLiteral("MEU_PLANO"));
    // The dates are still those of the last case, a valid period.
    form->ProcessarClick();
    EXPECT_EQ(rec->texts(), QStringList {ChartDone});
    EXPECT_EQ(files(), QStringList {QStringLiteral("MEU_PLANO.TXT")});
}

TEST_F(SincoForm, PeriodChecksStopTheRunBeforeAnythingIsWritten)
{
    // Each period breaks one rule only: 30 May is not the month's last day, 2 March is not a first
    // day, and December to January has proper month ends but crosses the year.
    const struct
    {
        const char* start;
        const char* end;
        const char* message;
    } cases[] = {
        {"01/03/2024", "30/05/2024", "Data Final deverá ser o último dia do mês"},
        {"02/03/2024", "31/05/2024", "Data Inicial deverá ser o primeiro dia do mês"},
        {"01/12/2023", "31/01/2024", "Período deve pertencer ao mesmo exercício"},
    };
    auto form = openForm();
    form->b2->click();
    for (const auto& k : cases) {
        rec->clear();
        fillPeriod(*form, k.start, k.end);
        form->ProcessarClick();
        EXPECT_EQ(rec->texts(), QStringList {QString::fromUtf8(k.message)});
        EXPECT_TRUE(files().isEmpty());
    }
}

// A start month after the end month passes the check and writes a file without lines.
TEST_F(SincoForm, AStartAfterTheEndGivesAnEmptyFileWithZeroTotals)
{
    auto form = openForm();
    form->b3->click();
    // 1 May is a first day, 31 March a last day and the year is the same, so the period checks
    // pass; but no month is both from 5 on and up to 3, hence no lines and zero totals.
    fillPeriod(*form, "01/05/2024", "31/03/2024");
    form->ProcessarClick();
    EXPECT_EQ(rec->texts(),
              QStringList {QStringLiteral("Fim do Processo. Arquivo SINCO (Saldos Mensais) gerado com Sucesso!\r\n"
                                          "Total de débitos no período:  R$ 0.00\r\n"
                                          "Total de créditos no período: R$ 0.00")});
    EXPECT_EQ(fileBytes(path(QStringLiteral("SINCO_SALDOS.TXT"))), QByteArray());
    // Checked apart, since empty bytes alone do not prove that a file was written.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("SINCO_SALDOS.TXT"))));
}

TEST_F(SincoForm, ChoosingABranchWritesThatBranchsLines)
{
    auto form = openForm();
    QComboBox* branches = form->frame->todas_as_filiais;
    ASSERT_EQ(branches->count(), 2);
    branches->setCurrentIndex(1);
    // Setting the index from code is followed by the click handler, called by hand, which makes
    // the branch current in the session.
    form->frame->todas_as_filiaisClick();
    EXPECT_EQ(::session().CurrentBranch.text(), QLatin1String("001"));
    form->b2->click();
    fillPeriod(*form, "01/03/2024", "31/05/2024");
    form->ProcessarClick();
    // Branch 001 has a single line in the period, a debit of 77 without a credit. Unequal totals
    // are shown in the message and do not stop the file.
    EXPECT_EQ(rec->texts(),
              QStringList {QStringLiteral("Fim do Processo. Arquivo SINCO (Diário Geral) gerado com Sucesso!\r\n"
                                          "Total de débitos no período:  R$ 77.00\r\n"
                                          "Total de créditos no período: R$ 0.00")});
    EXPECT_EQ(statutoryFileLines(path(QStringLiteral("SINCO_DIARIO.TXT"))).size(), 1);
}

// After a company switch the branch list is the new company's, so no branch of the previous one
// can be chosen.
TEST_F(SincoForm, ACompanySwitchReloadsTheBranchList)
{
    insertCompany(c(), {QStringLiteral("002"), QStringLiteral("OUTRA EMPRESA"), QStringLiteral("22.222.222/0001-22")});
    insertBranch(c(), {QStringLiteral("002"), QStringLiteral("000"), QStringLiteral("MATRIZ DOIS")});
    insertBranch(c(), {QStringLiteral("002"), QStringLiteral("007"), QStringLiteral("FILIAL SETE")});
    // SetUp made its switch before company 002 existed, so it is repeated with both companies in
    // the database.
    session.switchCompany(QStringLiteral("001"));
    auto form = openForm();
    QComboBox* companies = form->frame->todas_as_empresas;
    // The items begin with the company's code, so the prefix finds the row; findText gives -1 when
    // there is none.
    const int other = companies->findText(QStringLiteral("002"), Qt::MatchStartsWith);
    ASSERT_GE(other, 0);
    companies->setCurrentIndex(other);
    form->frame->todas_as_empresasClick();
    EXPECT_EQ(::session().CurrentCompany.text(), QLatin1String("002"));
    QStringList shown;
    for (int i = 0; i < form->frame->todas_as_filiais->count(); ++i)
        shown.append(form->frame->todas_as_filiais->itemText(i).left(3));
    // Company 001 has 001 in second place, so 007 there shows that the list was replaced and not
    // added to.
    EXPECT_EQ(shown, (QStringList {QStringLiteral("000"), QStringLiteral("007")}));
    form->frame->todas_as_filiais->setCurrentIndex(1);
    form->frame->todas_as_filiaisClick();
    EXPECT_EQ(::session().CurrentBranch.text(), QLatin1String("007"));
}

TEST_F(SincoForm, ABadNameOrAnUnwritableFolderIsShownAndLeavesNoFile)
{
    auto form = openForm();
    fillPeriod(*form, "01/03/2024", "31/05/2024");
    // One name steps out to the parent folder, the other ends in a dot; both are refused before
    // anything is written.
    for (const char* name : {"../SINCO", "SINCO."}) {
        rec->clear();
        form->frame->arquivo->setText(QLatin1String(name));
        form->ProcessarClick();
        ASSERT_EQ(rec->texts().size(), 1) << name;
        EXPECT_TRUE(rec->texts().first().startsWith(QStringLiteral("Nome de arquivo inválido"))) << name;
    }
    EXPECT_TRUE(files().isEmpty());

    rec->clear();
    // Brings the default name back after the refused ones, so that the next failure comes from the
    // folder alone.
    form->b1->click();
    const QString missing = QDir(out.path()).filePath(QStringLiteral("nao_existe"));
    form->frame->diretor->setText(missing);
    form->ProcessarClick();
    ASSERT_EQ(rec->texts().size(), 1);
    EXPECT_TRUE(rec->texts().first().startsWith(QStringLiteral("Não foi possível gravar o arquivo")) &&
                rec->texts().first().contains(QStringLiteral("SINCO_PLANO.TXT")))
        << rec->texts().first().toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(missing).filePath(QStringLiteral("SINCO_PLANO.TXT"))));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(SincoForm, AnAmountTooLargeIsShownAndTheEarlierFileStays)
{
    QFile earlier(path(QStringLiteral("SINCO_DIARIO.TXT")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("anterior\r\n");
    earlier.close();
    // Changes the one line of document 008 on account 1002, a debit of 20 March; the message has
    // to name that date and document.
    c().exec(QStringLiteral("UPDATE CTBLANC2 SET L_VAL=? WHERE L_DOC=? AND L_CON=?"),
             {sqlMoney(sincoMoney("10000000000000")), QStringLiteral("008"), QStringLiteral("1002")});
    auto form = openForm();
    form->b2->click();
    fillPeriod(*form, "01/03/2024", "31/05/2024");
    form->ProcessarClick();
    ASSERT_EQ(rec->texts().size(), 1);
    EXPECT_TRUE(rec->texts().first().contains(QStringLiteral("lançamento de 20/03/2024, documento 008")))
        << rec->texts().first().toStdString();
    // The earlier bytes and the single entry in the folder show that the failed run neither
    // emptied the old file nor left a partial one beside it.
    EXPECT_EQ(fileBytes(path(QStringLiteral("SINCO_DIARIO.TXT"))), QByteArray("anterior\r\n"));
    EXPECT_EQ(files(), QStringList {QStringLiteral("SINCO_DIARIO.TXT")});
    EXPECT_TRUE(form->frame->guia->text().isEmpty());
}

TEST_F(SincoForm, ADatabaseErrorGoesToTheHandlerAndLeavesNoFile)
{
    // Removes the table of journal lines, so the journal run fails in the database and not in a
    // check of the form.
    c().exec(QStringLiteral("DROP TABLE CTBLANC2"));
    auto form = openForm();
    form->b2->click();
    fillPeriod(*form, "01/03/2024", "31/05/2024");
    // A real click, so the error travels through event delivery to the handler that shows it,
    // instead of coming back to a direct call.
    QTest::mouseClick(form->frame->Processar, Qt::LeftButton);
    const QStringList shown = rec->texts();
    // Two messages appear, and only the text of the first is compared.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.first(), QStringLiteral("ATENÇÃO\r\n\r\nOperação inválida !\r\nRegistro possui dependências."));
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->frame->guia->text().isEmpty());
}
