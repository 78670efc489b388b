/*
 * Runs a listing of made-up accounts to each destination and reads the result back: PDF text
 * through pdftotext, spreadsheet cells through unzip and an XML reader, the text export by its
 * bytes, the preview through its widgets. Listing's callbacks fill in page number, amounts and
 * total while the pages are laid out, so the order of bands and rows decides what the total holds.
 * Other tests cover refused destinations, files and printers that fail, runs stopped midway, and a
 * preview used while its pages are still coming.
 */
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportForm.h"
#include "platform/report/ReportPreview.h"

#include "TestPrinter.h"
#include "support/FailAfter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace report;

namespace {

// A listing: a bold page header with the title and the page number, column titles, one row per
// record with a code, a description and an amount, and a summary with the total.
class Listing : public ReportForm
{
public:
    // Nothing is laid out here: the row count is captured and the rows are made when a run begins.
    // The callbacks hold this and references to the elements valor and total, so the form must
    // stay where it was built, and those elements in their bands, for as long as it is run.
    explicit Listing(int rowCount, ExportFilters filters = {true, true, true})
    {
        Report& r = m_report;
        r.title = QStringLiteral("Relatório de teste");
        r.exports = filters;
        TextStyle bold;
        bold.bold = true;
        // The tops 0 and 20 make two rows of the exports, title and page number on the first and
        // column titles on the second; the rule at 39 lies just inside the height of 40.
        Band& header = r.addBand(BandKind::PageHeader, QStringLiteral("cab"), 40);
        header.addText(QStringLiteral("titulo"), QRectF(0, 0, 300, 20), QStringLiteral("Relatório de teste"), bold);
        header.addText(QStringLiteral("pagina"), QRectF(500, 0, 150, 20), QString());
        // The page number's element is added empty and gets its text here for each page. The
        // number counts on from the first page the run was given, so a run begun at 3 prints 3 and
        // then 4.
        header.beforePrint = [](BandContext& ctx) {
            ctx.band.element("pagina").text = QStringLiteral("Página: %1").arg(ctx.pageNumber);
        };
        header.addText(QStringLiteral("c1"), QRectF(0, 20, 80, 20), QStringLiteral("CÓDIGO"), bold);
        header.addText(QStringLiteral("c2"), QRectF(100, 20, 200, 20), QStringLiteral("DESCRIÇÃO"), bold);
        TextStyle right;
        right.alignment = Qt::AlignRight | Qt::AlignVCenter;
        header.addText(QStringLiteral("c3"), QRectF(500, 20, 150, 20), QStringLiteral("VALOR"), right);
        header.addLine(QStringLiteral("linha"), QLineF(0, 39, 700, 39));

        Band& detail = r.addBand(BandKind::Detail, QStringLiteral("detalhes"), 18);
        detail.addFieldOf(QStringLiteral("codigo"), QRectF(0, 0, 80, 18), QStringLiteral("COD"));
        detail.addFieldOf(QStringLiteral("descricao"), QRectF(100, 0, 300, 18), QStringLiteral("DES"));
        Element& valor = detail.addText(QStringLiteral("valor"), QRectF(500, 0, 150, 18), QString(), right);
        // Sums as it prints, so the total is right as long as this is called once a row. The
        // amount keeps the value as a number beside its printed text; the summary's total below
        // gets text alone.
        detail.beforePrint = [this, &valor](BandContext& ctx) {
            const Currency v = ctx.row.money("VAL");
            valor.text = v.toText(2);
            valor.amount = v;
            m_total += v;
        };
        Band& summary = r.addBand(BandKind::Summary, QStringLiteral("resumo"), 20);
        summary.addText(QStringLiteral("rotulo"), QRectF(100, 0, 200, 20), QStringLiteral("TOTAL GERAL"), bold);
        Element& total = summary.addText(QStringLiteral("total"), QRectF(500, 0, 150, 20), QString(), right);
        // Reads m_total when the summary is printed, after the last row has been added; read while
        // the bands are being built it would still be zero.
        summary.beforePrint = [this, &total](BandContext&) { total.text = m_total.toText(2); };

        // Clears the total because one form can be run several times, as the test of unwritable
        // files does; without this a second run would add to the sum of the first. The data source
        // is made anew for the same reason.
        r.beforeReport = [this, rowCount](Report& rep) {
            m_total = Currency();
            QList<QVariantList> data;
            // Row i has the amount i + 0.25, so n rows add up to n(n+1)/2 + n/4: three rows give 6
            // + 0.75 = 6.75. Codes are padded to four digits, "0001" for the first.
            for (int i = 1; i <= rowCount; ++i)
                data.append({QString::number(i).rightJustified(4, QLatin1Char('0')),
                             QStringLiteral("Conta número %1").arg(i),
                             QStringLiteral("%1.25").arg(i)});
            rep.setDataSource(std::make_unique<ListDataSource>(
                QStringList {QStringLiteral("COD"), QStringLiteral("DES"), QStringLiteral("VAL")}, data));
        };
    }

private:
    Currency m_total;
};

// Empty when the program is not found on the path; the tests check for that before they start it.
QString tool(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

// The dash sends the text to standard output, and -layout keeps a printed row on one line with
// spaces between its columns, which the patterns of the tests rely on.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(tool("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // EXPECT and not ASSERT, which gtest allows only in functions that return void; after a
    // failure the caller gets whatever was read.
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// With -p, unzip writes the member's bytes alone, with no names or messages mixed in, so the
// result can go straight to the XML reader.
QByteArray zipMember(const QString& zip, const QString& member)
{
    QProcess p;
    p.start(tool("unzip"), {QStringLiteral("-p"), zip, member});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << member.toStdString();
    return p.readAllStandardOutput();
}

QStringList zipMembers(const QString& zip)
{
    QProcess p;
    p.start(tool("unzip"), {QStringLiteral("-Z1"), zip});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The cells of the first worksheet by reference ("A1"), shared and inline strings resolved.
QHash<QString, QString> sheetCells(const QString& xlsx)
{
    QStringList shared;
    const bool hasShared = zipMembers(xlsx).contains(QStringLiteral("xl/sharedStrings.xml"));
    // With no shared table the reader gets no bytes, its first read fails and the loop ends with
    // the list empty.
    QXmlStreamReader s(hasShared ? zipMember(xlsx, QStringLiteral("xl/sharedStrings.xml")) : QByteArray());
    while (!s.atEnd()) {
        // A string's place in the list serves as its index, which holds while each shared string
        // is a single t element.
        if (s.readNext() == QXmlStreamReader::StartElement && s.name() == QLatin1String("t"))
            shared.append(s.readElementText());
    }
    QHash<QString, QString> cells;
    QXmlStreamReader x(zipMember(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    QString type;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        // The reference and type are attributes of the cell, but its content comes in an element
        // inside it, so both are kept until then. A v holds the value itself or, for type "s", an
        // index into the shared strings; a t holds an inline string. A cell with neither is not
        // entered, so contains() is false for it.
        if (x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            type = x.attributes().value(QLatin1String("t")).toString();
        } else if (x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            cells.insert(ref, type == QLatin1String("s") ? shared.value(v.toInt()) : v);
        } else if (x.name() == QLatin1String("t")) {
            cells.insert(ref, x.readElementText());
        }
    }
    return cells;
}

} // namespace

TEST(ReportOutput, APdfHoldsTheReportsTextsOnItsPages)
{
    if (tool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: the PDF cannot be read back";
    QTemporaryDir dir;
    const QString pdf = dir.filePath("relatorio.pdf");
    Listing form(70);
    // The result is the number of pages laid out and whether the run reached its end. Starting at
    // page 3 changes the numbers printed, not the count, which stays 2.
    const RunResult m = form.run({Destination::PdfFile, 3, pdf});
    ASSERT_EQ(m, (RunResult {2, true}));

    const QString text = pdfText(pdf);
    // pdftotext ends a page with a form feed, character 12; the one after the last page would
    // otherwise leave an empty part.
    const QStringList pages = text.split(QChar(12), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Relatório de teste"));
    EXPECT_TRUE(pages[0].contains("Página: 3"));
    EXPECT_TRUE(pages[1].contains("Página: 4"));
    EXPECT_TRUE(pages[0].contains(QRegularExpression("0001\\s+Conta número 1\\s+1\\.25")));
    EXPECT_TRUE(pages[1].contains(QRegularExpression("0070\\s+Conta número 70\\s+70\\.25")));
    // 1.25 + 2.25 + ... + 70.25
    EXPECT_TRUE(pages[1].contains(QRegularExpression("TOTAL GERAL\\s+2502\\.50")));
    // A finished run must not leave its work file beside the PDF.
    EXPECT_FALSE(QFile::exists(pdf + ".part"));
}

TEST(ReportOutput, ASpreadsheetHoldsOneRowPerLineWithAmountsAsNumbers)
{
    ASSERT_FALSE(tool("unzip").isEmpty()) << "unzip is needed to read the xlsx back";
    QTemporaryDir dir;
    const QString xlsx = dir.filePath("relatorio.xlsx");
    Listing form(3);
    form.run({Destination::SpreadsheetFile, 1, xlsx});

    // Constant-memory mode writes its strings inline, with no shared-string table.
    EXPECT_FALSE(zipMembers(xlsx).contains("xl/sharedStrings.xml"));
    const QHash<QString, QString> cells = sheetCells(xlsx);
    // Elements with left edges 0, 100 and 500 come out in columns A, B and C. Rows count on across
    // the bands: two of the header, three records and the summary make six, so A7 must not exist.
    EXPECT_EQ(cells.value("A1"), "Relatório de teste");
    EXPECT_EQ(cells.value("C1"), "Página: 1");
    EXPECT_EQ(cells.value("A2"), "CÓDIGO");
    EXPECT_EQ(cells.value("B2"), "DESCRIÇÃO");
    EXPECT_EQ(cells.value("C2"), "VALOR");
    EXPECT_EQ(cells.value("A3"), "0001");
    EXPECT_EQ(cells.value("B5"), "Conta número 3");
    // Compared as a number, so the way the digits are written in the file does not matter; 3.25 is
    // exact in binary and needs no tolerance.
    EXPECT_EQ(cells.value("C5").toDouble(), 3.25);
    EXPECT_EQ(cells.value("B6"), "TOTAL GERAL");
    EXPECT_EQ(cells.value("C6"), "6.75");
    EXPECT_FALSE(cells.contains("A7"));
    // Hidden files are listed too, so that a work file with a leading dot would be noticed.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList {"relatorio.xlsx"});
}

TEST(ReportOutput, TheTextExportWritesOneLinePerRowInReadingOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("relatorio.txt");
    Listing form(2);
    form.run({Destination::TextFile, 1, path});

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    // Latin-1 makes one character of each byte, so the line sizes compared below are widths in
    // bytes, and the accented titles match only if each accented letter was written as a single
    // byte.
    const QStringList lines = QString::fromLatin1(bytes).split("\r\n", Qt::SkipEmptyParts);
    // Two header rows, two records and the summary.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith("Relatório de teste"));
    EXPECT_TRUE(lines[0].endsWith("Página: 1"));
    EXPECT_TRUE(lines[1].startsWith("CÓDIGO"));
    EXPECT_TRUE(lines[1].contains(QRegularExpression("CÓDIGO +DESCRIÇÃO +VALOR$")));
    EXPECT_TRUE(lines[2].contains(QRegularExpression("^0001 +Conta número 1 +1\\.25$")));
    EXPECT_TRUE(lines[3].contains(QRegularExpression("^0002 +Conta número 2 +2\\.25$")));
    EXPECT_TRUE(lines[4].contains(QRegularExpression("^ +TOTAL GERAL +3\\.50$")));
    // Columns line up: the amounts end where the title "VALOR" ends.
    EXPECT_EQ(lines[2].size(), lines[1].size());
    EXPECT_EQ(lines[3].size(), lines[1].size());
}

TEST(ReportOutput, OnlyTheFiltersTheReportCarriesAreOffered)
{
    QTemporaryDir dir;
    Listing form(1, ExportFilters {true, false, false});
    // Asking for an export the report does not carry is a programming mistake, hence logic_error
    // and not the runtime_error of a file that cannot be written. It must be refused before a file
    // is created.
    EXPECT_THROW(form.run({Destination::PdfFile, 1, dir.filePath("x.pdf")}), std::logic_error);
    EXPECT_THROW(form.run({Destination::SpreadsheetFile, 1, dir.filePath("x.xlsx")}), std::logic_error);
    EXPECT_FALSE(QFile::exists(dir.filePath("x.pdf")));

    ReportPreview preview(form.report().layout(), form.report().exports);
    // isHidden and not isVisible: the preview is never shown, so isVisible would be false for all
    // three buttons, while isHidden is true just for those hidden on purpose.
    EXPECT_FALSE(preview.SalvarTexto->isHidden());
    EXPECT_TRUE(preview.SalvarPdf->isHidden());
    EXPECT_TRUE(preview.SalvarPlanilha->isHidden());
}

TEST(ReportOutput, AnExportThatCannotBeWrittenNamesTheFileAndLeavesNothing)
{
    QTemporaryDir dir;
    // The folder does not exist, so no destination can create its file there. The listing at the
    // end also shows that no run made the folder.
    const QString missing = dir.filePath("nao_existe/relatorio");
    Listing form(1);
    for (const auto& [destination, ext] : {std::pair {Destination::TextFile, ".txt"},
                                           std::pair {Destination::PdfFile, ".pdf"},
                                           std::pair {Destination::SpreadsheetFile, ".xlsx"}}) {
        const QString path = missing + QString::fromLatin1(ext);
        try {
            form.run({destination, 1, path});
            ADD_FAILURE() << "no failure for " << ext;
        } catch (const std::runtime_error& e) {
            const QString what = QString::fromUtf8(e.what());
            EXPECT_TRUE(what.startsWith("Não foi possível gravar o arquivo")) << e.what();
            EXPECT_TRUE(what.contains(QDir::toNativeSeparators(path))) << e.what();
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// A printer that cannot begin fails on the run's own thread with the engine's message, though the
// pages are painted on another one. The tests' own engine refuses to begin wherever it runs: a PDF
// printer given no file would fall back to a default print queue where one exists.
TEST(ReportOutput, APrinterThatCannotBeginFailsTheRun)
{
    testsupport::CountingPrinter printer;
    printer.engine.failBegin = true;
    Listing form(200);
    try {
        form.run({Destination::Printer, 1, {}}, nullptr, &printer);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Não foi possível iniciar a impressão do relatório.");
    }
    // The printer is begun once, with no second try after the refusal.
    EXPECT_EQ(printer.engine.begins, 1);
    EXPECT_EQ(printer.engine.submitted, 0);
}

TEST(ReportOutput, ThePreviewPaintsOnlyThePageOnShow)
{
    Listing form(2000);
    ReportPreview preview(form.report().layout(), form.report().exports);
    ASSERT_GT(preview.pageCount(), 30);
    preview.resize(900, 700);
    preview.show();
    // grab() paints the view at once, so the list of painted pages can be read without waiting for
    // the event loop. That list counts pages from 0, the label from 1.
    preview.view->grab();
    EXPECT_EQ(preview.view->paintedPages(), QList<int> {0});
    EXPECT_EQ(preview.pagina->text(), QStringLiteral("Página 1 de %1").arg(preview.pageCount()));
    // Zoomed to the page width.
    EXPECT_EQ(preview.view->width(), preview.area->viewport()->width());
    EXPECT_FALSE(preview.Anterior->isEnabled());

    preview.Proxima->click();
    preview.view->grab();
    EXPECT_EQ(preview.view->paintedPages().last(), 1);
    preview.Ultima->click();
    preview.view->grab();
    EXPECT_EQ(preview.view->paintedPages().last(), preview.pageCount() - 1);
    EXPECT_FALSE(preview.Proxima->isEnabled());
    // Page 2 stands for those passed over by the jump from page 1 to the last: going to the end
    // must not paint what lies between.
    EXPECT_FALSE(preview.view->paintedPages().contains(2));
}

TEST(ReportOutput, PrintingGoesToTheGivenPrinterOnA4)
{
    if (tool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: the printout cannot be read back";
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    // PDF output lets the printout be read back as text without a real print queue.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("impresso.pdf"));
    Listing form(1);
    // Set on the report and not on the printer: the run has to carry the orientation and the A4
    // size over to the printer it is given.
    form.report().page.orientation = Orientation::Landscape;
    form.run({Destination::Printer, 1, {}}, nullptr, &printer);

    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_TRUE(pdfText(dir.filePath("impresso.pdf")).contains(QRegularExpression("0001\\s+Conta número 1\\s+1\\.25")));
}

// Empty also when the file cannot be opened. The caller therefore checks that the first reading is
// not empty, or two missing files would compare as equal.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A run its progress stops after page 3 leaves the file an earlier run wrote as it was, and no work
// file beside it, whatever the destination; the report's summary is never reached.
TEST(ReportOutput, AStoppedRunLeavesTheEarlierFileInPlace)
{
    QTemporaryDir dir;
    const struct
    {
        Destination destination;
        const char* file;
    } cases[] = {
        {Destination::PdfFile, "relatorio.pdf"},
        {Destination::TextFile, "relatorio.txt"},
        {Destination::SpreadsheetFile, "relatorio.xlsx"},
        {Destination::Printer, "impresso.pdf"},
    };
    QStringList files;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        files.append(QString::fromLatin1(c.file));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The printer writes to the same path as the exports, so one comparison of bytes serves
        // all four destinations.
        printer.setOutputFileName(path);
        Listing earlier(100);
        ASSERT_EQ(earlier.run({c.destination, 1, path}, nullptr, &printer), (RunResult {2, true})) << c.file;
        const QByteArray before = bytesOf(path);
        ASSERT_FALSE(before.isEmpty()) << c.file;

        // Far longer than the earlier report of two pages, so the run still has pages to go when
        // it is stopped, and a file it had replaced would differ.
        Listing stopped(2000);
        QList<int> seen;
        bool summary = false;
        stopped.report().band(BandKind::Summary)->afterPrint = [&summary](BandContext&) { summary = true; };
        // Returning false ends the run after the page just handed over: 1 and 2 are below 3 and go
        // on, 3 is not. Page 3 is still seen and counted, hence {3, false}.
        stopped.setProgress([&seen](const Page& page, int pagesSoFar) {
            seen.append(page.number);
            return pagesSoFar < 3;
        });
        EXPECT_EQ(stopped.run({c.destination, 1, path}, nullptr, &printer), (RunResult {3, false})) << c.file;
        EXPECT_EQ(seen, (QList<int> {1, 2, 3})) << c.file;
        EXPECT_FALSE(summary) << c.file;
        EXPECT_EQ(bytesOf(path), before) << c.file;
        // After a stop too, the printer comes back naming the file its caller chose.
        EXPECT_EQ(printer.outputFileName(), path);
    }
    // entryList returns the names sorted, while the cases are in an order of their own.
    files.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name), files);
}

// The preview shows the first page as soon as it is laid out, with the count so far and printing
// held back until the last page; closing it stops the run.
TEST(ReportOutput, ThePreviewShowsTheFirstPageWhileTheRestIsLaidOut)
{
    Listing form(2000);
    ReportPreview preview(form.report().exports);
    preview.resize(900, 700);
    QList<int> painted;
    QString label;
    bool printable = true;
    const RunResult result = preview.run(form.report(), [&](const Page&, int pagesSoFar) {
        // Looks at the preview from inside the run, at the second page, when the first must
        // already be on show. The label still counts one page at this point, and its dots mark a
        // count that is not final.
        if (pagesSoFar == 2) {
            preview.view->grab();
            painted = preview.view->paintedPages();
            label = preview.pagina->text();
            printable = preview.Imprimir->isEnabled();
        }
        if (pagesSoFar == 5)
            preview.Fechar->click();
        // The callback always asks to go on, so the stop can come from the click on Fechar alone;
        // the fifth page is still counted.
        return true;
    });
    EXPECT_EQ(result, (RunResult {5, false}));
    // Only the first page was ever painted, by then.
    EXPECT_FALSE(painted.isEmpty());
    // Each entry is page 0, however many times it was painted.
    EXPECT_EQ(painted.count(0), painted.size());
    EXPECT_EQ(label, QStringLiteral("Página 1 de 1..."));
    EXPECT_FALSE(printable);
    EXPECT_EQ(preview.pageCount(), 5);
}

// A preview window already on the screen, laid out before its run begins, gets no resize once the
// sheet is known: the page must be fitted to the width as soon as the first one is laid out (on a
// real screen it stayed grey until the last page).
TEST(ReportOutput, APreviewShownBeforeItsRunFitsTheFirstPage)
{
    Listing form(2000);
    ReportPreview preview(form.report().exports);
    // With no maximised or full-screen state, the size set next is the one the window takes.
    preview.setWindowState(Qt::WindowNoState);
    preview.resize(900, 700);
    preview.show();
    // Delivers the resize events of showing the window now; left pending, they could fit the page
    // during the run and hide what is tested here.
    QCoreApplication::processEvents();
    QSize fitted;
    int width = 0;
    QList<int> painted;
    const RunResult result = preview.run(form.report(), [&](const Page&, int pagesSoFar) {
        // Measured at the very first page, so that neither a later page nor the end of the run can
        // have done the fitting.
        if (pagesSoFar == 1) {
            fitted = preview.view->size();
            width = preview.area->viewport()->width();
        }
        if (pagesSoFar == 2) {
            preview.view->grab();
            painted = preview.view->paintedPages();
            preview.Fechar->click();
        }
        return true;
    });
    EXPECT_EQ(result, (RunResult {2, false}));
    EXPECT_EQ(fitted.width(), width);
    EXPECT_GT(fitted.height(), fitted.width()); // a portrait sheet
    EXPECT_FALSE(painted.isEmpty());
    EXPECT_EQ(painted.count(0), painted.size());
}

TEST(ReportFormPair, TheDialogsChoicesMapToDestinationAndFirstPage)
{
    QPushButton visualizar;
    QPushButton imprimir;
    EXPECT_EQ(destinationFor(&visualizar, &visualizar), Destination::Preview);
    // The second argument is the preview button; a click from another button means the printer.
    EXPECT_EQ(destinationFor(&imprimir, &visualizar), Destination::Printer);

    struct Case
    {
        const char* typed;
        int whenEmpty;
        int minimum;
        int expected;
    };
    // Blank text gives whenEmpty, and spaces alone count as blank. A number below the minimum is
    // raised to it, so "0" gives 1 with minimum 1 but stays 0 with minimum 0. Spaces around a
    // number are ignored: " 12 " gives 12.
    const Case cases[] = {
        {"", 2, 1, 2}, {"  ", 1, 1, 1}, {"7", 1, 1, 7}, {"0", 1, 1, 1}, {"0", 1, 0, 0}, {" 12 ", 1, 1, 12}};
    for (const Case& c : cases)
        EXPECT_EQ(firstPageNumberFrom(QString::fromLatin1(c.typed), c.whenEmpty, c.minimum), c.expected) << c.typed;
}
