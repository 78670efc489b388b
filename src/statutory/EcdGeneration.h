#pragma once

#include "platform/Connection.h"
#include "statutory/EcdResultAccounts.h"
#include "statutory/EcdSettings.h"
#include "statutory/StatutoryFileWriter.h"
#include "statutory/StatutoryRules.h"

#include <QStringList>

// The ECD file: block 0 (opening of the file), block I (the bookkeeping) and the whole generation.
namespace statutory {

// Records 0000, 0001, 0007 and 0990.
void WriteEcdBlock0(const EcdParams& params, StatutoryFileWriter& writer, const StatutoryProgress& progress);

// Records I001 to I990, from the plan, the balances and the journal lines of the year. Problems
// with single rows go to errors; the records are written all the same.
void WriteEcdBlockI(Connection& connection,
                    const EcdParams& params,
                    StatutoryFileWriter& writer,
                    QStringList& errors,
                    const StatutoryProgress& progress);

// Records J001 to J990: the balance sheet, the income statement from the result-account list, the
// closing term and the signatories.
void WriteEcdBlockJ(Connection& connection,
                    const EcdParams& params,
                    const QList<ResultAccountEntry>& resultAccounts,
                    StatutoryFileWriter& writer,
                    const StatutoryProgress& progress);

// Records 9001 to 9999: one 9900 per record type present, in the order of the file.
void WriteEcdBlock9(StatutoryFileWriter& writer, const StatutoryProgress& progress);

// A whole generation into folder/fileName: the blocks, the line counts of the terms, the file put
// in place and then the book data stored in SPED_DOCS. Returns the problems found with single rows,
// then the texts written with "?".
// Throws StatutoryFileError when the file cannot be written; nothing is then left and nothing stored.
QStringList RunEcdGeneration(Connection& connection,
                             const EcdParams& params,
                             const QString& folder,
                             const QString& fileName,
                             const StatutoryProgress& progress = {},
                             StatutoryFileWriter::DeviceWrapper wrapper = {});

// The year of a period end "dd/mm/yyyy" (characters 7-10).
int EcdYear(const EcdParams& params);

} // namespace statutory
