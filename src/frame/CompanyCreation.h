#pragma once

#include "platform/Connection.h"
#include "platform/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

// A new company with everything it needs to be selected and booked: its CTBEMPR2 row, its
// CTBPARA2 row, its head office "000" and its logo row. The company register and the first start
// of a new database both create companies through it.
namespace frame {

// The CTBEMPR2 columns a company is kept with, as the register edits them. Texts are stored as
// given (masked fields with their literals, CEPs as digits).
struct CompanyRecord
{
    QString code; // E_CO, 3 digits
    QString name; // E_NO
    QString name2;
    QString fantasia;
    int crt = 3;            // E_CRT: 1, 2 or 3
    QDate registrationDate; // E_FUN; invalid: null
    QString registrationNumber;
    QString cnpj;
    QString ie;
    QString certificateCompany; // E_CO2
    int profitRegime = 0;       // E_LUCRO: 0 real, 1 presumed
    QString street;
    int number = 0; // E_NUMERO
    QString district;
    QString complement;
    QString city;
    QString cep;
    QString stateName; // E_EST
    QString uf;        // E_UF
    QString municipality;
    QString ddd;
    QString phone;
    QString fax;
    QString mobile; // E_TEX
    QString email;
    Currency pensionRate;          // E_PREV_ALIQ
    QString municipalRegistration; // E_IMU
    QString lastAlteration;        // E_UAL
    QString inssRegistration;      // E_IIN
    QDate documentsDate;           // E_DAT
    QString representativeName;    // E_RNO
    QString representativeCpf;     // E_RCI
    QString cnae;
    QString plan = QStringLiteral("000"); // E_PCO
    QString accountantName;               // E_NOC
    QString accountantCnpj;
    QString accountantCpf; // E_CIC
    QString accountantCrc;
    QDate accountantFrom;
    QDate accountantUntil;
    QString accountantStreet;
    QString accountantNumber;
    QString accountantDistrict;
    QString accountantCep;
    QString accountantCity;
    QString accountantUf;
    QString accountantDdd1;
    QString accountantPhone1;
    QString accountantDdd2;
    QString accountantPhone2;
    QString accountantEmail;
    bool activeInAccounting = true; // E_ATIVA1
    bool activeInPayroll = true;    // E_ATIVA2

    bool operator==(const CompanyRecord&) const = default;
};

// The masks a new company starts with: without a classifier mask the balance roll-up to parent
// accounts would find no parents.
inline const QString DefaultAccountCodeMask = QStringLiteral("9999");
inline const QString DefaultClassifierMask = QStringLiteral("9.9.99.99.9999");

// The logo as stored: no value writes a null image; a value (possibly zero bytes) is written as is.
using CompanyLogo = std::optional<QByteArray>;

// Every edited CTBEMPR2 column but the key, with its bound value, in one fixed order.
QList<std::pair<QString, QVariant>> CompanyColumns(const CompanyRecord& company);

// Writes the four rows of a new company inside the caller's open transaction (throws
// std::logic_error when none is open, so that the rows never commit one by one).
void InsertCompanyRows(Connection& c, const CompanyRecord& company, const CompanyLogo& logo);
// The same in a transaction of its own.
void CreateCompany(Connection& c, const CompanyRecord& company, const CompanyLogo& logo);

// Replaces the company's LOGOMAR row.
void WriteCompanyLogo(Connection& c, const QString& code, const CompanyLogo& logo);
// The head office's columns taken from the company (the state is always "RJ").
QVariantList HeadOfficeValues(const CompanyRecord& company);

} // namespace frame
