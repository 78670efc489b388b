#pragma once

#include "platform/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// Rows of the ticketing and payables modules' tables; columns not named stay NULL.
namespace testsupport {

// A movement of a ticket office (BILDETALHES), by default an outflow of the listed ticket office.
struct TicketMovementRow
{
    QString company = QStringLiteral("001");
    int type = 10;
    QDateTime when {};
    QString office = QStringLiteral("000035");
    QString account {}; // the financial account D_CON
    int sequence = 1;
    Currency amount {};
};
void insertTicketMovement(Connection& c, const TicketMovementRow& row);

// A financial account of the financial module (CPGCONTA) under a company.
void insertFinancialAccount(Connection& c, const QString& company, const QString& code);

// A document type of the payables module (CPGHISTO).
struct DocumentTypeRow
{
    QString code {};
    QString description {};
    int postingForm = 0;                   // H_FOR: 0 "Inclusão", 1 "Baixa", 2 "Ambas", 3 "Nenhuma"
    QString advance = QStringLiteral("N"); // H_ANTECIPA
};
void insertDocumentType(Connection& c, const DocumentTypeRow& row);

// A payable instalment (CPGDOCUM).
struct PayableRow
{
    QString company = QStringLiteral("001");
    QString supplier {};
    QString document {};
    int instalment = 1;
    QString type {}; // D_HIS
    QDate issued {};
    QDate entered {};
    QDate due {};
    QDate paid {}; // invalid: unpaid
    Currency value {};
    Currency interest {};
    Currency discount {};
    Currency advance {}; // D_MUL
};
void insertPayable(Connection& c, const PayableRow& row);

// A supplier's accounting account in a company and plan (ESTFORNE_ASSOC).
void insertSupplierAccount(
    Connection& c, const QString& company, const QString& supplier, const QString& plan, const QString& account);

// A kind of value retained from or added to payables (CPGVALORES), with its account in a plan.
void insertValueKind(Connection& c, const QString& code, const QString& plan, const QString& account, int kind);
// One value of an instalment (CPGVALORES_DETALHES).
void insertPayableValue(Connection& c, const PayableRow& instalment, const QString& code, Currency value);

} // namespace testsupport
