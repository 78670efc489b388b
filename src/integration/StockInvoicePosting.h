#pragma once

#include "integration/IntegrationPosting.h"
#include "integration/IntegrationPreview.h"
#include "platform/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

// What the posting of the stock invoice preview adds to the common posting: the integration flag
// and link of each invoice, the entries-book row of each supplier line, and the work table of the
// printed preview.
namespace integration {

// The marker of stock invoices: D_INTEG of the ESTENTRA row the key names (its origin company,
// warehouse, type, supplier and number) from "N" to "S", and its link naming the same row, so that
// deleting the document makes exactly that invoice pending again. An invoice no longer pending (another
// desk posted it) throws SourceTakenError; a failed write rolls the posting back.
void MarkStockInvoice(Connection& connection, const SourceKey& key, const LinkedDocument& document);

// How the posting writes entries-book rows.
struct StockEntriesBook
{
    QString model;             // E_ESP: the first two characters of the chosen model
    bool valueInOther = false; // C_ICMS "S": E_OUT takes the line's amount
};

// The entries-book row of a posted supplier line of a type-0 invoice (other rows write none):
// CTBENTRA of the document's company, date, year, month, branch and number (E_DOC), the invoice's
// series, number, supplier, state, CFOP and ICMS rate from the row, the line's amount and account,
// E_IMC the amount times the rate over 100 when both are above zero, not cancelled, with its claim
// (fiscal::ClaimIntegratedEntry). An invoice the book already holds (supplier and number of the
// company, typed, imported or copied), or that another desk's claim holds, throws SourceTakenError
// with a message naming it: the EFD would declare it twice.
void WriteStockEntriesBookRow(Connection& connection,
                              const PreviewRow& row,
                              const LinkedDocument& document,
                              const StockEntriesBook& book);

// CTB_INT_NF's two sets of rows per company: "1" the preview last printed, "0" the document last
// posted.
inline const QString kStockWorkCurrent = QStringLiteral("1");
inline const QString kStockWorkPosted = QStringLiteral("0");

// The document the rows of the work table belong to.
struct StockWorkDocument
{
    QString company;
    QDate date;
    QDate from;
    QDate to;
    QString number;
    QString batch;
};

// Replaces the company's rows of the type with the preview's rows that have an account ("?" rows
// with one included), each with its grid row index; the deletion is committed before the inserts,
// which commit together. No transaction may be open.
void FillStockWorkTable(Connection& connection,
                        const QString& type,
                        const StockWorkDocument& document,
                        const QList<PreviewRow>& rows);

// A row of the work table, as its report prints it.
struct StockWorkRow
{
    QDate date;
    QDate from;
    QDate to;
    QString number;
    QString batch;
    QString account;
    QString description;
    QString history;
    Currency amount;
    QString side;
    int sequence = 0;
    bool operator==(const StockWorkRow&) const = default;
};
// The company's rows of the type: the current preview's in grid order, the posted document's in
// the order the server keeps them.
QList<StockWorkRow> ReadStockWorkTable(Connection& connection, const QString& company, const QString& type);

} // namespace integration
