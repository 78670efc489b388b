#include "statutory/EfdBlocks.h"

#include "platform/DatabaseErrors.h"

#include "EfdFixture.h"
#include "SpedLayoutChecker.h"
#include "support/Files.h"
#include "support/RefData.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace statutory;
using namespace testsupport;

namespace {

const QString FileName = QStringLiteral("SPED_EFD_0324.TXT");

// The file's record types and their lines, for recomputing every count.
struct FileCounts
{
    QHash<QString, int> byType;
    int lines = 0;
    int of(const char* type) const { return byType.value(QString::fromLatin1(type)); }
};

FileCounts countsOf(const QStringList& lines)
{
    FileCounts counts;
    for (const QString& l : lines)
        ++counts.byType[spedFields(l).value(0)];
    counts.lines = int(lines.size());
    return counts;
}

// Every closing and counting line of a file against the file's own lines: each block's x990 counts
// the block from its x001 (block 0 from 0000), each 9900 the lines of its type, every type has its
// 9900 unless its count is 0, 9990 block 9 and 9999 the file. The problems found, none when right.
QStringList recountProblems(const QStringList& lines)
{
    QStringList problems;
    const FileCounts counts = countsOf(lines);
    QString block;
    int blockStart = 0;
    QHash<QString, int> listed;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList f = spedFields(lines[i]);
        const QString type = f.value(0);
        if (type.endsWith(QLatin1String("001"))) {
            block = type.left(1);
            blockStart = type == QLatin1String("0001") ? 0 : i;
        }
        if (type.endsWith(QLatin1String("990")) && type != QLatin1String("9990") && type.left(1) == block &&
            f.value(1).toInt() != i - blockStart + 1)
            problems.append(
                QStringLiteral("%1 says %2, the block has %3").arg(type, f.value(1)).arg(i - blockStart + 1));
        if (type == QLatin1String("9900")) {
            listed.insert(f.value(1), f.value(2).toInt());
            if (f.value(2).toInt() != counts.byType.value(f.value(1)))
                problems.append(QStringLiteral("9900 of %1 says %2, the file has %3")
                                    .arg(f.value(1), f.value(2))
                                    .arg(counts.byType.value(f.value(1))));
        }
        if (type == QLatin1String("9990") && f.value(1).toInt() != counts.of("9001") + counts.of("9900") + 2)
            problems.append(QStringLiteral("9990 says %1").arg(f.value(1)));
        if (type == QLatin1String("9999") && f.value(1).toInt() != counts.lines)
            problems.append(QStringLiteral("9999 says %1, the file has %2").arg(f.value(1)).arg(counts.lines));
    }
    for (auto it = counts.byType.cbegin(); it != counts.byType.cend(); ++it) {
        if (!listed.contains(it.key()))
            problems.append(QStringLiteral("no 9900 for %1").arg(it.key()));
    }
    if (lines.isEmpty() || spedFields(lines.last()).value(0) != QLatin1String("9999"))
        problems.append(QStringLiteral("the file does not end with 9999"));
    return problems;
}

class EfdFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        insertCompany(c(), {QStringLiteral("001"), QStringLiteral("EMPRESA"), QString(), QString()});
        buildEfdBooks(c());
    }

    Connection& c() { return db.connection(); }

    QStringList run(const StatutoryProgress& progress = {})
    {
        result = RunEfdGeneration(c(), efdParams(c()), out.path(), FileName, progress);
        return statutoryFileLines(path());
    }

    QString path() const { return QDir(out.path()).filePath(FileName); }

    // Keeps the one entry and the one exit of those numbers (none for an empty number).
    void keepOnly(const char* entry, const char* exit)
    {
        c().exec(QStringLiteral("DELETE FROM CTBENTRA WHERE E_NUM<>?"), {QString::fromLatin1(entry)});
        c().exec(QStringLiteral("DELETE FROM CTBSAIDA WHERE S_NUM<>?"), {QString::fromLatin1(exit)});
    }

    Currency money(const char* text)
    {
        Currency m;
        EXPECT_TRUE(Currency::fromText(QString::fromLatin1(text), m));
        return m;
    }

    TestDatabase db;
    QTemporaryDir out;
    EfdRunResult result;
};

} // namespace

TEST_F(EfdFile, TheFileIsTheGoldenFile)
{
    const QStringList lines = run();
    const QByteArray golden = fileBytes(QStringLiteral(STATUTORY_GOLDEN_DIR "/SPED_EFD_0324.TXT"));
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(lines, statutoryFileLines(QStringLiteral(STATUTORY_GOLDEN_DIR "/SPED_EFD_0324.TXT")));
    EXPECT_EQ(fileBytes(path()), golden);
    EXPECT_EQ(result.lines, int(lines.size()));
    EXPECT_TRUE(recountProblems(lines).isEmpty()) << recountProblems(lines).join(QLatin1Char('\n')).toStdString();
}

TEST_F(EfdFile, TotalsLeaveOutCancelledDocumentsAndTheListNamesTheExitsLeftOut)
{
    run();
    // Entries 101 and 1502 adjusted; exits 501, 502, 503 and 504 (the cancelled 507 adds nothing).
    EXPECT_EQ(result.totals, (EfdTotals {money("750"), money("72.5"), money("2155.01"), money("379.2")}));
    EXPECT_EQ(result.errors,
              QStringList {QStringLiteral("Saída 505 de 25/03/2024: o cliente C-0009 não tem cadastro na empresa; o "
                                          "documento não foi gravado no arquivo.")});
}

TEST_F(EfdFile, TheFormulasOfTheClosingCounts)
{
    const QStringList lines = run();
    const FileCounts n = countsOf(lines);
    const auto closing = [&](const char* type) {
        return spedFields(linesOfType(lines, type).value(0)).value(1).toInt();
    };
    EXPECT_EQ(closing("C990"), n.of("C100") + n.of("C170") + n.of("C190") + n.of("C195") + n.of("C197") + 2);
    EXPECT_EQ(closing("D990"), n.of("D100") + n.of("D190") + 2);
    EXPECT_EQ(closing("E990"), n.of("E116") + 4);
    EXPECT_EQ(closing("H990"), 3);
    EXPECT_EQ(closing("0990"), result.block0.participants + result.block0.natures + result.block0.observations + 7);
    EXPECT_EQ(n.of("D190"), n.of("D100"));
}

// Each document on its own: what it adds to blocks C and E.
TEST_F(EfdFile, EachDocumentsLinesAndApportionment)
{
    struct Case
    {
        const char* name;
        const char* entry;
        const char* exit;
        QStringList adjustments; // C197 lines
        const char* e110;
        QStringList e116;
    };
    const Case cases[] = {
        {"12% from SP",
         "101",
         "",
         {QStringLiteral("|C197|RJ70000002|DIFERENCIAL DE ALIQUOTA|99999999999|500,00|8,00|40,00|0,00|")},
         "|E110|0,00|0|0|0|0|0|0|0|0|0,00|0|0,00|0|40,00|",
         {QStringLiteral("|E116|000|40,00|10042024|0272|||||032024|")}},
        {"18%", "300", "", {}, "|E110|0,00|0|0|0|0|0|0|0|0|0,00|0|0,00|0|0,00|", {}},
        {"the company's own state", "100", "", {}, "|E110|0,00|0|0|0|0|0|0|0|0|0,00|0|0,00|0|0,00|", {}},
        {"cancelled entry", "0000004321", "", {}, "|E110|0,00|0|0|0|0|0|0|0|0|0,00|0|0,00|0|0,00|", {}},
        {"exit on a reduced base",
         "",
         "502",
         {},
         "|E110|17,50|0|0|0|0|0|0|0|0|17,50|0|17,50|0|0,00|",
         {QStringLiteral("|E116|000|17,50|10042024|0744|||||032024|")}},
        {"exit without a rate", "", "504", {}, "|E110|0,00|0|0|0|0|0|0|0|0|0,00|0|0,00|0|0,00|", {}},
        {"cancelled exit", "", "507", {}, "|E110|0,00|0|0|0|0|0|0|0|0|0,00|0|0,00|0|0,00|", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("DELETE FROM CTBENTRA"));
        c().exec(QStringLiteral("DELETE FROM CTBSAIDA"));
        insertEfdDocuments(c());
        keepOnly(k.entry, k.exit);
        const QStringList lines = run();
        EXPECT_EQ(linesOfType(lines, "C197"), k.adjustments);
        EXPECT_EQ(linesOfType(lines, "C195").size(), k.adjustments.size());
        EXPECT_EQ(linesOfType(lines, "E110"), QStringList {QString::fromLatin1(k.e110)});
        EXPECT_EQ(linesOfType(lines, "E116"), k.e116);
        EXPECT_EQ(linesOfType(lines, "C100").size(), 1);
        EXPECT_TRUE(recountProblems(lines).isEmpty()) << recountProblems(lines).join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(EfdFile, ExitsOfModel67OnlyGoToBlockD)
{
    c().exec(QStringLiteral("DELETE FROM CTBENTRA"));
    c().exec(QStringLiteral("DELETE FROM CTBSAIDA WHERE S_ESP<>?"), {QStringLiteral("67")});
    insertEfdExit(c(), {QDate(2024, 3, 19), "C-0001", "602", 300.00, 300.00, 12, 36.00, "67", "5353", "S"});
    const QStringList lines = run();
    EXPECT_EQ(linesOfType(lines, "C001"), QStringList {QStringLiteral("|C001|1|")});
    EXPECT_EQ(linesOfType(lines, "C990"), QStringList {QStringLiteral("|C990|2|")});
    EXPECT_EQ(linesOfType(lines, "D001"), QStringList {QStringLiteral("|D001|0|")});
    const int d100 = int(lines.indexOf(linesOfType(lines, "D100").value(0)));
    ASSERT_GT(d100, 0);
    EXPECT_EQ(lines.mid(d100, 5),
              (QStringList {
                  QStringLiteral("|D100|1|0|C-0003|67|00|1||601|33240312345678000195670010000006011000006012|18032024|"
                                 "18032024|0||1200,00|0,0|9|1200,00|1000,00|120,00|200,00|||3304904|3304904|"),
                  QStringLiteral("|D190|020|5353|12,00|1200,00|1000,00|120,00|0,00|1|"),
                  QStringLiteral("|D100|1|0|C-0001|67|02|1||602||19032024|19032024|0||300,00|0,0|9|300,00|300,00|36,00|"
                                 "0,00|||3304904|3304904|"),
                  QStringLiteral("|D190|020|5353|12,00|300,00|300,00|36,00|0,00|1|"),
                  QStringLiteral("|D990|6|"),
              }));
    EXPECT_EQ(result.totals, EfdTotals {});
    EXPECT_TRUE(linesOfType(lines, "E116").isEmpty());
    EXPECT_TRUE(recountProblems(lines).isEmpty()) << recountProblems(lines).join(QLatin1Char('\n')).toStdString();
}

TEST_F(EfdFile, WithoutIcmsNorAdjustmentsBlock9Has43Lines)
{
    c().exec(QStringLiteral("UPDATE CTBENTRA SET E_ALI=0"));
    c().exec(QStringLiteral("UPDATE CTBSAIDA SET S_ALI=0"));
    c().exec(QStringLiteral("DELETE FROM CTBSAIDA WHERE S_ESP=?"), {QStringLiteral("67")});
    const QStringList lines = run();
    EXPECT_TRUE(linesOfType(lines, "E116").isEmpty());
    EXPECT_TRUE(linesOfType(lines, "D100").isEmpty());
    EXPECT_EQ(linesOfType(lines, "E990"), QStringList {QStringLiteral("|E990|4|")});
    EXPECT_EQ(linesOfType(lines, "D001"), QStringList {QStringLiteral("|D001|1|")});
    EXPECT_EQ(linesOfType(lines, "D990"), QStringList {QStringLiteral("|D990|2|")});
    QStringList listed;
    for (const QString& l : linesOfType(lines, "9900"))
        listed.append(spedFields(l).value(1));
    EXPECT_FALSE(listed.contains(QStringLiteral("E116")));
    EXPECT_FALSE(listed.contains(QStringLiteral("D100")));
    EXPECT_TRUE(linesOfType(lines, "9900").contains(QStringLiteral("|9900|D190|0|")));
    EXPECT_TRUE(linesOfType(lines, "9900").contains(QStringLiteral("|9900|C195|0|")));
    EXPECT_EQ(linesOfType(lines, "9990"), QStringList {QStringLiteral("|9990|43|")});
    EXPECT_EQ(lines.size() - lines.indexOf(QStringLiteral("|9001|0|")), 43);
    EXPECT_TRUE(recountProblems(lines).isEmpty()) << recountProblems(lines).join(QLatin1Char('\n')).toStdString();
}

TEST_F(EfdFile, APeriodWithoutBooksHasEmptyDocumentBlocks)
{
    c().exec(QStringLiteral("DELETE FROM CTBENTRA"));
    c().exec(QStringLiteral("DELETE FROM CTBSAIDA"));
    const QStringList lines = run();
    const int b001 = int(lines.indexOf(QStringLiteral("|B001|1|")));
    ASSERT_GT(b001, 0);
    EXPECT_EQ(lines.mid(b001, 8),
              (QStringList {"|B001|1|",
                            "|B990|2|",
                            "|C001|1|",
                            "|C990|2|",
                            "|D001|1|",
                            "|D990|2|",
                            "|E001|0|",
                            "|E100|01032024|31032024|"}));
    EXPECT_EQ(linesOfType(lines, "9900").filter(QStringLiteral("|C1")),
              (QStringList {"|9900|C100|0|", "|9900|C170|0|", "|9900|C190|0|", "|9900|C195|0|", "|9900|C197|0|"}));
    EXPECT_TRUE(result.errors.isEmpty());
    EXPECT_TRUE(recountProblems(lines).isEmpty()) << recountProblems(lines).join(QLatin1Char('\n')).toStdString();
}

TEST_F(EfdFile, TransportDocumentsOfClientsWithoutARowAreListedToo)
{
    insertEfdExit(c(), {QDate(2024, 3, 30), "C-0009", "603", 90.00, 90.00, 12, 10.80, "67", "5353"});
    const QStringList lines = run();
    EXPECT_EQ(linesOfType(lines, "D100").size(), 1);
    EXPECT_EQ(result.errors.size(), 2);
    EXPECT_TRUE(result.errors.value(1).startsWith(QStringLiteral("Saída 603 de 30/03/2024: o cliente C-0009 ")));
}

TEST_F(EfdFile, EachStepShowsItsCaptionAndAdvancesTheProgressOnce)
{
    QStringList shown;
    int advanced = 0;
    StatutoryProgress progress;
    progress.guide = [&](const QString& text) { shown.append(text); };
    progress.advance = [&] { ++advanced; };
    run(progress);
    ASSERT_EQ(shown.size(), 35);
    EXPECT_EQ(shown.first(), QStringLiteral("REGISTRO TIPO 0000 (abertura do arquivo digital)"));
    EXPECT_EQ(shown[10], QStringLiteral("REGISTRO TIPO 0990 (Encerramento do Bloco 0)"));
    EXPECT_EQ(shown.mid(11),
              (QStringList {
                  QStringLiteral("REGISTRO TIPO B001 (Abertura do Bloco B)"),
                  QStringLiteral("REGISTRO TIPO B990 (Encerramento do Bloco B)"),
                  QStringLiteral("REGISTRO TIPO C001 (Abertura do Bloco C)"),
                  QStringLiteral("REGISTRO TIPO C100 (Nota Fiscal) - Livro de Entrada"),
                  QStringLiteral("REGISTRO TIPO C100 (Nota Fiscal) - Livro de Saída"),
                  QStringLiteral("REGISTRO TIPO C990 (Encerramento do Bloco C)"),
                  QStringLiteral("REGISTRO TIPO D001 (Abertura do Bloco D)"),
                  QStringLiteral("REGISTRO TIPO D100 (CT-e) - Livro de Saída"),
                  QStringLiteral("REGISTRO TIPO D990 (Encerramento do Bloco D)"),
                  QStringLiteral("REGISTRO TIPO E001 (Abertura do Bloco E)"),
                  QStringLiteral("REGISTRO TIPO E100 (Periodo de Apuração do ICMS)"),
                  QStringLiteral("REGISTRO TIPO E100 (Apuração do ICMS - Operações Proprias)"),
                  QStringLiteral("REGISTRO TIPO E990 (Encerramento do Bloco E)"),
                  QStringLiteral("REGISTRO TIPO G001 (Abertura do Bloco G)"),
                  QStringLiteral("REGISTRO TIPO G990 (Encerramento do Bloco G)"),
                  QStringLiteral("REGISTRO TIPO H001 (Abertura do Bloco H)"),
                  QStringLiteral("REGISTRO TIPO H005 (Totais do Inventário)"),
                  QStringLiteral("REGISTRO TIPO H990 (Encerramento do Bloco H)"),
                  QStringLiteral("REGISTRO TIPO K001 (Abertura do Bloco K)"),
                  QStringLiteral("REGISTRO TIPO K990 (Encerramento do Bloco K)"),
                  QStringLiteral("REGISTRO TIPO 1001 (Abertura do Bloco 1)"),
                  QStringLiteral("REGISTRO TIPO 1010 (Obrigatoriedade de Registros do Bloco 1)"),
                  QStringLiteral("REGISTRO TIPO 1990 (Encerramento do Bloco 1)"),
                  QStringLiteral("REGISTRO TIPO 9001 (Abertura do Bloco 9)"),
              }));
    EXPECT_EQ(advanced, int(shown.size()));
}

// A database error after the first blocks are written: no file, and the earlier one untouched.
TEST_F(EfdFile, ADatabaseErrorMidRunLeavesNoFile)
{
    QFile earlier(path());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("anterior\r\n");
    earlier.close();
    StatutoryProgress progress;
    bool dropped = false;
    progress.guide = [&](const QString& text) {
        // Block C has been written; the exits book goes before block D reads it. A server that
        // refuses to drop a table its statements still use fails right here, also mid-run.
        if (text.startsWith(QLatin1String("REGISTRO TIPO D001"))) {
            dropped = true;
            c().exec(QStringLiteral("DROP TABLE CTBSAIDA"));
        }
    };
    EXPECT_THROW(RunEfdGeneration(c(), efdParams(c()), out.path(), FileName, progress), EZSQLException);
    EXPECT_TRUE(dropped);
    EXPECT_EQ(fileBytes(path()), QByteArray("anterior\r\n"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList {FileName});
}

// The second layer: the whole file against the official layouts and hierarchy in the reference folder.
class RefDataEfdFile : public EfdFile
{
};

TEST_F(RefDataEfdFile, EveryLineFitsTheLayouts)
{
    REQUIRE_REFDATA();
    const EfdLayoutChecker checker = EfdLayoutChecker::load(QDir(refDataFolder()).filePath(QStringLiteral("layouts")));
    ASSERT_FALSE(checker.isEmpty());
    QStringList lines = run();
    ASSERT_FALSE(linesOfType(lines, "D190").isEmpty());
    // The reference layouts lack E990; it has the form of every other block's closing record.
    const int e990 = int(lines.indexOf(QStringLiteral("|E990|6|")));
    ASSERT_GT(e990, 0);
    lines[e990] = QStringLiteral("|D990|6|");
    const QStringList problems = checker.check(lines);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QStringLiteral("\n")).toStdString();
    // The checker catches a D190 of the wrong length and a C197 with a short adjustment code.
    EXPECT_FALSE(checker.checkLine(QStringLiteral("|D190|020|5353|12,00|1200,00|1000,00|120,00|0,00|")).isEmpty());
    EXPECT_FALSE(
        checker.checkLine(QStringLiteral("|C197|RJ7000|DIFERENCIAL|99999999999|500,00|8,00|40,00|0,00|")).isEmpty());
}

TEST_F(RefDataEfdFile, ParentsComeBeforeTheirChildrenInTheRegistersOrder)
{
    REQUIRE_REFDATA();
    // Register -> (block, level) from the registers' table.
    QHash<QString, QPair<QString, int>> registers;
    QFile csv(QDir(refDataFolder()).filePath(QStringLiteral("layouts/EFD_ICMS_IPI_registers.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    while (!csv.atEnd()) {
        const QStringList f = splitCsvLine(QString::fromUtf8(csv.readLine()).trimmed());
        if (f.size() >= 3 && f[0] != QLatin1String("block"))
            registers.insert(f[1], {f[0], f[2].toInt()});
    }
    ASSERT_TRUE(registers.contains(QStringLiteral("D190")));
    // The table lacks the closing record of block E; it stands where every block's closing record does.
    ASSERT_FALSE(registers.contains(QStringLiteral("E990")));
    registers.insert(QStringLiteral("E990"), {QStringLiteral("E"), 1});
    const QString blockOrder = QStringLiteral("0BCDEGHK19");
    const QStringList lines = run();
    struct Open
    {
        QString type;
        int level;
        QString lastChild; // block position and type of its last child, for the siblings' order
    };
    QList<Open> open;
    QStringList problems;
    for (const QString& line : lines) {
        const QString type = spedFields(line).value(0);
        if (!registers.contains(type)) {
            problems.append(QStringLiteral("%1 is not in the registers' table").arg(type));
            continue;
        }
        const auto [block, level] = registers.value(type);
        while (!open.isEmpty() && open.last().level >= level)
            open.removeLast();
        if (level > 0) {
            if (open.isEmpty() || open.last().level != level - 1) {
                problems.append(QStringLiteral("%1 (level %2) has no parent before it").arg(type).arg(level));
            } else {
                Open& parent = open.last();
                if (level > 1 && registers.value(parent.type).first != block)
                    problems.append(QStringLiteral("%1 under %2 of another block").arg(type, parent.type));
                const QString key = QString::number(blockOrder.indexOf(block)) + type;
                if (key < parent.lastChild)
                    problems.append(
                        QStringLiteral("%1 after %2 under %3").arg(type, parent.lastChild.mid(1), parent.type));
                parent.lastChild = key;
            }
        }
        open.append({type, level, QString()});
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QStringLiteral("\n")).toStdString();
}
