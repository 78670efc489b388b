#pragma once

#include "platform/Connection.h"

#include <QDate>
#include <QString>

// The books behind the ledger tests, written row by row (the balance rows are not derived from the
// lines, so that a test can tell which of the two a figure came from).
//
// Company "001", plan "000" under "9.9.99.99.9999", year 2024:
//   1100 1.1.01.01.0000 DISPONIVEL (synthetic): rolled-up rows in both branches, no lines
//   1101 1.1.01.01.0001 CAIXA GERAL: head office S_SANT 1,000.00, January 200.00 / 50.00,
//        February 300.00 / 0, March 777.00 / 11.00; branch "001" S_SANT 100.00, January 10.00 / 0;
//        March lines in the head office 05/03 D 100.00 (doc 001), 05/03 C 30.00 (002),
//        12/03 D 45.50 (003, second history line), 20/03 C 10.00 (004, second and third lines);
//        in branch "001" 07/03 D 5.00 (001)
//   1102 1.1.01.01.0002 BANCO CONTA MOVIMENTO: S_SANT 500.00; 10/03 C 100.00 (001)
//   2101 2.1.01.01.0001 FORNECEDORES: S_SANT -700.00, no lines
//   3101 3.1.01.01.0001 RECEITA DE VENDAS: no balance row; 15/03 C 80.00 (005), 16/03 D 80.00 (006)
// Company "002" ("EMPRESA CINCO DIGITOS", plan "002", masks "99999" and "9.9.9.99.99.999"), 2024:
//   11001 1.1.1.01.01.001 CAIXA CINCO DIGITOS: S_SANT 10.00; 04/03 D 1.00, 06/03 C 0.25
//   11002 1.1.1.01.01.002 BANCO CINCO DIGITOS: S_SANT -3.00; 04/03 C 1.00
namespace testsupport {

inline const QString LedgerCompany = QStringLiteral("001");
inline const QString LedgerPlan = QStringLiteral("000");
inline const QString LedgerCompany2 = QStringLiteral("002");
inline const QString LedgerPlan2 = QStringLiteral("002");
inline constexpr int LedgerYear = 2024;

// withCompany: also company "001" with its branches "000" and "001" (a logged-in test session has
// them already). Company "002" is always written.
void buildLedgerBooks(Connection& c, bool withCompany);

} // namespace testsupport
