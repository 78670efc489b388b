#pragma once

#include "CashBooks.h"
#include "CashTestBuilder.h"

#include "integration/IntegrationPosting.h"
#include "platform/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The payables and financial module's rows behind the payables integration tests and benchmark.
namespace testintegration {

// A transfer between two banks (CPGTRANS).
struct TransferRow
{
    QString company = QStringLiteral("001");
    QDate date {};
    QString document {};
    QString toBank {};   // T_BAD, debited
    QString fromBank {}; // T_BAS, credited
    Currency amount {};
    QString description {};
    QString flag = QStringLiteral("N");
};
void insertTransfer(Connection& c, const TransferRow& row);

// A payable instalment (CPGDOCUM) with its document type in D_HIS.
struct InstalmentRow
{
    QString company = QStringLiteral("001");
    QString supplier {};
    QString document {};
    int instalment = 1;
    QString type {};   // D_HIS
    QDate entered {};  // D_DIG
    QDate paid {};     // D_PAG; invalid: NULL
    Currency value {}; // D_VAL
    Currency interest {};
    Currency discount {};
    Currency advance {};    // D_MUL
    QString account {};     // D_CON, the financial account
    QString bank {};        // D_BAN
    QString description {}; // D_DES
    QString provisionFlag = QStringLiteral("N");
    QString paymentFlag = QStringLiteral("N");
};
void insertInstalment(Connection& c, const InstalmentRow& row);

// A document type of the payables module and when it is integrated (H_FOR: 0 at entry, 1 at payment,
// 2 both, 3 never).
void insertDocumentType(Connection& c, const QString& code, int integratedAt);
// A bank or cash box of a company (CPGBANCO) and a financial account of a company (CPGCONTA).
void insertBank(Connection& c, const QString& company, const QString& code, bool cashBox = false);
void insertFinancialAccount(Connection& c,
                            const QString& company,
                            const QString& code,
                            const QString& type,
                            const QString& integrates = QStringLiteral("0"));
// A supplier's accounting account in a company and plan (ESTFORNE_ASSOC).
void insertSupplierAccount(
    Connection& c, const QString& company, const QString& supplier, const QString& plan, const QString& account);
// A kind of retained or added value (CPGVALORES) and one value of an instalment (CPGVALORES_DETALHES).
void insertValueKind(Connection& c,
                     const QString& code,
                     const QString& plan,
                     const QString& account,
                     int bookedWith,
                     const QString& sign);
void insertInstalmentValue(Connection& c, const InstalmentRow& instalment, const QString& kind, Currency amount);

// The source keys the rows of a movement name.
integration::SourceKey payablesCashKey(const CashMovementRow& row);
integration::SourceKey transferKey(const TransferRow& row);
integration::SourceKey instalmentKey(const InstalmentRow& row, bool payment);

// The cash books of CashBooks and, for company "001" and plan "001":
// - accounts 1102 BANCO DOIS (1.1.1.01.01.002), 2101 FORNECEDORES (2.1.1.01.01.001), 2102 IRRF A
//   RECOLHER (2.1.1.01.01.002) and 4101 DESPESAS GERAIS (4.1.1.01.01.001), the last three under the
//   five synthetic parents of their group (2100, 2010, 2001, 2000, 0200; 4100 ... 0400), with zero
//   balance rows for branches "000" and "001";
// - banks "001" (1101), "002" (1102), "009" (no association) and the cash box "CX1" (1101) of
//   companies "001" and "002";
// - financial accounts of the finance company "001" and again of "002": "00001" receipts (cash
//   account 3101), "00003" payments (expense and cash account 4101), "00009" receipts without
//   association, "000T" and "999T" receipts, and "00004" payments that integrate cash boxes ("1");
// - suppliers "A-0001" FORNECEDOR UM (2101 in plan "001") and "A-0002" FORNECEDOR DOIS (no
//   account); document types "NF" (both), "PR" (entry), "BX" (payment), "NN" (never) and "XX"
//   (both, the company's C_TIP_DOC); the value kind "IR" on 2102, booked with both, sign "C";
// - C_PAGTOS "2".
struct PayablesBooks
{
    static inline const QString kSecondBankAccount = QStringLiteral("1102");
    static inline const QString kSupplierAccount = QStringLiteral("2101");
    static inline const QString kRetainedAccount = QStringLiteral("2102");
    static inline const QString kExpenseAccount = QStringLiteral("4101");
    static inline const QString kSupplier = QStringLiteral("A-0001");
    static inline const QString kUnassociatedSupplier = QStringLiteral("A-0002");
    // The parents of the supplier, retained and expense accounts, nearest first.
    static QStringList parentsOf(const QString& group);
};
void buildPayablesBooks(Connection& c);

// The usual movements of the tests, one of each kind in January 2024:
// - a receipt of 100.00 on 05/01 (firstMovement, supplier "C-0001");
// - a transfer "TR-1" of 300.00 on 06/01 from bank "001" to "002";
// - the provision of "NF-1" of A-0001 (type "NF", 500.00, entered 07/01, financial account "00003");
// - the payment on 08/01 of "NF-2" of A-0001 (type "NF", entered in December, 1000.00 with 20.00
//   interest and 5.00 discount, bank "001");
// - fees of 40.00 on 09/01 on the payments account "00003" (payments without provision when
//   payable is empty or nothing).
CashMovementRow usualReceipt();
TransferRow usualTransfer();
InstalmentRow usualProvision();
InstalmentRow usualPayment();
CashMovementRow usualFee(const QString& document, std::optional<QString> payable = std::nullopt);
// C_PAGTOS of company "001".
void setPaymentsMode(Connection& c, const QString& mode);

} // namespace testintegration
