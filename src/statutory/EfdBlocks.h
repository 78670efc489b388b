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

#include <functional>
#include <optional>

// The EFD ICMS/IPI blocks after block 0: B (empty), C (one document line per book row, with the
// rate-difference adjustment of the entries), D (the transport documents of the exits book), E (the
// ICMS apportionment of the period), G, H, K and 1, and block 9; and the whole run.
namespace statutory {

// Where a document model goes: C100 takes the invoices (01, 1B, 04, 55, 65), D100 the transport
// documents (07, 08, 8B, 09, 10, 11, 26, 27, 57, 63, 67); any other model has no place in either.
enum class EfdRegister { C, D, None };
EfdRegister EfdRegisterOf(const QString& model);
// The models whose documents carry an access key (CHV_NFE, CHV_CTE): 55, 65, 57 and 67.
bool EfdModelHasKey(const QString& model);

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
    QString key; // the access key of the imported XML, for a model that has one
    bool operator==(const EfdEntry&) const = default;
};

// An exits-book row as the file reads it.
struct EfdExit
{
    QDate date;
    QString model; // the first two characters of S_ESP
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

// The document number of a book row, digits only (NUM_DOC is numeric): a trimmed number of 10
// characters loses its first one, then its digits are kept, at most 9. Empty when it has none.
QString EfdDocumentNumber(const QString& stored);
// The column that reads an entry's access key with the entry in block C's read of CTBENTRA and
// ESTFORNE: a subquery on the imported documents of the entry's model, number, series and issuer.
QString EfdEntryKeyColumn(Dialect dialect);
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

// The document lines, as fields (the record type first). A cancelled document's C100 and D100
// carry only its identification (operation, issuer, model, situation, series, number, key) and
// have no lines under them. The key is written only for a model that has one.
QStringList EfdRecordC100(const EfdEntry& entry);
// cfop: the entry's CFOP as TranslateCfop gives it; nature: the code block 0 declares for it in
// 0400 (the CFOP as stored), empty when the register lacks it.
QStringList EfdRecordC170(const EfdEntry& entry, const QString& cfop, const QString& nature);
QStringList EfdRecordC190(const EfdEntry& entry, const QString& cfop);
QStringList EfdRecordC195();
QStringList EfdRecordC197(const EfdEntry& entry, const EfdRateDifference& adjustment);
// An exit's base is S_BDC, the base its ICMS is computed from. An NFC-e (65) names no
// participant and no tax the consumer's note does not carry.
QStringList EfdRecordC100(const EfdExit& exit, Currency icms);
QStringList EfdRecordC190(const EfdExit& exit, Currency icms);
// A transport document bought (a freight CT-e, a CTRC): its value, no ICMS credit, and its
// analytic line with the translated CFOP.
QStringList EfdRecordD100(const EfdEntry& entry);
QStringList EfdRecordD190(const EfdEntry& entry, const QString& cfop);
QStringList EfdRecordD100(const EfdExit& exit);
// The analytic line of a transport document: its D100's base and ICMS.
QStringList EfdRecordD190(const EfdExit& exit);

// The four running values of a run. Cancelled documents add nothing.
struct EfdTotals
{
    Currency rateDifferenceBase;   // E_VAL of the entries with an adjustment
    Currency rateDifferenceAmount; // their adjustments
    Currency exitsBase;            // S_BDC of the exits of blocks C and D
    Currency exitsIcms;            // their ICMS: the debits of C190 and D190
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

// Block 9's list of record types, in its order; a type the file does not hold is not listed.
const QList<Block9Entry>& EfdBlock9Entries();

// The exits the file leaves out because their client has no client row of the company: one line of
// the error list each, with the date and the number.
QString EfdMissingClientError(const EfdExit& exit);

// The documents of the period that the file writes, in its order, each handed on as it is read
// (the books are not held), with what the user must complete or correct listed in errors: a
// document whose model has no register or whose number has no digit (left out), an exit whose
// client has no row (left out, an NFC-e excepted: it names no client), and a document of a model
// with a key whose key the program does not hold (written without it). An entry's key comes from
// the imported XML of its issuer, model, series and number, and is one whose own model, series and
// number are the entry's; a supplier without a CNPJ or CPF in the register has none.
using EfdEntryVisitor = std::function<void(const EfdEntry&)>;
using EfdExitVisitor = std::function<void(const EfdExit&)>;
// The entries of suppliers marked F_SPED "S".
void ReadEfdEntries(Connection& c, const EfdParams& p, QStringList& errors, const EfdEntryVisitor& visit);
void ReadEfdExits(Connection& c, const EfdParams& p, QStringList& errors, const EfdExitVisitor& visit);
// Adds the codes a document's lines name (the rate-difference adjustment of an entry from a state
// other than companyUf names the observation).
void AddEfdReferences(EfdReferences& references, const EfdEntry& entry, const QString& companyUf);
void AddEfdReferences(EfdReferences& references, const EfdExit& exit);

// Blocks B to 1, read and written document by document, each step showing its caption and
// advancing the progress once. Gathers what the lines name into references (block 0 is made from
// them afterwards), adds to totals and appends to errors the entries whose CFOP has no nature in
// the register.
void WriteEfdDocumentBlocks(Connection& c,
                            const EfdParams& p,
                            StatutoryFileWriter& writer,
                            EfdReferences& references,
                            EfdTotals& totals,
                            QStringList& errors,
                            const StatutoryProgress& progress = {});

// What a run leaves for the form: the totals grid's values and the error list (the documents to
// complete or left out, then what block 0 found to correct, then the characters the code page could
// not hold).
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
