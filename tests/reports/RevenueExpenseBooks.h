#pragma once

#include "platform/Connection.h"

#include <QString>

// The books behind the revenue/expense statement tests: plan "000" of company "001" under
// "9.9.99.99.9999" with revenue (group 3, from the level-1 account "RECEITAS"), expense (group 4,
// "DESPESAS") and cost accounts (group 5, without a level-1 account), the balance rows of 2024 in
// branches "000" and "001" and the December closing documents "900" (both branches) and "901"
// (head office). Every balance row holds the movement of the lines below it, as the roll-up leaves
// it.
//
// Month movement (debit - credit) in 2024, stored, closing lines included:
//   branch 000: 3.1.01.01.0001 Jan -1000.00, Dec +1000.00 (closing debit 1500.00 in "900");
//               4.1.01.01.0001 Feb +300.00, Dec -300.00 (closing credit 300.00 in "901");
//               4.1.01.01.0002 Jan +100.00, Feb -100.00 (the year sums to zero);
//               5.1.01.01.0001 May +70.00.
//   branch 001: 3.1.01.01.0001 Mar -200.00, Dec +200.00 (closing debit 200.00 in "900");
//               4.1.01.01.0001 Apr +50.00, Dec -50.00 (closing credit 50.00 in "900").
namespace testsupport {

inline const QString StatementCompany = QStringLiteral("001");
inline const QString StatementPlan = QStringLiteral("000");
inline constexpr int StatementYear = 2024;

void buildRevenueExpenseBooks(Connection& c);

} // namespace testsupport
