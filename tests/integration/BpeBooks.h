#pragma once

#include "platform/Connection.h"
#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

namespace testintegration {

// Company "001" of the logged-in test session set up for the BP-e integration: plan "002" under the
// mask "9.9.99.99.9999", year 2024 with open months, the analytic accounts below, each group under
// four synthetic parents (g100, g010, g001, g000 for group g), and zero balance rows of every
// account for branches "000" and "001".
struct BpeBooks
{
    static inline const QString kPlan = QStringLiteral("002");
    static inline const QString kCash = QStringLiteral("1101");      // 1.1.01.01.0001
    static inline const QString kDiscounts = QStringLiteral("1102"); // 1.1.01.01.0002
    static inline const QString kFees = QStringLiteral("2101");      // 2.1.01.01.0001
    static inline const QString kFares = QStringLiteral("3101");     // 3.1.01.01.0001
    static inline const QString kGranted = QStringLiteral("4101");   // 4.1.01.01.0001
    // The four parents of an analytic account's group, nearest first.
    static QStringList parentsOf(const QString& account);
    // An account of each line, in line order, that balances the document.
    static const std::array<QString, 10>& lineAccounts();
};
// Writes the books above; the caller reloads the company afterwards.
void buildBpeBooks(Connection& c);

// A BIL_RJWS row: the columns the integration and the sales query read.
struct TicketMovementRow
{
    QString company = QStringLiteral("001");
    QDate date {2024, 1, 10};
    QString time = QStringLiteral("08:00");
    QString key {};
    QString saleCode = QStringLiteral("V");
    QString cancelMark {};
    int number = 1;
    QString cst = QStringLiteral("00");
    int agency = 10;
    QString clerk = QStringLiteral("JOSE");
    Currency fare {};
    Currency boardingFee {};
    Currency gross {};
    Currency discount {};
    Currency discountValue {};
    Currency paid {};
    Currency icmsBase {};
    Currency icms {};
    QString payment0 = QStringLiteral("VF");
    QString payment1 {};
    QString payment2 {};
};
void insertTicketMovement(Connection& c, const TicketMovementRow& row);

// The usual sale: 50.25 gross (fare 45.90, boarding fee 4.35), a discount of 1.50, paid 48.75, on
// 10/01/2024; and its cancellation on 12/01/2024 under the same key.
TicketMovementRow ticketSale();
TicketMovementRow ticketCancellation();

} // namespace testintegration
