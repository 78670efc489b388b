/*
 * Tests the generation without the form, by calling RunManadGeneration on the fixture's database
 * and reading the file back. SetUp builds the books and then the parameters; a test changes
 * parameters or rows, generates again and takes the records apart at their bars. Some tests
 * compare the whole file with the golden one, others check single record types, and
 * expectCountsMatch verifies the closing counts for any choice of blocks. Two lookups, the parent
 * account and the classifier of a counterpart, are also called directly. The last tests cover runs
 * that fail.
 */
#include "statutory/ManadBlocks.h"

#include "ManadFixture.h"
#include "support/Files.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace statutory;
using namespace testsupport;

namespace {

const QString FileName = QStringLiteral("MANAD.TXT");

// Compares the whole first field, not a prefix, and keeps the order of the file, which several
// tests rely on.
QStringList recordsOf(const QStringList& lines, const QString& type)
{
    QStringList found;
    for (const QString& l : lines) {
        if (l.section(QLatin1Char('|'), 0, 0) == type)
            found.append(l);
    }
    return found;
}

// What every file must hold whatever its blocks: each 9900 gives its type's lines, every type has
// its 9900, each X990 the lines of its block, 9990 those of block 9 and 9999 the whole file.
void expectCountsMatch(const QStringList& lines)
{
    QMap<QString, int> perType;
    QMap<QChar, int> perBlock;
    for (const QString& l : lines) {
        const QString type = l.section(QLatin1Char('|'), 0, 0);
        ++perType[type];
        // The first character of the type is its block, so 9900, 9990 and 9999 all count towards
        // block 9. Every line must therefore have a type that is not empty.
        ++perBlock[type.at(0)];
    }
    QMap<QString, int> listed;
    for (const QString& l : recordsOf(lines, QStringLiteral("9900")))
        listed[l.section(QLatin1Char('|'), 1, 1)] = l.section(QLatin1Char('|'), 2, 2).toInt();
    // Comparing the whole maps finds both a type without its 9900 and a 9900 for a type that has
    // no lines. The 9900 records have to list themselves too.
    EXPECT_EQ(listed, perType);
    for (const char* closing : {"0990", "I990", "K990", "9990"}) {
        const QStringList found = recordsOf(lines, QLatin1String(closing));
        // A block that was left out has no closing record, which is accepted here; the test for
        // omitted blocks checks that it is really absent.
        if (found.isEmpty())
            continue;
        ASSERT_EQ(found.size(), 1) << closing;
        // The closing record counts itself, because it was added to its block above.
        EXPECT_EQ(found.first().section(QLatin1Char('|'), 1, 1).toInt(), perBlock.value(QLatin1Char(closing[0])))
            << closing;
    }
    ASSERT_FALSE(lines.isEmpty());
    // The total includes the 9999 line itself.
    EXPECT_EQ(lines.last(), QStringLiteral("9999|%1").arg(lines.size()));
}

// The file against the golden one, line by line first so that a difference reads plainly.
void expectGolden(const QString& path)
{
    const QString goldenPath = QStringLiteral(STATUTORY_GOLDEN_DIR "/MANAD.TXT");
    const QStringList expected = statutoryFileLines(goldenPath);
    const QStringList actual = statutoryFileLines(path);
    ASSERT_FALSE(expected.isEmpty());
    // value() gives an empty string past the end, so files of different lengths show up as
    // differing lines instead of an invalid access.
    for (qsizetype i = 0; i < qMax(expected.size(), actual.size()); ++i)
        EXPECT_EQ(actual.value(i).toStdString(), expected.value(i).toStdString()) << "line " << i + 1;
    // The bytes are compared as well, since a difference in line ends or encoding need not show in
    // the split lines.
    EXPECT_EQ(fileBytes(path), fileBytes(goldenPath));
}

class ManadGeneration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The books come first, because the parameters take their event list from the same
        // database.
        buildManadFixture(db.connection());
        params = manadFixtureParams(db.connection());
    }

    Connection& c() { return db.connection(); }
    QString path() const { return QDir(out.path()).filePath(FileName); }

    // Generates and reads the file back, dropping the returned list of problems. Calling it again
    // in one test replaces the file, so each result belongs to the latest parameters.
    QStringList generate(const ManadParams& p)
    {
        RunManadGeneration(c(), p, out.path(), FileName);
        return statutoryFileLines(path());
    }

    TestDatabase db;
    QTemporaryDir out;
    ManadParams params;
};

} // namespace

TEST_F(ManadGeneration, WritesTheGoldenFileOfTheFixture)
{
    const QStringList problems = RunManadGeneration(c(), params, out.path(), FileName);
    expectGolden(path());
    expectCountsMatch(statutoryFileLines(path()));
    // QString compares code units, so the message must quote the history as stored, with E and its
    // separate accent, and not in the composed form that the file holds.
    EXPECT_EQ(problems,
              QStringList({QString::fromUtf8("Registro I200, campo 11: caractere \"≤\" gravado como \"?\" em \"") +
                           ManadHistoryPasted + QLatin1Char('"')}));
}

// The 130-character history keeps its blank at position 61; the pasted one is composed, and its
// character outside the code page is a "?".
TEST_F(ManadGeneration, HistoriesKeepTheirBlanksAndAreComposed)
{
    RunManadGeneration(c(), params, out.path(), FileName);
    const QByteArray bytes = fileBytes(path());
    // The parts are 60, 59 and 11 characters. The stored third part is "RECIBO 031" without a
    // leading blank, yet a blank is expected between it and the second. The line end in the search
    // below shows that the history is the last field.
    const QString long130 = ManadHistoryTo61 + ManadHistoryFrom61 + QStringLiteral(" RECIBO 031");
    ASSERT_EQ(long130.size(), 130);
    EXPECT_TRUE(bytes.contains(("|N|" + long130 + "\r\n").toLatin1()));
    // CA is the single byte of the composed "Ê" in windows-1252, and the question mark stands in
    // the place of "≤".
    EXPECT_TRUE(bytes.contains("|N|DEPOSITO CONFER\xCANCIA ? 200,50\r\n"));
}

TEST_F(ManadGeneration, TakesThePlanOfTheYearWhateverPlanIsCurrent)
{
    // Another form left plan 002 current; the year 2023 keeps its books on plan 001.
    params.plan = QStringLiteral("002");
    RunManadGeneration(c(), params, out.path(), FileName);
    expectGolden(path());

    // The last argument is the plan to fall back on. Here it is 002, but 2023 has its own row,
    // which wins.
    EXPECT_EQ(ManadPlanOfYear(c(), QStringLiteral("001"), 2023, QStringLiteral("002")), QLatin1String("001"));
    // A year without a row keeps the current plan.
    EXPECT_EQ(ManadPlanOfYear(c(), QStringLiteral("001"), 2030, QStringLiteral("002")), QLatin1String("002"));
}

// The name field is always 40 characters wide. "EMPRESA" gets 33 blanks, and the 44-character name
// is cut after "PASSA DO". Fields 14 and 16 must stay the same whatever the purpose in field 15.
TEST_F(ManadGeneration, OpeningRecordFields)
{
    struct Case
    {
        const char* purpose;
        const char* name;
    } cases[] = {
        {"61", "EMPRESA MANAD LTDA"}, {"62", "EMPRESA"}, {"90", "EMPRESA DE NOME MUITO LONGO QUE PASSA DOS 40"}};
    for (const Case& k : cases) {
        params.purpose = QLatin1String(k.purpose);
        params.companyName = QLatin1String(k.name);
        const QStringList fields = generate(params).first().split(QLatin1Char('|'));
        ASSERT_EQ(fields.size(), 17) << k.purpose;
        EXPECT_EQ(fields[1], QString::fromLatin1(k.name).leftJustified(40, QLatin1Char(' '), true)) << k.purpose;
        EXPECT_EQ(fields[14], QLatin1String("003"));
        EXPECT_EQ(fields[15], QLatin1String(k.purpose));
        EXPECT_EQ(fields[16], QLatin1String("2"));
    }
}

TEST_F(ManadGeneration, AccountantFieldsAreEmptyWithoutACompanyRow)
{
    params.company = QStringLiteral("009");
    const QStringList lines = generate(params);
    // Company 009 has no row, yet the record is still written: the type followed by 17 empty
    // fields.
    EXPECT_EQ(recordsOf(lines, QStringLiteral("0050")),
              QStringList {QStringLiteral("0050") + QString(17, QLatin1Char('|'))});
    expectCountsMatch(lines);
}

// The parent is found by going up the classifier until an account of the plan matches. Format "1"
// works on dotted groups and format "2" on seven digits: 1111000 would have 1110000 above it,
// which is not inserted, so 1100000 is the answer. The classifier asked about need not exist
// itself, as with 2100001. The result ends in a bar even when no parent is found.
TEST_F(ManadGeneration, ParentIsTheNearestAccountThatExistsUnderBothFormats)
{
    insertPlan(c(), {QStringLiteral("003"), QStringLiteral("PLANO SETE DIGITOS")});
    for (const auto& [code, cl] : {std::pair {"0001", "1000000"},
                                   std::pair {"0002", "1100000"},
                                   std::pair {"0003", "1111000"},
                                   std::pair {"0004", "1111001"},
                                   std::pair {"0005", "2000000"}})
        insertAccount(c(), {QStringLiteral("003"), QLatin1String(code), QLatin1String(cl), QStringLiteral("CONTA")});
    struct Case
    {
        const char* plan;
        const char* format;
        const char* classifier;
        const char* parent; // with its bar
    } cases[] = {
        {"001", "1", "1.1.01.01.0001", "1.1.00.00.0000|"}, // 1.1.01.01.0000 and 1.1.01.00.0000 are missing
        {"001", "1", "1.1.00.00.0000", "1.0.00.00.0000|"},
        {"001", "1", "3.1.00.00.0001", "3.0.00.00.0000|"}, // zero groups are no candidates
        {"001", "1", "1.0.00.00.0000", "|"},
        {"001", "1", "2.1.01.01.0001", "|"}, // nothing above it in the plan
        {"003", "2", "1111001", "1111000|"},
        {"003", "2", "1111000", "1100000|"}, // 1110000 is missing
        {"003", "2", "1100000", "1000000|"},
        {"003", "2", "2100001", "2000000|"},
        {"003", "2", "1000000", "|"},
        {"003", "2", "3100001", "|"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(FindParentAccount(c(), QLatin1String(k.plan), QLatin1String(k.classifier), QLatin1String(k.format)),
                  QLatin1String(k.parent))
            << k.plan << " " << k.classifier;
}

// The lookup alone returns a classifier for any account in the plan and an empty text otherwise.
// The records add one rule of their own: a counterpart equal to the line's account is left empty,
// although the lookup would find 3001.
TEST_F(ManadGeneration, CounterpartClassifier)
{
    struct Case
    {
        const char* account;
        const char* expected;
    } cases[] = {{"3001", "3.1.00.00.0001"}, {"1002", "1.1.01.01.0002"}, {"9999", ""}, {"", ""}};
    for (const Case& k : cases)
        EXPECT_EQ(ClassifierOfAccount(c(), QStringLiteral("001"), QLatin1String(k.account)), QLatin1String(k.expected))
            << k.account;
    // The fixture's lines: a counterpart in the plan, one equal to the line's account, an empty one
    // and one the plan does not have.
    const QStringList i200 = recordsOf(generate(params), QStringLiteral("I200"));
    // Two lines of 10/11 and two of 05/12. The October line is outside the period and the 77 of
    // branch 001 belongs to another branch.
    ASSERT_EQ(i200.size(), 4);
    const char* counterparts[] = {"3.1.00.00.0001", "", "", ""};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(i200[i].section(QLatin1Char('|'), 4, 4), QLatin1String(counterparts[i])) << i200[i].toStdString();
}

// For account 1.1.01.01.0001 the December opening is 1000 + 100 + 500 = 1600,00, and the credit of
// 200,50 brings it to 1399,50. A zero is written as "0" without decimals, and a zero balance
// carries the letter D.
TEST_F(ManadGeneration, MonthlyBalancesOfAnIdleAccountAndOfAMonthFromTheYearsStart)
{
    params.start = QStringLiteral("01/12/2023");
    const QStringList i150 = recordsOf(generate(params), QStringLiteral("I150"));
    // The opening of December carries the movement of October and November.
    EXPECT_EQ(i150,
              (QStringList {QStringLiteral("I150|1.1.01.01.0001|122023|1600,00|D|0|200,50|1399,50|D"),
                            QStringLiteral("I150|1.1.01.01.0002|122023|0|D|200,50|0|200,50|D"),
                            QStringLiteral("I150|3.1.00.00.0001|122023|500,00|C|0|0|500,00|C")}));
    // An account with a balance row and no movement at all still has its line per month.
    c().exec(QStringLiteral("DELETE FROM CTBSALD2 WHERE S_CON=?"), {QStringLiteral("1002")});
    // Opening and movements are left out, so the account has a balance row with nothing in it.
    insertBalance(c(), {QStringLiteral("001"), QStringLiteral("000"), 2023, QStringLiteral("1002")});
    params.start = QStringLiteral("01/11/2023");
    // The bars and points are escaped, and the closing bar makes the pattern match this classifier
    // only.
    const QStringList idle =
        generate(params).filter(QRegularExpression(QStringLiteral("^I150\\|1\\.1\\.01\\.01\\.0002\\|")));
    EXPECT_EQ(idle,
              (QStringList {QStringLiteral("I150|1.1.01.01.0002|112023|0|D|0|0|0|D"),
                            QStringLiteral("I150|1.1.01.01.0002|122023|0|D|0|0|0|D")}));
}

// With a single block left out, its letter fills both places of absent, so the same loop serves
// all three cases.
TEST_F(ManadGeneration, BlocksLeftOutLeaveNoRecordAndNoCount)
{
    struct Case
    {
        bool blockI;
        bool blockK;
        QChar absent[2];
    } cases[] = {{false, true, {u'I', u'I'}}, {true, false, {u'K', u'K'}}, {false, false, {u'I', u'K'}}};
    for (const Case& k : cases) {
        params.blockI = k.blockI;
        params.blockK = k.blockK;
        const QStringList lines = generate(params);
        for (QChar block : k.absent) {
            for (const QString& l : lines) {
                EXPECT_NE(l.at(0), block) << l.toStdString();
                if (l.startsWith(QLatin1String("9900|"))) {
                    // Position 5 is the first character after "9900|", which is the block of the
                    // listed type. This catches a count left behind for a block that wrote
                    // nothing.
                    EXPECT_NE(l.at(5), block) << l.toStdString();
                }
            }
        }
        expectCountsMatch(lines);
    }
}

// With no month between start and end, the record types written per month are absent, while the
// chart of accounts does not depend on the period: all six accounts of the fixture remain.
TEST_F(ManadGeneration, StartMonthAfterEndMonthWritesNoMonthlyLines)
{
    params.start = QStringLiteral("01/12/2023");
    params.end = QStringLiteral("30/11/2023");
    const QStringList lines = generate(params);
    for (const char* type : {"I150", "I200", "K050", "K200", "K250", "K300"})
        EXPECT_TRUE(recordsOf(lines, QLatin1String(type)).isEmpty()) << type;
    EXPECT_EQ(recordsOf(lines, QStringLiteral("I050")).size(), 6);
    expectCountsMatch(lines);
}

// Compares which employees appear in which payroll records. Employee 000003 (category 202) and
// employee 000004 (a row of zeros with one item of 10) appear in K300 but not in K050 or K250.
TEST_F(ManadGeneration, PayrollOfAQuarter)
{
    // January to March 2024 for the two employees, and a category 202 that only has items.
    for (const char* month : {"01", "02", "03"}) {
        insertPayrollRow(
            c(), "FOLMOVIM", "000001", month, "01", "3100", "2800", "3100", "0", {{"001", "3100"}}, "001", "2024");
        insertPayrollRow(
            c(), "FOLMOVIM", "000002", month, "02", "2100", "1900", "2100", "0", {{"001", "2100"}}, "001", "2024");
    }
    insertPayrollRow(c(), "FOLMOVIM", "000003", "02", "01", "900", "900", "900", "0", {{"001", "900"}}, "001", "2024");
    // A row without a total has no employee record, but its items are written.
    insertEmployee(
        c(), "000004", "LUIS SEM FOLHA", "101", "55566677788", "33344455566", QDate(2024, 2, 1), {}, "411010", "0001");
    insertPayrollRow(c(), "FOLMOVIM", "000004", "02", "01", "0", "0", "0", "0", {{"001", "10"}}, "001", "2024");
    params.start = QStringLiteral("01/01/2024");
    params.end = QStringLiteral("31/03/2024");
    // Only the payroll is under test here, and the fixture's balances and lines are all of 2023.
    params.blockI = false;
    const QStringList lines = generate(params);

    QStringList k050;
    // section() includes both bounds, so 2 to 3 gives the date and the employee code joined by
    // their bar. The expected order is by employee and then by month.
    for (const QString& l : recordsOf(lines, QStringLiteral("K050")))
        k050.append(l.section(QLatin1Char('|'), 2, 3));
    EXPECT_EQ(k050,
              (QStringList {QStringLiteral("01012024|000001"),
                            QStringLiteral("01022024|000001"),
                            QStringLiteral("01032024|000001"),
                            QStringLiteral("01012024|000002"),
                            QStringLiteral("01022024|000002"),
                            QStringLiteral("01032024|000002")}));

    // One K200 per pay month, each followed by that month's K250 lines; February is paid on 05/03.
    QStringList master;
    // Keeps both record types in file order, since the test is about their nesting. Here the month
    // comes before the employee, the reverse of K050. January is paid on 05/02 and March on 05/04.
    for (const QString& l : lines) {
        if (l.startsWith(QLatin1String("K200|")))
            master.append(QStringLiteral("K200 ") + l.section(QLatin1Char('|'), 1, 1));
        else if (l.startsWith(QLatin1String("K250|")))
            master.append(QStringLiteral("K250 ") + l.section(QLatin1Char('|'), 4, 6));
    }
    EXPECT_EQ(master,
              (QStringList {QStringLiteral("K200 05022024"),
                            QStringLiteral("K250 000001|012024|05022024"),
                            QStringLiteral("K250 000002|012024|05022024"),
                            QStringLiteral("K200 05032024"),
                            QStringLiteral("K250 000001|022024|05032024"),
                            QStringLiteral("K250 000002|022024|05032024"),
                            QStringLiteral("K200 05042024"),
                            QStringLiteral("K250 000001|032024|05042024"),
                            QStringLiteral("K250 000002|032024|05042024")}));

    // Items of every employee, category 202 included; not the thirteenth salary before December.
    QStringList items;
    // Field 2 is put directly before fields 4 and 5, so "1000001|012024" reads as "1", then
    // employee 000001, then January 2024.
    for (const QString& l : recordsOf(lines, QStringLiteral("K300")))
        items.append(l.section(QLatin1Char('|'), 2, 2) + l.section(QLatin1Char('|'), 4, 5));
    EXPECT_EQ(items,
              (QStringList {QStringLiteral("1000001|012024"),
                            QStringLiteral("1000001|022024"),
                            QStringLiteral("1000001|032024"),
                            QStringLiteral("1000002|012024"),
                            QStringLiteral("1000002|022024"),
                            QStringLiteral("1000002|032024"),
                            QStringLiteral("1000003|022024"),
                            QStringLiteral("1000004|022024")}));
    expectCountsMatch(lines);
}

// The generation must report a missing folder with its own exception type and must not create the
// folder to get round it.
TEST_F(ManadGeneration, UnwritableDestinationLeavesNoFile)
{
    const QString missing = QDir(out.path()).filePath(QStringLiteral("nao_existe"));
    EXPECT_THROW(RunManadGeneration(c(), params, missing, FileName), StatutoryFileError);
    EXPECT_FALSE(QFileInfo::exists(QDir(missing).filePath(FileName)));
}

// The database exception has to reach the caller unchanged in type. The earlier file must keep its
// content and stand alone in the folder, so nothing of the unfinished run may replace it or stay
// beside it.
TEST_F(ManadGeneration, DatabaseErrorLeavesAnEarlierFileAsItWas)
{
    QFile earlier(path());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("anterior\r\n");
    earlier.close();
    // The payroll's cost centres are gone: block K fails after blocks 0 and I are written.
    c().exec(QStringLiteral("DROP TABLE FOLCCUST"));
    EXPECT_THROW(RunManadGeneration(c(), params, out.path(), FileName), EZSQLException);
    EXPECT_EQ(fileBytes(path()), QByteArray("anterior\r\n"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList {FileName});
}
