/*
 * Drives the stock position form as a user would, through its combos, account fields and buttons,
 * and checks the messages, the report pages and what stays in the database. The fixture puts its
 * own runner in place of the report dialog's, so an accepted click on preview or print ends in a
 * lambda that records the destination, the size of the work table and the laid-out pages. The
 * tests then read those pages band by band. The runner and the cut-off list belong to no single
 * form, so TearDown clears them for the next test.
 */
#include "reports/u_posicao_financeira.h"

#include "controls/CharEdit.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/ReportDialog.h"

#include "support/Builders.h"
#include "support/Session.h"
#include "support/StockBooks.h"

#include <QComboBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class StockPositionFormTest : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so the form goes before the session and the
    // database.
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    std::unique_ptr<Tctb_posicao_financeira> form;
    QList<report::PrintChoices> runs;
    QList<report::PageModel> models;
    // Rows of the work table while each report ran.
    QList<int> workRowsDuringRun;
    // Empty makes the runner lay the pages out in memory; a path makes it write a PDF there. Set
    // it before the click, since it is read when the report runs.
    QString pdfPath;

    void SetUp() override
    {
        buildStockBooks(session.connection());
        registers::ReportDialog::setReportRunnerForTests(
            [this](report::ReportForm& f, const report::PrintChoices& choices) {
                runs.append(choices);
                // Counted here because the analytic view empties the work table again before the
                // click returns: 3 rows during the run, 0 afterwards.
                workRowsDuringRun.append(countRows(session.connection(), QStringLiteral("CTBANALITICO_TEMP")));
                if (pdfPath.isEmpty())
                    models.append(f.report().layout());
                else {
                    // The pages the PDF was painted from, as they went to it.
                    report::PageModel painted;
                    f.setProgress([&painted](const report::Page& page, int) {
                        painted.pages.append(page);
                        return true;
                    });
                    f.run({report::Destination::PdfFile, 1, pdfPath});
                    models.append(painted);
                }
            });
        form = std::make_unique<Tctb_posicao_financeira>();
        // A fixed day makes the opening choices predictable: 10/06/2025 gives month 06 and the
        // years 2023 to 2026, two back and one ahead.
        form->setToday(QDate(2025, 6, 10));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void TearDown() override
    {
        // The installed lambda points at this fixture, so it must be gone before another test
        // clicks anything.
        registers::ReportDialog::setReportRunnerForTests({});
        ::session().StockPositionCutoff.clear();
    }

    // View 0 is the analytic list and 1 the synthetic table; warehouse is a position in the combo,
    // not a code, with 0 for all of them. So "02", "2024", 1, 3 asks for the synthetic table of
    // 003 ALMOX VAZIO in February 2024.
    void choose(const char* month, const char* year, int view, int warehouse = 0)
    {
        form->pmes->setCurrentText(QString::fromLatin1(month));
        form->pano->setCurrentText(QString::fromLatin1(year));
        form->tipo->setCurrentIndex(view);
        form->todos_os_almoxarifados->setCurrentIndex(warehouse);
    }

    // Gathers the bands of one name over the pages of the latest report, in page order. Needs a
    // recorded run, because last() on an empty list is undefined.
    QList<report::PlacedBand> bands(const QString& name) const
    {
        QList<report::PlacedBand> out;
        for (const report::Page& p : models.last().pages)
            out += p.bandsNamed(name);
        return out;
    }
};

} // namespace

TEST_F(StockPositionFormTest, OpensOnTheCurrentMonthWithEveryWarehouse)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Posição Financeira (Entradas/Saídas)"));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QStringList years;
    for (int i = 0; i < form->pano->count(); ++i)
        years.append(form->pano->itemText(i));
    EXPECT_EQ(years, (QStringList {"2023", "2024", "2025", "2026"}));
    EXPECT_EQ(form->pano->currentText(), QStringLiteral("2025"));
    EXPECT_EQ(form->pmes->currentText(), QStringLiteral("06"));
    EXPECT_EQ(form->pmes->count(), 12);
    EXPECT_EQ(form->tipo->currentText(), QStringLiteral("Sintético"));
    QStringList warehouses;
    for (int i = 0; i < form->todos_os_almoxarifados->count(); ++i)
        warehouses.append(form->todos_os_almoxarifados->itemText(i));
    EXPECT_EQ(
        warehouses,
        (QStringList {"<todos os almoxarifados>", "001  ALMOX CENTRAL", "002  ALMOX FILIAL", "003  ALMOX VAZIO"}));
    EXPECT_EQ(form->todos_os_almoxarifados->currentIndex(), 0);
    // The leading :: is needed because the fixture's member session hides the global function of
    // that name.
    EXPECT_EQ(form->con1->maxLength(), ::session().AccountCodeMask.text().trimmed().length());

    // Back from a preview the choices stay.
    choose("02", "2024", 0, 2);
    // Called directly, as if the form were activated again; redoing the opening choices would
    // bring back 06/2025 and all warehouses.
    form->FormActivate();
    EXPECT_EQ(form->pmes->currentText(), QStringLiteral("02"));
    EXPECT_EQ(form->pano->currentText(), QStringLiteral("2024"));
    EXPECT_EQ(form->todos_os_almoxarifados->currentIndex(), 2);
}

TEST_F(StockPositionFormTest, RefusalsComeBeforeAnyReport)
{
    session.connection().exec(QStringLiteral("DELETE FROM ESTFECHAMENTO WHERE EF_DAT = ?"), {sqlDate(StockLastDay)});
    for (int view : {0, 1}) {
        rec->clear();
        choose("02", "2024", view);
        form->visualizar->click();
        EXPECT_EQ(rec->texts(),
                  QStringList {QStringLiteral("Não localizei Encerramento de Mês no Módulo de Estoque em 29/02/2024")})
            << view;
    }
    // The closing is back, so the refusal now comes from the cut-off: February ends on 29/02/2024,
    // before company 001's 01/03/2024. The form still holds the synthetic view left by the last
    // pass of the loop.
    insertStockClosing(session.connection(), {StockLastDay, QStringLiteral("001"), QStringLiteral("G1")});
    ::session().StockPositionCutoff = {{QStringLiteral("001"), QDate(2024, 3, 1)}};
    rec->clear();
    form->imprimir->click();
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Não há movimentação nesse período.")});
    EXPECT_TRUE(runs.isEmpty());
    EXPECT_EQ(countRows(session.connection(), QStringLiteral("CTBANALITICO_TEMP")), 0);

    // Another company's cut-off does not concern this one.
    ::session().StockPositionCutoff = {{QStringLiteral("002"), QDate(2025, 1, 1)}};
    rec->clear();
    form->imprimir->click();
    EXPECT_TRUE(rec->texts().isEmpty());
    EXPECT_EQ(runs.size(), 1);
}

TEST_F(StockPositionFormTest, SyntheticViewForAllWarehousesAndForOne)
{
    // A line holds account, description, opening balance, quantity and value in, quantity and
    // value out, and current balance. Only the values move the balance: for 1101 in all warehouses
    // 1,300.00 + 221.00 - 110.00 = 1,411.00, and for the totals 1,550.00 + 234.75 - 112.00 =
    // 1,672.75.
    const struct
    {
        int warehouse;
        const char* label;
        QStringList lines;
        QStringList total;
    } cases[] = {
        {0,
         "<todos os almoxarifados>",
         {"1101 ESTOQUE MATERIA PRIMA 1,300.00 11.00 221.00 7.00 110.00 1,411.00",
          "1102 ESTOQUE EMBALAGENS 250.00 7.00 13.75 1.00 2.00 261.75"},
         {"1,550.00", "18.00", "234.75", "8.00", "112.00", "1,672.75"}},
        {1,
         "001  ALMOX CENTRAL",
         {"1101 ESTOQUE MATERIA PRIMA 1,000.00 10.00 121.00 5.00 50.00 1,071.00",
          "1102 ESTOQUE EMBALAGENS 200.00 3.00 3.75 1.00 2.00 201.75"},
         {"1,200.00", "13.00", "124.75", "6.00", "52.00", "1,272.75"}},
        {3, "003  ALMOX VAZIO", {}, {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}},
    };
    // Element names in column order; the total band uses the same names with tot_ in front, so one
    // list reads both.
    const QStringList amounts = {"sfi", "ent_qtd", "ent_vlr", "sai_qtd", "sai_vlr", "atual"};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        choose("02", "2024", 1, k.warehouse);
        form->visualizar->click();
        ASSERT_FALSE(runs.isEmpty());
        EXPECT_EQ(runs.last().destination, report::Destination::Preview);
        const report::PlacedBand header = bands(QStringLiteral("QRBand1")).first();
        EXPECT_EQ(header.text(QStringLiteral("titulo")), QStringLiteral("Controle de Estoque"));
        EXPECT_EQ(header.text(QStringLiteral("subtitulo")),
                  QStringLiteral("Posição Financeira (Entradas/Saídas) 01/02/2024 a 29/02/2024"));
        EXPECT_EQ(header.text(QStringLiteral("almox")), QString::fromLatin1(k.label));
        EXPECT_EQ(header.text(QStringLiteral("empresa")), ::session().CompanyName.text());
        QStringList lines;
        // No detail band is expected for 003, so lines stays empty, yet the total band must still
        // be printed, with zeros.
        for (const report::PlacedBand& b : bands(QStringLiteral("detalhes"))) {
            QStringList cells = {b.text(QStringLiteral("codigo")), b.text(QStringLiteral("descricao"))};
            for (const QString& a : amounts)
                cells.append(b.text(a));
            lines.append(cells.join(' '));
        }
        EXPECT_EQ(lines, k.lines);
        const QList<report::PlacedBand> total = bands(QStringLiteral("QRBand2"));
        ASSERT_EQ(total.size(), 1);
        EXPECT_EQ(total[0].text(QStringLiteral("t_total")), QStringLiteral("TOTAL DA EMPRESA:"));
        QStringList totals;
        for (const QString& a : amounts)
            totals.append(total[0].text(QStringLiteral("tot_") + a));
        EXPECT_EQ(totals, k.total);
    }
    // The synthetic view never touches the work table.
    EXPECT_EQ(workRowsDuringRun, (QList<int> {0, 0, 0}));
}

TEST_F(StockPositionFormTest, AnalyticViewListsTheRunsRowsAndRemovesThem)
{
    choose("02", "2024", 0);
    form->con1->setText(QStringLiteral("1101"));
    form->con2->setText(QStringLiteral("1102"));
    form->imprimir->click();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].destination, report::Destination::Printer);
    EXPECT_EQ(workRowsDuringRun, QList<int> {3});
    EXPECT_EQ(countRows(session.connection(), QStringLiteral("CTBANALITICO_TEMP")), 0);
    EXPECT_EQ(form->status->value(), 0);

    QStringList lines;
    for (const report::PlacedBand& b : bands(QStringLiteral("detalhes")))
        lines.append(QStringList {b.text("conta"),
                                  b.text("forn"),
                                  b.text("nome"),
                                  b.text("documento"),
                                  b.text("emissao_doc"),
                                  b.text("entrada"),
                                  b.text("valor")}
                         .join(' '));
    EXPECT_EQ(lines,
              (QStringList {"1101 000010 FORNECEDOR A NF1 03/02/2024 05/02/2024 121.00",
                            "1102 000010 FORNECEDOR A NF1 03/02/2024 05/02/2024 3.75",
                            "1102 000020 FORNECEDOR B NF2 08/02/2024 10/02/2024 10.00"}));
    const QList<report::PlacedBand> perAccount = bands(QStringLiteral("grupo_detalhe"));
    // One footer per account: 1101 has only NF1's 121.00, 1102 has 3.75 + 10.00 = 13.75, and
    // together they make the final 134.75.
    ASSERT_EQ(perAccount.size(), 2);
    EXPECT_EQ(perAccount[0].text(QStringLiteral("t_conta_total")), QStringLiteral("TOTAL DESTA CONTA"));
    EXPECT_EQ(perAccount[0].text(QStringLiteral("total_conta")), QStringLiteral("121.00"));
    EXPECT_EQ(perAccount[1].text(QStringLiteral("total_conta")), QStringLiteral("13.75"));
    const QList<report::PlacedBand> total = bands(QStringLiteral("QRBand2"));
    ASSERT_EQ(total.size(), 1);
    EXPECT_EQ(total[0].text(QStringLiteral("total")), QStringLiteral("134.75"));
    EXPECT_EQ(bands(QStringLiteral("QRBand1")).first().text(QStringLiteral("subtitulo")),
              QStringLiteral("Posição Financeira (Entradas) 01/02/2024 a 29/02/2024"));

    // One account of the range only; the rebuild still covered the whole month.
    form->con1->setText(QStringLiteral("1102"));
    // con2 still holds 1102, so the range is that single account and two of the three rows are
    // printed.
    form->visualizar->click();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(bands(QStringLiteral("detalhes")).size(), 2);
    EXPECT_EQ(workRowsDuringRun.last(), 3);
    EXPECT_EQ(countRows(session.connection(), QStringLiteral("CTBANALITICO_TEMP")), 0);
}

TEST_F(StockPositionFormTest, AFailedRebuildShowsTheErrorAndLeavesNothing)
{
    // Only NF2's supplier makes the insert fail; the rows of 000010 are acceptable, and they too
    // must be missing afterwards.
    failWritesWhen(session.connection(),
                   QStringLiteral("CTBANALITICO_TEMP"),
                   QStringLiteral("INSERT"),
                   QStringLiteral("NEW.AT_FOR = '000020'"));
    choose("02", "2024", 0);
    // Sends press and release through the application's event dispatch, unlike the click() of the
    // other tests, so an error in the handler travels the way it does for a real user.
    QTest::mouseClick(form->visualizar, Qt::LeftButton);
    const QStringList shown = rec->texts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.first(), QStringLiteral("ATENÇÃO\r\n\r\nOperação inválida !\r\nRegistro possui dependências."));
    EXPECT_TRUE(runs.isEmpty());
    EXPECT_EQ(countRows(session.connection(), QStringLiteral("CTBANALITICO_TEMP")), 0);
    // A transaction left open would take in whatever the connection writes next.
    EXPECT_FALSE(session.connection().inTransaction());
    EXPECT_EQ(form->status->value(), 0);
}

TEST_F(StockPositionFormTest, TheAnalyticPdfHoldsTheDocumentsAndTheTotals)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: the PDF cannot be read back";
    // The directory and the PDF in it are removed when dir goes out of scope, so the file has to
    // be read within this test.
    QTemporaryDir dir;
    pdfPath = dir.filePath(QStringLiteral("entradas.pdf"));
    choose("02", "2024", 0);
    form->visualizar->click();
    ASSERT_EQ(runs.size(), 1);
    QProcess p;
    // The -layout option keeps the columns of a printed row on one text line, which the patterns
    // below rely on, and the final "-" sends the text to standard output.
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {QStringLiteral("-layout"), pdfPath, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression(
        QStringLiteral("1101\\s+000010\\s+FORNECEDOR A\\s+NF1\\s+03/02/2024\\s+05/02/2024\\s+121\\.00"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("TOTAL DESTA CONTA\\s+13\\.75"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("TOTAL DA EMPRESA:\\s+134\\.75"))))
        << text.toStdString();
}
