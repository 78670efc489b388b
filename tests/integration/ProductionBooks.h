#pragma once

#include "platform/Connection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The production and cargo modules' rows behind the production invoice, receipt and freight bill
// integration tests.
namespace testintegration {

// An invoice of the production module (PRONF); issued holds a time of day.
struct ProductionInvoiceRow
{
    QString company = QStringLiteral("001");
    QDateTime issued {};
    QString situation = QStringLiteral("N");
    int sequence = 1;
    QString client {};
    QString nature = QStringLiteral("5101");
    int number = 0;
    Currency total {};
    Currency freight {};
    Currency insurance {};
    Currency other {};
    Currency discount {};
};
void insertProductionInvoice(Connection& c, const ProductionInvoiceRow& row);

// An invoice-bill of the production module (PRONFFATURA).
struct InvoiceBillRow
{
    QString company = QStringLiteral("001");
    QDateTime issued {};
    QString situation = QStringLiteral("N");
    int sequence = 1;
    QString client {};
    int number = 0;
    Currency total {}; // FF_TOT6
};
void insertInvoiceBill(Connection& c, const InvoiceBillRow& row);

// A receipt of the production module (PROFATUR).
struct ProductionReceiptRow
{
    QString company = QStringLiteral("001");
    QDateTime paid {};
    QString client {};
    QString bank = QStringLiteral("001");
    int number = 0;
    int instalment = 1;
    Currency value {};
    Currency interest {};
    Currency discount {};
    Currency retainedIss {};
};
void insertProductionReceipt(Connection& c, const ProductionReceiptRow& row);

// A freight bill of the cargo module (CARCONHECIMENTO).
struct FreightBillRow
{
    QString company = QStringLiteral("001");
    QDateTime issued {};
    QString situation = QStringLiteral("N");
    QString nature = QStringLiteral("5101");
    Currency freight {};
    QString addressee {};
    int number = 0;
};
void insertFreightBill(Connection& c, const FreightBillRow& row);

// A client of a company with its account code (C_PLANO_CONTA, empty: none).
void insertProductionClient(Connection& c, const QString& company, const QString& code, const QString& account);
// A bank of the financial module with its account (CPGBANCO.B_CTB1).
void insertAccountedBank(Connection& c, const QString& company, const QString& code, const QString& account);
// The PROPARAM row of a company: whose clients its receipts use.
void setClientsOrigin(Connection& c, const QString& company, const QString& origin);

// The cash books of CashBooks and, for company "001" and plan "001":
// - account 1103 CLIENTES (1.1.1.01.01.003) under the bank account's five parents, with zero balance
//   rows for branches "000" and "001";
// - natures "5101" (exit, "S") and "1101" (entry, "E");
// - clients "C-0001" (1103) and "C-0002" (1103) of company "001";
// - bank "001" of companies "001" and "002" on account 1101.
struct ProductionBooks
{
    static inline const QString kClientAccount = QStringLiteral("1103");
    static inline const QString kClient = QStringLiteral("C-0001");
    static inline const QString kSecondClient = QStringLiteral("C-0002");
    static inline const QString kExitNature = QStringLiteral("5101");
    static inline const QString kEntryNature = QStringLiteral("1101");
};
void buildProductionBooks(Connection& c);

// A time of day on a date of January 2024.
QDateTime january(int day, int hour = 10, int minute = 0);

} // namespace testintegration
