/*
 * Generates three fiscal files while a second connection commits into their period, and requires
 * the text that undisturbed books give. A builder fills the test database and returns a
 * OneStateCase: how to write the file, what the other desk changes and which totals must agree.
 * The harness generates before, during and after the change. The last file must differ from the
 * first and its totals must still agree, so a change has to reach the file and leave the books
 * consistent. The file whose checks need reference data has its own suite.
 */
#include "statutory/ContribBlocks.h"
#include "statutory/EfdBlocks.h"
#include "statutory/SintegraFile.h"

#include "ContribCrossChecks.h"
#include "ContribFixture.h"
#include "EfdFixture.h"
#include "OneStateHarness.h"
#include "SintegraFixture.h"
#include "SpedCrossChecks.h"
#include "SpedLayoutChecker.h"
#include "support/RefData.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace statutory;
using namespace testsupport;

namespace {

// EFD ICMS/IPI of May, whose books name nothing to complete: the other desk posts an exit to a
// client no other document of the month names (block 0 declares it) and raises the base and ICMS
// of the exit 1.234 (C100, C190 and E110).
OneStateCase efdCase(Connection& c)
{
    insertCompany(c, {QStringLiteral("001"), QStringLiteral("EMPRESA"), QString(), QString()});
    buildEfdBooks(c);
    const EfdParams params = efdParams(c, QStringLiteral("001"), 5);
    const QString file = QStringLiteral("SPED_EFD_0524.TXT");
    // The lambdas run after this function has returned, so they hold params and file by value.
    return {file,
            [params, file](Connection& on, const QString& folder, const StatutoryProgress& progress) {
                // Errors of the run count as problems, so they fail the case even when the totals
                // of the file agree.
                return RunEfdGeneration(on, params, folder, file, progress).errors;
            },
            [](Connection& other) {
                insertEfdExit(other,
                              {QDate(2024, 5, 28),
                               "C-0002",
                               "1.301",
                               200.00,
                               200.00,
                               18,
                               36.00,
                               "01",
                               "5102",
                               "N",
                               "33240512345678000195010010000013011000013011"});
                // 600.00 at 18% is 108.00, as 200.00 gives 36.00 in the exit above: base and tax
                // move together, since the file written after the change goes through the same
                // cross checks.
                other.exec(QStringLiteral("UPDATE CTBSAIDA SET S_VAL=?, S_BDC=?, S_IMD=? WHERE S_EMP=? AND S_NUM=?"),
                           {600.00, 600.00, 108.00, QStringLiteral("001"), QStringLiteral("1.234")});
            },
            [](const QStringList& lines) { return EfdIcmsCrossProblems(lines) + SpedCountProblems(lines); }};
}

// Built afresh for each run and without the connection, so the runs differ only by what the
// database holds.
ContribParams contribMarch()
{
    ContribParams p;
    p.grid = {QStringLiteral("001"),
              QStringLiteral("000"),
              QStringLiteral("000"),
              QDate(2024, 3, 1),
              QDate(2024, 3, 31),
              QStringLiteral("1")};
    p.companyName = QStringLiteral(" EMPRESA TESTE ");
    p.layout = 5;
    p.filing = QStringLiteral("0 - Original");
    p.previousReceipt = QStringLiteral("          ");
    p.activity = QStringLiteral("1 - Prestador de serviços");
    p.method = QStringLiteral("1 - Método de apropriação direta");
    p.contributionType = QStringLiteral("1 - Apuração da Contribuição Exclusivamente a Alíquiota Básica");
    p.municipality = QStringLiteral("3550308");
    p.identity = {QStringLiteral("12345678000195"),
                  QStringLiteral("SP"),
                  QStringLiteral("110042490114"),
                  QStringLiteral("12345678"),
                  0};
    return p;
}

// EFD-Contribuições of March: the other desk enters an invoice of A-0003 with one item and moves
// the item MAT-2 of invoice 000101 to MAT-3 (C170 and 0200). Checked by the validator's rules
// across records, which read the layouts of the reference data.
OneStateCase contribCase(Connection& c)
{
    insertCompany(c, {QStringLiteral("001"), QStringLiteral("EMPRESA"), QString(), QString()});
    buildContribBooks(c);
    buildContribStock(c);
    // Loaded once and copied into the checks below, so the three files are judged by the same
    // layouts. The reference data must be there by now.
    const ContribFieldIndex index = ContribFieldIndex::load(QDir(refDataFolder()).filePath(QStringLiteral("layouts")));
    // An ASSERT would not compile here: it returns without a value, and this function has to
    // return a case.
    EXPECT_FALSE(index.isEmpty());
    const QString file = QStringLiteral("SPED_CONTRIB.TXT");
    return {file,
            [file](Connection& on, const QString& folder, const StatutoryProgress& progress) {
                return RunContribGeneration(on, contribMarch(), folder, file, progress);
            },
            [](Connection& other) {
                const QDate date(2024, 3, 20);
                // Participant A-0003, document 000108 and the date tie this header to the item
                // inserted next; change them in both places.
                insertContribInvoice(other,
                                     "001",
                                     "001",
                                     "0",
                                     "A-0003",
                                     "000108",
                                     date,
                                     date,
                                     "1401",
                                     "100.00",
                                     "0",
                                     QStringLiteral("33240355444333000122550010000001081000001080"));
                insertContribMovement(
                    other, "001", "0", date, "A-0003", QStringLiteral("000108"), "MAT-3", "2", "50", "0", "1102");
                // The document number is compared with its trailing blanks, ten characters in all.
                // M_MAT in the condition leaves other items of the invoice alone.
                other.exec(QStringLiteral("UPDATE ESTMOVIM SET M_MAT=? WHERE M_FOR=? AND M_DOC=? AND M_MAT=?"),
                           {QStringLiteral("MAT-3"),
                            QStringLiteral("A-0001"),
                            QStringLiteral("000101    "),
                            QStringLiteral("MAT-2")});
            },
            [index](const QStringList& lines) {
                return SpedCountProblems(lines) + ContribCheckParticipantDocuments(lines, index) +
                    ContribCheckReferences(lines, index) + ContribCheckInvoiceTotals(lines, index) +
                    ContribCheckContributions(lines, index);
            }};
}

// SINTEGRA's closing record: each count of record 90 is the lines of its type, and type 99 all
// the file's lines.
QStringList sintegraCountProblems(const QStringList& lines)
{
    QHash<QString, int> byType;
    for (const QString& l : lines)
        ++byType[l.left(2)];
    const QStringList closing = lines.filter(QRegularExpression(QStringLiteral("^90")));
    // The code below reads the first closing line, so none or several of them end the check here,
    // with their number as the only problem.
    if (closing.size() != 1)
        return {QStringLiteral("%1 registros 90").arg(closing.size())};
    QStringList problems;
    // After the CNPJ and the registration, pairs of a type and its count of eight digits.
    const QString totals = closing.first().mid(30);
    // Each step takes ten characters: "5000000012" would be type 50 with 12 lines. Blanks after
    // the last pair end the loop, because a type must still have two characters once trimmed, and
    // so does a rest shorter than ten.
    for (int at = 0; at + 10 <= totals.size() && totals.mid(at, 2).trimmed().size() == 2; at += 10) {
        const QString type = totals.mid(at, 2);
        const int count = totals.mid(at + 2, 8).toInt();
        // A type with no lines counts as 0, so a total for records that are not there is reported.
        // Type 99 takes in the closing line itself.
        const int found = type == QLatin1String("99") ? int(lines.size()) : byType.value(type);
        if (count != found)
            problems << QStringLiteral("90 tipo %1: %2, linhas %3").arg(type).arg(count).arg(found);
    }
    // A closing line with blank totals would give the loop nothing to compare and would otherwise
    // pass.
    if (!totals.startsWith(QLatin1String("50")) || !totals.contains(QLatin1String("99")))
        problems << QStringLiteral("90 sem totais: %1").arg(closing.first());
    return problems;
}

// SINTEGRA of March: the other desk enters an exit with an item of P001 and renames the product
// (record 75).
OneStateCase sintegraCase(Connection& c)
{
    buildSintegraBooks(c);
    SintegraIdentity id;
    id.cnpj = QStringLiteral("12.345.678/0001-95");
    id.stateRegistration = QStringLiteral("110042490114");
    id.companyName = QStringLiteral("EMPRESA TESTE LTDA");
    id.city = QStringLiteral("SAO PAULO");
    id.uf = QStringLiteral("SP");
    id.start = QDate(2024, 3, 1);
    id.end = QDate(2024, 3, 31);
    id.street = QStringLiteral("RUA DAS FLORES");
    id.number = QStringLiteral("1");
    id.district = QStringLiteral("CENTRO");
    id.postalCode = QStringLiteral("20040002");
    id.contact = QStringLiteral("CONTADOR");
    id.phone = QStringLiteral("2122223333");
    // The period is taken from the identity, so the two cannot drift apart.
    const SintegraBuildParams params {QStringLiteral("001"), id.start, id.end, true, true};
    const QString file = QStringLiteral("ICMS0324.TXT");
    return {file,
            [params, id, file](Connection& on, const QString& folder, const StatutoryProgress& progress) {
                QStringList problems;
                RunSintegraGeneration(on, params, id, folder, file, progress, &problems);
                return problems;
            },
            [](Connection& other) {
                // 400 at 18% is 72, and the only item is also 400, so document, tax and item still
                // agree in the file written after the change.
                fiscal::ExitDocument x = sintegraExit(QDate(2024, 3, 29), "504", "01");
                x.value = Currency::fromUnits(400);
                x.icmsBase = Currency::fromUnits(400);
                x.icmsRate = Currency::fromUnits(18);
                x.icmsDebited = Currency::fromUnits(72);
                x.customerDocument = QStringLiteral("11.222.333/0001-81");
                x.stateRegistration = QStringLiteral("84.123.456");
                x.customerState = QStringLiteral("RJ");
                x.items = {sintegraItem(0, "P001", "2", "400", "0")};
                fiscal::InsertExitDocumentRows(other, x);
                // Committed together with the new exit: a run that read the products late would
                // show the new name beside the old exits.
                other.exec(QStringLiteral("UPDATE ESTMATER SET M_DE=? WHERE M_CO=?"),
                           {QStringLiteral("PARAFUSO SEXTAVADO 3/8"), QStringLiteral("P001")});
            },
            sintegraCountProblems};
}

// The builder is a plain function pointer because the tables exist before any test has a database;
// the test calls it with its own connection.
struct FiscalFile
{
    const char* name;
    OneStateCase (*build)(Connection&);
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the bytes of
// the struct.
void PrintTo(const FiscalFile& f, std::ostream* os)
{
    *os << f.name;
}

const FiscalFile FiscalFiles[] = {{"EfdIcmsIpi", efdCase}, {"Sintegra", sintegraCase}};
// Its checks read the reference data's layouts.
const FiscalFile RefDataFiscalFiles[] = {{"EfdContribuicoes", contribCase}};

class OneStateFiscal : public ::testing::TestWithParam<FiscalFile>
{
protected:
    TestDatabase db;
};

// Adds nothing to its base: a suite of its own lets it be instantiated with its own table.
class RefDataOneStateFiscal : public OneStateFiscal
{
};

// The file written while the other desk posts an invoice into its period and changes a row it reads
// equals the file of the state before, and its totals agree.
TEST_P(OneStateFiscal, TheFileIsOfTheStateBeforeWhatAnotherDeskPostsMeanwhile)
{
    // The books must be complete before the harness takes over, since its first run gives the text
    // the second is compared with.
    const OneStateCase k = GetParam().build(db.connection());
    expectOneStateWhileAnotherDeskPosts(db.connection(), k);
}

TEST_P(RefDataOneStateFiscal, TheFileIsOfTheStateBeforeWhatAnotherDeskPostsMeanwhile)
{
    // Has to stand before the builder, which already loads the layouts.
    REQUIRE_REFDATA();
    const OneStateCase k = GetParam().build(db.connection());
    expectOneStateWhileAnotherDeskPosts(db.connection(), k);
}

// The names become the end of the test names, so they must be unique within a table and hold only
// letters, digits and underscores.
const auto FiscalName = [](const ::testing::TestParamInfo<FiscalFile>& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Files, OneStateFiscal, ::testing::ValuesIn(FiscalFiles), FiscalName);
INSTANTIATE_TEST_SUITE_P(Files, RefDataOneStateFiscal, ::testing::ValuesIn(RefDataFiscalFiles), FiscalName);

} // namespace
