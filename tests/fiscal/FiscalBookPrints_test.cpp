/*
 * Checks the printed entries and exits books at two levels: the rules and page layout by
 * themselves, then the dialogs that start a print from the menu. Builders make March 2024
 * documents for company 001, the tests insert them into a test database, and a report form lays
 * them out as a page model whose bands and elements are read by name. BookPrints builds the report
 * forms directly. BookDialogs goes through the menu and swaps in a report runner that keeps each
 * destination and page model. Documents must be stored before the layout, and the runner set
 * before a print button is clicked.
 */
#include "fiscal/EntryDocuments.h"
#include "fiscal/ExitDocuments.h"
#include "fiscal/FiscalBookPrints.h"
#include "fiscal/FiscalForms.h"
#include "fiscal/U_livroe.h"
#include "fiscal/u_entrada.h"
#include "fiscal/u_livros.h"
#include "fiscal/u_saida.h"

#include "controls/Data.h"
#include "controls/Inteiro.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"

#include "support/Builders.h"
#include "support/RefData.h"
#include "support/Session.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace fiscal;
using namespace testsupport;

namespace {

Currency money(const char* text)
{
    Currency c;
    Currency::fromText(QString::fromLatin1(text), c);
    return c;
}

// The ICMS base is the whole value, so a sum over the bases equals the sum over the values; the
// page test relies on this when it expects the same carried amount for both. Tests tell documents
// apart by number, which is part of the key.
EntryDocument entry(int day, int number, const char* value, const char* cfop, const char* state, int rate)
{
    EntryDocument d;
    d.key = {QStringLiteral("001"), QDate(2024, 3, day), QStringLiteral("A-0001"), QString::number(number)};
    d.model = QStringLiteral("01");
    d.series = QStringLiteral("1");
    d.supplierState = QString::fromLatin1(state);
    d.value = money(value);
    d.account = QStringLiteral("1101");
    d.cfop = QString::fromLatin1(cfop);
    d.icmsBase = money(value);
    d.icmsRate = Currency::fromUnits(rate);
    d.branch = QStringLiteral("000");
    return d;
}

// Leaves the ICMS amounts and the cancelled flag at their defaults; a test that needs them sets
// them before the insert. The key has three parts, one fewer than that of an entry.
ExitDocument exitDoc(int day, int number, const char* value, const char* cfop)
{
    ExitDocument d;
    d.key = {QStringLiteral("001"), QDate(2024, 3, day), QString::number(number)};
    d.model = QStringLiteral("55");
    d.series = QStringLiteral("1");
    d.value = money(value);
    d.account = QStringLiteral("3101");
    d.cfop = QString::fromLatin1(cfop);
    d.customer = QStringLiteral("C-0001");
    d.customerState = QStringLiteral("RJ");
    d.branch = QStringLiteral("000");
    return d;
}

// Covers the whole month, first and last day included, so a builder day from 1 to 31 falls inside
// it. The company's state is RJ: documents from there are the ones InState keeps, and those from
// SP or MG are what OutOfState keeps.
BookPrintParams march(BookStateFilter state = BookStateFilter::All)
{
    BookPrintParams p;
    p.company = QStringLiteral("001");
    p.companyName2 = QStringLiteral("EMPRESA TESTE LTDA");
    p.companyCnpj = QStringLiteral("12.345.678/0001-95");
    p.companyIe = QStringLiteral("1100424901");
    p.companyUf = QStringLiteral("RJ");
    p.start = QDate(2024, 3, 1);
    p.end = QDate(2024, 3, 31);
    p.state = state;
    return p;
}

// The first page number has to be set before the layout, because the page headings are filled in
// while the pages are laid out.
report::PageModel layout(report::ReportForm& form, int firstPage)
{
    form.report().firstPageNumber = firstPage;
    return form.report().layout();
}

// A wrong count fails the test without stopping it, since a function that returns a value cannot
// use ASSERT. With no band, value(0) gives a default band instead of reading past the end of the
// list.
report::PlacedBand only(const report::Page& page, const char* band)
{
    const QList<report::PlacedBand> found = page.bandsNamed(QString::fromLatin1(band));
    EXPECT_EQ(found.size(), 1) << band;
    return found.value(0);
}

// Reads the first band of that name, so for "detalhes" it gives the first document line of the
// page. The "<no band>" marker keeps a missing band apart from a band whose element is blank.
QString text(const report::Page& page, const char* band, const char* element)
{
    const QList<report::PlacedBand> found = page.bandsNamed(QString::fromLatin1(band));
    return found.isEmpty() ? QStringLiteral("<no band>") : found.first().text(QString::fromLatin1(element));
}

} // namespace

// The rate difference of the documents from other states, as the dialog shows it.
TEST(EntriesBookRules, AliquotDifferences)
{
    // Sets just the fields that vary between the cases; the rest of the line keeps its defaults.
    const auto line = [](const char* state, const char* value, int rate, bool cancelled = false) {
        EntryBookLine l;
        l.state = QString::fromLatin1(state);
        l.value = money(value);
        l.icmsRate = Currency::fromUnits(rate);
        l.cancelled = cancelled;
        return l;
    };
    using Rows = QList<AliquotDifferenceRow>;
    struct Case
    {
        const char* what;
        QList<EntryBookLine> lines;
        Rows rows;
    };
    // The first expected row takes the document's rate from 18: at 12 % that leaves 6.0, and 1000
    // gives 60.00. The second row is 1 % of the same value, 10.00. Documents at the same rate are
    // merged, so 1000 and 500 give 1500.00 with 90.00 and 15.00. At 20 % the difference is -2.0
    // and its tax stays at 0.00, while the 1 % row still gives 3.00 on 300.
    const Case cases[] = {
        {"one at 12 %", {line("SP", "1000", 12)}, Rows {{"6.0", "1000.00", "60.00"}, {"1.0", "1000.00", "10.00"}}},
        {"two at 12 %",
         {line("SP", "1000", 12), line("MG", "500", 12)},
         Rows {{"6.0", "1500.00", "90.00"}, {"1.0", "1500.00", "15.00"}}},
        {"20 % gives a negative rate without tax",
         {line("SP", "300", 20)},
         Rows {{"-2.0", "300.00", "0.00"}, {"1.0", "300.00", "3.00"}}},
        {"0 % adds nothing", {line("SP", "1000", 0)}, Rows {}},
        {"in the state adds nothing", {line("RJ", "1000", 12)}, Rows {}},
        {"a cancelled document adds nothing", {line("SP", "1000", 12, true)}, Rows {}},
    };
    for (const Case& c : cases) {
        // The cases share one EXPECT line, so the trace is what names the case that failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AliquotDifferences(c.lines, QStringLiteral("RJ")), c.rows);
    }
}

// GoogleTest builds a new fixture for each test, so the database object is new each time and the
// exact totals below can count on the test's own documents.
class BookPrints : public ::testing::Test
{
protected:
    Connection& c() { return db.connection(); }
    TestDatabase db;
};

// Sixty documents over two pages numbered from 5: the first page has no "TRANSPORTE"; the second
// carries the first page's footer; the last footer closes the month. A cancelled document is listed
// and adds nothing.
TEST_F(BookPrints, EntriesPagesCarryTheirTotals)
{
    // The day runs from 1 to 28 and starts again: document 27 falls on day 28, document 28 on day
    // 1 and document 60 on day 5. All of them stay inside March.
    for (int i = 1; i <= 60; ++i)
        InsertEntryDocument(c(), entry(1 + i % 28, i, "100", "1102", "RJ", 18));
    // A mid-month day puts the cancelled document among the others, and its value of 5000 would
    // stand out in a total that wrongly counted it.
    EntryDocument cancelled = entry(15, 999, "5000", "1102", "RJ", 18);
    cancelled.cancelled = true;
    InsertEntryDocument(c(), cancelled);

    Tlivro_entrada form(c(), march());
    const report::PageModel model = layout(form, 5);
    // The pages are indexed and held by reference below, so the test has to stop here if the count
    // differs.
    ASSERT_EQ(model.pages.size(), 2);
    const report::Page& first = model.pages[0];
    const report::Page& second = model.pages[1];
    EXPECT_EQ(text(first, "titulo", "folha"), QStringLiteral("5"));
    EXPECT_EQ(only(first, "titulo").rect.height(), 113);
    EXPECT_FALSE(first.texts().contains(QStringLiteral("TRANSPORTE")));
    EXPECT_EQ(text(second, "titulo", "folha"), QStringLiteral("6"));
    // The heading is 16 units taller than on the first page, as it also holds the carried-over
    // line.
    EXPECT_EQ(only(second, "titulo").rect.height(), 129);
    EXPECT_EQ(text(second, "titulo", "lbl_transporte"), QStringLiteral("TRANSPORTE"));
    EXPECT_EQ(text(first, "titulo", "livro"), QStringLiteral("REGISTRO  DE  ENTRADAS"));
    EXPECT_EQ(text(first, "titulo", "periodo"), QStringLiteral("01/03/2024 A 31/03/2024"));

    const qsizetype onFirst = first.bandsNamed(QStringLiteral("detalhes")).size();
    const qsizetype onSecond = second.bandsNamed(QStringLiteral("detalhes")).size();
    // Sixty live documents and the cancelled one: each has a line, wherever the page break falls.
    EXPECT_EQ(onFirst + onSecond, 61);
    bool cancelledOnFirst = false;
    for (const report::PlacedBand& b : first.bandsNamed(QStringLiteral("detalhes")))
        cancelledOnFirst = cancelledOnFirst || b.text(QStringLiteral("E_NUM")) == QLatin1String("999");
    // The test doesn't assume how many lines fit on a page, nor which page has the cancelled
    // document. Each live line is worth 100, so a first page of 50 lines would carry 5,000, or
    // 4,900 if the cancelled one were among them.
    const Currency firstPage = Currency::fromUnits(100 * (onFirst - (cancelledOnFirst ? 1 : 0)));
    EXPECT_EQ(text(first, "resumo", "lbl_resumo"), QStringLiteral("À TRANSPORTAR"));
    EXPECT_EQ(text(first, "resumo", "resumo_E_VAL"), FormatMoneyGrouped(firstPage, 0));
    EXPECT_EQ(text(second, "titulo", "transporte_E_VAL"), FormatMoneyGrouped(firstPage, 0));
    EXPECT_EQ(text(second, "titulo", "transporte_E_BDC"), FormatMoneyGrouped(firstPage, 0));
    EXPECT_EQ(text(second, "resumo", "lbl_resumo"), QStringLiteral("TOTAIS NO MÊS"));
    // The last footer holds the month, 60 times 100, and not just the lines of the second page.
    EXPECT_EQ(text(second, "resumo", "resumo_E_VAL"), QStringLiteral("6,000.00"));
    EXPECT_EQ(text(second, "sumario", "soma_codigos"), QStringLiteral("1102"));
    EXPECT_EQ(text(second, "sumario", "soma_E_VAL"), QStringLiteral("6,000.00"));
}

TEST_F(BookPrints, EntriesSummaryByCfopAndDifferences)
{
    // The 2102 document goes in first, so the summary further down shows that its lines are
    // ordered by CFOP and not by insertion.
    InsertEntryDocument(c(), entry(2, 1, "1000", "2102", "SP", 12));
    InsertEntryDocument(c(), entry(3, 2, "250.50", "1102", "RJ", 18));
    InsertEntryDocument(c(), entry(4, 3, "500", "2102", "MG", 12));
    QList<AliquotDifferenceRow> shown;
    // The callback receives the difference rows of this print; by the time the layout returns,
    // they are in shown.
    Tlivro_entrada form(c(), march(), [&](const QList<AliquotDifferenceRow>& rows) { shown = rows; });
    const report::PageModel model = layout(form, 1);
    ASSERT_EQ(model.pages.size(), 1);
    const report::Page& page = model.pages[0];
    EXPECT_EQ(text(page, "sumario", "soma_codigos"), QStringLiteral("1102\n2102"));
    // The summary is one element per column with one text line per CFOP, so the codes and the sums
    // must break at the same places. Here 1102 has 250.50, and 2102 has 1000 + 500.
    EXPECT_EQ(text(page, "sumario", "soma_E_VAL"), QStringLiteral("250.50\n1,500.00"));
    // The band grows with the number of CFOPs: 13 units for each of the two lines and 4 more, 30
    // in all.
    EXPECT_EQ(only(page, "sumario").rect.height(), 13 * 2 + 4);
    EXPECT_EQ(text(page, "resumo", "lbl_resumo"), QStringLiteral("TOTAIS NO MÊS"));
    EXPECT_EQ(text(page, "resumo", "resumo_E_VAL"), QStringLiteral("1,750.50"));
    // The SP and MG documents, both at 12 %, are merged into 1500.00; the RJ one stays out.
    EXPECT_EQ(shown, (QList<AliquotDifferenceRow> {{"6.0", "1500.00", "90.00"}, {"1.0", "1500.00", "15.00"}}));

    // Only the documents of the company's state: nothing from elsewhere, so no differences.
    Tlivro_entrada inState(
        c(), march(BookStateFilter::InState), [&](const QList<AliquotDifferenceRow>& rows) { shown = rows; });
    const report::PageModel own = layout(inState, 1);
    ASSERT_EQ(own.pages.size(), 1);
    EXPECT_EQ(own.pages[0].bandsNamed(QStringLiteral("detalhes")).size(), 1);
    // The list still held the two rows of the first print, so it can be empty now only because the
    // callback ran again with no rows.
    EXPECT_TRUE(shown.isEmpty());
    Tlivro_entrada outOfState(c(), march(BookStateFilter::OutOfState));
    EXPECT_EQ(layout(outOfState, 1).pages[0].bandsNamed(QStringLiteral("detalhes")).size(), 2);
}

// A period without documents still prints one page with its heading, zero totals and an empty
// summary. The closing label differs between the books: "TOTAIS NO MÊS" for entries and "TOTAL"
// for exits.
TEST_F(BookPrints, EmptyPeriods)
{
    Tlivro_entrada entries(c(), march());
    Tlivro_saida exits(c(), march());
    const report::PageModel e = layout(entries, 1);
    const report::PageModel x = layout(exits, 1);
    ASSERT_EQ(e.pages.size(), 1);
    ASSERT_EQ(x.pages.size(), 1);
    EXPECT_EQ(text(e.pages[0], "resumo", "lbl_resumo"), QStringLiteral("TOTAIS NO MÊS"));
    EXPECT_EQ(text(e.pages[0], "resumo", "resumo_I_OUT"), QStringLiteral("0.00"));
    // An empty text here also shows that the summary band is there, since a missing one would read
    // "<no band>".
    EXPECT_EQ(text(e.pages[0], "sumario", "soma_codigos"), QString());
    EXPECT_EQ(text(x.pages[0], "resumo", "lbl_resumo"), QStringLiteral("TOTAL"));
    EXPECT_EQ(text(x.pages[0], "resumo", "resumo_S_VAL"), QStringLiteral("0.00"));
    EXPECT_EQ(text(x.pages[0], "titulo", "livro"), QStringLiteral("REGISTRO  DE  SAÍDAS"));
}

// A fraction of a cent shows rounded on its line and counts whole, in the page totals as in the
// summary, so that "TOTAL" is the sum of the CFOP lines; a zero shows blank; a negative value and a
// cancelled document are treated alike on both sides.
TEST_F(BookPrints, ExitsTotalIsTheSumOfTheCfopLines)
{
    ExitDocument a = exitDoc(5, 1, "1000", "5102");
    a.icmsBase = Currency::fromUnits(1000);
    a.icmsRate = Currency::fromUnits(18);
    InsertExitDocument(c(), a);
    // 1000 at 18 % is a round 180, so an amount with a fraction of a cent is written straight into
    // the stored row. It must come after the insert, which creates that row.
    c().exec(QStringLiteral("UPDATE CTBSAIDA SET S_IMD=? WHERE S_NUM=?"), {209.8752, QStringLiteral("1")});
    ExitDocument b = exitDoc(6, 2, "-30", "6102");
    b.icmsOther = money("-30");
    InsertExitDocument(c(), b);
    ExitDocument cancelled = exitDoc(7, 3, "700", "5102");
    cancelled.cancelled = true;
    InsertExitDocument(c(), cancelled);

    Tlivro_saida form(c(), march());
    const report::PageModel model = layout(form, 0);
    ASSERT_EQ(model.pages.size(), 1);
    const report::Page& page = model.pages[0];
    EXPECT_EQ(text(page, "titulo", "folha"), QStringLiteral("0"));
    EXPECT_EQ(only(page, "titulo").rect.height(), 122);
    const QList<report::PlacedBand> lines = page.bandsNamed(QStringLiteral("detalhes"));
    // The cancelled document keeps its line, although its 700 appears in no sum below: 1000 - 30
    // gives the 970.00 of the total.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].text(QStringLiteral("S_IMD")), QStringLiteral("209.88"));
    EXPECT_EQ(lines[0].text(QStringLiteral("S_ION")), QStringLiteral(" "));
    EXPECT_EQ(lines[1].text(QStringLiteral("S_VAL")), QStringLiteral("-30.00"));
    // The negative S_OUT shows blank on its line, yet its -30.00 still reaches the page total
    // checked below.
    EXPECT_EQ(lines[1].text(QStringLiteral("S_OUT")), QStringLiteral(" "));
    EXPECT_EQ(text(page, "sumario", "soma_codigos"), QStringLiteral("5102\n6102"));
    EXPECT_EQ(text(page, "sumario", "soma_S_VAL"), QStringLiteral("1,000.00\n-30.00"));
    EXPECT_EQ(text(page, "sumario", "soma_S_IMD"), QStringLiteral("209.88\n0.00"));
    EXPECT_EQ(text(page, "resumo", "lbl_resumo"), QStringLiteral("TOTAL"));
    EXPECT_EQ(text(page, "resumo", "resumo_S_VAL"), QStringLiteral("970.00"));
    EXPECT_EQ(text(page, "resumo", "resumo_S_IMD"), QStringLiteral("209.88"));
    EXPECT_EQ(text(page, "resumo", "resumo_S_OUT"), QStringLiteral("-30.00"));

    const QList<CfopTotals> sums = ExitBookCfopTotals(LoadExitBookLines(c(), march()));
    ASSERT_EQ(sums.size(), 2);
    // The stored value as the database keeps it (SQLite: 209.8752; NUMERIC(14,2): 209.88) adds whole.
    EXPECT_EQ(sums[0].sums[2].roundedToCents(), money("209.88"));
}

// Opens the dialogs as a user would, within a logged-in session. Instead of previewing or
// printing, the runner lays the report out and appends the destination and the pages to two lists,
// so their order is the order of the clicks.
class BookDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fiscal::registerFiscalForms();
        session.main().refreshMenuAvailability();
        registers::ReportDialog::setReportRunnerForTests(
            [this](report::ReportForm& form, const report::PrintChoices& choices) {
                destinations.append(choices.destination);
                models.append(layout(form, choices.firstPageNumber));
            });
    }
    // The runner captures this fixture, so it has to be taken out before the fixture is destroyed.
    void TearDown() override { registers::ReportDialog::setReportRunnerForTests({}); }

    // Triggers the menu item and then looks the dialog up by class name among the open forms. It
    // returns null after recording the failure, so callers must check the result before using it.
    template <typename Dialog> Dialog* openFromMenu(const char* item, const char* className)
    {
        QAction* action = session.main().menuAction(QString::fromLatin1(item));
        EXPECT_NE(action, nullptr);
        if (!action)
            return nullptr;
        action->trigger();
        auto* dialog = frame::instanceOf<Dialog>(QString::fromLatin1(className));
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            EXPECT_TRUE(dialog->isVisible());
            dialog->activateWindow();
            // Focus events reach the fields of an active window, and the dates and page number are
            // handled when the focus leaves them; without this wait the typing below could go
            // unnoticed.
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        }
        return dialog;
    }

    // Moving the focus to next is what makes the dialog take the typed value, so next has to be
    // another control. Pending events are then processed, so that the buttons are up to date when
    // the caller looks at them.
    static void type(QWidget* edit, const char* text, QWidget* next)
    {
        edit->setFocus();
        QTest::keyClicks(edit, QLatin1String(text));
        next->setFocus();
        QCoreApplication::processEvents();
    }

    Connection& c() { return session.connection(); }
    // The session is built on the database, so the database must be declared before it;
    // destruction then runs the other way round.
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    QList<report::Destination> destinations;
    QList<report::PageModel> models;
};

// From the menu the entries book previews and prints; the dialog then shows the rate differences.
TEST_F(BookDialogs, EntriesBookFromTheMenu)
{
    ::session().CompanyUf = QStringLiteral("RJ");
    InsertEntryDocument(c(), entry(2, 1, "1000", "2102", "SP", 12));
    auto* dialog = openFromMenu<Tctb_livroe>("menu511", "Tctb_livroe");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Emissão do Livro de Entradas"));
    EXPECT_FALSE(dialog->visualizar->isEnabled());
    type(dialog->d1, "01032024", dialog->d2);
    type(dialog->d2, "31032024", dialog->n_pag);
    ASSERT_TRUE(dialog->visualizar->isEnabled());
    // Selecting the old number first makes the typed digit replace it rather than join it.
    dialog->n_pag->selectAll();
    type(dialog->n_pag, "0", dialog->d1);
    EXPECT_FALSE(dialog->visualizar->isEnabled()); // the first page must be above zero
    dialog->n_pag->selectAll();
    type(dialog->n_pag, "3", dialog->d1);
    ASSERT_TRUE(dialog->visualizar->isEnabled());

    QTest::mouseClick(dialog->visualizar, Qt::LeftButton);
    QTest::mouseClick(dialog->imprimir, Qt::LeftButton);
    // One click on each button, in this order: both go through the same runner and differ in the
    // destination.
    EXPECT_EQ(destinations, (QList<report::Destination> {report::Destination::Preview, report::Destination::Printer}));
    ASSERT_EQ(models.size(), 2);
    EXPECT_EQ(text(models[1].pages[0], "titulo", "folha"), QStringLiteral("3"));
    EXPECT_EQ(text(models[1].pages[0], "detalhes", "E_VAL"), QStringLiteral("1,000.00"));
    EXPECT_EQ(dialog->Lanca->item(0, 0)->text(), QStringLiteral("6.0"));
    EXPECT_EQ(dialog->Lanca->item(0, 2)->text(), QStringLiteral("60.00"));
    EXPECT_EQ(dialog->Lanca->item(1, 0)->text(), QStringLiteral("1.0"));
    EXPECT_EQ(dialog->Lanca->item(1, 2)->text(), QStringLiteral("10.00"));
    // Two rows for one rate, 6.0 and 1.0, and nothing below them.
    EXPECT_EQ(dialog->Lanca->item(2, 0), nullptr);

    dialog->estado->setCurrentIndex(1); // "No Estado"
    QTest::mouseClick(dialog->visualizar, Qt::LeftButton);
    // The only document is from SP, so an in-state print has no differences, and the rows of the
    // earlier run must be gone.
    EXPECT_EQ(dialog->Lanca->item(0, 0), nullptr);
    EXPECT_TRUE(rec->texts().isEmpty());
}

TEST_F(BookDialogs, ExitsBookFromTheMenu)
{
    InsertExitDocument(c(), exitDoc(5, 1, "80", "5102"));
    auto* dialog = openFromMenu<Tctb_livros>("menu512", "Tctb_livros");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Emissão do Livro de Saídas"));
    type(dialog->d1, "01032024", dialog->d2);
    type(dialog->d2, "31032024", dialog->n_pag);
    dialog->n_pag->selectAll();
    // The exits book may start at page 0, where the entries book disables its buttons for the same
    // number.
    type(dialog->n_pag, "0", dialog->d1);
    ASSERT_TRUE(dialog->imprimir->isEnabled()); // 0 is accepted
    QTest::mouseClick(dialog->imprimir, Qt::LeftButton);
    ASSERT_EQ(models.size(), 1);
    EXPECT_EQ(destinations.value(0), report::Destination::Printer);
    EXPECT_EQ(text(models[0].pages[0], "titulo", "folha"), QStringLiteral("0"));
    EXPECT_EQ(text(models[0].pages[0], "resumo", "lbl_resumo"), QStringLiteral("TOTAL"));
    EXPECT_EQ(text(models[0].pages[0], "resumo", "resumo_S_VAL"), QStringLiteral("80.00"));
    EXPECT_TRUE(rec->texts().isEmpty());
}

// The company's state registration of 12 digits heads the book whole, as the company reload took it
// from the register.
class BookRegistration : public BookDialogs
{
protected:
    // Stores a 12-digit registration, prints one book from the menu and returns the registration
    // found in its heading. Both kinds of document are inserted so that the same steps serve
    // either book. Failures come back as marker texts, which can't equal the expected digits.
    QString printedRegistration(const char* item, const char* className)
    {
        c().exec(QStringLiteral("UPDATE CTBEMPR2 SET E_IES = ? WHERE E_CO = ?"),
                 {QStringLiteral("635123456110"), QStringLiteral("001")});
        session.switchCompany(QStringLiteral("001"));
        InsertEntryDocument(c(), entry(2, 1, "1000", "1102", "RJ", 12));
        InsertExitDocument(c(), exitDoc(5, 1, "80", "5102"));
        // The common dialog type is enough here, as both books share the date, page and print
        // controls; the class name picks the actual dialog.
        auto* dialog = openFromMenu<FiscalBookDialog>(item, className);
        if (!dialog)
            return QStringLiteral("<no dialog>");
        type(dialog->d1, "01032024", dialog->d2);
        type(dialog->d2, "31032024", dialog->n_pag);
        dialog->n_pag->selectAll();
        type(dialog->n_pag, "1", dialog->d1);
        EXPECT_TRUE(dialog->imprimir->isEnabled());
        QTest::mouseClick(dialog->imprimir, Qt::LeftButton);
        EXPECT_TRUE(rec->texts().isEmpty());
        return models.size() == 1 ? text(models[0].pages[0], "titulo", "ie") : QStringLiteral("<no print>");
    }
};

TEST_F(BookRegistration, EntriesBookPrintsTheWholeStateRegistration)
{
    EXPECT_EQ(printedRegistration("menu511", "Tctb_livroe"), QStringLiteral("635123456110"));
}

TEST_F(BookRegistration, ExitsBookPrintsTheWholeStateRegistration)
{
    EXPECT_EQ(printedRegistration("menu512", "Tctb_livros"), QStringLiteral("635123456110"));
}
