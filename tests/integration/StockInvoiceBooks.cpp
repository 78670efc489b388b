/*
 * Fills the database with the accounts, suppliers, warehouses, stock groups and parameters that
 * the stock invoice tests start from. One account table feeds both buildStockInvoiceBooks, which
 * inserts it, and parentsOf, which works out from it the accounts a posting must also reach. Tests
 * call the builder first, then setStockParameters where they need other settings, and alfaInvoice
 * for an invoice to insert.
 */
#include "StockInvoiceBooks.h"

#include <QHash>

namespace testintegration {

using namespace testsupport;

namespace {

// The classifier has fixed-width levels, as in "1.1.03.01.0001"; parentsOf cuts it by position, so
// a new entry must keep the same widths.
struct BookAccount
{
    const char* code;
    const char* classifier;
    const char* description;
};

// Analytic accounts first, then their synthetic parents.
const BookAccount kAccounts[] = {
    {"1101", "1.1.03.01.0001", "ESTOQUE MATERIA PRIMA"},
    {"1102", "1.1.03.01.0002", "ESTOQUE EMBALAGENS"},
    {"1201", "1.1.04.01.0001", "ICMS A RECUPERAR"},
    {"2101", "2.1.01.01.0001", "FORNECEDORES"},
    {"2102", "2.1.01.01.0002", "ICMS A COMPENSAR"},
    {"4101", "4.1.01.01.0001", "DESPESAS COM MATERIAL"},
    {"1131", "1.1.03.01.0000", "MATERIAIS"},
    {"1130", "1.1.03.00.0000", "ESTOQUES"},
    {"1141", "1.1.04.01.0000", "IMPOSTOS"},
    {"1140", "1.1.04.00.0000", "TRIBUTOS A RECUPERAR"},
    {"1100", "1.1.00.00.0000", "CIRCULANTE"},
    {"1000", "1.0.00.00.0000", "ATIVO"},
    {"2111", "2.1.01.01.0000", "OBRIGACOES"},
    {"2110", "2.1.01.00.0000", "FORNECEDORES E TRIBUTOS"},
    {"2100", "2.1.00.00.0000", "CIRCULANTE"},
    {"2000", "2.0.00.00.0000", "PASSIVO"},
    {"4111", "4.1.01.01.0000", "MATERIAL"},
    {"4110", "4.1.01.00.0000", "DESPESAS OPERACIONAIS"},
    {"4100", "4.1.00.00.0000", "DESPESAS"},
    {"4000", "4.0.00.00.0000", "DESPESA"},
};
// The number of leading entries in kAccounts that accept postings. A new analytic account must go
// into that first block and raise this count; otherwise an account is inserted with the wrong
// kind.
constexpr int kAnalytic = 6;

} // namespace

// Cuts the classifier after each level, fills it up with zeros and looks up the code. For 2101,
// "2.1.01.01.0001" gives "2.1.01.01.0000", "2.1.01.00.0000", "2.1.00.00.0000" and
// "2.0.00.00.0000", hence 2111, 2110, 2100 and 2000. An unknown account gives four empty strings.
QStringList StockInvoiceBooks::parentsOf(const QString& account)
{
    QHash<QString, QString> byClassifier;
    QString classifier;
    for (const BookAccount& a : kAccounts) {
        byClassifier.insert(QString::fromLatin1(a.classifier), QString::fromLatin1(a.code));
        if (account == QLatin1String(a.code))
            classifier = QString::fromLatin1(a.classifier);
    }
    const QStringList parents = {classifier.left(9) + QStringLiteral(".0000"),
                                 classifier.left(6) + QStringLiteral(".00.0000"),
                                 classifier.left(3) + QStringLiteral(".00.00.0000"),
                                 classifier.left(1) + QStringLiteral(".0.00.00.0000")};
    QStringList codes;
    for (const QString& p : parents)
        codes << byClassifier.value(p);
    return codes;
}

void buildStockInvoiceBooks(Connection& c)
{
    const QString company = QStringLiteral("001");
    insertPlan(c, {StockInvoiceBooks::kPlan, QStringLiteral("PLANO GERAL")});
    int i = 0;
    for (const BookAccount& a : kAccounts) {
        // The counter moves once per account: indexes 0 to 5 are inserted as analytic and the rest
        // as synthetic.
        insertAccount(c,
                      {StockInvoiceBooks::kPlan,
                       QString::fromLatin1(a.code),
                       QString::fromLatin1(a.classifier),
                       QString::fromLatin1(a.description),
                       i++ < kAnalytic});
        insertBalance(c, {company, QStringLiteral("000"), 2024, QString::fromLatin1(a.code)});
    }
    insertYear(c, {company, 2024, StockInvoiceBooks::kPlan});

    insertSupplier(c, StockInvoiceBooks::kAlfa, QStringLiteral("Alfa"), QStringLiteral("SP"));
    insertSupplier(c, StockInvoiceBooks::kBeta, QStringLiteral("Beta"), QStringLiteral("RJ"));
    for (const QString& origin : {company, QStringLiteral("002")})
        for (const QString& supplier : {StockInvoiceBooks::kAlfa, StockInvoiceBooks::kBeta})
            insertSupplierAssociation(c, origin, supplier, QStringLiteral("2101"));
    insertWarehouse(c, QStringLiteral("002"), QStringLiteral("ALMOX FILIAL"), company);
    insertWarehouse(c, QStringLiteral("001"), QStringLiteral("ALMOX CENTRAL"), QStringLiteral("000"));
    insertWarehouse(c, QStringLiteral("009"), QStringLiteral("ALMOX OUTRA"), QStringLiteral("002"));
    insertStockGroup(c, QStringLiteral("G1"), QStringLiteral("1101"), QStringLiteral("4101"));
    insertStockGroup(c, QStringLiteral("G2"), QStringLiteral("1102"), QStringLiteral("4101"));
    // Account 9999 is not in kAccounts, so material M9, through this group, leads to an account
    // that the plan lacks.
    insertStockGroup(c, QStringLiteral("G9"), QStringLiteral("9999"));
    insertMaterial(c, QStringLiteral("M1"), QStringLiteral("G1"));
    insertMaterial(c, QStringLiteral("M2"), QStringLiteral("G2"));
    insertMaterial(c, QStringLiteral("M9"), QStringLiteral("G9"));

    c.exec(QStringLiteral("INSERT INTO CPGCONTA (C_EM, C_CO, C_TIPO, C_INTEGRA) VALUES (?, ?, ?, ?)"),
           {company, StockInvoiceBooks::kFinancialAccount, QStringLiteral("3"), QStringLiteral("S")});
    // This account is marked for integration like the one above but gets no row in CPGCONTA_ASSOC,
    // which is the case of a missing association.
    c.exec(QStringLiteral("INSERT INTO CPGCONTA (C_EM, C_CO, C_TIPO, C_INTEGRA) VALUES (?, ?, ?, ?)"),
           {company, QStringLiteral("00099"), QStringLiteral("3"), QStringLiteral("S")});
    c.exec(QStringLiteral("INSERT INTO CPGCONTA_ASSOC (CA_CON, CA_PCO, CA_CON1, CA_CON2) VALUES (?, ?, ?, ?)"),
           {StockInvoiceBooks::kFinancialAccount, StockInvoiceBooks::kPlan, QStringLiteral("4101"), QString()});

    insertCfop(c,
               {QStringLiteral("1102"),
                QStringLiteral("COMPRA PARA COMERCIALIZACAO"),
                QStringLiteral("E"),
                QStringLiteral("S")});
    insertCfop(
        c, {QStringLiteral("5102"), QStringLiteral("VENDA DE MERCADORIA"), QStringLiteral("S"), QStringLiteral("S")});
    insertHistory(c, QStringLiteral("001"), QStringLiteral("NF [DOC] [NOM]"));
    c.exec(QStringLiteral("UPDATE CTBHISTO SET H_DE2 = ? WHERE H_CO = '001'"), {QStringLiteral("FORN [FOR] NF [DOC]")});
    c.exec(QStringLiteral("UPDATE CTBPARA2 SET C_HIS_INT_NFS = '001' WHERE C_COD = ?"), {company});
    // The starting settings, under which a posting writes no entries-book rows. Tests that want
    // those rows call setStockParameters again with "S" as its first value.
    setStockParameters(c, QStringLiteral("N"), QStringLiteral("0"), QStringLiteral("E"), QStringLiteral("N"));
}

// Four strings stand side by side, so exchanged arguments still compile; their order is C_INTL,
// C_LIVROE, C_GRUPO, C_ICMS. Being an UPDATE, it needs the parameter row of company "001" to
// exist.
void setStockParameters(
    Connection& c, const QString& intl, const QString& livroe, const QString& grupo, const QString& icms)
{
    c.exec(QStringLiteral("UPDATE CTBPARA2 SET C_INTL = ?, C_LIVROE = ?, C_GRUPO = ?, C_ICMS = ? WHERE C_COD = '001'"),
           {intl, livroe, grupo, icms});
}

// Fields not set here keep the defaults of StockInvoiceRow. Callers change the copy they get, for
// instance its supplier or warehouse, before inserting it.
StockInvoiceRow alfaInvoice(const QString& number, Currency value)
{
    StockInvoiceRow r;
    r.supplier = StockInvoiceBooks::kAlfa;
    r.document = number;
    r.issued = QDate(2024, 1, 8);
    r.entered = QDate(2024, 1, 10);
    r.financialAccount = StockInvoiceBooks::kFinancialAccount;
    r.cfop = QStringLiteral("1102");
    r.value = value;
    return r;
}

} // namespace testintegration
