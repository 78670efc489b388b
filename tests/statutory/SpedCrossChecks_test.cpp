/*
 * Runs the cross-record rules over statutory files kept on disk and compares the problems they
 * return with expected text. One table-driven test holds five rules against a refused file, which
 * must give known problems, and against two golden months, which must give none. The other tests
 * change or add one line in a copy of the golden May file and compare the whole list of problems,
 * so the wording and the order of the messages are fixed here. A change to the golden file can
 * therefore call for new numbers in these expectations.
 */
#include "SpedCrossChecks.h"

#include "SpedLayoutChecker.h"
#include "support/Files.h"
#include "support/RefData.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testsupport;

namespace {

QStringList golden(const char* name)
{
    return statutoryFileLines(QStringLiteral(STATUTORY_GOLDEN_DIR "/") + QString::fromLatin1(name));
}

// The May 2024 file of the EFD fixture as this program wrote it before these rules; the official
// validator refuses it.
QStringList refusedMay()
{
    return statutoryFileLines(fixturePath(QStringLiteral("statutory/data/SPED_EFD_0524_ValidatorRefuses.TXT")));
}

// Works on its own copy of the lines, so one golden list serves several edits in a test. The line
// must match in full, and only its first occurrence changes. A null QString as the new text
// deletes the line; an empty but non-null one would leave a blank line in its place.
QStringList withLine(QStringList lines, const QString& from, const QString& to)
{
    const qsizetype at = lines.indexOf(from);
    EXPECT_GE(at, 0) << from.toStdString();
    if (to.isNull())
        lines.removeAt(at);
    else
        lines[at] = to;
    return lines;
}

std::string joined(const QStringList& problems)
{
    return problems.join(QLatin1Char('\n')).toStdString();
}

} // namespace

// Each rule catches what the validator refused in the old file, and passes both golden months.
TEST(SpedCrossChecks, EachRuleCatchesTheRefusedFileAndPassesTheGoldenMonths)
{
    // The two expectations work together: caught must be among the problems, and problems is their
    // exact number. For every rule but "cancelled" caught is the full list, so nothing else may
    // turn up; "cancelled" names 3 of its 22.
    struct Rule
    {
        const char* name;
        // A std::function, since the reference rule takes a second argument and enters the table
        // as a lambda that supplies EfdIcmsReferences().
        std::function<QStringList(const QStringList&)> check;
        QStringList caught; // among the problems found in the refused file
        int problems = 0;   // all of them
    };
    const Rule rules[] = {
        {"counts",
         SpedCountProblems,
         {"9900 of C195 lists a register the file does not hold",
          "9900 of C197 lists a register the file does not hold"},
         2},
        {"references",
         [](const QStringList& l) { return SpedReferenceProblems(l, EfdIcmsReferences()); },
         {"1353 is named but no 0400 declares it"},
         1},
        {"debits", EfdIcmsDebitProblems, {"E110 VL_TOT_DEBITOS is 99,00, the exits' C190 and D190 hold 249,00"}, 1},
        // The participant, dates and values of the cancelled 801 (21 fields) and its C190.
        {"cancelled",
         EfdIcmsCancelledProblems,
         {"cancelled C100 801 fills field 4 with \"C-0002\"",
          "cancelled C100 801 fills field 22 with \"54,00\"",
          "C190 under a cancelled C100"},
         22},
        {"models",
         EfdIcmsModelProblems,
         {"C100 7001 of model 55: the key \"\" is not one of 44 digits",
          "C100 8001 of model 57: the model does not go in C100",
          "C100 8001 of model 57: the key \"\" is not one of 44 digits",
          "C100 8002 of model 08: the model does not go in C100",
          "C100 1.234 of model 01: NUM_DOC is not a number",
          "C100 1.234 of model 01: a key for a model that has none",
          "C100 1201 of model 65: an NFC-e names the participant C-0004"},
         7},
    };
    const QStringList refused = refusedMay();
    ASSERT_FALSE(refused.isEmpty());
    const QStringList march = golden("SPED_EFD_0324.TXT");
    const QStringList may = golden("SPED_EFD_0524.TXT");
    // A rule that gets no lines may well find no problems, so a golden file without lines must
    // stop the test here and not count as a pass.
    ASSERT_FALSE(march.isEmpty());
    ASSERT_FALSE(may.isEmpty());
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.name);
        const QStringList found = r.check(refused);
        EXPECT_EQ(found.size(), r.problems) << joined(found);
        for (const QString& problem : r.caught)
            EXPECT_TRUE(found.contains(problem)) << problem.toStdString();
        EXPECT_TRUE(r.check(march).isEmpty()) << joined(r.check(march));
        EXPECT_TRUE(r.check(may).isEmpty()) << joined(r.check(may));
    }
    EXPECT_TRUE(EfdIcmsCrossProblems(may).isEmpty());
}

// The counts of the blocks and of block 9 against the lines, on the golden May file made wrong a
// line at a time.
TEST(SpedCrossChecks, CountsOfEachBlockAndOfBlock9)
{
    const QStringList may = golden("SPED_EFD_0524.TXT");
    ASSERT_FALSE(may.isEmpty());
    const QString c190 = QStringLiteral("|C190|020|5102|18,00|50,00|50,00|9,00|0,00|0,00|0,00|0,00|1|");
    const QString d190 = QStringLiteral("|D190|000|1353|0,00|80,00|0,00|0,00|0,00||");
    const QString e116 = QStringLiteral("|E116|000|195,00|10062024|0744|||||052024|");
    // Only the record goes and the trailers keep their figures, so one deletion shows up in three
    // places: the block's count, the 9900 of the type and 9999. 9990 stays right, as block 9 has
    // lost nothing.
    EXPECT_EQ(SpedCountProblems(withLine(may, c190, QString())),
              (QStringList {"C990 says 13, the block has 12",
                            "9900 of C190 says 4, the file has 3",
                            "9999 says 94, the file has 93"}));
    EXPECT_EQ(SpedCountProblems(withLine(may, d190, QString())),
              (QStringList {"D990 says 8, the block has 7",
                            "9900 of D190 says 3, the file has 2",
                            "9999 says 94, the file has 93"}));
    EXPECT_EQ(SpedCountProblems(withLine(may, e116, QString())),
              (QStringList {"E990 says 5, the block has 4",
                            "9900 of E116 says 1, the file has 0",
                            "9999 says 94, the file has 93"}));
    // Here block 9 itself is a line short. Its 43 lines were 40 of 9900 plus 9001, 9990 and 9999;
    // with one 9900 gone, 9990 and 9999 are each one too high, and D190 is left without a count.
    EXPECT_EQ(SpedCountProblems(withLine(may, QStringLiteral("|9900|D190|3|"), QString())),
              (QStringList {"9900 of 9900 says 40, the file has 39",
                            "9990 says 43",
                            "9999 says 94, the file has 93",
                            "no 9900 for D190"}));
}

// E110's arithmetic and its obligations.
TEST(SpedCrossChecks, DebitsBalanceAndObligationsOfE110)
{
    const QStringList may = golden("SPED_EFD_0524.TXT");
    const QString e110 = QStringLiteral("|E110|195,00|0|0|0|0|0|0|0|0|195,00|0|195,00|0|0,00|");
    // The balance is worked out from the 99,00 written in E110, not from the 195,00 of the
    // documents, so the wrong debit gives two problems. The later steps start from the written
    // balance of 195,00 and still agree.
    EXPECT_EQ(EfdIcmsDebitProblems(
                  withLine(may, e110, QStringLiteral("|E110|99,00|0|0|0|0|0|0|0|0|195,00|0|195,00|0|0,00|"))),
              (QStringList {"E110 VL_TOT_DEBITOS is 99,00, the exits' C190 and D190 hold 195,00",
                            "E110 VL_SLD_APURADO is 195,00, its fields give 99,00"}));
    EXPECT_EQ(EfdIcmsDebitProblems(
                  withLine(may, e110, QStringLiteral("|E110|195,00|0|0|0|0|0|0|0|0|195,00|0|190,00|0|0,00|"))),
              (QStringList {"E110 VL_ICMS_RECOLHER is 190,00, VL_SLD_APURADO less VL_TOT_DED is 195,00",
                            "the E116 obligations add up to 195,00, E110 owes 190,00"}));
    // The last field adds to what is owed: 195,00 to pay plus 5,00 makes 200,00, against
    // obligations of 195,00.
    EXPECT_EQ(EfdIcmsDebitProblems(
                  withLine(may, e110, QStringLiteral("|E110|195,00|0|0|0|0|0|0|0|0|195,00|0|195,00|0|5,00|"))),
              QStringList {"the E116 obligations add up to 195,00, E110 owes 200,00"});
}

// A code declared twice, declared and never named, named and never declared.
TEST(SpedCrossChecks, EachCodeDeclaredOnceAndNamed)
{
    QStringList may = golden("SPED_EFD_0524.TXT");
    const QString nature = QStringLiteral("|0400|1102|COMPRA PARA COMERCIALIZAÇÃO|");
    ASSERT_TRUE(may.contains(nature));
    QStringList twice = may;
    // The extra line leaves the file's own counts out of date, which does not matter here because
    // only the reference rule runs.
    twice.insert(twice.indexOf(nature), nature);
    EXPECT_EQ(SpedReferenceProblems(twice, EfdIcmsReferences()), QStringList {"0400 declares 1102 2 times"});
    QStringList unnamed = may;
    unnamed.insert(unnamed.indexOf(nature), QStringLiteral("|0400|1101|COMPRA PARA INDUSTRIALIZAÇÃO|"));
    EXPECT_EQ(SpedReferenceProblems(unnamed, EfdIcmsReferences()),
              QStringList {"0400 declares 1101, which no record names"});
    EXPECT_EQ(SpedReferenceProblems(withLine(may, nature, QString()), EfdIcmsReferences()),
              QStringList {"1102 is named but no 0400 declares it"});
}
