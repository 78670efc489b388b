/*
 * Tests the register listings along three routes: text files written by WriteTextListing, page
 * models laid out by the report forms, and the dialogs that start either kind of printing. A
 * shared fixture gives each test its own database, logged-in session and temporary folder, and its
 * insert helpers put in the rows that the expected values depend on. Text output is compared byte
 * for byte with golden files or split into lines, while graphic reports are checked through named
 * bands and elements of the laid-out pages. Dialog tests fill the global session state first, then
 * call the form's event methods or click its buttons directly, and read back messages through a
 * dialog recorder.
 */
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/ListingReports.h"
#include "registers/RegisterForms.h"
#include "registers/RegisterListings.h"
#include "registers/Tctb_conta.h"
#include "registers/Tctb_histo.h"
#include "registers/Tctb_plano.h"

#include "controls/CharEdit.h"
#include "controls/Inteiro.h"
#include "support/Builders.h"
#include "support/Files.h"
#include "support/Session.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace registers;
using namespace testsupport;

namespace {

// Written as visible text instead of a control character, so a page break can be counted and
// compared like an ordinary line.
const QString Marker = QStringLiteral("[FF]");

// Fixed user, company and date keep the output reproducible byte for byte. The user also becomes
// part of the file name: MARIA gives CTB_MARIA.001 for the plans. Mode "1" is the raw mode, which
// ends the file with the page break marker; mode "0" does not.
TextReportParams fixtureParams(const QString& dir, const QString& mode)
{
    TextReportParams p;
    p.exeDir = dir;
    p.currentUser = QStringLiteral("MARIA");
    // Padded with 21 blanks, from 19 to 40 characters.
    p.companyName = QStringLiteral("EMPRESA MODELO LTDA").leftJustified(40);
    p.printerCodes = QStringLiteral("[N]");
    // With this length 52 histories fill exactly one page and the 53rd starts page 2; the row
    // counts in the tests below depend on it.
    p.pageLength = 56;
    p.pageBreakMarker = Marker;
    p.printerMode = mode;
    p.today = QDate(2024, 3, 5);
    return p;
}

// LISTING_GOLDEN_DIR has to be a string literal macro, because it is joined to the slash at
// compile time. An empty result is reported here, so a missing golden file cannot pass by matching
// an empty listing. EXPECT is used because ASSERT cannot return from a function that yields a
// value.
QByteArray golden(const char* name)
{
    const QByteArray bytes = fileBytes(QStringLiteral(LISTING_GOLDEN_DIR "/") + QString::fromLatin1(name));
    EXPECT_FALSE(bytes.isEmpty()) << "golden file " << name;
    return bytes;
}

// Holds the environment each test starts from. Googletest builds a new object per test, so rows
// inserted by one test are not seen by the next.
class RegisterListingsTest : public ::testing::Test
{
protected:
    // Runs before every test, so registering the same forms repeatedly in one process has to be
    // harmless.
    void SetUp() override { registerRegisterForms(); }

    // Inserts codes 001 to count, padded to three digits. Row 001 goes in even for a count below
    // 1. Its description has 46 characters, more than the 32 columns between the start of the
    // description and the last column in the expected row 052, so long text is exercised too.
    void insertHistories(int count)
    {
        Connection& c = session.connection();
        insertHistory(c,
                      QStringLiteral("001"),
                      QStringLiteral("PAGAMENTO DE FORNECEDORES CONFORME NOTA FISCAL"),
                      QStringLiteral("S"));
        // Starts at 2 because 001 is already in. Odd numbers get N and even ones S: 52 becomes
        // code 052, HISTORICO NUMERO 052, S, which is the last line the one-page test expects.
        for (int i = 2; i <= count; ++i)
            insertHistory(c,
                          QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')),
                          QStringLiteral("HISTORICO NUMERO %1").arg(i, 3, 10, QLatin1Char('0')),
                          i % 2 ? QStringLiteral("N") : QStringLiteral("S"));
    }

    // A plan "000" with accounts under the four-digit mask, in two first digits.
    void insertAccounts()
    {
        Connection& c = session.connection();
        insertPlan(c, {QStringLiteral("000"), QStringLiteral("PLANO PADRAO")});
        // The trailing zero groups set the level: 1.1.01.00.0000 is level three and prints as
        // 1.1.01. Five classifiers begin with 1 and two with 2, which gives two report pages, and
        // the two under 2 are also the ones of nature 1.
        const struct
        {
            const char *code, *classifier, *description, *nature;
        } accounts[] = {
            {"0001", "1.0.00.00.0000", "ATIVO", "0"},
            {"0002", "1.1.00.00.0000", "CIRCULANTE", "0"},
            {"0003", "1.1.01.00.0000", "DISPONIVEL", "0"},
            {"0004", "1.1.01.01.0000", "CAIXA", "0"},
            {"0005", "1.1.01.01.0001", "CAIXA GERAL", "0"},
            {"0006", "2.0.00.00.0000", "PASSIVO", "1"},
            {"0007", "2.1.01.01.0001", "FORNECEDORES", "1"},
        };
        // Each account takes two writes, the account itself and then its details. Details not set
        // here keep the defaults of AccountDetailsRow.
        for (const auto& a : accounts) {
            insertAccount(c,
                          {QStringLiteral("000"),
                           QString::fromLatin1(a.code),
                           QString::fromLatin1(a.classifier),
                           QString::fromLatin1(a.description)});
            AccountDetailsRow d;
            d.plan = QStringLiteral("000");
            d.code = QString::fromLatin1(a.code);
            d.nature = QString::fromLatin1(a.nature);
            setAccountDetails(c, d);
        }
        // Writes the details of 0005 a second time, now with tax data, so this must come after the
        // loop. The CST and apportionment numbers are not the printed text: apportionment 3 prints
        // as C, PIS 9 as 49 and COFINS 32 as 99.
        AccountDetailsRow taxed;
        taxed.plan = QStringLiteral("000");
        taxed.code = QStringLiteral("0005");
        taxed.nature = QStringLiteral("0");
        taxed.spedAccount = QStringLiteral("1.01.01.01.01");
        taxed.apportionment = 3;
        taxed.operation = 2;
        taxed.pisCst = 9;
        taxed.cofinsCst = 32;
        // Raw currency carries four decimals: 16500 is 1.65 and 76000 is 7.60.
        taxed.pisRate = Currency::fromRaw(16500);
        taxed.cofinsRate = Currency::fromRaw(76000);
        setAccountDetails(c, taxed);
        // Without an apportionment choice the tax cells stay blank even with CST and rates stored.
        AccountDetailsRow untaxed = taxed;
        // The copy keeps operation, CST and rates, so the apportionment of -1 is what makes the
        // difference in the tax cells. The operation is still printed.
        untaxed.code = QStringLiteral("0007");
        untaxed.nature = QStringLiteral("1");
        untaxed.apportionment = -1;
        setAccountDetails(c, untaxed);
    }

    // Without a nature the listing covers all accounts; a value keeps just those of that nature.
    // The mask has the same group lengths as the inserted classifiers, which the report needs to
    // work out levels.
    AccountListingParams accountParams(std::optional<int> nature = std::nullopt)
    {
        AccountListingParams p;
        p.companyName = QStringLiteral("EMPRESA TESTE");
        p.plan = QStringLiteral("000");
        p.nature = nature;
        p.classifierMask = QStringLiteral("9.9.99.99.9999");
        p.today = QDate(2024, 3, 5);
        return p;
    }

    TestDatabase db;
    // Declared after db because members are built in order and destroyed in reverse, so the
    // session ends before its database goes. Inside the tests this name hides the global function,
    // hence the calls written as ::session().
    LoggedInSession session {db};
    QTemporaryDir dir;
};

TEST_F(RegisterListingsTest, TextListingsMatchTheirGoldenFiles)
{
    Connection& c = session.connection();
    // Plans and cost centres go in out of code order, so the golden bytes fix the order of the
    // rows and not just their content.
    insertPlan(c, {QStringLiteral("010"), QStringLiteral("PLANO DEZ")});
    insertPlan(c, {QStringLiteral("000"), QStringLiteral("PLANO PADRAO")});
    insertPlan(c, {QStringLiteral("020"), QStringLiteral("PLANO VINTE")});
    insertCostCentre(c, QStringLiteral("001"), QStringLiteral("0002"), QStringLiteral("PRODUCAO"));
    insertCostCentre(c, QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("ADMINISTRAÇÃO"));
    // Belongs to company 002 while the listings are requested for 001, so the golden file also
    // settles how another company's cost centre is treated.
    insertCostCentre(c, QStringLiteral("002"), QStringLiteral("0001"), QStringLiteral("OUTRA EMPRESA"));
    insertCompany(c,
                  {QStringLiteral("002"),
                   QStringLiteral("COMPANHIA DE TRANSPORTES E LOGISTICA DO"),
                   QStringLiteral("22.222.222/0001-22"),
                   {},
                   QStringLiteral("010")});
    // One row more than a page holds, to force a second page.
    insertHistories(53);

    const struct
    {
        TextListing listing;
        const char* mode;
        const char* golden;
        const char* file;
    } cases[] = {
        {TextListing::Plans, "0", "plans.001", "CTB_MARIA.001"},
        {TextListing::CostCentres, "0", "costcentres.005", "CTB_MARIA.005"},
        {TextListing::Companies, "1", "companies.006", "CTB_MARIA.006"},
        {TextListing::Histories, "0", "histories-53.003", "CTB_MARIA.003"},
    };
    for (const auto& k : cases) {
        // Collects the page numbers reported through the callback, starting afresh for each
        // listing. The 53 histories must report 1 and then 2, the short listings just 1.
        QList<int> pages;
        const QString path = WriteTextListing(c,
                                              k.listing,
                                              QStringLiteral("001"),
                                              fixtureParams(dir.path(), QString::fromLatin1(k.mode)),
                                              [&pages](int page) { pages.append(page); });
        EXPECT_EQ(path, dir.filePath(QString::fromLatin1(k.file)));
        EXPECT_EQ(fileBytes(path), golden(k.golden)) << k.golden;
        EXPECT_EQ(pages, k.listing == TextListing::Histories ? QList<int>({1, 2}) : QList<int>({1})) << k.golden;
    }
}

TEST_F(RegisterListingsTest, FiftyTwoRowsFillOnePageAndRawModeEndsWithTheMarker)
{
    insertHistories(52);
    for (const char* mode : {"0", "1"}) {
        // Both modes write to the same path, so the second run has to replace the first file;
        // appended output would break the line count. No progress callback is passed here, so it
        // is optional.
        const QString path = WriteTextListing(
            session.connection(), TextListing::Histories, {}, fixtureParams(dir.path(), QString::fromLatin1(mode)));
        QStringList lines = QString::fromLatin1(fileBytes(path)).split(QStringLiteral("\r\n"));
        // The file ends with a line break, so splitting leaves one empty piece at the end. It is
        // removed before the lines are counted.
        ASSERT_EQ(lines.takeLast(), QString());
        const bool raw = QLatin1String(mode) == QLatin1String("1");
        // Six heading lines and 52 rows make 58 lines; raw mode adds the marker for 59.
        ASSERT_EQ(lines.size(), 6 + 52 + (raw ? 1 : 0)) << mode;
        EXPECT_EQ(lines.count(Marker), raw ? 1 : 0) << mode;
        EXPECT_EQ(lines.last(), raw ? Marker : QStringLiteral("052  HISTORICO NUMERO 052            S")) << mode;
        EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Pag 0002"))) << mode;
    }
}

TEST_F(RegisterListingsTest, AccountsFirstPageNumberFromTheDialog)
{
    insertAccounts();
    Tctb_conta dialog;
    const struct
    {
        const char* typed;
        int first;
    } cases[] = {{"0", 1}, {"7", 7}, {"", 1}, {"-3", 1}};
    // Zero, an empty field and a negative number all fall back to page 1, while 7 is taken as
    // typed.
    for (const auto& k : cases) {
        dialog.n_pag->setText(QString::fromLatin1(k.typed));
        ASSERT_EQ(dialog.firstPageNumber(), k.first) << k.typed;
        Tqr_conta form(session.connection(), accountParams());
        // Has to be set before layout(), which numbers the pages as it builds them.
        form.report().firstPageNumber = dialog.firstPageNumber();
        const report::PageModel model = form.report().layout();
        // Each first digit of the classifier starts a page.
        ASSERT_EQ(model.pages.size(), 2) << k.typed;
        for (int i = 0; i < 2; ++i) {
            // Numbering runs on from the first page: typing 7 gives pages 7 and 8, both in the
            // model and in the printed header.
            EXPECT_EQ(model.pages[i].number, k.first + i) << k.typed;
            const auto header = model.pages[i].bandsNamed(QStringLiteral("QRBand1"));
            ASSERT_EQ(header.size(), 1);
            EXPECT_EQ(header[0].text(QStringLiteral("pagina")), QString::number(k.first + i)) << k.typed;
            EXPECT_EQ(header[0].text(QStringLiteral("titulo")),
                      QStringLiteral("Conta Contabil do Plano de Contas nº 000"));
        }
    }
}

// Returns the first element with that name, or null if there is none. The pointer leads into the
// band's own list, so the band must outlive it.
const report::PlacedElement* elementOf(const report::PlacedBand& band, const QString& name)
{
    for (const report::PlacedElement& e : band.elements)
        if (e.name == name)
            return &e;
    return nullptr;
}

TEST_F(RegisterListingsTest, AccountsDetailByLevel)
{
    insertAccounts();
    Tqr_conta form(session.connection(), accountParams());
    const report::PageModel model = form.report().layout();
    ASSERT_EQ(model.pages.size(), 2);
    const auto first = model.pages[0].bandsNamed(QStringLiteral("detalhes"));
    const auto second = model.pages[1].bandsNamed(QStringLiteral("detalhes"));
    ASSERT_EQ(first.size(), 5);
    ASSERT_EQ(second.size(), 2);

    // Each level moves the description to the right: 8 units per step for the first four levels,
    // from 124 to 148, then 10 more to 158 for the fifth. Only the top level is bold.
    const struct
    {
        int row;
        const char *code, *classifier, *description;
        double position;
        bool bold;
    } cases[] = {
        {0, "0001", "1", "ATIVO", 124, true},
        {1, "0002", "1.1", "CIRCULANTE", 132, false},
        {2, "0003", "1.1.01", "DISPONIVEL", 140, false},
        {3, "0004", "1.1.01.01", "CAIXA", 148, false},
        {4, "0005", "1.1.01.01.0001", "CAIXA GERAL", 158, false},
    };
    for (const auto& k : cases) {
        const report::PlacedBand& band = first[k.row];
        EXPECT_EQ(band.text(QStringLiteral("C_CO")), QString::fromLatin1(k.code));
        EXPECT_EQ(band.text(QStringLiteral("C_CL")), QString::fromLatin1(k.classifier));
        const report::PlacedElement* de = elementOf(band, QStringLiteral("C_DE"));
        ASSERT_NE(de, nullptr);
        EXPECT_EQ(de->text, QString::fromLatin1(k.description));
        // Measured from the band's left edge, so the page margin does not enter into the expected
        // number.
        EXPECT_DOUBLE_EQ(de->rect.left() - band.rect.left(), k.position) << k.code;
        for (const char* name : {"C_CO", "C_CL", "C_DE"})
            EXPECT_EQ(elementOf(band, QString::fromLatin1(name))->bold, k.bold) << k.code << " " << name;
    }

    const report::PlacedBand& taxed = first[4];
    EXPECT_EQ(taxed.text(QStringLiteral("C_SPED_CONTA")), QStringLiteral("1.01.01.01.01"));
    EXPECT_EQ(taxed.text(QStringLiteral("RATEIO")), QStringLiteral("C"));
    EXPECT_EQ(taxed.text(QStringLiteral("OPER")), QStringLiteral("2"));
    EXPECT_EQ(taxed.text(QStringLiteral("PIS_TRIB")), QStringLiteral("49"));
    EXPECT_EQ(taxed.text(QStringLiteral("PIS_ALIQ")), QStringLiteral("1.65"));
    EXPECT_EQ(taxed.text(QStringLiteral("COFINS_TRIB")), QStringLiteral("99"));
    EXPECT_EQ(taxed.text(QStringLiteral("COFINS_ALIQ")), QStringLiteral("7.60"));

    // Second row of the page for digit 2, account 0007. It stores the same tax values as 0005 but
    // has no apportionment.
    const report::PlacedBand& untaxed = second[1];
    EXPECT_EQ(untaxed.text(QStringLiteral("C_CO")), QStringLiteral("0007"));
    EXPECT_EQ(untaxed.text(QStringLiteral("RATEIO")), QString());
    EXPECT_EQ(untaxed.text(QStringLiteral("OPER")), QStringLiteral("2"));
    for (const char* name : {"PIS_TRIB", "PIS_ALIQ", "COFINS_TRIB", "COFINS_ALIQ"})
        EXPECT_EQ(untaxed.text(QString::fromLatin1(name)), QString()) << name;
}

TEST_F(RegisterListingsTest, AccountsOfOneNatureAndUnderAnotherMask)
{
    insertAccounts();
    // Nature 1 leaves 0006 and 0007, which share the first digit 2, so a single page remains.
    Tqr_conta passivo(session.connection(), accountParams(1));
    const report::PageModel model = passivo.report().layout();
    ASSERT_EQ(model.pages.size(), 1);
    const auto rows = model.pages[0].bandsNamed(QStringLiteral("detalhes"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].text(QStringLiteral("C_CO")), QStringLiteral("0006"));
    EXPECT_EQ(rows[1].text(QStringLiteral("C_CO")), QStringLiteral("0007"));

    // The stored classifiers do not fit this mask, so no level can be derived. Account 0006 then
    // prints its full classifier at the base position 124 and without bold, where a fitting mask
    // would cut it to 2 and treat it as top level.
    AccountListingParams other = accountParams(1);
    other.classifierMask = QStringLiteral("9.99.999");
    Tqr_conta whole(session.connection(), other);
    // The model is a temporary that ends with this statement; auto copies the bands out so they
    // can be read afterwards.
    const auto wholeRows = whole.report().layout().pages[0].bandsNamed(QStringLiteral("detalhes"));
    ASSERT_EQ(wholeRows.size(), 2);
    EXPECT_EQ(wholeRows[0].text(QStringLiteral("C_CL")), QStringLiteral("2.0.00.00.0000"));
    const report::PlacedElement* de = elementOf(wholeRows[0], QStringLiteral("C_DE"));
    ASSERT_NE(de, nullptr);
    EXPECT_DOUBLE_EQ(de->rect.left() - wholeRows[0].rect.left(), 124);
    EXPECT_FALSE(de->bold);
}

TEST_F(RegisterListingsTest, SimpleReportPageHeaderAndRows)
{
    insertPlan(session.connection(), {QStringLiteral("000"), QStringLiteral("PLANO PADRAO")});
    Tqr_plano form(session.connection(), {QStringLiteral("EMPRESA TESTE LTDA"), {}, QDate(2024, 3, 5)});
    const report::PageModel model = form.report().layout();
    ASSERT_EQ(model.pages.size(), 1);
    const auto header = model.pages[0].bandsNamed(QStringLiteral("QRBand1"));
    ASSERT_EQ(header.size(), 1);
    EXPECT_EQ(header[0].text(QStringLiteral("empresa")), QStringLiteral("EMPRESA TESTE LTDA"));
    EXPECT_EQ(header[0].text(QStringLiteral("titulo")), QStringLiteral("Plano de Contas"));
    // Day comes before month: 5 March 2024 prints as 05/03/2024.
    EXPECT_EQ(header[0].text(QStringLiteral("emissao")), QStringLiteral("05/03/2024"));
    EXPECT_EQ(header[0].text(QStringLiteral("pagina")), QStringLiteral("1"));
    EXPECT_EQ(header[0].text(QStringLiteral("produtor")), QStringLiteral("Valmora Software"));
    EXPECT_EQ(header[0].text(QStringLiteral("t_PC_CO")), QStringLiteral("CÓDIGO"));
    const auto rows = model.pages[0].bandsNamed(QStringLiteral("detalhes"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].text(QStringLiteral("PC_CO")), QStringLiteral("000"));
    EXPECT_EQ(rows[0].text(QStringLiteral("PC_DE")), QStringLiteral("PLANO PADRAO"));
}

TEST_F(RegisterListingsTest, DialogsAreRegisteredUnderTheMenuClassNames)
{
    // Forms are looked up by string, so the compiler would not notice a renamed class; this check
    // does.
    for (const char* name : {"Tctb_plano", "Tctb_conta", "Tctb_custo", "Tctb_empr1", "Tctb_histo"})
        EXPECT_TRUE(frame::isFormRegistered(QString::fromLatin1(name))) << name;
}

TEST_F(RegisterListingsTest, HistoriesDialogEnablesPrintingOnlyWithARow)
{
    Tctb_histo empty;
    // Called directly, without showing the window. The buttons are set from the table at each
    // activation, which is why the same dialog enables them after a row is inserted and
    // FormActivate runs again.
    empty.FormActivate();
    EXPECT_FALSE(empty.Imprimir->isEnabled());
    EXPECT_FALSE(empty.Visualizar->isEnabled());
    EXPECT_EQ(empty.pagi->text(), QStringLiteral("Imprimindo Página:     0"));
    EXPECT_EQ(empty.tipo_imp->currentText(), QStringLiteral("Impressão Gráfica"));

    insertHistories(1);
    empty.FormActivate();
    EXPECT_TRUE(empty.Imprimir->isEnabled());
    EXPECT_TRUE(empty.Visualizar->isEnabled());
}

// A short folder: the printer route holds at most 30 characters.
class RawPrintFolder
{
public:
    // Qt replaces the six X characters, so the folder path has 14 characters and the route with
    // "/r" added has 16, well under the limit.
    RawPrintFolder()
        : dir(QStringLiteral("/tmp/lstXXXXXX"))
    {
    }
    QTemporaryDir dir;
};

TEST_F(RegisterListingsTest, TextPrintingFromTheDialogCopiesTheSpoolToTheRoute)
{
    insertHistories(53);
    RawPrintFolder folder;
    ASSERT_LE(folder.dir.filePath(QStringLiteral("r")).size(), 30);
    SessionState& s = ::session();
    // The spool file is written in ExeDir. Its name takes the logged-in user, here TESTE, instead
    // of the MARIA of the direct calls.
    s.ExeDir = folder.dir.path();
    s.PrinterMode = QStringLiteral("1");
    s.PrinterRoute = folder.dir.filePath(QStringLiteral("r"));
    s.PageLength = 56;
    s.PageBreakMarker = Marker;
    // Switched on beforehand so that the check at the end proves printing turns it off.
    s.CondensedPrint = true;

    // Must exist before the click, so that the closing message is recorded for the check below.
    dialogs::ScopedRecorder rec;
    Tctb_histo dialog;
    dialog.FormActivate();
    // Entry 0 is graphic printing; entry 1 selects the text route.
    dialog.tipo_imp->setCurrentIndex(1);
    dialog.Imprimir->click();

    const QString spool = folder.dir.filePath(QStringLiteral("CTB_TESTE.003"));
    const QByteArray printed = fileBytes(folder.dir.filePath(QStringLiteral("r")));
    // The route is an ordinary file here, so the copy can be compared with the spool byte for
    // byte.
    EXPECT_EQ(printed, fileBytes(spool));
    EXPECT_TRUE(printed.contains("Pag 0002"));
    EXPECT_TRUE(printed.endsWith("[FF]\r\n"));
    EXPECT_EQ(dialog.pagi->text(), QStringLiteral("Imprimindo Página:     2"));
    EXPECT_FALSE(s.CondensedPrint);
    EXPECT_EQ(rec->texts(), QStringList({QStringLiteral("Fim de impressão.")}));
}

TEST_F(RegisterListingsTest, SpoolFileThatCannotBeWrittenIsReported)
{
    insertHistories(1);
    RawPrintFolder folder;
    SessionState& s = ::session();
    // This subfolder is not created, so opening the spool file fails.
    s.ExeDir = folder.dir.filePath(QStringLiteral("missing"));
    s.PrinterMode = QStringLiteral("1");
    // Lies in the existing folder and could be written. Its absence at the end therefore shows
    // that nothing is copied once the spool has failed.
    s.PrinterRoute = folder.dir.filePath(QStringLiteral("r"));
    s.PageLength = 56;

    dialogs::ScopedRecorder rec;
    Tctb_histo dialog;
    dialog.FormActivate();
    dialog.tipo_imp->setCurrentIndex(1);
    dialog.Imprimir->click();

    // Stops the test unless there is exactly one message, since first() must not be called on an
    // empty list.
    ASSERT_EQ(rec->texts().size(), 1);
    EXPECT_TRUE(rec->texts().first().startsWith(QStringLiteral("Não foi possível gravar o arquivo do relatório")))
        << rec->texts().first().toStdString();
    EXPECT_TRUE(rec->texts().first().contains(QStringLiteral("CTB_TESTE.003")));
    EXPECT_FALSE(QFile::exists(folder.dir.filePath(QStringLiteral("r"))));
}

TEST_F(RegisterListingsTest, AccountsDialogYearExit)
{
    Connection& c = session.connection();
    // The two years differ in what matters here: 2024 has plan 010, 2023 has none. The current
    // plan starts as 000, so a change to 010 can only come from choosing the year.
    insertYear(c, {QStringLiteral("001"), 2024, QStringLiteral("010"), QStringLiteral("FE"), {}});
    insertYear(c, {QStringLiteral("001"), 2023, QString(), QStringLiteral("AB"), {}});
    ::session().CurrentPlan = QStringLiteral("000");

    dialogs::ScopedRecorder rec;
    Tctb_conta dialog;
    dialog.FormActivate();
    EXPECT_FALSE(dialog.Imprimir->isEnabled());
    EXPECT_FALSE(dialog.tipo_imp->isEnabled());
    EXPECT_EQ(dialog.natureza->currentText(), QStringLiteral("<todas>"));
    EXPECT_EQ(dialog.n_pag->value(), 1);

    dialog.Ecodi->setText(QStringLiteral("1999"));
    // Setting the text does not move the focus, so the exit handler is called by hand. For an
    // unknown year it reports the problem, clears the field and leaves printing disabled.
    dialog.EcodiExit();
    EXPECT_EQ(rec->texts(), QStringList({QStringLiteral("Exercício Contabil não encontrado...")}));
    EXPECT_EQ(dialog.Ecodi->text(), QString());
    EXPECT_FALSE(dialog.Visualizar->isEnabled());

    // A closed year is listed too; its plan becomes the current one.
    rec->clear();
    dialog.Ecodi->setText(QStringLiteral("2024"));
    dialog.EcodiExit();
    EXPECT_TRUE(rec->texts().isEmpty());
    EXPECT_EQ(dialog.Eplano->text(), QStringLiteral("010"));
    EXPECT_EQ(::session().CurrentPlan.text(), QStringLiteral("010"));
    EXPECT_TRUE(dialog.Imprimir->isEnabled());
    EXPECT_TRUE(dialog.Visualizar->isEnabled());
    dialog.natureza->setCurrentIndex(2);
    EXPECT_EQ(dialog.reportParams().plan, QStringLiteral("010"));
    EXPECT_EQ(dialog.reportParams().nature, std::optional<int>(2));

    // A year without a plan shows none, so nothing can be printed.
    dialog.Ecodi->setText(QStringLiteral("2023"));
    dialog.EcodiExit();
    EXPECT_EQ(dialog.Eplano->text(), QString());
    EXPECT_FALSE(dialog.Imprimir->isEnabled());
}

TEST_F(RegisterListingsTest, ClosingADialogFreesAndForgetsIt)
{
    // QPointer becomes null when the widget is destroyed, so deletion can be checked without
    // touching freed memory.
    QPointer<QWidget> dialog = frame::createForm(QStringLiteral("Tctb_plano"), &session.main());
    ASSERT_FALSE(dialog.isNull());
    // createForm is followed by an explicit entry in the instance table; without it the final
    // check for a null instance would prove nothing about closing.
    frame::setFormInstance(QStringLiteral("Tctb_plano"), dialog);
    dialog->show();
    dialog->close();
    // Deferred deletion normally waits for the event loop, which does not run here, so the pending
    // delete events are delivered by hand before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(frame::formInstance(QStringLiteral("Tctb_plano")), nullptr);
}

} // namespace
