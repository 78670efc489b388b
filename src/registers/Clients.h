#pragma once

#include "platform/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

// The clients of a company and their addresses, kept in the commercial module's PROCLIEN and
// PROENDER.
namespace registers {

// A client or supplier code of the shape "B-0007": a code whose first character is blank is left
// alone; otherwise its first two characters followed by characters 3 to 6 without blanks,
// zero-filled on the left to four.
QString NormalizePartnerCode(const QString& code);

// Whether only the letter of a code is typed (characters 3 to 6 blank).
bool OnlyLetterTyped(const QString& code);

// Thrown when a letter has no free number left (its highest code is already 9999).
class ClientNumbersExhausted : public std::runtime_error
{
public:
    explicit ClientNumbersExhausted(const QString& letter);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The next free code of the letter for the company: one above the highest stored, "B-0001" for a
// letter without clients. Throws ClientNumbersExhausted after 9999.
QString NextClientCode(Connection& c, const QString& company, const QString& letter);

// A PROCLIEN row as the register edits it. Masked texts are kept as their edits hold them.
struct ClientRecord
{
    QString company;    // C_EMP
    QString code;       // C_COD
    QString name;       // C_DES
    QString personType; // C_PES: "F" or "J" ("J" for any other stored value when loaded)
    QString identity;   // C_IDE1
    QString identity2;  // C_IDE2
    QDate identityDate; // C_IDE3; invalid: null
    QString cpf;        // C_CPF
    QDate birth;        // C_NAS
    QString cnpj;       // C_CNP
    QString stateRegistration;
    QString municipalRegistration;
    QString salesperson; // C_VEN, three characters
    QDate registered;    // C_CAD
    bool operator==(const ClientRecord&) const = default;
};

std::optional<ClientRecord> FindClient(Connection& c, const QString& company, const QString& code);

// Stores a new client in a transaction of its own and gives the code it was stored under. With
// numberFromLetter the number is taken again inside that transaction, one above the highest of the
// letter, so that a number stored by someone else meanwhile is never used twice; a key conflict
// with another user's insertion is retried with the next number.
QString StoreNewClient(Connection& c, ClientRecord client, bool numberFromLetter);
// Inside the caller's transaction; the registration date is not rewritten.
void UpdateClient(Connection& c, const ClientRecord& client);
// The client and its addresses, inside the caller's transaction.
void DeleteClient(Connection& c, const QString& company, const QString& code);

// A PROENDER row.
struct AddressRecord
{
    QString company; // E_EMP
    QString client;  // E_CLI
    int number = 0;  // E_NUM
    QString type;    // E_TIP: "E" delivery, "C" billing, "A" both, "N" neither
    QString street;
    QString district;
    QString city;
    QString cep; // eight digits
    QString state;
    QString contact;
    QString phone1;
    QString phone2;
    QString phone3;
    QString email;
    bool directMail = false; // E_MAL
    bool main = false;       // E_ENT
    QString municipality;    // E_MUN, seven digits
    QString streetNumber;    // E_END_NUM
    bool operator==(const AddressRecord&) const = default;

    bool delivery() const { return type == QLatin1String("E") || type == QLatin1String("A"); }
    bool billing() const { return type == QLatin1String("C") || type == QLatin1String("A"); }
};

// "A", "E", "C" or "N" for the two boxes.
QString AddressType(bool delivery, bool billing);

// The client's addresses by number.
QList<AddressRecord> ListAddresses(Connection& c, const QString& company, const QString& client);
// Stores a new address in a transaction of its own, numbered one above the client's highest
// inside it (retried on a key conflict); a main address first unmarks the others. Gives the number.
int StoreNewAddress(Connection& c, AddressRecord address);
// Rewrites the address of its number in a transaction of its own (a main address first unmarks the
// others). keepType: the stored E_TIP is left as it is.
void StoreAlteredAddress(Connection& c, const AddressRecord& address, bool keepType);
// Inside the caller's transaction; the other addresses keep their numbers.
void DeleteAddress(Connection& c, const QString& company, const QString& client, int number);

bool MunicipalityExists(Connection& c, const QString& code);

} // namespace registers
