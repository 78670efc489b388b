/*
 * Writes one small ledger under any numbering of its ten accounts. The chart supplies the codes,
 * while classifiers, descriptions and amounts are fixed here, so two charts give the same figures.
 * Openings carry a sign, debit positive and credit negative, whereas month debits and credits are
 * both given as positive amounts.
 */
#include "SmallBooks.h"

#include "support/Builders.h"

namespace testsupport {

namespace {

Currency units(qint64 n)
{
    return Currency::fromUnits(n);
}

} // namespace

// These codes rise in classifier order, unlike the default chart. Balance rows carry a code but no
// plan, so no code here may equal one of the default chart if both are built in one database.
SmallChart fiveDigitChart()
{
    SmallChart c;
    c.plan = QStringLiteral("005");
    c.assets = QStringLiteral("00011");
    c.cash = QStringLiteral("00012");
    c.liabilities = QStringLiteral("00021");
    c.suppliers = QStringLiteral("00022");
    c.revenue = QStringLiteral("00031");
    c.sales = QStringLiteral("00032");
    c.expenses = QStringLiteral("00041");
    c.rent = QStringLiteral("00042");
    c.costs = QStringLiteral("00051");
    c.result = QStringLiteral("00061");
    return c;
}

void buildSmallBooks(Connection& c, const SmallChart& chart, const QStringList& branches)
{
    insertPlan(c, {chart.plan, QStringLiteral("PLANO ") + chart.plan});
    const struct
    {
        QString code;
        const char* classifier;
        const char* description;
        bool analytic;
    } accounts[] = {
        {chart.assets, "1.0.00.00.0000", "ATIVO", false},
        {chart.cash, "1.1.01.01.0001", "CAIXA", true},
        {chart.liabilities, "2.0.00.00.0000", "PASSIVO", false},
        {chart.suppliers, "2.1.01.01.0001", "FORNECEDORES", true},
        {chart.revenue, "3.0.00.00.0000", "RECEITA", false},
        {chart.sales, "3.1.01.01.0001", "VENDAS", true},
        {chart.expenses, "4.0.00.00.0000", "DESPESA", false},
        {chart.rent, "4.1.01.01.0001", "ALUGUEL", true},
        {chart.costs, "5.0.00.00.0000", "CUSTO", false},
        {chart.result, "6.0.00.00.0000", "RESULTADO", false},
    };
    for (const auto& a : accounts)
        insertAccount(
            c, {chart.plan, a.code, QString::fromLatin1(a.classifier), QString::fromLatin1(a.description), a.analytic});

    const QString headOffice = QStringLiteral("000");
    const auto row =
        [&](const QString& account, Currency opening, QMap<int, Currency> debits, QMap<int, Currency> credits) {
            insertBalance(c, {SmallCompany, headOffice, SmallYear, account, opening, debits, credits});
        };
    // At year end the top accounts add up to zero: 1600.00 assets, -1120.00 liabilities, -800.00
    // revenue, 200.00 expenses and 120.00 costs. A changed amount needs its counterpart, and the
    // same change on the matching top or lower account.
    row(chart.assets, units(1000), {{1, units(500)}, {5, units(300)}}, {{3, units(200)}});
    row(chart.cash, units(1000), {{1, units(500)}, {5, units(300)}}, {{3, units(200)}});
    row(chart.liabilities, units(-1000), {}, {{5, units(120)}});
    row(chart.suppliers, units(-1000), {}, {{5, units(120)}});
    row(chart.revenue, {}, {}, {{1, units(500)}, {5, units(300)}});
    row(chart.sales, {}, {}, {{1, units(500)}, {5, units(300)}});
    row(chart.expenses, {}, {{3, units(200)}}, {});
    row(chart.rent, {}, {{3, units(200)}}, {});
    row(chart.costs, {}, {{5, units(120)}}, {});
    row(chart.result, {}, {}, {});
    for (const QString& branch : branches) {
        // The head office is written above whether or not the list names it; without the skip its
        // rows would be inserted a second time.
        if (branch == headOffice)
            continue;
        // Branch "001" opens with 50.00 of cash owed to the supplier.
        const bool first = branch == QLatin1String("001");
        // Top and lower account get the same opening, +50.00 against -50.00, so the branch
        // balances too.
        for (const auto& a : accounts) {
            Currency opening;
            if (first && (a.code == chart.assets || a.code == chart.cash))
                opening = units(50);
            if (first && (a.code == chart.liabilities || a.code == chart.suppliers))
                opening = units(-50);
            insertBalance(c, {SmallCompany, branch, SmallYear, a.code, opening, {}, {}});
        }
    }
}

} // namespace testsupport
