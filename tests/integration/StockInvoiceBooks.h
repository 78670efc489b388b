#pragma once

#include "platform/Connection.h"

#include "support/Builders.h"

#include <QString>
#include <QStringList>

// Company "001" of the logged-in test session set up for the stock invoice integration: plan "000"
// under "9.9.99.99.9999", year 2024 with open months, balance rows of every account for branch
// "000", and the stock module around it.
//
// Accounts (analytic, each under four synthetic parents): 1101 ESTOQUE MATERIA PRIMA and 1102
// ESTOQUE EMBALAGENS (1.1.03.01.*), 1201 ICMS A RECUPERAR (1.1.04.01.0001), 2101 FORNECEDORES and
// 2102 ICMS A COMPENSAR (2.1.01.01.*), 4101 DESPESAS COM MATERIAL (4.1.01.01.0001).
// Suppliers: "B-0001" Alfa (SP) and "B-0002" Beta (RJ), both associated with "001" and "002" on 2101.
// Warehouses: "001" ALMOX CENTRAL (every company's), "002" ALMOX FILIAL ("001"), "009" ALMOX OUTRA
// ("002").
// Stock groups: G1 1101 / second 4101, G2 1102 / second 4101, G9 9999 (not in the plan) / none;
// materials M1 (G1), M2 (G2), M9 (G9).
// Financial account "00010" of finance company "001", associated in plan "000" with 4101;
// "00099" has no association.
// CFOP 1102 (entries, ICMS) and 5102 (exits). Standard history "001": "NF [DOC] [NOM]" /
// "FORN [FOR] NF [DOC]", the company's default stock histories.
namespace testintegration {

struct StockInvoiceBooks
{
    static inline const QString kPlan = QStringLiteral("000");
    static inline const QString kFinancialAccount = QStringLiteral("00010");
    static inline const QString kAlfa = QStringLiteral("B-0001");
    static inline const QString kBeta = QStringLiteral("B-0002");
    // The parents of an account of the books, nearest first.
    static QStringList parentsOf(const QString& account);
};
void buildStockInvoiceBooks(Connection& c);

// CTBPARA2's stock parameters of company "001".
void setStockParameters(
    Connection& c, const QString& intl, const QString& livroe, const QString& grupo, const QString& icms);

// A pending type-0 invoice of Alfa in warehouse "001" of "001", entered on 10/01/2024, material
// (D_TIPO 0), on the associated financial account, CFOP 1102.
testsupport::StockInvoiceRow alfaInvoice(const QString& number, Currency value);

} // namespace testintegration
