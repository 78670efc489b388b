#pragma once

#include "integration/IntegrationFormCycle.h"
#include "platform/Connection.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// A preview builder over the cash and bank movements of the financial module, for the tests and
// the benchmark of the integration cycle: each pending movement gives a debit row on its bank's
// account (CPGBANCO_ASSOC) and a credit row on its financial account's cash account (CA_CON2 of
// CPGCONTA_ASSOC), both standing for the movement. A missing association or account gives a "?"
// row with an empty account.
namespace testintegration {

struct CashMovementRow
{
    QString company = QStringLiteral("001");
    QDate date {};
    QString bank {};
    QString account {}; // financial account M_CON
    QString document {};
    int instalment = 1;
    Currency amount {};
    QString description {};
    QString flag = QStringLiteral("N");
    QString supplier {};               // M_FOR
    std::optional<QString> payable {}; // M_CPG: the payable it settles; nothing: NULL
    QString cheque {};                 // M_CHE
};
void insertCashMovement(Connection& c, const CashMovementRow& row);
// CPGBANCO_ASSOC: the bank's accounting account in a plan.
void insertBankAssociation(Connection& c, const QString& bank, const QString& plan, const QString& account);
// CPGCONTA_ASSOC: the financial account's cash accounting account (CA_CON2) in a plan, and its
// expense account (CA_CON1) when given.
void insertFinancialAssociation(Connection& c,
                                const QString& financialAccount,
                                const QString& plan,
                                const QString& account,
                                const QString& expenseAccount = {});

// The source key of a movement, as its rows carry it.
integration::SourceKey cashKey(const CashMovementRow& row, const QString& warehouse = QStringLiteral("001"));

// The builder. The totals are those of the "*" rows (dif signed).
integration::Preview BuildCashTestPreview(Connection& c, const integration::PreviewContext& context);

// The grid of the test form: the payables layout's first eight columns.
const QList<journal::GridColumn>& cashGridColumns();

} // namespace testintegration
