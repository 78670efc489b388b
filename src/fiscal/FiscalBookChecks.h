#pragma once

#include "platform/Connection.h"

#include <QString>
#include <QStringList>

#include <optional>

// The checks of the fiscal-book registers and of the integrations that write the books, as plain
// rules: what the user typed goes in, the messages to show and what the form fills come out.
namespace fiscal {

// The book a CFOP is checked for: its letter is the direction N_COM of PRONATUR.
enum class Book { Entries, Exits };

// The CFOP check: the code exists in PRONATUR, belongs to the book's direction and is used in the
// ICMS books (N_ICMS "S"). A blank code passes without a message.
struct CfopCategoryCheck
{
    QStringList messages; // in the order they are shown; any message empties the code
    QString description;  // N_DES when the code passes
    bool passed() const { return messages.isEmpty(); }
};
CfopCategoryCheck CheckCfopCategory(Connection& c, const QString& code, Book book);

// The 32 document models of the exits book, each the two-character code, a blank and the name.
const QStringList& ExitDocumentModels();

// The check digit of an access key from its 43 first digits: weights 2 to 9 from the right,
// repeated; 0 where the modulo-11 rule gives 10 or 11.
int AccessKeyCheckDigit(const QString& first43);
// The UF of the two digits that open an access key; a code outside the table stays as it is.
QString AccessKeyState(const QString& code);

// What the key is compared with: the document's date "dd/mm/yyyy", the UF the form shows, the
// company's formatted CNPJ.
struct AccessKeyContext
{
    QString documentDate;
    QString uf;
    QString companyCnpj;
};
// The control a failed check sends the user back to.
enum class AccessKeyFocus { None, Key, Date };
struct AccessKeyCheck
{
    bool passed = false;
    QString message; // empty when passed
    AccessKeyFocus focus = AccessKeyFocus::None;
    bool emptyKey = false; // the key is emptied
    // Filled from a key that passed:
    int modelIndex = -1; // in ExitDocumentModels(); -1 when the key's model is not there
    QString series;      // 3 characters
    QString number;      // 9 characters
};
// A blank key passes with nothing filled. A key that is not 44 digits is refused as incoherent.
AccessKeyCheck CheckAccessKey(const QString& key, const AccessKeyContext& context);

// The fields an exits document is saved with, checked in order before it is written.
struct ExitDocumentFields
{
    QString key;
    QString personType;     // "F" or "J"
    QString customerNumber; // the CNPJ or CPF panel
    int modelIndex = -1;
    QString series;
    QString cfop;
};
struct ExitDocumentProblem
{
    QString message;
    QString focus; // the objectName of the control to focus; empty for none
    bool operator==(const ExitDocumentProblem&) const = default;
};
std::optional<ExitDocumentProblem> ValidateExitDocument(const ExitDocumentFields& fields);

// The 30 document models of the entries book, each the two-character code, a blank and the name.
const QStringList& EntryDocumentModels();
// The model a cleared entries form shows: "10 Conhecimento Aéreo, modelo 10".
inline constexpr int DefaultEntryModelIndex = 11;
// The ICMS tax situations of both books' items: the digit at the head of each, then an empty item.
const QStringList& TaxSituations();
// The index in TaxSituations() of a stored X_CST; -1 for none.
int TaxSituationIndex(int situation);
// The X_CST of an item of TaxSituations(); -1 for the empty item or none chosen.
int TaxSituationOf(int index);

// What an entries document is checked for before it is written: the supplier's panels (inclusion
// only), then the series and the CFOP.
struct EntryDocumentFields
{
    QString supplierCnpj;
    QString stateRegistration;
    QString state;
    QString series;
    QString cfop;
};
std::optional<ExitDocumentProblem> ValidateEntryDocument(const EntryDocumentFields& fields, bool inclusion);

} // namespace fiscal
