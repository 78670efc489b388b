/*
 * Runs the FCONT generator without a window, on a fixture database and a temporary folder, and
 * checks the file as lines and as bytes. The fixture prepares one set of parameters; a test
 * changes some of them or the tables, calls generate and looks at the returned lines and at the
 * stored list of accounts to check. One golden file pins the complete output, while the other
 * tests vary an input and compare the records it affects. The counting records are recomputed from
 * the lines themselves, so they can be checked for outputs that have no golden file.
 */
#include "statutory/FcontFile.h"

#include "FcontFixture.h"
#include "support/Files.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace statutory;
using namespace testsupport;

namespace {

// The form's test compares its output with this same file, so a change to it alters what both
// expect.
const QString GoldenFile = QStringLiteral(STATUTORY_GOLDEN_DIR "/FCONT_2020");

// The lines of one record type.
QStringList recordsOf(const QStringList& lines, const QString& type)
{
    // A line begins with the separator, so section 0 is empty and section 1 is the type:
    // "|I990|19|" gives "I990". File order is kept, so comparing the result with a list also
    // checks the order and number of the records.
    QStringList found;
    for (const QString& l : lines) {
        if (l.section(QLatin1Char('|'), 1, 1) == type)
            found.append(l);
    }
    return found;
}

// The I050 line of a classifier, as fields (the record type at 1).
QStringList chartLine(const QStringList& lines, const QString& classifier)
{
    // The classifier is field 6 of an I050 line. A line that is found splits into ten parts,
    // counting the empty ones at both ends, and one that is not found gives an empty list; callers
    // test for the size of ten before reading a field.
    for (const QString& l : recordsOf(lines, QStringLiteral("I050"))) {
        if (l.section(QLatin1Char('|'), 6, 6) == classifier)
            return l.split(QLatin1Char('|'));
    }
    return {};
}

// Every closing and counting record recomputed from the lines of the file.
void expectCountsMatch(const QStringList& lines)
{
    QHash<QString, int> counts;
    for (const QString& l : lines)
        ++counts[l.section(QLatin1Char('|'), 1, 1)];
    // Stops this helper before last() is called on an empty list.
    ASSERT_FALSE(lines.isEmpty());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString type = lines[i].section(QLatin1Char('|'), 1, 1);
        // Picks the closing records of the blocks, such as I990 and M990. 9990 has the same ending
        // but is checked further down, because its count also takes in the 9999 line that follows
        // it.
        if (!type.endsWith(QLatin1String("990")) || type == QLatin1String("9990"))
            continue;
        qsizetype first = i;
        // Walks back to the opening record with the same first character, so from I990 to I001.
        // Both ends belong to the count: an opening at index 1 and a closing at index 19 give 19.
        // With no opening the walk stops at the first line.
        while (first > 0 && lines[first].section(QLatin1Char('|'), 1, 1) != type.left(1) + QLatin1String("001"))
            --first;
        EXPECT_EQ(lines[i].section(QLatin1Char('|'), 2, 2).toInt(), i - first + 1) << type.toStdString();
    }
    int registers = 0;
    qsizetype block9 = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        if (l.startsWith(QLatin1String("|9001|")))
            block9 = i;
        if (!l.startsWith(QLatin1String("|9900|")))
            continue;
        // Field 2 of a 9900 line names a type and field 3 its number of lines. A type that does
        // not occur in the file counts as 0 here, so a line announcing it with a positive number
        // fails.
        ++registers;
        const QString type = l.section(QLatin1Char('|'), 2, 2);
        EXPECT_EQ(l.section(QLatin1Char('|'), 3, 3).toInt(), counts.value(type)) << l.toStdString();
    }
    // Every type of the file has its 9900 line.
    EXPECT_EQ(registers, counts.size());
    // Counts from the 9001 line to the end of the file, including 9990 itself and the final 9999.
    EXPECT_EQ(recordsOf(lines, QStringLiteral("9990")),
              QStringList {QStringLiteral("|9990|%1|").arg(lines.size() - block9)});
    // The total includes the 9999 line itself: a file of 70 lines ends with |9999|70|.
    EXPECT_EQ(lines.last(), QStringLiteral("|9999|%1|").arg(lines.size()));
}

// A new object is made for each test, so changed parameters and tables do not reach the next one.
// Within one test they persist, and a loop over cases must set again whatever its cases vary.
class FcontGeneration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buildFcontFixture(c());
        params = fcontFixtureParams(c());
    }

    Connection& c() { return db.connection(); }
    QString path() const { return QDir(out.path()).filePath(FileName); }

    // The file is written under the same name on each call and the error list is replaced, so both
    // describe the latest run. If the generator throws, nothing is read and the earlier list
    // stays.
    QStringList generate(const FcontParams& p)
    {
        errors = RunFcontGeneration(c(), p, out.path(), FileName);
        return statutoryFileLines(path());
    }

    const QString FileName = QStringLiteral("FCONT");
    TestDatabase db;
    QTemporaryDir out;
    FcontParams params;
    QStringList errors;
};

} // namespace

TEST_F(FcontGeneration, TheFixtureGivesTheGoldenFileWithItsStepsAndTheAccountToCheck)
{
    QStringList guides;
    QList<int> rows;
    int advanced = 0;
    StatutoryProgress progress;
    // Consecutive repeats of a text are dropped, so the list holds the sequence of steps however
    // many times a step announces itself.
    progress.guide = [&](const QString& text) {
        if (guides.isEmpty() || guides.last() != text)
            guides.append(text);
    };
    progress.begin = [&](int n) { rows.append(n); };
    progress.advance = [&] { ++advanced; };
    errors = RunFcontGeneration(c(), params, out.path(), FileName, progress);

    const QStringList expected = statutoryFileLines(GoldenFile);
    const QStringList actual = statutoryFileLines(path());
    // Guards against a golden file that is missing or cut short, which could otherwise agree with
    // an equally short output.
    ASSERT_EQ(expected.size(), 70);
    // Runs to the end of the longer list. value() gives an empty string past the end, so a missing
    // or extra line shows up as a difference with its number instead of an access out of range.
    for (qsizetype i = 0; i < qMax(expected.size(), actual.size()); ++i)
        EXPECT_EQ(actual.value(i).toStdString(), expected.value(i).toStdString()) << "line " << i + 1;
    // The bytes also cover what a comparison by lines can hide, such as line ends and encoding.
    EXPECT_EQ(fileBytes(path()), fileBytes(GoldenFile));
    EXPECT_EQ(errors, QStringList {QStringLiteral("Verifique Conta: 0005")});
    expectCountsMatch(actual);

    // I051 and I150 lines are in the file but announce no step of their own. The parentheses
    // around the list keep its commas from being read as separate macro arguments.
    EXPECT_EQ(
        guides,
        (QStringList {
            QStringLiteral("REGISTRO TIPO 0000 (abertura do arquivo digital)"),
            QStringLiteral("REGISTRO TIPO I001 (abertura do bloco I)"),
            QStringLiteral("REGISTRO TIPO I050 (Plano de Contas)"),
            QStringLiteral("REGISTRO TIPO I155 (Saldos Mensais)"),
            QStringLiteral("REGISTRO TIPO I350 (Identificação da Data)"),
            QStringLiteral("REGISTRO TIPO I355 (Saldos Mensais)"),
            QStringLiteral("REGISTRO TIPO I990 (Encerramento do Bloco I)"),
            QStringLiteral("REGISTRO TIPO J001 (abertura do bloco J)"),
            QStringLiteral("REGISTRO TIPO J930 (Identificação dos signatários da escrituração)"),
            QStringLiteral("REGISTRO TIPO J990 (Encerramento do bloco J)"),
            QStringLiteral("REGISTRO TIPO M001 (abertura do bloco M)"),
            QStringLiteral("REGISTRO TIPO M020 (Qualificação da pessoa jurídica)"),
            QStringLiteral("REGISTRO TIPO M025 (Saldos Iniciais das Contas Patrimoniais Recuperados/Preenchidos)"),
            QStringLiteral("REGISTRO TIPO M030 (Identificação do Periodo de Apuração do Lucro Real)"),
            QStringLiteral("REGISTRO TIPO M990 (Encerramento do Bloco M)"),
            QStringLiteral("REGISTRO TIPO 9001 (Abertura do Bloco 9)"),
            QStringLiteral("REGISTRO TIPO 9900 (Registro dos Blocos)"),
            QStringLiteral("REGISTRO TIPO 9990 (Encerramento do Bloco 9)"),
            QStringLiteral("REGISTRO TIPO 9999 (Encerramento do Arquivo Digital)"),
        }));
    // The chart (17 rows with nature 5), the balances, the result accounts, the opening balances.
    EXPECT_EQ(rows, (QList<int> {17, 4, 3, 4}));
    // Advancing once for each announced row brings the progress to its full total: 17 + 4 + 3 + 4
    // = 28. Rows that give no line, such as the one with nature 5, still count.
    EXPECT_EQ(advanced, 17 + 4 + 3 + 4);
}

// Another form left plan 002 current; 2020 keeps its books on plan 001.
TEST_F(FcontGeneration, TakesThePlanOfTheYearWhateverPlanIsCurrent)
{
    // The plan passed in is deliberately that of another year. The result must still equal the
    // golden file, so the plan has to follow from the period.
    params.plan = QStringLiteral("002");
    generate(params);
    EXPECT_EQ(fileBytes(path()), fileBytes(GoldenFile));
}

TEST_F(FcontGeneration, EveryRecordHasTheFieldsOfItsList)
{
    // Number of fields after the record type, which is itself not counted.
    const QHash<QString, int> fields = {
        {QStringLiteral("0000"), 11}, {QStringLiteral("I001"), 1},  {QStringLiteral("I050"), 7},
        {QStringLiteral("I051"), 3},  {QStringLiteral("I150"), 2},  {QStringLiteral("I155"), 8},
        {QStringLiteral("I350"), 1},  {QStringLiteral("I355"), 4},  {QStringLiteral("I990"), 1},
        {QStringLiteral("J001"), 1},  {QStringLiteral("J930"), 5},  {QStringLiteral("J990"), 1},
        {QStringLiteral("M001"), 1},  {QStringLiteral("M020"), 10}, {QStringLiteral("M025"), 7},
        {QStringLiteral("M030"), 3},  {QStringLiteral("M990"), 1},  {QStringLiteral("9001"), 1},
        {QStringLiteral("9900"), 2},  {QStringLiteral("9990"), 1},  {QStringLiteral("9999"), 1},
    };
    const QStringList lines = generate(params);
    QSet<QString> seen;
    for (const QString& l : lines) {
        const QStringList parts = l.split(QLatin1Char('|'));
        // Even a record without fields splits into three parts: the empty start, the type and the
        // empty end.
        ASSERT_GE(parts.size(), 3) << l.toStdString();
        EXPECT_TRUE(parts.first().isEmpty() && parts.last().isEmpty()) << l.toStdString();
        ASSERT_TRUE(fields.contains(parts[1])) << l.toStdString();
        // Those three parts are subtracted: "|I990|19|" splits into four and so has one field.
        EXPECT_EQ(parts.size() - 3, fields.value(parts[1])) << l.toStdString();
        seen.insert(parts[1]);
    }
    // The types seen are known to be in the table, so equal sizes mean that the file contains each
    // type of the table and the check above left none out.
    EXPECT_EQ(seen.size(), fields.size());
}

TEST_F(FcontGeneration, LevelsAndParentsUnderBothFormats)
{
    // The level depends on the classifier alone, the parent on which accounts exist. Without 0002,
    // classifier 1.1.01.00.0000 stays at level 3 but its parent moves from 1.1.00.00.0000 up to
    // 1.0.00.00.0000; without 0001, 1.1.00.00.0000 stays at level 2 with an empty parent. Format
    // "1" has dotted classifiers, format "2" plain digits.
    struct Case
    {
        const char* format;
        int year;
        const char* removed; // an account of the plan taken away first
        const char* classifier;
        const char* level;
        const char* parent;
    } cases[] = {
        {"1", 2020, nullptr, "1.0.00.00.0000", "1", ""},
        {"1", 2020, nullptr, "1.1.00.00.0000", "2", "1.0.00.00.0000"},
        // Level 3 with its parent present, then absent: the first level's account is next.
        {"1", 2020, nullptr, "1.1.01.00.0000", "3", "1.1.00.00.0000"},
        {"1", 2020, "0002", "1.1.01.00.0000", "3", "1.0.00.00.0000"},
        {"1", 2020, nullptr, "1.2.01.00.0000", "3", "1.0.00.00.0000"},
        {"1", 2020, nullptr, "1.1.01.01.0001", "5", "1.1.01.00.0000"},
        {"1", 2020, "0001", "1.1.00.00.0000", "2", ""},
        {"2", 2021, nullptr, "1000000", "1", ""},
        {"2", 2021, nullptr, "1100000", "2", "1000000"},
        {"2", 2021, nullptr, "1110000", "3", "1100000"},
        {"2", 2021, "0002", "1110000", "3", "1000000"},
        {"2", 2021, nullptr, "1111000", "4", "1110000"},
        {"2", 2021, nullptr, "1111001", "5", "1111000"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.classifier) + (k.removed ? " without " + std::string(k.removed) : std::string()));
        // Needed just to delete and restore the account. The generator is given the dates and
        // finds the plan of the year by itself.
        const QString plan = k.year == 2020 ? QStringLiteral("001") : QStringLiteral("002");
        if (k.removed)
            c().exec(QStringLiteral("DELETE FROM CTBCONTA WHERE C_PC=? AND C_CO=?"), {plan, QLatin1String(k.removed)});
        params.chartFormat = QLatin1String(k.format);
        params.start = QStringLiteral("01/01/%1").arg(k.year);
        params.end = QStringLiteral("31/12/%1").arg(k.year);
        const QStringList lines = generate(params);
        // The account is put back straight after the run and before the checks, so the next case
        // starts from the complete chart even if an expectation fails here.
        if (k.removed) {
            for (const FcontFixtureAccount& a : FcontAccounts) {
                if (plan == QLatin1String(a.plan) && qstrcmp(a.code, k.removed) == 0)
                    insertFcontAccount(c(), a);
            }
        }
        const QStringList fields = chartLine(lines, QLatin1String(k.classifier));
        ASSERT_EQ(fields.size(), 10);
        // The date of the chart line is the first day of the period without slashes, so 01012021
        // for 2021.
        EXPECT_EQ(fields[2], QStringLiteral("0101%1").arg(k.year));
        EXPECT_EQ(fields[5], QLatin1String(k.level));
        EXPECT_EQ(fields[7], QLatin1String(k.parent));
        expectCountsMatch(lines);
    }
}

TEST_F(FcontGeneration, NatureCodesAndAccountTypes)
{
    // Natures 2, 3 and 4 share the code 04, and a value outside 0 to 4, the empty one included,
    // gives an empty code.
    const struct
    {
        const char* nature;
        const char* code;
    } codes[] = {{"0", "01"}, {"1", "02"}, {"2", "04"}, {"3", "04"}, {"4", "04"}, {"5", ""}, {"6", ""}, {"", ""}};
    for (const auto& k : codes)
        EXPECT_EQ(FcontNatureCode(QLatin1String(k.nature)), QLatin1String(k.code)) << k.nature;

    const QStringList lines = generate(params);
    // The first digit of a classifier is not its nature: 5.0.00.00.0000 is written with 04,
    // although nature "5" has no code. Groups are marked S and the accounts below them A.
    const struct
    {
        const char* classifier;
        const char* code;
        const char* type;
    } written[] = {{"1.1.01.00.0000", "01", "S"},
                   {"1.1.01.01.0001", "01", "A"},
                   {"2.0.00.00.0000", "02", "S"},
                   {"2.1.01.01.0001", "02", "A"},
                   {"3.1.01.01.0001", "04", "A"},
                   {"4.1.01.01.0001", "04", "A"},
                   {"5.0.00.00.0000", "04", "S"}};
    for (const auto& k : written) {
        const QStringList fields = chartLine(lines, QLatin1String(k.classifier));
        ASSERT_EQ(fields.size(), 10) << k.classifier;
        EXPECT_EQ(fields[3], QLatin1String(k.code)) << k.classifier;
        EXPECT_EQ(fields[4], QLatin1String(k.type)) << k.classifier;
    }
    // Nature 5 has neither I050 nor I051 (its referential account 3.11.01.09.01.01 appears nowhere).
    for (const QString& l : lines) {
        // The whole line is searched, so the excluded account may not turn up as a parent or in
        // another record type either.
        EXPECT_FALSE(l.contains(QLatin1String("|6."))) << l.toStdString();
        EXPECT_FALSE(l.contains(QLatin1String("3.11.01.09.01.01"))) << l.toStdString();
    }
}

TEST_F(FcontGeneration, AnAnalyticAccountWithoutReferentialAccountIsListedAndWrittenEmpty)
{
    const QStringList lines = generate(params);
    EXPECT_EQ(errors, QStringList {QStringLiteral("Verifique Conta: 0005")});
    // The account name keeps its two trailing blanks in the file; trimming it would break this
    // match.
    const qsizetype at =
        lines.indexOf(QStringLiteral("|I050|01012020|01|A|5|1.1.01.01.0002|1.1.01.00.0000|BANCO MOVIMENTO  |"));
    // indexOf gives -1 when the line is absent, and at + 1 would then point to the first line of
    // the file.
    ASSERT_GE(at, 0);
    // The I051 line directly follows the account it belongs to and is written even when there is
    // no referential account to put in it.
    EXPECT_EQ(lines.value(at + 1), QStringLiteral("|I051|10|||"));
    EXPECT_TRUE(
        recordsOf(lines, QStringLiteral("M025")).contains(QStringLiteral("|M025|1.1.01.01.0002|||0,00|D|0,00|D|")));

    // Every account given its referential account: nothing to check.
    c().exec(QStringLiteral("UPDATE CTBCONTA SET C_SPED_CONTA=? WHERE C_PC=? AND C_CO=?"),
             {QStringLiteral("1.01.01.02.01"), QStringLiteral("001"), QStringLiteral("0005")});
    generate(params);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(FcontGeneration, BalancesOfTheYearAndOfTheOpening)
{
    // Balances are signed, with debits added and credits subtracted: -5000,00 + 2000,00 - 1500,50
    // = -4500,50, which the I155 line shows as 4500,50 with C.
    const QStringList lines = generate(params);
    // A negative opening is written unsigned with "C", in I155 and in M025.
    EXPECT_TRUE(recordsOf(lines, QStringLiteral("I155"))
                    .contains(QStringLiteral("|I155|2.1.01.01.0001||5000,00|C|2000,00|1500,50|4500,50|C|")));
    // The opening amount and its indicator are written twice in M025, both times as 5000,00 with
    // C.
    EXPECT_TRUE(recordsOf(lines, QStringLiteral("M025"))
                    .contains(QStringLiteral("|M025|2.1.01.01.0001||2.01.01.03.01|5000,00|C|5000,00|C|")));
    // The account without a balance row of 000/2020 is absent from every record.
    for (const QString& l : lines)
        EXPECT_FALSE(l.contains(QLatin1String("1.1.01.01.0003"))) << l.toStdString();
}

// Leaving a closing document out gives back the balance it had brought to zero: 010 restores the
// 8000,00 credit of account 3.1.01.01.0001, 011 the 3200,00 debit of 4.1.01.01.0001 and 012 the
// 1700,00 debit of 5.1.01.01.0001. It does not matter which of the three parameters holds the
// number, blanks around it are ignored, and an empty one excludes nothing.
TEST_F(FcontGeneration, TheClosingDocumentsAreTakenOutOfTheResultAccounts)
{
    const struct
    {
        const char* doc1;
        const char* doc2;
        const char* doc3;
        // Expected I355 lines in file order. An account whose balance is zero still has its line,
        // with D as indicator.
        QStringList i355;
    } cases[] = {
        // The expense closing credits exactly its year's balance of 3200: I355 is that balance.
        {"010",
         "011",
         "012",
         {QStringLiteral("|I355|3.1.01.01.0001||8000,00|C|"),
          QStringLiteral("|I355|4.1.01.01.0001||3200,00|D|"),
          QStringLiteral("|I355|5.1.01.01.0001||1700,00|D|")}},
        {"010",
         "011",
         "",
         {QStringLiteral("|I355|3.1.01.01.0001||8000,00|C|"),
          QStringLiteral("|I355|4.1.01.01.0001||3200,00|D|"),
          QStringLiteral("|I355|5.1.01.01.0001||0,00|D|")}},
        {"",
         "",
         "011",
         {QStringLiteral("|I355|3.1.01.01.0001||0,00|D|"),
          QStringLiteral("|I355|4.1.01.01.0001||3200,00|D|"),
          QStringLiteral("|I355|5.1.01.01.0001||0,00|D|")}},
        {" 012 ",
         "",
         "",
         {QStringLiteral("|I355|3.1.01.01.0001||0,00|D|"),
          QStringLiteral("|I355|4.1.01.01.0001||0,00|D|"),
          QStringLiteral("|I355|5.1.01.01.0001||1700,00|D|")}},
        // No documents: the stored balances.
        {"",
         "",
         "",
         {QStringLiteral("|I355|3.1.01.01.0001||0,00|D|"),
          QStringLiteral("|I355|4.1.01.01.0001||0,00|D|"),
          QStringLiteral("|I355|5.1.01.01.0001||0,00|D|")}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.doc1) + "/" + k.doc2 + "/" + k.doc3);
        // All three are assigned in each case, because a number left from the previous case would
        // go on being excluded.
        params.doc1 = QLatin1String(k.doc1);
        params.doc2 = QLatin1String(k.doc2);
        params.doc3 = QLatin1String(k.doc3);
        // Whatever documents are left out, cash stays at 1000,00 + 8000,00 - 3900,00 = 5100,00, as
        // the I155 check at the end of the loop body requires.
        const QStringList lines = generate(params);
        EXPECT_EQ(recordsOf(lines, QStringLiteral("I355")), k.i355);
        // The balance-sheet accounts never lose their December lines.
        EXPECT_TRUE(recordsOf(lines, QStringLiteral("I155"))
                        .contains(QStringLiteral("|I155|1.1.01.01.0001||1000,00|D|8000,00|3900,00|5100,00|D|")));
    }
}

TEST_F(FcontGeneration, ATypeWithoutLinesHasNo9900Line)
{
    // Every account synthetic: no I051, I155, I355 nor M025.
    c().exec(QStringLiteral("UPDATE CTBCONTA SET C_LA=? WHERE C_PC=?"), {QStringLiteral("1"), QStringLiteral("001")});
    const QStringList lines = generate(params);
    // Both sides are checked: the type has no lines, and no 9900 line announces it, not even with
    // a count of zero.
    for (const char* type : {"I051", "I155", "I355", "M025"}) {
        EXPECT_TRUE(recordsOf(lines, QLatin1String(type)).isEmpty()) << type;
        for (const QString& l : recordsOf(lines, QStringLiteral("9900")))
            EXPECT_NE(l.section(QLatin1Char('|'), 2, 2), QLatin1String(type)) << l.toStdString();
    }
    EXPECT_EQ(recordsOf(lines, QStringLiteral("I990")), QStringList {QStringLiteral("|I990|19|")});
    // The four lines left in the block are M001, M020, M030 and M990 itself.
    EXPECT_EQ(recordsOf(lines, QStringLiteral("M990")), QStringList {QStringLiteral("|M990|4|")});
    // Account 0005 still lacks its referential account, but as a synthetic account it is no longer
    // reported.
    EXPECT_TRUE(errors.isEmpty());
    expectCountsMatch(lines);
}

TEST_F(FcontGeneration, DeclarationFieldsOfM020AndM030)
{
    // The first case has a receipt but is an original declaration, so M020 leaves the receipt
    // empty. The second has a result of -250.75, written as 250,75: the sign is dropped and the D
    // comes from the indicator parameter, not from the amount.
    const struct
    {
        const char* type;
        const char* receipt;
        const char* assessment;
        const char* taxation;
        const char* result;
        const char* indicator;
        const char* m020;
        const char* m030;
    } cases[] = {
        {"0", "RECIBO", "A", "1", "3100", "C", "|M020|10|0|||||A|1|||", "|M030|A00|3100,00|C|"},
        {"1", "RECIBO 123", "T", "4", "-250.75", "D", "|M020|10|1|RECIBO 123||||T|4|||", "|M030|A00|250,75|D|"},
        {"1", "", "A", "2", "0", "D", "|M020|10|1|||||A|2|||", "|M030|A00|0,00|D|"},
    };
    for (const auto& k : cases) {
        params.declarationType = QLatin1String(k.type);
        params.previousReceipt = QLatin1String(k.receipt);
        params.assessmentForm = QLatin1String(k.assessment);
        params.taxationForm = QLatin1String(k.taxation);
        params.result = fcontMoney(k.result);
        params.resultIndicator = QLatin1String(k.indicator);
        const QStringList lines = generate(params);
        // Comparing with a one-element list also requires that the record occurs exactly once.
        EXPECT_EQ(recordsOf(lines, QStringLiteral("M020")), QStringList {QLatin1String(k.m020)});
        EXPECT_EQ(recordsOf(lines, QStringLiteral("M030")), QStringList {QLatin1String(k.m030)});
    }
}

// A company without its row: the identity is empty and so are the signatories.
TEST_F(FcontGeneration, ACompanyWithoutItsRowWritesEmptyIdentityAndSignatories)
{
    c().exec(QStringLiteral("DELETE FROM CTBEMPR2 WHERE E_CO=?"), {QStringLiteral("001")});
    // The parameters were filled in SetUp while the row still existed, so the identity has to be
    // loaded again. The municipality is a separate parameter and is emptied by hand.
    params.identity = LoadStatutoryIdentity(c(), QStringLiteral("001"));
    params.municipality.clear();
    const QStringList lines = generate(params);
    EXPECT_EQ(lines.first(), QStringLiteral("|0000|LALU|01012020|31122020|EMPRESA FCONT LTDA|||||||0|"));
    // Both signatory lines are still written; their role and code remain, and the fields that
    // identify the person are empty.
    EXPECT_EQ(recordsOf(lines, QStringLiteral("J930")),
              (QStringList {QStringLiteral("|J930|||Contador|900||"), QStringLiteral("|J930|||Diretor|203||")}));
}

TEST_F(FcontGeneration, AFailedWriteOrADatabaseErrorLeavesNoFile)
{
    // An output from an earlier run is put in place, because a failed run must leave it byte for
    // byte as it was, not merely avoid creating a new file.
    QFile earlier(path());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("anterior\r\n");
    // Closed before the run so that the text is on disk and the handle does not interfere.
    earlier.close();

    c().exec(QStringLiteral("DROP TABLE CTBLANC2"));
    EXPECT_THROW(RunFcontGeneration(c(), params, out.path(), FileName), EZSQLException);
    EXPECT_EQ(fileBytes(path()), QByteArray("anterior\r\n"));

    const QString missing = QDir(out.path()).filePath(QStringLiteral("nao_existe"));
    // The table is still missing at this point, yet the file error is the one expected, so the
    // folder has to be rejected before the entries are read.
    EXPECT_THROW(RunFcontGeneration(c(), params, missing, FileName), StatutoryFileError);
    EXPECT_FALSE(QFileInfo::exists(missing));
    // Hidden files are included, so a working file left behind by either failure would appear
    // beside the earlier output.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList {FileName});
}
