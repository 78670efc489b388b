/*
 * Drives the ECD form through its own widgets over a test database and checks what the user is
 * told, what file lands in the folder and what is kept in SPED_DOCS. The fixture builds the books
 * and enters the company before the form is made. The tests that generate type the year first,
 * because leaving that field fills the period and file name and enables the button; they then
 * click it and read the messages from the dialog recorder. The last test reaches the form through
 * the main menu instead, with the modal run replaced.
 */
#include "statutory/EcdSettings.h"
#include "statutory/StatutoryForms.h"
#include "statutory/StatutoryFrame.h"
#include "statutory/u_sped.h"

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/MaskEdit.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/MainMenu.h"
#include "platform/Dialogs.h"

#include "EcdFixture.h"
#include "support/Session.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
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
#include <unistd.h>

using namespace statutory;
using namespace testsupport;

namespace {

// Compared with the whole list of recorded messages, so a run that says anything besides this
// fails.
const QString Success = QStringLiteral("Fim do Processo. Arquivo SPED gerado com Sucesso!");

class EcdForm : public ::testing::Test
{
protected:
    // The order matters: the books exist before the company is entered, and the company is current
    // before the form is constructed, since the first test finds the municipality and registration
    // already filled. The window must be exposed because the tests move and check keyboard focus.
    void SetUp() override
    {
        buildEcdBooks(c());
        c().exec(QStringLiteral("UPDATE CTBEMPR2 SET E_NO=?, E_CGC=? WHERE E_CO=?"),
                 {QStringLiteral("EMPRESA TESTE LTDA"), QStringLiteral("12.345.678/0001-95"), QStringLiteral("001")});
        session.switchCompany(QStringLiteral("001"));
        form = std::make_unique<TT_sped>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Sends the runs to the temporary folder, which the tests then list and read.
        form->frame->diretor->setText(out.path());
    }

    Connection& c() { return session.connection(); }

    // Types the year and leaves the field, which fires its exit.
    void typeYear(const QString& year)
    {
        form->exercicio->setFocus();
        form->exercicio->clear();
        QTest::keyClicks(form->exercicio, year);
        // Focus has to go to another field for the year to count as left; the events are then
        // processed so that callers can check the result at once.
        form->livro->setFocus();
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the form goes first, while the session, its
    // database and the recorder still exist.
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    QTemporaryDir out;
    std::unique_ptr<TT_sped> form;
};

} // namespace

TEST_F(EcdForm, YearExitFillsThePeriodAndTheBookData)
{
    // The 2021 row must fill the book number and documents, the 2020 row the fields of the
    // previous year. The two rows share no filled value, so a mix-up of years would show.
    SaveSpedDocs(c(), QStringLiteral("001"), 2021, {QStringLiteral("12"), QStringLiteral("001"), QString(), QString()});
    SaveSpedDocs(c(),
                 QStringLiteral("001"),
                 2020,
                 {QStringLiteral("11"), QStringLiteral("009"), QStringLiteral("010"), QString()});
    EXPECT_EQ(form->frame->municipio->text(), QStringLiteral("4205407"));
    EXPECT_EQ(form->reg1->text(), QStringLiteral("42200012345"));
    EXPECT_EQ(form->reg2->text(), QStringLiteral("03/05/2010"));
    // The company's data alone does not open the button; a year is needed too.
    EXPECT_FALSE(form->frame->Processar->isEnabled());

    typeYear(QStringLiteral("2021"));
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(form->frame->com1->text(), QStringLiteral("01/01/2021"));
    EXPECT_EQ(form->frame->com2->text(), QStringLiteral("31/12/2021"));
    EXPECT_EQ(form->frame->arquivo->text(), QStringLiteral("ECD_001_2021.TXT"));
    EXPECT_EQ(form->pco_sped->text(), QStringLiteral("001"));
    EXPECT_TRUE(form->frame->Processar->isEnabled());
    EXPECT_EQ(form->livro->text(), QStringLiteral("12"));
    EXPECT_EQ(QStringList({form->doc1->text(), form->doc2->text(), form->doc3->text()}),
              QStringList({QStringLiteral("001"), QString(), QString()}));
    EXPECT_EQ(QStringList({form->doc1_ant->text(), form->doc2_ant->text(), form->doc3_ant->text()}),
              QStringList({QStringLiteral("009"), QStringLiteral("010"), QString()}));

    // Without a municipality the button stays disabled, and nothing is said.
    form->frame->municipio->clear();
    typeYear(QStringLiteral("2021"));
    EXPECT_TRUE(rec->texts().isEmpty());
    EXPECT_FALSE(form->frame->Processar->isEnabled());
    // The year was still accepted: the missing municipality holds back the button, not the file
    // name.
    EXPECT_EQ(form->frame->arquivo->text(), QStringLiteral("ECD_001_2021.TXT"));

    // A year that does not exist, and one whose plan does not.
    insertYear(c(), {QStringLiteral("001"), 2022, QStringLiteral("999")});
    // 2030 has no row at all. 2022 was just inserted with plan 999, so the year is found and the
    // search for its plan fails, which gives the other message.
    const std::pair<QString, QString> refused[] = {
        {QStringLiteral("2030"), QStringLiteral("Exercício Contabil não encontrado.")},
        {QStringLiteral("2022"), QStringLiteral("Plano de Contas não encontrado !")},
    };
    for (const auto& [year, message] : refused) {
        rec->clear();
        typeYear(year);
        EXPECT_EQ(rec->texts(), QStringList({message}));
        // A refused year empties its own field and also what the accepted 2021 had filled in
        // before.
        EXPECT_TRUE(form->exercicio->text().isEmpty());
        EXPECT_TRUE(form->pco_sped->text().isEmpty());
        // An empty date field may still show the slashes of its mask, so they and the blanks are
        // taken out before the test for emptiness.
        EXPECT_TRUE(form->frame->com1->text().remove(QLatin1Char('/')).trimmed().isEmpty());
        EXPECT_FALSE(form->frame->Processar->isEnabled());
    }
}

TEST_F(EcdForm, GenerationWritesTheFileAndKeepsTheBookData)
{
    // Only the previous year has book data, so the 2021 row read after the run can only come from
    // the run itself.
    SaveSpedDocs(c(), QStringLiteral("001"), 2020, {QStringLiteral("3"), QStringLiteral("005"), QString(), QString()});
    typeYear(QStringLiteral("2021"));
    form->livro->setText(QStringLiteral("7"));
    form->doc1->setText(QStringLiteral("001"));
    // A click, and closing the form, while the run processes its events are refused.
    bool clickedDuringRun = false;
    // The progress bar changes while the run is working, which gives a moment to interfere. The
    // flag limits this to one attempt and later proves that the attempt took place during a run.
    QObject::connect(form->frame->status, &QProgressBar::valueChanged, form.get(), [&] {
        if (!clickedDuringRun && form->frame->running()) {
            clickedDuringRun = true;
            form->frame->Processar->click();
            form->close();
            form->reject();
        }
    });
    form->frame->Processar->click();
    EXPECT_TRUE(clickedDuringRun);
    EXPECT_TRUE(form->isVisible());
    // A second run started by the inner click would have added a second message.
    EXPECT_EQ(rec->texts(), QStringList({Success}));
    // The complete file of the fixture year, as the generation writes it at the default layout.
    QFile written(QDir(out.path()).filePath(QStringLiteral("ECD_001_2021.TXT")));
    QFile golden(QStringLiteral(STATUTORY_GOLDEN_DIR "/ecd-index8-year.txt"));
    // Asserted, because two files that both failed to open would read as equal empty contents.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), golden.readAll());
    EXPECT_TRUE(form->frame->erros->isVisible());
    // The warning about an account is listed on the form but does not prevent the success message.
    EXPECT_TRUE(form->frame->erros->toPlainText().contains(QLatin1String("Verifique Conta: 1003")));
    EXPECT_TRUE(form->frame->status0->text().isEmpty());
    EXPECT_EQ(ReadSpedDocs(c(), QStringLiteral("001"), 2021),
              SpedDocsRow({QStringLiteral("7"), QStringLiteral("001"), QString(), QString()}));

    rec->clear();
    // Only the book number changes, from 7 to 8. The file of the first run is already in the
    // folder and is replaced without a question.
    form->livro->setText(QStringLiteral("8"));
    form->frame->Processar->click();
    EXPECT_EQ(rec->texts(), QStringList({Success}));
    EXPECT_EQ(ReadSpedDocs(c(), QStringLiteral("001"), 2021),
              SpedDocsRow({QStringLiteral("8"), QStringLiteral("001"), QString(), QString()}));
    // The second run must update the row of this company and year, not add another.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM SPED_DOCS WHERE SD_EMP=? AND SD_ANO=?"),
                         {QStringLiteral("001"), 2021})
                  .toInt(),
              1);
}

TEST_F(EcdForm, RefusalsWriteNothing)
{
    typeYear(QStringLiteral("2021"));
    form->livro->setText(QStringLiteral("7"));
    // A folder without write permission refuses new files, except to the superuser, who ignores
    // permissions; /proc refuses them even then.
    QTemporaryDir locked;
    QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString unwritable = geteuid() == 0 ? QStringLiteral("/proc") : locked.path();
    // Each case spoils one input of an otherwise valid form. The two bad file names would lead out
    // of the chosen folder, by a parent path or by a drive. A null focus means that the focus is
    // not checked.
    struct Case
    {
        std::function<void()> change;
        QString message; // the whole message, or its start
        QWidget* focus;
    } cases[] = {
        {[&] { form->livro->clear(); },
         QStringLiteral("Indique o número de ordem do instrumento de escrituração."),
         form->livro},
        {[&] { form->reg1->clear(); }, QStringLiteral("Registro na Junta Comercial não informado."), nullptr},
        {[&] { form->ins1->setCurrentIndex(form->ins1->findText(QStringLiteral("RJ Rio de Janeiro"))); },
         QStringLiteral("Código da instituição responsável pelo cadastramento da empresa não informado"),
         nullptr},
        {[&] { form->frame->arquivo->setText(QStringLiteral("../ECD.TXT")); },
         QStringLiteral("Nome de arquivo inválido"),
         form->frame->arquivo},
        {[&] { form->frame->arquivo->setText(QStringLiteral("C:ECD.TXT")); },
         QStringLiteral("Nome de arquivo inválido"),
         form->frame->arquivo},
        {[&] { form->frame->diretor->setText(unwritable); },
         QStringLiteral("Não foi possível gravar o arquivo %1")
             .arg(QDir(unwritable).filePath(QStringLiteral("ECD_001_2021.TXT"))),
         nullptr},
    };
    for (const Case& k : cases) {
        TT_sped& f = *form;
        // Every field that a case may change is set back first, so each click meets exactly one
        // wrong input and the order of the cases does not matter.
        f.livro->setText(QStringLiteral("7"));
        f.reg1->setText(QStringLiteral("42200012345"));
        f.ins1->setCurrentIndex(f.ins1->count() - 1);
        f.frame->arquivo->setText(QStringLiteral("ECD_001_2021.TXT"));
        f.frame->diretor->setText(out.path());
        k.change();
        rec->clear();
        f.frame->Processar->click();
        // Asserted, since the next check takes the first message.
        ASSERT_EQ(rec->texts().size(), 1) << k.message.toStdString();
        EXPECT_TRUE(rec->texts().first().startsWith(k.message)) << rec->texts().first().toStdString();
        if (k.focus) {
            EXPECT_TRUE(k.focus->hasFocus()) << k.message.toStdString();
        }
        // Hidden files are listed too, so a temporary file left behind would be noticed.
        EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << k.message.toStdString();
        EXPECT_FALSE(QFile::exists(QDir(unwritable).filePath(QStringLiteral("ECD_001_2021.TXT"))));
        EXPECT_EQ(countRows(c(), QStringLiteral("SPED_DOCS")), 0) << k.message.toStdString();
    }
    // Gives the folder its write permission back before it is removed.
    QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(EcdForm, ListsDecideWhichFieldsAreOpen)
{
    EXPECT_TRUE(form->frame->com1->isReadOnly());
    EXPECT_FALSE(form->ins2->isEnabled());
    EXPECT_FALSE(form->for1->isEnabled());
    EXPECT_EQ(form->lay1->currentText(), QStringLiteral("Layout 9.00 A partir do Ano-Calendário 2021"));
    EXPECT_EQ(form->ins1->currentText(), QStringLiteral("00 Sem inscrição cadastral em outra entidade"));

    // The handler is called directly after the index is set, so the checks do not depend on which
    // signal of the list is connected to it.
    form->lay2a->setCurrentIndex(1);
    form->lay2aClick();
    EXPECT_FALSE(form->frame->com1->isReadOnly());
    form->lay2a->setCurrentIndex(2);
    form->lay2aClick();
    EXPECT_TRUE(form->frame->com1->isReadOnly());
    // The read-only period also gets its own background colour, so the colour must follow the
    // state.
    EXPECT_EQ(form->frame->com1->palette().color(QPalette::Base), QColor(255, 255, 210));

    // The first institution opens the second field; the last entry of the list closes it again.
    form->ins1->setCurrentIndex(0);
    form->ins1Click();
    EXPECT_TRUE(form->ins2->isEnabled());
    form->ins1->setCurrentIndex(form->ins1->count() - 1);
    form->ins1Click();
    EXPECT_FALSE(form->ins2->isEnabled());
}

TEST(EcdMenu, TheMenuItemOpensTheFormModally)
{
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    registerStatutoryForms();
    QStringList modal;
    // Stands in for the modal run: it notes the form's name and rejects it at once, so the test
    // does not wait for a user.
    frame::setModalRunnerForTests([&](QWidget* form) {
        modal.append(form->objectName());
        static_cast<QDialog*>(form)->reject();
    });
    // Triggering a disabled action does nothing, so the menu's availability is brought up to date
    // after the forms are registered.
    session.main().refreshMenuAvailability();
    QAction* action = session.main().menuAction(QStringLiteral("SPEDContabilFiscal1"));
    ASSERT_NE(action, nullptr);
    action->trigger();
    // The runner and the form registry outlive this test, so both are put back for the tests that
    // follow.
    frame::setModalRunnerForTests({});
    frame::unregisterForm(QStringLiteral("TT_sped"));
    EXPECT_EQ(modal, QStringList({QStringLiteral("TT_sped")}));
}
