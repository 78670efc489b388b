#pragma once

#include "platform/Connection.h"

#include <QString>
#include <QStringList>

// A small balanced ledger for the month queries: ten accounts of a plan under "9.9.99.99.9999",
// balance rows of 2024 written directly, one per account and branch.
//
// Head office "000": CAIXA opens at 1,000.00 against FORNECEDORES; January sells 500.00 cash
// (VENDAS), March pays 200.00 rent (ALUGUEL), May sells 300.00 cash and books a cost of 120.00
// (CUSTO) on the supplier. Every movement is on the top accounts too. Branch "001" opens with
// 50.00 of cash owed to the supplier; any other branch has zero rows.
namespace testsupport {

inline const QString SmallCompany = QStringLiteral("001");
inline const int SmallYear = 2024;

// The codes of the ten accounts, by role, so that a second chart can number them otherwise.
struct SmallChart
{
    QString plan = QStringLiteral("000");
    QString assets = QStringLiteral("1000");      // 1.0.00.00.0000 ATIVO
    QString cash = QStringLiteral("1001");        // 1.1.01.01.0001 CAIXA
    QString liabilities = QStringLiteral("2000"); // 2.0.00.00.0000 PASSIVO
    QString suppliers = QStringLiteral("2001");   // 2.1.01.01.0001 FORNECEDORES
    QString revenue = QStringLiteral("3000");     // 3.0.00.00.0000 RECEITA
    QString sales = QStringLiteral("3001");       // 3.1.01.01.0001 VENDAS
    QString expenses = QStringLiteral("4000");    // 4.0.00.00.0000 DESPESA
    QString rent = QStringLiteral("0900");        // 4.1.01.01.0001 ALUGUEL: a code before the others
    QString costs = QStringLiteral("5000");       // 5.0.00.00.0000 CUSTO
    QString result = QStringLiteral("6000");      // 6.0.00.00.0000 RESULTADO
};

// The five-digit chart of the same ledger, numbered without round top codes.
SmallChart fiveDigitChart();

// Writes the plan, its accounts and the balance rows of the branches (the company, its branches and
// the year must exist).
void buildSmallBooks(Connection& c, const SmallChart& chart, const QStringList& branches);

} // namespace testsupport
