#pragma once

#include "platform/Connection.h"
#include "platform/Currency.h"
#include "statutory/EfdBlock0.h"
#include "statutory/SpedBlocks.h"
#include "statutory/StatutoryFileWriter.h"
#include "statutory/StatutoryRules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The EFD ICMS/IPI blocks after block 0: B (empty), C (one document line per book row, with the
// rate-difference adjustment of the entries), D (the transport documents of the exits book), E (the
// ICMS apportionment of the period), G, H, K and 1, and block 9; and the whole run.
namespace statutory {

// An entries-book row as the file reads it.
struct EfdEntry
{
    QDate date;
    QString model; // the first two characters of E_ESP
    QString series;
    QString number; // E_NUM as stored
    QString supplier;
    QString state; // E_EST, the supplier's state
    Currency value;
    QString cfop;  // E_FIS as stored
    Currency rate; // E_ALI: the origin's ICMS rate, in percent
    bool cancelled = false;
    bool operator==(const EfdEntry&) const = default;
};

// An exits-book row as the file reads it.
struct EfdExit
{
    QDate date;
    QString model; // the first two characters of S_ESP; "67" goes to block D
    QString series;
    QString number; // S_NUM as stored
    QString client;
    Currency value; // S_VAL
    QString cfop;   // S_FIS
    Currency base;  // S_BDC, the ICMS base
    Currency rate;  // S_ALI, in percent
    Currency icms;  // S_IMD, the ICMS the book holds (block D writes it)
    bool cancelled = false;
    QString key; // S_CHA, the access key
    bool operator==(const EfdExit&) const = default;
};

enum class EfdBook { Entries, Exits };

// The document number of a book row: a trimmed number of 10 characters loses its first one. An
// entry's number is then cut to 9 characters, loses its dots and is cut to 9 again; an exit's (and
// a transport document's) is left as it is.
QString EfdDocumentNumber(const QString& stored, EfdBook book);
// "02" for a cancelled document, "00" otherwise.
QString EfdSituationCode(bool cancelled);

// The rate-difference adjustment of an entry from another state: rate 18 - E_ALI + 2 percent and
// its amount on the entry's value, rounded to four decimals. Nothing for an entry of the company's
// own state, without a rate, with a rate of 18 or more, without a value, or cancelled (a cancelled
// document owes nothing).
struct EfdRateDifference
{
    Currency rate;
    Currency amount;
    bool operator==(const EfdRateDifference&) const = default;
};
std::optional<EfdRateDifference> EfdRateDifferenceOf(const EfdEntry& entry, const QString& companyUf);

// The ICMS of an exit: base x rate / 100 rounded to four decimals, then cut toward zero to whole
// cents; zero unless both the base and the rate are positive.
Currency EfdExitIcms(Currency base, Currency rate);

// The document lines, as fields (the record type first).
QStringList EfdRecordC100(const EfdEntry& entry);
// cfop: the entry's CFOP as TranslateCfop gives it.
QStringList EfdRecordC170(const EfdEntry& entry, const QString& cfop);
QStringList EfdRecordC190(const EfdEntry& entry, const QString& cfop);
QStringList EfdRecordC195();
QStringList EfdRecordC197(const EfdEntry& entry, const EfdRateDifference& adjustment);
// An exit's base is S_BDC, the base its ICMS is computed from.
QStringList EfdRecordC100(const EfdExit& exit, Currency icms);
QStringList EfdRecordC190(const EfdExit& exit, Currency icms);
QStringList EfdRecordD100(const EfdExit& exit);
// The analytic line of a transport document: its D100's base and ICMS.
QStringList EfdRecordD190(const EfdExit& exit);

// The four running values of a run. Cancelled documents add nothing.
struct EfdTotals
{
    Currency rateDifferenceBase;   // E_VAL of the entries with an adjustment
    Currency rateDifferenceAmount; // their adjustments
    Currency exitsBase;            // S_BDC of the exits of block C
    Currency exitsIcms;            // their ICMS
    bool operator==(const EfdTotals&) const = default;
};

QStringList EfdRecordE100(const QDate& start, const QDate& end);
QStringList EfdRecordE110(const EfdTotals& totals);
// An obligation to pay: value, due date, revenue code and the reference month of the period start.
QStringList EfdRecordE116(Currency value, const QDate& due, const QString& revenueCode, const QDate& start);
QStringList EfdRecordH005(const QDate& end);
QStringList EfdRecord1010();

// The revenue codes of block E's obligations.
inline constexpr const char* EfdRateDifferenceRevenue = "0272";
inline constexpr const char* EfdOwnOperationsRevenue = "0744";

// Block 9's list of record types, in its order; the zero counts it keeps.
const QList<Block9Entry>& EfdBlock9Entries();

// The exits the file leaves out because their client has no client row of the company: one line of
// the error list each, with the date and the number.
QString EfdMissingClientError(const EfdExit& exit);

// Blocks B to 1 after block 0, each step showing its caption and advancing the progress once.
// Adds to totals and appends the left-out exits to errors.
void WriteEfdDocumentBlocks(Connection& c,
                            const EfdParams& p,
                            const EfdBlock0Result& block0,
                            StatutoryFileWriter& writer,
                            EfdTotals& totals,
                            QStringList& errors,
                            const StatutoryProgress& progress = {});

// What a run leaves for the form: the totals grid's values and the error list (the exits left out,
// then the characters the code page could not hold).
struct EfdRunResult
{
    EfdBlock0Result block0;
    EfdTotals totals;
    QStringList errors;
    int lines = 0; // the file's lines
};

// A whole run into folder/fileName: block 0, blocks B to 1, block 9. Throws StatutoryFileError
// when the file cannot be written and lets database errors through; in both cases no file is left
// and an earlier one stays as it was.
EfdRunResult RunEfdGeneration(Connection& c,
                              const EfdParams& p,
                              const QString& folder,
                              const QString& fileName,
                              const StatutoryProgress& progress = {},
                              StatutoryFileWriter::DeviceWrapper wrapper = {});

} // namespace statutory
