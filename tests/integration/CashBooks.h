#pragma once

#include "CashTestBuilder.h"

#include "platform/Connection.h"

#include <QStringList>

namespace testintegration {

// Company "001" of the logged-in test session set up for cash integrations: plan "001" under the
// mask "9.9.9.99.99.999", year 2024 with open months, the bank account 1101 (1.1.1.01.01.001) and
// the revenue account 3101 (3.1.1.01.01.001), each under five synthetic parents, zero balance rows
// of every account for branches "000" and "001", bank "001" associated with 1101 and the financial
// account "00001" with 3101. Bank "009" and financial account "00009" have no association.
struct CashBooks
{
    static inline const QString kPlan = QStringLiteral("001");
    static inline const QString kBankAccount = QStringLiteral("1101");
    static inline const QString kRevenueAccount = QStringLiteral("3101");
    // The five parents of the bank account, nearest first.
    static const QStringList& bankParents();
    static const QStringList& revenueParents();
};
// Writes the books above; the caller reloads the company (the mask) afterwards.
void buildCashBooks(Connection& c);

// The two pending movements of the usual fixture: 100.00 on 05/01/2024 and 250.50 on 06/01/2024,
// both bank "001" and financial account "00001".
CashMovementRow firstMovement();
CashMovementRow secondMovement();

} // namespace testintegration
