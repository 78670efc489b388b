/*
 * Opens the opening-term and closing-term dialogs on a logged-in test database, types into them as
 * a user would and checks what each print route delivers. At index 1 of the type list, the text
 * route writes a spool file whose bytes also reach the printer route; the graphic route hands its
 * report to a runner that stores the page model. The fixture puts known company data and printer
 * codes in place before a dialog opens, so the tests can spell out the expected lines exactly.
 */
#include "reports/Abertura.h"
#include "reports/Encerra.h"

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"

#include "support/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace reports;
using namespace testsupport;

namespace {

// Set as the session's page break marker and expected alone on the last line of a closing term.
const QString Marker = QStringLiteral("[FF]");

// Splits a spool file on CRLF. The CRLF after the last line leaves an empty piece at the end,
// which is dropped: "a\r\nb\r\n" gives two lines, not three. A missing file and an empty one both
// give an empty list, so the size checks catch either.
QStringList fileLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

class TermFormTest : public ::testing::Test
{
protected:
    // The session is built on the database, so db must stay declared before it; members are
    // destroyed in reverse order.
    TestDatabase db;
    LoggedInSession session {db};
    dialogs::ScopedRecorder rec;
    // A short folder: the printer route holds at most 30 characters.
    QTemporaryDir folder {QStringLiteral("/tmp/trmXXXXXX")};
    QList<report::PageModel> models;

    void SetUp() override
    {
        // E_NO and E_NO2 differ (LTDA and LIMITADA), so a test can tell which name a term prints.
        // An UPDATE changes existing rows only: the row of company "001" must already be there.
        session.connection().exec(
            QStringLiteral("UPDATE CTBEMPR2 SET E_NO = ?, E_NO2 = ?, E_LOG = ?, E_REG = ?, E_FUN = ?, E_CGC = ?, "
                           "E_CID = ?, E_NOC = ?, E_CRC = ?, E_RNO = ?, E_RCI = ? WHERE E_CO = ?"),
            {QStringLiteral("EMPRESA TESTE LTDA"),
             QStringLiteral("EMPRESA TESTE LIMITADA"),
             QStringLiteral("RUA DAS FLORES, 100"),
             QStringLiteral("33201234567"),
             QDate(2001, 2, 10),
             QStringLiteral("11.111.111/0001-11"),
             QStringLiteral("RIO DE JANEIRO"),
             QStringLiteral("JOAO DA SILVA"),
             QStringLiteral("RJ-012345/O-6"),
             QStringLiteral("MARIA SOUZA"),
             QStringLiteral("123.456.789-09"),
             QStringLiteral("001")});
        SessionState& s = ::session();
        s.ExeDir = folder.path();
        s.PrinterMode = QStringLiteral("1");
        // An ordinary file takes the place of the printer, so the bytes sent to it can be read
        // back.
        s.PrinterRoute = folder.filePath(QStringLiteral("r"));
        s.PrinterNormalCodes = QStringLiteral("<N>");
        s.PrinterCondensedCodes = QStringLiteral("<C>");
        s.PageBreakMarker = Marker;
        // The runner keeps the layout instead of showing or printing it. It holds a pointer to
        // this fixture, so TearDown must take it out before the fixture is destroyed.
        registers::ReportDialog::setReportRunnerForTests(
            [this](report::ReportForm& f, const report::PrintChoices&) { models.append(f.report().layout()); });
    }

    void TearDown() override { registers::ReportDialog::setReportRunnerForTests({}); }

    // EXPECT is used because the ASSERT macros return no value and do not compile in a function
    // that returns one. The window has to be active for the focus changes in type() to reach the
    // edits.
    template <typename Dialog> std::unique_ptr<Dialog> open()
    {
        auto d = std::make_unique<Dialog>();
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
        return d;
    }

    // Enters the edit, types and leaves it for the book choice, which has no exit handler.
    static void type(TermDialog& d, QLineEdit* edit, const QString& text)
    {
        edit->setFocus(Qt::TabFocusReason);
        // With everything selected, the keys replace what an earlier call left in the edit.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        d.livro1->setFocus(Qt::TabFocusReason);
    }

    static void fill(TermDialog& d)
    {
        type(d, d.emissao, QStringLiteral("15062024"));
        type(d, d.folhas, QStringLiteral("150"));
        type(d, d.livro, QStringLiteral("2"));
    }
};

} // namespace

// The three fields arm the buttons together: date and sheets alone are not enough, and emptying
// the sheets disarms them again.
TEST_F(TermFormTest, ButtonsFollowTheDateTheSheetsAndTheBook)
{
    auto d = open<Tctb_abertura>();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Emissão do Termo de Abertura"));
    EXPECT_FALSE(d->imprimir->isEnabled());
    type(*d, d->emissao, QStringLiteral("15062024"));
    type(*d, d->folhas, QStringLiteral("150"));
    EXPECT_FALSE(d->visualizar->isEnabled());
    type(*d, d->livro, QStringLiteral("2"));
    EXPECT_EQ(d->folhas->text(), QStringLiteral("0150"));
    EXPECT_EQ(d->livro->text(), QStringLiteral("0002"));
    EXPECT_TRUE(d->imprimir->isEnabled());
    EXPECT_TRUE(d->visualizar->isEnabled());
    d->folhas->clear();
    // clear() moves no focus, so the exit handler is called directly to make the dialog look at
    // the emptied field.
    d->folhasExit();
    EXPECT_FALSE(d->imprimir->isEnabled());

    // Closing clears the fields and disarms the buttons.
    type(*d, d->folhas, QStringLiteral("7"));
    EXPECT_TRUE(d->imprimir->isEnabled());
    d->cancelar->click();
    EXPECT_TRUE(d->folhas->text().isEmpty());
    EXPECT_TRUE(d->livro->text().isEmpty());
    EXPECT_FALSE(d->imprimir->isEnabled());
}

TEST_F(TermFormTest, TextTermOfClosingIsPrinted)
{
    auto d = open<Tctb_encerra>();
    fill(*d);
    d->tipo_imp->setCurrentIndex(1);
    d->impressao->setChecked(true);
    ::session().CondensedPrint = true;
    d->imprimir->click();

    const QString spool = folder.filePath(QStringLiteral("CTB_TESTE.021"));
    const QStringList lines = fileLines(spool);
    ASSERT_EQ(lines.size(), 41);
    EXPECT_EQ(lines[0], QStringLiteral("<C>"));
    // The closing term carries the last sheet as its page number; the opening term carries 0001.
    EXPECT_EQ(lines[1], QString(98, QLatin1Char(' ')) + QStringLiteral("Pag: 0150"));
    EXPECT_TRUE(lines[20].endsWith(QStringLiteral("do No. 0001 a 0150")));
    EXPECT_TRUE(lines[21].contains(QStringLiteral("serviu    de    LIVRO  DIARIO  GERAL    No.   0002")));
    EXPECT_TRUE(lines[24].contains(QStringLiteral(" em  10/02/2001 na  JUNTA")));
    EXPECT_EQ(lines[33], QString(54, QLatin1Char(' ')) + QStringLiteral("RIO DE JANEIRO, 15 de Junho     de 2024"));
    EXPECT_EQ(lines[40], Marker);
    QFile printed(folder.filePath(QStringLiteral("r")));
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    QFile written(spool);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Compared as raw bytes, so codes and line ends must match too, not just the text.
    EXPECT_EQ(printed.readAll(), written.readAll());
    // The condensed box changes the codes of the first line only; the printer is back to normal type.
    EXPECT_FALSE(::session().CondensedPrint);
    EXPECT_TRUE(models.isEmpty());
}

// The second book choice changes the wording to RAZAO. The condensed flag is left alone here, so
// the first line holds the normal codes.
TEST_F(TermFormTest, TextTermOfOpeningOfTheLedger)
{
    auto d = open<Tctb_abertura>();
    fill(*d);
    d->livro2->setChecked(true);
    d->tipo_imp->setCurrentIndex(1);
    d->imprimir->click();
    const QStringList lines = fileLines(folder.filePath(QStringLiteral("CTB_TESTE.020")));
    ASSERT_EQ(lines.size(), 41);
    EXPECT_EQ(lines[0], QStringLiteral("<N>"));
    EXPECT_EQ(lines[1], QString(98, QLatin1Char(' ')) + QStringLiteral("Pag: 0001"));
    EXPECT_TRUE(lines[21].contains(QStringLiteral("servira   de    LIVRO     RAZAO         No.")));
    EXPECT_TRUE(lines[38].contains(QStringLiteral("CRC: RJ-012345/O-6")));
    EXPECT_TRUE(lines[38].endsWith(QStringLiteral("CPF: 123.456.789-09")));
}

// The same fields as in the text terms, but through the preview: one page reaches the runner and
// no spool file appears.
TEST_F(TermFormTest, GraphicTermIsFilledFromTheCompany)
{
    auto d = open<Tctb_abertura>();
    fill(*d);
    d->visualizar->click();
    ASSERT_EQ(models.size(), 1);
    ASSERT_EQ(models[0].pages.size(), 1);
    const report::PlacedBand band = models[0].pages[0].bandsNamed(QStringLiteral("QRBand1")).at(0);
    EXPECT_EQ(band.text(QStringLiteral("titulo")), QStringLiteral("TERMO  DE  ABERTURA"));
    EXPECT_EQ(band.text(QStringLiteral("a1")), QStringLiteral("LIVRO NÚMERO 0002"));
    EXPECT_EQ(band.text(QStringLiteral("a6")), QStringLiteral("EMPRESA TESTE LIMITADA"));
    EXPECT_EQ(band.text(QStringLiteral("a7")), QStringLiteral("RUA DAS FLORES, 100"));
    EXPECT_EQ(band.text(QStringLiteral("a9")), QStringLiteral("10/02/2001"));
    EXPECT_EQ(band.text(QStringLiteral("a13")), QStringLiteral("RIO DE JANEIRO, 15 de Junho     de 2024"));
    EXPECT_EQ(band.text(QStringLiteral("a15")), QStringLiteral("CRC: RJ-012345/O-6"));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("CTB_TESTE.020"))));
}

TEST_F(TermFormTest, CompanyWithoutItsRowPrintsNothing)
{
    auto d = open<Tctb_encerra>();
    fill(*d);
    // The row goes only after fill(), when the buttons are already armed; both routes must then
    // stop silently, with no layout, file or message.
    session.connection().exec(QStringLiteral("DELETE FROM CTBEMPR2 WHERE E_CO = ?"), {QStringLiteral("001")});
    d->visualizar->click();
    d->tipo_imp->setCurrentIndex(1);
    d->imprimir->click();
    EXPECT_TRUE(models.isEmpty());
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("CTB_TESTE.021"))));
    EXPECT_TRUE(rec->messages().isEmpty());
}
