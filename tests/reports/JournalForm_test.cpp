#include "reports/U_diario.h"

#include "controls/CharEdit.h"
#include "controls/MaskEdit.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "platform/DatabaseErrors.h"
#include "platform/Dialogs.h"
#include "reports/ReportForms.h"

#include "JournalBooks.h"
#include "PlacedText.h"
#include "StateRegistrations.h"
#include "support/Builders.h"
#include "support/Session.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace reports;
using namespace testsupport;

namespace {

class JournalFormTest : public ::testing::Test
{
protected:
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    // Raw printing copies the spool file to a route of at most 30 characters.
    QTemporaryDir folder {QStringLiteral("/tmp/dgXXXXXX")};
    std::unique_ptr<Tctb_diario> form;
    QList<report::PrintChoices> runs;
    QList<report::PageModel> models;

    void SetUp() override
    {
        Connection& c = session.connection();
        insertJournalAccounts(c);
        buildTwoMonthsJournal(c);
        insertYear(c, {JournalCompany, 2024, QStringLiteral("000")});
        SessionState& s = ::session();
        s.ExeDir = folder.path();
        s.PrinterMode = QStringLiteral("1");
        s.PrinterRoute = folder.filePath(QStringLiteral("r"));
        s.PageLength = 56;
        s.PageBreakMarker = QStringLiteral("[FF]");
        registers::ReportDialog::setReportRunnerForTests(
            [this](report::ReportForm& f, const report::PrintChoices& choices) {
                runs.append(choices);
                f.report().firstPageNumber = choices.firstPageNumber;
                models.append(f.report().layout());
            });
        form = std::make_unique<Tctb_diario>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override { registers::ReportDialog::setReportRunnerForTests({}); }

    // Enters the edit, types and leaves it for the book number, which has no exit handler.
    void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        form->numero->setFocus(Qt::TabFocusReason);
    }

    QStringList messages() { return rec->texts(); }

    // Prints the text journal to the raw route and returns the spool file.
    QByteArray printText()
    {
        form->tipo_imp->setCurrentIndex(1);
        form->imprimir->click();
        return spoolBytes(folder.filePath(QStringLiteral("CTB_TESTE.009")));
    }
};

} // namespace

TEST_F(JournalFormTest, YearAndMonthFields)
{
    Connection& c = session.connection();
    insertYear(c, {JournalCompany, 2023, QStringLiteral("000"), QStringLiteral("AB"), QString()});
    insertYear(c, {JournalCompany, 2022, QStringLiteral("000"), QStringLiteral("FE"), QStringLiteral("FE")});
    insertYear(c, {JournalCompany, 2021, QString()});
    EXPECT_FALSE(form->imprimir->isEnabled());

    type(form->exerc, QStringLiteral("2019"));
    EXPECT_EQ(messages(), QStringList({QStringLiteral("Exercício Contabil não encontrado...")}));
    EXPECT_TRUE(form->exerc->text().isEmpty());
    EXPECT_FALSE(form->visualizar->isEnabled());

    // A year without a plan keeps both buttons disabled and says nothing.
    rec->clear();
    type(form->exerc, QStringLiteral("2021"));
    EXPECT_EQ(messages(), QStringList());
    EXPECT_FALSE(form->imprimir->isEnabled());
    EXPECT_FALSE(form->visualizar->isEnabled());

    ::session().CurrentPlan = QStringLiteral("999");
    type(form->exerc, QStringLiteral("2024"));
    EXPECT_EQ(form->pco->text(), QStringLiteral("000"));
    EXPECT_EQ(::session().CurrentPlan.text(), QStringLiteral("000"));
    EXPECT_TRUE(form->imprimir->isEnabled());
    EXPECT_TRUE(form->visualizar->isEnabled());

    const struct
    {
        const char* year;
        const char* typed;
        const char* kept;
        bool refused;
    } months[] = {
        {"2024", "13", "", true},
        {"2024", "00", "", true},
        {"2024", "2", "02", false},
        {"2023", "03", "", true},    // a year without month rows
        {"2022", "05", "05", false}, // closed months print
    };
    for (const auto& m : months) {
        type(form->exerc, QString::fromLatin1(m.year));
        for (TTextEdit* edit : {form->mesi, form->mesf}) {
            rec->clear();
            type(edit, QString::fromLatin1(m.typed));
            EXPECT_EQ(edit->text(), QString::fromLatin1(m.kept)) << m.year << "/" << m.typed;
            EXPECT_EQ(messages(),
                      m.refused ? QStringList({QStringLiteral("Mes Contabil não encontrado...")}) : QStringList())
                << m.year << "/" << m.typed;
        }
    }

    // A closed year prints.
    type(form->exerc, QStringLiteral("2022"));
    ASSERT_TRUE(form->imprimir->isEnabled());
    form->imprimir->click();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].destination, report::Destination::Printer);
}

TEST_F(JournalFormTest, FirstPageNumbers)
{
    type(form->exerc, QStringLiteral("2024"));
    const struct
    {
        const char* typed;
        int graphic;
        const char* text;
        int textFirst;
    } cases[] = {
        {"", 2, "Folha: 0001", 1},
        {"1", 1, "Folha: 0001", 1},
        {"12", 12, "Folha: 0012", 12},
    };
    for (const auto& c : cases) {
        form->n_pag->clear();
        type(form->n_pag, QString::fromLatin1(c.typed));
        form->tipo_imp->setCurrentIndex(0);
        form->visualizar->click();
        ASSERT_FALSE(models.isEmpty());
        EXPECT_EQ(runs.last().destination, report::Destination::Preview);
        EXPECT_EQ(models.last().pages.first().number, c.graphic) << c.typed;
        EXPECT_EQ(
            models.last().pages.first().bandsNamed(QStringLiteral("QRBand1")).first().text(QStringLiteral("pagina")),
            QString::number(c.graphic));
        const QByteArray text = printText();
        EXPECT_TRUE(text.contains(c.text)) << c.typed;
        // The label follows the writer to the last page: January's, February's, April's and May's.
        EXPECT_EQ(form->pagi->text(), QStringLiteral("Imprimindo Página:     ") + QString::number(c.textFirst + 3));
    }
    // The raw printer got the spool file.
    EXPECT_EQ(spoolBytes(folder.filePath(QStringLiteral("r"))),
              spoolBytes(folder.filePath(QStringLiteral("CTB_TESTE.009"))));
}

// Months left empty count as January and December, in the text and in the graphic journal alike.
TEST_F(JournalFormTest, EmptyMonthsPrintTheWholeYear)
{
    type(form->exerc, QStringLiteral("2024"));
    const QByteArray text = printText();
    EXPECT_TRUE(text.contains("Periodo: 01/01 a 31/12"));
    // May's line is there, and February starts on a page of its own after January's zero total.
    EXPECT_TRUE(text.contains(" 03/05 1101 "));
    EXPECT_TRUE(text.contains("Folha: 0004"));
    form->tipo_imp->setCurrentIndex(0);
    form->imprimir->click();
    ASSERT_EQ(models.size(), 1);
    const report::PlacedBand head = models[0].pages.first().bandsNamed(QStringLiteral("QRBand1")).first();
    EXPECT_EQ(head.text(QStringLiteral("periodo")), QStringLiteral("Período: 01/01  a  31/12"));
    EXPECT_EQ(models[0].pages.first().bandsNamed(QStringLiteral("detalhes")).size(), 12);
}

TEST_F(JournalFormTest, ConsolidationBoxChangesOnlyTheGraphicJournal)
{
    type(form->exerc, QStringLiteral("2024"));
    type(form->mesi, QStringLiteral("01"));
    type(form->mesf, QStringLiteral("04"));
    const QByteArray single = printText();
    form->consolidar->setChecked(true);
    EXPECT_EQ(printText(), single);
    EXPECT_FALSE(single.contains("OUTRA FILIAL"));

    // The registrations come from the branch selected in the main window.
    Connection& c = session.connection();
    c.exec(QStringLiteral("UPDATE CTBFILIAL SET F_CGC=?, F_IES=? WHERE F_EMP=? AND F_COD=?"),
           {QStringLiteral("22.222.222/0002-22"), QStringLiteral("2222"), JournalCompany, QStringLiteral("001")});
    session.switchCompany(JournalCompany);
    form->FormActivate();
    type(form->exerc, QStringLiteral("2024"));
    form->todas_as_filiais->setCurrentIndex(1);
    emit form->todas_as_filiais->activated(1);
    EXPECT_EQ(::session().CurrentBranch.text(), QStringLiteral("001"));
    form->tipo_imp->setCurrentIndex(0);
    form->orientacao->setCurrentIndex(1);
    form->partida->setChecked(true);
    form->imprimir->click();
    ASSERT_EQ(models.size(), 1);
    const report::PageModel& m = models[0];
    EXPECT_TRUE(m.landscape);
    const report::PlacedBand head = m.pages.first().bandsNamed(QStringLiteral("QRBand1")).first();
    EXPECT_EQ(head.text(QStringLiteral("cgc")), QStringLiteral("22.222.222/0002-22"));
    EXPECT_EQ(head.text(QStringLiteral("ins")), QStringLiteral("2222"));
    EXPECT_EQ(head.text(QStringLiteral("part1")), QStringLiteral("PART"));
    QStringList branches;
    for (const report::PlacedBand& b : m.pages.first().bandsNamed(QStringLiteral("detalhes")))
        branches.append(b.text(QStringLiteral("L_FIL")));
    EXPECT_EQ(branches.count(QStringLiteral("001")), 1);
    EXPECT_EQ(branches.count(QStringLiteral("000")), 11);

    form->orientacao->setCurrentIndex(0);
    form->consolidar->setChecked(false);
    form->imprimir->click();
    ASSERT_EQ(models.size(), 2);
    EXPECT_FALSE(models[1].landscape);
    branches.clear();
    for (const report::PlacedBand& b : models[1].pages.first().bandsNamed(QStringLiteral("detalhes")))
        branches.append(b.text(QStringLiteral("L_FIL")));
    EXPECT_EQ(branches, QStringList({QStringLiteral("001")}));
}

// The head office's state registration comes from the company's register and a branch's from its
// own; a 12- or 13-digit one heads the journal whole, in either layout.
TEST_F(JournalFormTest, HeaderPrintsTheWholeStateRegistration)
{
    const auto cases = giveLongStateRegistrations(session.connection(), JournalCompany);
    session.switchCompany(JournalCompany);
    form->FormActivate();
    type(form->exerc, QStringLiteral("2024"));
    for (const BranchRegistration& k : cases) {
        form->todas_as_filiais->setCurrentIndex(k.branch);
        emit form->todas_as_filiais->activated(k.branch);
        for (const char* layout : {"Paisagem", "Retrato"}) {
            SCOPED_TRACE(std::string(k.ie) + " " + layout);
            form->orientacao->setCurrentText(QString::fromLatin1(layout));
            models.clear();
            form->imprimir->click();
            ASSERT_EQ(models.size(), 1);
            EXPECT_EQ(models[0].landscape, std::string(layout) == "Paisagem");
            const report::PlacedBand head = models[0].pages.first().bandsNamed(QStringLiteral("QRBand1")).first();
            EXPECT_EQ(head.text(QStringLiteral("cgc")), QString::fromLatin1(k.cnpj));
            EXPECT_EQ(head.text(QStringLiteral("ins")), QString::fromLatin1(k.ie));
            EXPECT_TRUE(textFitsItsBox(head, QStringLiteral("ins")));
        }
    }
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(JournalFormTest, ClosingResetsTheFields)
{
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_EQ(form->titulo->text(), QStringLiteral("DIARIO GERAL"));
    type(form->exerc, QStringLiteral("2024"));
    type(form->mesi, QStringLiteral("02"));
    type(form->mesf, QStringLiteral("03"));
    type(form->n_pag, QStringLiteral("5"));
    type(form->titulo, QStringLiteral("LIVRO"));
    type(form->numero, QStringLiteral("12"));
    QPointer<Tctb_diario> dialog = form.release();
    dialog->BitBtn2->click();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->exerc->text().isEmpty());
    EXPECT_TRUE(dialog->mesi->text().isEmpty());
    EXPECT_TRUE(dialog->mesf->text().isEmpty());
    EXPECT_TRUE(dialog->n_pag->isBlank());
    EXPECT_FALSE(dialog->CheckBox1->isChecked());
    EXPECT_EQ(dialog->titulo->text(), QStringLiteral("DIARIO GERAL"));
    EXPECT_EQ(dialog->numero->text(), QStringLiteral("12"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

// From the menu the user prints the text journal of a year: the book of the golden file, sent raw
// to the printer route with the final page-break line.
TEST_F(JournalFormTest, FromTheMenuTheUserPrintsTheTextJournal)
{
    SessionState& s = ::session();
    s.PageLength = 10;
    s.PrinterCondensedCodes = QStringLiteral("[C]");
    reports::registerReportForms();
    session.main().refreshMenuAvailability();
    QAction* action = session.main().menuAction(QStringLiteral("menu509"));
    ASSERT_NE(action, nullptr);
    action->trigger();
    QPointer<Tctb_diario> menuForm = frame::instanceOf<Tctb_diario>(QStringLiteral("Tctb_diario"));
    ASSERT_FALSE(menuForm.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menuForm.data()));
    menuForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(menuForm.data()));
    EXPECT_EQ(menuForm->windowTitle(), QStringLiteral("Emissão do Diário Geral"));
    const auto typeInto = [&menuForm](QLineEdit* edit, const char* text) {
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(edit, QString::fromLatin1(text));
        menuForm->n_pag->setFocus(Qt::TabFocusReason);
    };
    typeInto(menuForm->exerc, "2024");
    typeInto(menuForm->mesi, "1");
    typeInto(menuForm->mesf, "4");
    typeInto(menuForm->numero, "3");
    menuForm->tipo_imp->setCurrentIndex(1);
    ASSERT_TRUE(menuForm->imprimir->isEnabled());
    menuForm->imprimir->click();

    const QByteArray golden = spoolBytes(QStringLiteral(JOURNAL_GOLDEN_DIR "/journal-two-months.009"));
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(spoolBytes(folder.filePath(QStringLiteral("CTB_TESTE.009"))), golden + "[FF]\r\n");
    EXPECT_EQ(spoolBytes(folder.filePath(QStringLiteral("r"))), golden + "[FF]\r\n");
    EXPECT_EQ(rec->texts(), QStringList({QStringLiteral("Fim de impressão.")}));
    menuForm->close();
    frame::unregisterForm(QStringLiteral("Tctb_diario"));
}

// "Cancelar" pressed while a graphic journal prints stops it after the page it was pressed on: the
// PDF printed before to the same file stays as it was, no work file is left beside it, and the
// dialog stays open, its label saying at which page the print was stopped and that nothing printed.
TEST_F(JournalFormTest, CancelStopsAGraphicPrintAndKeepsTheEarlierPdf)
{
    // Enough lines in June for a few pages.
    for (int i = 0; i < 200; ++i) {
        JournalFixtureLine l;
        l.date = QDate(2024, 6, 1 + i / 10);
        l.document = QStringLiteral("%1").arg(i / 2 + 1, 3, 10, QLatin1Char('0'));
        l.sequence = i % 2 + 1;
        l.account = i % 2 ? QStringLiteral("3101") : QStringLiteral("1101");
        l.debit = i % 2 == 0;
        l.amount = Currency::fromCents(100 * (i / 2 + 1));
        l.history = QStringLiteral("VENDA %1").arg(i / 2 + 1);
        insertJournalLine(session.connection(), l);
    }
    const QString pdf = folder.filePath(QStringLiteral("diario.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QList<report::RunResult> results;
    registers::ReportDialog::setReportRunnerForTests([&](report::ReportForm& f, const report::PrintChoices& choices) {
        results.append(f.run(choices, nullptr, &printer));
    });
    type(form->exerc, QStringLiteral("2024"));
    form->tipo_imp->setCurrentIndex(0);
    form->imprimir->click();
    ASSERT_EQ(results.size(), 1);
    ASSERT_TRUE(results[0].completed);
    ASSERT_GE(results[0].pages, 3);
    EXPECT_EQ(form->pagi->text(), QStringLiteral("Imprimindo Página:     ") + QString::number(results[0].pages));
    const QByteArray earlier = spoolBytes(pdf);
    ASSERT_FALSE(earlier.isEmpty());

    // The click waits in the queue until the run first lets the windows answer, after its first page.
    QMetaObject::invokeMethod(form->cancelar, &QPushButton::click, Qt::QueuedConnection);
    form->imprimir->click();
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[1], (report::RunResult {1, false}));
    EXPECT_EQ(spoolBytes(pdf), earlier);
    EXPECT_EQ(form->pagi->text(), QStringLiteral("Impressão cancelada na página 1: nada foi impresso."));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral(".diario*")}, QDir::Files | QDir::Hidden), QStringList());

    // Once stopped, the button closes the dialog again.
    QPointer<Tctb_diario> dialog = form.release();
    dialog->cancelar->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

// Without a print queue, Imprimir says that none is installed and where a print can go instead,
// and leaves the dialog as it was: its buttons enabled and the focus back on the button.
TEST_F(JournalFormTest, WithoutAPrinterImprimirSaysSoAndLeavesTheDialogAsItWas)
{
    registers::ReportDialog::setReportRunnerForTests({});
    report::setPrinterInstalledForTests([] { return false; });
    type(form->exerc, QStringLiteral("2024"));
    form->tipo_imp->setCurrentIndex(0);
    const QString pageLabel = form->pagi->text();
    form->imprimir->setFocus(Qt::TabFocusReason);
    form->imprimir->click();
    report::setPrinterInstalledForTests({});
    EXPECT_EQ(rec->texts(), QStringList {report::noPrinterMessage()});
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->imprimir->isEnabled());
    EXPECT_TRUE(form->visualizar->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->imprimir);
    EXPECT_EQ(form->pagi->text(), pageLabel);
}

// A server lost while the book is read is told once, as a print's failure, in the program's
// language, and the dialog is left ready to try again.
TEST_F(JournalFormTest, ALostServerDuringAPrintIsToldOnceAsThePrintsFailure)
{
    registers::ReportDialog::setReportRunnerForTests([](report::ReportForm&, const report::PrintChoices&) {
        throw EZDatabaseError(QStringLiteral("Error reading data from the connection."),
                              DatabaseErrorKind::ConnectionLost);
    });
    type(form->exerc, QStringLiteral("2024"));
    form->tipo_imp->setCurrentIndex(0);
    form->imprimir->click();
    EXPECT_EQ(rec->texts(),
              QStringList {QStringLiteral(
                  "A conexão com o banco de dados foi perdida: a impressão foi interrompida e nada foi impresso.")});
    EXPECT_TRUE(form->imprimir->isEnabled());
}

// "Cancelar" during the text journal through "&Visualizar" stops it: no spool file and no viewer
// (which would hold the test); the dialog prints again at the next click.
TEST_F(JournalFormTest, StoppedTextJournalLeavesNoSpoolFileAndShowsNothing)
{
    type(form->exerc, QStringLiteral("2024"));
    form->tipo_imp->setCurrentIndex(1);
    const QStringList filesBefore = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    // Taken at the run's first turn of events, once the first page is begun.
    QMetaObject::invokeMethod(form->BitBtn2, &QPushButton::click, Qt::QueuedConnection);
    form->visualizar->click();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("CTB_TESTE.009"))));
    EXPECT_EQ(form->pagi->text(), QStringLiteral("Imprimindo Página:     1"));
    EXPECT_TRUE(form->isVisible());

    const QByteArray text = printText();
    EXPECT_TRUE(text.contains("Folha: 0004"));
    EXPECT_EQ(spoolBytes(folder.filePath(QStringLiteral("r"))), text);
}
