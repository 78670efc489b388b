/*
 * Lays out the graphic journal in landscape and portrait from rows in a test database, then checks
 * the bands and elements placed on each page. A test fills the database, builds its parameters and
 * calls the fixture's layout, which creates the form for the current layout and returns its page
 * model. Helpers then pick bands by kind or elements by name, and expected totals are summed from
 * the inserted lines rather than read back from the report. The form stays in the fixture after
 * layout, so a test can still look at its report settings. The last test runs the form to a file
 * instead of examining pages.
 */
#include "reports/uqr_diario.h"
#include "reports/uqr_diario2.h"

#include "JournalBooks.h"
#include "frame/Generic.h"
#include "platform/report/ReportExport.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace reports;
using namespace testsupport;

namespace {

using Layout = GraphicJournal::Layout;

std::unique_ptr<GraphicJournal> journalForm(Connection& c, Layout layout, const GraphicJournalParams& p)
{
    // Landscape is the one value tested for; any other layout gets Tqr_diario2, so a new
    // enumerator would need its own branch here.
    if (layout == Layout::Landscape)
        return std::make_unique<Tqr_diario>(c, p);
    return std::make_unique<Tqr_diario2>(c, p);
}

// Selects by kind rather than by name and keeps the page's band order. The carried-total test uses
// it to count the detail bands on a page.
QList<report::PlacedBand> bandsOf(const report::Page& page, report::BandKind kind)
{
    QList<report::PlacedBand> out;
    for (const report::PlacedBand& b : page.bands)
        if (b.kind == kind)
            out.append(b);
    return out;
}

// Returns a pointer into the band passed in, valid only while that band lives. Null means that the
// element was not placed at all, which lets a test tell an absent element from one with empty
// text; check it before dereferencing.
const report::PlacedElement* elementOf(const report::PlacedBand& band, const QString& name)
{
    for (const report::PlacedElement& e : band.elements)
        if (e.name == name)
            return &e;
    return nullptr;
}

// Debit and credit totals kept apart, since the journal prints and carries each side in its own
// column.
struct Sides
{
    Currency debit, credit;
};

class GraphicJournalTest : public ::testing::TestWithParam<Layout>
{
protected:
    // The accounts go in before any test body runs, so that the lines a test inserts have plan
    // entries to refer to.
    void SetUp() override { insertJournalAccounts(db.connection()); }

    // The period defaults to the whole year, and the year is fixed at 2024, a leap year, on which
    // the expected February dates depend. Consolidation and the counterpart column are not set
    // here; a test that needs them turns them on in the returned copy.
    GraphicJournalParams params(int startMonth = 1, int finalMonth = 12)
    {
        GraphicJournalParams p;
        p.selection.company = JournalCompany;
        p.selection.branch = QStringLiteral("000");
        p.selection.year = 2024;
        p.selection.startMonth = startMonth;
        p.selection.finalMonth = finalMonth;
        p.selection.plan = QStringLiteral("000");
        p.companyName = QStringLiteral("EMPRESA TESTE LTDA");
        p.cnpj = QStringLiteral("11.111.111/0001-11");
        p.ie = QStringLiteral("1111");
        p.title = QStringLiteral("DIARIO GERAL");
        p.bookNumber = QStringLiteral("7");
        return p;
    }

    // Each call replaces the form kept in the fixture, so form->report() afterwards describes the
    // latest layout only. The first page number has to be set before layout() runs because the
    // page header prints it: with firstPage 2, the first page shows "2".
    report::PageModel layout(const GraphicJournalParams& p, int firstPage = 1)
    {
        form = journalForm(db.connection(), GetParam(), p);
        form->report().firstPageNumber = firstPage;
        return form->report().layout();
    }

    // count lines in January, one a day cycling over four accounts, alternating sides; amounts in
    // cents from amountOf.
    QList<JournalFixtureLine> insertMany(int count, const std::function<qint64(int)>& amountOf)
    {
        const char* accounts[] = {"1101", "3101", "1102", "2101"};
        QList<JournalFixtureLine> lines;
        for (int i = 0; i < count; ++i) {
            JournalFixtureLine l;
            // Four lines share a date and two share a document: i = 5 gives 2 January, document
            // 003, sequence 2, account 3101, credit. With 130 lines, the last index is 129 and 129
            // / 4 = 32, which lands on 2 February, so the selected period must reach beyond
            // January.
            l.date = QDate(2024, 1, 1).addDays(i / 4);
            l.document = QStringLiteral("%1").arg(i / 2 + 1, 3, 10, QLatin1Char('0'));
            l.sequence = i % 2 + 1;
            l.account = QString::fromLatin1(accounts[i % 4]);
            l.debit = i % 2 == 0;
            l.amount = Currency::fromCents(amountOf(i));
            l.history = QStringLiteral("LANCAMENTO %1").arg(i + 1);
            insertJournalLine(db.connection(), l);
            lines.append(l);
        }
        // Dates and documents never go backwards as i grows, so the list is also in the order the
        // journal is expected to place the lines. The running totals taken from a prefix of this
        // list depend on that.
        return lines;
    }

    // Adds up the first count lines, each on its own side. count must not exceed the size of the
    // list; zero gives two empty totals.
    static Sides sum(const QList<JournalFixtureLine>& lines, qsizetype count)
    {
        Sides s;
        for (qsizetype i = 0; i < count; ++i)
            (lines[i].debit ? s.debit : s.credit) += lines[i].amount;
        return s;
    }

    // Members are destroyed in reverse order, so form goes before db, whose connection it was
    // created with. Keep this declaration order.
    TestDatabase db;
    std::unique_ptr<GraphicJournal> form;
};

} // namespace

// At every page break the foot of the page and the head of the next carry the entries placed on
// the pages so far, not the entry that opens the next page; the last page has no carried line.
TEST_P(GraphicJournalTest, CarriedTotalsEqualOnBothSidesOfEveryBreak)
{
    // The amounts rise by 1.37 a line, 100.00, 101.37, 102.74 and so on, so a total that takes in
    // one line too many or too few cannot match by chance.
    const QList<JournalFixtureLine> lines = insertMany(130, [](int i) { return 10000 + i * 137; });
    const report::PageModel model = layout(params());
    ASSERT_GE(model.pages.size(), 3);
    qsizetype placed = 0;
    for (qsizetype p = 0; p < model.pages.size(); ++p) {
        const report::Page& page = model.pages[p];
        // Counts this page's lines before the expected totals are taken, so expected covers
        // everything up to the foot of this page and nothing from the next.
        placed += bandsOf(page, report::BandKind::Detail).size();
        const Sides expected = sum(lines, placed);
        const QList<report::PlacedBand> foot = page.bandsNamed(QStringLiteral("QRBand3"));
        // The last page has no break after it, so it must have no carried line. The continue also
        // keeps the p + 1 lookup below inside the list.
        if (p + 1 == model.pages.size()) {
            EXPECT_TRUE(foot.isEmpty());
            continue;
        }
        ASSERT_EQ(foot.size(), 1) << p;
        EXPECT_EQ(foot[0].text(QStringLiteral("t_transportar")), QStringLiteral("À TRANSPORTAR"));
        EXPECT_EQ(foot[0].text(QStringLiteral("tot_d")), FormatMoneyGrouped(expected.debit, 0)) << p;
        EXPECT_EQ(foot[0].text(QStringLiteral("tot_c")), FormatMoneyGrouped(expected.credit, 0)) << p;
        const QList<report::PlacedBand> head = model.pages[p + 1].bandsNamed(QStringLiteral("QRBand4"));
        ASSERT_EQ(head.size(), 1) << p;
        EXPECT_EQ(head[0].text(QStringLiteral("t_transporte")), QStringLiteral("TRANSPORTE"));
        // The head is compared with the text of the previous foot, which was itself checked
        // against the summed lines, so both sides of the break are tied to the same figures.
        EXPECT_EQ(head[0].text(QStringLiteral("tra_d")), foot[0].text(QStringLiteral("tot_d"))) << p;
        EXPECT_EQ(head[0].text(QStringLiteral("tra_c")), foot[0].text(QStringLiteral("tot_c"))) << p;
    }
    // Guards the loop above: the totals prove little unless the detail bands over all pages add up
    // to the lines inserted.
    EXPECT_EQ(placed, lines.size());
    EXPECT_TRUE(model.pages[0].bandsNamed(QStringLiteral("QRBand4")).isEmpty());
    const Sides all = sum(lines, lines.size());
    const QList<report::PlacedBand> total = model.pages.last().bandsNamed(QStringLiteral("QRBand5"));
    ASSERT_EQ(total.size(), 1);
    EXPECT_EQ(total[0].text(QStringLiteral("t_total")), QStringLiteral("TOTAL GERAL"));
    EXPECT_EQ(total[0].text(QStringLiteral("total_d")), FormatMoneyGrouped(all.debit, 0));
    EXPECT_EQ(total[0].text(QStringLiteral("total_c")), FormatMoneyGrouped(all.credit, 0));

    // The text export carries the same carried lines and totals.
    const QStringList text = report::textLines(model);
    // Finds the first text line at or after from that contains the label, or -1 if there is none.
    // The cast on -1 gives both returns the same type, which the lambda's deduced return type
    // requires.
    const auto lineWith = [&text](const QString& label, qsizetype from = 0) {
        for (qsizetype i = from; i < text.size(); ++i)
            if (text[i].contains(label))
                return i;
        return qsizetype(-1);
    };
    const qsizetype carriedLine = lineWith(QStringLiteral("À TRANSPORTAR"));
    ASSERT_GE(carriedLine, 0);
    const report::PlacedBand foot = model.pages[0].bandsNamed(QStringLiteral("QRBand3")).first();
    EXPECT_TRUE(text[carriedLine].contains(foot.text(QStringLiteral("tot_d")))) << text[carriedLine].toStdString();
    EXPECT_TRUE(text[carriedLine].contains(foot.text(QStringLiteral("tot_c")))) << text[carriedLine].toStdString();
    // The search starts after the carried line, so finding the label also proves that the
    // transport line follows it in the text.
    const qsizetype transportLine = lineWith(QStringLiteral("TRANSPORTE"), carriedLine + 1);
    ASSERT_GT(transportLine, carriedLine);
    EXPECT_TRUE(text[transportLine].contains(foot.text(QStringLiteral("tot_d"))));
    const qsizetype totalLine = lineWith(QStringLiteral("TOTAL GERAL"));
    ASSERT_GE(totalLine, 0);
    EXPECT_TRUE(text[totalLine].contains(FormatMoneyGrouped(all.debit, 0))) << text[totalLine].toStdString();
    EXPECT_TRUE(text[totalLine].contains(FormatMoneyGrouped(all.credit, 0))) << text[totalLine].toStdString();
}

TEST_P(GraphicJournalTest, OnePageJournalShowsOnlyTheGrandTotal)
{
    buildTwoMonthsJournal(db.connection());
    const report::PageModel model = layout(params(1, 4));
    ASSERT_EQ(model.pages.size(), 1);
    const report::Page& page = model.pages[0];
    EXPECT_TRUE(page.bandsNamed(QStringLiteral("QRBand3")).isEmpty());
    EXPECT_TRUE(page.bandsNamed(QStringLiteral("QRBand4")).isEmpty());
    EXPECT_EQ(page.bandsNamed(QStringLiteral("detalhes")).size(), 11);
    const QList<report::PlacedBand> total = page.bandsNamed(QStringLiteral("QRBand5"));
    ASSERT_EQ(total.size(), 1);
    // The two sides differ by 0.99, so swapped totals or one side printed twice would fail here.
    EXPECT_EQ(total[0].text(QStringLiteral("total_d")), QStringLiteral("1,014,397.16"));
    EXPECT_EQ(total[0].text(QStringLiteral("total_c")), QStringLiteral("1,014,396.17"));
}

// Totals that stay below 1.00 on both sides leave the transport line out; the carried line stays.
TEST_P(GraphicJournalTest, RunningTotalsBelowOnePrintNoTransport)
{
    // One cent a line over 130 lines gives 65 lines a side, 0.65 at most, so the totals stay under
    // 1.00 wherever the pages break.
    insertMany(130, [](int) { return 1; });
    const report::PageModel model = layout(params());
    ASSERT_GE(model.pages.size(), 2);
    EXPECT_EQ(model.pages[0].bandsNamed(QStringLiteral("QRBand3")).size(), 1);
    for (const report::Page& page : model.pages)
        EXPECT_TRUE(page.bandsNamed(QStringLiteral("QRBand4")).isEmpty()) << page.number;
}

TEST_P(GraphicJournalTest, PageHeaderOfTheRun)
{
    buildTwoMonthsJournal(db.connection());
    // Starts in month 2 and at page 2, so the header checks below cannot pass on default values:
    // the period must begin on 01/02 and the first page must show 2.
    const report::PageModel model = layout(params(2, 4), 2);
    EXPECT_EQ(model.landscape, GetParam() == Layout::Landscape);
    // 10 mm at the top, the foot and the left; 17 mm at the right in landscape, 16 in portrait.
    EXPECT_EQ(form->report().page.marginsMm, QMarginsF(10, 10, GetParam() == Layout::Landscape ? 17 : 16, 10));
    EXPECT_EQ(form->report().title, QStringLiteral("Diário Geral"));
    const report::PlacedBand head = model.pages[0].bandsNamed(QStringLiteral("QRBand1")).first();
    EXPECT_EQ(head.text(QStringLiteral("empresa")), QStringLiteral("EMPRESA TESTE LTDA"));
    EXPECT_EQ(head.text(QStringLiteral("cgc")), QStringLiteral("11.111.111/0001-11"));
    EXPECT_EQ(head.text(QStringLiteral("ins")), QStringLiteral("1111"));
    EXPECT_EQ(head.text(QStringLiteral("titulo")), QStringLiteral("DIARIO GERAL Nº 7"));
    EXPECT_EQ(head.text(QStringLiteral("periodo")), QStringLiteral("Período: 01/02  a  30/04"));
    EXPECT_EQ(head.text(QStringLiteral("pagina")), QStringLiteral("2"));
    const bool landscape = GetParam() == Layout::Landscape;
    EXPECT_EQ(head.text(QStringLiteral("ano")), landscape ? QStringLiteral("Ano:   2024") : QStringLiteral("2024"));
    EXPECT_EQ(head.text(QStringLiteral("t_ins")),
              landscape ? QStringLiteral("INSC.EST:") : QStringLiteral("INSC.ESTADUAL:"));
    EXPECT_EQ(head.text(QStringLiteral("t_conta")),
              landscape ? QStringLiteral("CONTA CONTÁBIL") : QStringLiteral("CONTA"));
    const report::PlacedBand first = model.pages[0].bandsNamed(QStringLiteral("detalhes")).first();
    // The two forms show the date in different elements: L_DAT with the full date in landscape,
    // mes_ano with day and month alone in portrait.
    EXPECT_EQ(first.text(landscape ? QStringLiteral("L_DAT") : QStringLiteral("mes_ano")),
              landscape ? QStringLiteral("05/02/2024") : QStringLiteral("05/02"));
    // February's leap day ends a period of February.
    EXPECT_EQ(graphicJournalPeriod({JournalCompany, {}, false, 2024, 1, 2, {}}),
              QStringLiteral("Período: 01/01  a  29/02"));
}

// One row, two or three: a third row alone leaves the second one empty.
TEST_P(GraphicJournalTest, DetailHeightFollowsTheHistoryRows)
{
    // The height is 16 for one row and grows by 13 for each further one: 29 for two, 42 for three.
    // The last case has only blanks in the second row, which places no L_HIS2 element but still
    // keeps its space, so the height is 42 and not 29.
    const struct
    {
        const char *his2, *his3;
        double height;
        bool second, third;
    } cases[] = {
        {"", "", 16, false, false},
        {"SEGUNDA", "", 29, true, false},
        {"SEGUNDA", "TERCEIRA", 42, true, true},
        {"  ", "TERCEIRA", 42, false, true},
    };
    // All four lines share a document number, so a separate day for each keeps the rows in the
    // order of cases, and rows[i] can be checked against cases[i].
    int day = 1;
    for (const auto& c : cases) {
        JournalFixtureLine l;
        l.date = QDate(2024, 3, day++);
        l.document = QStringLiteral("001");
        l.account = QStringLiteral("1101");
        l.amount = Currency::fromUnits(5);
        l.history = QStringLiteral("PRIMEIRA");
        l.history2 = QString::fromLatin1(c.his2);
        l.history3 = QString::fromLatin1(c.his3);
        insertJournalLine(db.connection(), l);
    }
    const report::PageModel model = layout(params(3, 3));
    const QList<report::PlacedBand> rows = model.pages[0].bandsNamed(QStringLiteral("detalhes"));
    ASSERT_EQ(rows.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const auto& c = cases[i];
        EXPECT_DOUBLE_EQ(rows[i].rect.height(), c.height) << i;
        EXPECT_EQ(elementOf(rows[i], QStringLiteral("L_HIS2")) != nullptr, c.second) << i;
        const report::PlacedElement* third = elementOf(rows[i], QStringLiteral("L_HIS3"));
        EXPECT_EQ(third != nullptr, c.third) << i;
        if (third) {
            EXPECT_EQ(third->text, QStringLiteral("TERCEIRA"));
        }
        // The rules of the row are as tall as the row.
        const report::PlacedElement* rule = elementOf(rows[i], QStringLiteral("s1"));
        ASSERT_NE(rule, nullptr);
        EXPECT_DOUBLE_EQ(rule->rect.height(), c.height) << i;
    }
}

// Consolidated: the lines of every branch with their codes; the counterpart column only with its box.
TEST_P(GraphicJournalTest, ConsolidatedAndCounterpart)
{
    buildTwoMonthsJournal(db.connection());
    JournalFixtureLine withPart;
    withPart.date = QDate(2024, 2, 6);
    withPart.document = QStringLiteral("009");
    withPart.account = QStringLiteral("1102");
    withPart.amount = Currency::fromUnits(3);
    withPart.counterpart = QStringLiteral("2101");
    // Inserted before either layout, so the two runs read the same data and differ only in the
    // consolidation and counterpart settings.
    insertJournalLine(db.connection(), withPart);

    GraphicJournalParams p = params(2, 2);
    report::PageModel model = layout(p);
    QStringList branches;
    for (const report::PlacedBand& b : model.pages[0].bandsNamed(QStringLiteral("detalhes")))
        branches.append(b.text(QStringLiteral("L_FIL")));
    EXPECT_EQ(branches, QStringList(8, QStringLiteral("000")));
    // Without the box, the counterpart heading is absent rather than blank, and so is the element
    // in each detail row, checked next.
    EXPECT_EQ(elementOf(model.pages[0].bandsNamed(QStringLiteral("QRBand1")).first(), QStringLiteral("part1")),
              nullptr);
    for (const report::PlacedBand& b : model.pages[0].bandsNamed(QStringLiteral("detalhes")))
        EXPECT_EQ(elementOf(b, QStringLiteral("part2")), nullptr);

    p.selection.consolidate = true;
    p.counterpart = true;
    model = layout(p);
    const QList<report::PlacedBand> rows = model.pages[0].bandsNamed(QStringLiteral("detalhes"));
    branches.clear();
    QStringList parts;
    for (const report::PlacedBand& b : rows) {
        branches.append(b.text(QStringLiteral("L_FIL")));
        parts.append(b.text(QStringLiteral("part2")));
    }
    // The other branch's line of 06/02 falls between the documents of 05/02 and 10/02.
    EXPECT_EQ(branches,
              QStringList({QStringLiteral("000"),
                           QStringLiteral("000"),
                           QStringLiteral("001"),
                           QStringLiteral("000"),
                           QStringLiteral("000"),
                           QStringLiteral("000"),
                           QStringLiteral("000"),
                           QStringLiteral("000"),
                           QStringLiteral("000")}));
    // Just one row may show the counterpart account, the one inserted above.
    EXPECT_EQ(parts.count(QStringLiteral("2101")), 1);
    const report::PlacedBand head = model.pages[0].bandsNamed(QStringLiteral("QRBand1")).first();
    EXPECT_EQ(head.text(QStringLiteral("part1")), QStringLiteral("PART"));
    EXPECT_EQ(head.text(QStringLiteral("cgc")), QStringLiteral("11.111.111/0001-11"));
}

// The amount moves to the debit or the credit column by the line's side.
TEST_P(GraphicJournalTest, AmountStandsInTheColumnOfItsSide)
{
    buildOverflowAndMonthJournal(db.connection());
    const report::PageModel model = layout(params(6, 6));
    const report::PlacedBand head = model.pages[0].bandsNamed(QStringLiteral("QRBand1")).first();
    // The left edges of the column headings serve as the expected positions, so the same check
    // works for both layouts without fixed coordinates.
    const double debitX = elementOf(head, QStringLiteral("t_debito"))->rect.left();
    const double creditX = elementOf(head, QStringLiteral("t_credito"))->rect.left();
    const QList<report::PlacedBand> rows = model.pages[0].bandsNamed(QStringLiteral("detalhes"));
    ASSERT_EQ(rows.size(), 5);
    const bool debit[] = {true, false, true, false, true};
    for (int i = 0; i < 5; ++i) {
        const report::PlacedElement* valor = elementOf(rows[i], QStringLiteral("valor"));
        ASSERT_NE(valor, nullptr);
        EXPECT_DOUBLE_EQ(valor->rect.left(), debit[i] ? debitX : creditX) << i;
    }
    EXPECT_EQ(elementOf(rows[4], QStringLiteral("valor"))->text, QStringLiteral("5.25"));
}

// The preview's text filter is the one export the journals carry.
TEST_P(GraphicJournalTest, ExportsAsText)
{
    buildOverflowAndMonthJournal(db.connection());
    // Builds the form directly instead of calling layout, because run is what this test exercises.
    form = journalForm(db.connection(), GetParam(), params(6, 7));
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("diario.txt"));
    form->run({report::Destination::TextFile, 2, path});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("TOTAL GERAL"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("35.25"))) << text.toStdString();
    // The same form has just exported text successfully, so what changes here is the destination
    // and its path. A PDF request must throw instead of writing a file.
    EXPECT_THROW(form->run({report::Destination::PdfFile, 2, out.filePath(QStringLiteral("diario.pdf"))}),
                 std::logic_error);
}

// Runs every TEST_P above once for each layout, which is why the tests ask GetParam() where the
// two forms differ.
INSTANTIATE_TEST_SUITE_P(BothLayouts,
                         GraphicJournalTest,
                         ::testing::Values(Layout::Landscape, Layout::Portrait),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             // The returned name becomes the suffix of the test's name, as in
                             // BothLayouts/GraphicJournalTest.ExportsAsText/Landscape. GoogleTest
                             // needs these suffixes to be unique and free of spaces and
                             // punctuation.
                             return info.param == Layout::Landscape ? std::string("Landscape")
                                                                    : std::string("Portrait");
                         });
