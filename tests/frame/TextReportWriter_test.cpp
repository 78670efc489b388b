/*
 * Checks fixed-width text reports by writing spool files into temporary folders and comparing the
 * lines or bytes read back. params() and histories() supply one user, company, page length and
 * layout, and detailLines() gives numbered rows whose place in the file can be computed. Some
 * tests call writeTextReport() in one step; another drives a TextReportWriter through begin(),
 * writeLine(), newPage() and finish(). The page arithmetic is shared: the count stands at 5 after
 * the six header lines, and a page is full once the count exceeds pageLength.
 */
#include "frame/Generic.h"
#include "frame/TextReportWriter.h"
#include "platform/QueryReadAhead.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>

namespace {

const QString Marker = QString(QChar(12));

// A page length of 56 gives 52 detail rows: after 51 rows the count is 5 + 51 = 56 and one more
// still fits, then 57 is full. The date is fixed so that header lines can be compared as text, and
// mode 0 leaves the file without a final marker.
TextReportParams params(const QString& dir, const QString& mode = QStringLiteral("0"))
{
    TextReportParams p;
    p.exeDir = dir;
    p.currentUser = QStringLiteral("MARIA");
    p.companyName = QStringLiteral("EMPRESA MODELO LTDA").leftJustified(40);
    p.printerCodes = QStringLiteral("\x1b@");
    p.pageLength = 56;
    p.pageBreakMarker = Marker;
    p.printerMode = mode;
    p.today = QDate(2024, 3, 5);
    return p;
}

TextReportLayout histories()
{
    TextReportLayout l;
    l.extension = QStringLiteral(".003");
    l.title = QStringLiteral("HISTORICO DE LANCAMENTOS");
    l.columnTitles = QStringLiteral("COD  DESCRICAO") + QString(23, ' ') + QStringLiteral("COMP");
    l.style = TextHeaderStyle::Flush;
    return l;
}

QStringList detailLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(QStringLiteral("%1  HISTORICO %1").arg(i, 3, 10, QLatin1Char('0')));
    return lines;
}

// EXPECT_TRUE is used because ASSERT_TRUE needs a function returning void; when the file cannot be
// opened, the test fails but goes on with empty bytes.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Splitting on CR LF leaves one empty piece after the last line end; it is checked and removed, so
// n written lines come back as n entries. Latin-1 maps each byte to one character.
QStringList fileLines(const QString& path)
{
    QStringList lines = QString::fromLatin1(fileBytes(path)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.last(), QString()); // the last line ends with CR LF too
    lines.removeLast();
    return lines;
}

} // namespace

TEST(TextReportWriter, BothHeaderStylesHoldTheSixLinesColumnForColumn)
{
    const TextReportParams p = params(QStringLiteral("/tmp"));
    const QString company = QStringLiteral("EMPRESA MODELO LTDA").leftJustified(40);

    const QStringList flush = textReportHeader(p, histories(), 2);
    ASSERT_EQ(flush.size(), 6);
    EXPECT_EQ(flush[0], "\x1b@");
    EXPECT_EQ(flush[1], company + QString(24, ' ') + "VALMORA SOFTWARE");
    EXPECT_EQ(flush[2], "CONTABILIDADE" + QString(57, ' ') + "05/03/2024");
    EXPECT_EQ(flush[3], "HISTORICO DE LANCAMENTOS" + QString(72 - 24, ' ') + "Pag 0002");
    EXPECT_EQ(flush[4], "COD  DESCRICAO" + QString(23, ' ') + "COMP");
    EXPECT_EQ(flush[5], QString(80, '-'));

    TextReportLayout plans;
    plans.extension = QStringLiteral(".001");
    plans.title = QStringLiteral("PLANO DE CONTAS");
    plans.columnTitles = QStringLiteral("COD DESCRICAO");
    plans.style = TextHeaderStyle::Indented;
    const QStringList indented = textReportHeader(p, plans, 1);
    const QString ten(10, ' ');
    // The indent is taken out of the gap, 10 + 40 + 14 + 16 = 80, so the right-hand text keeps its
    // columns in both styles.
    EXPECT_EQ(indented[1], ten + company + QString(14, ' ') + "VALMORA SOFTWARE");
    EXPECT_EQ(indented[2], ten + "CONTABILIDADE" + QString(47, ' ') + "05/03/2024");
    EXPECT_EQ(indented[3], ten + "PLANO DE CONTAS" + QString(72 - 25, ' ') + "Pag 0001");
    EXPECT_EQ(indented[4], ten + "COD DESCRICAO");
    EXPECT_EQ(indented[5], ten + QString(70, '-'));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(flush[i].size(), 80) << i;
        EXPECT_EQ(indented[i].size(), 80) << i;
    }
}

TEST(TextReportWriter, APageHoldsPageLengthLessFourRowsAndTheNextStartsAfterTheMarker)
{
    QTemporaryDir dir;
    const TextReportParams p = params(dir.path());
    QList<int> pagesStarted;
    // Exactly one full page: the break is decided before a row is written, not after one, so row
    // 52 leaves no marker or second header behind it.
    const QString path = writeTextReport(p, histories(), detailLines(52), [&](int page) { pagesStarted.append(page); });
    EXPECT_EQ(path, dir.filePath("CTB_MARIA.003"));
    QStringList lines = fileLines(path);
    EXPECT_EQ(lines.size(), 6 + 52);
    EXPECT_FALSE(lines.contains(Marker));
    EXPECT_EQ(lines.last(), "052  HISTORICO 052");
    EXPECT_EQ(pagesStarted, QList<int> {1});

    pagesStarted.clear();
    writeTextReport(p, histories(), detailLines(53), [&](int page) { pagesStarted.append(page); });
    lines = fileLines(path);
    // Header at 0 to 5, rows at 6 to 57, marker at 58, second header at 59 to 64 and row 53 at 65.
    ASSERT_EQ(lines.size(), 6 + 52 + 1 + 6 + 1);
    EXPECT_EQ(lines[58], Marker);
    EXPECT_EQ(lines.mid(59, 6), textReportHeader(p, histories(), 2));
    EXPECT_EQ(lines[62], "HISTORICO DE LANCAMENTOS" + QString(48, ' ') + "Pag 0002");
    EXPECT_EQ(lines[65], "053  HISTORICO 053");
    EXPECT_EQ(pagesStarted, (QList<int> {1, 2}));
}

TEST(TextReportWriter, OnlyRawModeEndsWithAFinalMarker)
{
    struct Case
    {
        const char* mode;
        bool endsWithMarker;
    };
    // Three rows make 6 + 3 = 9 lines; mode 1 adds the marker as a tenth, which moves the last row
    // to second from the end.
    for (const Case& c : {Case {"1", true}, Case {"0", false}, Case {"", false}}) {
        QTemporaryDir dir;
        const QStringList lines =
            fileLines(writeTextReport(params(dir.path(), QString::fromLatin1(c.mode)), histories(), detailLines(3)));
        EXPECT_EQ(lines.last() == Marker, c.endsWithMarker) << c.mode;
        EXPECT_EQ(lines.count(Marker), c.endsWithMarker ? 1 : 0) << c.mode;
        EXPECT_EQ(lines[lines.size() - (c.endsWithMarker ? 2 : 1)], "003  HISTORICO 003") << c.mode;
    }
}

TEST(TextReportWriter, LinesEndWithCarriageReturnAndLineFeedInWindows1252)
{
    QTemporaryDir dir;
    TextReportParams p = params(dir.path());
    p.companyName = QStringLiteral("AÇÚCAR E ÁLCOOL SÃO JOSÉ");
    const QByteArray bytes = fileBytes(writeTextReport(p, histories(), detailLines(60)));
    // Equal counts mean that each line feed follows a carriage return; the next check adds that no
    // carriage return stands alone.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    EXPECT_EQ(bytes.count('\r'), bytes.count('\n'));
    // The literal is split after \xda because the C and A that follow are hexadecimal digits and
    // would be read as part of the escape.
    EXPECT_TRUE(bytes.contains("A\xc7\xda"
                               "CAR E \xc1LCOOL S\xc3O JOS\xc9"));
}

TEST(TextReportWriter, EachRunRewritesTheFileAndAnotherUserGetsHisOwn)
{
    QTemporaryDir dir;
    const QString first = writeTextReport(params(dir.path()), histories(), detailLines(60));
    const QString again = writeTextReport(params(dir.path()), histories(), detailLines(1));
    EXPECT_EQ(first, again);
    EXPECT_EQ(fileLines(again).size(), 7);
    TextReportParams other = params(dir.path());
    other.currentUser = QStringLiteral("JOAO");
    EXPECT_EQ(writeTextReport(other, histories(), detailLines(1)), dir.filePath("CTB_JOAO.003"));
    // No temporary files stay behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList {"CTB_JOAO.003", "CTB_MARIA.003"}));
}

// Within a run whose windows answer while it waits, the file is put in place on a thread of its own
// while they turn: it comes out whole; a stop asked for then leaves no file, not even the earlier
// run's, and no temporary one.
TEST(TextReportWriter, PutInPlaceWhileTheWindowsAnswerAndNoneLeftByAStop)
{
    QTemporaryDir dir;
    const QString path = writeTextReport(params(dir.path()), histories(), detailLines(120));
    const QByteArray withoutWaiting = fileBytes(path);
    // The hook outlives this test, so the earlier one is kept and put back before the end: the
    // lambda below holds references to local variables.
    const std::function<void()> earlier = ReadAheadWaiting::whileWaiting;
    int turns = 0;
    bool stop = false;
    ReadAheadWaiting::whileWaiting = [&] {
        ++turns;
        if (stop)
            throw std::runtime_error("Cancelar");
    };
    EXPECT_EQ(writeTextReport(params(dir.path()), histories(), detailLines(120)), path);
    EXPECT_GE(turns, 1);
    EXPECT_EQ(fileBytes(path), withoutWaiting);

    stop = true;
    // EXPECT_THROW catches the exception, so the next line restores the hook whatever happens
    // here. The 120-row file is still in the folder when this run starts, so the empty listing
    // below shows that the stop removes it too.
    EXPECT_THROW(writeTextReport(params(dir.path()), histories(), detailLines(30)), std::runtime_error);
    ReadAheadWaiting::whileWaiting = earlier;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(TextReportWriter, ALongProgramFolderIsNotCut)
{
    QTemporaryDir dir;
    const QString deep = dir.filePath(QString(90, 'p') + "/programa contabil");
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString path = writeTextReport(params(deep), histories(), detailLines(1));
    EXPECT_EQ(path, deep + "/CTB_MARIA.003");
    EXPECT_GT(path.size(), 79);
    EXPECT_TRUE(QFile::exists(path));
}

TEST(TextReportWriter, AFolderThatCannotBeWrittenGivesAMessageNamingTheFile)
{
    QTemporaryDir dir;
    // A regular file where the program folder should be: nothing can be created inside it.
    const QString notAFolder = dir.filePath("arquivo");
    QFile f(notAFolder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Built outside the try, so the expected failure has to come from begin().
    TextReportWriter writer(params(notAFolder), histories());
    try {
        writer.begin();
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        const QString what = QString::fromUtf8(e.what());
        EXPECT_TRUE(what.startsWith("Não foi possível gravar o arquivo do relatório")) << e.what();
        EXPECT_TRUE(what.contains(QDir::toNativeSeparators(notAFolder + "/CTB_MARIA.003"))) << e.what();
    }
}

// The first page comes from the dialog; in the report's own mode no break comes by itself: the
// report breaks before an entry when the page is full, and its lines count as it says.
TEST(TextReportWriter, FirstPageNumberAndBreaksChosenByTheReport)
{
    QTemporaryDir dir;
    TextReportParams p = params(dir.path());
    p.pageLength = 10;
    TextReportLayout layout = histories();
    layout.pageBreaks = TextReportLayout::PageBreaks::Report;
    TextReportWriter writer(p, layout);
    QList<int> pages;
    // Set before begin(), or the first page, 7, would go unreported.
    writer.pageStarted = [&pages](int page) { pages.append(page); };
    writer.begin(7);
    EXPECT_EQ(writer.lineCount(), 5);
    // Three entries of two lines each, the second line counting twice: 5 + 3 + 3 = 11 > 10 after two.
    int entries = 0;
    for (int e = 1; e <= 3; ++e) {
        // Asked between entries, so an entry's two lines stay on one page. The count goes 5, 8,
        // 11, and with a length of 10 the third entry is the first to find the page full.
        if (writer.pageIsFull())
            writer.newPage();
        writer.writeLine(QStringLiteral("ENTRY %1").arg(e));
        writer.writeLine(QStringLiteral("  HISTORY %1").arg(e), 2);
        ++entries;
    }
    EXPECT_EQ(entries, 3);
    // Makes the page full, 11 over 10; writeLine() must still add its line without a break.
    writer.setLineCount(11);
    writer.writeLine(QStringLiteral("NOT BROKEN BEFORE"));
    writer.finish();
    EXPECT_EQ(pages, (QList<int> {7, 8}));

    const QStringList lines = fileLines(writer.path());
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("Pag 0007")));
    // Entry 2 fills the two lines before the marker; six header lines follow, with the title at
    // +4, and entry 3 starts at +7.
    const qsizetype marker = lines.indexOf(Marker);
    ASSERT_GT(marker, 0);
    EXPECT_EQ(lines[marker - 2], QStringLiteral("ENTRY 2"));
    EXPECT_EQ(lines[marker - 1], QStringLiteral("  HISTORY 2"));
    EXPECT_TRUE(lines[marker + 4].endsWith(QStringLiteral("Pag 0008")));
    EXPECT_EQ(lines[marker + 7], QStringLiteral("ENTRY 3"));
    EXPECT_EQ(lines.count(Marker), 1);
    EXPECT_EQ(lines.last(), QStringLiteral("NOT BROKEN BEFORE"));

    // The writer's own breaks still come before a detail line of a full page.
    TextReportLayout own = histories();
    // Six rows take the count from 5 to 11, so the seventh opens the second page.
    const QString path = writeTextReport(p, own, detailLines(7));
    EXPECT_EQ(fileLines(path).count(Marker), 1);
}

// Pasted texts in a fixed-width report: a decomposed accent is composed, a character windows-1252
// lacks is one "?", and a column padded to its width stays that width in bytes.
TEST(TextReportWriter, ColumnsKeepTheirWidthInBytesWhateverTheText)
{
    // One character but two UTF-16 units in a QString, so padding by QString::size() would leave
    // the column one byte short for each.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case
    {
        const char* name;
        QString text;
        QByteArray written; // the column of 12
    };
    // The decomposed text has 11 units, composes to 9 characters and gets 3 spaces; OI with two
    // emoji is 5 characters and 7 spaces.
    const Case cases[] = {
        {"plain", QStringLiteral("CAIXA"), QByteArray("CAIXA       ")},
        {"composed", QString::fromUtf8("APLICAÇÃO"), QByteArray("APLICA\xC7\xC3O   ")},
        {"decomposed",
         QString::fromUtf8("APLICAC\xCC\xA7"
                           "A\xCC\x83O"),
         QByteArray("APLICA\xC7\xC3O   ")},
        {"euro", QString::fromUtf8("TARIFA €"), QByteArray("TARIFA \x80    ")},
        {"less or equal", QString::fromUtf8("A ≤ B"), QByteArray("A ? B       ")},
        {"emoji", QStringLiteral("OI ") + emoji + emoji, QByteArray("OI ??       ")},
        {"cut after an emoji", emoji.repeated(13), QByteArray(12, '?')},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString line = PadRightCut(c.text, 12) + QStringLiteral("|");
        const QStringList lines = {line};
        const QByteArray bytes = fileBytes(writeTextReport(params(dir.path()), histories(), lines));
        EXPECT_TRUE(bytes.contains("\r\n" + c.written + "|\r\n")) << c.name;
    }
}
