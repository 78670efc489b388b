#pragma once

#include "frame/TextReportWriter.h"
#include "platform/Connection.h"
#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

// The stock module's incoming invoices copied straight into the entries book, without a journal
// document: the search, the run and its listing. No widgets here.
namespace integration {

// The grid "Lanca" of the entries-book copy.
namespace bookcol {
constexpr int Mark = 0;
constexpr int Account = 1; // the supplier's own account F_CC
constexpr int Description = 2;
constexpr int Amount = 3;
constexpr int Side = 4;
constexpr int History = 5;
constexpr int CostCentre = 6;
constexpr int Classifier = 7;
constexpr int Number = 8;
constexpr int Supplier = 9;
constexpr int Series = 10;
constexpr int State = 11;
constexpr int Rate = 12;
constexpr int Cfop = 13;
constexpr int Count = 14;
} // namespace bookcol
inline constexpr int kEntriesBookGridRows = 18;

// One invoice as the grid shows it.
struct EntriesBookInvoice
{
    QString account;     // F_CC
    QString description; // the account's C_DE
    QString classifier;  // the account's C_CL
    Currency value;      // D_VAL
    QString number;      // D_DOC as read
    QString supplier;    // D_FOR
    QString series;      // D_SER
    QString state;       // the first two characters of F_UF
    Currency rate;       // D_ICM, percent
    QString cfop;        // D_CFOP
    // The rows of the recording date that an earlier run of the copy wrote, as the search found
    // them: the run replaces exactly these.
    int replacedRows = 0;
    bool operator==(const EntriesBookInvoice&) const = default;

    QString history() const; // the number, a blank and the account's description
};

struct EntriesBookSearch
{
    QString company; // D_EMP: the current company
    QString warehouse;
    QDate from;
    QDate to;
    QString plan;        // the plan of the supplier accounts
    QDate recordingDate; // the date every row is written with
};

// An invoice of the search that the book holds otherwise than by the copy's own row of the
// recording date: left out of the run, which would declare it twice or overwrite what the user typed.
struct EntriesBookHeldInvoice
{
    QString number;
    QString supplier;
    QDate date;             // of the book row that holds it
    QString journalNumber;  // that row's E_DOC
    bool copied = false;    // written by an earlier run of the copy (for another date)
    bool corrected = false; // written by the copy, then saved or changed in the register
    bool operator==(const EntriesBookHeldInvoice&) const = default;
};

struct EntriesBookSelection
{
    QList<EntriesBookInvoice> invoices; // the grid's, to write
    QList<EntriesBookHeldInvoice> held; // left out
};

// The company's type-0 invoices of the warehouse issued in the period whose supplier's own account
// is in the plan. An invoice (supplier and number) the book already holds on another date, from a
// journal posting (E_DOC other than "000") or typed or imported into the register (no claim of the
// copy) is held; only the copy's own rows of the recording date are to be replaced.
EntriesBookSelection ReadEntriesBookInvoices(Connection& c, const EntriesBookSearch& search);
// The message that lists the invoices left out, one line each; empty when there are none.
QString EntriesBookHeldMessage(const QList<EntriesBookHeldInvoice>& held);

struct EntriesBookRun
{
    QString company;
    QString branch;
    QDate date;
    QString model; // the chosen model's text; E_ESP takes its first two characters
};

// The ICMS columns of an invoice: the base is the value only at a rate of exactly 18, the amount
// value x rate / 100 when both are above zero, the exempt part the value when the rate is zero.
struct EntriesBookIcms
{
    Currency base;
    Currency amount;
    Currency exempt;
    bool operator==(const EntriesBookIcms&) const = default;
};
EntriesBookIcms EntriesBookIcmsOf(Currency value, Currency rate);

// One transaction: for each invoice the rows of the date that an earlier copy wrote (items and
// claim included, fiscal::DeleteCopiedEntryRows) are deleted and the row written again, E_DOC
// "000", with its claim (fiscal::ClaimIntegratedEntry). Every other row stays: typed, imported,
// a journal posting's, another invoice's. An invoice whose rows changed since the search (another
// desk booked it, typed it, or removed or rewrote the copy's row), or that another desk's claim
// holds, refuses the whole run: nothing is written and the message naming it is returned (empty
// when the rows were written). A failed write rolls the whole run back.
QString WriteEntriesBookRows(Connection& c, const EntriesBookRun& run, const QList<EntriesBookInvoice>& invoices);

// What the listing prints besides the rows.
struct EntriesBookListingInfo
{
    QString recordingDate; // dat, as typed
    QString from;          // d1
    QString to;            // d2
    QTime now;             // the time of the following pages' headers
};
inline const QString kEntriesBookListingExtension = QStringLiteral(".338");
inline constexpr int kEntriesBookPageLines = 60;
// The listing of the rows written: 60 lines a page, a form-feed line between pages, the first
// page's header and the following pages' own, one line per invoice and the footer with the total.
// Returns the spool file's path.
QString WriteEntriesBookListing(const TextReportParams& params,
                                const QList<EntriesBookInvoice>& invoices,
                                const EntriesBookListingInfo& info);

} // namespace integration
