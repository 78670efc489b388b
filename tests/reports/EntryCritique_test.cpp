/*
 * Checks the selection of entry lines behind the critique and the outputs made from it: the text
 * file, the portrait report by document, the landscape report by date and the rows of the
 * on-screen query. The same books are written into the database before each test, and a shared
 * filter for the head office in March 2024 is the starting point that the cases change. Lines are
 * compared as keys of branch, document and sequence, so an expected text states both which lines
 * come and in what order. The graphic reports are laid out into a page model and read by band and
 * element name.
 */
#include "reports/EntryCritique.h"
#include "reports/uqr_critica.h"
#include "reports/uqr_critica2.h"

#include "CritiqueBooks.h"
#include "support/Files.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace reports;
using namespace testsupport;

namespace {

QByteArray golden(const char* name)
{
    const QByteArray bytes = fileBytes(QStringLiteral(CRITIQUE_GOLDEN_DIR "/") + QString::fromLatin1(name));
    // EXPECT and not ASSERT, because a fatal check cannot be used in a function that returns a
    // value. An empty golden file is thus named here, and the caller goes on with empty bytes.
    EXPECT_FALSE(bytes.isEmpty()) << "golden file " << name;
    return bytes;
}

// A line named by branch, document and sequence: "000/001/1".
QString key(const CritiqueLine& l)
{
    return l.branch + QLatin1Char('/') + l.document + QLatin1Char('/') + QString::number(l.sequence);
}

QStringList keys(const std::vector<CritiqueLine>& lines)
{
    QStringList out;
    for (const CritiqueLine& l : lines)
        out.append(key(l));
    return out;
}

// Builds the same key from the text fields of the on-screen rows, so both kinds of result can be
// held against the same kind of expected list.
QStringList keysOf(const QList<registers::LookupRow>& rows)
{
    QStringList out;
    for (const registers::LookupRow& r : rows)
        out.append(r.value(QStringLiteral("L_FIL")) + QLatin1Char('/') + r.value(QStringLiteral("L_DOC")) +
                   QLatin1Char('/') + r.value(QStringLiteral("L_SEQ")));
    return out;
}

QStringList split(const char* list)
{
    // An empty text gives an empty list, which is how the tables below state that no line is
    // selected.
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

class EntryCritiqueTest : public ::testing::Test
{
protected:
    // No session is logged in here, so the company and its branches are written too.
    void SetUp() override { buildCritiqueBooks(db.connection(), true); }

    static CritiqueFilter march()
    {
        // Bounds that are not set stay at their defaults and must not narrow anything: this filter
        // alone selects the eight head office lines of March.
        CritiqueFilter f;
        f.company = CritiqueCompany;
        f.branch = QStringLiteral("000");
        f.year = 2024;
        f.month = 3;
        f.plan = CritiquePlan;
        return f;
    }

    TextReportParams textParams(int pageLength, const QString& mode) const
    {
        TextReportParams p;
        p.exeDir = dir.path();
        p.currentUser = QStringLiteral("MARIA");
        p.companyName = QStringLiteral("EMPRESA MODELO LTDA");
        // The codes and the page break marker are readable texts here, which makes their place in
        // the written file easy to see and compare.
        p.printerCodes = QStringLiteral("[C]");
        p.pageLength = pageLength;
        p.pageBreakMarker = QStringLiteral("[FF]");
        p.printerMode = mode;
        p.today = QDate(2024, 4, 2);
        return p;
    }

    // Binds to a temporary form, which lives until the caller's full expression ends; the model is
    // returned by value and outlives it.
    report::PageModel layout(report::ReportForm&& form) { return form.report().layout(); }

    CritiqueReportParams reportParams(const CritiqueFilter& f, CritiqueOrder order = CritiqueOrder::DateAndDocument)
    {
        return {f, order, QStringLiteral("EMPRESA TESTE"), QDate(2024, 4, 2)};
    }

    TestDatabase db;
    QTemporaryDir dir;
};

// The texts of one element over every placed band of that name, page by page.
QStringList textsOf(const report::PageModel& model, const QString& band, const QString& element)
{
    // Texts come in page order and, within a page, in the order bandsNamed gives the bands, so the
    // list also shows the sequence of the groups.
    QStringList out;
    for (const report::Page& p : model.pages)
        for (const report::PlacedBand& b : p.bandsNamed(band))
            out.append(b.text(element));
    return out;
}

} // namespace

TEST_F(EntryCritiqueTest, BothOrdersWithAndWithoutConsolidation)
{
    // Value order sorts by amount within the day. On the 5th that gives 320.45, 500.00, 700.00,
    // 1,000.00, 1,020.45 and 1,500.00, whatever the document. With both branches, the two 75.00
    // lines of branch "001" come first. In date order they slip in after 000/001/3, because
    // document and sequence decide, and theirs are 001 with 4 and 5.
    const struct
    {
        CritiqueOrder order;
        bool consolidate;
        const char* lines;
    } cases[] = {
        {CritiqueOrder::DateAndDocument,
         false,
         "000/001/1 000/001/2 000/001/3 000/002/1 000/002/2 000/002/3 000/003/1 000/003/2"},
        // By amount within each day, so neighbouring lines belong to different documents.
        {CritiqueOrder::Value,
         false,
         "000/002/1 000/001/3 000/002/2 000/001/2 000/002/3 000/001/1 000/003/1 000/003/2"},
        // Every branch together, ordered without the branch.
        {CritiqueOrder::DateAndDocument,
         true,
         "000/001/1 000/001/2 000/001/3 001/001/4 001/001/5 000/002/1 000/002/2 000/002/3 000/003/1 000/003/2"},
        {CritiqueOrder::Value,
         true,
         "001/001/4 001/001/5 000/002/1 000/001/3 000/002/2 000/001/2 000/002/3 000/001/1 000/003/1 000/003/2"},
    };
    for (const auto& c : cases) {
        CritiqueFilter f = march();
        f.consolidate = c.consolidate;
        EXPECT_EQ(keys(CritiqueLines(db.connection(), f, c.order)), split(c.lines))
            << int(c.order) << " consolidate " << c.consolidate;
    }
}

TEST_F(EntryCritiqueTest, BoundsNarrowTheSelection)
{
    const struct
    {
        const char* name;
        std::function<void(CritiqueFilter&)> set;
        const char* lines;
    } cases[] = {
        {"batch",
         [](CritiqueFilter& f) { f.batch = QStringLiteral("01"); },
         "000/001/1 000/001/2 000/001/3 000/003/1 000/003/2"},
        {"document range",
         [](CritiqueFilter& f) {
             f.documentFrom = QStringLiteral("002");
             f.documentTo = QStringLiteral("003");
         },
         "000/002/1 000/002/2 000/002/3 000/003/1 000/003/2"},
        {"reversed document range",
         [](CritiqueFilter& f) {
             // Reversed bounds are taken as they stand, not swapped: no document is both at least
             // 003 and at most 001.
             f.documentFrom = QStringLiteral("003");
             f.documentTo = QStringLiteral("001");
         },
         ""},
        {"first document only",
         [](CritiqueFilter& f) { f.documentFrom = QStringLiteral("003"); },
         "000/003/1 000/003/2"},
        {"from a date", [](CritiqueFilter& f) { f.dateFrom = QDate(2024, 3, 6); }, "000/003/1 000/003/2"},
        {"up to a date",
         [](CritiqueFilter& f) { f.dateTo = QDate(2024, 3, 11); },
         "000/001/1 000/001/2 000/001/3 000/002/1 000/002/2 000/002/3"},
        {"the other branch", [](CritiqueFilter& f) { f.branch = QStringLiteral("001"); }, "001/001/4 001/001/5"},
        {"a month without lines", [](CritiqueFilter& f) { f.month = 2; }, ""},
        {"another month", [](CritiqueFilter& f) { f.month = 4; }, "000/004/1 000/004/2"},
    };
    for (const auto& c : cases) {
        // A new filter for each case, so no change carries over to the next. The dates 6 and 11
        // March lie between the two days that have lines, so the bounds must work as a range and
        // not as a match.
        CritiqueFilter f = march();
        c.set(f);
        EXPECT_EQ(keys(CritiqueLines(db.connection(), f, CritiqueOrder::DateAndDocument)), split(c.lines)) << c.name;
    }
}

TEST_F(EntryCritiqueTest, LinesCarryTheAccountOfTheYearsPlan)
{
    const std::vector<CritiqueLine> lines = CritiqueLines(db.connection(), march(), CritiqueOrder::DateAndDocument);
    // The count also covers the second plan: joined by code alone, the two lines on account 1101
    // would appear twice and make ten.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].description, QStringLiteral("CAIXA GERAL"));
    EXPECT_EQ(lines[0].amount, Currency::fromCents(150000));
    EXPECT_TRUE(lines[0].debit);
    EXPECT_FALSE(lines[1].debit);
    EXPECT_EQ(lines[6].history2, QStringLiteral("COMPLEMENTO DO HISTORICO SEGUNDA PARTE"));
    EXPECT_EQ(lines[6].counterpart, QStringLiteral("1101"));
    EXPECT_EQ(lines[6].date, QDate(2024, 3, 12));
}

TEST_F(EntryCritiqueTest, AnySideButOneIsACredit)
{
    // Document and sequence are enough to hit one line, since these books have no other document
    // 002.
    db.connection().exec(QStringLiteral("UPDATE CTBLANC2 SET L_D_C='9' WHERE L_DOC='002' AND L_SEQ=1"));
    const std::vector<CritiqueLine> lines = CritiqueLines(db.connection(), march(), CritiqueOrder::DateAndDocument);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(key(lines[3]), QStringLiteral("000/002/1"));
    EXPECT_FALSE(lines[3].debit);
    // The text report totals it with the credits: 320.45 leaves the debits of document 002.
    const QString text = QString::fromLatin1(fileBytes(WriteEntryCritique(
        db.connection(), march(), CritiqueOrder::DateAndDocument, textParams(56, QStringLiteral("0")))));
    // The changed side moves 320.45 across: debits 1,020.45 - 320.45 = 700.00, credits 1,020.45 +
    // 320.45 = 1,340.90. The total line gives its label 102 positions and the two amounts 14 each,
    // with a blank between them.
    EXPECT_TRUE(text.contains(QStringLiteral("TOTAL").leftJustified(102) + QStringLiteral("700.00").rightJustified(14) +
                              QLatin1Char(' ') + QStringLiteral("1,340.90").rightJustified(14)));
}

TEST_F(EntryCritiqueTest, TextCritiqueMatchesTheGoldenFiles)
{
    // A page length of 8 forces breaks inside documents, as the header alone takes six lines. The
    // pages column is what the callback must receive: each page number once, in ascending order.
    const struct
    {
        const char* golden;
        int month;
        int pageLength;
        const char* mode;
        QList<int> pages;
    } cases[] = {
        // Three documents, each after the first on a new page, in raw mode.
        {"critique-march.007", 3, 56, "1", {1, 2, 3}},
        // Header and a zero total only.
        {"critique-empty-month.007", 2, 56, "0", {1}},
        // Pages that fill inside a document, and the history lines that follow an entry.
        {"critique-short-pages.007", 3, 8, "0", {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        CritiqueFilter f = march();
        f.month = c.month;
        QList<int> pages;
        const QString path = WriteEntryCritique(db.connection(),
                                                f,
                                                CritiqueOrder::DateAndDocument,
                                                textParams(c.pageLength, QString::fromLatin1(c.mode)),
                                                [&pages](int page) { pages.append(page); });
        EXPECT_EQ(path, dir.filePath(QStringLiteral("CTB_MARIA.007")));
        EXPECT_EQ(fileBytes(path), golden(c.golden)) << c.golden;
        EXPECT_EQ(pages, c.pages) << c.golden;
    }
}

TEST_F(EntryCritiqueTest, TextCritiqueByValueClosesATotalAtEveryChangeOfDocument)
{
    const QString path =
        WriteEntryCritique(db.connection(), march(), CritiqueOrder::Value, textParams(56, QStringLiteral("0")));
    const QString text = QString::fromLatin1(fileBytes(path));
    // A document is closed whenever the next line belongs to another. The amount order runs 002,
    // 001, 002, 001, 002, 001 on the 5th and then 003 twice on the 12th, which makes seven runs,
    // seven totals and seven pages.
    EXPECT_EQ(text.count(QStringLiteral("Documento Numero: ")), 7);
    EXPECT_EQ(text.count(QStringLiteral("\r\nTOTAL ")), 7);
    EXPECT_TRUE(text.contains(QStringLiteral("Pag 0007")));
    EXPECT_FALSE(text.contains(QStringLiteral("Pag 0008")));
    // The first total is that of the single line of document 002 that opens the day.
    EXPECT_TRUE(text.contains(QStringLiteral("TOTAL").leftJustified(102) + QStringLiteral("320.45").rightJustified(14) +
                              QLatin1Char(' ') + QStringLiteral("0.00").rightJustified(14)));
}

TEST_F(EntryCritiqueTest, TextHeaderLines)
{
    TextReportParams p = textParams(56, QStringLiteral("0"));
    // 45 characters are cut to 40. With 74 blanks and the 16 characters at the right edge the line
    // comes to 130, the width tested below.
    p.companyName = QStringLiteral("A").repeated(45);
    const QStringList header = WriteCritiqueHeader(p, 12);
    ASSERT_EQ(header.size(), 6);
    EXPECT_EQ(header[0], QStringLiteral("[C]"));
    EXPECT_EQ(header[1],
              QStringLiteral("A").repeated(40) + QString(74, QLatin1Char(' ')) + QStringLiteral("VALMORA SOFTWARE"));
    EXPECT_TRUE(header[3].endsWith(QStringLiteral("Pag 0012")));
    // The first line is skipped because it holds the printer codes alone and is not filled up to
    // the width.
    for (const QString& line : header.mid(1))
        EXPECT_EQ(line.size(), 130) << line.toStdString();
}

TEST_F(EntryCritiqueTest, PortraitReportHasAPageAndATotalPerDocument)
{
    const report::PageModel model = layout(Tqr_critica(db.connection(), reportParams(march())));
    EXPECT_FALSE(model.landscape);
    ASSERT_EQ(model.pages.size(), 3);
    EXPECT_EQ(textsOf(model, QStringLiteral("detalhes"), QStringLiteral("doc")),
              split("001 001 001 002 002 002 003 003"));
    // Each page must open with its own document, 001 to 003, and hold a single total band, so a
    // total can neither repeat nor move to another page.
    for (int i = 0; i < 3; ++i) {
        const QList<report::PlacedBand> docs = model.pages[i].bandsNamed(QStringLiteral("detalhes"));
        ASSERT_FALSE(docs.isEmpty());
        EXPECT_EQ(docs.first().text(QStringLiteral("doc")), QStringLiteral("00%1").arg(i + 1));
        EXPECT_EQ(model.pages[i].bandsNamed(QStringLiteral("QRBand2")).size(), 1) << i;
    }
    EXPECT_EQ(textsOf(model, QStringLiteral("QRBand2"), QStringLiteral("total")),
              QStringList(3, QStringLiteral("T O T A L")));
    // Each document balances, so the debit and credit totals agree page by page: 320.45 + 700.00 =
    // 1,020.45 for document 002.
    EXPECT_EQ(textsOf(model, QStringLiteral("QRBand2"), QStringLiteral("tot_debito")),
              QStringList({QStringLiteral("1,500.00"), QStringLiteral("1,020.45"), QStringLiteral("1,234,567.89")}));
    EXPECT_EQ(textsOf(model, QStringLiteral("QRBand2"), QStringLiteral("tot_credito")),
              QStringList({QStringLiteral("1,500.00"), QStringLiteral("1,020.45"), QStringLiteral("1,234,567.89")}));
    // A debit shows in the debit column only, a credit in the credit column only.
    const QList<report::PlacedBand> first = model.pages[0].bandsNamed(QStringLiteral("detalhes"));
    // The unused column is empty text, unlike in the total band, where a sum without lines prints
    // as 0.00.
    EXPECT_EQ(first[0].text(QStringLiteral("debito")), QStringLiteral("1,500.00"));
    EXPECT_EQ(first[0].text(QStringLiteral("credito")), QString());
    EXPECT_EQ(first[1].text(QStringLiteral("debito")), QString());
    EXPECT_EQ(first[1].text(QStringLiteral("credito")), QStringLiteral("1,000.00"));
    // The whole history on the second line of the band, joined as the statutory files join it: each
    // of the first two parts at its 60 positions.
    const QList<report::PlacedBand> third = model.pages[2].bandsNamed(QStringLiteral("detalhes"));
    // The first part fills its 60 exactly. The second has 38 characters and is padded by 22, so
    // the third begins at position 120; without the padding the two would run together.
    EXPECT_EQ(third[0].text(QStringLiteral("historico")),
              QStringLiteral("TRANSFERENCIA ENTRE CONTAS REF. APLICACAO FINANCEIRA DE MARC") +
                  QStringLiteral("COMPLEMENTO DO HISTORICO SEGUNDA PARTE").leftJustified(60) +
                  QStringLiteral("TERCEIRA PARTE DO HISTORICO"));
    EXPECT_EQ(third[0].text(QStringLiteral("partida")), QStringLiteral("1101"));
    EXPECT_EQ(third[0].text(QStringLiteral("descricao")), QStringLiteral("BANCO DO BRASIL CONTA MOVIMENTO"));
    EXPECT_EQ(third[0].text(QStringLiteral("data")), QStringLiteral("12/03/2024"));
}

TEST_F(EntryCritiqueTest, LandscapeReportHasAPageAndATotalPerDate)
{
    CritiqueFilter f = march();
    // With both branches in, the 5th has six head office lines and two of branch "001", and its
    // debit total is 1,500.00 + 1,020.45 + 75.00 = 2,595.45.
    f.consolidate = true;
    const report::PageModel model = layout(Tqr_critica2(db.connection(), reportParams(f)));
    EXPECT_TRUE(model.landscape);
    ASSERT_EQ(model.pages.size(), 2);
    EXPECT_EQ(model.pages[0].bandsNamed(QStringLiteral("detalhes")).size(), 8);
    EXPECT_EQ(model.pages[1].bandsNamed(QStringLiteral("detalhes")).size(), 2);
    EXPECT_EQ(textsOf(model, QStringLiteral("QRBand2"), QStringLiteral("tot_debito")),
              QStringList({QStringLiteral("2,595.45"), QStringLiteral("1,234,567.89")}));
    EXPECT_EQ(textsOf(model, QStringLiteral("QRBand2"), QStringLiteral("tot_credito")),
              QStringList({QStringLiteral("2,595.45"), QStringLiteral("1,234,567.89")}));
    // L_HIS alone in the history column.
    EXPECT_EQ(model.pages[1].bandsNamed(QStringLiteral("detalhes"))[0].text(QStringLiteral("historico")),
              QStringLiteral("TRANSFERENCIA ENTRE CONTAS REF. APLICACAO FINANCEIRA DE MARC"));
    EXPECT_EQ(textsOf(model, QStringLiteral("QRBand1"), QStringLiteral("pagina")), split("1 2"));
}

TEST_F(EntryCritiqueTest, ReportByDocumentInValueOrderStartsAGroupAtEveryChange)
{
    const report::PageModel model = layout(Tqr_critica(db.connection(), reportParams(march(), CritiqueOrder::Value)));
    // Groups follow a change between neighbouring lines, not the set of documents, so 001 and 002
    // come back three times each. A group with a single credit line totals 0.00 in debits, as the
    // second one does with the 500.00 of 001/3.
    EXPECT_EQ(model.pages.size(), 7);
    EXPECT_EQ(textsOf(model, QStringLiteral("QRBand2"), QStringLiteral("tot_debito")),
              QStringList({QStringLiteral("320.45"),
                           QStringLiteral("0.00"),
                           QStringLiteral("700.00"),
                           QStringLiteral("0.00"),
                           QStringLiteral("0.00"),
                           QStringLiteral("1,500.00"),
                           QStringLiteral("1,234,567.89")}));
}

TEST_F(EntryCritiqueTest, ABatchRestrictsAllThreeOutputs)
{
    CritiqueFilter f = march();
    f.batch = QStringLiteral("02");
    const QString text = QString::fromLatin1(fileBytes(
        WriteEntryCritique(db.connection(), f, CritiqueOrder::DateAndDocument, textParams(56, QStringLiteral("0")))));
    EXPECT_EQ(text.count(QStringLiteral("Documento Numero: ")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Documento Numero: 002")));
    EXPECT_EQ(textsOf(layout(Tqr_critica(db.connection(), reportParams(f))),
                      QStringLiteral("detalhes"),
                      QStringLiteral("doc")),
              split("002 002 002"));
    EXPECT_EQ(textsOf(layout(Tqr_critica2(db.connection(), reportParams(f))),
                      QStringLiteral("detalhes"),
                      QStringLiteral("doc")),
              split("002 002 002"));
}

TEST_F(EntryCritiqueTest, OnScreenFiltersLeaveTheirRows)
{
    // Ranges and amount comparisons include their bounds: 1,000.00 passes "at least 1,000.00" and
    // 700.00 passes "at most 700.00". The account range keeps lines on 1102 as well as on 2101. An
    // amount without a comparison, or one that is zero or negative, leaves the full list.
    const struct
    {
        const char* name;
        std::function<void(CritiqueFilter&)> set;
        const char* lines;
    } cases[] = {
        {"none",
         [](CritiqueFilter&) {},
         "000/001/1 000/001/2 000/001/3 000/002/1 000/002/2 000/002/3 000/003/1 000/003/2"},
        {"dates",
         [](CritiqueFilter& f) {
             f.dateFrom = QDate(2024, 3, 12);
             f.dateTo = QDate(2024, 3, 31);
         },
         "000/003/1 000/003/2"},
        {"documents",
         [](CritiqueFilter& f) {
             f.documentFrom = QStringLiteral("001");
             f.documentTo = QStringLiteral("001");
         },
         "000/001/1 000/001/2 000/001/3"},
        {"batch", [](CritiqueFilter& f) { f.batch = QStringLiteral("02"); }, "000/002/1 000/002/2 000/002/3"},
        {"account range",
         [](CritiqueFilter& f) {
             f.accountFrom = QStringLiteral("1102");
             f.accountTo = QStringLiteral("2101");
         },
         "000/002/1 000/002/2 000/002/3 000/003/1"},
        {"at least",
         [](CritiqueFilter& f) {
             f.comparison = AmountComparison::AtLeast;
             f.amount = Currency::fromCents(100000);
         },
         "000/001/1 000/001/2 000/002/3 000/003/1 000/003/2"},
        {"at most",
         [](CritiqueFilter& f) {
             f.comparison = AmountComparison::AtMost;
             f.amount = Currency::fromCents(70000);
         },
         "000/001/3 000/002/1 000/002/2"},
        {"equal",
         [](CritiqueFilter& f) {
             f.comparison = AmountComparison::Equal;
             f.amount = Currency::fromCents(32045);
         },
         "000/002/1"},
        {"amount without comparison",
         [](CritiqueFilter& f) { f.amount = Currency::fromCents(32045); },
         "000/001/1 000/001/2 000/001/3 000/002/1 000/002/2 000/002/3 000/003/1 000/003/2"},
        {"zero amount",
         [](CritiqueFilter& f) {
             f.comparison = AmountComparison::Equal;
             // Applied literally this would select nothing, as no line has a zero amount; the full
             // list shows that zero means no filter.
             f.amount = Currency();
         },
         "000/001/1 000/001/2 000/001/3 000/002/1 000/002/2 000/002/3 000/003/1 000/003/2"},
        {"negative amount",
         [](CritiqueFilter& f) {
             f.comparison = AmountComparison::AtMost;
             // No line has an amount at or below -1.00, so here too the full list means that the
             // filter was dropped.
             f.amount = -Currency::fromCents(100);
         },
         "000/001/1 000/001/2 000/001/3 000/002/1 000/002/2 000/002/3 000/003/1 000/003/2"},
        // The screen has no consolidation.
        {"consolidation ignored",
         [](CritiqueFilter& f) { f.consolidate = true; },
         "000/001/1 000/001/2 000/001/3 000/002/1 000/002/2 000/002/3 000/003/1 000/003/2"},
    };
    for (const auto& c : cases) {
        CritiqueFilter f = march();
        c.set(f);
        // With order column 0 the rows come by document and sequence, the same as the date order
        // behind the reports.
        EXPECT_EQ(keysOf(OnScreenCritiqueRows(db.connection(), f, 0)), split(c.lines)) << c.name;
    }
}

TEST_F(EntryCritiqueTest, OnScreenTitleOrders)
{
    // Column 4 runs through the accounts 1101, 1102, 2101 and 3101 over the whole month, so 003/2
    // of the 12th stands before 002/3 of the 5th. Column 8 does the same with the counterpart:
    // 001/2, 001/3 and 003/1 share 1101 and come first. Lines with equal accounts follow document
    // and sequence.
    const struct
    {
        int column;
        const char* lines;
    } cases[] = {
        {3, "000/001/1 000/001/2 000/001/3 000/002/1 000/002/2 000/002/3 000/003/1 000/003/2"},
        {2, "000/001/1 000/001/2 000/001/3 000/002/1 000/002/2 000/002/3 000/003/1 000/003/2"},
        {4, "000/001/1 000/003/2 000/002/3 000/003/1 000/002/1 000/002/2 000/001/2 000/001/3"},
        {6, "000/002/1 000/001/3 000/002/2 000/001/2 000/002/3 000/001/1 000/003/1 000/003/2"},
        {8, "000/001/2 000/001/3 000/003/1 000/002/1 000/002/2 000/003/2 000/002/3 000/001/1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keysOf(OnScreenCritiqueRows(db.connection(), march(), c.column)), split(c.lines)) << c.column;
    // The history has no order: the same lines, in whatever order the server gives.
    const QStringList history = keysOf(OnScreenCritiqueRows(db.connection(), march(), 9));
    // A set drops repeats, so a size of eight means eight different lines, without saying anything
    // about their order.
    EXPECT_EQ(QSet<QString>(history.begin(), history.end()).size(), 8);
    EXPECT_TRUE(OnScreenCritiqueOrders().at(9).isEmpty());
}
