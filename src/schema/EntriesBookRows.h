#pragma once

#include "platform/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

// The entries-book rows that an integration wrote and what became of them. The book (CTBENTRA) has
// no key and no room for a mark of its own, since every writer fills its 28 columns by position;
// each integrated row therefore has its claim in CTBENTRA_INTEGRADAS (one per invoice) carrying a
// signature of the row as its writer left it. A row still matching it, alone under its key and
// without items, is the writer's own; any other row is the user's: typed, or corrected in the
// register since.
namespace schema {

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

// Drops the signature of the claims of a key: the row was saved by the user in the register and is
// the user's from now on, whatever it holds.
void ReleaseIntegratedEntry(
    Connection& c, const QString& company, const QDate& date, const QString& supplier, const QString& number);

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

// Signs, once, the claims that a database kept before claims carried signatures: those of a stock
// posting (E_DOC other than "000") whose row still holds what a posting writes (no items, no
// observation, the ICMS base, exempt part, reduction and every IPI column at zero, not cancelled).
// The copy's claims and the other postings' stay unsigned, so their rows count as the user's.
void SignPostingClaimsOfOldDatabase(Connection& c);

} // namespace schema
