/*
 * Runs a spool text file through both ways of printing it: mode "1", which copies the text to a
 * route, and mode "2", which draws pages on a QPrinter. The tests on plain strings and lists come
 * first, and what they establish about splitting, decoding and layout then serves as the yardstick
 * for SpoolPages, which reads a file page by page, and for the PDFs the printer mode writes. Tests
 * that need files share a fixture with a temporary folder and recorded messages, and it puts the
 * global session back afterwards. The later tests make the file unreadable before or during a job
 * and look at what was printed and thrown.
 */
#include "frame/Generic.h"
#include "frame/SpoolPages.h"
#include "frame/TextPrinting.h"
#include "platform/Dialogs.h"
#include "support/RefData.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>

namespace {

const QString FormFeed = QStringLiteral("\f");

// A failed open is recorded as a test failure, but the call goes on and returns an empty array:
// the ASSERT macros return without a value, so they cannot be used in a function that returns one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// An ASSERT failing here leaves only this helper, so the calling test carries on. The file is
// closed when f goes out of scope, so the bytes are written out by the time the caller reads or
// prints it. Existing contents are replaced.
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
    // Latin-1 gives one character for each byte, so binary streams in the PDF cannot upset the
    // decoding. The lookahead makes "/Type /Page" count and "/Type /Pages" not.
    return int(QString::fromLatin1(pdf).count(page));
}

// Empty when the program is not on the path; the test that reads printouts back skips itself on
// that.
QString pdftotext()
{
    return QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
}

// The text pdftotext reads on each page of a PDF (it ends each page with a form feed).
QStringList pdfPageTexts(const QString& pdf)
{
    QProcess p;
    // The final "-" sends the text to standard output, so no second file is needed.
    p.start(pdftotext(), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    // The form feed after the last page leaves an empty piece behind it: "A\fB\f" splits into "A",
    // "B" and "". Without this, each PDF would seem to have one page too many.
    pages.removeLast();
    return pages;
}

// What a page shows, however pdftotext spaces it: its characters but blanks and control characters.
QString visibleText(const QString& text)
{
    QString shown;
    for (const QChar c : text) {
        // Two tests are needed because isSpace does not cover controls such as escape (0x1b),
        // which one of the spool files below begins with.
        if (!c.isSpace() && c.category() != QChar::Other_Control)
            shown.append(c);
    }
    return shown;
}

// Returns the address of the caller's own printer so that it can be set up inside the call that
// prints. The output must be set before painting starts.
QPrinter* toPdf(QPrinter& printer, const QString& pdf)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return &printer;
}

// A printer that does something to the spool file as its second page begins, as another program
// may while a job runs.
class PrinterChangingTheFile : public QPrinter
{
public:
    explicit PrinterChangingTheFile(std::function<void()> change)
        : QPrinter(QPrinter::HighResolution)
        , m_change(std::move(change))
    {
    }
    // The first page opens with the job itself, so the first call here is for page two. The change
    // runs before the base class starts that page.
    bool newPage() override
    {
        // The exchange empties m_change before calling what it held, so the change happens once
        // and later pages go straight to the base class.
        if (m_change)
            std::exchange(m_change, nullptr)();
        return QPrinter::newPage();
    }

private:
    std::function<void()> m_change;
};

// A spool file in a temporary folder, the session's printing settings kept aside, and the messages recorded.
class TextPrinting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        spool = dir.filePath(QStringLiteral("CTB_ANA.001"));
        route = dir.filePath(QStringLiteral("impressora.txt"));
        // Tests write to the global session, so a copy is taken here and TearDown assigns it back;
        // otherwise one test's route and mode would reach the next.
        saved = session();
    }
    void TearDown() override { session() = saved; }

    // Settings in the order mode, route, page marker, condensed. Mode "1" is the copy to the
    // route, which needs no printer.
    TextPrintSettings raw() const { return {QStringLiteral("1"), route, FormFeed, false}; }

    QTemporaryDir dir;
    QString spool;
    QString route;
    SessionState saved;
    dialogs::ScopedRecorder messages;
};

} // namespace

// Without a marker on the first line there is one page more than there are marker lines. A
// first-line marker opens no page: {ff, "A", ff, "B"} has two markers and two pages.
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

// CRLF and a bare LF both end a line, and an ending at the very end opens no further line:
// "A\r\n\r\n" is "A" and one blank line, not two.
TEST(TextPageLayout, SpoolLinesAndEncodings)
{
    EXPECT_EQ(splitSpoolLines(QStringLiteral("A\r\nB\nC")), (QStringList {"A", "B", "C"}));
    EXPECT_EQ(splitSpoolLines(QStringLiteral("A\r\n\r\n")), (QStringList {"A", ""}));
    EXPECT_EQ(splitSpoolLines(QString()), QStringList());
    // 0xe7 would start a three-byte UTF-8 sequence, but 0xe3 cannot continue it, so the bytes are
    // read as windows-1252. The next check has the same word in valid UTF-8.
    EXPECT_EQ(decodeSpoolText(QByteArray("A\xe7\xe3o")), QStringLiteral("Ação"));
    EXPECT_EQ(decodeSpoolText(QStringLiteral("Ação").toUtf8()), QStringLiteral("Ação"));
}

TEST_F(TextPrinting, RawModeCopiesToTheRouteThenSaysItEnded)
{
    // Control bytes and marker lines must reach the route as they are, while bare LF endings come
    // out as CRLF. The null printer is accepted because this mode paints nothing, which is also
    // why no paint info comes back.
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
    // The path comes to 19 characters, 14 for the folder and 5 for "/lpt1". The fixture's own
    // folder could exceed the session's 30, and the route would then not compare equal.
    const QString shortRoute = shortDir.filePath(QStringLiteral("lpt1"));
    ASSERT_LE(shortRoute.size(), 30);
    session().PrinterMode = QStringLiteral("1");
    session().PrinterRoute = shortRoute;
    session().PageBreakMarker = FormFeed;
    session().CondensedPrint = true;
    EXPECT_EQ(sessionTextPrintSettings(), (TextPrintSettings {QStringLiteral("1"), shortRoute, FormFeed, true}));
    PrintTextFile(spool, QStringLiteral("Históricos"));
    // Condensed print is on in the session, yet the copy holds only the text and its line ending.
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
        // Each case starts without a spool file, so the missing-file case does not find one left
        // by another.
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
            // Only the start of the message is compared; what follows it is left open.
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
    // Kept outside the loop because the two line steps can be compared only after both sizes have
    // been printed.
    int condensedStep = 0;
    int normalStep = 0;
    for (const auto& c : cases) {
        const QString pdf = dir.filePath(c.condensed ? QStringLiteral("condensado.pdf") : QStringLiteral("normal.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // Set to landscape on purpose, so that finding portrait afterwards shows that the printing
        // call itself changed it.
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
    // Unlike the copy to a route, drawing on a printer announces no end.
    EXPECT_EQ(messages->texts(), QStringList());
}

// The pages printed are those that laying out the whole file gives (layoutTextPages), though the
// file is read one page at a time: the same lines on each page, the same count, the same decoding.
TEST_F(TextPrinting, PrinterModePrintsThePagesOfTheWholeFile)
{
    if (pdftotext().isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: the printout cannot be read back";
    const QString ff = FormFeed;
    const struct
    {
        const char* name;
        // Literals are split where the letter after a hex escape is itself a hex digit: in "\x1bC"
        // the C would be taken into the escape.
        QByteArray bytes;
        // The section sign is one byte in windows-1252 (0xa7) and two in UTF-8 (0xc2 0xa7), so the
        // marker must be matched in the file's own encoding. Omega has no windows-1252 byte: lines
        // holding "?" or 0x1a, common substitutes for such a character, must not pass for it,
        // which leaves one page.
        QString marker;
        // Counted by hand. For "empty pages and blank lines" the first marker is skipped, the
        // second closes an empty page, then come "UM", a page of two blank lines, and "DOIS": four
        // pages.
        int pages;
    } cases[] = {
        {"windows-1252, several pages",
         "\x1b"
         "CONTABILIDADE\r\nA\xc7\xc3O\r\n\f\r\nP\xc1GINA 2\r\n\f\r\nFIM\r\n",
         ff,
         3},
        {"utf-8, a byte-order mark before a first-line marker",
         "\xef\xbb\xbf\f\r\nA\xc3\x87\xc3\x83O\r\n\f\r\nP\xc3\x81GINA 2\r\n",
         ff,
         2},
        {"windows-1252 beginning with the bytes of a UTF-8 byte-order mark",
         "\xef\xbb\xbf\f\r\nA\xc7\xc3O\r\n\f\r\nFIM\r\n",
         ff,
         2},
        {"a first line that is not the marker",
         "CABE\xc7"
         "ALHO\r\n\f\r\nDOIS\r\n",
         ff,
         2},
        {"a marker on the last line gives a last, empty page", "UM\r\n\f\r\nDOIS\r\n\f\r\n", ff, 3},
        {"empty pages and blank lines", "\f\r\n\f\r\nUM\r\n\f\r\n\r\n\r\n\f\r\nDOIS", ff, 4},
        {"an empty file", "", ff, 1},
        {"a marker beyond ASCII in windows-1252",
         "UM\r\n\xa7\r\nDOIS \xa7\r\n\xa7\r\nTR\xcaS\r\n",
         QStringLiteral("\u00a7"),
         3},
        {"a marker beyond ASCII in utf-8", "UM\r\n\xc2\xa7\r\nDOIS\r\n", QStringLiteral("\u00a7"), 2},
        {"a marker windows-1252 cannot write", "UM\r\n?\r\n\x1a\r\nDOIS\xc7\r\n", QStringLiteral("\u03a9"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(spool, c.bytes);
        const QList<QStringList> expected = layoutTextPages(splitSpoolLines(decodeSpoolText(c.bytes)), c.marker);
        // Holds the yardstick itself to the hand count, so that a wrong layout cannot agree with
        // an equally wrong printout.
        EXPECT_EQ(expected.size(), c.pages);

        // The lines of each page exactly, as the printout reads them.
        SpoolPages pages;
        // With OpensEmptyPage a marker on the last line counts as one more page, as it does in
        // layoutTextPages.
        ASSERT_TRUE(pages.open(spool, c.marker, SpoolPages::FinalMarker::OpensEmptyPage));
        QList<QStringList> read;
        // A page that cannot be read becomes a placeholder line, so the comparison below fails and
        // shows which page it was.
        for (int i = 0; i < pages.count(); ++i)
            read.append(pages.lines(i).value_or(QStringList {QStringLiteral("<não lida>")}));
        EXPECT_EQ(read, expected);

        const QString pdf = dir.filePath(QStringLiteral("diario.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        const std::optional<TextPaintInfo> info = printTextFileWith(
            spool, QStringLiteral("Diário"), {QStringLiteral("2"), route, c.marker, false}, toPdf(printer, pdf));
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->pageCount, expected.size());
        const QStringList printed = pdfPageTexts(pdf);
        // Must stop here on a mismatch, since the loop indexes both lists by the same number.
        ASSERT_EQ(printed.size(), expected.size());
        for (qsizetype i = 0; i < printed.size(); ++i)
            EXPECT_EQ(visibleText(printed[i]), visibleText(expected[i].join(QLatin1Char('\n')))) << "page " << i + 1;
    }
    EXPECT_EQ(messages->texts(), QStringList());
}

// A file longer than the part read at a time (a megabyte) is read in the encoding the whole file
// has, wherever a character beyond ASCII falls: split across two parts, or after a first part all
// ASCII.
TEST_F(TextPrinting, ALongFilesPagesKeepTheWholeFilesEncoding)
{
    constexpr qsizetype part = 1 << 20;
    // Builds exactly size bytes of ASCII: lines of 100 bytes while they fit, then "Y" for the rest
    // with no line ending, so that what a case appends continues that line. For 1,048,575 bytes
    // that is 10,485 lines and 75 "Y".
    const auto asciiUpTo = [](qsizetype size) {
        QByteArray b;
        while (b.size() + 100 <= size)
            b += QByteArray(98, 'X') + "\r\n";
        return b + QByteArray(size - b.size(), 'Y');
    };
    const struct
    {
        const char* name;
        // With part - 1 bytes of filler, 0xc3 is the last byte of the first part and its
        // continuation 0x87 the first of the second. Followed by "A" instead, the same 0xc3 is not
        // valid UTF-8, so the whole file is windows-1252. In the middle case the first part fits
        // both encodings and only the second decides.
        QByteArray bytes;
    } cases[] = {
        {"utf-8, a character split between the parts", asciiUpTo(part - 1) + "\xc3\x87\r\n\f\r\nFIM\r\n"},
        {"windows-1252 after a part all ASCII", asciiUpTo(part + 10) + "\xc7\r\n\f\r\nFIM\r\n"},
        {"a utf-8 lead byte ending the part, no continuation after it",
         asciiUpTo(part - 1) +
             "\xc3"
             "A\r\n\f\r\nFIM\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(spool, c.bytes);
        const QList<QStringList> expected = layoutTextPages(splitSpoolLines(decodeSpoolText(c.bytes)), FormFeed);
        ASSERT_EQ(expected.size(), 2);
        SpoolPages pages;
        ASSERT_TRUE(pages.open(spool, FormFeed, SpoolPages::FinalMarker::OpensEmptyPage));
        ASSERT_EQ(pages.count(), 2);
        // Compared as an optional, so a page that could not be read counts as unequal instead of
        // being dereferenced.
        EXPECT_EQ(pages.lines(0), std::optional<QStringList>(expected[0]));
        EXPECT_EQ(pages.lines(1), std::optional<QStringList>(expected[1]));
    }
}

// A file that cannot be opened or read through is refused before the job begins: no PDF.
TEST_F(TextPrinting, PrinterModeWithAnUnreadableFileBeginsNoJob)
{
    const struct
    {
        const char* name;
        QString path;
        QString expected;
    } cases[] = {
        {"no spool file", spool, QStringLiteral("Não foi possível abrir o arquivo %1 para impressão: ")},
        {"a folder", dir.path(), QStringLiteral("Não foi possível abrir o arquivo %1 para impressão: ")},
        // It opens, but reading from its start fails: nothing is mapped at address 0.
        {"a read that fails", QStringLiteral("/proc/self/mem"), QStringLiteral("Falha ao ler o arquivo %1: ")},
    };
    const TextPrintSettings settings {QStringLiteral("2"), route, FormFeed, false};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = dir.filePath(QStringLiteral("nada.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        try {
            printTextFileWith(c.path, QStringLiteral("Plano"), settings, toPdf(printer, pdf));
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error& e) {
            const QString message = QString::fromStdString(e.what());
            EXPECT_TRUE(message.startsWith(c.expected.arg(QDir::toNativeSeparators(c.path)))) << e.what();
        }
        // The printer had been given this file name, so a file here would mean that the job had
        // begun before the spool file was read through.
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
    EXPECT_EQ(messages->texts(), QStringList());
}

// A page that can no longer be read as it was found stops the printing: the pages before it are
// printed, nothing of it or after it.
TEST_F(TextPrinting, PrinterModeStopsAtAPageThatCanNoLongerBeRead)
{
    // Four pages in 37 bytes, starting at offsets 0, 10, 20 and 30. The change comes as page two
    // begins; page two still prints and page three is the one refused.
    const QByteArray bytes = "PAG 1\r\n\f\r\nPAG 2\r\n\f\r\nPAG 3\r\n\f\r\nPAG 4\r\n";
    // Captured by reference and set anew in the loop before each job, so the last case sees the
    // time of the file it is about to rewrite.
    QDateTime written;
    const struct
    {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"removed", [&] { ASSERT_TRUE(QFile::remove(spool)); }},
        {"cut short",
         [&] {
             QFile f(spool);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // Half of 37 is 18: page two's line, which ends at offset 17, survives, and page
             // three's start at 20 is gone.
             ASSERT_TRUE(f.resize(bytes.size() / 2));
         }},
        // Its pages now lie elsewhere; only its modification time tells.
        {"rewritten to the same size",
         [&] {
             QFile f(spool);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             ASSERT_EQ(f.write(QByteArray(bytes.size(), '\n')), bytes.size());
             // Written out before the time is set: flushed at closing, the bytes would set it to now,
             // which the file system's clock may not tell from the first writing's.
             ASSERT_TRUE(f.flush());
             // A whole minute's difference is visible however coarse the file system's timestamps
             // are.
             ASSERT_TRUE(f.setFileTime(written.addSecs(60), QFileDevice::FileModificationTime));
         }},
    };
    const TextPrintSettings settings {QStringLiteral("2"), route, FormFeed, false};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(spool, bytes);
        written = QFileInfo(spool).lastModified();
        const QString pdf = dir.filePath(QStringLiteral("interrompido.pdf"));
        // Each case has its own printer with its own copy of the change, because a printer runs
        // its change only once.
        PrinterChangingTheFile printer(c.change);
        try {
            printTextFileWith(spool, QStringLiteral("Plano"), settings, toPdf(printer, pdf));
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(QString::fromStdString(e.what()),
                      QStringLiteral("Impressão interrompida: não foi possível ler a página 3 do arquivo %1, que foi "
                                     "alterado ou removido durante a impressão.")
                          .arg(QDir::toNativeSeparators(spool)));
        }
        // The interrupted job still leaves a readable PDF holding pages one and two.
        EXPECT_EQ(pdfPageCount(readFile(pdf)), 2);
    }
    EXPECT_EQ(messages->texts(), QStringList());
}
