// A long graphic book printed and exported page by page comes out as the whole book laid out at
// once: the pages that went to the printer, those the preview's page file gives back, and the text
// export, on the same data.

#include "reports/GeneralJournal.h"
#include "reports/Ledger.h"
#include "reports/uqr_diario.h"
#include "reports/uqr_diario2.h"
#include "reports/uqr_razao.h"

#include "JournalBooks.h"
#include "platform/report/PageStore.h"
#include "platform/report/ReportExport.h"
#include "schema/SchemaUpgrade.h"
#include "support/Builders.h"
#include "support/TestDatabase.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace reports;
using namespace testsupport;

namespace {

constexpr int YearLines = 18000;

// A year of lines, two to a document, over the four accounts of plan "000": every month holds some
// 1,500 lines, so that month groups and accounts close on pages far from the first.
void insertLongYear(Connection& c)
{
    const char* accounts[] = {"1101", "3101", "1102", "2101"};
    Transaction t(c);
    for (int i = 0; i < YearLines; ++i) {
        JournalFixtureLine l;
        l.date = QDate(2024, 1, 1).addDays(i * 365 / YearLines);
        l.document = QStringLiteral("%1").arg(i / 2 % 999 + 1, 3, 10, QLatin1Char('0'));
        l.sequence = i % 2 + 1;
        l.account = QString::fromLatin1(accounts[i % 4]);
        l.debit = i % 2 == 0;
        l.amount = Currency::fromCents(1000 + (i / 2) * 37 % 900000);
        l.history = QStringLiteral("LANCAMENTO %1").arg(i + 1);
        insertJournalLine(c, l);
    }
    t.commit();
}

// Exact, element for element: a layout that moved a text by a hair or changed a font would show.
void expectSamePages(const QList<report::Page>& got, const QList<report::Page>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype p = 0; p < want.size(); ++p) {
        const report::Page& g = got[p];
        const report::Page& w = want[p];
        ASSERT_EQ(g.number, w.number);
        ASSERT_EQ(g.bands.size(), w.bands.size()) << "page " << w.number;
        for (qsizetype b = 0; b < w.bands.size(); ++b) {
            const report::PlacedBand& gb = g.bands[b];
            const report::PlacedBand& wb = w.bands[b];
            ASSERT_EQ(gb.name, wb.name) << "page " << w.number;
            ASSERT_EQ(gb.kind, wb.kind);
            ASSERT_EQ(gb.rect.y(), wb.rect.y()) << wb.name.toStdString() << " page " << w.number;
            ASSERT_EQ(gb.elements.size(), wb.elements.size());
            for (qsizetype e = 0; e < wb.elements.size(); ++e) {
                const report::PlacedElement& ge = gb.elements[e];
                const report::PlacedElement& we = wb.elements[e];
                const std::string where =
                    (wb.name + QLatin1Char('.') + we.name).toStdString() + " page " + std::to_string(w.number);
                ASSERT_EQ(ge.name, we.name) << where;
                ASSERT_EQ(ge.kind, we.kind) << where;
                ASSERT_EQ(ge.text, we.text) << where;
                ASSERT_EQ(ge.rect.x(), we.rect.x()) << where;
                ASSERT_EQ(ge.rect.y(), we.rect.y()) << where;
                ASSERT_EQ(ge.rect.width(), we.rect.width()) << where;
                ASSERT_EQ(ge.rect.height(), we.rect.height()) << where;
                ASSERT_EQ(ge.family, we.family) << where;
                ASSERT_EQ(ge.pointSize, we.pointSize) << where;
                ASSERT_EQ(ge.bold, we.bold) << where;
                ASSERT_EQ(ge.italic, we.italic) << where;
                ASSERT_EQ(ge.alignment, we.alignment) << where;
                ASSERT_EQ(ge.penWidth, we.penWidth) << where;
                ASSERT_EQ(ge.amount, we.amount) << where;
            }
        }
    }
}

// The pages after the first whose first detail row comes before any group header: the break fell
// inside a group (for a book without groups, inside the book).
int pagesContinuingAGroup(const report::PageModel& model)
{
    int n = 0;
    for (qsizetype p = 1; p < model.pages.size(); ++p) {
        for (const report::PlacedBand& band : model.pages[p].bands) {
            if (band.kind == report::BandKind::GroupHeader)
                break;
            if (band.kind == report::BandKind::Detail) {
                ++n;
                break;
            }
        }
    }
    return n;
}

// The first worksheet of a workbook, as written.
QByteArray sheetOf(const QString& xlsx)
{
    QProcess unzip;
    unzip.start(QStandardPaths::findExecutable(QStringLiteral("unzip")),
                {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
    EXPECT_TRUE(unzip.waitForFinished(60000));
    EXPECT_EQ(unzip.exitCode(), 0);
    return unzip.readAllStandardOutput();
}

} // namespace

struct StreamedBook
{
    const char* name;
    std::function<std::unique_ptr<report::ReportForm>(Connection&)> make;
};

class StreamedBookTest : public ::testing::TestWithParam<StreamedBook>
{
protected:
    void SetUp() override
    {
        insertJournalAccounts(db.connection());
        insertLongYear(db.connection());
    }

    std::unique_ptr<report::ReportForm> form() { return GetParam().make(db.connection()); }

    TestDatabase db;
    QTemporaryDir dir;
};

namespace {

GraphicJournalParams journalParams()
{
    GraphicJournalParams p;
    p.selection.company = JournalCompany;
    p.selection.branch = QStringLiteral("000");
    p.selection.year = 2024;
    p.selection.startMonth = 1;
    p.selection.finalMonth = 12;
    p.selection.plan = QStringLiteral("000");
    p.companyName = QStringLiteral("EMPRESA TESTE LTDA");
    p.cnpj = QStringLiteral("11.111.111/0001-11");
    p.ie = QStringLiteral("1111");
    p.title = QStringLiteral("DIARIO GERAL");
    p.bookNumber = QStringLiteral("7");
    return p;
}

LedgerReportParams ledgerParams()
{
    LedgerReportParams p;
    p.selection.scope = {JournalCompany, QStringLiteral("000"), false};
    p.selection.plan = QStringLiteral("000");
    p.selection.start = QDate(2024, 1, 1);
    p.selection.end = QDate(2024, 12, 31);
    p.companyName = QStringLiteral("EMPRESA TESTE LTDA");
    p.cnpj = QStringLiteral("11.111.111/0001-11");
    p.ie = QStringLiteral("1111");
    p.title = QStringLiteral("RAZAO ANALITICO");
    p.periodFrom = QStringLiteral("01/01/2024");
    p.periodTo = QStringLiteral("31/12/2024");
    p.dailyBalance = true; // day groups inside the account groups
    return p;
}

} // namespace

// The printer gets, page after page, exactly the pages of the whole book laid out at once; the
// preview's page file gives every page back as it was.
TEST_P(StreamedBookTest, PrintedPagesAreTheWholeBooksPages)
{
    const report::PageModel whole = form()->report().layout();
    ASSERT_GE(whole.pages.size(), 300);
    EXPECT_GE(pagesContinuingAGroup(whole), 250);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("livro.pdf")));
    const std::unique_ptr<report::ReportForm> streamed = form();
    QList<report::Page> printed;
    streamed->setProgress([&printed](const report::Page& page, int pagesSoFar) {
        printed.append(page);
        EXPECT_EQ(pagesSoFar, printed.size());
        return true;
    });
    const report::RunResult result = streamed->run({report::Destination::Printer, 1, {}}, nullptr, &printer);
    EXPECT_EQ(result, (report::RunResult {int(whole.pages.size()), true}));
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("livro.pdf"))).size(), 0);
    expectSamePages(printed, whole.pages);

    const std::unique_ptr<report::PageStore> store = report::PageStore::of(whole);
    QList<report::Page> stored;
    for (qsizetype i = 0; i < store->size(); ++i)
        stored.append(store->page(i));
    expectSamePages(stored, whole.pages);
}

// The exports the book carries, written page by page, hold the bytes the whole book's export holds.
TEST_P(StreamedBookTest, ExportsAreTheWholeBooksExports)
{
    const report::PageModel whole = form()->report().layout();
    const std::unique_ptr<report::ReportForm> streamed = form();
    const report::ExportFilters filters = streamed->report().exports;
    ASSERT_TRUE(filters.text || filters.spreadsheet);
    if (filters.text) {
        report::writeText(whole, dir.filePath(QStringLiteral("inteiro.txt")));
        streamed->run({report::Destination::TextFile, 1, dir.filePath(QStringLiteral("paginas.txt"))});
        const QByteArray expected = spoolBytes(dir.filePath(QStringLiteral("inteiro.txt")));
        EXPECT_GT(expected.size(), 1000000);
        EXPECT_EQ(spoolBytes(dir.filePath(QStringLiteral("paginas.txt"))), expected);
    }
    if (filters.spreadsheet) {
        report::writeSpreadsheet(whole, dir.filePath(QStringLiteral("inteiro.xlsx")));
        streamed->run({report::Destination::SpreadsheetFile, 1, dir.filePath(QStringLiteral("paginas.xlsx"))});
        // The workbook's own parts carry the time of writing: the sheets are what must agree.
        const QByteArray expected = sheetOf(dir.filePath(QStringLiteral("inteiro.xlsx")));
        EXPECT_GT(expected.size(), 1000000);
        EXPECT_EQ(sheetOf(dir.filePath(QStringLiteral("paginas.xlsx"))), expected);
    }
}

// One branch's book read from the index in its order is, page for page, the book the engine gives
// by sorting the branch's lines without that index; the other branch's lines, and lines stored out
// of the book's order, change neither.
TEST_P(StreamedBookTest, ABranchsBookFromItsIndexIsTheBookSortedWithoutIt)
{
    Connection& c = db.connection();
    {
        Transaction t(c);
        for (int i = 0; i < 600; ++i) {
            JournalFixtureLine l;
            l.branch = i % 3 == 0 ? QStringLiteral("000") : QStringLiteral("001");
            l.date = QDate(2024, 12, 31).addDays(-i / 2);
            l.document = QStringLiteral("%1").arg(900 + i / 60, 3, 10, QLatin1Char('0'));
            l.sequence = 100 + i;
            l.account = QString::fromLatin1(i % 2 ? "3101" : "1102");
            l.debit = i % 2 == 0;
            l.amount = Currency::fromCents(500 + i * 13);
            l.history = QStringLiteral("FORA DE ORDEM %1").arg(i);
            insertJournalLine(c, l);
        }
        t.commit();
    }
    const report::PageModel fromIndex = form()->report().layout();
    ASSERT_GE(fromIndex.pages.size(), 300);
    for (const QString& index : {schema::kBranchJournalOrderIndex, schema::kBranchLedgerOrderIndex})
        c.exec(QStringLiteral("DROP INDEX ") + index);
    const report::PageModel sorted = form()->report().layout();
    expectSamePages(fromIndex.pages, sorted.pages);
}

// The journal and the ledger, of one branch as of the whole company, walk their lines in the index
// of their order: the engine sorts nothing before the first line comes.
TEST(BookReadPlans, EveryBookWalksTheIndexOfItsOrder)
{
    TestDatabase db;
    Connection& c = db.connection();
    const auto journal = [](bool consolidate) {
        JournalSelection s = journalParams().selection;
        s.consolidate = consolidate;
        return JournalLinesStatement(s);
    };
    const auto ledger = [](bool consolidated, bool textLedger) {
        LedgerSelection s = ledgerParams().selection;
        s.scope.consolidated = consolidated;
        if (textLedger) {
            s.from = QStringLiteral("1101");
            s.to = QStringLiteral("3101");
            s.analyticOnly = true;
        }
        const LedgerStatement st = LedgerLinesStatement(s);
        return JournalStatement {st.sql, st.params};
    };
    const struct
    {
        const char* book;
        JournalStatement read;
        QString index;
    } cases[] = {
        {"branch journal", journal(false), schema::kBranchJournalOrderIndex},
        {"company journal", journal(true), schema::kJournalOrderIndex},
        {"branch ledger", ledger(false, false), schema::kBranchLedgerOrderIndex},
        {"branch text ledger", ledger(false, true), schema::kBranchLedgerOrderIndex},
        {"company ledger", ledger(true, false), schema::kLedgerOrderIndex},
    };
    const bool sqlite = c.dialect() == Dialect::Sqlite;
    for (const auto& k : cases) {
        const QString plan = c.plan(k.read.sql, k.read.params);
        EXPECT_TRUE(plan.contains((sqlite ? QStringLiteral("INDEX ") : QStringLiteral("ORDER ")) + k.index))
            << k.book << ": " << plan.toStdString();
        EXPECT_FALSE(plan.contains(sqlite ? QStringLiteral("TEMP B-TREE") : QStringLiteral("SORT")))
            << k.book << ": " << plan.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Books,
                         StreamedBookTest,
                         ::testing::Values(StreamedBook {"JournalLandscape",
                                                         [](Connection& c) -> std::unique_ptr<report::ReportForm> {
                                                             return std::make_unique<Tqr_diario>(c, journalParams());
                                                         }},
                                           StreamedBook {"JournalPortrait",
                                                         [](Connection& c) -> std::unique_ptr<report::ReportForm> {
                                                             return std::make_unique<Tqr_diario2>(c, journalParams());
                                                         }},
                                           StreamedBook {"Ledger",
                                                         [](Connection& c) -> std::unique_ptr<report::ReportForm> {
                                                             return std::make_unique<Tqr_razao>(c, ledgerParams());
                                                         }}),
                         [](const ::testing::TestParamInfo<StreamedBook>& info) {
                             return std::string(info.param.name);
                         });
