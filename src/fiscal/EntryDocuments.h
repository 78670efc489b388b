#pragma once

#include "fiscal/BookItems.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "registers/FormBehaviour.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The documents of the entries book typed by hand: a CTBENTRA header with its CTBENTRA_ITEM rows,
// read, written and deleted together.
namespace fiscal {

using EntryItem = BookItem;

// The key of an entries document; the branch is not part of it.
struct EntryDocumentKey
{
    QString company;
    QDate date;
    QString supplier; // "B-0001"
    QString number;   // blank-filled on the right to 10 characters when stored
    bool operator==(const EntryDocumentKey&) const = default;
};

struct EntryDocument
{
    EntryDocumentKey key;
    QString model; // E_ESP, two characters
    QString series;
    QString supplierState; // E_EST
    Currency value;        // E_VAL
    QString account;       // E_CON: the access code whole, four or five digits
    QString cfop;          // E_FIS
    Currency icmsBase;
    Currency icmsRate;
    Currency icmsCredited;
    Currency icmsExempt;
    Currency icmsOther;
    QString observations;
    bool cancelled = false;     // E_SIT "S"
    QString branch;             // written at insertion, kept by alterations
    Currency icmsBaseReduction; // E_REB
    Currency ipiBase;
    Currency ipiRate;
    Currency ipiAmount;
    Currency ipiExempt;
    Currency ipiOther;
    Currency ipiBaseReduction; // I_REB
    QList<EntryItem> items;    // in grid order; X_SEQ is the position from 1
    bool operator==(const EntryDocument&) const = default;
};

// A document number as the entries book stores it: blanks on the right up to 10 characters.
QString EntryDocumentNumber(const QString& typed);

// A supplier of the stock module's ESTFORNE, as the entries register shows it.
struct Supplier
{
    QString name;              // F_NO
    QString cnpj;              // F_CG, as typed there
    QString stateRegistration; // F_IE
    QString state;             // F_UF
    bool operator==(const Supplier&) const = default;
};
std::optional<Supplier> FindSupplier(Connection& c, const QString& code);

// A row of the documents typed for a date: those whose supplier is in ESTFORNE, by supplier and number.
struct EntryDocumentRow
{
    QString number;
    QString supplier;
    QString supplierName;
    Currency value;
    bool operator==(const EntryDocumentRow&) const = default;
};
// The supplier narrows the list when it is given (not blank).
QList<EntryDocumentRow>
ListEntryDocuments(Connection& c, const QString& company, const QDate& date, const QString& supplier);

// The header rows and items of the key, for the register's check that the document is still as
// loaded.
registers::RecordReads EntryDocumentRecord(const EntryDocumentKey& key);
std::optional<EntryDocument> LoadEntryDocument(Connection& c, const EntryDocumentKey& key);
// Each in a transaction of its own: the header and every item, or nothing.
void InsertEntryDocument(Connection& c, const EntryDocument& document);
// Rewrites the header's typed columns (I_REB among them; the year, month, journal number and
// branch keep their stored values) and replaces the items.
void UpdateEntryDocument(Connection& c, const EntryDocument& document);
void DeleteEntryDocument(Connection& c, const EntryDocumentKey& key);
// The same writes inside the caller's transaction (the register's cycle holds one).
void InsertEntryDocumentRows(Connection& c, const EntryDocument& document);
// E_DOC of a row that no journal document produced.
inline const QString kNoJournalDocument = QStringLiteral("000");
// The header row alone, E_DOC the journal document that produced it, inside the caller's
// transaction: the rows the stock integrations write, which have no items (and leave alone any
// items stored under the same key). InsertEntryDocumentRows writes its header through it.
void InsertEntryBookRow(Connection& c, const EntryDocument& document, const QString& journalNumber);
// The header row of an integration under its claim (ClaimIntegratedEntry, written before), and the
// claim signed with the row as written: while the row keeps that signature it is the
// integration's own.
void InsertIntegratedEntryRow(Connection& c, const EntryDocument& document, const QString& journalNumber);
// Also releases the claim of the key: a row the user saved is the user's, and no integration
// replaces or deletes it.
void UpdateEntryDocumentRows(Connection& c, const EntryDocument& document);
// Also deletes the claim (ClaimIntegratedEntry) of the rows it deletes: the invoice is free again.
void DeleteEntryDocumentRows(Connection& c, const EntryDocumentKey& key);

// A book row that holds an invoice (company, supplier and number), with what wrote it.
struct InvoiceBookRow
{
    QDate date;
    QString journalNumber; // E_DOC
    // The entries-book copy's own row: E_DOC "000" under the invoice's claim of the same date and
    // E_DOC, still as the copy wrote it and alone under its key, without items. A row typed or
    // imported into the register has no claim; a stock posting's claim carries its journal number.
    bool copied = false;
    // Copied, then saved or changed in the register since: the user's row now.
    bool corrected = false;
    bool operator==(const InvoiceBookRow&) const = default;
};
QList<InvoiceBookRow>
FindInvoiceBookRows(Connection& c, const QString& company, const QString& supplier, const QString& number);
// The row of the key that the entries-book copy wrote and that is still its own
// (InvoiceBookRow::copied), with its claim, inside the caller's transaction; the key is locked and
// judged again first, so every other row stays, whatever the caller read before, and a key holding
// any other row keeps all of them. Returns how many book rows went (0 or 1).
int DeleteCopiedEntryRows(Connection& c, const EntryDocumentKey& key);

// The claim of an invoice (company, supplier and number of the key) that an integration is about
// to write into the book, with the row's date, year, month, journal number and branch, inside the
// caller's transaction and before the row. The claims' key refuses a second one, whichever desk
// or integration writes it, also where the caller's own read of the book could not see the first
// (another desk's transaction not yet committed). Returns the date of the row that holds the
// invoice when its claim stands (nothing written); a claim whose book row is gone (deleted by a
// program that does not know the claims) is taken over.
std::optional<QDate> ClaimIntegratedEntry(Connection& c, const EntryDocument& document, const QString& journalNumber);

} // namespace fiscal
