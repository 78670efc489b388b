#include "frame/Generic.h"
#include "frame/TextPrinting.h"
#include "platform/Dialogs.h"
#include "support/RefData.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const QString FormFeed = QStringLiteral("\f");

QByteArray readFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

int pdfPageCount(const QByteArray& pdf)
{
    // Page objects, not the /Pages tree node.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return int(QString::fromLatin1(pdf).count(page));
}

// A spool file in a temporary folder, the session's printing settings kept aside, and the messages recorded.
class TextPrinting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        spool = dir.filePath(QStringLiteral("CTB_ANA.001"));
        route = dir.filePath(QStringLiteral("impressora.txt"));
        saved = session();
    }
    void TearDown() override { session() = saved; }

    TextPrintSettings raw() const { return {QStringLiteral("1"), route, FormFeed, false}; }

    QTemporaryDir dir;
    QString spool;
    QString route;
    SessionState saved;
    dialogs::ScopedRecorder messages;
};

} // namespace

TEST(TextPageLayout, PagesBreakOnlyAtMarkerLines)
{
    const QString ff = FormFeed;
    const struct
    {
        const char* name;
        QStringList lines;
        QString marker;
        QList<QStringList> pages;
    } cases[] = {
        {"no marker: one page", {"A", "B"}, ff, {{"A", "B"}}},
        {"a marker on the first line is skipped", {ff, "A", ff, "B"}, ff, {{"A"}, {"B"}}},
        {"a marker right after the first gives one blank page", {ff, ff, "A"}, ff, {{}, {"A"}}},
        {"a trailing marker starts a last, empty page", {"A", ff, "B", ff}, ff, {{"A"}, {"B"}, {}}},
        {"an empty file is one empty page", {}, ff, {{}}},
        {"only lines equal to the marker break",
         {"A", ff + QLatin1Char(' '), "<FF>", "B"},
         "<FF>",
         {{"A", ff + QLatin1Char(' ')}, {"B"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layoutTextPages(c.lines, c.marker), c.pages) << c.name;
}

TEST(TextPageLayout, SpoolLinesAndEncodings)
{
    EXPECT_EQ(splitSpoolLines(QStringLiteral("A\r\nB\nC")), (QStringList {"A", "B", "C"}));
    EXPECT_EQ(splitSpoolLines(QStringLiteral("A\r\n\r\n")), (QStringList {"A", ""}));
    EXPECT_EQ(splitSpoolLines(QString()), QStringList());
    EXPECT_EQ(decodeSpoolText(QByteArray("A\xe7\xe3o")), QStringLiteral("Ação"));
    EXPECT_EQ(decodeSpoolText(QStringLiteral("Ação").toUtf8()), QStringLiteral("Ação"));
}

TEST_F(TextPrinting, RawModeCopiesToTheRouteThenSaysItEnded)
{
    writeFile(spool, "\x1b\x0fPAG 1\r\n\f\r\nPAG 2\n\f\n");
    EXPECT_EQ(printTextFileWith(spool, QStringLiteral("Plano de Contas"), raw(), nullptr), std::nullopt);
    EXPECT_EQ(readFile(route), QByteArray("\x1b\x0fPAG 1\r\n\f\r\nPAG 2\r\n\f\r\n"));
    EXPECT_EQ(messages->texts(), QStringList {QStringLiteral("Fim de impressão.")});
}

TEST_F(TextPrinting, PrintTextFileFollowsTheSessionSettings)
{
    writeFile(spool, "LINHA\n");
    // The session keeps 30 characters of a route.
    QTemporaryDir shortDir(QStringLiteral("/tmp/ctbXXXXXX"));
    const QString shortRoute = shortDir.filePath(QStringLiteral("lpt1"));
    ASSERT_LE(shortRoute.size(), 30);
    session().PrinterMode = QStringLiteral("1");
    session().PrinterRoute = shortRoute;
    session().PageBreakMarker = FormFeed;
    session().CondensedPrint = true;
    EXPECT_EQ(sessionTextPrintSettings(), (TextPrintSettings {QStringLiteral("1"), shortRoute, FormFeed, true}));
    PrintTextFile(spool, QStringLiteral("Históricos"));
    EXPECT_EQ(readFile(shortRoute), QByteArray("LINHA\r\n"));
    EXPECT_EQ(messages->texts(), QStringList {QStringLiteral("Fim de impressão.")});
}

TEST_F(TextPrinting, RawFailureShowsNoEndMessage)
{
    const struct
    {
        const char* name;
        bool spoolExists;
        QString route;
        QString expected;
    } cases[] = {
        {"missing spool file", false, route, QStringLiteral("Não foi possível abrir o arquivo")},
        {"route that cannot be opened",
         true,
         dir.filePath(QStringLiteral("sem_pasta/lpt1")),
         QStringLiteral("Não foi possível abrir a rota de impressão")},
    };
    for (const auto& c : cases) {
        QFile::remove(spool);
        if (c.spoolExists)
            writeFile(spool, "A\r\n");
        messages->clear();
        TextPrintSettings settings = raw();
        settings.printerRoute = c.route;
        try {
            printTextFileWith(spool, QStringLiteral("Plano"), settings, nullptr);
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString::fromStdString(e.what()).startsWith(c.expected)) << c.name << ": " << e.what();
        }
        EXPECT_EQ(messages->texts(), QStringList()) << c.name;
    }
}

TEST_F(TextPrinting, PrinterModeDrawsEachPageInThePointSizeOfItsPitch)
{
    writeFile(spool, "\f\r\nPAG 1 LINHA 1\r\nPAG 1 LINHA 2\r\n\f\r\nPAG 2 LINHA 1\r\n");
    const struct
    {
        bool condensed;
        int pointSize;
    } cases[] = {{true, 7}, {false, 10}};
    int condensedStep = 0;
    int normalStep = 0;
    for (const auto& c : cases) {
        const QString pdf = dir.filePath(c.condensed ? QStringLiteral("condensado.pdf") : QStringLiteral("normal.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageOrientation(QPageLayout::Landscape);
        const TextPrintSettings settings {QStringLiteral("2"), route, FormFeed, c.condensed};
        const std::optional<TextPaintInfo> info =
            printTextFileWith(spool, QStringLiteral("Plano de Contas"), settings, &printer);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->pointSize, c.pointSize);
        EXPECT_EQ(info->penWidth, 3);
        EXPECT_EQ(info->pageCount, 2);
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
        EXPECT_EQ(printer.docName(), QStringLiteral("Plano de Contas"));
        const QByteArray output = readFile(pdf);
        EXPECT_GT(output.size(), 0);
        EXPECT_EQ(pdfPageCount(output), 2);
        (c.condensed ? condensedStep : normalStep) = info->lineStep;
    }
    // Device pixels per line follow the type size; both add the 6-pixel gap to a real font height.
    EXPECT_GT(condensedStep, 6);
    EXPECT_LT(condensedStep, normalStep);
    EXPECT_EQ(messages->texts(), QStringList());
}

TEST_F(TextPrinting, PrinterModeWithoutSpoolFileBeginsNoJob)
{
    const QString pdf = dir.filePath(QStringLiteral("nada.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    const TextPrintSettings settings {QStringLiteral("2"), route, FormFeed, false};
    EXPECT_THROW(printTextFileWith(spool, QStringLiteral("Plano"), settings, &printer), std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(messages->texts(), QStringList());
}
