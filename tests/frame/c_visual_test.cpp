/*
 * Exercises the on-screen report viewer and the page reader used for spool files. The Visualizar
 * fixture gives each of its tests a viewer, a spool file and a message recorder, and puts back the
 * shared session, which carries the printer mode, route and page-break marker. A path is set in
 * the arquivo control, activation loads that file, and the buttons then change the page or font
 * size, print or close. The SpoolPages tests compare text read page by page with pages computed
 * from the whole file at once.
 */
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "frame/SpoolPages.h"
#include "frame/TextPrinting.h"
#include "frame/c_visual.h"
#include "platform/Dialogs.h"
#include "support/RefData.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// ASSERT is possible because the function returns void, but a failure ends only this helper, not
// the calling test. The file is closed when f goes out of scope, so the bytes are there for the
// next reader.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A viewer of its own and a spool file beside it; the session's printing settings are put back afterwards.
class Visualizar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        spool = dir.filePath(QStringLiteral("CTB_ANA.001"));
        writeFile(spool, "PLANO DE CONTAS\r\n\f\r\n001 ATIVO\r\n");
        // Held as a copy, so tests may change the printing settings; TearDown() assigns it back
        // even after a failed ASSERT in a test body.
        saved = session();
    }
    void TearDown() override { session() = saved; }

    QTemporaryDir dir;
    QString spool;
    SessionState saved;
    dialogs::ScopedRecorder messages;
    TT_Visualizar viewer {nullptr};
};

} // namespace

TEST_F(Visualizar, BuiltAsAFixedWindowWithNamedControls)
{
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Visualização de Relatório"));
    EXPECT_EQ(viewer.size(), QSize(630, 420));
    EXPECT_EQ(viewer.minimumSize(), viewer.maximumSize());
    const QWidget* controls[] = {
        viewer.menos, viewer.mais, viewer.Imprimir, viewer.Sair, viewer.arquivo, viewer.Visual};
    for (const char* name : {"menos", "mais", "Imprimir", "Sair", "arquivo", "Visual"})
        EXPECT_NE(viewer.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    for (const QWidget* w : controls)
        EXPECT_EQ(viewer.findChild<QWidget*>(w->objectName()), w);
    EXPECT_EQ(viewer.Imprimir->text(), QStringLiteral("&Imprimir"));
    EXPECT_EQ(viewer.Sair->text(), QStringLiteral("&Fechar"));
    EXPECT_EQ(viewer.Panel1->height(), 30);
    EXPECT_TRUE(viewer.arquivo->alignment().testFlag(Qt::AlignRight));
    EXPECT_TRUE(viewer.arquivo->font().bold());
    EXPECT_EQ(viewer.arquivo->font().family(), QStringLiteral("Arial"));
    EXPECT_TRUE(viewer.Visual->isReadOnly());
    EXPECT_EQ(viewer.Visual->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(viewer.Visual->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(viewer.Visual->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(viewer.Visual->font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(viewer.Visual->font().pointSize(), 10);
}

TEST_F(Visualizar, ActivationLoadsTheFileAndAMissingFileKeepsTheText)
{
    viewer.arquivo->setText(spool);
    viewer.show();
    viewer.activateWindow();
    // Loading comes with activation, which the window system delivers later, so the text can be
    // compared only after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
    // This test sets no marker and expects the form feed line as plain text within one page. Line
    // ends become \n, and the last one adds no empty line.
    EXPECT_EQ(viewer.Visual->toPlainText(), QStringLiteral("PLANO DE CONTAS\n\f\n001 ATIVO"));

    writeFile(spool, "NOVO\r\n");
    viewer.FormActivate();
    EXPECT_EQ(viewer.Visual->toPlainText(), QStringLiteral("NOVO"));

    viewer.arquivo->setText(dir.filePath(QStringLiteral("CTB_NINGUEM.001")));
    viewer.FormActivate();
    EXPECT_EQ(viewer.Visual->toPlainText(), QStringLiteral("NOVO"));
    EXPECT_EQ(messages->texts(), QStringList());
}

TEST_F(Visualizar, FontButtonsStayBetweenTwoAndTwentyFourPoints)
{
    const struct
    {
        int before;
        bool larger;
        int after;
    } cases[] = {
        {10, false, 9},
        {10, true, 11},
        {3, false, 2},
        {2, false, 2},
        {23, true, 24},
        {24, true, 24},
    };
    viewer.show();
    for (const auto& c : cases) {
        QFont f = viewer.Visual->font();
        // Each case sets its own starting size, so none depends on the one before; at 2 and at 24
        // the click must change nothing.
        f.setPointSize(c.before);
        viewer.Visual->setFont(f);
        QTest::mouseClick(c.larger ? viewer.mais : viewer.menos, Qt::LeftButton);
        EXPECT_EQ(viewer.Visual->font().pointSize(), c.after) << c.before << (c.larger ? " mais" : " menos");
    }
}

TEST_F(Visualizar, ImprimirCopiesToTheRouteAndClosesTheViewer)
{
    // The session keeps 30 characters of a route.
    QTemporaryDir shortDir(QStringLiteral("/tmp/ctbXXXXXX"));
    // The short folder template keeps the path at 5 + 9 + 5 = 19 characters; a route cut at 30
    // would no longer name the file read back below.
    const QString route = shortDir.filePath(QStringLiteral("lpt1"));
    ASSERT_LE(route.size(), 30);
    session().PrinterMode = QStringLiteral("1");
    session().PrinterRoute = route;
    session().PageBreakMarker = QStringLiteral("\f");
    viewer.arquivo->setText(spool);
    viewer.show();
    QTest::mouseClick(viewer.Imprimir, Qt::LeftButton);
    EXPECT_EQ(readFile(route), QByteArray("PLANO DE CONTAS\r\n\f\r\n001 ATIVO\r\n"));
    EXPECT_EQ(messages->texts(), QStringList {QStringLiteral("Fim de impressão.")});
    EXPECT_FALSE(viewer.isVisible());
}

TEST_F(Visualizar, FailedPrintLeavesTheViewerOpen)
{
    session().PrinterMode = QStringLiteral("1");
    session().PrinterRoute = dir.filePath(QStringLiteral("impressora.txt"));
    viewer.arquivo->setText(dir.filePath(QStringLiteral("CTB_NINGUEM.001")));
    viewer.show();
    // Called directly, not by a click, because Qt does not support exceptions passing through its
    // event handling. The spool file is the missing one, so the end-of-printing message and the
    // close are not reached.
    EXPECT_THROW(viewer.ImprimirClick(), std::runtime_error);
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(messages->texts(), QStringList());
}

TEST_F(Visualizar, SairCloses)
{
    viewer.show();
    QTest::mouseClick(viewer.Sair, Qt::LeftButton);
    EXPECT_FALSE(viewer.isVisible());
}

TEST(TextReportViewer, OneViewerKeepsItsFontSizeAcrossReports)
{
    // Without this, a viewer registered earlier could be returned, with a font size other than the
    // 10 points counted on below.
    frame::clearFormInstances();
    TT_Visualizar* first = textReportViewer(QStringLiteral("/tmp/CTB_ANA.001"), QStringLiteral("Plano de Contas"));
    ASSERT_NE(first, nullptr);
    // The test owns the viewer. Closing it with Sair leaves the object alive, which is why the
    // second call can return the same pointer.
    std::unique_ptr<TT_Visualizar> owner(first);
    EXPECT_EQ(frame::formInstance(QStringLiteral("TT_Visualizar")), first);
    EXPECT_EQ(first->arquivo->text(), QStringLiteral("/tmp/CTB_ANA.001"));
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Plano de Contas"));
    first->show();
    QTest::mouseClick(first->mais, Qt::LeftButton);
    QTest::mouseClick(first->mais, Qt::LeftButton);
    QTest::mouseClick(first->Sair, Qt::LeftButton);

    TT_Visualizar* second = textReportViewer(QStringLiteral("/tmp/CTB_ANA.003"), QStringLiteral("Históricos"));
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->arquivo->text(), QStringLiteral("/tmp/CTB_ANA.003"));
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Históricos"));
    // 10 points plus two clicks on mais; the size stays with the viewer when the report changes.
    EXPECT_EQ(second->Visual->font().pointSize(), 12);
    // Destroying the viewer must also take it out of the registry, or the lookup below would find
    // a dangling pointer. Both first and second are invalid from here on.
    owner.reset();
    EXPECT_EQ(frame::formInstance(QStringLiteral("TT_Visualizar")), nullptr);
}

namespace {

// A spool file's pages as the printout lays them out, each page's lines joined: what the viewer
// shows page by page, read from the whole file at once. A final marker line opens no page.
QStringList pagesOfTheWholeFile(const QByteArray& bytes, const QString& marker)
{
    const QStringList lines = splitSpoolLines(decodeSpoolText(bytes));
    QStringList pages;
    for (const QStringList& page : layoutTextPages(lines, marker))
        pages.append(page.join(QLatin1Char('\n')));
    // A final marker makes layoutTextPages() return one page more than the viewer shows: the case
    // with a marker first and last gives 3 and keeps 2. The size check spares the page of a file
    // holding nothing but a marker.
    if (lines.size() > 1 && lines.last() == marker)
        pages.removeLast();
    return pages;
}

QStringList pagesReadOneByOne(const QString& path, const QString& marker)
{
    SpoolPages pages;
    EXPECT_TRUE(pages.open(path, marker));
    QStringList out;
    for (int i = 0; i < pages.count(); ++i)
        out.append(pages.text(i));
    return out;
}

// Lines of 131 bytes up to the chunk the file is read in, so that a page-break line falls across it.
QByteArray acrossTheReadChunk()
{
    QByteArray bytes;
    // 129 + 2 = 131 bytes a line. 8004 lines make 1048524 bytes, and the Y line of 49 + 2 brings
    // the total to 1048575, so the form feed is the last byte of the first 1 << 20 and its CR LF
    // opens the next chunk. The case works only while the reader's chunk has that size; change
    // both together.
    const QByteArray line = QByteArray(129, 'X') + "\r\n";
    while (bytes.size() + line.size() < (1 << 20) - 1)
        bytes += line;
    bytes += QByteArray((1 << 20) - 1 - bytes.size() - 2, 'Y') + "\r\n";
    return bytes + "\f\r\nDEPOIS DA QUEBRA\r\n";
}

} // namespace

// Page by page, the viewer shows exactly the text the whole file gives: in windows-1252 and in
// UTF-8 (a byte-order mark too), with a marker on the first or the last line, without a final line
// end, with lines that only look like the marker, and with a marker line across the read chunk.
TEST(SpoolPagesTest, EachPageIsTheTextOfTheWholeFile)
{
    // Page counts are written out as well as the texts compared, so an error common to both
    // readings would still show. In the look-alikes a second form feed, a space or a letter makes
    // the line ordinary text: a break needs an exact match.
    const struct
    {
        const char* name;
        QByteArray bytes;
        int pages;
    } cases[] = {
        {"windows-1252",
         "\x1b"
         "CONTABILIDADE\r\nA\xc7\xc3O\r\n\f\r\nP\xc1GINA 2\r\n\f\r\nFIM\r\n",
         3},
        {"utf-8", "A\xc3\x87\xc3\x83O\r\n\f\r\nP\xc3\x81GINA 2\r\n", 2},
        {"utf-8, a byte-order mark before a first-line marker", "\xef\xbb\xbf\f\r\nUM\r\n\f\r\nDOIS\r\n", 2},
        // Valid UTF-8 on the first page, windows-1252 on the second: the whole file is windows-1252.
        {"mixed", "A\xc3\x87\xc3\x83O\r\n\f\r\nP\xc1GINA 2\r\n", 2},
        {"marker first and last", "\f\r\nUM\r\n\f\r\nDOIS\r\n\f\r\n", 2},
        {"no final line end", "UM\r\n\f\r\nDOIS", 2},
        {"look-alikes", "UM\r\n\f\f\r\n \f\r\n\f \r\n\fX\r\n", 1},
        {"bare line feeds", "UM\n\f\nDOIS\n\n", 2},
        {"empty", "", 1},
        {"across the read chunk", acrossTheReadChunk(), 2},
    };
    const QString marker = QStringLiteral("\f");
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("CTB_ANA.009"));
        writeFile(path, c.bytes);
        // In the mixed case the byte C1 before G on page two is not valid UTF-8, so page one must
        // be read as windows-1252 too; the encoding cannot be settled from the first page alone.
        const QStringList expected = pagesOfTheWholeFile(c.bytes, marker);
        EXPECT_EQ(expected.size(), c.pages);
        EXPECT_EQ(pagesReadOneByOne(path, marker), expected);
    }
}

TEST(SpoolPagesTest, AFileThatCannotBeReadKeepsThePages)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CTB_ANA.001"));
    writeFile(path, "UM\r\n[FF]\r\nDOIS\r\n");
    SpoolPages pages;
    ASSERT_TRUE(pages.open(path, QStringLiteral("[FF]")));
    EXPECT_FALSE(pages.open(dir.filePath(QStringLiteral("CTB_NINGUEM.001")), QStringLiteral("[FF]")));
    ASSERT_EQ(pages.count(), 2);
    EXPECT_EQ(pages.text(1), QStringLiteral("DOIS"));
    // An index past the last page gives an empty text.
    EXPECT_EQ(pages.text(2), QString());
}

// The viewer holds one page: the buttons and the page box move through the file, the count is
// shown, and the next opening starts again at the first page.
TEST_F(Visualizar, ShowsTheFileOnePageAtATime)
{
    // Set before the window is activated, because the file is divided into pages when it is
    // loaded.
    session().PageBreakMarker = QStringLiteral("\f");
    writeFile(spool,
              "\x1b"
              "PAGINA UM\r\nLINHA\r\n\f\r\nPAGINA DOIS\r\n\f\r\nPAGINA TR\xcaS\r\n");
    viewer.arquivo->setText(spool);
    viewer.show();
    viewer.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
    EXPECT_EQ(viewer.Visual->toPlainText(),
              QStringLiteral("\x1b"
                             "PAGINA UM\nLINHA"));
    EXPECT_EQ(viewer.pageCount(), 3);
    EXPECT_EQ(viewer.paginas->text(), QStringLiteral("de 3"));
    EXPECT_EQ(viewer.pagina->value(), 1);
    EXPECT_FALSE(viewer.anterior->isEnabled());
    EXPECT_TRUE(viewer.proxima->isEnabled());

    QTest::mouseClick(viewer.proxima, Qt::LeftButton);
    EXPECT_EQ(viewer.Visual->toPlainText(), QStringLiteral("PAGINA DOIS"));
    QTest::mouseClick(viewer.ultima, Qt::LeftButton);
    EXPECT_EQ(viewer.Visual->toPlainText(), QStringLiteral("PAGINA TRÊS"));
    EXPECT_EQ(viewer.pagina->value(), 3);
    EXPECT_FALSE(viewer.proxima->isEnabled());
    EXPECT_FALSE(viewer.ultima->isEnabled());
    QTest::mouseClick(viewer.anterior, Qt::LeftButton);
    EXPECT_EQ(viewer.currentPage(), 2);
    QTest::mouseClick(viewer.primeira, Qt::LeftButton);
    EXPECT_EQ(viewer.Visual->toPlainText(),
              QStringLiteral("\x1b"
                             "PAGINA UM\nLINHA"));

    viewer.pagina->setFocus();
    // Selecting the old number lets the typed 3 replace it instead of joining it; Return then
    // commits the value.
    viewer.pagina->selectAll();
    QTest::keyClicks(viewer.pagina, QStringLiteral("3"));
    QTest::keyClick(viewer.pagina, Qt::Key_Return);
    EXPECT_EQ(viewer.Visual->toPlainText(), QStringLiteral("PAGINA TRÊS"));

    // The window activated again reads the file again and keeps its page.
    viewer.FormActivate();
    EXPECT_EQ(viewer.currentPage(), 3);
    EXPECT_EQ(viewer.Visual->toPlainText(), QStringLiteral("PAGINA TRÊS"));

    QTest::mouseClick(viewer.Sair, Qt::LeftButton);
    viewer.show();
    viewer.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
    // Page 3 was showing when the window closed. Closing and showing it again starts at page 1,
    // while FormActivate() on the open window kept page 3.
    EXPECT_EQ(viewer.currentPage(), 1);
    EXPECT_EQ(viewer.Visual->toPlainText(),
              QStringLiteral("\x1b"
                             "PAGINA UM\nLINHA"));
    EXPECT_EQ(messages->texts(), QStringList());
}
