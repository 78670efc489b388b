/*
 * Drives the trial balance dialog with keystrokes and clicks over the sample books and compares
 * what it shows, refuses and prints. A typed period is checked when its edit loses focus, and
 * valid periods arm the buttons; a click then either records a message or passes the report to a
 * runner. The runner stores the print choices and the laid-out pages, and the tests look up bands
 * and elements in them by name. The books and the runner must be in place before the dialog opens,
 * which the fixture sees to for each test.
 */
#include "reports/U_balanc.h"

#include "controls/CharEdit.h"
#include "controls/MaskEdit.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"

#include "TrialBalanceBooks.h"
#include "support/Builders.h"
#include "support/Session.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace reports;
using namespace testsupport;

namespace {

// Holds one open dialog per test and everything it produces. The declaration order matters: the
// session is built on the database, and the form, declared after both, is destroyed before them.
class TrialBalanceFormTest : public ::testing::Test
{
protected:
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    std::unique_ptr<Tctb_balanc> form;
    // Grows together with models, one entry for each report that really ran; a refused click adds
    // to neither.
    QList<report::PrintChoices> runs;
    QList<report::PageModel> models;

    void SetUp() override
    {
        buildTrialBalanceBooks(session.connection(), false);
        // Adds 2025 as a fiscal year without postings, so that periods such as 12/2025 are
        // accepted by the edits.
        insertYear(session.connection(), {BooksCompany, 2025, BooksPlan});
        registers::ReportDialog::setReportRunnerForTests(
            [this](report::ReportForm& f, const report::PrintChoices& choices) {
                runs.append(choices);
                // Has to be set before layout(), which numbers the pages while it builds them.
                f.report().firstPageNumber = choices.firstPageNumber;
                models.append(f.report().layout());
            });
        // Comes last, since the dialog is to open on finished books. A failed ASSERT inside
        // openForm() leaves only that function, though the test is still marked as failed.
        openForm();
    }

    // The runner points into this fixture and must not outlive it.
    void TearDown() override { registers::ReportDialog::setReportRunnerForTests({}); }

    void openForm()
    {
        form = std::make_unique<Tctb_balanc>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Enters the edit, types and leaves it for the title, which has no exit handler.
    void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus(Qt::TabFocusReason);
        // Replaces an earlier entry instead of typing into the middle of it, which matters where a
        // test enters several periods in one dialog.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        form->titulo->setFocus(Qt::TabFocusReason);
    }

    // Takes both ends as six digits, month then year: "112023" is 11/2023. Each edit is left in
    // turn, so both exit checks have run when this returns.
    void period(const QString& from, const QString& to)
    {
        type(form->exerc1, from);
        type(form->exerc2, to);
    }

    // Returns the texts recorded since the last rec->clear(), in order; loops over cases clear the
    // recorder first so that one case does not see the messages of another.
    QStringList messages()
    {
        QStringList out;
        for (const dialogs::Message& m : rec->messages())
            out.append(m.text);
        return out;
    }

    // Every placed band of that name, over all pages of the last run.
    QList<report::PlacedBand> bands(const QString& name) const
    {
        // Needs at least one finished run, because last() must not be called on an empty list.
        QList<report::PlacedBand> out;
        for (const report::Page& p : models.last().pages)
            out += p.bandsNamed(name);
        return out;
    }

    // Returns a pointer into the band's own list, so the band must outlive it: pass a named band,
    // not a temporary. A null result means the element was not placed, which some tests expect.
    static const report::PlacedElement* element(const report::PlacedBand& band, const QString& name)
    {
        for (const report::PlacedElement& e : band.elements)
            if (e.name == name)
                return &e;
        return nullptr;
    }
};

} // namespace

// The dialog opens on the initial period with the caret at its start: a period typed at once goes
// into it, not into the company list.
TEST_F(TrialBalanceFormTest, OpensOnTheInitialPeriod)
{
    // The keys below go to whichever widget has the focus, so this has to hold first. The company
    // text is noted before typing to show that the list did not react to the digits.
    ASSERT_EQ(QApplication::focusWidget(), form->exerc1);
    EXPECT_FALSE(form->exerc1->hasSelectedText());
    EXPECT_EQ(form->exerc1->cursorPosition(), 0);
    const QString company = form->todas_as_empresas->currentText();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("012025"));
    EXPECT_EQ(form->exerc1->text(), QStringLiteral("01/2025"));
    EXPECT_EQ(form->todas_as_empresas->currentText(), company);
}

// Each case gives the keys, the text left after the exit, the plan shown beside it and the
// message. A refused period is blanked down to the bare mask and its plan is emptied.
TEST_F(TrialBalanceFormTest, PeriodEditsCheckTheMonthAndTheYear)
{
    const struct
    {
        const char* typed;
        const char* text;
        const char* plan;
        const char* message;
    } cases[] = {
        {"022023", "02/2023", "000", nullptr},
        {"132024", "  /    ", "", "Exercício Contabil incoerente !"},
        {"051999", "  /    ", "", "Exercício Contabil incoerente !"},
        {"052031", "  /    ", "", "Exercício Contabil incoerente !"},
        {"052022", "  /    ", "", "Exercício Contabil não encontrado..."},
    };
    for (const auto& c : cases) {
        rec->clear();
        type(form->exerc1, QString::fromLatin1(c.typed));
        EXPECT_EQ(form->exerc1->text(), QString::fromLatin1(c.text)) << c.typed;
        EXPECT_EQ(form->pco1->text(), QString::fromLatin1(c.plan)) << c.typed;
        EXPECT_EQ(messages(), c.message ? QStringList {QString::fromUtf8(c.message)} : QStringList {}) << c.typed;
        // Even the accepted first case leaves the button off, because the second period is still
        // blank.
        EXPECT_FALSE(form->imprimir->isEnabled()) << c.typed;
    }
    // The two ends may lie in different fiscal years; both edits accept their value and the
    // buttons come on.
    type(form->exerc1, QStringLiteral("022023"));
    type(form->exerc2, QStringLiteral("012024"));
    EXPECT_EQ(form->pco2->text(), BooksPlan);
    EXPECT_TRUE(form->imprimir->isEnabled());
    EXPECT_TRUE(form->visualizar->isEnabled());
    // A refused edit takes the buttons away again.
    type(form->exerc2, QStringLiteral("132024"));
    EXPECT_FALSE(form->visualizar->isEnabled());
}

// The span is checked at the click, not in the edits, so the buttons are armed in all four cases.
// February 2023 to January 2024 is 11 + 1 = 12 months and prints; ending in February makes 13 and
// is refused. A reversed period gets the same message across two years (12/2025 to 01/2024) but
// prints within one (07/2024 to 03/2024).
TEST_F(TrialBalanceFormTest, APeriodAcrossTwoYearsHoldsTwelveMonthsAtMost)
{
    const struct
    {
        const char *from, *to;
        bool printed;
    } cases[] = {
        {"022023", "012024", true},
        {"022023", "022024", false},
        {"122025", "012024", false},
        {"072024", "032024", true},
    };
    for (const auto& c : cases) {
        rec->clear();
        runs.clear();
        period(QString::fromLatin1(c.from), QString::fromLatin1(c.to));
        ASSERT_TRUE(form->imprimir->isEnabled()) << c.from;
        form->imprimir->click();
        EXPECT_EQ(runs.size(), c.printed ? 1 : 0) << c.from << "-" << c.to;
        EXPECT_EQ(messages(),
                  c.printed ? QStringList {}
                            : QStringList {QStringLiteral("Exercício deverá ficar compreendido entre 12 meses.")})
            << c.from << "-" << c.to;
    }
    // runs is cleared for each case, so this sees the last one, which must be a case that prints.
    ASSERT_FALSE(runs.isEmpty());
    EXPECT_EQ(runs.last().destination, report::Destination::Printer);
}

// Typed digits fill the classifier mask from the left and zeros complete it, so "11" becomes
// "1.1.00.00.0000" under one mask and "1.1.0.00.00.000" under the other. A leading 0 leaves the
// edit blank. The upper bound is completed with zeros as well, not with nines.
TEST_F(TrialBalanceFormTest, ClassifierRangeUnderBothMasks)
{
    insertCompany(session.connection(),
                  {QStringLiteral("002"),
                   QStringLiteral("EMPRESA TRES DIGITOS"),
                   {},
                   {},
                   QStringLiteral("000"),
                   QStringLiteral("A-9999"),
                   true,
                   QStringLiteral("9999"),
                   QStringLiteral("9.9.9.99.99.999")});
    const struct
    {
        const char* company;
        const char* typed;
        const char* bound;
    } cases[] = {
        {"001", "11", "1.1.00.00.0000"},
        {"001", "310101", "3.1.01.01.0000"},
        {"001", "0", ""},
        {"002", "11", "1.1.0.00.00.000"},
        {"002", "0", ""},
    };
    for (const auto& c : cases) {
        // Switching only when the company changes keeps the cases of one company together;
        // FormActivate() is called so that the open dialog takes up the new company's mask.
        if (::session().CurrentCompany.text() != QLatin1String(c.company)) {
            session.switchCompany(QString::fromLatin1(c.company));
            form->FormActivate();
        }
        type(form->ci, QString::fromLatin1(c.typed));
        // A blank edit still holds the separators of its mask, so it is compared as an empty
        // string.
        EXPECT_EQ(form->ci->isBlank() ? QString() : form->ci->text(), QString::fromLatin1(c.bound)) << c.typed;
        type(form->cf, QString::fromLatin1(c.typed));
        EXPECT_EQ(form->reportParams().figures.classifierTo, QString::fromLatin1(c.bound)) << c.typed;
    }
    // A blank first digit clears the edit too.
    form->ci->setFocus(Qt::TabFocusReason);
    // setText() puts in a value with a gap at the front; the edit has the focus beforehand, so
    // moving on to the title runs its exit check.
    form->ci->setText(QStringLiteral(" .1.  .  .   "));
    form->titulo->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(form->ci->isBlank());
}

// The dialog's choices reach the report, whose pages show the accounts by level, a page for each
// first digit from the typed first page, and the summary.
TEST_F(TrialBalanceFormTest, PreviewLaysOutTheTrialBalance)
{
    // Four months across the turn of the year, with document "900" left out, both branches added
    // together and the result column switched on.
    period(QStringLiteral("112023"), QStringLiteral("022024"));
    type(form->doc1a, QStringLiteral("900"));
    EXPECT_EQ(form->doc1a->text(), QStringLiteral("900"));
    form->consolidar->setChecked(true);
    form->CheckBox2->setChecked(true);
    type(form->n_pag, QStringLiteral("7"));
    form->visualizar->click();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].destination, report::Destination::Preview);
    EXPECT_EQ(runs[0].firstPageNumber, 7);

    const report::PageModel& model = models.last();
    // Digits 1 to 4 each begin a page; the result accounts of "6" hold nothing once the closing
    // document is taken out, so they print no page.
    ASSERT_EQ(model.pages.size(), 4);
    // Checks the numbers 7 to 10 on the pages and in their headers, and that no page mixes
    // accounts of different first digits.
    QStringList digits;
    for (int i = 0; i < model.pages.size(); ++i) {
        const report::Page& page = model.pages[i];
        EXPECT_EQ(page.number, 7 + i);
        EXPECT_EQ(page.bandsNamed(QStringLiteral("QRBand1")).at(0).text(QStringLiteral("pagina")),
                  QString::number(7 + i));
        const QList<report::PlacedBand> rows = page.bandsNamed(QStringLiteral("detalhes"));
        ASSERT_FALSE(rows.isEmpty());
        const QString digit = rows.first().text(QStringLiteral("classif")).left(1);
        digits.append(digit);
        for (const report::PlacedBand& r : rows)
            EXPECT_EQ(r.text(QStringLiteral("classif")).left(1), digit);
    }
    EXPECT_EQ(digits,
              (QStringList {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    const report::PlacedBand header = model.pages[0].bandsNamed(QStringLiteral("QRBand1")).at(0);
    EXPECT_EQ(header.text(QStringLiteral("periodo")), QStringLiteral("PERÍODO DE: 11/2023 a 02/2024"));
    EXPECT_EQ(header.text(QStringLiteral("empresa")), QStringLiteral("EMPRESA TESTE"));

    // Each level moves the description 5 to the right and makes it 5 narrower, so its right edge
    // stays put: 105 + 185 and 125 + 165 are both 290. The classifier is printed without its
    // trailing zero groups, and only the analytic account is not bold.
    const struct
    {
        const char* code;
        const char* prefix;
        bool bold;
        double descriptionX, descriptionWidth;
    } levels[] = {
        {"0001", "1", true, 105, 185},
        {"0002", "1.1", true, 110, 180},
        {"0003", "1.1.01", true, 115, 175},
        {"0004", "1.1.01.01", true, 120, 170},
        {"0005", "1.1.01.01.0001", false, 125, 165},
    };
    const QList<report::PlacedBand> rows = bands(QStringLiteral("detalhes"));
    for (const auto& l : levels) {
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const report::PlacedBand& b) {
            return b.text(QStringLiteral("conta")) == QLatin1String(l.code);
        });
        ASSERT_NE(it, rows.end()) << l.code;
        EXPECT_EQ(it->text(QStringLiteral("classif")), QLatin1String(l.prefix));
        const report::PlacedElement* d = element(*it, QStringLiteral("descricao"));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->bold, l.bold) << l.code;
        // Measured from the band's left edge, so the page margin does not enter into it.
        EXPECT_DOUBLE_EQ(d->rect.left() - it->rect.left(), l.descriptionX) << l.code;
        EXPECT_DOUBLE_EQ(d->rect.width(), l.descriptionWidth) << l.code;
        EXPECT_EQ(element(*it, QStringLiteral("sf"))->bold, l.bold) << l.code;
    }
    // The sales account after the purge of the closing document, in the value columns.
    const auto sales = std::find_if(rows.begin(), rows.end(), [](const report::PlacedBand& b) {
        return b.text(QStringLiteral("conta")) == QLatin1String("0016");
    });
    // Credits count as negative. The sale of March 2023 gives the opening -1,000.00; the period
    // adds 500.00 in December at the head office and 80.00 in February at the branch, together
    // 580.00. The closing debit of 1,500.00 is left out, hence 0.00, and the final balance is
    // -1,000.00 - 580.00 = -1,580.00.
    ASSERT_NE(sales, rows.end());
    EXPECT_EQ(sales->text(QStringLiteral("si")), QStringLiteral("-1,000.00"));
    EXPECT_EQ(sales->text(QStringLiteral("deb")), QStringLiteral("0.00"));
    EXPECT_EQ(sales->text(QStringLiteral("cre")), QStringLiteral("580.00"));
    EXPECT_EQ(sales->text(QStringLiteral("sf")), QStringLiteral("-1,580.00"));
    EXPECT_EQ(sales->text(QStringLiteral("re")), QStringLiteral("-580.00"));
}

// The value columns stand 85 apart. Without the result, the other four each move one place to the
// right, si from 292 to 377, and the description takes over the freed 85: 187 + 85 = 272.
TEST_F(TrialBalanceFormTest, ColumnPositionsWithAndWithoutTheResult)
{
    period(QStringLiteral("012024"), QStringLiteral("022024"));
    for (const bool result : {true, false}) {
        form->CheckBox2->setChecked(result);
        form->visualizar->click();
        const report::PlacedBand header = models.last().pages[0].bandsNamed(QStringLiteral("QRBand1")).at(0);
        const report::PlacedBand row = models.last().pages[0].bandsNamed(QStringLiteral("detalhes")).at(0);
        const double left = header.rect.left();
        const struct
        {
            const char* name;
            double title, value;
        } withResult[] = {{"si", 292, 294}, {"deb", 377, 380}, {"cre", 462, 464}, {"sf", 547, 549}, {"re", 632, 636}},
          without[] = {{"si", 377, 380}, {"deb", 462, 464}, {"cre", 547, 549}, {"sf", 632, 636}};
        // Generic because the two arrays differ in length. An ASSERT in here leaves only the
        // lambda, and the checks after the call still run.
        const auto check = [&](const auto& columns) {
            for (const auto& c : columns) {
                const QString name = QString::fromLatin1(c.name);
                ASSERT_NE(element(header, QStringLiteral("t_") + name), nullptr) << c.name;
                EXPECT_DOUBLE_EQ(element(header, QStringLiteral("t_") + name)->rect.left() - left, c.title) << c.name;
                EXPECT_DOUBLE_EQ(element(row, name)->rect.left() - left, c.value) << c.name;
            }
        };
        if (result)
            check(withResult);
        else
            check(without);
        // Without the result, its title and the rule are not placed at all, rather than placed
        // empty.
        EXPECT_EQ(element(header, QStringLiteral("t_re")) != nullptr, result);
        EXPECT_EQ(element(row, QStringLiteral("regua")) != nullptr, result);
        if (result) {
            EXPECT_DOUBLE_EQ(element(row, QStringLiteral("regua"))->rect.left() - left, 291);
        }
        EXPECT_DOUBLE_EQ(element(header, QStringLiteral("t_descricao"))->rect.width(), result ? 187 : 272);
    }
    // An empty page field starts at page 1.
    EXPECT_EQ(runs.last().firstPageNumber, 1);
    EXPECT_EQ(models.last().pages[0].number, 1);
}

// Uses the same period and exclusion as the preview test, but the fourth print choice drops the
// detail rows and leaves a single page with one summary band.
TEST_F(TrialBalanceFormTest, SummaryOnlyPrintsTheSummaryBox)
{
    period(QStringLiteral("112023"), QStringLiteral("022024"));
    type(form->doc1a, QStringLiteral("900"));
    form->consolidar->setChecked(true);
    form->ComboBox1->setCurrentIndex(3);
    form->visualizar->click();
    ASSERT_EQ(models.size(), 1);
    ASSERT_EQ(models[0].pages.size(), 1);
    EXPECT_TRUE(bands(QStringLiteral("detalhes")).isEmpty());
    const QList<report::PlacedBand> summary = bands(QStringLiteral("QRBand2"));
    ASSERT_EQ(summary.size(), 1);
    const report::PlacedBand& s = summary[0];
    EXPECT_EQ(s.text(QStringLiteral("t_resultado")), QStringLiteral("R E S U L T A D O"));
    EXPECT_EQ(s.text(QStringLiteral("g1")), QStringLiteral("A T I V O"));
    EXPECT_EQ(s.text(QStringLiteral("g2")), QStringLiteral("P A S S I V O"));
    // Revenue 580.00 against expenses 120.35 over the period, once the closing is taken out.
    EXPECT_EQ(s.text(QStringLiteral("g3_pc")), QStringLiteral("-580.00"));
    EXPECT_EQ(s.text(QStringLiteral("g3_pd")), QString());
    // The one expense inside the period is the 120.35 of January 2024; the 200.00 of October 2023
    // lies before it. Each amount stands on one side only, debit or credit, and the opposite cell
    // stays empty.
    EXPECT_EQ(s.text(QStringLiteral("g4_pd")), QStringLiteral("120.35"));
    EXPECT_EQ(s.text(QStringLiteral("res_periodo")), QStringLiteral("RESULTADO NO PERIODO: LUCRO"));
    // -580.00 + 120.35 = -459.65. The balance is on the credit side, which is what makes it LUCRO.
    EXPECT_EQ(s.text(QStringLiteral("res_periodo_pc")), QStringLiteral("-459.65"));
    EXPECT_EQ(s.text(QStringLiteral("res_periodo_ad")), QString());
    // The assets row is filled from the proposed name "A T I V O".
    EXPECT_FALSE(s.text(QStringLiteral("g1_ad")).isEmpty());
    EXPECT_FALSE(s.text(QStringLiteral("g2_ac")).isEmpty());
    // Balanced books leave nothing on "DIFERENÇA".
    EXPECT_EQ(s.text(QStringLiteral("diferenca")), QStringLiteral("DIFERENÇA"));
    // Leaving out "900" does not upset the balance, because its debits and credits are equal in
    // either branch.
    EXPECT_EQ(s.text(QStringLiteral("diferenca_ad")), QString());
    EXPECT_EQ(s.text(QStringLiteral("diferenca_ac")), QString());
}

// Sets fields, boxes, list and page label to values other than their initial ones, so that each
// check after closing proves a real reset.
TEST_F(TrialBalanceFormTest, ClosingResetsTheChoices)
{
    period(QStringLiteral("012024"), QStringLiteral("022024"));
    type(form->ci, QStringLiteral("11"));
    type(form->n_pag, QStringLiteral("5"));
    form->CheckBox2->setChecked(true);
    form->ComboBox1->setCurrentIndex(2);
    form->showPage(3);
    // The closed dialog deletes itself later, so the fixture gives up ownership first; otherwise
    // it would be deleted twice. The QPointer becomes null once the dialog is gone.
    QPointer<Tctb_balanc> dialog = form.release();
    dialog->BitBtn2->click();
    // Deletion waits for a posted event, so the dialog still exists right after the click and its
    // fields can be read.
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->exerc1->isBlank());
    EXPECT_TRUE(dialog->exerc2->isBlank());
    EXPECT_TRUE(dialog->ci->isBlank());
    EXPECT_FALSE(dialog->CheckBox2->isChecked());
    EXPECT_EQ(dialog->titulo->text(), QStringLiteral("BALANCETE DE VERIFICACAO"));
    EXPECT_TRUE(dialog->n_pag->isBlank());
    EXPECT_EQ(dialog->pagi->text(), QStringLiteral("Imprimindo Página:     0"));
    EXPECT_EQ(dialog->ComboBox1->currentIndex(), 0);
    // Delivers the pending deletion at once, since the test does not return to an event loop that
    // would do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}
