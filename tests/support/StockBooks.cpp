#include "support/StockBooks.h"

#include "support/Builders.h"

namespace testsupport {

namespace {

Currency money(qint64 cents)
{
    return Currency::fromCents(cents);
}

} // namespace

void buildStockBooks(Connection& c)
{
    const QString plan = QStringLiteral("000");
    insertPlan(c, {plan, QStringLiteral("PLANO PADRAO")});
    insertAccount(
        c, {plan, QStringLiteral("1101"), QStringLiteral("1.1.03.01.0001"), QStringLiteral("ESTOQUE MATERIA PRIMA")});
    insertAccount(
        c, {plan, QStringLiteral("1102"), QStringLiteral("1.1.03.01.0002"), QStringLiteral("ESTOQUE EMBALAGENS")});
    // The same codes in another plan: never read for plan "000".
    insertAccount(c,
                  {QStringLiteral("009"),
                   QStringLiteral("1101"),
                   QStringLiteral("1.1.03.01.0001"),
                   QStringLiteral("OUTRO PLANO")});

    insertStockGroup(c, QStringLiteral("G1"), QStringLiteral("1101"));
    insertStockGroup(c, QStringLiteral("G2"), QStringLiteral("1102"));
    insertStockGroup(c, QStringLiteral("G3"), QStringLiteral("1101"));
    insertMaterial(c, QStringLiteral("M1"), QStringLiteral("G1"));
    insertMaterial(c, QStringLiteral("M2"), QStringLiteral("G2"));
    insertMaterial(c, QStringLiteral("M3"), QStringLiteral("G3"));
    insertWarehouse(c, QStringLiteral("002"), QStringLiteral("ALMOX FILIAL"));
    insertWarehouse(c, QStringLiteral("001"), QStringLiteral("ALMOX CENTRAL"));
    insertWarehouse(c, QStringLiteral("003"), QStringLiteral("ALMOX VAZIO"));
    insertSupplier(c, QStringLiteral("000010"), QStringLiteral("FORNECEDOR A"));
    insertSupplier(c, QStringLiteral("000020"), QStringLiteral("FORNECEDOR B"));
    insertSupplier(c, QStringLiteral("000030"), QStringLiteral("FORNECEDOR C"));
    insertSupplierAssociation(c, QStringLiteral("001"), QStringLiteral("000010"));
    insertSupplierAssociation(c, QStringLiteral("001"), QStringLiteral("000020"));
    insertSupplierAssociation(c, QStringLiteral("001"), QStringLiteral("000020"));
    insertSupplierAssociation(c, QStringLiteral("002"), QStringLiteral("000030"));

    const auto document =
        [](const char* company, const char* warehouse, const char* supplier, const char* number, int month, int day) {
            return StockEntryRow {QString::fromLatin1(company),
                                  QString::fromLatin1(warehouse),
                                  QStringLiteral("1"),
                                  QString::fromLatin1(supplier),
                                  QString::fromLatin1(number),
                                  QDate(2024, month, day).addDays(-2),
                                  QDate(2024, month, day)};
        };
    const StockEntryRow nf1 = document("001", "001", "000010", "NF1", 2, 5);
    const StockEntryRow nf2 = document("001", "002", "000020", "NF2", 2, 10);
    const StockEntryRow nf3 = document("001", "001", "000010", "NF3", 2, 20);
    const StockEntryRow nf4 = document("001", "001", "000030", "NF4", 2, 12);
    const StockEntryRow nf5 = document("001", "001", "000010", "NF5", 3, 1);
    const StockEntryRow nf9 = document("002", "001", "000010", "NF9", 2, 15);
    for (const StockEntryRow& d : {nf1, nf2, nf3, nf4, nf5, nf9})
        insertStockEntry(c, d);
    const struct
    {
        const StockEntryRow& document;
        const char* material;
        qint64 quantityCents;
        qint64 unitCents;
    } items[] = {
        {nf1, "M1", 200, 1050},
        {nf1, "M2", 300, 125},
        {nf1, "M3", 100, 10000},
        {nf2, "M2", 400, 250},
        {nf4, "M1", 100, 500},
        {nf5, "M1", 100, 700},
        {nf9, "M2", 200, 400},
    };
    for (const auto& i : items)
        insertStockItem(c, {i.document, QString::fromLatin1(i.material), money(i.quantityCents), money(i.unitCents)});

    const struct
    {
        QDate date;
        const char* warehouse;
        const char* group;
        qint64 opening, entryQty, entryValue, exitQty, exitValue;
    } closings[] = {
        {StockLastDay, "001", "G1", 100000, 1000, 12100, 500, 5000},
        {StockLastDay, "001", "G2", 20000, 300, 375, 100, 200},
        {StockLastDay, "002", "G2", 5000, 400, 1000, 0, 0},
        {StockLastDay, "002", "G3", 30000, 100, 10000, 200, 6000},
        {QDate(2024, 1, 31), "001", "G1", 999900, 9900, 9900, 9900, 9900},
    };
    for (const auto& k : closings)
        insertStockClosing(c,
                           {k.date,
                            QString::fromLatin1(k.warehouse),
                            QString::fromLatin1(k.group),
                            money(k.opening),
                            money(k.entryQty),
                            money(k.entryValue),
                            money(k.exitQty),
                            money(k.exitValue)});
}

} // namespace testsupport
