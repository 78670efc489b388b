#pragma once

#include "integration/IntegrationPosting.h"
#include "integration/IntegrationPreview.h"
#include "platform/Connection.h"

#include <QDate>
#include <QStringList>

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

// Two pending invoices of Alfa (StockInvoiceBooks) with their items, and C_INTL "S".
void insertTwoDeskInvoices(Connection& c);
// The stock invoice preview of January 2024, posted with its entries-book rows as document "001"
// of 31/01/2024.
integration::Preview previewStockInvoices(Connection& c);
journal::PostingResult postStockInvoices(Connection& c, const integration::Preview& preview);

} // namespace testintegration
