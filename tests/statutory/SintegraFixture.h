#pragma once

#include "fiscal/EntryDocuments.h"
#include "fiscal/ExitDocuments.h"

#include "support/Builders.h"

#include <QDate>

// The fiscal books of company 001 for the SINTEGRA tests: March 2024 with entries from two
// suppliers (a CNPJ and a CPF) and one whose supplier is missing, two exits, and one entry of April.
namespace testsupport {

inline Currency sintegraMoney(const char* text)
{
    Currency c;
    Currency::fromText(QString::fromLatin1(text), c);
    return c;
}

inline void insertSintegraSupplier(Connection& c, const char* code, const char* cnpj, const char* ie, const char* uf)
{
    c.exec(QStringLiteral("INSERT INTO ESTFORNE (F_CO, F_NO, F_CG, F_IE, F_UF) VALUES (?, ?, ?, ?, ?)"),
           {QString::fromLatin1(code),
            QStringLiteral("FORNECEDOR ") + QString::fromLatin1(code),
            QString::fromLatin1(cnpj),
            QString::fromLatin1(ie),
            QString::fromLatin1(uf)});
}

inline fiscal::BookItem
sintegraItem(int situation, const char* code, const char* quantity, const char* total, const char* ipi)
{
    fiscal::BookItem i;
    i.situation = situation;
    i.code = QString::fromLatin1(code);
    i.quantity = sintegraMoney(quantity);
    i.unitPrice = sintegraMoney(total);
    i.total = sintegraMoney(total);
    i.icmsBase = sintegraMoney(total);
    i.ipi = sintegraMoney(ipi);
    i.icmsRate = Currency::fromUnits(18);
    return i;
}

inline fiscal::EntryDocument sintegraEntry(QDate date, const char* supplier, const char* number, const char* model)
{
    fiscal::EntryDocument d;
    d.key = {QStringLiteral("001"), date, QString::fromLatin1(supplier), QString::fromLatin1(number)};
    d.model = QString::fromLatin1(model);
    d.series = QStringLiteral("1");
    d.supplierState = QStringLiteral("SP");
    d.account = QStringLiteral("1101");
    d.cfop = QStringLiteral("1102");
    d.branch = QStringLiteral("000");
    return d;
}

inline fiscal::ExitDocument sintegraExit(QDate date, const char* number, const char* model)
{
    fiscal::ExitDocument d;
    d.key = {QStringLiteral("001"), date, QString::fromLatin1(number)};
    d.model = QString::fromLatin1(model);
    d.series = QStringLiteral("2");
    d.account = QStringLiteral("3101");
    d.cfop = QStringLiteral("5102");
    d.customer = QStringLiteral("C-0001");
    d.personType = QStringLiteral("J");
    d.customerName = QStringLiteral("CLIENTE");
    d.branch = QStringLiteral("000");
    return d;
}

inline void buildSintegraBooks(Connection& c)
{
    // A twelve-digit registration with its separators.
    insertSintegraSupplier(c, "A-0001", "98.765.432/0001-98", "635.123.456.110", "SP");
    insertSintegraSupplier(c, "A-0002", "123.456.789-09", "ISENTO", "MG");

    // A regular invoice with IPI and two items.
    fiscal::EntryDocument e1 = sintegraEntry(QDate(2024, 3, 5), "A-0001", "1234", "01");
    e1.value = sintegraMoney("1234.56");
    e1.icmsBase = sintegraMoney("1234.56");
    e1.icmsRate = Currency::fromUnits(18);
    e1.icmsCredited = sintegraMoney("222.22");
    e1.ipiBase = Currency::fromUnits(1000);
    e1.ipiAmount = Currency::fromUnits(50);
    e1.items = {sintegraItem(0, "P001", "2.5", "1000", "50"), sintegraItem(4, "P002", "1", "234.56", "0")};
    fiscal::InsertEntryDocument(c, e1);

    // A transport bill of a CPF supplier, series "SU", number of eight digits.
    fiscal::EntryDocument e2 = sintegraEntry(QDate(2024, 3, 10), "A-0002", "12345678", "08");
    e2.series = QStringLiteral("SU");
    e2.cfop = QStringLiteral("2353");
    e2.supplierState = QStringLiteral("MG");
    e2.value = sintegraMoney("0.30");
    e2.icmsBase = sintegraMoney("0.30");
    e2.icmsRate = Currency::fromUnits(12);
    e2.icmsCredited = sintegraMoney("0.04");
    fiscal::InsertEntryDocument(c, e2);

    // An electronic invoice of another branch: items only.
    fiscal::EntryDocument e3 = sintegraEntry(QDate(2024, 3, 12), "A-0001", "77", "55");
    e3.value = Currency::fromUnits(80);
    e3.branch = QStringLiteral("001");
    e3.items = {sintegraItem(0, "P003", "4", "80", "0")};
    fiscal::InsertEntryDocument(c, e3);

    // A supplier missing from the register: left out with its items.
    fiscal::EntryDocument e4 = sintegraEntry(QDate(2024, 3, 15), "A-0003", "88", "01");
    e4.value = Currency::fromUnits(10);
    e4.items = {sintegraItem(0, "P004", "1", "10", "0")};
    fiscal::InsertEntryDocument(c, e4);

    // A cancelled invoice: record 50 without amounts, record 51 with its IPI.
    fiscal::EntryDocument e5 = sintegraEntry(QDate(2024, 3, 20), "A-0001", "900", "01");
    e5.cancelled = true;
    e5.value = Currency::fromUnits(500);
    e5.icmsBase = Currency::fromUnits(500);
    e5.icmsRate = Currency::fromUnits(18);
    e5.icmsCredited = Currency::fromUnits(90);
    e5.ipiOther = Currency::fromUnits(500);
    e5.ipiAmount = Currency::fromUnits(25);
    fiscal::InsertEntryDocument(c, e5);

    // A CT-e: its record 70; the transport has no items.
    fiscal::EntryDocument e7 = sintegraEntry(QDate(2024, 3, 22), "A-0001", "4455", "57");
    e7.cfop = QStringLiteral("1353");
    e7.value = Currency::fromUnits(150);
    e7.icmsBase = Currency::fromUnits(150);
    e7.icmsRate = Currency::fromUnits(12);
    e7.icmsCredited = Currency::fromUnits(18);
    fiscal::InsertEntryDocument(c, e7);

    // April: outside the golden month.
    fiscal::EntryDocument e6 = sintegraEntry(QDate(2024, 4, 2), "A-0001", "2000", "01");
    e6.value = Currency::fromUnits(100);
    e6.icmsBase = Currency::fromUnits(100);
    e6.icmsRate = Currency::fromUnits(18);
    e6.icmsCredited = Currency::fromUnits(18);
    fiscal::InsertEntryDocument(c, e6);

    // An exit with ICMS and one item.
    fiscal::ExitDocument x1 = sintegraExit(QDate(2024, 3, 8), "501", "01");
    x1.value = Currency::fromUnits(2000);
    x1.icmsBase = Currency::fromUnits(2000);
    x1.icmsRate = Currency::fromUnits(18);
    x1.icmsDebited = Currency::fromUnits(360);
    x1.customerDocument = QStringLiteral("11.222.333/0001-81");
    x1.stateRegistration = QStringLiteral("84.123.456");
    x1.customerState = QStringLiteral("RJ");
    x1.items = {sintegraItem(0, "P001", "10", "2000", "0")};
    fiscal::InsertExitDocument(c, x1);

    // An exit of a natural person with IPI alone: record 51 without record 50.
    fiscal::ExitDocument x2 = sintegraExit(QDate(2024, 3, 25), "502", "06");
    x2.cfop = QStringLiteral("5253");
    x2.value = Currency::fromUnits(110);
    x2.icmsExempt = Currency::fromUnits(110);
    x2.ipiBase = Currency::fromUnits(100);
    x2.ipiAmount = Currency::fromUnits(10);
    x2.personType = QStringLiteral("F");
    x2.customerDocument = QStringLiteral("987.654.321-00");
    x2.customerState = QStringLiteral("SP");
    fiscal::InsertExitDocument(c, x2);

    // An NFC-e, which the file does not declare: neither its record 50 nor its items.
    fiscal::ExitDocument x3 = sintegraExit(QDate(2024, 3, 28), "503", "65");
    x3.cfop = QStringLiteral("5102");
    x3.value = Currency::fromUnits(30);
    x3.icmsBase = Currency::fromUnits(30);
    x3.icmsRate = Currency::fromUnits(18);
    x3.icmsDebited = sintegraMoney("5.40");
    x3.items = {sintegraItem(0, "P009", "1", "30", "0")};
    fiscal::InsertExitDocument(c, x3);

    // What the books hold of the products: P001 in the stock register, P002 in an imported NF-e
    // (description and unit); P003 nowhere.
    c.exec(QStringLiteral("INSERT INTO ESTMATER (M_CO, M_DE, M_GC) VALUES (?, ?, ?)"),
           {QStringLiteral("P001"), QStringLiteral("PARAFUSO SEXTAVADO 1/4"), QStringLiteral("01")});
    c.exec(QStringLiteral("INSERT INTO CTBNF_PRODUTOS (NFP_EMP, NFP_CHAVE, NFP_SEQ, NFP_CODIGO, NFP_DESC, NFP_COM_PC) "
                          "VALUES (?, ?, ?, ?, ?, ?)"),
           {QStringLiteral("001"),
            QStringLiteral("35240398765432000198550010000000771000000771"),
            2,
            QStringLiteral("P002"),
            QStringLiteral("ARRUELA LISA ZINCADA"),
            QStringLiteral("CX")});
}

} // namespace testsupport
