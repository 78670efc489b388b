#pragma once

#include "platform/Connection.h"
#include "statutory/StatutoryRules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

// The work rows of the SINTEGRA file: one row of CTBSINTEGRA per future record of type 50, 51, 54
// or 70, built from the fiscal books of a company and period, with its codes already cut, padded
// and stripped to the file's conventions. Every build marks its rows with a run key of its own, so
// that two generations for one company never see or remove each other's rows.
namespace statutory {

// The document number of a record: the trimmed number; of 6 to 10 characters its last six,
// otherwise its first six zero-filled on the left to 6.
QString SintegraDocumentNumber(const QString& number);

// The first 18 characters of a CNPJ, CPF or registration without '.', '-' and '/'.
QString StripCnpjSeparators(const QString& text);

struct SintegraBuildParams
{
    QString company;
    QDate start; // both bounds inclusive
    QDate end;
    bool entries = true; // "Entradas": the entries book
    bool exits = true;   // "Saídas": the exits book
    bool operator==(const SintegraBuildParams&) const = default;
};

// The rows of one run, read from the books before any is stored: each the values of a CTBSINTEGRA
// row in its column order, without the run key. Covers every branch of the company. The progress
// shows the book being read and counts its documents.
using SintegraWorkValues = QList<QVariantList>;
SintegraWorkValues
ReadSintegraWorkRows(Connection& reads, const SintegraBuildParams& params, const StatutoryProgress& progress);

// Stores the rows of one run in one transaction and returns the run's key; on failure nothing of
// the run is left.
QString StoreSintegraWorkRows(Connection& c, const SintegraWorkValues& rows);

// Both: the books read in one snapshot of their own, then the rows stored.
QString BuildSintegraWorkTable(Connection& c, const SintegraBuildParams& params, const StatutoryProgress& progress);

// Removes the rows of one run, in a transaction of its own.
void RemoveSintegraRun(Connection& c, const QString& runKey);

} // namespace statutory
