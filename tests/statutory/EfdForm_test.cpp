/*
 * Drives the TT_sped3 form through its own widgets, with typed dates and mouse clicks, against a
 * database filled by buildEfdBooks, and checks the file it writes, its totals, its error list and
 * the dialogs it shows. Each test gets its own database, logged-in session, dialog recorder and
 * temporary output folder from the fixture. The path is the same in each run: point diretor at a
 * folder, type the period, press Processar, then compare the recorded messages and the folder's
 * contents. The dates must come before the click, because Processar stays disabled until the
 * period is filled.
 */
#include "statutory/StatutoryForms.h"
#include "statutory/StatutoryFrame.h"
#include "statutory/u_sped3.h"

#include "controls/Data.h"
#include "controls/MaskEdit.h"
#include "controls/XStringGrid.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"

#include "EfdFixture.h"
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
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

using namespace statutory;
using namespace testsupport;

namespace {

// Compared as the whole list of recorded dialogs, so a run that ends well but shows one more
// message fails too.
const QString Success = QStringLiteral("Fim do Processo. Arquivo SPED-EFD gerado com Sucesso!");

class EfdForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The books go in through the session's connection, and company 001 is made current before
        // a test opens a form.
        buildEfdBooks(c());
        session.switchCompany(QStringLiteral("001"));
    }

    Connection& c() { return session.connection(); }

    // Opens the form outside the menu and hands it to the test, which owns it. The waits are
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
    std::unique_ptr<TT_sped3> openForm()
    {
        auto form = std::make_unique<TT_sped3>();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        // The window has to be active, not just visible: focus changes reach widgets of the active
        // window, and typeDate counts on them.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->frame->diretor->setText(out.path());
        return form;
    }

    // Types into a date edit and leaves it, which fires its exit.
    static void typeDate(TDataEdit* edit, const QString& text, QWidget* next)
    {
        // Clears what an earlier period left, so the digits are not mixed with the old date. An
        // empty text types nothing and leaves the edit blank, which is how a missing due date is
        // made.
        edit->clear();
        edit->setFocus();
        // Just the digits are sent: "01/03/2024" is typed as 01032024.
        QTest::keyClicks(edit, QString(text).remove(QLatin1Char('/')));
        next->setFocus();
        QCoreApplication::processEvents();
    }

    // Types start, end and due date in the order a user would. The combo fin takes part merely as
    // a place for the focus to go, so that com2 and venc are both left and run their exits.
    static void typePeriod(TT_sped3& form, const QString& start, const QString& end, const QString& due)
    {
        typeDate(form.frame->com1, start, form.frame->com2);
        typeDate(form.frame->com2, end, form.fin);
        typeDate(form.venc, due, form.fin);
    }

    QString path(const QString& name) const { return QDir(out.path()).filePath(name); }
    // Hidden files are listed too, so a temporary file left behind under a dotted name would show.
    // QDir sorts by name by default, which keeps comparisons with a fixed list stable.
    QStringList files() const { return QDir(out.path()).entryList(QDir::Files | QDir::Hidden); }

    // The order matters: session is built from db, so db must be declared first, and it is
    // destroyed after the session that uses it.
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    QTemporaryDir out;
};

} // namespace

// From the menu, as the user does: the form opens modally and writes the golden file of each month
// of the fixture, March with the documents it lists and May with every model the file sorts apart.
TEST_F(EfdForm, FromTheMenuTheUserWritesTheGoldenFiles)
{
    struct Case
    {
        const char* start;
        const char* end;
        const char* due;
        const char* file;
        const char* totals[4]; // entries' base and rate difference, exits' base and ICMS
        // The complete text of the error list; an empty string means the list must stay hidden.
        const char* errors;
    };
    const Case cases[] = {
        {"01/03/2024",
         "31/03/2024",
         "10/04/2024",
         "SPED_EFD_0324.TXT",
         {"750.00", "72.50", "3,155.01", "499.20"},
         "Saída 505 de 25/03/2024: o cliente C-0009 não tem cadastro na empresa; o documento não foi gravado no "
         "arquivo.\nEntrada 300 de 20/03/2024 do fornecedor A-0003: o CFOP 1556 não está cadastrado; a natureza da "
         "operação não foi informada no registro C170."},
        {"01/05/2024", "31/05/2024", "10/06/2024", "SPED_EFD_0524.TXT", {"0.00", "0.00", "1,350.00", "195.00"}, ""},
    };
    // Needed before the menu is used, so that the action finds the form; TT_sped3 is unregistered
    // again at the end of the test.
    registerStatutoryForms();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        const QString fileName = QString::fromLatin1(k.file);
        QStringList shown;
        TT_sped3* opened = nullptr;
        // Takes the place of the modal loop and runs inside action->trigger(), which is why it can
        // capture the locals by reference. A failed ASSERT in here leaves just the lambda, so
        // shown and opened are checked again after the trigger.
        frame::setModalRunnerForTests([&](QWidget* widget) {
            shown.append(widget->objectName());
            auto* form = qobject_cast<TT_sped3*>(widget);
            ASSERT_NE(form, nullptr);
            opened = form;
            form->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form));
            EXPECT_EQ(form->windowTitle(),
                      QStringLiteral("Sistema Público de Escrituração Digital - SPED Fiscal - EFD"));
            EXPECT_EQ(form->frame->municipio->text(), QStringLiteral("3304557"));
            // No date has been typed yet; the same button is expected enabled once typePeriod has
            // run.
            EXPECT_FALSE(form->frame->Processar->isEnabled());
            form->frame->diretor->setText(out.path());
            typePeriod(*form, QString::fromLatin1(k.start), QString::fromLatin1(k.end), QString::fromLatin1(k.due));
            EXPECT_TRUE(form->frame->Processar->isEnabled());
            EXPECT_EQ(form->frame->arquivo->text(), fileName);
            EXPECT_FALSE(form->frame->erros->isVisible());
            QTest::mouseClick(form->frame->Processar, Qt::LeftButton);
            EXPECT_EQ(form->frame->guia->text(), QStringLiteral("REGISTRO TIPO 9001 (Abertura do Bloco 9)"));
            // Value equal to maximum means the bar ran to its end, while guia still names the last
            // record reported.
            EXPECT_EQ(form->frame->status->maximum(), 33);
            EXPECT_EQ(form->frame->status->value(), 33);
            // The totals of the run: the entries' rate difference, the exits' base and ICMS.
            EXPECT_EQ(form->totais->cell(0, 1), QStringLiteral("ENTRADAS"));
            // cell takes the column first, then the row. For March, 750.00 sits in column 1 and
            // 72.50 in column 2 of row 1, the entries; 3,155.01 and 499.20 fill the same columns
            // of row 2, the exits.
            EXPECT_EQ(form->totais->cell(1, 1), QString::fromLatin1(k.totals[0]));
            EXPECT_EQ(form->totais->cell(2, 1), QString::fromLatin1(k.totals[1]));
            EXPECT_EQ(form->totais->cell(0, 2), QStringLiteral("SAÍDAS"));
            EXPECT_EQ(form->totais->cell(1, 2), QString::fromLatin1(k.totals[2]));
            EXPECT_EQ(form->totais->cell(2, 2), QString::fromLatin1(k.totals[3]));
            // What the file lacks or leaves out is listed for the user to complete.
            const QString errors = QString::fromUtf8(k.errors);
            EXPECT_EQ(form->frame->erros->isVisible(), !errors.isEmpty());
            if (!errors.isEmpty()) {
                EXPECT_EQ(form->frame->erros->toPlainText(), errors);
            }
            // Closing through Sair ends the form's work inside the runner. From here on opened is
            // just compared with null and not dereferenced.
            QTest::mouseClick(form->Sair, Qt::LeftButton);
            EXPECT_FALSE(form->isVisible());
        });
        // Refreshes the menu after the registration and before the trigger, since a disabled
        // QAction ignores trigger().
        session.main().refreshMenuAvailability();
        QAction* action = session.main().menuAction(QStringLiteral("SPEDFiscalEFD1"));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().remove(QLatin1Char('&')), QStringLiteral("SPED Fiscal - EFD"));
        action->trigger();
        // Removes the runner before the captured locals of this round go out of scope.
        frame::setModalRunnerForTests({});
        EXPECT_EQ(shown, QStringList {QStringLiteral("TT_sped3")});
        EXPECT_NE(opened, nullptr);

        EXPECT_EQ(rec->texts(), QStringList {Success});
        // The recorder lives as long as the test, so without this the May run would see March's
        // message as well.
        rec->clear();
        const QByteArray golden = fileBytes(QStringLiteral(STATUTORY_GOLDEN_DIR "/") + fileName);
        // Stops here if the golden file is missing or empty; otherwise an empty output could match
        // it.
        ASSERT_FALSE(golden.isEmpty());
        const QByteArray written = fileBytes(path(fileName));
        // Compared first as text, to give a readable difference on failure, then as raw bytes.
        // Latin-1 maps each byte to one character, so nothing is lost in the first comparison.
        EXPECT_EQ(QString::fromLatin1(written), QString::fromLatin1(golden));
        EXPECT_EQ(written, golden);
        EXPECT_TRUE(files().contains(fileName));
    }
    frame::unregisterForm(QStringLiteral("TT_sped3"));
    // Both months are still there: the May run did not remove March's file, and no other file was
    // left in the folder.
    EXPECT_EQ(files(), (QStringList {QStringLiteral("SPED_EFD_0324.TXT"), QStringLiteral("SPED_EFD_0524.TXT")}));
}

// Fixes the state before any input: the two choices of fin, the read-only file name, and a 3 by 3
// grid whose fixed row 0 has no text and whose figures start at 0.00 instead of blank.
TEST_F(EfdForm, ControlsAsTheFormOpens)
{
    auto form = openForm();
    EXPECT_EQ(form->fin->count(), 2);
    EXPECT_EQ(form->fin->currentText(), QStringLiteral("0 - Remessa do arquivo original"));
    EXPECT_EQ(form->fin->itemText(1), QStringLiteral("1 - Remessa do arquivo substituto"));
    EXPECT_TRUE(form->frame->arquivo->isReadOnly());
    EXPECT_EQ(form->Sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(form->frame->Processar->text(), QStringLiteral("&Processar"));
    EXPECT_EQ(form->totais->columnCount(), 3);
    EXPECT_EQ(form->totais->rowCount(), 3);
    EXPECT_EQ(form->totais->fixedRows(), 1);
    EXPECT_EQ(form->totais->cell(0, 1), QStringLiteral("ENTRADAS"));
    EXPECT_EQ(form->totais->cell(0, 2), QStringLiteral("SAÍDAS"));
    for (int row = 1; row <= 2; ++row) {
        for (int col = 1; col <= 2; ++col)
            EXPECT_EQ(form->totais->cell(col, row), QStringLiteral("0.00"));
    }
    for (int col = 0; col < 3; ++col)
        EXPECT_TRUE(form->totais->cell(col, 0).isEmpty());
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// Runs several periods through one form. Each rejected row breaks a single rule, so the message
// shown can be tied to it: the fourth runs from the first day of a month to the last day of
// another, and fails just because 2020 and 2021 differ. Its name, SPED_EFD_0121.TXT, shows that
// month and year come from the end date.
TEST_F(EfdForm, ChecksInOrderAndTheNameOfTheEndDate)
{
    auto form = openForm();
    struct Case
    {
        const char* start;
        const char* end;
        const char* due;
        const char* name;    // the name the exit gives
        // Null marks the row that must succeed.
        const char* message; // the one message of Processar
    };
    const Case cases[] = {
        {"01/01/2024", "31/01/2024", "10/02/2024", "SPED_EFD_0124.TXT", nullptr},
        {"01/01/2024", "30/01/2024", "10/02/2024", "SPED_EFD_0124.TXT", "Data Final deverá ser o último dia do mês"},
        {"02/01/2024",
         "31/01/2024",
         "10/02/2024",
         "SPED_EFD_0124.TXT",
         "Data Inicial deverá ser o primeiro dia do mês"},
        {"01/12/2020", "31/01/2021", "10/02/2021", "SPED_EFD_0121.TXT", "Período deve pertencer ao mesmo exercício"},
        {"01/03/2021", "31/03/2021", "", "SPED_EFD_0321.TXT", "Vencimento da Obrigação deverá ser preenchido."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.end);
        // The accepted first row writes a file; it has to go before the next row can show that a
        // refused period writes none.
        for (const QString& f : files())
            QFile::remove(path(f));
        form->venc->clear();
        typePeriod(*form, QString::fromLatin1(k.start), QString::fromLatin1(k.end), QString::fromLatin1(k.due));
        EXPECT_EQ(form->frame->arquivo->text(), QString::fromLatin1(k.name));
        // A wrong period still enables the button; the rules are checked on the click.
        ASSERT_TRUE(form->frame->Processar->isEnabled());
        rec->clear();
        QTest::mouseClick(form->frame->Processar, Qt::LeftButton);
        if (!k.message) {
            EXPECT_EQ(rec->texts(), QStringList {Success});
            EXPECT_EQ(files(), QStringList {QString::fromLatin1(k.name)});
            continue;
        }
        EXPECT_EQ(rec->texts(), QStringList {QString::fromUtf8(k.message)});
        EXPECT_TRUE(files().isEmpty());
    }
    // The last row had no due date. typePeriod left the focus on fin, so finding it on venc shows
    // that the refusal sent the user to the field to fill.
    EXPECT_TRUE(form->venc->hasFocus());
    // Without both dates nothing can start.
    form->frame->com2->clear();
    // Called directly because clear() moves no focus and so fires no exit. With the start date
    // still filled, the empty end date alone must disable the button.
    form->com1Exit();
    EXPECT_FALSE(form->frame->Processar->isEnabled());
}

// Switching the company and pressing Processar at once writes the new company's identity.
TEST_F(EfdForm, ACompanySwitchWritesTheNewCompanysIdentity)
{
    auto form = openForm();
    typePeriod(*form, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"), QStringLiteral("10/04/2024"));
    QComboBox* companies = form->frame->todas_as_empresas;
    const int other = companies->findText(QStringLiteral("002"), Qt::MatchStartsWith);
    ASSERT_GE(other, 0);
    companies->setCurrentIndex(other);
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the signal is
    // sent by hand.
    emit companies->activated(other);
    // The leading :: reaches the global function; a plain session would be the fixture's member.
    EXPECT_EQ(::session().CurrentCompany, QStringLiteral("002"));
    EXPECT_EQ(form->frame->municipio->text(), QStringLiteral("3550308"));
    QTest::mouseClick(form->frame->Processar, Qt::LeftButton);
    EXPECT_EQ(rec->texts(), QStringList {Success});
    const QStringList lines = statutoryFileLines(path(QStringLiteral("SPED_EFD_0324.TXT")));
    // Guards the indexed reads below, which would otherwise go past the end of a short file.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(
        lines[0],
        QStringLiteral("|0000|018|0|01032024|31032024|OUTRA EMPRESA|99888777000166||SP|220000000|3550308|||A|1|"));
    EXPECT_EQ(lines[2],
              QStringLiteral(
                  "|0005|OUTRA EMPRESA|01310100|AVENIDA PAULISTA|1000||BELA VISTA|1155556666||outra@empresa.com.br|"));
    // Company 002 has no books: no participants, natures, unit, item or observation, no documents.
    EXPECT_EQ(lines.indexOf(QStringLiteral("|0990|5|")), 4);
    EXPECT_TRUE(lines.contains(QStringLiteral("|C001|1|")));
    EXPECT_EQ(form->totais->cell(1, 2), QStringLiteral("0.00"));
}

TEST_F(EfdForm, FailuresShowTheirMessageAndLeaveNoFile)
{
    auto form = openForm();
    typePeriod(*form, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"), QStringLiteral("10/04/2024"));
    QTemporaryDir locked;
    QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Root is not held back by permission bits, so the locked folder would be writable for it;
    // /proc refuses new files even to root.
    const QString unwritable = geteuid() == 0 ? QStringLiteral("/proc") : locked.path();
    form->frame->diretor->setText(unwritable);
    QTest::mouseClick(form->frame->Processar, Qt::LeftButton);
    const QString target = QDir(unwritable).filePath(QStringLiteral("SPED_EFD_0324.TXT"));
    ASSERT_EQ(rec->texts().size(), 1);
    // Just the start is compared, so whatever follows the path in the message is left open.
    EXPECT_TRUE(rec->texts().first().startsWith(QStringLiteral("Não foi possível gravar o arquivo %1").arg(target)))
        << rec->texts().first().toStdString();
    EXPECT_FALSE(QFile::exists(target));
    QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A database error while the lines are built: the handler's messages, the earlier file kept.
    form->frame->diretor->setText(out.path());
    // Puts a recognisable file under the name the run will use, to show that a failed run neither
    // truncates nor replaces it.
    QFile earlier(path(QStringLiteral("SPED_EFD_0324.TXT")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("anterior\r\n");
    earlier.close();
    // Makes a query fail during the run while the form, already open, still holds a valid period.
    c().exec(QStringLiteral("DROP TABLE PROENDER"));
    rec->clear();
    QTest::mouseClick(form->frame->Processar, Qt::LeftButton);
    const QStringList shown = rec->texts();
    // Two messages are expected, and the text of the first is fixed.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.first(), QStringLiteral("ATENÇÃO\r\n\r\nOperação inválida !\r\nRegistro possui dependências."));
    EXPECT_EQ(fileBytes(path(QStringLiteral("SPED_EFD_0324.TXT"))), QByteArray("anterior\r\n"));
    // Nothing else may remain in the folder, such as a half-written file under another name.
    EXPECT_EQ(files(), QStringList {QStringLiteral("SPED_EFD_0324.TXT")});
    EXPECT_TRUE(form->frame->guia->text().isEmpty());
    // The failure must also reset the run's state: the progress text is blank and the frame no
    // longer counts as running.
    EXPECT_FALSE(form->frame->running());
}

// A supplier's code that is also a client's: the file is written, and the error list names the
// code with both names so that the user can tell the registers apart.
TEST_F(EfdForm, ACodeSharedByASupplierAndAClientIsShownInTheErrorList)
{
    insertEfdClient(c(),
                    {QStringLiteral("A-0001"),
                     QStringLiteral("CONSTRUÇÕES DO PORTO LTDA"),
                     QStringLiteral("J"),
                     QString(),
                     QStringLiteral("33.111.222/0001-09"),
                     QString()});
    // Dated 13/05/2024, inside the period typed below, so the client with the shared code has a
    // document in the file and must be listed as a participant.
    insertEfdExit(c(),
                  {QDate(2024, 5, 13),
                   "A-0001",
                   "810",
                   100.00,
                   100.00,
                   18,
                   18.00,
                   "55",
                   "5102",
                   "N",
                   "33240512345678000195550010000008101000008100"});
    auto form = openForm();
    typePeriod(*form, QStringLiteral("01/05/2024"), QStringLiteral("31/05/2024"), QStringLiteral("10/06/2024"));
    QTest::mouseClick(form->frame->Processar, Qt::LeftButton);
    // The clash is reported in the error list and does not stop the run, so the success message is
    // still the only dialog.
    EXPECT_EQ(rec->texts(), QStringList {Success});
    const QStringList lines = statutoryFileLines(path(QStringLiteral("SPED_EFD_0524.TXT")));
    // Two 0150 records carry the code, one for the supplier and one for the client; neither
    // replaces the other.
    EXPECT_EQ(linesOfType(lines, "0150").filter(QStringLiteral("|0150|A-0001|")).size(), 2);
    EXPECT_TRUE(form->frame->erros->isVisible());
    EXPECT_EQ(form->frame->erros->toPlainText(),
              QStringLiteral("Participante A-0001: o código é do fornecedor INDÚSTRIA PAULISTA S/A e do cliente "
                             "CONSTRUÇÕES DO PORTO LTDA; o registro 0150 o informa duas vezes e os documentos não "
                             "dizem qual deles é. Dê outro código a um dos dois."));
}
