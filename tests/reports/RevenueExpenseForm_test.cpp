/*
 * Drives the revenue/expense dialog through its widgets over a test database: a year is typed,
 * options are set, a print button is clicked, and the laid-out pages are read back by band and
 * field name. Printing ends in a runner installed by the fixture, which keeps the chosen
 * destination in runs and the resulting pages in models. A test has to leave the year field before
 * it clicks, because that loads the plan and the closing documents and enables the buttons. The
 * band helpers read the latest entry of models, so they need a finished run.
 */
#include "reports/u_demonstra_RD.h"

#include "controls/CharEdit.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"

#include "RevenueExpenseBooks.h"
#include "support/Builders.h"
#include "support/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace reports;
using namespace testsupport;

namespace {

// Members are destroyed from the bottom up, so the form goes before the recorder, the session and
// the database.
class RevenueExpenseFormTest : public ::testing::Test
{
protected:
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    std::unique_ptr<Tctb_demonstra_RD> form;
    QList<report::PrintChoices> runs;
    QList<report::PageModel> models;
    // Where the runner exports the report instead of laying it out only; empty: no export.
    QString pdfPath;

    void SetUp() override
    {
        buildRevenueExpenseBooks(session.connection());
        // A year that exists but names no plan: leaving the year field with 2023 raises no
        // message, yet gives no plan to print from.
        insertYear(session.connection(), {StatementCompany, 2023, QString()});
        session.connection().exec(QStringLiteral("INSERT INTO SPED_DOCS VALUES (?, ?, ?, ?, ?, ?)"),
                                  {StatementCompany,
                                   StatementYear,
                                   QStringLiteral("7"),
                                   QStringLiteral("900"),
                                   QStringLiteral("901"),
                                   QString()});
        // Takes the place of the real print run, so a click on either button only records its
        // outcome. The lambda holds this fixture, which is why TearDown has to remove it.
        registers::ReportDialog::setReportRunnerForTests(
            [this](report::ReportForm& f, const report::PrintChoices& choices) {
                runs.append(choices);
                if (pdfPath.isEmpty())
                    models.append(f.report().layout());
                else {
                    // The pages the PDF was painted from, as they went to it.
                    report::PageModel painted;
                    // Has to be set before run(), which hands over the pages one at a time;
                    // painted is a local, so the callback must not be called once this block is
                    // left.
                    f.setProgress([&painted](const report::Page& page, int) {
                        painted.pages.append(page);
                        return true;
                    });
                    // The file replaces the destination whichever button was clicked, while runs
                    // keeps the one asked for.
                    f.run({report::Destination::PdfFile, choices.firstPageNumber, pdfPath});
                    models.append(painted);
                }
            });
        form = std::make_unique<Tctb_demonstra_RD>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // type() relies on focus changes, and a widget gets keyboard focus only in an active
        // window; without the wait the exit handlers might not fire.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override { registers::ReportDialog::setReportRunnerForTests({}); }

    // Types into an edit and leaves it for the level list, which has no exit handler.
    void type(QLineEdit* edit, const QString& text)
    {
        // Selecting everything makes the keys replace the old text, so one test can type 2024 and
        // then 2023. Moving the focus away afterwards is what fires the edit's exit handler.
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        form->ComboBox1->setFocus(Qt::TabFocusReason);
    }

    QStringList documents() const { return {form->doc1->text(), form->doc2->text(), form->doc3->text()}; }

    QList<report::PlacedBand> bands(const QString& name) const
    {
        QList<report::PlacedBand> out;
        for (const report::Page& p : models.last().pages)
            out += p.bandsNamed(name);
        return out;
    }

    // The detail band of the account with that printed classifier.
    report::PlacedBand detail(const QString& prefix) const
    {
        for (const report::PlacedBand& b : bands(QStringLiteral("detalhes")))
            if (b.text(QStringLiteral("classif")) == prefix)
                return b;
        ADD_FAILURE() << "no line " << prefix.toStdString();
        return {};
    }
};

} // namespace

TEST_F(RevenueExpenseFormTest, StartsOnLevelThreeWithEveryMonthAndThePrintButtonsOff)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Demonstrativo Receita/Despesa"));
    EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("Até as Contas de 3º nível"));
    for (QCheckBox* m : form->mes)
        EXPECT_TRUE(m->isChecked()) << m->objectName().toStdString();
    EXPECT_EQ(form->mes[2]->text(), QStringLiteral("Março"));
    EXPECT_FALSE(form->visualizar->isEnabled());
    EXPECT_FALSE(form->imprimir->isEnabled());
    EXPECT_FALSE(form->tipo_imp->isEnabled());
    EXPECT_FALSE(form->pco->isEnabled());
    EXPECT_EQ(form->exerc->maxLength(), 4);
}

TEST_F(RevenueExpenseFormTest, LeavingTheYearReloadsTheClosingDocuments)
{
    // A short number is filled with zeros to three digits on exit, the width of the stored closing
    // documents.
    type(form->doc1, QStringLiteral("5"));
    EXPECT_EQ(form->doc1->text(), QStringLiteral("005"));
    type(form->exerc, QStringLiteral("2024"));
    EXPECT_EQ(form->pco->text(), StatementPlan);
    EXPECT_EQ(::session().CurrentPlan.text(), StatementPlan);
    // What was typed gives way to what the ECD stored for the year.
    EXPECT_EQ(documents(), (QStringList {QStringLiteral("900"), QStringLiteral("901"), QString()}));
    EXPECT_TRUE(form->visualizar->isEnabled());
    EXPECT_TRUE(rec->messages().isEmpty());

    // A year without a stored row empties them; without a plan the buttons stay off.
    type(form->exerc, QStringLiteral("2023"));
    EXPECT_EQ(documents(), (QStringList {QString(), QString(), QString()}));
    EXPECT_TRUE(form->pco->text().isEmpty());
    EXPECT_FALSE(form->imprimir->isEnabled());
    EXPECT_TRUE(rec->messages().isEmpty());

    type(form->doc2, QStringLiteral("901"));
    type(form->exerc, QStringLiteral("2019"));
    ASSERT_EQ(rec->messages().size(), 1);
    EXPECT_EQ(rec->messages().first().text, QStringLiteral("Exercício Contabil não encontrado..."));
    EXPECT_TRUE(form->exerc->text().isEmpty());
    // The exit handler takes the focus back although type() had just moved it to the level list.
    EXPECT_TRUE(form->exerc->hasFocus());
    EXPECT_FALSE(form->visualizar->isEnabled());
    // A year that is not found leaves the documents alone.
    EXPECT_EQ(form->doc2->text(), QStringLiteral("901"));
}

TEST_F(RevenueExpenseFormTest, PreviewShowsTheAccountsTheGroupsAndTheResult)
{
    type(form->exerc, QStringLiteral("2024"));
    form->ComboBox1->setCurrentIndex(0);
    form->mes[0]->setChecked(false); // January blank, still counted
    form->visualizar->click();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].destination, report::Destination::Preview);
    const report::PageModel& model = models.last();
    EXPECT_TRUE(model.landscape);
    ASSERT_EQ(model.pages.size(), 1);
    const report::PlacedBand header = model.pages[0].bandsNamed(QStringLiteral("QRBand1")).at(0);
    EXPECT_EQ(header.text(QStringLiteral("titulo")), QStringLiteral("DEMONSTRATIVO RECEITA/DESPESA"));
    EXPECT_EQ(header.text(QStringLiteral("titulo2")), QStringLiteral("2024"));
    EXPECT_EQ(header.text(QStringLiteral("empresa")), ::session().CompanyName2.text());
    EXPECT_EQ(header.text(QStringLiteral("pagina")), QStringLiteral("1"));

    // The list also shows that the unchecked January stays in the year sum: 4.1.01.01.0002 has
    // +100.00 and -100.00, and without January it would hold -100.00 and be printed.
    QStringList printed;
    for (const report::PlacedBand& b : bands(QStringLiteral("detalhes")))
        printed.append(b.text(QStringLiteral("classif")));
    // The rent account's months cancel out over the year: it is left out.
    EXPECT_EQ(printed,
              (QStringList {QStringLiteral("3"),
                            QStringLiteral("3.1"),
                            QStringLiteral("3.1.01"),
                            QStringLiteral("3.1.01.01"),
                            QStringLiteral("3.1.01.01.0001"),
                            QStringLiteral("4"),
                            QStringLiteral("4.1"),
                            QStringLiteral("4.1.01"),
                            QStringLiteral("4.1.01.01"),
                            QStringLiteral("4.1.01.01.0001"),
                            QStringLiteral("5.1"),
                            QStringLiteral("5.1.01.01.0001")}));
    const report::PlacedBand sales = detail(QStringLiteral("3.1.01.01.0001"));
    EXPECT_EQ(sales.text(QStringLiteral("descricao")), QStringLiteral("VENDAS A VISTA"));
    // m1 is blank because January is unchecked, m3 because a zero amount prints as a space too.
    // December is the stored +1000.00 less the closing debit of 1500.00.
    EXPECT_EQ(sales.text(QStringLiteral("m1")), QStringLiteral(" "));
    EXPECT_EQ(sales.text(QStringLiteral("m3")), QStringLiteral(" "));
    EXPECT_EQ(sales.text(QStringLiteral("m12")), QStringLiteral("-500.00"));
    // February of the whole group: 300.00 from the first account and -100.00 from the one left
    // out, so a line that is not printed still counts in the rows above it.
    EXPECT_EQ(detail(QStringLiteral("4")).text(QStringLiteral("m2")), QStringLiteral("200.00"));

    const QList<report::PlacedBand> subtotals = bands(QStringLiteral("subtotal"));
    ASSERT_EQ(subtotals.size(), 3);
    EXPECT_EQ(subtotals[0].text(QStringLiteral("s0")), QStringLiteral("RECEITAS"));
    EXPECT_EQ(subtotals[0].text(QStringLiteral("s1")), QStringLiteral(" "));
    EXPECT_EQ(subtotals[0].text(QStringLiteral("s12")), QStringLiteral("-500.00"));
    EXPECT_EQ(subtotals[1].text(QStringLiteral("s0")), QStringLiteral("DESPESAS"));
    EXPECT_EQ(subtotals[2].text(QStringLiteral("s0")), QStringLiteral("SUBTOTAL"));
    // May has 70.00 on 5.1.01.01.0001, but this group has no level-1 row to take a subtotal from,
    // so the month stays blank.
    EXPECT_EQ(subtotals[2].text(QStringLiteral("s5")), QStringLiteral(" "));
    const QList<report::PlacedBand> result = bands(QStringLiteral("resumo"));
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result[0].text(QStringLiteral("t0")), QStringLiteral("RESULTADO"));
    EXPECT_EQ(result[0].text(QStringLiteral("t2")), QStringLiteral("200.00"));
    EXPECT_EQ(result[0].text(QStringLiteral("t12")), QStringLiteral("-500.00"));

    // Consolidated from branch 001: the head office's lines count as well.
    form->consolidar->setChecked(true);
    ::session().CurrentBranch = QStringLiteral("001");
    form->imprimir->click();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[1].destination, report::Destination::Printer);
    // March comes from branch 001 alone. December joins both branches: 1000.00 + 200.00 stored,
    // less closing debits of 1500.00 + 200.00, is -500.00 again, so on this line March is what
    // tells the two runs apart.
    EXPECT_EQ(detail(QStringLiteral("3.1.01.01.0001")).text(QStringLiteral("m3")), QStringLiteral("-200.00"));
    EXPECT_EQ(detail(QStringLiteral("3.1.01.01.0001")).text(QStringLiteral("m12")), QStringLiteral("-500.00"));
}

TEST_F(RevenueExpenseFormTest, ThePdfHoldsTheAccountLinesAndTheResult)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: the PDF cannot be read back";
    QTemporaryDir dir;
    // Set before the click, since the runner reads it then; dir removes the file when the test
    // ends.
    pdfPath = dir.filePath(QStringLiteral("demonstrativo.pdf"));
    type(form->exerc, QStringLiteral("2024"));
    form->visualizar->click();
    ASSERT_EQ(runs.size(), 1);

    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {QStringLiteral("-layout"), pdfPath, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("DEMONSTRATIVO RECEITA/DESPESA"))) << text.toStdString();
    // Only white space may stand between the amounts, so this also checks that February to
    // November print blank. The level is still the third one set at start, which is why a group
    // line is looked for and not an account.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("3\\.1\\.01\\s+VENDAS\\s+-1,000\\.00\\s+-500\\.00"))))
        << text.toStdString();
    // January is -1000.00 + 100.00 and February 300.00 - 100.00; the 70.00 of May would break the
    // pattern if it were added.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("RESULTADO\\s+-900\\.00\\s+200\\.00\\s+-500\\.00"))))
        << text.toStdString();
}
