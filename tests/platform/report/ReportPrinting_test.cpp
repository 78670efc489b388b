// What a print leaves: a stopped or failed print submits nothing and puts no file in place, an
// earlier file stays as it was, and the new one is whole, of the earlier one's mode.
#include "platform/WorkFile.h"
#include "platform/report/PageStore.h"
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
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>
#include <utime.h>

using namespace report;

namespace {

// A listing of numbered rows, a page header and a summary: some fifty rows a page.
class Rows : public ReportForm
{
public:
    explicit Rows(int rowCount)
    {
        Report& r = m_report;
        r.title = QStringLiteral("Livro de teste");
        r.exports = {true, true, true};
        Band& header = r.addBand(BandKind::PageHeader, QStringLiteral("cab"), 40);
        header.addText(QStringLiteral("pagina"), QRectF(0, 0, 300, 20), QString());
        header.beforePrint = [](BandContext& ctx) {
            ctx.band.element("pagina").text = QStringLiteral("Folha %1").arg(ctx.pageNumber);
        };
        Band& detail = r.addBand(BandKind::Detail, QStringLiteral("detalhes"), 18);
        detail.addFieldOf(QStringLiteral("codigo"), QRectF(0, 0, 300, 18), QStringLiteral("COD"));
        Band& summary = r.addBand(BandKind::Summary, QStringLiteral("resumo"), 20);
        summary.addText(QStringLiteral("rotulo"), QRectF(0, 0, 300, 20), QStringLiteral("TOTAL GERAL"));
        r.beforeReport = [rowCount](Report& rep) {
            QList<QVariantList> data;
            for (int i = 1; i <= rowCount; ++i)
                data.append({QStringLiteral("Linha %1").arg(i)});
            rep.setDataSource(std::make_unique<ListDataSource>(QStringList {QStringLiteral("COD")}, data));
        };
    }
};

constexpr int BookRows = 600; // a dozen pages

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes, unsigned mode)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

unsigned modeOf(const QString& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// The file destinations, with the printer writing a PDF file as one of them.
enum class Road { PdfFile, TextFile, SpreadsheetFile, PdfPrinter };

struct RoadCase
{
    Road road;
    const char* file;
};

const RoadCase FileRoads[] = {
    {Road::PdfFile, "diario.pdf"},
    {Road::TextFile, "diario.txt"},
    {Road::SpreadsheetFile, "diario.xlsx"},
    {Road::PdfPrinter, "impresso.pdf"},
};

RunResult runTo(ReportForm& form, Road road, const QString& path)
{
    switch (road) {
    case Road::PdfFile:
        return form.run({Destination::PdfFile, 1, path});
    case Road::TextFile:
        return form.run({Destination::TextFile, 1, path});
    case Road::SpreadsheetFile:
        return form.run({Destination::SpreadsheetFile, 1, path});
    case Road::PdfPrinter: {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return form.run({Destination::Printer, 1, {}}, nullptr, &printer);
    }
    }
    return {};
}

} // namespace

// The progress stops the run at a page; a run that goes to its end submits the whole book once.
TEST(ReportPrinting, AStoppedPrintIsAbortedAndSubmitsNothing)
{
    struct Case
    {
        int stopAt; // 0: not stopped
        bool completed;
        int aborts;
        int submitted;
    };
    for (const Case& c : {Case {3, false, 1, 0}, Case {1, false, 1, 0}, Case {0, true, 0, 1}}) {
        testsupport::CountingPrinter printer;
        Rows form(BookRows);
        form.setProgress([&c](const Page&, int pages) { return c.stopAt == 0 || pages < c.stopAt; });
        const RunResult result = form.run({Destination::Printer, 1, {}}, nullptr, &printer);
        EXPECT_EQ(result.completed, c.completed) << c.stopAt;
        EXPECT_EQ(printer.engine.aborts, c.aborts) << c.stopAt;
        EXPECT_EQ(printer.engine.submitted, c.submitted) << c.stopAt;
        EXPECT_EQ(printer.engine.submittedPages, c.completed ? result.pages : 0) << c.stopAt;
    }
}

// A page the printer cannot begin fails the run with its message, the job aborted first.
TEST(ReportPrinting, AFailureInTheMiddleAbortsThePrint)
{
    testsupport::CountingPrinter printer;
    printer.engine.failPage = 4;
    Rows form(BookRows);
    try {
        form.run({Destination::Printer, 1, {}}, nullptr, &printer);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Falha ao iniciar a página 4 do relatório.");
    }
    EXPECT_EQ(printer.engine.aborts, 1);
    EXPECT_EQ(printer.engine.submitted, 0);
}

// A Cancelar read once the layout is over (while the last pages are painted, or just before the
// file is put in place) stops the run: nothing submitted, the earlier file as it was.
TEST(ReportPrinting, ACancelAfterTheLastPageIsLaidOutStopsTheRun)
{
    for (const RoadCase& c : FileRoads) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        writeFile(path, "anterior", 0644);
        Rows form(BookRows);
        int laidOut = 0;
        form.setProgress([&laidOut](const Page&, int pages) {
            laidOut = pages;
            return true;
        });
        form.setWaiting([] { return false; });
        const RunResult result = runTo(form, c.road, path);
        EXPECT_FALSE(result.completed) << c.file;
        EXPECT_GT(laidOut, 10) << c.file;
        EXPECT_EQ(contents(path), "anterior") << c.file;
        EXPECT_EQ(folderEntries(dir.path()), QStringList {QString::fromLatin1(c.file)}) << c.file;
    }
    testsupport::CountingPrinter printer;
    Rows form(BookRows);
    form.setWaiting([] { return false; });
    EXPECT_FALSE(form.run({Destination::Printer, 1, {}}, nullptr, &printer).completed);
    EXPECT_EQ(printer.engine.aborts, 1);
    EXPECT_EQ(printer.engine.submitted, 0);
}

// The disk fills in the file's last bytes: the run fails naming the file and the cause, and the
// earlier file stays.
TEST(ReportPrinting, ADiskThatFillsAtTheEndKeepsTheEarlierFile)
{
    for (const RoadCase& c : FileRoads) {
        if (c.road == Road::SpreadsheetFile)
            continue; // written by its library, by name: see the PDF's own check below
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        {
            Rows whole(BookRows);
            ASSERT_TRUE(runTo(whole, c.road, path).completed) << c.file;
        }
        const qint64 size = QFileInfo(path).size();
        writeFile(path, "anterior", 0644);
        // In the last bytes (the PDF's table and trailer), and half-way.
        for (const qint64 shortBy : {qint64(1), qint64(60), qint64(4000), size / 2}) {
            Rows form(BookRows);
            form.setDeviceWrapper([size, shortBy](QIODevice* file) {
                return std::make_unique<testsupport::FailAfter>(file, size - shortBy);
            });
            try {
                runTo(form, c.road, path);
                ADD_FAILURE() << "no failure for " << c.file << " short by " << shortBy;
            } catch (const workfile::FileError& e) {
                EXPECT_EQ(QString::fromUtf8(e.what()),
                          QStringLiteral("Não foi possível gravar o arquivo %1: não há espaço livre no disco.")
                              .arg(QDir::toNativeSeparators(path)))
                    << c.file << " short by " << shortBy;
            }
            EXPECT_EQ(contents(path), "anterior") << c.file;
            EXPECT_EQ(folderEntries(dir.path()), QStringList {QString::fromLatin1(c.file)}) << c.file;
        }
    }
}

// What a library writes by name is checked whole before it is put in place: a PDF that lost bytes
// anywhere, or its end, is refused.
TEST(ReportPrinting, APdfThatLostBytesIsNotWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("diario.pdf");
    Rows form(BookRows);
    ASSERT_TRUE(form.run({Destination::PdfFile, 1, path}).completed);
    const QByteArray whole = contents(path);
    QFile good(path);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    EXPECT_EQ(workfile::pdfWholeness(good), QString());
    const qsizetype middle = whole.size() / 2;
    const QByteArray damaged[] = {
        whole.left(whole.size() - 1),                                   // its last byte
        whole.left(whole.size() - 200),                                 // its trailer
        whole.left(middle) + whole.mid(middle + 100),                   // a block in the middle
        whole.left(whole.lastIndexOf("\nxref\n") + 1) + whole.right(60) // its table
    };
    for (const QByteArray& bytes : damaged) {
        const QString broken = dir.filePath("quebrado.pdf");
        writeFile(broken, bytes, 0644);
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(workfile::pdfWholeness(f), QStringLiteral("o arquivo PDF ficou incompleto")) << bytes.size();
    }
}

// A write-protected file is refused before anything is laid out; another keeps its mode.
TEST(ReportPrinting, AProtectedFileIsRefusedAndAnotherKeepsItsMode)
{
    for (const RoadCase& c : FileRoads) {
        struct Case
        {
            unsigned earlier; // 0: no earlier file
            bool refused;
            unsigned after;
        };
        const mode_t mask = umask(022);
        for (const Case& m :
             {Case {0444, true, 0444}, Case {0644, false, 0644}, Case {0640, false, 0640}, Case {0, false, 0644}}) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QString::fromLatin1(c.file));
            if (m.earlier)
                writeFile(path, "anterior", m.earlier);
            Rows form(BookRows);
            int laidOut = 0;
            form.setProgress([&laidOut](const Page&, int pages) {
                laidOut = pages;
                return true;
            });
            try {
                EXPECT_TRUE(runTo(form, c.road, path).completed);
                EXPECT_FALSE(m.refused) << c.file << " " << m.earlier;
                EXPECT_GT(QFileInfo(path).size(), 100) << c.file;
            } catch (const workfile::FileError& e) {
                EXPECT_TRUE(m.refused) << c.file << " " << e.what();
                EXPECT_EQ(QString::fromUtf8(e.what()),
                          QStringLiteral("O arquivo %1 está protegido contra gravação: ele não foi substituído.")
                              .arg(QDir::toNativeSeparators(path)));
                EXPECT_EQ(laidOut, 0) << c.file;
                EXPECT_EQ(contents(path), "anterior");
            }
            EXPECT_EQ(modeOf(path), m.after) << c.file << " " << m.earlier;
            EXPECT_EQ(folderEntries(dir.path()), QStringList {QString::fromLatin1(c.file)}) << c.file;
        }
        umask(mask);
    }
}

// A target that is a folder is refused before anything is laid out, in the program's language.
TEST(ReportPrinting, AFolderInPlaceOfTheFileIsRefusedBeforePrinting)
{
    for (const RoadCase& c : FileRoads) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(QDir().mkdir(path));
        Rows form(BookRows);
        int laidOut = 0;
        form.setProgress([&laidOut](const Page&, int pages) {
            laidOut = pages;
            return true;
        });
        try {
            runTo(form, c.road, path);
            ADD_FAILURE() << "no failure for " << c.file;
        } catch (const workfile::FileError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("Não foi possível gravar o arquivo %1: já existe uma pasta com esse nome.")
                          .arg(QDir::toNativeSeparators(path)));
        }
        EXPECT_EQ(laidOut, 0) << c.file;
        EXPECT_TRUE(QFileInfo(path).isDir());
    }
}

// What killed runs left (work files of the program's mark, untouched for a while) is removed by the
// next run into the folder; what is not the program's, or may belong to a run under way, stays.
TEST(ReportPrinting, AKilledRunsLeftoversAreRemovedByTheNextRun)
{
    QTemporaryDir dir;
    const QString old = dir.filePath(".diario.pdf.contabil-Ab12Cd");
    const QString fresh = dir.filePath(".razao.txt.contabil-Xy34Zw");
    const QString foreign = dir.filePath(".diario.pdf.XyZ123");
    for (const QString& p : {old, fresh, foreign})
        writeFile(p, "resto", 0600);
    const struct utimbuf longAgo
    {
        ::time(nullptr) - 3600, ::time(nullptr) - 3600
    };
    ASSERT_EQ(::utime(QFile::encodeName(old).constData(), &longAgo), 0);
    ASSERT_EQ(::utime(QFile::encodeName(foreign).constData(), &longAgo), 0);
    Rows form(BookRows);
    // While the run writes, its work file has no name in the folder, or (on a file system without
    // unnamed files) one of the program's mark, which a killed run leaves for the next to remove.
    QStringList seen;
    form.setProgress([&](const Page&, int) {
        for (const QString& name : folderEntries(dir.path())) {
            if (!seen.contains(name))
                seen.append(name);
        }
        return true;
    });
    ASSERT_TRUE(form.run({Destination::PdfFile, 1, dir.filePath("novo.pdf")}).completed);
    for (const QString& name : seen) {
        EXPECT_TRUE(
            name == QFileInfo(foreign).fileName() || name == QFileInfo(fresh).fileName() ||
            QRegularExpression(QStringLiteral("^\\.novo\\.pdf\\.contabil-[A-Za-z0-9]{6}$")).match(name).hasMatch())
            << name.toStdString();
    }
    EXPECT_EQ(folderEntries(dir.path()),
              (QStringList {".diario.pdf.XyZ123", ".razao.txt.contabil-Xy34Zw", "novo.pdf"}));
}

// The preview's page store, too, in the temporary folder.
TEST(ReportPrinting, ThePageStoreRemovesTheLeftoversOfKilledRuns)
{
    QTemporaryDir dir;
    const QByteArray earlier = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    const QString old = dir.filePath(".contabil_paginas.contabil-Ab12Cd");
    writeFile(old, "resto", 0600);
    const struct utimbuf longAgo
    {
        ::time(nullptr) - 3600, ::time(nullptr) - 3600
    };
    ASSERT_EQ(::utime(QFile::encodeName(old).constData(), &longAgo), 0);
    {
        PageStore store;
        EXPECT_FALSE(QFile::exists(old));
    }
    EXPECT_EQ(folderEntries(dir.path()), QStringList());
    if (earlier.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", earlier);
}

// Without a print queue, Imprimir says so and where a print can go instead.
TEST(ReportPrinting, WithoutAPrinterThePrintSaysSo)
{
    setPrinterInstalledForTests([] { return false; });
    Rows form(10);
    int laidOut = 0;
    form.setProgress([&laidOut](const Page&, int pages) {
        laidOut = pages;
        return true;
    });
    try {
        form.run({Destination::Printer, 1, {}});
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), noPrinterMessage());
    }
    setPrinterInstalledForTests({});
    EXPECT_EQ(laidOut, 0);
    EXPECT_TRUE(noPrinterMessage().contains(QStringLiteral("Não há impressora instalada")));
    EXPECT_TRUE(noPrinterMessage().contains(QStringLiteral("PDF")));
}

// The preview's Imprimir prints as a report form's does, and its Cancelar stops it.
TEST(ReportPrinting, ThePreviewPrintsOnThePaintingThreadAndItsCancelStopsIt)
{
    Rows form(BookRows);
    ReportPreview preview(form.report().layout(), form.report().exports);
    ASSERT_GT(preview.pageCount(), 10);
    {
        testsupport::CountingPrinter printer;
        const RunResult result = preview.printOn(printer);
        EXPECT_EQ(result, (RunResult {preview.pageCount(), true}));
        EXPECT_EQ(printer.engine.submitted, 1);
        EXPECT_EQ(printer.engine.submittedPages, preview.pageCount());
        EXPECT_EQ(preview.Imprimir->text(), QStringLiteral("&Imprimir"));
    }
    {
        testsupport::CountingPrinter printer;
        bool wasCancel = false;
        // Clicked as soon as the events turn during the print: the button reads Cancelar then.
        QTimer::singleShot(0, &preview, [&] {
            wasCancel = preview.Imprimir->text() == QStringLiteral("&Cancelar") && preview.printing();
            preview.Imprimir->click();
        });
        const RunResult result = preview.printOn(printer);
        EXPECT_TRUE(wasCancel);
        EXPECT_FALSE(result.completed);
        EXPECT_EQ(printer.engine.aborts, 1);
        EXPECT_EQ(printer.engine.submitted, 0);
        EXPECT_EQ(preview.pagina->text(), QStringLiteral("Impressão cancelada: nada foi impresso."));
        EXPECT_TRUE(preview.Fechar->isEnabled());
    }
}
