#pragma once

#include "integration/IntegrationPosting.h"
#include "integration/IntegrationPreview.h"
#include "platform/Connection.h"

#include <QDate>
#include <QStringList>

#include <functional>

// Two desks posting the same source movements through connections of their own to one database:
// each builds its preview, then they post one after the other, so that the second posting meets
// what the first stored, every time.
namespace testintegration {

// What a posting leaves in the books and the sources: documents, lines, links, the source rows
// marked "S", the balances' January debits and credits and C_ULT, one text per figure.
QStringList booksSnapshot(Connection& c);

// The usual payables movements of January 2024 (PayablesBooks), each integrated once.
void insertTwoDeskPayables(Connection& c);
// The payables preview of company "001" for the days from-to, posted as document "001" of 31/01/2024.
integration::Preview previewPayables(Connection& c, const QDate& from, const QDate& to);
journal::PostingResult postPayables(Connection& c, const integration::Preview& preview);
// The source rows of a preview, each once.
QList<integration::SourceKey> sourcesOf(const integration::Preview& preview);
// How many links name the source row.
int linksOf(Connection& c, const integration::SourceKey& key);

// Two pending invoices of Alfa (StockInvoiceBooks), "101" and "102" of 300.00, with their items,
// C_INTL "S", and the suppliers' own account 2101 for the entries-book copy.
void insertTwoDeskInvoices(Connection& c);
// The stock invoice preview of January 2024, posted with its entries-book rows as document "001"
// of 31/01/2024.
integration::Preview previewStockInvoices(Connection& c);
journal::PostingResult postStockInvoices(Connection& c, const integration::Preview& preview);

// The entries-book copy of the January invoices of warehouse "001" of "001" (the suppliers' own
// accounts must be in the plan), recorded on the date for branch "000": the search, then the run.
// Returns the run's message, empty when the rows were written.
QString copyIntoEntriesBook(Connection& c, const QDate& date);

// What a writer of the book does for both invoices of insertTwoDeskInvoices before it commits:
// each one's claim, then its row of the date under the journal number ("000" for the copy), branch
// "000". The transaction it starts is left open.
void holdInvoicesInTheBook(Connection& c, const QDate& date, const QString& journal);
// The book's rows and its claims, one text each: number, date, journal number, branch; in order.
QStringList entriesBookRows(Connection& c);
QStringList entriesBookClaims(Connection& c);

// A race whose order is certain: `first` holds its transaction open (its writes done) while the
// other desk runs `otherDesk` on a connection of its own in a thread; once a statement of the other
// desk starting with `waited` waits for that transaction (seen in Firebird's MON$STATEMENTS by a
// third connection), the first transaction commits. The other desk has read before the commit and
// writes after it. Returns whether the wait was seen; the other desk's failure, if it threw, goes to
// `failure`. Firebird only: SQLite lets one writer at a time in, so its desks never interleave.
bool commitOnceTheOtherDeskWaits(Connection& first,
                                 const ConnectionParams& params,
                                 const QString& waited,
                                 const std::function<void(Connection&)>& otherDesk,
                                 QString& failure);

} // namespace testintegration
