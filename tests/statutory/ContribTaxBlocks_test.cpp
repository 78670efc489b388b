/*
 * Checks how the review grids become tax figures and then file lines. The helpers build a grid
 * model from short texts, which goes either straight to ComputeContrib or through blockM, which
 * writes a real file in a temporary directory and reads it back. Expected values are whole lines,
 * so a changed separator, an empty field or a lost sign shows up as well as a wrong sum. The last
 * test writes the closing blocks to one file, where block 9 must come last because it counts the
 * lines before it.
 */
#include "statutory/ContribTaxBlocks.h"

#include "ContribFixture.h"
#include "support/Files.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace statutory;
using testsupport::money;

namespace {

// An F100 grid row as the fill writes it: account, PIS CST, base, rate and value, Cofins CST, base,
// rate and value, and the cumulative mark (column 12).
QStringList f100Row(const char* account,
                    const char* pisCst,
                    const char* base,
                    const char* pisRate,
                    const char* pis,
                    const char* cofinsCst,
                    const char* cofinsRate,
                    const char* cofins,
                    const char* mark = "0")
{
    // Cells are found by position, counted from 0: account in 1, PIS CST in 3, Cofins CST in 7 and
    // mark in 12. The one base goes into cells 2, 4 and 8, so a row cannot have different bases
    // for PIS and Cofins.
    return {"1",
            account,
            base,
            pisCst,
            base,
            pisRate,
            pis,
            cofinsCst,
            base,
            cofinsRate,
            cofins,
            "CONTA",
            mark,
            "",
            "",
            "N"};
}

ContribReviewGrids grids(const QList<QStringList>& f100, const QStringList& totals = {})
{
    // The two M100 rows are there from the start with zero amounts, so a test that says nothing
    // about credits gets none.
    ContribReviewGrids g;
    g.f100.rows = f100;
    g.m100.rows = {{ContribM100FixedAssets, "0.00", "0", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
                   {ContribM100Stock, "0.00", "0", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}};
    // Lets the totals be given as a plain list: text 0 goes to rec1, text 8 to rec9. A shorter
    // list leaves the remaining totals at their defaults; a list longer than nine would run past
    // this array.
    Currency* recs[] = {&g.totals.rec1,
                        &g.totals.rec2,
                        &g.totals.rec3,
                        &g.totals.rec4,
                        &g.totals.rec5,
                        &g.totals.rec6,
                        &g.totals.rec7,
                        &g.totals.rec8,
                        &g.totals.rec9};
    for (int i = 0; i < totals.size(); ++i)
        *recs[i] = money(totals[i].toLatin1().constData());
    return g;
}

// Block M of a grid model, as lines.
QStringList blockM(const ContribReviewGrids& g, int regime, QStringList* captions = nullptr)
{
    // The directory is deleted when this goes out of scope, so the lines have to be read before
    // the function returns, and after finish().
    QTemporaryDir dir;
    StatutoryFileWriter writer(dir.path(), QStringLiteral("M.TXT"));
    writer.open();
    StatutoryProgress progress;
    // The pointer is captured by value and may be null, in which case the captions are dropped.
    progress.guide = [captions](const QString& text) {
        if (captions)
            captions->append(text);
    };
    WriteContribBlockM(g, regime, writer, progress);
    writer.finish();
    return testsupport::statutoryFileLines(QDir(dir.path()).filePath(QStringLiteral("M.TXT")));
}

QStringList ofType(const QStringList& lines, const char* type)
{
    return testsupport::contribLinesOfType(lines, type);
}

QString plain(Currency value)
{
    // The point form is used because it keeps the sign, which the comma form would hide.
    return FormatContribAmount(QStringLiteral("."), value);
}

} // namespace

// W, V, B1/P1/R1, B2/P2/R2, Z and A over the F100 rows whose account is filled.
TEST(ContribComputation, SumsOverTheF100RowsByCstAndCumulativeMark)
{
    struct Case
    {
        const char* name;
        QList<QStringList> rows;
        // W, V, B1, P1, R1, B2, P2, R2, Z, A
        QStringList expected;
    };
    // PIS and Cofins are split differently. W takes the PIS of CST 01 and 02 with or without the
    // mark, so the first case gives 16.50 + 1.30 = 17.80, while V takes the marked rows, 1.30 +
    // 0.33 = 1.63. Z takes the Cofins of the unmarked rows whatever the CST, 76.00 + 0.30 = 76.30,
    // and A that of the marked ones, 6.00 + 1.50 = 7.50.
    const Case cases[] = {
        {"CST 01 and 02 make W; the cumulative mark makes V whatever the CST",
         {f100Row("3101", "01", "1000.00", "1.65", "16.50", "01", "7.60", "76.00"),
          f100Row("3102", "02", "200.00", "0.65", "1.30", "02", "3.00", "6.00", "3"),
          f100Row("3103", "06", "50.00", "0.65", "0.33", "06", "3.00", "1.50", "3"),
          f100Row("3104", "05", "10.00", "1.00", "0.10", "50", "3.00", "0.30")},
         {"17.80", "1.63", "1000.00", "16.50", "1.65", "200.00", "1.30", "0.65", "76.30", "7.50"}},
        {"the rate of the last row of each CST",
         {f100Row("3101", "01", "1000.00", "1.65", "16.50", "01", "7.60", "76.00"),
          f100Row("3105", "01", "100.00", "0.65", "0.65", "01", "3.00", "3.00"),
          f100Row("3106", "02", "300.00", "1.65", "4.95", "02", "7.60", "22.80"),
          f100Row("3107", "02", "10.00", "0.99", "0.10", "02", "4.00", "0.40")},
         {"22.20", "0.00", "1100.00", "17.15", "0.65", "310.00", "5.05", "0.99", "102.20", "0.00"}},
        {"one CST, regime and rate: the base times the rate rounded once, not the rows' rounded values",
         {f100Row("3101", "01", "9500.00", "1.65", "156.75", "01", "7.60", "722.00"),
          f100Row("3113", "01", "1.00", "1.65", "0.02", "01", "7.60", "0.08"),
          f100Row("3114", "01", "1.00", "1.65", "0.02", "01", "7.60", "0.08")},
         {"156.78", "0.00", "9502.00", "156.78", "1.65", "0.00", "0.00", "0.00", "722.15", "0.00"}},
        {"a row without its account counts for nothing",
         {f100Row("", "01", "1000.00", "1.65", "16.50", "01", "7.60", "76.00", "3"),
          f100Row(" ", "02", "1000.00", "1.65", "16.50", "02", "7.60", "76.00")},
         {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}},
    };
    // In the third case the rows' own PIS values add up to 156.79, but 9502.00 at 1.65% is
    // 156.783, so 156.78 is expected; the Cofins is likewise 722.15 and not 722.16. In the second
    // case the rates differ within a CST, so the row values are added: 16.50 + 0.65 = 17.15.
    for (const Case& k : cases) {
        const ContribComputation c = ComputeContrib(grids(k.rows));
        // Same order as the expected list, which is compared by position.
        const QStringList values {plain(c.W),
                                  plain(c.V),
                                  plain(c.B1),
                                  plain(c.P1),
                                  plain(c.R1),
                                  plain(c.B2),
                                  plain(c.P2),
                                  plain(c.R2),
                                  plain(c.Z),
                                  plain(c.A)};
        EXPECT_EQ(values, k.expected) << k.name;
    }
    // The Cofins sums go by the Cofins CST (column 7).
    const ContribComputation c = ComputeContrib(grids(cases[0].rows));
    // The members are base, value and rate, in that order.
    EXPECT_EQ(c.cofins01, (ContribCstSums {money("1000.00"), money("76.00"), money("7.60")}));
    EXPECT_EQ(c.cofins02, (ContribCstSums {money("200.00"), money("6.00"), money("3.00")}));
    // The totals come along as the fill left them.
    const ContribComputation t =
        ComputeContrib(grids({}, {"1", "2", "3", "40.00", "1.65", "0.66", "40.00", "7.60", "3.04"}));
    // There are no F100 rows here, so these figures can only come from the totals.
    EXPECT_EQ(t.rec4, money("40.00"));
    EXPECT_EQ(t.rec6, money("0.66"));
    EXPECT_EQ(t.rec9, money("3.04"));
    // A grid text that is no number ends the run.
    EXPECT_THROW(ComputeContrib(grids({f100Row("3101", "01", "1000.00", "x", "16.50", "01", "7.60", "76.00")})),
                 ContribAmountError);
}

// The lines of the computation by regime: W - rec6 and Z - rec9 unsigned when the credit is larger.
TEST(ContribComputation, ConsolidationLinesByRegime)
{
    struct Case
    {
        const char* name;
        int regime;
        QStringList totals;
        QStringList expected; // M200, M205, M210 (01), M210 (02), M600, M605, M610 (01), M610 (02)
    };
    // The second row carries the mark, so its PIS of 1.30 is in both W and V, while its Cofins of
    // 6.00 is in A and not in Z. That is why M200 opens with 17,80 but M600 with 76,00.
    const QList<QStringList> rows {f100Row("3101", "01", "1000.00", "1.65", "16.50", "01", "7.60", "76.00"),
                                   f100Row("3102", "02", "200.00", "0.65", "1.30", "02", "3.00", "6.00", "3")};
    // In the first case M200 goes 17.80 - 1.65 = 16.15, then + 1.30 = 17.45. In the second the
    // sign is lost only on writing: 17.80 - 33.00 = -15.20 is shown as 15,20, and the total is
    // -15.20 + 1.30 = -13.90, shown as 13,90 and not 16,50. In the third the M210 and M610 codes
    // become 51 and 52, and M605 takes code 12 with the full 74,40, while M205 stays as in the
    // first.
    const Case cases[] = {
        {"non-cumulative forms, credits below the contributions",
         0,
         {"0", "0", "0", "100.00", "1.65", "1.65", "100.00", "7.60", "7.60"},
         {"|M200|17,80|1,65|0|16,15|0|0|16,15|1,30|0|0|1,30|17,45|",
          "|M205|08|691201|16,15|",
          "|M210|01|1000,00|1000,00|0|0|1000,00|1,65|0||16,50|0|0|0|0|16,50|",
          "|M210|02|200,00|200,00|0|0|200,00|0,65|0||1,30|0|0|0|0|1,30|",
          "|M600|76,00|7,60|0|68,40|0|0|68,40|6,00|0|0|6,00|74,40|",
          "|M605|08|585601|68,40|",
          "|M610|01|1000,00|1000,00|0|0|1000,00|7,60|0||76,00|0|0|0|0|76,00|",
          "|M610|02|200,00|200,00|0|0|200,00|3,00|0||6,00|0|0|0|0|6,00|"}},
        {"non-cumulative forms, credits above the contributions: W - rec6 and Z - rec9 unsigned",
         0,
         {"0", "0", "0", "2000.00", "1.65", "33.00", "2000.00", "7.60", "152.00"},
         {"|M200|17,80|33,00|0|15,20|0|0|15,20|1,30|0|0|1,30|13,90|",
          "|M205|08|691201|15,20|",
          "|M210|01|1000,00|1000,00|0|0|1000,00|1,65|0||16,50|0|0|0|0|16,50|",
          "|M210|02|200,00|200,00|0|0|200,00|0,65|0||1,30|0|0|0|0|1,30|",
          "|M600|76,00|152,00|0|76,00|0|0|76,00|6,00|0|0|6,00|70,00|",
          "|M605|08|585601|76,00|",
          "|M610|01|1000,00|1000,00|0|0|1000,00|7,60|0||76,00|0|0|0|0|76,00|",
          "|M610|02|200,00|200,00|0|0|200,00|3,00|0||6,00|0|0|0|0|6,00|"}},
        {"cumulative forms",
         2,
         {"0", "0", "0", "100.00", "1.65", "1.65", "100.00", "7.60", "7.60"},
         {"|M200|0|1,65|0|0|0|0|0|1,30|0|0|1,30|1,30|",
          "|M205|08|691201|16,15|",
          "|M210|51|1000,00|1000,00|0|0|1000,00|1,65|0||16,50|0|0|0|0|16,50|",
          "|M210|52|200,00|200,00|0|0|200,00|0,65|0||1,30|0|0|0|0|1,30|",
          "|M600|76,00|7,60|0|68,40|0|0|68,40|6,00|0|0|6,00|74,40|",
          "|M605|12|585601|74,40|",
          "|M610|51|1000,00|1000,00|0|0|1000,00|7,60|0||76,00|0|0|0|0|76,00|",
          "|M610|52|200,00|200,00|0|0|200,00|3,00|0||6,00|0|0|0|0|6,00|"}},
    };
    for (const Case& k : cases) {
        const QStringList lines = blockM(grids(rows, k.totals), k.regime);
        QStringList found;
        // Collects the lines type by type, so the comparison does not depend on how the types are
        // ordered in the file.
        for (const char* type : {"M200", "M205", "M210", "M600", "M605", "M610"})
            found.append(ofType(lines, type));
        EXPECT_EQ(found, k.expected) << k.name;
    }
}

// M100 and M105 only when rec4, rec5 and rec6 are all above 0; M105 for each row with a PIS credit.
TEST(ContribComputation, CreditRecordsOnlyWithEveryTotalAboveZero)
{
    ContribReviewGrids g = grids({}, {"0", "0", "0", "1624.72", "0.00", "16.25", "1624.72", "4.00", "64.99"});
    g.m100.rows = {
        {ContribM100FixedAssets, "1800.00", "0.9", "1624.72", "1.00", "16.25", "1624.72", "4.00", "64.99"},
        {ContribM100Stock, "2500.00", "0.9", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
    };
    // No stock account with a PIS rate: rec5 is 0, so neither M100 nor M105, though row 1 has a credit.
    QStringList lines = blockM(g, 0);
    EXPECT_TRUE(ofType(lines, "M100").isEmpty());
    EXPECT_TRUE(ofType(lines, "M105").isEmpty());
    EXPECT_EQ(ofType(lines, "M001"), QStringList {QStringLiteral("|M001|1|")});

    // Only the rates change; rec6 stays at 16.25 although 1624.72 at 1.65% would be 26.81. The
    // M100 line below still shows 16,25, which proves that the totals are written as given and not
    // worked out again.
    g.totals.rec5 = money("1.65");
    g.totals.rec8 = money("7.60");
    lines = blockM(g, 0);
    EXPECT_EQ(ofType(lines, "M100"),
              QStringList {QStringLiteral("|M100|101|0|1624,72|1,65|0||16,25|0,00|0,00|0,00|16,25|0|16,25|0,00|")});
    // The second amount is what is left of the first after the base: 1800.00 - 1624.72 = 175.28.
    // The stock row gives no line because its PIS credit is 0.00.
    EXPECT_EQ(ofType(lines, "M105"), QStringList {QStringLiteral("|M105|09|50|1800,00|175,28|1624,72|1624,72||0||")});
    EXPECT_EQ(ofType(lines, "M500"),
              QStringList {QStringLiteral("|M500|101|0|1624,72|7,60|||64,99|0,00|0,00|0,00|64,99|0|64,99|0,00|")});
    EXPECT_EQ(ofType(lines, "M505"), QStringList {QStringLiteral("|M505|09|50|1800,00|175,28|1624,72|1624,72||0||")});
    // Under the cumulative forms there are no M500 and M505 lines.
    lines = blockM(g, 1);
    // The PIS credit line stays under regime 1; only the Cofins pair goes.
    EXPECT_EQ(ofType(lines, "M100").size(), 1);
    EXPECT_TRUE(ofType(lines, "M500").isEmpty());
    EXPECT_TRUE(ofType(lines, "M505").isEmpty());

    // A blank cell reads 0; a row whose label is neither "1" nor "2" gives no line.
    EXPECT_EQ(SpedRecord(ContribRecordM105({ContribM100Stock, "", "", "", "", "1.00"})),
              QStringLiteral("|M105|02|50|0,00|0,00|0,00|0,00||0||"));
    // The row keeps its credit of 16.25, so the label alone is what removes the line.
    g.m100.rows[0][0] = QStringLiteral("3 - Outros");
    EXPECT_TRUE(ofType(blockM(g, 0), "M105").isEmpty());
}

// M400/M410 and M500/M505 under regime 0 only; M800/M810 for CST 04 to 09 but 08, whatever the regime.
TEST(ContribComputation, ExemptRevenueByRegimeAndCst)
{
    ContribReviewGrids g = grids({});
    // The two families drop different rows. M400 and M410 skip the row with a blank account and
    // write CST 06 on each line, even for the rows of CST 08 and 04. M800 and M810 skip the row of
    // CST 08, keep the one with the blank account and write the row's own CST. Both end up with
    // three pairs.
    g.m400.rows = {{"06", "3103", "800.00"}, {"08", "3113", "10.00"}, {"04", "3114", "5.50"}, {"06", " ", "1.00"}};
    const QStringList zero = blockM(g, 0);
    EXPECT_EQ(ofType(zero, "M400"),
              (QStringList {"|M400|06|800,00|3103||", "|M400|06|10,00|3113||", "|M400|06|5,50|3114||"}));
    EXPECT_EQ(ofType(zero, "M410"),
              (QStringList {"|M410|999|800,00|3103||", "|M410|999|10,00|3113||", "|M410|999|5,50|3114||"}));
    const QStringList exempt {"|M800|06|800,00|3103||",
                              "|M810|999|800,00|3103||",
                              "|M800|04|5,50|3114||",
                              "|M810|999|5,50|3114||",
                              "|M800|06|1,00| ||",
                              "|M810|999|1,00| ||"};
    // Gathered by prefix and not with ofType, so that the file order is checked too: each M800
    // must be followed at once by its M810.
    QStringList found;
    for (const QString& line : zero) {
        if (line.startsWith(QLatin1String("|M8")))
            found.append(line);
    }
    EXPECT_EQ(found, exempt);
    for (int regime : {1, 2}) {
        const QStringList lines = blockM(g, regime);
        EXPECT_TRUE(ofType(lines, "M400").isEmpty()) << regime;
        EXPECT_TRUE(ofType(lines, "M410").isEmpty()) << regime;
        EXPECT_EQ(ofType(lines, "M800").size(), 3) << regime;
        EXPECT_EQ(ofType(lines, "M810").size(), 3) << regime;
    }
}

// A month with nothing: M001 "1" and M990 "2"; the captions of the steps that begin.
TEST(ContribComputation, NothingToDeclare)
{
    QStringList captions;
    // M990 counts itself and M001, hence 2.
    EXPECT_EQ(blockM(grids({}), 0, &captions), (QStringList {"|M001|1|", "|M990|2|"}));
    const QStringList expected {
        "REGISTRO TIPO M001 (Abertura do Bloco M)",
        "REGISTRO TIPO M200 (Consolidação da Contribuição PIS)",
        "REGISTRO TIPO M210 (Detalhamento da Contribuição PIS)",
        "REGISTRO TIPO M400 (Receitas Isentas - PIS)",
        "REGISTRO TIPO M600 (Consolidação da Contribuição COFINS)",
        "REGISTRO TIPO M610 (Detalhamento da Contribuição COFINS)",
        "REGISTRO TIPO M800 (Receitas Isentas - COFINS)",
        "REGISTRO TIPO M990 (Encerramento do Bloco M)",
    };
    EXPECT_EQ(captions, expected);
    // blockM appends to the list, so the captions of the first run have to go before the second.
    captions.clear();
    blockM(grids({}), 1, &captions);
    EXPECT_FALSE(captions.contains(QStringLiteral("REGISTRO TIPO M400 (Receitas Isentas - PIS)")));
    // Exactly one caption fewer: under regime 1 the M400 step is not announced, and the others
    // still are even though they write no lines.
    EXPECT_EQ(captions.size(), expected.size() - 1);
}

// Blocks I, P and 1, and block 9 over them: types in the file's order, 9900 last counting itself.
TEST(ContribComputation, ClosingBlocksAndBlock9)
{
    QTemporaryDir dir;
    StatutoryFileWriter writer(dir.path(), QStringLiteral("X.TXT"));
    writer.open();
    for (int regime : {0, 1, 2})
        WriteContribBlockI(regime, writer);
    WriteContribBlockP(writer);
    WriteContribBlock1(writer);
    WriteContribBlock9(writer);
    writer.finish();
    // The counts hang together. Six lines come before block 9, which adds 9001, ten 9900 lines,
    // 9990 and 9999. So 9990 says 1 + 10 + 1 + 1 = 13, and 9999 says 6 + 13 = 19. The 9900 line
    // for 9900 itself says 10 because it is included in its own count.
    EXPECT_EQ(testsupport::statutoryFileLines(QDir(dir.path()).filePath(QStringLiteral("X.TXT"))),
              (QStringList {"|I001|1|",
                            "|I990|2|",
                            "|P001|1|",
                            "|P990|2|",
                            "|1001|1|",
                            "|1990|2|",
                            "|9001|0|",
                            "|9900|1001|1|",
                            "|9900|1990|1|",
                            "|9900|9001|1|",
                            "|9900|9990|1|",
                            "|9900|9999|1|",
                            "|9900|I001|1|",
                            "|9900|I990|1|",
                            "|9900|P001|1|",
                            "|9900|P990|1|",
                            "|9900|9900|10|",
                            "|9990|13|",
                            "|9999|19|"}));
    // The table starts with 0000, which this file does not contain and which got no 9900 line
    // above: types without lines are left out.
    EXPECT_EQ(ContribBlock9Entries().first().type, QStringLiteral("0000"));
    EXPECT_EQ(ContribBlock9Entries().last().type, QStringLiteral("9900"));
}
