/*
 * Drives the critique's report dialog and its on-screen query through keystrokes and clicks, over
 * books written into a test database. Fields are checked when the focus leaves them, so the tests
 * type the year, then the month, then further filters. For the dialog, a test runner keeps the
 * laid-out page models in place of printing them; for the query, the grid's rows are read back.
 * Messages go to a recorder, where the tests compare them.
 */
#include "reports/C_crit.h"
#include "reports/U_crit.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/MaskEdit.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/QueryGrid.h"

#include "CritiqueBooks.h"
#include "support/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace reports;
using namespace testsupport;

namespace {

// Enters the edit, types and leaves it for a control without an exit handler.
void type(QLineEdit* edit, const QString& text, QWidget* sink)
{
    // Moving the focus away is what sets off the edit's exit check, so the sink must be a control
    // that can take the focus. Selecting everything first makes the keys replace the old text.
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    sink->setFocus(Qt::TabFocusReason);
}

class CritiqueDialogTest : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse: the session needs the database,
    // and the form goes before both.
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    std::unique_ptr<Tctb_critica> form;
    QList<report::PageModel> models;

    void SetUp() override
    {
        buildCritiqueBooks(session.connection(), false);
        // Must be in place before a print button is clicked. The runner lays the form out at once,
        // because it gets only a reference to it, and keeps the resulting model.
        registers::ReportDialog::setReportRunnerForTests(
            [this](report::ReportForm& f, const report::PrintChoices&) { models.append(f.report().layout()); });
        form = std::make_unique<Tctb_critica>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Qt delivers focus events only in the active window, hence the wait before anything is
        // typed.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // The runner is set for the dialog class as a whole and captures this fixture, so it has to be
    // removed before the fixture dies.
    void TearDown() override { registers::ReportDialog::setReportRunnerForTests({}); }

    void type(QLineEdit* edit, const QString& text) { ::type(edit, text, form->ord1); }

    void period(const QString& year, const QString& month)
    {
        type(form->exerc, year);
        type(form->mesi, month);
    }
};

class CritiqueQueryTest : public ::testing::Test
{
protected:
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    std::unique_ptr<Tcon_critica> form;

    void SetUp() override
    {
        buildCritiqueBooks(session.connection(), false);
        form = std::make_unique<Tcon_critica>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void type(QLineEdit* edit, const QString& text) { ::type(edit, text, form->DBGrid1); }

    QStringList shown() const
    {
        QStringList out;
        for (const registers::LookupRow& r : form->DBGrid1->rows()->rows())
            out.append(r.value(QStringLiteral("L_DOC")) + QLatin1Char('/') + r.value(QStringLiteral("L_SEQ")));
        return out;
    }
};

QStringList split(const char* list)
{
    // Skipping empty parts makes an empty text an empty list, not a list with one empty string.
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

TEST_F(CritiqueDialogTest, YearAndMonthChecks)
{
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_TRUE(form->ord1->isChecked());
    EXPECT_EQ(form->orientacao->currentText(), QStringLiteral("Paisagem"));
    EXPECT_FALSE(form->visualizar->isEnabled());

    // The books have 2024 only, so this year is refused: a message, a blanked field and a print
    // button that stays disabled.
    type(form->exerc, QStringLiteral("2023"));
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Exercício Contabil não encontrado...")});
    EXPECT_TRUE(form->exerc->isBlank());
    EXPECT_FALSE(form->imprimir->isEnabled());

    rec->clear();
    type(form->exerc, QStringLiteral("2024"));
    EXPECT_EQ(form->pco->text(), CritiquePlan);
    // The accepted year also sets the plan of the global session. The :: is needed because the
    // fixture has a member of the same name.
    EXPECT_EQ(QString(::session().CurrentPlan), CritiquePlan);
    type(form->mesi, QStringLiteral("13"));
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Mes Contabil não encontrado...")});
    EXPECT_TRUE(form->mesi->isBlank());
    EXPECT_FALSE(form->imprimir->isEnabled());

    rec->clear();
    type(form->mesi, QStringLiteral("03"));
    EXPECT_TRUE(rec->texts().isEmpty());
    EXPECT_EQ(form->ci->text(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(form->cf->text(), QStringLiteral("31/03/2024"));
    EXPECT_TRUE(form->imprimir->isEnabled());
    EXPECT_TRUE(form->visualizar->isEnabled());
}

TEST_F(CritiqueDialogTest, OrientationChoosesTheGraphicReport)
{
    period(QStringLiteral("2024"), QStringLiteral("03"));
    form->visualizar->click();
    // Index 0 is portrait; the preview before it ran with the landscape default. Both buttons end
    // in the same runner, so the models come in click order.
    form->orientacao->setCurrentIndex(0);
    form->imprimir->click();
    ASSERT_EQ(models.size(), 2);
    EXPECT_TRUE(models[0].landscape);
    EXPECT_EQ(models[0].pages.size(), 2); // one page per date
    EXPECT_FALSE(models[1].landscape);
    EXPECT_EQ(models[1].pages.size(), 3); // one page per document
}

TEST_F(CritiqueDialogTest, ChoicesReachTheSelection)
{
    period(QStringLiteral("2024"), QStringLiteral("03"));
    // Typed without separators, this becomes 6 March 2024. The document bounds below are filled
    // with zeros, "1" becoming "001".
    type(form->ci, QStringLiteral("06032024"));
    type(form->doc1, QStringLiteral("1"));
    type(form->doc2, QStringLiteral("3"));
    type(form->lote, QStringLiteral("01"));
    form->ord2->setChecked(true);
    form->consolidar->setChecked(true);
    const CritiqueReportParams p = form->reportParams();
    EXPECT_EQ(p.filter.year, 2024);
    EXPECT_EQ(p.filter.month, 3);
    EXPECT_EQ(p.filter.dateFrom, QDate(2024, 3, 6));
    EXPECT_EQ(p.filter.dateTo, QDate(2024, 3, 31));
    EXPECT_EQ(p.filter.documentFrom, QStringLiteral("001"));
    EXPECT_EQ(p.filter.documentTo, QStringLiteral("003"));
    EXPECT_EQ(p.filter.batch, QStringLiteral("01"));
    EXPECT_TRUE(p.filter.consolidate);
    EXPECT_EQ(p.order, CritiqueOrder::Value);
    // Consolidation adds nothing here, since the lines of branch "001" are dated the 5th and the
    // range starts on the 6th.
    form->visualizar->click();
    ASSERT_EQ(models.size(), 1);
    EXPECT_EQ(models[0].pages.size(), 1); // the batch-01 document of the 12th only
}

TEST_F(CritiqueDialogTest, TextCritiqueIsPrintedFromTheSpoolFile)
{
    QTemporaryDir folder(QStringLiteral("/tmp/crtXXXXXX"));
    SessionState& s = ::session();
    s.ExeDir = folder.path();
    s.PrinterMode = QStringLiteral("1");
    // The printer route is a plain file, so what is sent to the printer can be read back and
    // compared with the spool file.
    s.PrinterRoute = folder.filePath(QStringLiteral("r"));
    s.PageLength = 56;
    s.PageBreakMarker = QStringLiteral("[FF]");
    period(QStringLiteral("2024"), QStringLiteral("03"));
    form->tipo_imp->setCurrentIndex(1);
    form->imprimir->click();

    const QString spool = folder.filePath(QStringLiteral("CTB_TESTE.007"));
    QFile spoolFile(spool);
    ASSERT_TRUE(spoolFile.open(QIODevice::ReadOnly));
    const QByteArray written = spoolFile.readAll();
    QFile route(folder.filePath(QStringLiteral("r")));
    ASSERT_TRUE(route.open(QIODevice::ReadOnly));
    EXPECT_EQ(route.readAll(), written);
    EXPECT_TRUE(written.startsWith(s.PrinterCondensedCodes.text().toLatin1() + "\r\n"));
    EXPECT_TRUE(written.contains("Documento Numero: 003"));
    EXPECT_TRUE(written.endsWith(" \r\n[FF]\r\n"));
    EXPECT_EQ(form->pagi->text(), QStringLiteral("Imprimindo Página:     3"));
    EXPECT_TRUE(models.isEmpty());
}

TEST_F(CritiqueQueryTest, GridFillsOnceYearAndMonthAreAccepted)
{
    EXPECT_EQ(form->ct1->maxLength(), 4);
    EXPECT_EQ(form->ct2->maxLength(), 4);
    type(form->exerc, QStringLiteral("2024"));
    EXPECT_EQ(form->pco->text(), CritiquePlan);
    // The year alone shows nothing; the grid waits for the month.
    EXPECT_EQ(form->DBGrid1->rows()->rowCount(), 0);
    type(form->mesi, QStringLiteral("3"));
    EXPECT_EQ(form->mesi->text(), QStringLiteral("03"));
    EXPECT_EQ(form->ci->text(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(shown(), split("001/1 001/2 001/3 002/1 002/2 002/3 003/1 003/2"));
    EXPECT_TRUE(rec->texts().isEmpty());

    // Each filter requeries as it is left.
    type(form->doc1, QStringLiteral("2"));
    EXPECT_EQ(shown(), split("002/1 002/2 002/3 003/1 003/2"));
    type(form->ct1, QStringLiteral("2101"));
    // The filters add up: of the rows left by the document bound, 002/3 and both of 003 have
    // accounts 1101 or 1102, which lie below 2101.
    EXPECT_EQ(shown(), split("002/1 002/2"));
    form->expressao->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the test
    // emits it.
    emit form->expressao->activated(2);
    EXPECT_EQ(shown(), split("002/1 002/2")); // no amount yet
    type(form->valor, QStringLiteral("700"));
    EXPECT_EQ(shown(), split("002/2"));
    // Document 002 belongs to batch "02", so nothing is left while the document, account and
    // amount filters still hold.
    type(form->lote, QStringLiteral("01"));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(CritiqueQueryTest, RefusedYearsAndMonths)
{
    // The count shows that 1990 is refused before any statement is sent.
    const qint64 before = session.connection().statementCount();
    type(form->exerc, QStringLiteral("1990"));
    EXPECT_EQ(session.connection().statementCount(), before);
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Exercício Contabil não encontrado...")});
    EXPECT_TRUE(form->exerc->isBlank());

    rec->clear();
    type(form->exerc, QStringLiteral("2023"));
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Exercício Contabil não encontrado...")});

    rec->clear();
    type(form->exerc, QStringLiteral("2024"));
    type(form->mesi, QStringLiteral("13"));
    EXPECT_EQ(rec->texts(), QStringList {QStringLiteral("Mes Contabil não encontrado...")});
    EXPECT_TRUE(form->mesi->text().isEmpty());
    EXPECT_EQ(form->DBGrid1->rows()->rowCount(), 0);
}

TEST_F(CritiqueQueryTest, TitlesOrderTheGridAndCreditsAreRed)
{
    type(form->exerc, QStringLiteral("2024"));
    type(form->mesi, QStringLiteral("03"));
    form->DBGrid1->titles()->sectionClicked(Tcon_critica::ColAmount);
    EXPECT_EQ(shown(), split("002/1 001/3 002/2 001/2 002/3 001/1 003/1 003/2"));
    EXPECT_EQ(form->DBGrid1->titles()->orderedSection(), int(Tcon_critica::ColAmount));
    form->DBGrid1->titles()->sectionClicked(Tcon_critica::ColBatch);
    // The batch does not lead this order: 003 has batch "01" and would then come before 002. The
    // 5th precedes the 12th, with the batches in order within the day.
    EXPECT_EQ(shown(), split("001/1 001/2 001/3 002/1 002/2 002/3 003/1 003/2"));
    form->DBGrid1->titles()->sectionClicked(Tcon_critica::ColHistory);
    EXPECT_EQ(form->DBGrid1->rows()->rowCount(), 8);

    form->DBGrid1->titles()->sectionClicked(Tcon_critica::ColDate);
    // A selection highlight could change the colours that are read from the painted cells.
    form->DBGrid1->clearSelection();
    const QList<registers::LookupRow>& rows = form->DBGrid1->rows()->rows();
    // 001/1 is a debit of 1,500.00, 001/2 a credit of 1,000.00.
    EXPECT_EQ(Tcon_critica::cellText(rows[0], Tcon_critica::ColDebitCredit), QStringLiteral("D"));
    EXPECT_EQ(Tcon_critica::cellColor(rows[0], Tcon_critica::ColAmount), QColor(Qt::black));
    EXPECT_EQ(Tcon_critica::cellText(rows[0], Tcon_critica::ColAmount), QStringLiteral("1,500.00"));
    EXPECT_EQ(Tcon_critica::cellText(rows[1], Tcon_critica::ColDebitCredit), QStringLiteral("C"));
    EXPECT_EQ(Tcon_critica::cellColor(rows[1], Tcon_critica::ColAmount), QColor(Qt::red));
    EXPECT_EQ(Tcon_critica::cellText(rows[1], Tcon_critica::ColAmount), QStringLiteral("1,000.00"));
    // The painted credit amount is red, the debit one is not.
    const QImage painted = form->DBGrid1->viewport()->grab().toImage();
    // One strongly red pixel is enough, and the limits leave room for the blended edges of
    // smoothed text. The cell rectangles are in viewport coordinates, which is why the viewport is
    // grabbed and not the whole grid.
    const auto hasRed = [&painted](const QRect& cell) {
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = painted.pixelColor(x, y);
                if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                    return true;
            }
        return false;
    };
    const auto cell = [this](int row, int column) {
        return form->DBGrid1->visualRect(form->DBGrid1->model()->index(row, column));
    };
    EXPECT_FALSE(hasRed(cell(0, Tcon_critica::ColAmount)));
    EXPECT_TRUE(hasRed(cell(1, Tcon_critica::ColAmount)));
}
