/*
 * Lays out small reports and checks the bands, texts and positions that land on the pages, then
 * stores pages in a PageStore and compares what comes back. A layout case typically builds a
 * Report, gives it the common header and detail through basicBands, adds the groups, bands or
 * events under test, sets a data source and reads the resulting PageModel by band and element
 * name. Band events run during the layout and pass values on through the BandContext or through
 * captured locals, which must outlive the run. A run lets its source go when it is over, so a
 * report laid out again needs a new one.
 */
#include "platform/report/PageStore.h"
#include "platform/report/Report.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace report;

namespace {

// Rows with a group field G, an amount V and a row number N.
std::unique_ptr<DataSource> rows(const QList<std::pair<QString, qint64>>& data)
{
    QList<QVariantList> values;
    // N counts from 1 in the order given, across groups, so a test can tell from N alone which row
    // a band was filled with. V goes in as text with two decimals: 225 cents becomes "2.25".
    int n = 0;
    for (const auto& [group, cents] : data)
        values.append({group, Currency::fromCents(cents).toText(2), ++n});
    return std::make_unique<ListDataSource>(QStringList {QStringLiteral("G"), QStringLiteral("V"), QStringLiteral("N")},
                                            values);
}

// Rows that differ only in N: the group stays "A", so a group on G does not break between them. A
// count of 0 gives a source without rows, not a missing source.
std::unique_ptr<DataSource> numberedRows(int count, qint64 cents = 100)
{
    QList<std::pair<QString, qint64>> data;
    for (int i = 0; i < count; ++i)
        data.append({QStringLiteral("A"), cents});
    return rows(data);
}

// Names in the order the page holds its bands; the tests compare whole lists, so an extra, missing
// or misplaced band shows.
QStringList bandNames(const Page& page)
{
    QStringList names;
    for (const PlacedBand& b : page.bands)
        names.append(b.name);
    return names;
}

// A report with a page header showing the page number and a detail showing N.
void basicBands(Report& r, double detailHeight = 20)
{
    Band& header = r.addBand(BandKind::PageHeader, QStringLiteral("cab"), 40);
    // The text starts empty because the number is known only as each page is begun; the event
    // below fills it in.
    header.addText(QStringLiteral("pagina"), QRectF(600, 0, 100, 20), QString());
    header.beforePrint = [](BandContext& ctx) {
        ctx.band.element(QStringLiteral("pagina")).text = QString::number(ctx.pageNumber);
    };
    Band& detail = r.addBand(BandKind::Detail, QStringLiteral("detalhes"), detailHeight);
    // The order of adding matters: "n" becomes element 0 and "valor" element 1 of the placed band,
    // and the test of changing heights reads elements by index.
    detail.addFieldOf(QStringLiteral("n"), QRectF(0, 0, 50, detailHeight), QStringLiteral("N"));
    detail.addFieldOf(QStringLiteral("valor"), QRectF(400, 0, 100, detailHeight), QStringLiteral("V"));
}

// Counts by the name basicBands gives the detail band; renaming it there would make this 0 for any
// page.
int detailCount(const Page& page)
{
    return int(page.bandsNamed(QStringLiteral("detalhes")).size());
}

} // namespace

TEST(ReportLayout, GroupHeadersAndFootersFollowTheKeyWithTheGroupsLastRowInTheFooter)
{
    Report r;
    basicBands(r);
    Group& g = r.addGroup(QStringLiteral("grupo"), byField(QStringLiteral("G")));
    r.addGroupHeader(g, QStringLiteral("cabGrupo"), 20)
        .addFieldOf(QStringLiteral("g"), QRectF(0, 0, 100, 20), QStringLiteral("G"));
    Band& footer = r.addGroupFooter(g, QStringLiteral("rodGrupo"), 20);
    footer.addFieldOf(QStringLiteral("ultimo"), QRectF(0, 0, 100, 20), QStringLiteral("N"));
    r.addBand(BandKind::Summary, QStringLiteral("resumo"), 20);
    r.setDataSource(rows({{"A", 1}, {"A", 2}, {"B", 3}}));

    const PageModel m = r.layout();
    ASSERT_EQ(m.pages.size(), 1);
    const Page& p = m.pages[0];
    EXPECT_EQ(
        bandNames(p),
        (QStringList {
            "cab", "cabGrupo", "detalhes", "detalhes", "rodGrupo", "cabGrupo", "detalhes", "rodGrupo", "resumo"}));
    EXPECT_EQ(p.bandsNamed("cabGrupo")[0].text("g"), "A");
    EXPECT_EQ(p.bandsNamed("cabGrupo")[1].text("g"), "B");
    // The footer of A is placed once row 3 has shown that the key changed, yet it must show N of
    // row 2, the last row of A, and not of the row that caused the break.
    EXPECT_EQ(p.bandsNamed("rodGrupo")[0].text("ultimo"), "2");
    EXPECT_EQ(p.bandsNamed("rodGrupo")[1].text("ultimo"), "3");
    // Bands follow one another down the page.
    for (qsizetype i = 1; i < p.bands.size(); ++i)
        EXPECT_DOUBLE_EQ(p.bands[i].rect.top(), p.bands[i - 1].rect.bottom()) << i;
    // The page settings are left alone here, so this also fixes the default top and left margins
    // at 10 mm.
    EXPECT_DOUBLE_EQ(p.bands[0].rect.top(), 10 * UnitsPerMm);
    EXPECT_DOUBLE_EQ(p.bands[0].rect.left(), 10 * UnitsPerMm);
}

TEST(ReportLayout, NestedGroupsCloseInnermostFirstAndAnOuterChangeReopensTheInner)
{
    Report r;
    basicBands(r);
    // The outer key is the first letter, the inner one the whole text. From A1 to A2 only the
    // inner key changes, which gives f2, h2; from A2 to B2 both change, which gives f2, f1, h1,
    // h2.
    Group& outer = r.addGroup(QStringLiteral("ext"), [](const Row& row) { return row.text("G").left(1); });
    // Both references are used after this second group is added, so adding a group must leave the
    // earlier ones where they are.
    Group& inner = r.addGroup(QStringLiteral("int"), byField(QStringLiteral("G")));
    r.addGroupHeader(outer, QStringLiteral("h1"), 10);
    r.addGroupFooter(outer, QStringLiteral("f1"), 10);
    r.addGroupHeader(inner, QStringLiteral("h2"), 10);
    r.addGroupFooter(inner, QStringLiteral("f2"), 10);
    r.setDataSource(rows({{"A1", 1}, {"A2", 1}, {"B2", 1}}));

    const PageModel m = r.layout();
    EXPECT_EQ(
        bandNames(m.pages[0]),
        (QStringList {
            "cab", "h1", "h2", "detalhes", "f2", "h2", "detalhes", "f2", "f1", "h1", "h2", "detalhes", "f2", "f1"}));
}

TEST(ReportLayout, AGroupThatForcesANewPageStartsEachLaterGroupOnItsOwnPage)
{
    Report r;
    basicBands(r);
    Group& g = r.addGroup(QStringLiteral("grupo"), byField(QStringLiteral("G")));
    g.forceNewPage = true;
    // A header of height 0 takes no room but is still placed, so its name marks on which page a
    // group starts.
    r.addGroupHeader(g, QStringLiteral("cabGrupo"), 0);
    r.setDataSource(rows({{"1", 1}, {"1", 1}, {"2", 1}, {"3", 1}, {"3", 1}}));

    const PageModel m = r.layout();
    ASSERT_EQ(m.pages.size(), 3);
    // The keys 1, 1, 2, 3, 3 give 2, 1 and 2 rows. Three pages, not four: the first group does not
    // force a page before itself.
    const QList<int> details {2, 1, 2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bandNames(m.pages[i]).mid(0, 2), (QStringList {"cab", "cabGrupo"})) << i;
        EXPECT_EQ(detailCount(m.pages[i]), details[i]) << i;
    }
}

TEST(ReportLayout, AHiddenBandIsLeftOutButWhatItsEventAddedStillCounts)
{
    Report r;
    basicBands(r);
    Currency total;
    // The amount is added before the row is judged, so the hidden 2.25 counts too: 1.50 + 2.25 +
    // 1.00 = 4.75 in the summary.
    r.band(BandKind::Detail)->beforePrint = [&total](BandContext& ctx) {
        total += ctx.row.money("V");
        ctx.print = ctx.row.text("G") != "oculta";
    };
    Band& summary = r.addBand(BandKind::Summary, QStringLiteral("resumo"), 20);
    summary.addText(QStringLiteral("total"), QRectF(400, 0, 100, 20), QString());
    summary.beforePrint = [&total](BandContext& ctx) { ctx.band.element("total").text = total.toText(2); };
    // Reset at the start of the run, since the total lives outside the report and would otherwise
    // carry over into a second layout.
    r.beforeReport = [&total](Report&) { total = Currency(); };
    r.setDataSource(rows({{"vista", 150}, {"oculta", 225}, {"vista", 100}}));

    const PageModel m = r.layout();
    const Page& p = m.pages[0];
    ASSERT_EQ(detailCount(p), 2);
    EXPECT_EQ(p.bandsNamed("detalhes")[1].text("n"), "3");
    EXPECT_EQ(p.bandsNamed("resumo")[0].text("total"), "4.75");
    // The hidden row takes no room.
    EXPECT_DOUBLE_EQ(p.bandsNamed("detalhes")[1].rect.top(), p.bandsNamed("detalhes")[0].rect.bottom());
}

TEST(ReportLayout, BandHeightBoldAndIndentCanChangePerRowAndFramesFollowTheHeight)
{
    Report r;
    basicBands(r);
    Band& d = *r.band(BandKind::Detail);
    // Added after the fields of basicBands, so it is element 2 below. It is defined 20 high and
    // must come out 42 and 16 high, like its band.
    d.addLine(QStringLiteral("barra"), QLineF(0, 0, 0, 20)).stretchToBand = true;
    d.beforePrint = [](BandContext& ctx) {
        const bool tall = ctx.row.text("G") == "alta";
        // Height, bold and indent are set for both kinds of row, so the short row does not depend
        // on whether the tall row's changes are undone.
        ctx.band.height = tall ? 42 : 16;
        Element& n = ctx.band.element("n");
        n.style.bold = tall;
        n.indent = tall ? 8 : 0;
    };
    r.setDataSource(rows({{"alta", 1}, {"baixa", 1}}));

    // A copy of the page, because the model returned by layout() is gone at the end of this
    // statement and a reference into it would dangle.
    const Page p = r.layout().pages[0];
    const QList<PlacedBand> rowsPlaced = p.bandsNamed("detalhes");
    ASSERT_EQ(rowsPlaced.size(), 2);
    EXPECT_DOUBLE_EQ(rowsPlaced[0].rect.height(), 42);
    EXPECT_DOUBLE_EQ(rowsPlaced[1].rect.height(), 16);
    EXPECT_TRUE(rowsPlaced[0].elements[0].bold);
    EXPECT_FALSE(rowsPlaced[1].elements[0].bold);
    EXPECT_DOUBLE_EQ(rowsPlaced[0].elements[0].rect.left() - rowsPlaced[1].elements[0].rect.left(), 8);
    EXPECT_DOUBLE_EQ(rowsPlaced[0].elements[2].rect.height(), 42);
    EXPECT_DOUBLE_EQ(rowsPlaced[1].elements[2].rect.height(), 16);
}

namespace {

// When the detail's event adds its amount to the carried sum. BeforePrint is the delicate one: the
// event of a row that no longer fits may already have run when the foot of the full page is
// filled.
enum class AddedIn { BeforePrint, AfterPrint };

struct CarryCase
{
    const char* name;
    AddedIn addedIn;
};

class CarriedTotalsTest : public ::testing::TestWithParam<CarryCase>
{
};

} // namespace

// Whichever event adds the amounts, the foot must hold just the rows placed so far. With rows of
// 1.01, 1.02 and 1.03, a page that ends after the second shows 2.03; 3.06 would mean that the next
// page's first row was counted too early.
TEST_P(CarriedTotalsTest, TheFootOfAPageAndTheHeadOfTheNextShowTheSumOfTheRowsPrintedBefore)
{
    Report r;
    basicBands(r);
    r.addBand(BandKind::ColumnHeader, QStringLiteral("colunas"), 20);
    Band& head = r.addBand(BandKind::CarryHeader, QStringLiteral("transporte"), 20);
    head.addText(QStringLiteral("tra"), QRectF(400, 0, 100, 20), QString());
    head.beforePrint = [](BandContext& ctx) { ctx.band.element("tra").text = ctx.carried.value("deb").toText(2); };
    Band& foot = r.addBand(BandKind::CarryFooter, QStringLiteral("atransportar"), 20);
    foot.addText(QStringLiteral("tot"), QRectF(400, 0, 100, 20), QString());
    foot.beforePrint = [](BandContext& ctx) { ctx.band.element("tot").text = ctx.carried.value("deb").toText(2); };
    r.addBand(BandKind::PageFooter, QStringLiteral("rodape"), 20);
    BandEvent add = [](BandContext& ctx) { ctx.carried.add("deb", ctx.row.money("V")); };
    if (GetParam().addedIn == AddedIn::BeforePrint)
        r.band(BandKind::Detail)->beforePrint = add;
    else
        r.band(BandKind::Detail)->afterPrint = add;
    // Amounts 1.01, 1.02, ... so that a row counted on the wrong side shows.
    QList<std::pair<QString, qint64>> data;
    for (int i = 1; i <= 120; ++i)
        data.append({QStringLiteral("A"), 100 + i});
    r.setDataSource(rows(data));

    const PageModel m = r.layout();
    ASSERT_GE(m.pages.size(), 3);
    // Nothing has been carried on the first page and nothing is left to carry on the last, so each
    // lacks the matching band.
    EXPECT_TRUE(m.pages[0].bandsNamed("transporte").isEmpty());
    EXPECT_TRUE(m.pages.last().bandsNamed("atransportar").isEmpty());
    // Kept across the pages and built from the printed texts, so it checks the carried sum
    // independently. The order in the loop matters: the head is compared before this page's rows
    // are added, the foot after.
    Currency printed;
    int rowsSeen = 0;
    for (qsizetype i = 0; i < m.pages.size(); ++i) {
        const Page& p = m.pages[i];
        if (i > 0) {
            ASSERT_EQ(p.bandsNamed("transporte").size(), 1);
            EXPECT_EQ(p.bandsNamed("transporte")[0].text("tra"), printed.toText(2)) << "page " << i;
            EXPECT_EQ(bandNames(p).mid(0, 3), (QStringList {"cab", "colunas", "transporte"}));
        }
        for (const PlacedBand& d : p.bandsNamed("detalhes")) {
            Currency v;
            ASSERT_TRUE(Currency::fromText(d.text("valor"), v));
            printed += v;
            ++rowsSeen;
        }
        if (i + 1 < m.pages.size()) {
            ASSERT_EQ(p.bandsNamed("atransportar").size(), 1);
            EXPECT_EQ(p.bandsNamed("atransportar")[0].text("tot"), printed.toText(2)) << "page " << i;
            // At the foot: directly above the page footer, which ends at the bottom margin.
            const PlacedBand& pf = p.bands.last();
            EXPECT_EQ(pf.name, "rodape");
            EXPECT_DOUBLE_EQ(pf.rect.bottom(), m.pageSize.height() - 10 * UnitsPerMm);
            EXPECT_DOUBLE_EQ(p.bandsNamed("atransportar")[0].rect.bottom(), pf.rect.top());
            // The 20 is the height of the carry footer: the last row must leave room for it above
            // the page footer.
            EXPECT_LE(p.bandsNamed("detalhes").last().rect.bottom(), pf.rect.top() - 20);
        }
    }
    EXPECT_EQ(rowsSeen, 120);
}

// The names become part of the test names, where gtest takes only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothStyles,
                         CarriedTotalsTest,
                         ::testing::Values(CarryCase {"AddedBeforeTheRowPrints", AddedIn::BeforePrint},
                                           CarryCase {"AddedAfterTheRowPrinted", AddedIn::AfterPrint}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReportLayout, PagesAreNumberedFromTheGivenStart)
{
    Report r;
    basicBands(r);
    r.firstPageNumber = 7;
    r.setDataSource(numberedRows(150));

    const PageModel m = r.layout();
    ASSERT_GE(m.pages.size(), 3);
    for (qsizetype i = 0; i < m.pages.size(); ++i) {
        // Both the number kept in the page and the one the header's event sees must start at 7, so
        // the third page is 9 in each.
        EXPECT_EQ(m.pages[i].number, 7 + i);
        EXPECT_EQ(m.pages[i].bandsNamed("cab")[0].text("pagina"), QString::number(7 + i));
    }
}

TEST(ReportLayout, TheTitlePrintsOnTheFirstPageAndTheColumnHeaderOnEvery)
{
    Report r;
    basicBands(r);
    r.addBand(BandKind::Title, QStringLiteral("titulo"), 30);
    r.addBand(BandKind::ColumnHeader, QStringLiteral("colunas"), 20);
    r.setDataSource(numberedRows(80));

    const PageModel m = r.layout();
    ASSERT_EQ(m.pages.size(), 2);
    EXPECT_EQ(bandNames(m.pages[0]).mid(0, 4), (QStringList {"cab", "titulo", "colunas", "detalhes"}));
    EXPECT_EQ(bandNames(m.pages[1]).mid(0, 3), (QStringList {"cab", "colunas", "detalhes"}));
    // The two counts must add up to all 80 rows: none lost or printed twice at the page break.
    EXPECT_EQ(detailCount(m.pages[0]) + detailCount(m.pages[1]), 80);
}

TEST(ReportLayout, ThePageFooterCanBeKeptOffTheLastPage)
{
    for (const bool onLast : {true, false}) {
        Report r;
        basicBands(r);
        r.pageFooterOnLastPage = onLast;
        Band& footer = r.addBand(BandKind::PageFooter, QStringLiteral("rodape"), 20);
        footer.addText(QStringLiteral("rotulo"), QRectF(0, 0, 200, 20), QString());
        footer.beforePrint = [](BandContext& ctx) {
            // The event relies on lastPage being settled by the time the footer is filled, before
            // the page is closed.
            ctx.band.element("rotulo").text = ctx.lastPage ? "TOTAL" : "À TRANSPORTAR";
        };
        r.setDataSource(numberedRows(100));

        const PageModel m = r.layout();
        ASSERT_EQ(m.pages.size(), 3);
        // value(0) gives a default band when the footer is missing, so the check fails on the text
        // instead of indexing an empty list.
        for (qsizetype i = 0; i + 1 < m.pages.size(); ++i)
            EXPECT_EQ(m.pages[i].bandsNamed("rodape").value(0).text("rotulo"), "À TRANSPORTAR") << i;
        const QList<PlacedBand> last = m.pages.last().bandsNamed("rodape");
        if (onLast) {
            ASSERT_EQ(last.size(), 1);
            EXPECT_EQ(last[0].text("rotulo"), "TOTAL");
        } else {
            EXPECT_TRUE(last.isEmpty());
        }
    }
}

TEST(ReportLayout, LandscapeTurnsTheA4SheetAndWidensTheBands)
{
    Report r;
    basicBands(r);
    r.page.orientation = Orientation::Landscape;
    // The order is left, top, right, bottom: the unequal right margin leaves bands of 297 - 10 -
    // 17 = 270 mm and would expose swapped margins.
    r.page.marginsMm = QMarginsF(10, 10, 17, 10);
    r.setDataSource(numberedRows(3));

    const PageModel m = r.layout();
    EXPECT_TRUE(m.landscape);
    EXPECT_NEAR(m.pageSize.width(), 297 * UnitsPerMm, 1e-9);
    EXPECT_NEAR(m.pageSize.height(), 210 * UnitsPerMm, 1e-9);
    EXPECT_NEAR(m.pages[0].bands[0].rect.width(), (297 - 27) * UnitsPerMm, 1e-9);
    // Fewer rows fit on a landscape page.
    Report portrait;
    basicBands(portrait);
    // 60 rows must be too many for the landscape page: if both sheets held them all, the counts
    // would be equal and the comparison would fail.
    portrait.setDataSource(numberedRows(60));
    Report landscape;
    basicBands(landscape);
    landscape.page.orientation = Orientation::Landscape;
    landscape.setDataSource(numberedRows(60));
    EXPECT_GT(detailCount(portrait.layout().pages[0]), detailCount(landscape.layout().pages[0]));
}

TEST(ReportLayout, AReportWithoutRowsStillPrintsItsFrameAndSummary)
{
    Report r;
    basicBands(r);
    r.addBand(BandKind::Summary, QStringLiteral("resumo"), 20);
    r.addBand(BandKind::PageFooter, QStringLiteral("rodape"), 20);
    bool opened = false;
    bool closed = false;
    r.beforeReport = [&opened](Report& rep) {
        opened = true;
        // The source is set only once the run has begun, so layout() must call beforeReport before
        // it reads any row.
        rep.setDataSource(numberedRows(0));
    };
    r.afterReport = [&closed](Report&) { closed = true; };

    const PageModel m = r.layout();
    ASSERT_EQ(m.pages.size(), 1);
    EXPECT_EQ(bandNames(m.pages[0]), (QStringList {"cab", "resumo", "rodape"}));
    EXPECT_TRUE(opened);
    EXPECT_TRUE(closed);
}

TEST(ReportLayout, AMisspeltFieldOrElementFailsLoudly)
{
    Report r;
    basicBands(r);
    // Adding a field with an unknown name is accepted; the mistake comes out when the report is
    // laid out. An unknown element fails at the lookup, and a second detail band as it is added.
    r.band(BandKind::Detail)->addFieldOf(QStringLiteral("x"), QRectF(), QStringLiteral("NAO_EXISTE"));
    r.setDataSource(numberedRows(1));
    EXPECT_THROW(r.layout(), std::out_of_range);
    EXPECT_THROW(r.band(BandKind::Detail)->element("nenhum"), std::out_of_range);
    EXPECT_THROW(r.addBand(BandKind::Detail, QStringLiteral("outro"), 10), std::logic_error);
}

// A source that may hold a connection and a reading thread is let go when its run ends, however it
// ends; a failed run would otherwise keep it until the report is run again.
TEST(ReportLayout, ARunLetsItsDataGoWhetherItEndsStopsOrFails)
{
    class Watched : public DataSource
    {
    public:
        explicit Watched(bool& released)
            : m_released(released)
        {
        }
        // The flag is set by the destructor alone, so it tells that the report gave up the source,
        // not merely that the rows ran out.
        ~Watched() override { m_released = true; }
        std::optional<Row> fetch() override { return m_rows->fetch(); }

    private:
        bool& m_released;
        std::unique_ptr<DataSource> m_rows = numberedRows(200);
    };
    struct Case
    {
        const char* name;
        bool stop;
        bool fail;
    };
    for (const Case& c : {Case {"ends", false, false}, Case {"stops", true, false}, Case {"fails", false, true}}) {
        SCOPED_TRACE(c.name);
        Report r;
        basicBands(r);
        if (c.fail)
            r.band(BandKind::Detail)->addFieldOf(QStringLiteral("x"), QRectF(), QStringLiteral("NAO_EXISTE"));
        bool released = false;
        r.setDataSource(std::make_unique<Watched>(released));
        // 200 rows fill several pages: a stopped run stops after its first.
        struct Sink : PageSink
        {
            bool stop = false;
            // Returning false asks the layout to stop; layoutPages then returns false, and true
            // when it got to the end.
            bool page(Page&&) override { return !stop; }
        } sink;
        sink.stop = c.stop;
        if (c.fail)
            EXPECT_THROW(r.layoutPages(sink), std::out_of_range);
        else
            EXPECT_EQ(r.layoutPages(sink), !c.stop);
        // Checked while the report still exists, so it is the run that let the source go and not
        // the report's own destruction.
        EXPECT_TRUE(released);
    }
}

// What the preview keeps of a page comes back as it was laid out: texts of every kind, amounts,
// and an element placed away from its band's origin.
TEST(PageStore, APageComesBackAsItWasStored)
{
    Page page;
    page.number = 7;
    PlacedBand& band = page.bands.emplace_back();
    band.name = QStringLiteral("Detalhe");
    band.rect = QRectF(10, 40, 500, 13);
    // An empty text, plain digits, accented letters within Latin-1, signs outside it, and a
    // character that takes two UTF-16 units, so a store that narrows or cuts texts would be
    // caught.
    const QString texts[] = {QString(),
                             QStringLiteral("12.345,67"),
                             QStringLiteral("AÇÃO DE COBRANÇA - HISTÓRICO Nº 5 µ"),
                             QStringLiteral("€ 1.000 — ²³ ½"),
                             QString::fromUtf8("\xF0\x9F\x93\x92 livro")};
    double x = 10;
    for (const QString& text : texts) {
        PlacedElement& e = band.elements.emplace_back();
        e.name = QStringLiteral("campo");
        e.rect = QRectF(x, 40, 90, 13);
        e.text = text;
        e.family = QStringLiteral("Arial");
        x += 100;
    }
    // Only this element is given an amount, the one its text shows; the others must come back with
    // theirs as unset as before.
    band.elements[1].amount = Currency::fromCents(1234567);
    // Moved away from its place in the row (x was 210) and off the band's top, with fractions that
    // binary floating point holds exactly.
    band.elements[2].rect = QRectF(10.25, 41.5, 90, 26);

    PageModel model;
    // The page is copied here, so it has to be complete by now. Storing it twice makes the loop
    // below also read a page that does not come first.
    model.pages = {page, page};
    const std::unique_ptr<PageStore> store = PageStore::of(model);
    ASSERT_EQ(store->size(), 2);
    for (qsizetype p = 0; p < store->size(); ++p) {
        const Page back = store->page(p);
        EXPECT_EQ(back.number, 7);
        ASSERT_EQ(back.bands.size(), 1);
        ASSERT_EQ(back.bands[0].elements.size(), std::size(texts));
        for (qsizetype i = 0; i < back.bands[0].elements.size(); ++i) {
            const PlacedElement& e = back.bands[0].elements[i];
            // QString compares a null and an empty text as equal, so the first text may come back
            // as either.
            EXPECT_EQ(e.text, texts[i]);
            EXPECT_EQ(e.rect, band.elements[i].rect);
            EXPECT_EQ(e.amount, band.elements[i].amount);
            EXPECT_EQ(e.family, QStringLiteral("Arial"));
        }
    }
}
