/*
 * Fills a test database with one month of full-width data, prints the journals, the ledger, the
 * trial balance and the entries book from it, and checks each layout twice. The page model is
 * searched for texts wider than their boxes; then the exported PDF is read back by pdftotext and
 * its words are compared with the model's rows. The same generators, wideTexts, wideAccounts and
 * wideLines, feed the database and the expected values, so they must give the same result at each
 * call. The fixture fills the database before a test runs and keeps the last page model, whose
 * pages pair by index with the lists of PDF words.
 */
#include "fiscal/EntryDocuments.h"
#include "fiscal/u_entrada.h"
#include "frame/Generic.h"
#include "platform/report/ReportExport.h"
#include "platform/report/TextFit.h"
#include "reports/uqr_balancete.h"
#include "reports/uqr_diario.h"
#include "reports/uqr_diario2.h"
#include "reports/uqr_razao.h"

#include "JournalBooks.h"
#include "support/Builders.h"
#include "support/TestDatabase.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

// The legal books print everything they store: a month whose histories, descriptions, names and
// amounts fill their stored widths with the widest letters is laid out and exported, and no text
// is wider than its box, nor cut on the PDF page.
namespace {

const QString Company = JournalCompany;
const QString Branch = QStringLiteral("000");
const QString Plan = QStringLiteral("000");
constexpr int Year = 2024;
constexpr int Month = 3;

// A text of exactly `width` characters repeating the pattern.
QString filled(const QString& pattern, int width)
{
    // Whole patterns are appended until the width is reached and the surplus is cut: the accented
    // pattern of 12 characters at width 40 grows to 48 and is cut to 40. The pattern must not be
    // empty, or the loop would not end.
    QString out;
    while (out.size() < width)
        out += pattern;
    return out.left(width);
}

// Texts of a stored width in the widest capitals, in runs without blanks and in words, and a real
// history of the kind the accountant saw cut.
QStringList wideTexts(int width)
{
    // Callers pick from these five texts by an index modulo five, so their order decides which
    // account or line gets which text. At the widths used here, 40 and 60, none ends in a blank;
    // the last is 60 characters long and at 40 ends right after DISTRIBUIDORA.
    return {filled(QStringLiteral("W"), width),
            filled(QStringLiteral("M"), width),
            filled(QStringLiteral("ÁÉÍÓÚÂÊÔÃÕÇÀ"), width),
            filled(QStringLiteral("WMWMWMWMW ÃÉÍÕÚÇÂÊÔ MWMWMWM "), width),
            filled(QStringLiteral("COMPRA CONF. NF Nº 30080 – DISTRIBUIDORA DE MERCADORIAS WWWW"), width)};
}

// Literals are written with a point before the decimals and no grouping marks; the rates with four
// decimals come through here too.
Currency money(const char* text)
{
    Currency out;
    Currency::fromText(QString::fromLatin1(text), out);
    return out;
}

// An account of the test chart: journal lines and balances refer to it by code, while the
// classifier gives its place in the chart.
struct WideAccount
{
    QString code;
    QString classifier;
    bool analytic;
};

// Five levels of the chart under 9.9.99.99.9999 and analytic accounts under the last one.
const QList<WideAccount>& wideAccounts()
{
    // The positions matter. wideLines posts to the entries 4 to 8, the analytic ones, and the
    // index also chooses the description, both when the account is stored and when the trial
    // balance is checked. The rows rise by classifier, the order in which the trial balance is
    // expected to print them.
    static const QList<WideAccount> accounts = {
        {QStringLiteral("10000"), QStringLiteral("1.0.00.00.0000"), false},
        {QStringLiteral("11000"), QStringLiteral("1.1.00.00.0000"), false},
        {QStringLiteral("11100"), QStringLiteral("1.1.01.00.0000"), false},
        {QStringLiteral("11110"), QStringLiteral("1.1.01.01.0000"), false},
        {QStringLiteral("11111"), QStringLiteral("1.1.01.01.0001"), true},
        {QStringLiteral("11112"), QStringLiteral("1.1.01.01.0002"), true},
        {QStringLiteral("11113"), QStringLiteral("1.1.01.01.0003"), true},
        {QStringLiteral("11114"), QStringLiteral("1.1.01.01.0004"), true},
        {QStringLiteral("11115"), QStringLiteral("1.1.01.01.0005"), true},
        // The tops of the other groups, for the summary's amounts and a page each.
        {QStringLiteral("20000"), QStringLiteral("2.0.00.00.0000"), false},
        {QStringLiteral("30000"), QStringLiteral("3.0.00.00.0000"), false},
        {QStringLiteral("40000"), QStringLiteral("4.0.00.00.0000"), false},
        {QStringLiteral("50000"), QStringLiteral("5.0.00.00.0000"), false},
        {QStringLiteral("60000"), QStringLiteral("6.0.00.00.0000"), false},
    };
    return accounts;
}

// Forty lines over March: every history part 60 characters wide, amounts of twelve integer digits.
QList<JournalFixtureLine> wideLines()
{
    // The lines come out in order of date, document and sequence, and the journals' test expects
    // them printed in just this order.
    const QStringList histories = wideTexts(60);
    const char* amounts[] = {"999999999999.99", "888888888888.88", "0.01", "123456789012.34"};
    QList<JournalFixtureLine> lines;
    for (int i = 0; i < 40; ++i) {
        const WideAccount& a = wideAccounts()[4 + i % 5];
        JournalFixtureLine l;
        l.date = QDate(Year, Month, 1 + i / 2);
        l.document = QStringLiteral("%1").arg(900 + i / 2, 3, 10, QLatin1Char('0'));
        l.sequence = i % 2 + 1;
        l.account = a.code;
        l.debit = i % 2 == 0;
        // Halving the index gives both lines of a document the same amount, and as one is a debit
        // and the other a credit, the document balances.
        l.amount = money(amounts[(i / 2) % 4]);
        l.history = histories[i % 5];
        // One, two or three parts, and a blank second part before a third.
        if (i % 4 >= 1)
            l.history2 = histories[(i + 1) % 5];
        // By the remainder of i by four: 0 has one part, 1 has two, 2 has three, and 3 has a third
        // part whose second is overwritten with blanks below. That overwriting must stay after the
        // assignment of the second part.
        if (i % 4 >= 2)
            l.history3 = histories[(i + 2) % 5];
        if (i % 4 == 3)
            l.history2 = QStringLiteral("  ");
        // No account of the test chart has this code; it fills the five digits of the account code
        // mask.
        l.counterpart = QStringLiteral("99999");
        lines.append(l);
    }
    return lines;
}

// The reports get the eighty characters as a parameter, while the company row stores only the
// first forty.
const QString CompanyName = filled(QStringLiteral("M"), 80);

// Inserts the company first, then its year, the chart with balances, the journal lines and the
// entry documents. The balances are set directly and are not the sums of the journal lines, so
// changing one does not change the other.
void buildWideMonth(Connection& c)
{
    CompanyRow company;
    company.code = Company;
    company.name = CompanyName.left(40);
    company.cnpj = QStringLiteral("99.999.999/9999-99");
    company.ie = QStringLiteral("99999999999999");
    company.plan = Plan;
    company.accountCodeMask = QStringLiteral("99999");
    insertCompany(c, company);
    // Group names of their whole width whose first letters still name the summary's groups.
    const auto group = [](const char* name) {
        // ATIVO becomes ATIVO followed by fifteen W, twenty characters in total.
        return (QString::fromLatin1(name) + filled(QStringLiteral("W"), 20)).left(20);
    };
    // An update adds no row, so the company has to be stored before this runs. The six names bind
    // in the order of the columns and the company code comes last, for the condition.
    c.exec(QStringLiteral("UPDATE CTBPARA2 SET CTB_NAT1=?, CTB_NAT2=?, CTB_NAT3=?, CTB_NAT4=?, CTB_NAT5=?, "
                          "CTB_NAT6=? WHERE C_COD=?"),
           {group("ATIVO"),
            group("PASSIVO"),
            group("RECEITA"),
            group("DESPESAS"),
            group("CUSTO"),
            group("RESULTADO"),
            Company});
    insertYear(c, {Company, Year, Plan});
    const QStringList descriptions = wideTexts(40);
    for (qsizetype i = 0; i < wideAccounts().size(); ++i) {
        const WideAccount& a = wideAccounts()[i];
        // The description goes round the five wide texts by the account's index: accounts 0, 5 and
        // 10 share the first one. The trial balance test rebuilds its expected list by the same
        // rule.
        insertAccount(c, {Plan, a.code, a.classifier, descriptions[i % descriptions.size()], a.analytic});
        BalanceRowValues balance;
        balance.company = Company;
        balance.branch = Branch;
        balance.year = Year;
        balance.account = a.code;
        // The minus sign makes the amount one character wider than its digits alone.
        balance.opening = money("-987654321098.76");
        balance.debits[Month] = money("999999999999.99");
        // The tops of the groups with a result of the period, for the summary.
        const bool top = a.classifier.mid(2) == QLatin1String("0.00.00.0000");
        // A group's top ends March with 888888888888.88 more debits than credits; in the other
        // accounts the two sides are equal and the month's net movement is zero.
        balance.credits[Month] = money(top ? "111111111111.11" : "999999999999.99");
        insertBalance(c, balance);
    }
    for (const JournalFixtureLine& l : wideLines())
        insertJournalLine(c, l);
    const QString observations = filled(QStringLiteral("W"), 20);
    for (int i = 0; i < 60; ++i) {
        fiscal::EntryDocument d;
        // Two documents fall on each day from 1 to 30 March. The W- codes repeat after ten
        // documents, so the running last number is what keeps the keys distinct; it exceeds 32
        // bits, hence the LL.
        d.key = {Company,
                 QDate(Year, Month, 1 + i / 2),
                 QStringLiteral("W-%1").arg(9990 + i % 10),
                 QString::number(9999999000LL + i)};
        d.model = QStringLiteral("WW");
        d.series = QStringLiteral("WWW");
        d.supplierState = QStringLiteral("MG");
        d.value = money("999999999999.99");
        d.account = QStringLiteral("99999");
        d.cfop = QStringLiteral("%1").arg(2100 + i % 9);
        d.icmsBase = money("999999999999.99");
        d.icmsRate = money("12.3456");
        // This amount and the other IPI value below are negative, so that the sign has to fit
        // beside twelve integer digits.
        d.icmsCredited = money("-999999999999.99");
        d.icmsExempt = money("888888888888.88");
        d.icmsOther = money("777777777777.77");
        d.ipiBase = money("999999999999.99");
        d.ipiRate = money("99.9999");
        d.ipiAmount = money("999999999999.99");
        d.ipiExempt = money("888888888888.88");
        d.ipiOther = money("-777777777777.77");
        d.observations = observations;
        d.branch = Branch;
        fiscal::InsertEntryDocument(c, d);
    }
}

// Every text of every page that is wider than its box, described.
QStringList overflowingTexts(const report::PageModel& model)
{
    // Collects the failures instead of stopping at the first, so that one run names the page,
    // band, element, text and both widths of each text that is too wide.
    QStringList out;
    for (const report::Page& page : model.pages) {
        for (const report::PlacedBand& band : page.bands) {
            for (const report::PlacedElement& e : band.elements) {
                if (!report::fitsItsBox(e))
                    out.append(QStringLiteral("page %1, %2.%3 \"%4\": %5 > %6")
                                   .arg(page.number)
                                   .arg(band.name, e.name, e.text)
                                   .arg(report::textWidth(e))
                                   .arg(e.rect.width()));
            }
        }
    }
    return out;
}

// A word of a PDF page as pdftotext reads it, in report units from the sheet's top left corner.
struct PdfWord
{
    QRectF box;
    QString text;
};

// The words of every page of a PDF by pdftotext, page by page.
QList<QList<PdfWord>> pdfWords(const QString& path)
{
    QProcess p;
    // The -bbox option makes pdftotext write the words with their coordinates as markup, and the
    // final dash sends it to standard output. The program must be found on the path of the machine
    // that runs the tests.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // A program that does not start, takes over a minute or returns an error ends the test by an
    // exception. An empty list instead would leave the tests' page loops with nothing to walk.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        throw std::runtime_error("pdftotext failed on " + path.toStdString());
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // The lazy match stops at the nearest closing tag, so one match holds one page; the option
    // lets the dot pass the line breaks between the words.
    static const QRegularExpression pageRe(QStringLiteral("<page [^>]*>(.*?)</page>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    // The text may run up to the next angle bracket because a literal one inside a word arrives
    // escaped as an entity.
    static const QRegularExpression wordRe(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    // PDF points are 72 to the inch and report units 96, so a word 72 points from the left edge
    // lies at 96 units.
    constexpr double UnitsPerPoint = 96.0 / 72.0;
    QList<QList<PdfWord>> pages;
    for (auto pm = pageRe.globalMatch(html); pm.hasNext();) {
        QList<PdfWord> words;
        const QString body = pm.next().captured(1);
        for (auto wm = wordRe.globalMatch(body); wm.hasNext();) {
            const auto m = wm.next();
            const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
            const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
            QString text = m.captured(5);
            // The ampersand is decoded last: a printed "&lt;" arrives as "&amp;lt;", and decoding
            // the ampersand first would turn it into a bare angle bracket.
            text.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            words.append({QRectF(topLeft * UnitsPerPoint, bottomRight * UnitsPerPoint), text});
        }
        // A page without words still adds its empty list, which keeps the indexes in step with the
        // pages of the model.
        pages.append(words);
    }
    return pages;
}

// The words of the page whose middle lies in the box, in reading order, joined by blanks.
QString wordsIn(const QList<PdfWord>& words, const QRectF& box)
{
    QList<PdfWord> inside;
    for (const PdfWord& w : words) {
        // Testing the middle and not the whole word keeps a word that sticks out over an edge in
        // the result, so the caller can still compare it and measure how far it reaches.
        if (box.contains(w.box.center()))
            inside.append(w);
    }
    // Words whose middles differ by at most two units in height count as one row and go from left
    // to right: heights 100 and 101.5 are ordered by their left edges, 100 and 113 by height.
    std::stable_sort(inside.begin(), inside.end(), [](const PdfWord& a, const PdfWord& b) {
        return std::abs(a.box.center().y() - b.box.center().y()) > 2 ? a.box.center().y() < b.box.center().y()
                                                                     : a.box.left() < b.box.left();
    });
    QStringList texts;
    for (const PdfWord& w : inside)
        texts.append(w.text);
    return texts.join(QLatin1Char(' '));
}

// The field's rows on a placed band, in order: the element of that name and its further rows.
QList<report::PlacedElement> rowsOf(const report::PlacedBand& band, const QString& field)
{
    QList<report::PlacedElement> rows;
    for (const report::PlacedElement& e : band.elements) {
        // Further rows carry the field's name followed by a plus sign. Asking for the plus keeps
        // L_HIS2 and L_HIS3 out of the rows of L_HIS.
        if (e.name == field || e.name.startsWith(field + QLatin1Char('+')))
            rows.append(e);
    }
    std::stable_sort(
        rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.rect.top() < b.rect.top(); });
    return rows;
}

// Nothing is put between the rows, so a blank at a line break has to be kept in a row's text for
// the result to equal the stored text. No rows give an empty string.
QString joined(const QList<report::PlacedElement>& rows)
{
    QString out;
    for (const report::PlacedElement& e : rows)
        out += e.text;
    return out;
}

// The field as the PDF page shows it, whole: each of its rows holds the words, and only the words,
// of its text within its box, and no word of the page crosses the box's right edge.
void expectWholeOnPaper(const QList<PdfWord>& words, const report::PlacedBand& band, const QString& field, int page)
{
    // A field that has no rows on the band is passed over without a check, so whether it should be
    // there has to be tested by the caller.
    for (const report::PlacedElement& row : rowsOf(band, field)) {
        // The row's own height: the boxes of a detail's rows overlap by design.
        const QRectF box(row.rect.left() - 0.5, row.rect.top(), row.rect.width() + 1, 13);
        // The PDF words come back joined by single blanks, hence the row's text is reduced to
        // single blanks as well. A word lost by cutting and a word of a neighbouring cell inside
        // the box both make the comparison fail.
        EXPECT_EQ(wordsIn(words, box), row.text.simplified())
            << "page " << page << " " << band.name.toStdString() << "." << row.name.toStdString();
        // A word can have its middle in the box and still end beyond it. Half a unit is allowed
        // for rounding; words whose middle lies elsewhere are left out.
        for (const PdfWord& w : words) {
            if (box.contains(w.box.center())) {
                EXPECT_LE(w.box.right(), row.rect.right() + 0.5)
                    << "page " << page << " " << row.name.toStdString() << " " << w.text.toStdString();
            }
        }
    }
}

// Every test gets its own object, and with it a new database and directory. The model and the PDF
// path hold the latest layout only, so a test that prints twice must finish with the first before
// it lays out the second.
class PrintedBooksFit : public ::testing::Test
{
protected:
    void SetUp() override { buildWideMonth(db.connection()); }

    // Lays the report out, checks that every text fits its box, exports it as PDF and returns the
    // pdftotext words of its pages.
    QList<QList<PdfWord>> layOutAndExport(report::ReportForm& form, const QString& name)
    {
        // Kept in the fixture because the tests walk its pages after this returns, beside the
        // words they are given.
        model = form.report().layout();
        // At least two pages are wanted so that a page break is part of the check. The checks here
        // are EXPECT and not ASSERT because ASSERT can only be used in functions that return
        // nothing.
        EXPECT_GE(model.pages.size(), 2) << name.toStdString();
        const QStringList overflowing = overflowingTexts(model);
        EXPECT_TRUE(overflowing.isEmpty()) << name.toStdString() << ":\n"
                                           << overflowing.join(QLatin1Char('\n')).toStdString();
        pdf = out.filePath(name + QStringLiteral(".pdf"));
        report::writePdf(model, pdf);
        const QList<QList<PdfWord>> words = pdfWords(pdf);
        EXPECT_EQ(words.size(), model.pages.size()) << name.toStdString();
        return words;
    }

    QList<report::PlacedBand> details(const report::Page& page) const
    {
        return page.bandsNamed(QStringLiteral("detalhes"));
    }

    TestDatabase db;
    // The directory is removed with the fixture, and the exported PDFs go with it.
    QTemporaryDir out;
    report::PageModel model;
    QString pdf;
};

// Both journals: every history part and description whole, in the stored order of the lines.
TEST_F(PrintedBooksFit, GraphicJournalsPrintEveryHistoryWhole)
{
    reports::GraphicJournalParams p;
    p.selection = {Company, Branch, false, Year, Month, Month, Plan};
    p.companyName = CompanyName;
    p.cnpj = QStringLiteral("99.999.999/9999-99");
    p.ie = QStringLiteral("99999999999999");
    p.title = filled(QStringLiteral("W"), 50);
    p.bookNumber = QStringLiteral("99999");
    p.counterpart = true;
    const QList<JournalFixtureLine> lines = wideLines();
    for (const bool landscape : {true, false}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        std::unique_ptr<reports::GraphicJournal> form;
        if (landscape)
            form = std::make_unique<reports::Tqr_diario>(db.connection(), p);
        else
            form = std::make_unique<reports::Tqr_diario2>(db.connection(), p);
        const auto words = layOutAndExport(*form, landscape ? QStringLiteral("diario") : QStringLiteral("diario2"));
        // Runs on across the pages and starts again only for the other journal, so a line lost or
        // repeated at a page break shifts the comparisons that follow.
        qsizetype next = 0;
        for (qsizetype pg = 0; pg < model.pages.size() && pg < words.size(); ++pg) {
            for (const report::PlacedBand& band : details(model.pages[pg])) {
                // Stops the test before the index passes the end when more lines are printed than
                // stored; too few are caught by the count after the loops.
                ASSERT_LT(next, lines.size());
                const JournalFixtureLine& l = lines[next++];
                EXPECT_EQ(joined(rowsOf(band, QStringLiteral("L_HIS"))), l.history);
                const bool second = !l.history2.trimmed().isEmpty();
                const bool third = !l.history3.trimmed().isEmpty();
                EXPECT_EQ(joined(rowsOf(band, QStringLiteral("L_HIS2"))), second ? l.history2 : QString());
                EXPECT_EQ(joined(rowsOf(band, QStringLiteral("L_HIS3"))), third ? l.history3 : QString());
                // Landscape holds a part of sixty of the widest capitals on one row.
                if (landscape) {
                    EXPECT_EQ(rowsOf(band, QStringLiteral("L_HIS")).size(), 1);
                    EXPECT_EQ(band.text(QStringLiteral("L_HIS")), l.history);
                }
                // The description C_DE is compared here only between the layout and the paper,
                // while the three history parts were also compared with the stored lines above.
                for (const char* field : {"L_HIS", "L_HIS2", "L_HIS3", "C_DE"})
                    expectWholeOnPaper(words[pg], band, QString::fromLatin1(field), model.pages[pg].number);
                EXPECT_EQ(band.text(QStringLiteral("valor")), FormatMoneyGrouped(l.amount, 0));
            }
        }
        EXPECT_EQ(next, lines.size());
    }
}

// Reads the ledger band by band: the QRGroup1 bands give the account descriptions and the detail
// bands the histories. The histories are compared as one list for the whole book, so both their
// text and their order count.
TEST_F(PrintedBooksFit, GraphicLedgerPrintsEveryHistoryWhole)
{
    reports::LedgerReportParams p;
    p.selection.scope = {Company, Branch, false};
    p.selection.plan = Plan;
    p.selection.start = QDate(Year, Month, 1);
    p.selection.end = QDate(Year, Month, 31);
    p.companyName = CompanyName;
    p.cnpj = QStringLiteral("99.999.999/9999-99");
    p.ie = QStringLiteral("99999999999999");
    p.title = filled(QStringLiteral("W"), 50);
    p.periodFrom = QStringLiteral("01/03/2024");
    p.periodTo = QStringLiteral("31/03/2024");
    p.dailyBalance = true;
    reports::Tqr_razao form(db.connection(), p);
    const auto words = layOutAndExport(form, QStringLiteral("razao"));
    QStringList histories;
    for (const JournalFixtureLine& l : wideLines())
        histories.append(l.history + l.history2 + l.history3);
    QStringList printed;
    QStringList descriptions;
    for (qsizetype pg = 0; pg < model.pages.size() && pg < words.size(); ++pg) {
        for (const report::PlacedBand& band : model.pages[pg].bands) {
            if (band.name == QLatin1String("QRGroup1")) {
                descriptions.append(band.text(QStringLiteral("C_DE")));
                expectWholeOnPaper(words[pg], band, QStringLiteral("C_DE"), model.pages[pg].number);
            }
            if (band.name != QLatin1String("detalhes"))
                continue;
            // The parts are joined without a separator, just as the expected texts below are.
            QString all;
            for (const char* field : {"L_HIS", "L_HIS2", "L_HIS3"}) {
                all += joined(rowsOf(band, QString::fromLatin1(field)));
                expectWholeOnPaper(words[pg], band, QString::fromLatin1(field), model.pages[pg].number);
            }
            printed.append(all);
        }
    }
    // Every line's history whole, the blank second parts left out, grouped by account.
    QStringList expected;
    for (const WideAccount& a : wideAccounts()) {
        for (const JournalFixtureLine& l : wideLines()) {
            if (l.account == a.code)
                expected.append(l.history + (l.history2.trimmed().isEmpty() ? QString() : l.history2) + l.history3);
        }
    }
    EXPECT_EQ(printed, expected);
    const QStringList wide = wideTexts(40);
    // One heading for each of the five accounts with lines, although all fourteen accounts have
    // balances. The descriptions are only looked up among the wide texts, whatever their order.
    EXPECT_EQ(descriptions.size(), 5);
    for (const QString& d : descriptions)
        EXPECT_TRUE(wide.contains(d)) << d.toStdString();
}

// Prints the balance with and without the result column, as the column changes the room left on
// the page. The steps of layOutAndExport are written out here because the page count is known
// exactly.
TEST_F(PrintedBooksFit, TrialBalancePrintsEveryDescriptionWhole)
{
    for (const bool resultColumn : {true, false}) {
        SCOPED_TRACE(resultColumn ? "with the result column" : "without the result column");
        reports::TrialBalanceReportParams p;
        p.figures.company = Company;
        p.figures.branch = Branch;
        p.figures.plan = Plan;
        p.figures.classifierMask = QStringLiteral("9.9.99.99.9999");
        p.figures.initial = {Month, Year};
        p.figures.final = {Month, Year};
        p.companyName = CompanyName;
        p.title = filled(QStringLiteral("W"), 40);
        p.periodFrom = QStringLiteral("03/2024");
        p.periodTo = QStringLiteral("03/2024");
        p.resultColumn = resultColumn;
        p.today = QDate(2024, 4, 1);
        reports::Tqr_balancete form(db.connection(), p);
        model = form.report().layout();
        // A page for each first digit of the classifiers.
        EXPECT_EQ(model.pages.size(), 6);
        const QStringList overflowing = overflowingTexts(model);
        EXPECT_TRUE(overflowing.isEmpty()) << overflowing.join(QLatin1Char('\n')).toStdString();
        pdf = out.filePath(QStringLiteral("balancete.pdf"));
        report::writePdf(model, pdf);
        const auto words = pdfWords(pdf);
        // Must be an ASSERT: the loop below indexes the words by the model's page count and has no
        // second bound.
        ASSERT_EQ(words.size(), model.pages.size());
        const QStringList wide = wideTexts(40);
        QStringList descriptions;
        for (qsizetype pg = 0; pg < model.pages.size(); ++pg) {
            for (const report::PlacedBand& band : details(model.pages[pg])) {
                descriptions.append(joined(rowsOf(band, QStringLiteral("descricao"))));
                expectWholeOnPaper(words[pg], band, QStringLiteral("descricao"), model.pages[pg].number);
            }
        }
        QStringList expected;
        // Follows the rule by which buildWideMonth stored the descriptions: the account at index 5
        // has text 0 and the last one, at index 13, has text 3.
        for (qsizetype i = 0; i < wideAccounts().size(); ++i)
            expected.append(wide[i % wide.size()]);
        EXPECT_EQ(descriptions, expected);
    }
}

// Counts the detail bands over the whole book and checks seven cells of each on paper. The
// remaining cells are covered only by the width check made on the layout.
TEST_F(PrintedBooksFit, EntriesBookPrintsEveryCellWhole)
{
    fiscal::BookPrintParams p;
    p.company = Company;
    p.companyName2 = CompanyName;
    p.companyCnpj = QStringLiteral("99.999.999/9999-99");
    p.companyIe = QStringLiteral("99999999999999");
    p.companyUf = QStringLiteral("RJ");
    p.start = QDate(Year, Month, 1);
    p.end = QDate(Year, Month, 31);
    Tlivro_entrada form(db.connection(), p);
    const auto words = layOutAndExport(form, QStringLiteral("entradas"));
    int documents = 0;
    for (qsizetype pg = 0; pg < model.pages.size() && pg < words.size(); ++pg) {
        for (const report::PlacedBand& band : details(model.pages[pg])) {
            ++documents;
            EXPECT_EQ(band.text(QStringLiteral("E_OBS")), filled(QStringLiteral("W"), 20));
            for (const char* field : {"E_OBS", "E_FOR", "E_NUM", "E_SER", "E_VAL", "E_IMC", "I_OUT"})
                expectWholeOnPaper(words[pg], band, QString::fromLatin1(field), model.pages[pg].number);
        }
    }
    // Two documents a day for thirty days, all inside the requested period; one lost or repeated
    // at a page break would change the count.
    EXPECT_EQ(documents, 60);
}

} // namespace
