#pragma once

#include "platform/Connection.h"

#include <QDate>
#include <QString>

// The stock module's February 2024 behind the stock position tests, for companies "001" and "002"
// (both with plan "000" and the stock accounts "1101" ESTOQUE MATERIA PRIMA and "1102" ESTOQUE
// EMBALAGENS).
//
// Groups: G1 and G3 post to 1101, G2 to 1102; materials M1 (G1), M2 (G2), M3 (G3). Warehouses
// "001" ALMOX CENTRAL, "002" ALMOX FILIAL, "003" ALMOX VAZIO (no closing).
// Suppliers: "000010" (associated once with "001"), "000020" (twice with "001"), "000030" (only with
// "002").
// Entry documents of company "001":
//   NF1 (warehouse 001, 000010, entered 05/02): M1 2 x 10.50, M2 3 x 1.25, M3 1 x 100.00
//       -> 1101 121.00 and 1102 3.75, two accounts;
//   NF2 (warehouse 002, 000020, entered 10/02): M2 4 x 2.50 -> 1102 10.00;
//   NF3 (warehouse 001, 000010, entered 20/02): no items;
//   NF4 (warehouse 001, 000030, entered 12/02): M1 1 x 5.00, a supplier not associated with "001";
//   NF5 (warehouse 001, 000010, entered 01/03): M1 1 x 7.00, outside the month.
// Company "002": NF9 (warehouse 001, 000010, entered 15/02): M2 2 x 4.00 -> 1102 8.00.
// Month closings on 29/02/2024 (opening, entries qty and value, exits qty and value):
//   001 G1 1000.00 10 121.00 5 50.00; 001 G2 200.00 3 3.75 1 2.00;
//   002 G2 50.00 4 10.00 0 0.00;      002 G3 300.00 1 100.00 2 60.00;
// and one on 31/01/2024 (001 G1) that February never reads.
namespace testsupport {

inline const QDate StockLastDay(2024, 2, 29);

void buildStockBooks(Connection& c);

} // namespace testsupport
