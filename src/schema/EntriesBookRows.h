#pragma once

#include "platform/Connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The entries-book rows that an integration wrote and what became of them. The book (CTBENTRA) has
// no key and no room for a mark of its own, since every writer fills its 28 columns by position;
// each integrated row therefore has its claim in CTBENTRA_INTEGRADAS (one per invoice) and, in
// CTBENTRA_ASSINATURAS, a signature of the row as its writer left it. A row still matching it, alone
// under its key and without items, is the writer's own; any other row is the user's: typed,
// corrected in the register since, or claimed by a desk of the release before signatures.
namespace schema {

inline const QString kClaimSignatures = QStringLiteral("CTBENTRA_ASSINATURAS");

// The document models the stock posting offers for its entries-book rows: a two-character code, a
// blank and the name.
const QStringList& StockInvoiceModels();

// The signature of a CTBENTRA row: every column, as read back from the database (texts without
// their padding, amounts in Currency units, the date in ISO form), hashed.
QString EntriesBookRowSignature(const Query& row);

// Signs the claim of the invoice with its row of the date and journal number just written, inside
// the caller's transaction. A key that holds more than one such row leaves the claim unsigned: no
// row of it is then anybody's but the user's.
void SignIntegratedEntry(Connection& c,
                         const QString& company,
                         const QDate& date,
                         const QString& supplier,
                         const QString& number,
                         const QString& journalNumber);

// Drops the signature of the claims of a key, leaving an empty one where the key's row is claimed:
// the row was saved by the user in the register and is the user's from now on, whatever it holds.
void ReleaseIntegratedEntry(
    Connection& c, const QString& company, const QDate& date, const QString& supplier, const QString& number);
// Drops the signature of an invoice's claim, whatever row it signed: the claim was just made or taken
// over, and a signature left by a deletion on a desk that keeps none must not pass for the new row's.
void DropInvoiceSignature(Connection& c, const QString& company, const QString& supplier, const QString& number);
// Deletes the claims of a key (company, date, supplier, number) with their signatures.
void DeleteClaimsOfKey(
    Connection& c, const QString& company, const QDate& date, const QString& supplier, const QString& number);
// Deletes the claims of a journal document's rows (company, year, month, E_DOC, branch) with their
// signatures.
void DeleteClaimsOfDocument(
    Connection& c, const QString& company, int year, int month, const QString& journalNumber, const QString& branch);

// A CTBENTRA row with what holds it.
struct EntriesBookRow
{
    QDate date;
    QString supplier;
    QString number;        // as stored, padded to 10
    QString journalNumber; // E_DOC
    QString branch;
    // Under the invoice's claim of its own date, journal number and branch.
    bool claimed = false;
    // As the claim's writer left it: claimed, its signature unchanged, alone under its key and
    // without items.
    bool own = false;
    int items = 0; // CTBENTRA_ITEM rows under its key
    bool operator==(const EntriesBookRow&) const = default;
};

// Every row of an invoice (company, supplier, number), whatever its date and writer.
QList<EntriesBookRow>
EntriesBookRowsOfInvoice(Connection& c, const QString& company, const QString& supplier, const QString& number);
// The rows a journal document's posting wrote or that carry its number: company, year, month, E_DOC
// and branch.
QList<EntriesBookRow> EntriesBookRowsOfDocument(
    Connection& c, const QString& company, int year, int month, const QString& journalNumber, const QString& branch);

// Takes the write lock of the rows of a key before they are judged and deleted, so that no other
// desk's save of them slips in between; inside the caller's transaction.
void LockEntriesBookKey(
    Connection& c, const QString& company, const QDate& date, const QString& supplier, const QString& number);

// Deletes one row judged the writer's own, with its items and its claim, inside the caller's
// transaction. Returns how many book rows went.
int DeleteOwnEntriesBookRow(Connection& c, const QString& company, const EntriesBookRow& row);

// Whether a book row (read whole) equals, column for column, what the stock posting of its journal
// document would write again: the document's date, year, month, number and branch; from a stock
// invoice of type 0 that the document links, its series, number, supplier, the supplier's state,
// its total as amount, its CFOP, its ICMS rate and the credit the posting works out of them, the
// company's parameter for the other amounts; a model the posting offers; an account the supplier
// is associated with for the invoice's company in the year's plan; nothing in the columns a posting
// leaves empty. An invoice without a CFOP of its own took the form's, which nothing records: its
// row never passes.
bool AsTheStockPostingWritesIt(Connection& c, const Query& row);

// Signs, once, the claims that a database kept before claims carried signatures: those of a stock
// posting (E_DOC other than "000") whose row passes AsTheStockPostingWritesIt, alone under its key
// and without items. The copy's claims and every other one stay unsigned, so their rows count as
// the user's.
void SignPostingClaimsOfOldDatabase(Connection& c);

} // namespace schema
