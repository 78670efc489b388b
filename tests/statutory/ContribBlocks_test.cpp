/*
 * Runs the contribution file generator over a small database of made-up books and checks the text
 * file it writes, record by record and as a whole. Most tests start from one set of March 2024
 * parameters, change a field or some rows, generate the file into a temporary folder and pick
 * lines of one record type out of it. A shared check recomputes the closing counts, so a block
 * that gains or loses a line shows up even where a test looks at something else. A few tests call
 * a single record builder or block writer directly, without a run. The last group reads layouts
 * from a reference folder and holds the generated files, the golden files and hand-made lines
 * against them.
 */
#include "statutory/ContribBlocks.h"

#include "ContribCrossChecks.h"
#include "ContribFixture.h"
#include "SpedLayoutChecker.h"
#include "support/Files.h"
#include "support/RefData.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace statutory;
using namespace testsupport;

namespace {

const QString Golden = QStringLiteral(STATUTORY_GOLDEN_DIR "/SPED_CONTRIB_0324.TXT");

// GoogleTest builds a new object of this class for each test, so the database and the output
// folder start fresh and a test may delete or update rows without affecting another. Within one
// test the changes stay, and later runs see them.
class ContribBlocks : public ::testing::Test
{
protected:
    // The books and the stock go into the same connection as the company row, so a run finds all
    // of them together. Tests that need the cross-record cases add those themselves.
    void SetUp() override
    {
        insertCompany(c(), {QStringLiteral("001"), QStringLiteral("EMPRESA"), QString(), QString()});
        buildContribBooks(c());
        buildContribStock(c());
    }

    Connection& c() { return db.connection(); }

    // The baseline the tests vary. It returns a new value on each call, so changing one copy
    // leaves the next call as it was. The direct method chosen here means no 0111 record; tests
    // that want one replace the method.
    static ContribParams march()
    {
        ContribParams p;
        p.grid = {QStringLiteral("001"),
                  QStringLiteral("000"),
                  QStringLiteral("000"),
                  QDate(2024, 3, 1),
                  QDate(2024, 3, 31),
                  QStringLiteral("1")};
        // The spaces around the name are deliberate: the expected records carry "EMPRESA TESTE"
        // without them, so the padding checks that the writer trims.
        p.companyName = QStringLiteral(" EMPRESA TESTE ");
        p.layout = 5;
        p.filing = QStringLiteral("0 - Original");
        // Ten blanks must come out as an empty field, the same as an empty text does; the 0000
        // test covers both.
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

    QString path() const { return QDir(out.path()).filePath(QStringLiteral("SPED_CONTRIBUICOES.TXT")); }

    // Generates one file and returns its lines. Each call writes the same file name, so a test
    // that compares two runs has to keep the returned lines. The problems the generation returns
    // are dropped here; a test that wants them calls the generator itself.
    QStringList run(const ContribParams& p, QStringList* captions = nullptr)
    {
        StatutoryProgress progress;
        // The pointer is captured by value and tested inside, so callers with no interest in
        // captions can leave it null. Captions are appended, so a list used for two runs must be
        // cleared between them.
        progress.guide = [captions](const QString& text) {
            if (captions)
                captions->append(text);
        };
        RunContribGeneration(c(), p, out.path(), QStringLiteral("SPED_CONTRIB.TXT"), progress);
        return statutoryFileLines(QDir(out.path()).filePath(QStringLiteral("SPED_CONTRIB.TXT")));
    }

    static QStringList ofType(const QStringList& lines, const char* type) { return contribLinesOfType(lines, type); }

    // Every closing count recomputed from the lines: each x990 from its block's opening record
    // (block 0: from 0000) to itself; each 9900 line against the lines of its type, every type
    // listed once, 9900 counting itself; 9990 the 9900 lines plus 3; 9999 the file's lines.
    static void expectClosingCounts(const QStringList& lines)
    {
        // Starting at index 0 makes block 0 count from 0000 rather than from 0001, which is why
        // 0001 is left out of the openings below.
        int open = 0;
        int openings = 1; // block 0 opens with 0000
        int closings = 0;
        QMap<QString, int> types;
        QMap<QString, int> listed;
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList f = spedFields(lines[i]);
            const QString type = f.value(0);
            ++types[type];
            // Remembers where the current block began. With A001 at index 20 and A990 at index 22,
            // the count expected in A990 is 22 - 20 + 1 = 3, both ends included.
            if (type.endsWith(QLatin1String("001")) && type != QLatin1String("0001")) {
                open = i;
                ++openings;
            }
            // 9990 is left out because its count also takes in 9999, the line after it; it gets
            // its own check at the end.
            if (type.endsWith(QLatin1String("990")) && type != QLatin1String("9990")) {
                EXPECT_EQ(f.value(1), QString::number(i - open + 1)) << lines[i].toStdString();
                ++closings;
            }
            if (type == QLatin1String("9900")) {
                // A type listed twice would overwrite its first count in the map and could hide a
                // wrong one, so the repeat is reported before the value is stored.
                EXPECT_FALSE(listed.contains(f.value(1))) << lines[i].toStdString();
                listed[f.value(1)] = f.value(2).toInt();
            }
        }
        EXPECT_EQ(closings + 1, openings); // block 9 closes with 9990
        // QMap returns its keys sorted, so this compares which types are listed and not their
        // order. It catches a 9900 line for a type the file lacks as well as a type with no 9900
        // line.
        EXPECT_EQ(listed.keys(), types.keys());
        for (auto it = types.cbegin(); it != types.cend(); ++it)
            EXPECT_EQ(listed.value(it.key()), it.value()) << it.key().toStdString();
        // Guards the index in the next check. A failed ASSERT leaves this helper only, so the
        // calling test carries on.
        ASSERT_GE(lines.size(), 2);
        // The three lines besides the 9900 ones are 9001, 9990 itself and 9999. With forty 9900
        // lines the record must read |9990|43|.
        EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("|9990|%1|").arg(types.value(QStringLiteral("9900")) + 3));
        EXPECT_EQ(lines.last(), QStringLiteral("|9999|%1|").arg(lines.size()));
    }

    // The identity and period of a case: the company's profit regime and the month.
    static ContribParams withRegime(int regime, const QDate& month = QDate(2024, 3, 1))
    {
        ContribParams p = march();
        p.identity.ContribProfitRegime = regime;
        p.grid.start = month;
        // Gives the last day of the month whatever its length: 1 June plus a month is 1 July, less
        // a day is 30 June. This holds only when the month is passed as its first day.
        p.grid.end = month.addMonths(1).addDays(-1);
        return p;
    }

    TestDatabase db;
    // The folder and the files in it are removed when the test object is destroyed, so nothing
    // generated outlives the test.
    QTemporaryDir out;
};

} // namespace

// The complete files of the fixture with its cross-record cases, byte for byte: March under regime 0
// and under regime 1, and June, which has nothing to declare.
TEST_F(ContribBlocks, TheGoldenFiles)
{
    struct Case
    {
        const char* golden;
        int regime;
        QDate month;
        // A hex escape in a C++ string runs on until a character that is no hex digit. Here O
        // follows each escape and ends it; a letter from A to F in that place would be swallowed
        // and need a split literal.
        const char* accented; // a text of the file, as windows-1252 writes it
    } cases[] = {{"SPED_CONTRIB_0324.TXT", 0, QDate(2024, 3, 1), "DEPRECIA\xC7\xC3O 1|||\r\n"},
                 {"SPED_CONTRIB_0324_R1.TXT", 1, QDate(2024, 3, 1), "RECEITA DE SERVI\xC7OS B|||\r\n"},
                 {"SPED_CONTRIB_0624.TXT", 0, QDate(2024, 6, 1), "|0140||EMPRESA TESTE|"}};
    // Called once before the loop, since the rows stay in the database for the three runs.
    buildContribCrossRecordCases(c());
    for (const Case& k : cases) {
        const QString golden = QStringLiteral(STATUTORY_GOLDEN_DIR "/") + QString::fromLatin1(k.golden);
        const QStringList lines = run(withRegime(k.regime, k.month));
        // Compared as lines first because a failure then shows which line differs. The byte
        // comparison below adds what lines hide, such as line ends and encoding.
        EXPECT_EQ(lines, statutoryFileLines(golden)) << k.golden;
        const QByteArray bytes = fileBytes(golden);
        // Stops on a missing or empty golden file, before its bytes are used as the measure for
        // the output.
        ASSERT_FALSE(bytes.isEmpty()) << k.golden;
        EXPECT_EQ(fileBytes(QDir(out.path()).filePath(QStringLiteral("SPED_CONTRIB.TXT"))), bytes) << k.golden;
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
        // In UTF-8 the accented letters would take two bytes each, so finding this one-byte form
        // shows the encoding of the golden file, and through the comparison above that of the
        // output.
        EXPECT_TRUE(bytes.contains(k.accented)) << k.golden;
        expectClosingCounts(lines);
    }
}

// Each step shows its caption as it begins; 0120, C170 and the skipped steps show none.
TEST_F(ContribBlocks, CaptionsInOrder)
{
    QStringList captions;
    run(march(), &captions);
    // This is the order in which the steps run, not the order of the lines in the file: 0150,
    // 0200, 0500 and 0990 come after block 1 here but stand in block 0 when the file is read.
    const QStringList expected = {
        "REGISTRO TIPO 0000 (abertura do arquivo digital)",
        "REGISTRO TIPO 0001 (Abertura do Bloco 0)",
        "REGISTRO TIPO 0100 (Dados do Contabilista)",
        "REGISTRO TIPO 0110 (Regimes de apuração da contr social e de apropriação de credito)",
        "REGISTRO TIPO 0111  Tabela de Receita Bruta Mensal Para Fins de Rateio de Créditos Comuns)",
        "REGISTRO TIPO 0140 (Tabela de Cadastro de Estabelecimento)",
        "REGISTRO TIPO A001 (Abertura do Bloco A)",
        "REGISTRO TIPO A010 (Identificação do Estabelecimento)",
        "REGISTRO TIPO A990 (Encerramento do Bloco A)",
        "REGISTRO TIPO C001 (Abertura do Bloco C)",
        "REGISTRO TIPO C010 (Identificação do Estabelecimento)",
        "REGISTRO TIPO C100 ()",
        "REGISTRO TIPO C990 (Encerramento do Bloco C)",
        "REGISTRO TIPO D001 (Abertura do Bloco D)",
        "REGISTRO TIPO D990 (Encerramento do Bloco D)",
        "REGISTRO TIPO F001 (Abertura do Bloco F)",
        "REGISTRO TIPO F010 (Identificação do Estabelecimento)",
        "REGISTRO TIPO F100 ()",
        "REGISTRO TIPO F120 ()",
        "REGISTRO TIPO F990 (Encerramento do Bloco F)",
        "REGISTRO TIPO M001 (Abertura do Bloco M)",
        "REGISTRO TIPO M100 ",
        "REGISTRO TIPO M105 ",
        "REGISTRO TIPO M200 (Consolidação da Contribuição PIS)",
        "REGISTRO TIPO M210 (Detalhamento da Contribuição PIS)",
        "REGISTRO TIPO M400 (Receitas Isentas - PIS)",
        "REGISTRO TIPO M500 ",
        "REGISTRO TIPO M505 ",
        "REGISTRO TIPO M600 (Consolidação da Contribuição COFINS)",
        "REGISTRO TIPO M610 (Detalhamento da Contribuição COFINS)",
        "REGISTRO TIPO M800 (Receitas Isentas - COFINS)",
        "REGISTRO TIPO M990 (Encerramento do Bloco M)",
        "REGISTRO TIPO P990 (Encerramento do Bloco M)",
        "REGISTRO TIPO 1001 (Abertura do Bloco 1)",
        "REGISTRO TIPO 1990 (Encerramento do Bloco 1)",
        // Block 0's lists are made from what the blocks before named, and go first in the file.
        "REGISTRO TIPO 0150 (Tabela de Cadastro do Participante)",
        "REGISTRO TIPO 0200 ( Tabela de Identificação do Item)",
        "REGISTRO TIPO 0500 (Plano de Contas Contábeis)",
        "REGISTRO TIPO 0990 (Encerramento do Bloco 0)",
        "REGISTRO TIPO 9001 (Abertura do Bloco 9)",
        "REGISTRO TIPO 9900 (Registros do Arquivo)",
    };
    EXPECT_EQ(captions, expected);

    ContribParams skip = march();
    skip.skipPartners = true;
    // The list still holds the first run's captions, and the run appends to it, so without this
    // the size check at the end would count both.
    captions.clear();
    run(skip, &captions);
    for (const char* gone : {"REGISTRO TIPO 0150 (Tabela de Cadastro do Participante)",
                             "REGISTRO TIPO 0200 ( Tabela de Identificação do Item)",
                             "REGISTRO TIPO A010 (Identificação do Estabelecimento)",
                             "REGISTRO TIPO C100 ()"})
        EXPECT_FALSE(captions.contains(QString::fromUtf8(gone))) << gone;
    // Four of the five lost captions are named above. The fifth is that of C010, since block C is
    // left with its opening and closing records only.
    EXPECT_EQ(captions.size(), expected.size() - 5);
}

TEST_F(ContribBlocks, Record0000ByLayoutFilingAndReceipt)
{
    // The layout is an index from 0, written as the index plus one in three digits: 5 gives 006, 0
    // gives 001, 3 gives 004. The filing text gives only its leading digit, and the receipt is
    // trimmed, so " 1234567890 " fills its field and ten blanks leave it empty.
    struct Case
    {
        int layout;
        const char* filing;
        const char* receipt;
        const char* expected;
    } cases[] = {
        {5,
         "0 - Original",
         "          ",
         "|0000|006|0|0||01032024|31032024|EMPRESA TESTE|12345678000195|SP|3550308||00|1|"},
        {0, "0 - Original", "", "|0000|001|0|0||01032024|31032024|EMPRESA TESTE|12345678000195|SP|3550308||00|1|"},
        {3,
         "1 - Retificadora",
         " 1234567890 ",
         "|0000|004|1|0|1234567890|01032024|31032024|EMPRESA TESTE|12345678000195|SP|3550308||00|1|"},
    };
    for (const Case& k : cases) {
        ContribParams p = march();
        p.layout = k.layout;
        p.filing = QString::fromUtf8(k.filing);
        p.previousReceipt = QString::fromUtf8(k.receipt);
        // The record is built from the parameters alone, so no file is generated and a failure
        // here points at the builder and not at the run.
        EXPECT_EQ(SpedRecord(ContribRecord0000(p)), QString::fromUtf8(k.expected));
    }
}

TEST_F(ContribBlocks, Record0110TakesTheCumulativeRegimeFromTheCompany)
{
    // With profit regime 0 the first field is the incidence chosen in the grid, "1" or "3". With
    // regime 2 the choice "1" is overridden and the field becomes 2. The second field is the
    // leading digit of the method text.
    struct Case
    {
        int profitRegime;
        const char* incidence;
        const char* expected;
    } cases[] = {{0, "1", "|0110|1|2|1||"}, {0, "3", "|0110|3|2|1||"}, {2, "1", "|0110|2|2|1||"}};
    for (const Case& k : cases) {
        ContribParams p = march();
        p.identity.ContribProfitRegime = k.profitRegime;
        p.grid.regime = QString::fromLatin1(k.incidence);
        p.method = QStringLiteral("2 - Método de rateio proporcional (Receita Bruta)");
        EXPECT_EQ(SpedRecord(ContribRecord0110(p)), QString::fromLatin1(k.expected));
    }
}

// 0111 with the proportional method only: taxable (a rate above 0) and the rest of the F100 rows.
TEST_F(ContribBlocks, Record0111ForTheProportionalMethodOnly)
{
    ContribParams p = march();
    // The baseline uses the direct method, so the same books must give no 0111 at all.
    EXPECT_TRUE(ofType(run(p), "0111").isEmpty());
    p.method = QStringLiteral("2 - Método de rateio proporcional (Receita Bruta)");
    const QStringList lines = run(p);
    // 9,500.00 + 2,000.00 + 123.45 + 10.00 taxed; 800.00 without rates.
    EXPECT_EQ(ofType(lines, "0111"), QStringList {QStringLiteral("|0111|11633,45|0,00|0,00|800,00|12433,45|")});
    // Index 4 puts the record right after 0000, 0001, 0100 and 0110. A line with the right sums in
    // another place would pass the check above but fail this one.
    EXPECT_EQ(lines.indexOf(QStringLiteral("|0111|11633,45|0,00|0,00|800,00|12433,45|")), 4);
    expectClosingCounts(lines);

    // A month with nothing: 0111 with zero sums, and 0120 "04".
    p.grid.start = QDate(2024, 6, 1);
    // Only the period changes; the proportional method set earlier stays, and that is why 0111
    // still appears in an empty month.
    p.grid.end = QDate(2024, 6, 30);
    const QStringList empty = run(p);
    EXPECT_EQ(ofType(empty, "0111"), QStringList {QStringLiteral("|0111|0,00|0,00|0,00|0,00|0,00|")});
    EXPECT_EQ(ofType(empty, "0120"), QStringList {QStringLiteral("|0120|062024|04|")});
    // Comparing the first seven lines whole fixes the order 0110, 0111, 0120, 0140 and shows that
    // nothing comes in between.
    EXPECT_EQ(empty.mid(0, 7),
              (QStringList {QStringLiteral("|0000|006|0|0||01062024|30062024|EMPRESA TESTE|12345678000195|SP|3550308||"
                                           "00|1|"),
                            QStringLiteral("|0001|0|"),
                            QStringLiteral("|0100|CONTADOR TESTE|12345678909|SP123456|11222333000181||||||||||"),
                            QStringLiteral("|0110|1|2|1||"),
                            QStringLiteral("|0111|0,00|0,00|0,00|0,00|0,00|"),
                            QStringLiteral("|0120|062024|04|"),
                            QStringLiteral("|0140||EMPRESA TESTE|12345678000195|SP|110042490114|3550308|12345678||")}));
    // Eight lines in a row for four blocks: each empty block has an opening record with 1 and a
    // closing count of 2, with no identification record between them.
    EXPECT_EQ(
        empty.mid(empty.indexOf(QStringLiteral("|A001|1|")), 8),
        (QStringList {"|A001|1|", "|A990|2|", "|C001|1|", "|C990|2|", "|D001|1|", "|D990|2|", "|F001|1|", "|F990|2|"}));
    expectClosingCounts(empty);
}

// A month whose invoices are all of the next month's entry keeps its invoices; one without any
// revenue, invoice or credit declares nothing.
TEST_F(ContribBlocks, Record0120OnlyWhenTheMonthHasNothingToDeclare)
{
    // March has revenue and invoices, so the record must be absent; this is the counterpart of the
    // May run below.
    EXPECT_TRUE(ofType(run(march()), "0120").isEmpty());
    ContribParams p = march();
    p.grid.start = QDate(2024, 5, 1);
    p.grid.end = QDate(2024, 5, 31);
    // The period is written as month and year, so May 2024 becomes 052024.
    EXPECT_EQ(ofType(run(p), "0120"), QStringList {QStringLiteral("|0120|052024|04|")});
}

// Under SkipContribPartnerRecords: no 0150, no 0200, blocks A and C empty.
TEST_F(ContribBlocks, ACompanyWithoutPartnerRecords)
{
    ContribParams p = march();
    p.skipPartners = true;
    const QStringList lines = run(p);
    EXPECT_TRUE(ofType(lines, "0150").isEmpty());
    EXPECT_TRUE(ofType(lines, "0200").isEmpty());
    // 0500 still lists the accounts of F100, F120 and block M: fourteen.
    EXPECT_EQ(ofType(lines, "0500").size(), 14);
    // The count adds up from the lines left in block 0: 0000, 0001, 0100, 0110 and 0140 make five,
    // the fourteen 0500 lines make nineteen, and 0990 counts itself as the twentieth.
    EXPECT_EQ(ofType(lines, "0990"), QStringList {QStringLiteral("|0990|20|")});
    const qsizetype a = lines.indexOf(QStringLiteral("|A001|1|"));
    // indexOf returns -1 when the line is missing. Stopping here gives a clear failure in place of
    // a comparison against the wrong slice of the file.
    ASSERT_GT(a, 0);
    EXPECT_EQ(lines.mid(a, 6), (QStringList {"|A001|1|", "|A990|2|", "|C001|1|", "|C990|2|", "|D001|1|", "|D990|2|"}));
    // Skipping the partner records leaves block F alone: the same five lines as in a normal March
    // run.
    EXPECT_EQ(ofType(lines, "F100").size(), 5);
    expectClosingCounts(lines);
}

// Block A: identification only, when the NFs grid has a first row.
TEST_F(ContribBlocks, BlockAWithAndWithoutInvoices)
{
    // The three lines are A001, the identification record A010 and A990.
    EXPECT_EQ(ofType(run(march()), "A990"), QStringList {QStringLiteral("|A990|3|")});
    // Emptying the invoice table takes away the source of both block A's identification and block
    // C, so the two must fall back to their two-line form together.
    c().exec(QStringLiteral("DELETE FROM ESTENTRA"));
    const QStringList lines = run(march());
    const qsizetype a = lines.indexOf(QStringLiteral("|A001|1|"));
    ASSERT_GT(a, 0);
    EXPECT_EQ(lines.mid(a, 4), (QStringList {"|A001|1|", "|A990|2|", "|C001|1|", "|C990|2|"}));
    // Without invoices no record names a supplier or an item, so block 0 lists none.
    EXPECT_TRUE(ofType(lines, "0150").isEmpty());
    EXPECT_TRUE(ofType(lines, "0200").isEmpty());
}

TEST_F(ContribBlocks, C100AmountsFromTheGridTexts)
{
    // The row holds the grid's texts with a decimal point, while the record writes amounts with a
    // comma. The value is in column 2 and the discount in column 7; both are changed further down.
    QStringList row {"000900",
                     "1401",
                     "100.00",
                     "A-0001",
                     ContribKey1,
                     "01/03/2024",
                     "02/03/2024",
                     "10.00",
                     "1.65",
                     "7.60",
                     "1.65",
                     "7.60"};
    // Without items: the goods (VL_MERC) are the invoice's value, the document (VL_DOC) that less
    // the discount, the contributions the invoice's own.
    QStringList f = ContribRecordC100(row);
    // Checked first because the lines below index into the list. Index 0 is the record type, so
    // f[11] is the document value, f[13] the discount, f[15] the goods, f[25] the PIS and f[26]
    // the Cofins.
    ASSERT_EQ(f.size(), 29);
    EXPECT_EQ(f[11], QStringLiteral("90,00"));
    EXPECT_EQ(f[13], QStringLiteral("10,00"));
    EXPECT_EQ(f[15], QStringLiteral("100,00"));
    EXPECT_EQ(f[25], QStringLiteral("1,65"));
    EXPECT_EQ(f[26], QStringLiteral("7,60"));
    // With items: the goods and the contributions are what the C170 lines add up to.
    ContribItemTotals items;
    // Each call adds an item's value, its two rates and its two contributions: 1.65% of 80.00 is
    // 1.32 and 7.60% is 6.08. Both items together give goods of 200.00, PIS of 3.30 and Cofins of
    // 15.20.
    items.add({money("80.00"), money("1.65"), money("7.60"), money("1.32"), money("6.08")});
    items.add({money("120.00"), money("1.65"), money("7.60"), money("1.98"), money("9.12")});
    f = ContribRecordC100(row, items);
    // The item total of 200.00 replaces the 100.00 of the row, and the discount still comes from
    // the row, so the document value is 200.00 - 10.00 = 190,00.
    EXPECT_EQ(f[11], QStringLiteral("190,00"));
    EXPECT_EQ(f[13], QStringLiteral("10,00"));
    EXPECT_EQ(f[15], QStringLiteral("200,00"));
    EXPECT_EQ(f[25], QStringLiteral("3,30"));
    EXPECT_EQ(f[26], QStringLiteral("15,20"));
    // A zero discount is written as 0,00 and not left blank, and the document value then equals
    // the goods.
    row[7] = QStringLiteral("0.00");
    f = ContribRecordC100(row);
    EXPECT_EQ(f[13], QStringLiteral("0,00"));
    EXPECT_EQ(f[11], QStringLiteral("100,00"));
    EXPECT_EQ(f[15], QStringLiteral("100,00"));
    // A text that is no number ends the run.
    row[2] = QStringLiteral("abc");
    EXPECT_THROW(ContribRecordC100(row), ContribAmountError);
}

// The items of an invoice: its movements by entry date, supplier and number (stored padded or
// not), the CFOP by its equivalent for entries, else as stored.
TEST_F(ContribBlocks, C170LinesOfEachInvoice)
{
    const QStringList lines = run(march());
    const QStringList items = ofType(lines, "C170");
    // Invoice 000101 has two items, 000102 and 000103 one each. The size is asserted because the
    // next lines index into the list.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(spedFields(items[0]).value(10), QStringLiteral("1403")); // equivalent
    EXPECT_EQ(spedFields(items[1]).value(10), QStringLiteral("1556")); // blank equivalent
    EXPECT_EQ(spedFields(items[2]).value(10), QStringLiteral("2102")); // an exit's equivalent only
    // The same stored code gives two results: as an entry ("E") it becomes its equivalent 1403, as
    // an exit ("S") it stays 1102.
    EXPECT_EQ(TranslateNature(c(), QStringLiteral("1102"), QStringLiteral("E")), QStringLiteral("1403"));
    EXPECT_EQ(TranslateNature(c(), QStringLiteral("1102"), QStringLiteral("S")), QStringLiteral("1102"));
    EXPECT_EQ(TranslateNature(c(), QStringLiteral("5405"), QStringLiteral("E")), QStringLiteral("5405"));
    // 000105 has no movement: its C100 is followed by the next C100.
    const qsizetype c105 = lines.indexOf(QRegularExpression(QStringLiteral("^\\|C100\\|.*\\|000105\\|.*$")));
    // Rules out -1 as well as the first line, so that the index plus one below refers to the line
    // after the right C100.
    ASSERT_GT(c105, 0);
    EXPECT_TRUE(lines[c105 + 1].startsWith(QStringLiteral("|C100|")));

    // A number of the column's full width, stored as such.
    c().exec(QStringLiteral("UPDATE ESTENTRA SET D_DOC=? WHERE D_DOC=? OR D_DOC=?"),
             {QStringLiteral("0000001020"), QStringLiteral("000102"), QStringLiteral("000102    ")});
    // The movements must get the same new number as the invoice, because the number is part of
    // what ties them together. If only the invoice were changed, its item would disappear from the
    // file.
    c().exec(QStringLiteral("UPDATE ESTMOVIM SET M_DOC=? WHERE M_DOC=?"),
             {QStringLiteral("0000001020"), QStringLiteral("000102")});
    const QStringList wide = run(march());
    // C170 does not carry the invoice number, so the item lines must be identical to those of the
    // first run, order included.
    EXPECT_EQ(ofType(wide, "C170"), items);
    EXPECT_EQ(ofType(wide, "C100").size(), 4);
}

// The movements are read once for the month in the invoices' order: an invoice whose movements are
// stored some padded and some not gets them all, in material order, and two invoices entered the
// same day by one supplier each get their own.
TEST_F(ContribBlocks, C170FromOneOrderedReadOfTheMovements)
{
    // Adds a movement to an invoice that already has two, with its number stored without padding.
    // MAT-0 sorts before the existing materials, so it must take item number 1 and push MAT-1 and
    // MAT-2 to 2 and 3.
    insertContribMovement(
        c(), "001", "0", QDate(2024, 3, 2), "A-0001", QStringLiteral("000101"), "MAT-0", "1", "2.00", "0", "1102");
    insertContribInvoice(c(),
                         "001",
                         "001",
                         "0",
                         "A-0001",
                         "000100",
                         QDate(2024, 3, 2),
                         QDate(2024, 3, 2),
                         "1401",
                         "7.00",
                         "0",
                         ContribKey2);
    // This movement has the same date and supplier as those of 000101 and differs in the number,
    // so only the number can keep it from landing under the wrong invoice.
    insertContribMovement(
        c(), "001", "0", QDate(2024, 3, 2), "A-0001", QStringLiteral("000100"), "MAT-3", "7", "1.00", "0", "1102");
    const QStringList lines = run(march());
    // Flattens the file to invoice numbers, each followed by its items as "sequence material", so
    // one comparison covers which items belong to which invoice and in what order.
    QStringList items;
    for (const QString& line : lines) {
        const QStringList f = spedFields(line);
        if (f.value(0) == QLatin1String("C100"))
            items.append(f.value(7));
        else if (f.value(0) == QLatin1String("C170"))
            items.append(f.value(1) + QLatin1Char(' ') + f.value(2));
    }
    // The item number restarts at 1 for each invoice. 000105 stands before 000103 and has no
    // items, so the invoices do not simply follow their numbers, and an invoice without movements
    // must not take those of the next.
    EXPECT_EQ(items,
              (QStringList {"000100",
                            "1 MAT-3",
                            "000101",
                            "1 MAT-0",
                            "2 MAT-1",
                            "3 MAT-2",
                            "000102",
                            "1 MAT-3",
                            "000105",
                            "000103",
                            "1 MAT-1"}));
    expectClosingCounts(lines);
    // A second run on the same connection reads the movements the same way, and the run leaves
    // nothing behind on the connection (SQLite sorts them apart in a temporary table of the run).
    EXPECT_EQ(run(march()), lines);
    // sqlite_temp_master is SQLite's own catalogue of a connection's temporary tables, hence the
    // test for the dialect. A count of 0 means that the run's table was dropped.
    if (c().dialect() == Dialect::Sqlite) {
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master")).toInt(), 0);
    }
}

TEST_F(ContribBlocks, BlockDIsAlwaysEmpty)
{
    // Block D is written on its own through a bare writer, opened before and finished after. It
    // receives neither the books nor the parameters, so its two lines cannot depend on them.
    StatutoryFileWriter writer(out.path(), QStringLiteral("D.TXT"));
    writer.open();
    WriteContribBlockD(writer);
    writer.finish();
    EXPECT_EQ(statutoryFileLines(QDir(out.path()).filePath(QStringLiteral("D.TXT"))),
              (QStringList {"|D001|1|", "|D990|2|"}));
}

// F100 writes a zero rate as an amount and a zero value as "0"; F120 never without F100.
TEST_F(ContribBlocks, BlockFByTheF100Grid)
{
    const QStringList f100 = ofType(run(march()), "F100");
    ASSERT_EQ(f100.size(), 5);
    // The third line is the revenue of 800.00 without rates. Field 8 is the rate, and fields 9 and
    // 13 are contribution values; the two kinds of zero are written differently on purpose.
    const QStringList exempt = spedFields(f100[2]);
    EXPECT_EQ(exempt.value(8), QStringLiteral("0,00"));
    EXPECT_EQ(exempt.value(9), QStringLiteral("0"));
    EXPECT_EQ(exempt.value(13), QStringLiteral("0"));

    // Revenue but no depreciation: F001, F010, the F100 lines and F990.
    c().exec(QStringLiteral("DELETE FROM CTBSALD2 WHERE S_CON LIKE '42%'"));
    // The balances of the depreciation accounts are gone, so F990 counts F001, F010, five F100
    // lines and itself: 8.
    QStringList lines = run(march());
    EXPECT_TRUE(ofType(lines, "F120").isEmpty());
    EXPECT_EQ(ofType(lines, "F990"), QStringList {QStringLiteral("|F990|8|")});

    // Depreciation but no revenue: the block is empty.
    c().exec(QStringLiteral("DELETE FROM CTBSALD2 WHERE S_CON LIKE '31%'"));
    // Puts a depreciation of 1000.00 back, since the first DELETE removed those balances. Without
    // it the books would hold neither kind of entry, and an empty block would not show that F120
    // depends on F100.
    insertContribMarch(c(), QStringLiteral("4201"), money("1000.00"), Currency());
    lines = run(march());
    EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("|F001|1|")), 2), (QStringList {"|F001|1|", "|F990|2|"}));
    expectClosingCounts(lines);
}

// Block I for regime 1 only, between blocks F and M; the cumulative forms of block M for any regime
// but 0.
TEST_F(ContribBlocks, BlocksByProfitRegime)
{
    struct Case
    {
        int regime;
        bool blockI;
        // The codes of one record type are joined with a blank in file order, and the same text is
        // expected for M210 and for M610.
        const char* codes; // of M210 and M610, CST "01" then "02"
        int exempt;        // M400/M410 pairs
        int credits;       // M500 lines
    } cases[] = {{0, false, "01 02", 2, 1}, {1, true, "51 52", 0, 0}, {2, false, "51 52", 0, 0}};
    for (const Case& k : cases) {
        const QStringList lines = run(withRegime(k.regime));
        // Sixteen lines: F001, F010, five F100, eight F120 and F990. The position of this line
        // serves as the anchor for what must follow block F.
        const qsizetype f990 = lines.indexOf(QStringLiteral("|F990|16|"));
        ASSERT_GT(f990, 0);
        if (k.blockI)
            EXPECT_EQ(lines.mid(f990 + 1, 3), (QStringList {"|I001|1|", "|I990|2|", "|M001|0|"}));
        else
            EXPECT_EQ(lines.value(f990 + 1), QStringLiteral("|M001|0|")) << k.regime;
        EXPECT_EQ(ofType(lines, "I001").size(), k.blockI ? 1 : 0) << k.regime;
        EXPECT_EQ(lines.contains(QStringLiteral("|9900|I001|1|")), k.blockI) << k.regime;
        EXPECT_EQ(lines.contains(QStringLiteral("|9900|I990|1|")), k.blockI) << k.regime;
        EXPECT_EQ(ofType(lines, "0110").value(0), k.regime ? QStringLiteral("|0110|2|1|1||") : "|0110|1|1|1||");
        QStringList codes;
        for (const char* type : {"M210", "M610"}) {
            QStringList found;
            for (const QString& line : ofType(lines, type))
                found.append(spedFields(line).value(1));
            codes.append(found.join(QLatin1Char(' ')));
        }
        // Expects two equal entries, one for M210 and one for M610, so PIS and Cofins must use the
        // same codes under a given regime.
        EXPECT_EQ(codes, QStringList(2, QString::fromLatin1(k.codes))) << k.regime;
        EXPECT_EQ(ofType(lines, "M400").size(), k.exempt) << k.regime;
        EXPECT_EQ(ofType(lines, "M410").size(), k.exempt) << k.regime;
        EXPECT_EQ(ofType(lines, "M500").size(), k.credits) << k.regime;
        EXPECT_EQ(ofType(lines, "M505").size(), 2 * k.credits) << k.regime;
        // Unlike M400 and M410, the M800 and M810 records are expected under each of the three
        // regimes, so this count is a constant and not a column of the table.
        EXPECT_EQ(ofType(lines, "M800").size(), 2) << k.regime;
        EXPECT_EQ(ofType(lines, "M810").size(), 2) << k.regime;
        EXPECT_EQ(ofType(lines, "M605").value(0),
                  k.regime ? QStringLiteral("|M605|12|585601|549,51|") : "|M605|08|585601|489,51|");
        expectClosingCounts(lines);
    }
}

// Without a stock account carrying a PIS rate, rec5 is 0: no M100 and no M105, though the fixed
// assets have a PIS credit; the Cofins credits keep M500 and M505.
TEST_F(ContribBlocks, NoStockPisRateMeansNoPisCreditRecords)
{
    // Clears the PIS rate on the accounts of this type only. The Cofins side is left as it was,
    // which lets the test show that the two credits are decided separately.
    c().exec(QStringLiteral("UPDATE CTBCONTA SET C_AL1=0 WHERE C_ID_TIPO=2"));
    ContribReviewGrids g;
    ContribRunHooks hooks;
    // The grids arrive by reference during the run, so they are copied into a local for use once
    // the run is over. The local is declared before the hook that refers to it and outlives the
    // run.
    hooks.filled = [&](const ContribReviewGrids& filled) { g = filled; };
    RunContribGeneration(c(), march(), out.path(), QStringLiteral("SPED_CONTRIB.TXT"), {}, hooks);
    EXPECT_TRUE(g.totals.rec5.isZero());
    // Shows that a PIS credit still exists in the totals, so the missing M100 and M105 below come
    // from rec5 being zero and not from a month without any PIS credit.
    EXPECT_EQ(FormatContribAmount(QStringLiteral("."), g.totals.rec6), QStringLiteral("16.25"));
    const QStringList lines = statutoryFileLines(QDir(out.path()).filePath(QStringLiteral("SPED_CONTRIB.TXT")));
    EXPECT_TRUE(ofType(lines, "M100").isEmpty());
    EXPECT_TRUE(ofType(lines, "M105").isEmpty());
    EXPECT_EQ(ofType(lines, "M500").size(), 1);
    EXPECT_EQ(ofType(lines, "M505").size(), 2);
    // rec6 still lowers the PIS due.
    EXPECT_EQ(ofType(lines, "M205"), QStringList {QStringLiteral("|M205|08|691201|153,50|")});
    expectClosingCounts(lines);
}

// The second layer: the file against the official layouts in the reference folder.
class RefDataContribBlocks : public ContribBlocks
{
};

TEST_F(RefDataContribBlocks, EveryLineFitsTheLayouts)
{
    // Stands first because everything after it reads from the reference folder.
    REQUIRE_REFDATA();
    const QString layouts = QDir(refDataFolder()).filePath(QStringLiteral("layouts"));
    const EfdLayoutChecker checker = EfdLayoutChecker::loadContrib(layouts);
    ASSERT_FALSE(checker.isEmpty());
    ContribParams proportional = march();
    // The proportional method is used so that 0111 is checked too. June is copied from it and so
    // has 0111 with zero sums together with 0120.
    proportional.method = QStringLiteral("2 - Método de rateio proporcional (Receita Bruta)");
    ContribParams june = proportional;
    june.grid.start = QDate(2024, 6, 1);
    june.grid.end = QDate(2024, 6, 30);
    buildContribCrossRecordCases(c());
    for (const ContribParams& p : {march(), proportional, june, withRegime(1), withRegime(2)}) {
        const QStringList lines = run(p);
        const QStringList problems = checker.check(lines);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QStringLiteral("\n")).toStdString();
    }
    // The checker takes the manual's complete 0150, M100, M105, M500 and M505 lines and catches a
    // field out of place.
    QFile examples(QDir(refDataFolder()).filePath(QStringLiteral("statutory/manual_example_lines.csv")));
    ASSERT_TRUE(examples.open(QIODevice::ReadOnly));
    int checked = 0;
    while (!examples.atEnd()) {
        const QStringList row = splitCsvLine(QString::fromUtf8(examples.readLine()).trimmed());
        const QStringList records {"0150", "M100", "M105", "M500", "M505"};
        // The size test must come first, because the conditions after it, and the line taken from
        // column 4, index up to the fifth column. Only rows of the wanted records marked "Y" are
        // used.
        if (row.size() < 5 || !row[0].startsWith(QLatin1String("EFD-Contribuicoes")) || !records.contains(row[2]) ||
            row[3] != QLatin1String("Y"))
            continue;
        const QStringList problems = checker.checkLine(row[4]);
        EXPECT_TRUE(problems.isEmpty()) << row[4].toStdString() << ": "
                                        << problems.join(QLatin1Char(';')).toStdString();
        ++checked;
    }
    // Without a minimum, a change in the table's columns could make the filter drop every row and
    // the loop would pass without checking a line.
    EXPECT_GE(checked, 13);
    // Here the country code has four digits and the company number is punctuated; the form used
    // elsewhere in these tests is 01058 and bare digits.
    EXPECT_FALSE(
        checker.checkLine(QStringLiteral("|0150|A-0001|NOME|1058|12.345.678/0001-95|||3550308||||||")).isEmpty());
    // One field short: the same record with one more closing bar is used as an ordinary line in
    // the cross-record cases.
    EXPECT_FALSE(checker.checkLine(QStringLiteral("|0500|01012024|04|A|5|3100|RECEITAS||")).isEmpty());
    EXPECT_FALSE(
        checker
            .checkLine(QStringLiteral("|F120|09|01|0|2|1000.00||50|1000,00|1,65|16,50|50|1000,00|7,60|76,00|4201|||"))
            .isEmpty());
    EXPECT_FALSE(checker.checkLine(QStringLiteral("|M105|09|01|1800,00|175,28|1624,72|1624,72||0||")).isEmpty());
    EXPECT_FALSE(checker.checkLine(QStringLiteral("|M410|99|800,00|3103||")).isEmpty());
    EXPECT_FALSE(checker.checkLine(QStringLiteral("|M800|01|800,00|3103||")).isEmpty());
    // A closing record carries one count, and this one has two.
    EXPECT_FALSE(checker.checkLine(QStringLiteral("|P990|2|3|")).isEmpty());
}

namespace {

// Each account's nature as the ECD writes it, by its C_NA.
QHash<QString, QString> contribNatures(Connection& c)
{
    // The codes 2, 3 and 4 share the nature "04". A code outside this table gives an empty nature,
    // because value() returns an empty text for a missing key.
    const QHash<QString, QString> byNature {
        {"0", "01"}, {"1", "02"}, {"2", "04"}, {"3", "04"}, {"4", "04"}, {"5", "09"}};
    QHash<QString, QString> natures;
    // Only the accounts stored under the code '000' are read. Both columns are trimmed, since a
    // padded code would miss its key in the table above and a padded account would miss the one
    // named in a record.
    Query q = c.query(QStringLiteral("SELECT C_CO, C_NA FROM CTBCONTA WHERE C_PC='000'"));
    while (q.next())
        natures.insert(q.text(0).trimmed(), byNature.value(q.text(1).trimmed()));
    return natures;
}

// Joins what the five rules report into one list, so an empty result means that none of them found
// anything and a failure shows the findings of several rules at once.
QStringList
crossRecordProblems(const QStringList& lines, const ContribFieldIndex& index, const QHash<QString, QString>& natures)
{
    return ContribCheckParticipantDocuments(lines, index) + ContribCheckReferences(lines, index) +
        ContribCheckAccounts(lines, index, natures) + ContribCheckInvoiceTotals(lines, index) +
        ContribCheckContributions(lines, index);
}

} // namespace

// The validator's cross-record rules over every file of the fixture and its cross-record cases.
TEST_F(RefDataContribBlocks, TheFilesKeepTheCrossRecordRules)
{
    REQUIRE_REFDATA();
    const ContribFieldIndex index = ContribFieldIndex::load(QDir(refDataFolder()).filePath(QStringLiteral("layouts")));
    ASSERT_FALSE(index.isEmpty());
    buildContribCrossRecordCases(c());
    // Read after the cross-record cases are in place, so that accounts added by them are in the
    // map too.
    const QHash<QString, QString> natures = contribNatures(c());
    ContribParams proportional = march();
    proportional.method = QStringLiteral("2 - Método de rateio proporcional (Receita Bruta)");
    ContribParams june = march();
    june.grid.start = QDate(2024, 6, 1);
    june.grid.end = QDate(2024, 6, 30);
    for (const ContribParams& p : {march(), proportional, june, withRegime(1), withRegime(2)}) {
        const QStringList lines = run(p);
        const QStringList problems = crossRecordProblems(lines, index, natures);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QStringLiteral("\n")).toStdString();
    }
    // The golden files, which the form writes too.
    for (const char* golden : {"SPED_CONTRIB_0324.TXT", "SPED_CONTRIB_0324_R1.TXT", "SPED_CONTRIB_0624.TXT"}) {
        const QStringList lines = statutoryFileLines(QStringLiteral(STATUTORY_GOLDEN_DIR "/") + QLatin1String(golden));
        // An empty file would give the rules nothing to report and would pass, so it is ruled out
        // first.
        ASSERT_FALSE(lines.isEmpty()) << golden;
        const QStringList problems = crossRecordProblems(lines, index, natures);
        EXPECT_TRUE(problems.isEmpty()) << golden << ": " << problems.join(QStringLiteral("\n")).toStdString();
    }
}

// Each rule catches what an earlier writer wrote for the same books, and passes the line as it is
// written now.
TEST_F(RefDataContribBlocks, EachCrossRecordRuleCatchesTheEarlierFault)
{
    REQUIRE_REFDATA();
    const ContribFieldIndex index = ContribFieldIndex::load(QDir(refDataFolder()).filePath(QStringLiteral("layouts")));
    ASSERT_FALSE(index.isEmpty());
    const QHash<QString, QString> natures = contribNatures(c());
    using Rule = std::function<QStringList(const QStringList&)>;
    // The rules take different arguments, so each is wrapped to take only the lines and can sit in
    // one table. The wrappers refer to the index and the natures, which must live as long as the
    // table is used.
    const Rule documents = [&](const QStringList& l) { return ContribCheckParticipantDocuments(l, index); };
    const Rule references = [&](const QStringList& l) { return ContribCheckReferences(l, index); };
    const Rule accounts = [&](const QStringList& l) { return ContribCheckAccounts(l, index, natures); };
    const Rule invoices = [&](const QStringList& l) { return ContribCheckInvoiceTotals(l, index); };
    const Rule contributions = [&](const QStringList& l) { return ContribCheckContributions(l, index); };
    // %1 is the document value and %2 the value of the goods. Both are filled by a single arg
    // call. The contributions 16,50 and 76,00 are the sums of the two items below: 9,90 + 6,60 and
    // 45,60 + 30,40.
    const QString c100 = QStringLiteral(
        "|C100|0|1|A-0001|55|00|1|000101|33240312345678000195550010000001011000001010|01032024|02032024|%1|1|10,00||%2|"
        "9|0,00|||0,00|0,00||0,00|0,00|16,50|76,00|||");
    const QString item1 = QStringLiteral("|C170|1|MAT-1||2,00||600,00|5,00|||1403|||||600,00|0,00|0,00|||||||50|600,00|"
                                         "1,65|||9,90|50|600,00|7,60|||45,60|1401|");
    const QString item2 = QStringLiteral("|C170|2|MAT-2||1,50||400,00|0,00|||1556|||||400,00|0,00|0,00|||||||50|400,00|"
                                         "1,65|||6,60|50|400,00|7,60|||30,40|1401|");
    const QString supplier1 = QStringLiteral("|0150|A-0001|FORNECEDOR UM|01058|12345678000195|||3550308||||||");
    const QString item0200 = QStringLiteral("|0200|MAT-1|PARAFUSO||||07||||||");
    const QString mat2 = QStringLiteral("|0200|MAT-2|PORCA SEXTAVADA||||07||||||");
    // Reference case: the first set lists A-0005 and MAT-5, which nothing names, and has an item
    // MAT-4 that no 0200 lists. Account case: 1401 is missing at first, then listed with nature
    // 01. Totals case: goods of 1000,00 less 10,00 make 990,00, and the first set has the two
    // swapped. Contribution case: 1,65% of 9502,00 is 156,783, so 156,78 passes and 156,79 does
    // not; 7,60% is 722,152, so 722,15 passes.
    const struct
    {
        const char* rule;
        Rule check;
        QStringList before;
        QStringList now;
    } cases[] = {
        {"0150 CPF/CNPJ",
         documents,
         {"|0150|A-0004|FORNECEDOR PESSOA FISICA|1058|12.45.78-09|||3550308||||||"},
         {"|0150|A-0004|FORNECEDOR PESSOA FISICA|01058||12345678909||3550308||||||"}},
        {"0150/0200 references",
         references,
         {supplier1,
          "|0150|A-0005|FORNECEDOR SO PAPEL|1058|44555666000177|||3304557||||||",
          item0200,
          "|0200|MAT-5|PAPEL A4||||07||||||",
          c100.arg("1000,00", "990,00"),
          item1,
          "|C170|2|MAT-4||4,00||120,00|20,00|||1403|||||120,00|0,00|0,00|||||||50|120,00|1,65|||1,98|50|120,00|7,60|||"
          "9,12|3113|"},
         {supplier1, item0200, mat2, c100.arg("990,00", "1000,00"), item1, item2}},
        {"0500 accounts",
         accounts,
         {"|0500|01012024|04|A|5|3100|RECEITAS|||", item1},
         {"|0500|01012024|01|A|5|1401|ESTOQUE DE MERCADORIAS|||", item1}},
        {"C100/C170",
         invoices,
         {c100.arg("1000,00", "990,00"), item1, item2},
         {c100.arg("990,00", "1000,00"), item1, item2}},
        {"VL_CONT_APUR",
         contributions,
         {"|M210|01|9502,00|9502,00|0|0|9502,00|1,65|0||156,79|0|0|0|0|156,79|",
          "|M610|01|9502,00|9502,00|0|0|9502,00|7,60|0||722,16|0|0|0|0|722,16|"},
         {"|M210|01|9502,00|9502,00|0|0|9502,00|1,65|0||156,78|0|0|0|0|156,78|",
          "|M610|01|9502,00|9502,00|0|0|9502,00|7,60|0||722,15|0|0|0|0|722,15|"}},
    };
    for (const auto& k : cases) {
        // The first check shows that the rule reacts at all, the second that it stays quiet on
        // good lines. A rule that reported nothing, or one that objected to everything, would fail
        // one of them. How many problems it reports is left open.
        EXPECT_FALSE(k.check(k.before).isEmpty()) << k.rule;
        const QStringList problems = k.check(k.now);
        EXPECT_TRUE(problems.isEmpty()) << k.rule << ": " << problems.join(QLatin1Char(';')).toStdString();
    }
}

// The run returns the writer's problems: a code a record names that its register lacks, and each
// character written as "?", in file order.
TEST_F(ContribBlocks, TheRunReturnsTheWritersProblems)
{
    buildContribCrossRecordCases(c());
    // The supplier's row goes, while the records that name A-0003 stay. The run is expected to
    // report this and still complete the file.
    c().exec(QStringLiteral("DELETE FROM ESTFORNE WHERE F_CO='A-0003'"));
    const QStringList problems = RunContribGeneration(c(), march(), out.path(), QStringLiteral("SPED_CONTRIB.TXT"));
    // The supplier's problem comes first because 0150 stands before 0200. The field number counts
    // the record type as field 1, so the description of the item is field 3.
    EXPECT_EQ(
        problems,
        (QStringList {QStringLiteral("Registro 0150: fornecedor A-0003 não encontrado no cadastro de fornecedores"),
                      QStringLiteral("Registro 0200, campo 3: caractere \"≤\" gravado como \"?\" em \"ARRUELA ≤ "
                                     "10MM\"")}));
    const QStringList lines = statutoryFileLines(QDir(out.path()).filePath(QStringLiteral("SPED_CONTRIB.TXT")));
    // Windows-1252 has no "≤", so the reported character appears in the file as "?", with the rest
    // of the description kept.
    EXPECT_TRUE(ofType(lines, "0200").contains(QStringLiteral("|0200|MAT-4|ARRUELA ? 10MM||||07||||||")));
}
