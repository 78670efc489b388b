#pragma once

#include "platform/Currency.h"
#include "statutory/ContribReviewGrids.h"
#include "statutory/SpedBlocks.h"
#include "statutory/StatutoryFileWriter.h"
#include "statutory/StatutoryRules.h"

#include <QList>
#include <QString>
#include <QStringList>

// The last blocks of the EFD-Contribuições file: block I (an empty block for companies of profit
// regime 1), block M with the month's PIS and Cofins computation, block P, block 1 and block 9.
// Block M is computed from the review grids and the M100 totals of the same run; every grid text
// is read back with ContribGridAmount and every amount written by FormatContribAmount with ",",
// so a negative result is written without its sign.
namespace statutory {

// The sums of the F100 grid rows of one CST: the base, the contribution and the rate of the last
// such row.
struct ContribCstSums
{
    Currency base;
    Currency value;
    Currency rate;
    bool operator==(const ContribCstSums&) const = default;
};

// The month's PIS and Cofins figures, from the F100 grid rows whose account (column 1) is filled
// and the M100 totals. A contribution is the base of the rows of one CST, regime and rate times
// that rate, rounded once (ContribContribution), never the sum of the rows' rounded values.
struct ContribComputation
{
    // PIS: W the contribution of the rows of CST "01" or "02" (column 3); V that of the rows of the
    // cumulative regime (column 12 "3").
    Currency W;
    Currency V;
    // PIS by CST (column 3): B1/P1/R1 for "01", B2/P2/R2 for "02" (base column 4, the contribution,
    // rate column 5 of the last such row).
    Currency B1, P1, R1;
    Currency B2, P2, R2;
    // Cofins: Z the contribution of the rows outside the cumulative regime, A that of the
    // cumulative rows.
    Currency Z;
    Currency A;
    // Cofins by its CST (column 7): base column 8, the contribution, rate column 9.
    ContribCstSums cofins01;
    ContribCstSums cofins02;
    // The M100 totals the block uses: rec4 to rec6 PIS credit base, rate and credit; rec7 to rec9
    // the Cofins ones.
    Currency rec4, rec5, rec6, rec7, rec8, rec9;
    bool operator==(const ContribComputation&) const = default;
};

// Throws ContribAmountError for a grid text that is no number.
ContribComputation ComputeContrib(const ContribReviewGrids& g);

// The records of block M, as fields (the record type first). regime is ContribProfitRegime.
QStringList ContribRecordM100(const ContribComputation& k);
QStringList ContribRecordM500(const ContribComputation& k);
// One M100 grid row (M105 from the PIS columns, M505 from the Cofins ones); the row's label gives
// the credit's nature ("09" for row 1, "02" for row 2). A blank cell reads 0.
QStringList ContribRecordM105(const QStringList& m100Row);
QStringList ContribRecordM505(const QStringList& m100Row);
QStringList ContribRecordM200(const ContribComputation& k, int regime);
QStringList ContribRecordM205(const ContribComputation& k);
// M210 and M610 share their form: the code, the base three times, the rate, the value twice.
QStringList ContribRecordM210(const QString& code, const ContribCstSums& sums);
QStringList ContribRecordM610(const QString& code, const ContribCstSums& sums);
QStringList ContribRecordM600(const ContribComputation& k);
QStringList ContribRecordM605(const ContribComputation& k, int regime);
// One M400 grid row: M400/M800 with its CST, M410/M810 with the nature "999".
QStringList ContribRecordM400(const QStringList& m400Row);
QStringList ContribRecordM410(const QStringList& m400Row);
QStringList ContribRecordM800(const QStringList& m400Row);
QStringList ContribRecordM810(const QStringList& m400Row);

// The code of M210 and M610 for CST "01" or "02": "51"/"52" for a company of the cumulative forms
// (regime not 0), else "01"/"02".
QString ContribContributionCodeOf(const QString& cst, int regime);

// The accounts (COD_CTA) that block M's M400/M410 and M800/M810 lines name, in the grid's order.
QStringList ContribBlockMAccounts(const ContribReviewGrids& g, int regime);

// Block I: I001 "1" and I990 "2" when regime is 1; nothing otherwise.
void WriteContribBlockI(int regime, StatutoryFileWriter& writer);
// Block M from the grids; returns the computation it wrote.
ContribComputation WriteContribBlockM(const ContribReviewGrids& g,
                                      int regime,
                                      StatutoryFileWriter& writer,
                                      const StatutoryProgress& progress = {});
// Block P: P001 "1" and P990 "2" (the block carries no data records).
void WriteContribBlockP(StatutoryFileWriter& writer, const StatutoryProgress& progress = {});
// Block 1: 1001 "1" and 1990 "2".
void WriteContribBlock1(StatutoryFileWriter& writer, const StatutoryProgress& progress = {});
// Block 9's 9900 order: block 0's types, 0990, 1001, 1990, 9001, 9990, 9999, then blocks A to P,
// 9900 last; a type is listed only when the file has it.
const QList<Block9Entry>& ContribBlock9Entries();
void WriteContribBlock9(StatutoryFileWriter& writer, const StatutoryProgress& progress = {});

} // namespace statutory
