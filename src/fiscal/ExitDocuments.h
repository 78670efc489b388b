#pragma once

#include "fiscal/BookItems.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "registers/FormBehaviour.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The documents of the exits book typed by hand: a CTBSAIDA header with its CTBSAIDA_ITEM rows,
// read, written and deleted together.
namespace fiscal {

// The key of an exits document: no customer and no branch in it.
struct ExitDocumentKey
{
    QString company;
    QDate date;
    QString number;
    bool operator==(const ExitDocumentKey&) const = default;
};

struct ExitDocument
{
    ExitDocumentKey key;
    QString model; // S_ESP, two characters
    QString series;
    Currency value;  // S_VAL
    QString account; // S_CON: the access code whole, four or five digits
    QString cfop;
    Currency icmsBase;
    Currency icmsRate;
    Currency icmsDebited; // S_IMD
    Currency icmsExempt;
    Currency icmsOther;
    QString observations;
    QString customer; // S_FOR, C_COD of PROCLIEN
    bool cancelled = false;
    QString personType;         // S_PES
    QString customerName;       // S_DES
    QString customerDocument;   // S_DOC1: formatted CNPJ or CPF
    QString stateRegistration;  // S_DOC2
    QString customerState;      // S_EST
    QString branch;             // written at insertion, kept by alterations
    Currency icmsBaseReduction; // S_REB
    Currency ipiBase;
    Currency ipiRate;
    Currency ipiAmount;
    Currency ipiExempt;
    Currency ipiOther;
    Currency ipiBaseReduction;
    QString accessKey; // S_CHA, 44 digits
    QList<BookItem> items;
    bool operator==(const ExitDocument&) const = default;
};

// The header rows and items of the key, for the register's check that the document is still as
// loaded.
registers::RecordReads ExitDocumentRecord(const ExitDocumentKey& key);
std::optional<ExitDocument> LoadExitDocument(Connection& c, const ExitDocumentKey& key);
// Each in a transaction of its own: the header and every item, or nothing.
void InsertExitDocument(Connection& c, const ExitDocument& document);
// Rewrites every typed column of the header (the base reduction and the six IPI columns among
// them; the branch keeps its stored value) and replaces the items with their descriptions.
void UpdateExitDocument(Connection& c, const ExitDocument& document);
void DeleteExitDocument(Connection& c, const ExitDocumentKey& key);
// The same writes inside the caller's transaction (the register's cycle holds one).
void InsertExitDocumentRows(Connection& c, const ExitDocument& document);
void UpdateExitDocumentRows(Connection& c, const ExitDocument& document);
void DeleteExitDocumentRows(Connection& c, const ExitDocumentKey& key);

} // namespace fiscal
