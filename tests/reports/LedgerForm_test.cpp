/*
 * Drives the ledger dialog Tctb_raz as a user would, by typing, moving the focus and clicking, and
 * compares what comes out with the books of LedgerBooks.cpp. Graphic runs end in a replacement
 * report runner that lays the report out and keeps the page model, so figures are read from placed
 * bands; text runs are checked through the files they write. Messages go to a recorder. The
 * fixture sets up books, session, runner and an active window before each test and takes the
 * global hooks out afterwards; the menu test does this for itself, because there the menu has to
 * create the dialog.
 */
#include "reports/U_raz.h"

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/MaskEdit.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/LookupForm.h"
#include "registers/RegisterForms.h"
#include "reports/ReportForms.h"

#include "LedgerBooks.h"
#include "PlacedText.h"
#include "StateRegistrations.h"
#include "support/Builders.h"
#include "support/Files.h"
#include "support/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace reports;
using namespace testsupport;

namespace {

class LedgerFormTest : public ::testing::Test
{
protected:
    // Declared before session, which is built on it; members are destroyed in reverse order, so
    // the form goes before the session and the database.
    TestDatabase db;
    LoggedInSession session {db};
    // Collects messages until clear() is called, so a test that checks several steps clears it
    // between them.
    dialogs::ScopedRecorder rec;
    QTemporaryDir spool;
    // Owned here except in ClosingResetsTheDialog, where the dialog deletes itself and ownership
    // is released first.
    std::unique_ptr<Tctb_raz> form;
    // The replacement runner adds one entry to each of these three lists per graphic run. The text
    // ledger adds none.
    QList<report::PrintChoices> runs;
    QList<report::PageModel> models;
    QList<report::ExportFilters> filters;

    void SetUp() override
    {
        buildLedgerBooks(session.connection(), false);
        // A year whose plan was never set.
        insertYear(session.connection(), {LedgerCompany, 2023, QString()});
        // The leading :: is needed: inside the fixture the plain name session means the member
        // above, which hides the function.
        SessionState& s = ::session();
        s.ExeDir = spool.path();
        s.PrinterNormalCodes = QString();
        s.PageLength = 56;
        s.PageBreakMarker = QStringLiteral("\f");
        s.PrinterMode = QStringLiteral("1");
        s.PrinterRoute = spool.filePath(QStringLiteral("printer.txt"));
        // Pins the controls' idea of today, so results do not vary with the day the tests run. The
        // date lies outside both years in the books.
        controls::setTodayForTests(QDate(2026, 12, 15));
        // Stands in for preview and printing: the pages are laid out and kept, and no window or
        // printer is involved. It captures this, so it must be removed before the fixture goes.
        registers::ReportDialog::setReportRunnerForTests(
            [this](report::ReportForm& f, const report::PrintChoices& choices) {
                runs.append(choices);
                filters.append(f.report().exports);
                // Has to come before layout(), which numbers the pages from it; a 7 typed in the
                // dialog reaches the first page this way.
                f.report().firstPageNumber = choices.firstPageNumber;
                models.append(f.report().layout());
            });
        form = std::make_unique<Tctb_raz>();
        // The form is made directly here, so it is entered by hand under the name that
        // frame::instanceOf looks up.
        frame::setFormInstance(QStringLiteral("Tctb_raz"), form.get());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        // Focus checks need an active window, since a widget in an inactive one does not report
        // hasFocus(). A failed assertion here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override
    {
        // These hooks outlive a single test, while the runners set in them hold references to the
        // fixture or to a test's locals. Clearing them here also leaves the registry without a
        // pointer to a form about to be destroyed.
        registers::ReportDialog::setReportRunnerForTests({});
        controls::setTodayForTests(QDate());
        frame::setModalRunnerForTests({});
        frame::setFormInstance(QStringLiteral("Tctb_raz"), nullptr);
    }

    // Enters the edit, types and leaves it for the title, which has no exit handler.
    void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus(Qt::TabFocusReason);
        // Lets the typed keys replace the old content. An empty text sends no keys, so it leaves
        // the edit as it was instead of clearing it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Leaving the edit is what runs its exit handler, where the year is checked.
        form->titulo->setFocus(Qt::TabFocusReason);
    }

    // Dates are typed as eight digits, day first, and the edit's mask supplies the slashes:
    // 01032024 is 01/03/2024. Each field is left before the next is entered, so its exit handler
    // has already run.
    void period(const QString& year, const QString& from, const QString& to)
    {
        type(form->exerc, year);
        type(form->dat1, from);
        type(form->dat2, to);
    }

    QStringList messages()
    {
        QStringList out;
        for (const dialogs::Message& m : rec->messages())
            out.append(m.text);
        return out;
    }

    // Looks at the latest run alone and gathers its bands page by page. At least one run must have
    // been recorded, because last() may not be called on an empty list.
    QList<report::PlacedBand> bands(const QString& name) const
    {
        QList<report::PlacedBand> out;
        for (const report::Page& p : models.last().pages)
            out += p.bandsNamed(name);
        return out;
    }

    // Tells a cell that was left out from one that is there; comparing texts would not state that
    // difference.
    static bool placed(const report::PlacedBand& band, const QString& element)
    {
        return std::any_of(band.elements.begin(), band.elements.end(), [&](const report::PlacedElement& e) {
            return e.name == element;
        });
    }
};

} // namespace

// The year is checked on leaving its edit, the period at the click on a print button. Both
// refusals give one message, blank the edit at fault and put the focus back into it.
TEST_F(LedgerFormTest, YearAndDatesAreChecked)
{
    type(form->exerc, QStringLiteral("2022"));
    EXPECT_EQ(messages(), QStringList {QStringLiteral("Exercício Contabil não encontrado...")});
    EXPECT_TRUE(form->exerc->isBlank());
    EXPECT_TRUE(form->exerc->hasFocus());
    rec->clear();
    // 2023 has a row in the books but no plan, so it passes the first check and fails the second,
    // whereas 2022 has no row.
    type(form->exerc, QStringLiteral("2023"));
    EXPECT_EQ(messages(), QStringList {QStringLiteral("Plano de Contas não associado ao Exercício Contábil...")});
    EXPECT_TRUE(form->exerc->isBlank());
    EXPECT_FALSE(form->SpeedButton1->isEnabled());

    rec->clear();
    type(form->exerc, QStringLiteral("2024"));
    // Filled from the year's row: company "001" uses plan "000" in 2024.
    EXPECT_EQ(form->pco->text(), LedgerPlan);
    EXPECT_TRUE(form->SpeedButton1->isEnabled());
    EXPECT_TRUE(form->SpeedButton2->isEnabled());
    // The buttons wait for a start date.
    EXPECT_FALSE(form->imprimir->isEnabled());
    type(form->dat1, QStringLiteral("01032024"));
    EXPECT_TRUE(form->imprimir->isEnabled());
    EXPECT_TRUE(form->visualizar->isEnabled());

    const struct
    {
        const char* start;
        const char* end;
        bool startRefused;
    } refused[] = {
        {"01032023", "31032024", true},
        {"01032024", "31032025", false},
        {"01032024", "", false},
    };
    // The order of the cases matters. Typing "" changes nothing, so the third case has an empty
    // end date because the second one was refused and blanked it. Put after the first case, it
    // would still find 31/03/2024 there.
    for (const auto& c : refused) {
        rec->clear();
        runs.clear();
        type(form->dat1, QString::fromLatin1(c.start));
        type(form->dat2, QString::fromLatin1(c.end));
        form->visualizar->click();
        EXPECT_TRUE(runs.isEmpty()) << c.start << " " << c.end;
        EXPECT_EQ(messages(), QStringList {QStringLiteral("Período não pertence ao Exercicio indicado.")}) << c.end;
        TDataEdit* refusedEdit = c.startRefused ? form->dat1 : form->dat2;
        EXPECT_EQ(refusedEdit->text(), QStringLiteral("  /  /    ")) << c.start << " " << c.end;
        EXPECT_TRUE(refusedEdit->hasFocus());
    }
    // The dates are not compared with each other: a reversed range runs.
    rec->clear();
    // The last refusal left the end date blank, so the whole period is typed again.
    period(QStringLiteral("2024"), QStringLiteral("31032024"), QStringLiteral("01032024"));
    form->visualizar->click();
    EXPECT_EQ(runs.size(), 1);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(LedgerFormTest, OrderChangesLabelsAndMasks)
{
    EXPECT_EQ(form->Label_ci->text(), QStringLiteral("Conta Inicial:"));
    EXPECT_EQ(form->ci->maxLength(), 4);
    form->o2->click();
    EXPECT_EQ(form->Label_ci->text(), QStringLiteral("Classificador Inicial:"));
    EXPECT_EQ(form->Label_cf->text(), QStringLiteral("Classificador Final:"));
    EXPECT_EQ(form->ci->editMask(), QStringLiteral("9.9.99.99.9999;1; "));
    // An empty masked edit still returns its dots, so its text cannot be compared with "" to find
    // out whether a bound was given.
    EXPECT_EQ(form->ci->text().trimmed(), QStringLiteral(". .  .  ."));
    type(form->cf, QStringLiteral("110101"));
    period(QStringLiteral("2024"), QStringLiteral("01032024"), QStringLiteral("31032024"));
    const LedgerSelection s = form->selection();
    EXPECT_EQ(s.order, LedgerOrder::ByClassifier);
    EXPECT_EQ(s.from, QString()); // the empty mask text is no bound
    // Six digits fill 1, 1, 01 and 01; the blanks of the last group are trimmed, while the dot
    // before it stays.
    EXPECT_EQ(s.to, QStringLiteral("1.1.01.01."));
    form->o1->click();
    EXPECT_EQ(form->Label_cf->text(), QStringLiteral("Conta Final:"));
    // Going back to account order drops both the mask and the classifier typed under it, so no
    // classifier remains as an account bound.
    EXPECT_EQ(form->cf->editMask(), QString());
    EXPECT_EQ(form->cf->text(), QString());
}

// "M" writes the chosen code into the initial account and moves to the final one; "N" writes the
// final account and moves to the title; neither runs an exit handler.
TEST_F(LedgerFormTest, AccountLookupAnswersBothRangeEdits)
{
    registers::registerRegisterForms();
    reports::registerReportForms();
    type(form->exerc, QStringLiteral("2024"));
    QStringList letters;
    // Prepares the answer to the next lookup and must be called before the button is clicked,
    // because the lookup runs inside that click. The code is captured by value, as the parameter
    // is gone by the time the runner is called; the rest is captured by reference and lives until
    // the test ends.
    const auto choose = [&](const char* code) {
        frame::setModalRunnerForTests([&, code](QWidget* w) {
            auto* lookup = qobject_cast<registers::TLookup*>(w);
            // Leaves this lambda and not the test; the checks after the click then fail as well.
            ASSERT_NE(lookup, nullptr);
            // Read while the lookup is open: the letter tells which edit asked for the account.
            letters.append(::session().LookupOrigin);
            // Called by hand before the rows are read from the model.
            lookup->FormActivate();
            const QList<registers::LookupRow>& rows = lookup->model()->rows();
            // If no row has the code, the selection stays where it was and the comparison of the
            // edit's text reports it.
            for (int i = 0; i < rows.size(); ++i)
                if (rows[i].value(QStringLiteral("C_CO")) == QLatin1String(code))
                    lookup->DBGrid1->selectRow(i);
            lookup->BitBtn1->click();
        });
    };
    choose("1101");
    form->SpeedButton1->click();
    EXPECT_EQ(form->ci->text(), QStringLiteral("1101"));
    EXPECT_TRUE(form->cf->hasFocus());
    choose("3101");
    form->SpeedButton2->click();
    EXPECT_EQ(form->cf->text(), QStringLiteral("3101"));
    EXPECT_TRUE(form->titulo->hasFocus());
    EXPECT_EQ(letters, (QStringList {QStringLiteral("M"), QStringLiteral("N")}));
    EXPECT_TRUE(messages().isEmpty());
}

// "Impressão Texto" from the dialog: the spool file of the chosen range, the first page numbered 1
// when the page field is empty, and the page label following the writer.
TEST_F(LedgerFormTest, TextLedgerFromTheDialog)
{
    period(QStringLiteral("2024"), QStringLiteral("01032024"), QStringLiteral("31032024"));
    type(form->ci, QStringLiteral("1101"));
    type(form->cf, QStringLiteral("1102"));
    // Index 1 is the text ledger; the other tests that print leave the box alone and get the
    // graphic one.
    form->tipo_imp->setCurrentIndex(1);
    form->imprimir->click();
    // The text ledger does not pass through the report runner, so its result has to be read from
    // the files.
    EXPECT_TRUE(runs.isEmpty());
    const QByteArray written = fileBytes(spool.filePath(QStringLiteral("CTB_TESTE.010")));
    // Compared byte for byte, so a change to the lines or balances of 1101 or 1102 in the books
    // can call for a new golden file.
    EXPECT_EQ(written, fileBytes(QStringLiteral(LEDGER_GOLDEN_DIR "/ledger-two-accounts.010")));
    EXPECT_TRUE(written.contains("Pag 0001"));
    // Printed raw to the route.
    EXPECT_EQ(fileBytes(::session().PrinterRoute), written);
    EXPECT_EQ(form->pagi->text(), QStringLiteral("Imprimindo Página:     1"));
}

// One date with "Saldo a cada dia": the day's balance is the account's final balance; without the
// box no day line prints and the final balance stays the same.
TEST_F(LedgerFormTest, GraphicLedgerDayTotals)
{
    period(QStringLiteral("2024"), QStringLiteral("05032024"), QStringLiteral("05032024"));
    type(form->ci, QStringLiteral("1101"));
    type(form->cf, QStringLiteral("1101"));
    for (const bool daily : {true, false}) {
        form->saldo_dia->setChecked(daily);
        form->visualizar->click();
        ASSERT_FALSE(models.isEmpty());
        EXPECT_EQ(runs.last().destination, report::Destination::Preview);
        const QList<report::PlacedBand> accounts = bands(QStringLiteral("QRGroup1"));
        ASSERT_EQ(accounts.size(), 1);
        // The opening adds the months before March to the year's opening: 1,000.00 + 200.00 -
        // 50.00 + 300.00. The March row of 777.00 and 11.00 takes no part.
        EXPECT_EQ(accounts[0].text(QStringLiteral("saldoi")), QStringLiteral("1,450.00"));
        EXPECT_EQ(bands(QStringLiteral("detalhes")).size(), 2);
        const QList<report::PlacedBand> totals = bands(QStringLiteral("SUBTOTAL"));
        ASSERT_EQ(totals.size(), 1);
        EXPECT_EQ(totals[0].text(QStringLiteral("rotulo")), QStringLiteral("TOTAL DESTA CONTA"));
        EXPECT_EQ(totals[0].text(QStringLiteral("m_d")), QStringLiteral("100.00"));
        EXPECT_EQ(totals[0].text(QStringLiteral("m_c")), QStringLiteral("30.00"));
        // 1,450.00 + 100.00 - 30.00, from the two lines of the 5th.
        EXPECT_EQ(totals[0].text(QStringLiteral("s_f")), QStringLiteral("1,520.00"));
        const QList<report::PlacedBand> days = bands(QStringLiteral("TOTAL_DIA"));
        if (daily) {
            ASSERT_EQ(days.size(), 1);
            EXPECT_EQ(days[0].text(QStringLiteral("rotulo")), QStringLiteral("TOTAL NESTE DIA"));
            EXPECT_EQ(days[0].text(QStringLiteral("diad")), QStringLiteral("100.00"));
            EXPECT_EQ(days[0].text(QStringLiteral("diac")), QStringLiteral("30.00"));
            EXPECT_EQ(days[0].text(QStringLiteral("dias")), totals[0].text(QStringLiteral("s_f")));
        } else {
            EXPECT_TRUE(days.isEmpty());
        }
    }
    EXPECT_TRUE(filters.last().spreadsheet);
}

// The running balance goes on from day to day; a start on the 15th opens with the lines of the 1st
// to the 14th; the page header names the branch's CNPJ and registration and page 1.
TEST_F(LedgerFormTest, GraphicLedgerRunningBalanceAndHeader)
{
    period(QStringLiteral("2024"), QStringLiteral("15032024"), QStringLiteral("31032024"));
    type(form->ci, QStringLiteral("1101"));
    type(form->cf, QStringLiteral("1101"));
    form->saldo_dia->setChecked(true);
    form->visualizar->click();
    ASSERT_EQ(models.size(), 1);
    // 1,450.00 at the end of February, then the lines of the 5th and the 12th: + 100.00 - 30.00 +
    // 45.50.
    EXPECT_EQ(bands(QStringLiteral("QRGroup1")).at(0).text(QStringLiteral("saldoi")), QStringLiteral("1,565.50"));
    const QList<report::PlacedBand> days = bands(QStringLiteral("TOTAL_DIA"));
    ASSERT_EQ(days.size(), 1); // the 20th
    // The credit of 10.00 on the 20th is taken from 1,565.50. Days without lines get no total,
    // hence a single band for the whole range.
    EXPECT_EQ(days[0].text(QStringLiteral("dias")), QStringLiteral("1,555.50"));
    const report::PlacedBand head = models[0].pages[0].bandsNamed(QStringLiteral("QRBand1")).at(0);
    EXPECT_EQ(head.text(QStringLiteral("empresa")), QStringLiteral("EMPRESA TESTE"));
    EXPECT_EQ(head.text(QStringLiteral("cgc")), QStringLiteral("11.111.111/0001-11"));
    EXPECT_EQ(head.text(QStringLiteral("ins")), QStringLiteral("1111"));
    EXPECT_EQ(head.text(QStringLiteral("titulo")), QStringLiteral("RAZAO ANALITICO"));
    EXPECT_EQ(head.text(QStringLiteral("titulo2")), QStringLiteral("Período de 15/03/2024 a 31/03/2024"));
    EXPECT_EQ(head.text(QStringLiteral("QRLabel1")), QStringLiteral("Valmora Software"));
    EXPECT_EQ(head.text(QStringLiteral("pagina")), QStringLiteral("1"));
    EXPECT_EQ(head.text(QStringLiteral("doc1")), QStringLiteral("DOC"));
    EXPECT_EQ(head.text(QStringLiteral("part1")), QStringLiteral("PART"));
    // The line with a third history row is the tallest.
    const QList<report::PlacedBand> rows = bands(QStringLiteral("detalhes"));
    ASSERT_EQ(rows.size(), 1);
    // The line elements stretch along with the row and end one unit short of it, 42 against 43.
    EXPECT_DOUBLE_EQ(rows[0].rect.height(), 43);
    for (const report::PlacedElement& e : rows[0].elements) {
        if (e.kind == report::ElementKind::Line) {
            EXPECT_DOUBLE_EQ(e.rect.height(), 42) << e.name.toStdString();
        }
    }
    EXPECT_EQ(rows[0].text(QStringLiteral("L_HIS3")), QStringLiteral("TERCEIRA LINHA"));
    EXPECT_EQ(rows[0].text(QStringLiteral("credito")), QStringLiteral("10.00"));
    // A credit line leaves its debit cell out altogether instead of printing a zero.
    EXPECT_FALSE(placed(rows[0], QStringLiteral("debito")));
}

// The head office's state registration comes from the company's register and a branch's from its
// own; a 12- or 13-digit one heads the ledger whole.
TEST_F(LedgerFormTest, HeaderPrintsTheWholeStateRegistration)
{
    const auto cases = giveLongStateRegistrations(session.connection(), LedgerCompany);
    // The registrations are written after the session and the form were set up, so the company is
    // chosen again and the form activated again before anything is printed.
    session.switchCompany(LedgerCompany);
    form->FormActivate();
    period(QStringLiteral("2024"), QStringLiteral("01032024"), QStringLiteral("31032024"));
    for (const BranchRegistration& k : cases) {
        SCOPED_TRACE(k.ie);
        form->todas_as_filiais->setCurrentIndex(k.branch);
        // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand.
        emit form->todas_as_filiais->activated(k.branch);
        // Keeps the count at one for each pass and makes models[0] the current branch's report.
        models.clear();
        form->visualizar->click();
        ASSERT_EQ(models.size(), 1);
        const report::PlacedBand head = models[0].pages[0].bandsNamed(QStringLiteral("QRBand1")).at(0);
        EXPECT_EQ(head.text(QStringLiteral("cgc")), QString::fromLatin1(k.cnpj));
        EXPECT_EQ(head.text(QStringLiteral("ins")), QString::fromLatin1(k.ie));
        // Equal text is not enough here: a long registration could be complete in the model and
        // still be wider than its box.
        EXPECT_TRUE(textFitsItsBox(head, QStringLiteral("ins")));
    }
    EXPECT_TRUE(messages().isEmpty());
}

// Without the document and counterpart boxes their titles are one blank and their cells empty;
// by classifier the accounts follow classifier order, each group still naming code and classifier.
TEST_F(LedgerFormTest, GraphicLedgerColumnsAndClassifierOrder)
{
    period(QStringLiteral("2024"), QStringLiteral("01032024"), QStringLiteral("31032024"));
    form->docum->setChecked(false);
    form->partida->setChecked(false);
    // The graphic ledger takes no notice of the box: the revenue account, whose lines cancel out,
    // still prints.
    form->somente->setChecked(true);
    form->o2->click();
    type(form->n_pag, QStringLiteral("7"));
    form->imprimir->click();
    ASSERT_EQ(runs.size(), 1);
    // The same graphic ledger goes to the printer from imprimir and to the preview from
    // visualizar.
    EXPECT_EQ(runs[0].destination, report::Destination::Printer);
    // The 7 from the page field arrives through the print choices that the runner copies into the
    // report.
    EXPECT_EQ(models[0].pages[0].number, 7);
    const report::PlacedBand head = models[0].pages[0].bandsNamed(QStringLiteral("QRBand1")).at(0);
    EXPECT_EQ(head.text(QStringLiteral("doc1")), QStringLiteral(" "));
    EXPECT_EQ(head.text(QStringLiteral("part1")), QStringLiteral(" "));
    for (const report::PlacedBand& row : bands(QStringLiteral("detalhes"))) {
        EXPECT_FALSE(placed(row, QStringLiteral("doc2")));
        EXPECT_FALSE(placed(row, QStringLiteral("part2")));
    }
    QStringList groups;
    for (const report::PlacedBand& g : bands(QStringLiteral("QRGroup1")))
        groups.append(g.text(QStringLiteral("L_CON")) + QLatin1Char(' ') + g.text(QStringLiteral("C_CL")) +
                      QLatin1Char(' ') + g.text(QStringLiteral("C_DE")));
    // 2101 has a balance of -700.00 but no lines, and 1100 has no lines either, so neither gets a
    // group.
    EXPECT_EQ(groups,
              (QStringList {QStringLiteral("1101 1.1.01.01.0001 CAIXA GERAL"),
                            QStringLiteral("1102 1.1.01.01.0002 BANCO CONTA MOVIMENTO"),
                            QStringLiteral("3101 3.1.01.01.0001 RECEITA DE VENDAS")}));
    EXPECT_EQ(bands(QStringLiteral("SUBTOTAL")).size(), 3);
}

TEST_F(LedgerFormTest, ClosingResetsTheDialog)
{
    period(QStringLiteral("2024"), QStringLiteral("01032024"), QStringLiteral("31032024"));
    type(form->ci, QStringLiteral("1101"));
    type(form->n_pag, QStringLiteral("5"));
    form->titulo->setText(QStringLiteral("OUTRO TITULO"));
    form->Checkbox1->setChecked(true);
    // The dialog deletes itself after closing, so the unique_ptr must give it up or it would be
    // deleted twice. The QPointer turns null at the deletion, which makes it visible to the test.
    QPointer<Tctb_raz> dialog = form.release();
    dialog->BitBtn2->click();
    // Closing only schedules the deletion, so the dialog is still there and its fields can be
    // read.
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->exerc->isBlank());
    EXPECT_EQ(dialog->dat1->text(), QStringLiteral("  /  /    "));
    EXPECT_EQ(dialog->dat2->text(), QStringLiteral("  /  /    "));
    EXPECT_EQ(dialog->ci->text(), QString());
    EXPECT_TRUE(dialog->n_pag->isBlank());
    EXPECT_FALSE(dialog->Checkbox1->isChecked());
    // The title goes back to its default text, not to blank.
    EXPECT_EQ(dialog->titulo->text(), QStringLiteral("RAZAO ANALITICO"));
    // Deferred deletions wait for an event loop, and none runs here, so they are delivered
    // explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

// The report carries the spreadsheet filter alone, and prints its header also without lines.
TEST_F(LedgerFormTest, SpreadsheetExportAndAnEmptyPeriod)
{
    period(QStringLiteral("2024"), QStringLiteral("01032024"), QStringLiteral("31032024"));
    const QString xlsx = spool.filePath(QStringLiteral("razao.xlsx"));
    // Built straight from the dialog's parameters and run by itself, past the replacement runner;
    // that is why models holds just one entry further down.
    Tqr_razao ledger(session.connection(), form->reportParams());
    const report::RunResult run = ledger.run({report::Destination::SpreadsheetFile, 1, xlsx});
    EXPECT_GT(QFileInfo(xlsx).size(), 0);
    EXPECT_EQ(run.pages, 1);
    // A destination whose filter the report does not carry is refused with an exception.
    EXPECT_THROW(ledger.run({report::Destination::PdfFile, 1, spool.filePath(QStringLiteral("razao.pdf"))}),
                 std::logic_error);

    period(QStringLiteral("2024"), QStringLiteral("01062024"), QStringLiteral("30062024"));
    form->visualizar->click();
    ASSERT_EQ(models.size(), 1);
    ASSERT_EQ(models[0].pages.size(), 1);
    EXPECT_EQ(models[0].pages[0].bandsNamed(QStringLiteral("QRBand1")).size(), 1);
    // 1101 has a balance in June too, but without lines in the period no account group is printed.
    EXPECT_TRUE(bands(QStringLiteral("QRGroup1")).isEmpty());
}

// From the main menu: "&Relatórios" → "Movimentação" → "Razão" opens the dialog once; it views the
// graphic ledger and writes the text one.
TEST(LedgerFromTheMenu, ViewsBothLedgers)
{
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    // The logged-in session already has company "001", so only the rest of the books is written.
    buildLedgerBooks(session.connection(), false);
    QTemporaryDir spool;
    ::session().ExeDir = spool.path();
    ::session().PrinterRoute = spool.filePath(QStringLiteral("printer.txt"));
    reports::registerReportForms();
    session.main().refreshMenuAvailability();
    session.main().menuAction(QStringLiteral("menu510"))->trigger();
    auto* dialog = frame::instanceOf<Tctb_raz>(QStringLiteral("Tctb_raz"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QList<report::PageModel> models;
    // Captures the local list by reference. It is removed right after the click and before the
    // assertions, since a failed one would return with the runner still in place.
    registers::ReportDialog::setReportRunnerForTests(
        [&](report::ReportForm& f, const report::PrintChoices&) { models.append(f.report().layout()); });
    // The pair type is spelled out because the edits may be of different classes, and a braced
    // list needs one common type.
    for (const auto& [edit, text] : {std::pair<QLineEdit*, QString> {dialog->exerc, QStringLiteral("2024")},
                                     std::pair<QLineEdit*, QString> {dialog->dat1, QStringLiteral("01032024")},
                                     std::pair<QLineEdit*, QString> {dialog->dat2, QStringLiteral("31032024")}}) {
        // The new dialog's fields are empty, so nothing has to be selected before typing.
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(edit, text);
        dialog->titulo->setFocus(Qt::TabFocusReason);
    }
    dialog->visualizar->click();
    registers::ReportDialog::setReportRunnerForTests({});
    ASSERT_EQ(models.size(), 1);
    QStringList totals;
    for (const report::Page& p : models[0].pages)
        for (const report::PlacedBand& b : p.bandsNamed(QStringLiteral("SUBTOTAL")))
            totals.append(b.text(QStringLiteral("s_f")));
    // Without a range all accounts with lines print: 1101 ends at 1,450.00 + 145.50 - 40.00, 1102
    // at 500.00 - 100.00, and 3101 at zero after 80.00 on each side. The 5.00 of branch "001" is
    // not included, as the head office is the one chosen.
    EXPECT_EQ(totals, (QStringList {QStringLiteral("1,555.50"), QStringLiteral("400.00"), QStringLiteral("0.00")}));

    dialog->tipo_imp->setCurrentIndex(1);
    dialog->imprimir->click();
    EXPECT_TRUE(QFile::exists(spool.filePath(QStringLiteral("CTB_TESTE.010"))));
    // Printed raw to the route, which says so.
    ASSERT_EQ(rec->messages().size(), 1);
    EXPECT_EQ(rec->messages()[0].text, QStringLiteral("Fim de impressão."));
    EXPECT_EQ(fileBytes(::session().PrinterRoute), fileBytes(spool.filePath(QStringLiteral("CTB_TESTE.010"))));
    dialog->close();
}

// "Cancelar" during the text ledger stops it: no spool file, nothing printed, and the dialog prints
// again at the next click.
TEST_F(LedgerFormTest, StoppedTextLedgerLeavesNoSpoolFileAndPrintsNothing)
{
    period(QStringLiteral("2024"), QStringLiteral("01032024"), QStringLiteral("31032024"));
    form->tipo_imp->setCurrentIndex(1);
    // The whole listing is compared, hidden files included, so a temporary file left behind under
    // another name would be noticed too.
    const QStringList filesBefore = QDir(spool.path()).entryList(QDir::Files | QDir::Hidden);
    // Taken at the run's first turn of events, once the first page is begun.
    QMetaObject::invokeMethod(form->BitBtn2, &QPushButton::click, Qt::QueuedConnection);
    // The queued click on BitBtn2 can be delivered only while this call is processing events, so
    // it arrives in the middle of the run.
    form->imprimir->click();
    EXPECT_EQ(QDir(spool.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    EXPECT_FALSE(QFile::exists(spool.filePath(QStringLiteral("CTB_TESTE.010"))));
    EXPECT_FALSE(QFile::exists(::session().PrinterRoute));
    EXPECT_EQ(form->pagi->text(), QStringLiteral("Imprimindo Página:     1"));
    // The same button closes an idle dialog, as ClosingResetsTheDialog shows; during a run it
    // stops the printing and leaves the dialog open.
    EXPECT_TRUE(form->isVisible());

    // No click is queued this time, so a cancel request surviving from the first run would show as
    // a missing spool file.
    form->imprimir->click();
    const QByteArray written = fileBytes(spool.filePath(QStringLiteral("CTB_TESTE.010")));
    EXPECT_TRUE(written.contains("Pag 0001"));
    EXPECT_EQ(fileBytes(::session().PrinterRoute), written);
}
