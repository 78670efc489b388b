/*
 * Fills a test database with a company's accounts, balances, invoices and stock, and gives the
 * grid rows and totals that March 2024 should show for them. buildContribBooks writes the
 * accounting side, buildContribStock the suppliers, materials and movements behind the invoices,
 * and buildContribCrossRecordCases adds to both, so it goes last. They are tied together by plain
 * codes: an invoice, its movements and its supplier must agree in number, date and code. The
 * expected rows are literals that never read the database, so a changed amount has to be carried
 * into them by hand.
 */
#pragma once

#include "support/Builders.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariant>

// Company 001 for the EFD-Contribuições tests: plan "000" (the plan of 2024 in CTBEXERC), branch
// "000", the books of March 2024 with January and February balances that a March file never reads.
// Unless said otherwise an account has no cumulative mark (C_NA2 0), C_TIPO 0, kind 0 and type 0.
//
// Revenue accounts (C_NA "2"), March credit - debit:
//   3100 synthetic, 99,999.00, marked for M100: never read;
//   3101 VENDAS DE MERCADORIAS: 10,000.00 - 500.00, CST index 0/0 ("01"), 1.65/7.60, M100;
//        also 1,111.00 and 2,222.00 credits in January and February, 7,777.00 on branch "001",
//        5,555.00 in 2023 and 4,444.00 for company 002;
//   3102 VENDAS REGIME CUMULATIVO: 2,000.00, cumulative (C_NA2 3), index 1/1 ("02"), 0.65/3.00, CPRB "S", M100;
//   3103 RECEITA ISENTA: 800.00, index 5/5 ("06"), no rate: on F100 and M400, non-taxable in M100;
//   3104 RECEITA ZERADA: 300.00 - 300.00, a zero sum;
//   3105 DEVOLUÇÕES: 100.00 - 400.00, a negative sum; its 100.00 credit counts in M100;
//   3106 ESTORNO DE RECEITA: a credit of -50.00, which lowers the M100 revenue;
//   3107 RECEITA FORA DO F100: 1,000.00, C_TIPO 2;
//   3108 RECEITA CST 05: 123.45, operation 2, index 4/10 ("05"/"50"), 1.00/3.00;
//   3109 RECEITA CST FORA DA TABELA: 10.00, index 33/-1, 0.65/3.00, C_TIPO NULL;
//   3110 RECEITA SEM OPERAÇÃO: 500.00, operation 0 (off F100 and M400), no rate, M100;
//   3111 RECEITA ALÍQUOTA ZERO: no movement, index 6, no rate;
//   3112 RECEITA ISENTA FORA DO F100: 250.00, no rate, C_TIPO 2 (on M400 all the same).
// Fixed-asset depreciation (index 10/10, 1.65/7.60), March debit - credit:
//   4201 to 4207 natures "3", kinds 1 to 7, 1,000.00 then 200.00 to 700.00; 4208 nature "4", kind 9,
//   800.00; 4209 nature "1", 100.00; 4210 C_TIPO 2, 100.00; 4211 50.00 - 80.00.
// M100 credits (March):
//   type 1: 1301 nature "0" 1.65/7.60 debit 1,000.00 credit 200.00; 1302 1.00/4.00 debit 500.00;
//           1303 no rate debit 300.00 -> total 1,800.00, rates 1.00/4.00;
//   type 2: 1401 nature "0" 1.65/7.60 debit 2,000.00 credit 300.00; 2101 nature "1" credit 100.00
//           debit 50.00; 4101 nature "4" debit 400.00; 4102 without nature debit 999.00
//           -> total 2,500.00, rates 1.65/7.60.
// Incoming invoices (warehouse "001", type "0" unless said), value, discount:
//   000101 A-0001 issued 01/03 entered 02/03 on 1401, 1,000.00 - 10.00, with key;
//   000102 A-0002 issued and entered 15/03 on 4101, 500.00, no discount, with key;
//   000103 A-0001 issued 31/03 entered 05/04 on 1401, 123.45, with key;
//   000104 A-0002 issued 10/03, a blank key; 000105 A-0003 issued and entered 20/03 on 1401, -100.00,
//   with key; and, all with keys, left out: warehouse "002", type "1", issued 29/02 and 01/04,
//   company 002, an account 9999 missing from the plan.
namespace testsupport {

// One account for insertContribAccount, with defaults for what a row leaves unsaid. The rows below
// use designated initialisers, which C++ wants in declaration order, so moving a member breaks
// rows such as 3102, which sets spedEfd, then na2, then cprb.
struct ContribAccountRow
{
    QString code;
    QString description;
    QString nature;
    int na3 = 0; // operation indicator
    int na4 = 0; // PIS CST index
    int na5 = 0; // Cofins CST index
    double al1 = 0;
    double al2 = 0;
    // "S" brings a revenue account's credits into the M100 share: 3101 counts there, while 3107,
    // left at "N", does not.
    QString spedEfd = QStringLiteral("N");
    int na2 = 0;
    // A QVariant because account 3109 needs NULL here, which an int could not hold. The expected
    // F100 keeps that account, while 3107 with a 2 is left out.
    QVariant tipo = 0;
    // Shown as a code in the last column of F120: 1 to 6 give "01" to "06", 7 gives "99" and 9
    // gives a blank.
    int idBens = 0;
    // The M100 credit row the account adds to: 1 for the first, 2 for the second, 0 for neither.
    int idTipo = 0;
    QString cprb = QStringLiteral("N");
    bool analytic = true;
};

// An account of the plan with every column the grids read; its classifier follows its code.
inline void insertContribAccount(Connection& c, const ContribAccountRow& a, const QString& plan = QStringLiteral("000"))
{
    // Code 3101 becomes "3.1.01.01.0001". The parts are cut from fixed places, so codes need four
    // characters to get a classifier of their own.
    const QString classifier = a.code.left(1) + QLatin1Char('.') + a.code.mid(1, 1) + QStringLiteral(".01.") +
        a.code.mid(2, 2) + QStringLiteral(".0001");
    // The eighteen values are bound by position and follow the column list, not the struct: na2
    // goes in before na3 here although it is declared after spedEfd.
    c.exec(QStringLiteral("INSERT INTO CTBCONTA (C_PC, C_CO, C_CL, C_DE, C_NA, C_LA, C_CC, C_NA2, C_NA3, C_NA4, C_NA5, "
                          "C_AL1, C_AL2, C_TIPO, C_ID_BENS, C_ID_TIPO, C_SPED_EFD, C_CPRB) VALUES (?, ?, ?, ?, ?, ?, "
                          "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {plan,
            a.code,
            classifier,
            a.description,
            a.nature,
            a.analytic ? QStringLiteral("0") : QStringLiteral("1"),
            QStringLiteral("1"),
            a.na2,
            a.na3,
            a.na4,
            a.na5,
            a.al1,
            a.al2,
            a.tipo,
            a.idBens,
            a.idTipo,
            a.spedEfd,
            a.cprb});
}

// The account's balance row of branch "000" in 2024 with one March debit and credit.
inline void insertContribMarch(Connection& c,
                               const QString& account,
                               Currency debit,
                               Currency credit,
                               const QString& company = QStringLiteral("001"),
                               const QString& branch = QStringLiteral("000"),
                               int year = 2024)
{
    // The 3 in each pair is the month. The defaults suit the books under test; passing another
    // company, branch or year makes a row that the March figures must leave out.
    insertBalance(c, {company, branch, year, account, {}, {{3, debit}}, {{3, credit}}});
}

// Takes text with a decimal point, such as "266.6667", so that amounts never pass through a double
// on their way to Currency.
inline Currency money(const char* text)
{
    Currency value;
    Currency::fromText(QString::fromLatin1(text), value);
    return value;
}

// The supplier's CNPJ digits and the invoice number both appear in its key: 12345678000195 and 101
// here, for supplier A-0001 and invoice 000101. Keep them in step with the suppliers of
// buildContribStock. There is no fourth key because 000104 is entered with a blank one.
inline const QString ContribKey1 = QStringLiteral("33240312345678000195550010000001011000001010");
inline const QString ContribKey2 = QStringLiteral("33240398765432000198550010000001021000001020");
inline const QString ContribKey3 = QStringLiteral("33240312345678000195550010000001031000001030");
inline const QString ContribKey5 = QStringLiteral("33240355444333000122550010000001051000001050");

// Seven of the arguments are plain text and two are dates, so a swap of supplier and document, or
// of issue and entry date, still compiles. The order is the one insertStockEntry's row takes.
inline void insertContribInvoice(Connection& c,
                                 const char* company,
                                 const char* warehouse,
                                 const char* type,
                                 const char* supplier,
                                 const char* document,
                                 const QDate& issued,
                                 const QDate& entered,
                                 const char* account,
                                 const char* value,
                                 const char* discount,
                                 const QString& key)
{
    insertStockEntry(c,
                     {QString::fromLatin1(company),
                      QString::fromLatin1(warehouse),
                      QString::fromLatin1(type),
                      QString::fromLatin1(supplier),
                      QString::fromLatin1(document),
                      issued,
                      entered,
                      QString::fromLatin1(account),
                      money(value),
                      money(discount),
                      key});
}

// The identity of company 001 that the form reads.
inline void setContribCompany(Connection& c, const QString& company, const QStringList& v, int regime)
{
    // An UPDATE, so the company's row must already exist; without it nothing is written. The list
    // must hold seven entries in the order used below, since they are read by index, and the last
    // must be a dd/MM/yyyy date, or QDate gives an invalid one.
    c.exec(
        QStringLiteral("UPDATE CTBEMPR2 SET E_CGC=?, E_EST=?, E_IES=?, E_IMU=?, E_MUN=?, E_REG=?, E_FUN=?, "
                       "E_LUCRO=? WHERE E_CO=?"),
        {v[0], v[1], v[2], v[3], v[4], v[5], QDate::fromString(v[6], QStringLiteral("dd/MM/yyyy")), regime, company});
}

// Writes the company, the year, the accounts, their balances and then the invoices. Most rows
// outside the expected lists differ from an accepted one in a single respect, so a row that turns
// up wrongly points at the condition that let it in. Keep that when adding cases.
inline void buildContribBooks(Connection& c)
{
    setContribCompany(c,
                      QStringLiteral("001"),
                      {QStringLiteral("12.345.678/0001-95"),
                       QStringLiteral("SAO PAULO"),
                       QStringLiteral(" 110042490114 "),
                       QStringLiteral(" 12345678 "),
                       QStringLiteral("3550308"),
                       QStringLiteral("35212345678 FILIAL"),
                       QStringLiteral("15/06/2010")},
                      0);
    // Ties company 001 and 2024 to plan "000", the plan insertContribAccount writes to by default.
    insertYear(c, {QStringLiteral("001"), 2024, QStringLiteral("000")});

    // The CST columns hold indexes, not codes: the expected rows show 0 as "01", 1 as "02", 4 as
    // "05", 5 as "06" and 10 as "50", while 33 and -1 come out blank. The description of 3101 is
    // stored with spaces around it and expected without them.
    const QList<ContribAccountRow> accounts = {
        {.code = QStringLiteral("3100"),
         .description = QStringLiteral("RECEITAS"),
         .nature = QStringLiteral("2"),
         .na3 = 1,
         .al1 = 1.65,
         .al2 = 7.6,
         .spedEfd = QStringLiteral("S"),
         .analytic = false},
        {.code = QStringLiteral("3101"),
         .description = QStringLiteral(" VENDAS DE MERCADORIAS "),
         .nature = QStringLiteral("2"),
         .na3 = 1,
         .al1 = 1.65,
         .al2 = 7.6,
         .spedEfd = QStringLiteral("S")},
        {.code = QStringLiteral("3102"),
         .description = QStringLiteral("VENDAS REGIME CUMULATIVO"),
         .nature = QStringLiteral("2"),
         .na3 = 1,
         .na4 = 1,
         .na5 = 1,
         .al1 = 0.65,
         .al2 = 3,
         .spedEfd = QStringLiteral("S"),
         .na2 = 3,
         .cprb = QStringLiteral("S")},
        {.code = QStringLiteral("3103"),
         .description = QStringLiteral("RECEITA ISENTA"),
         .nature = QStringLiteral("2"),
         .na3 = 1,
         .na4 = 5,
         .na5 = 5,
         .spedEfd = QStringLiteral("S")},
        {.code = QStringLiteral("3104"),
         .description = QStringLiteral("RECEITA ZERADA"),
         .nature = QStringLiteral("2"),
         .na3 = 1,
         .al1 = 1.65,
         .al2 = 7.6},
        {.code = QStringLiteral("3105"),
         .description = QStringLiteral("DEVOLUÇÕES"),
         .nature = QStringLiteral("2"),
         .na3 = 1,
         .al1 = 1.65,
         .al2 = 7.6,
         .spedEfd = QStringLiteral("S")},
        {.code = QStringLiteral("3106"),
         .description = QStringLiteral("ESTORNO DE RECEITA"),
         .nature = QStringLiteral("2"),
         .na3 = 1,
         .al1 = 1.65,
         .al2 = 7.6,
         .spedEfd = QStringLiteral("S")},
        {.code = QStringLiteral("3107"),
         .description = QStringLiteral("RECEITA FORA DO F100"),
         .nature = QStringLiteral("2"),
         .na3 = 1,
         .al1 = 1.65,
         .al2 = 7.6,
         .tipo = 2},
        {.code = QStringLiteral("3108"),
         .description = QStringLiteral("RECEITA CST 05"),
         .nature = QStringLiteral("2"),
         .na3 = 2,
         .na4 = 4,
         .na5 = 10,
         .al1 = 1,
         .al2 = 3},
        {.code = QStringLiteral("3109"),
         .description = QStringLiteral("RECEITA CST FORA DA TABELA"),
         .nature = QStringLiteral("2"),
         .na3 = 1,
         .na4 = 33,
         .na5 = -1,
         .al1 = 0.65,
         .al2 = 3,
         .tipo = QVariant()},
        {.code = QStringLiteral("3110"),
         .description = QStringLiteral("RECEITA SEM OPERAÇÃO"),
         .nature = QStringLiteral("2"),
         .spedEfd = QStringLiteral("S")},
        {.code = QStringLiteral("3111"),
         .description = QStringLiteral("RECEITA ALÍQUOTA ZERO"),
         .nature = QStringLiteral("2"),
         .na3 = 1,
         .na4 = 6,
         .na5 = 6},
        {.code = QStringLiteral("3112"),
         .description = QStringLiteral("RECEITA ISENTA FORA DO F100"),
         .nature = QStringLiteral("2"),
         .na3 = 1,
         .na4 = 5,
         .na5 = 5,
         .tipo = 2},
        {.code = QStringLiteral("1301"),
         .description = QStringLiteral("MÁQUINAS E EQUIPAMENTOS"),
         .nature = QStringLiteral("0"),
         .al1 = 1.65,
         .al2 = 7.6,
         .idTipo = 1},
        {.code = QStringLiteral("1302"),
         .description = QStringLiteral("VEÍCULOS"),
         .nature = QStringLiteral("0"),
         .al1 = 1,
         .al2 = 4,
         .idTipo = 1},
        {.code = QStringLiteral("1303"),
         .description = QStringLiteral("MÓVEIS"),
         .nature = QStringLiteral("0"),
         .idTipo = 1},
        {.code = QStringLiteral("1401"),
         .description = QStringLiteral("ESTOQUE DE MERCADORIAS"),
         .nature = QStringLiteral("0"),
         .al1 = 1.65,
         .al2 = 7.6,
         .idTipo = 2},
        {.code = QStringLiteral("2101"),
         .description = QStringLiteral("FORNECEDORES DE INSUMOS"),
         .nature = QStringLiteral("1"),
         .idTipo = 2},
        {.code = QStringLiteral("4101"),
         .description = QStringLiteral("CONSUMO"),
         .nature = QStringLiteral("4"),
         .idTipo = 2},
        {.code = QStringLiteral("4102"),
         .description = QStringLiteral("SEM NATUREZA"),
         .nature = QStringLiteral("-1"),
         .idTipo = 2},
    };
    for (const ContribAccountRow& a : accounts)
        insertContribAccount(c, a);
    for (int kind = 1; kind <= 8; ++kind) {
        // Makes 4201 to 4208. The eighth differs twice: its nature is "4", which F120 accepts like
        // "3", and its kind is 9, which has no code and leaves the last column blank.
        ContribAccountRow a {.code = QStringLiteral("420%1").arg(kind),
                             .description = QStringLiteral("DEPRECIAÇÃO %1").arg(kind),
                             .nature = kind == 8 ? QStringLiteral("4") : QStringLiteral("3"),
                             .na4 = 10,
                             .na5 = 10,
                             .al1 = 1.65,
                             .al2 = 7.6,
                             .idBens = kind == 8 ? 9 : kind};
        insertContribAccount(c, a);
    }
    // Like 4201 but for nature "1" and the amount; the expected F120 rows do not include it.
    insertContribAccount(c,
                         {.code = QStringLiteral("4209"),
                          .description = QStringLiteral("DEPRECIAÇÃO PASSIVO"),
                          .nature = QStringLiteral("1"),
                          .na4 = 10,
                          .na5 = 10,
                          .al1 = 1.65,
                          .al2 = 7.6,
                          .idBens = 1});
    // Here C_TIPO 2 is what keeps the account off F120, as it keeps 3107 off F100.
    insertContribAccount(c,
                         {.code = QStringLiteral("4210"),
                          .description = QStringLiteral("DEPRECIAÇÃO FORA DO F120"),
                          .nature = QStringLiteral("3"),
                          .na4 = 10,
                          .na5 = 10,
                          .al1 = 1.65,
                          .al2 = 7.6,
                          .tipo = 2,
                          .idBens = 1});
    // An ordinary depreciation account; its March balance of 50.00 - 80.00 = -30.00 is what leaves
    // it out.
    insertContribAccount(c,
                         {.code = QStringLiteral("4211"),
                          .description = QStringLiteral("DEPRECIAÇÃO ESTORNADA"),
                          .nature = QStringLiteral("3"),
                          .na4 = 10,
                          .na5 = 10,
                          .al1 = 1.65,
                          .al2 = 7.6,
                          .idBens = 1});

    const Currency none;
    // Marked "S" and large on purpose of the sums: were the synthetic account read, the M100
    // revenue would jump from 13,350.00 to 113,349.00.
    insertContribMarch(c, QStringLiteral("3100"), none, money("99999.00"));
    // Goes to insertBalance directly because insertContribMarch can fill one month only. A total
    // that ran over the quarter would give 12,833.00 in place of March's 9,500.00.
    insertBalance(c,
                  {QStringLiteral("001"),
                   QStringLiteral("000"),
                   2024,
                   QStringLiteral("3101"),
                   {},
                   {{3, money("500.00")}},
                   {{1, money("1111.00")}, {2, money("2222.00")}, {3, money("10000.00")}}});
    // This and the next two rows repeat 3101 for another branch, year and company. The amounts all
    // differ, so an error in the total tells which row slipped in.
    insertContribMarch(c, QStringLiteral("3101"), none, money("7777.00"), QStringLiteral("001"), QStringLiteral("001"));
    insertContribMarch(
        c, QStringLiteral("3101"), none, money("5555.00"), QStringLiteral("001"), QStringLiteral("000"), 2023);
    insertContribMarch(c, QStringLiteral("3101"), none, money("4444.00"), QStringLiteral("002"));
    insertContribMarch(c, QStringLiteral("3102"), none, money("2000.00"));
    insertContribMarch(c, QStringLiteral("3103"), none, money("800.00"));
    // Both sides are filled, so this tests a sum of zero and not a missing movement, which is the
    // case of 3111.
    insertContribMarch(c, QStringLiteral("3104"), money("300.00"), money("300.00"));
    // The net of -300.00 keeps the account off F100, yet M100 reads the credit side alone and
    // still takes the 100.00.
    insertContribMarch(c, QStringLiteral("3105"), money("400.00"), money("100.00"));
    // A negative credit, not a debit: M100 ignores debits of revenue accounts, so this is the way
    // the fixture lowers its revenue.
    insertContribMarch(c, QStringLiteral("3106"), none, money("-50.00"));
    insertContribMarch(c, QStringLiteral("3107"), none, money("1000.00"));
    insertContribMarch(c, QStringLiteral("3108"), none, money("123.45"));
    insertContribMarch(c, QStringLiteral("3109"), none, money("10.00"));
    insertContribMarch(c, QStringLiteral("3110"), none, money("500.00"));
    insertContribMarch(c, QStringLiteral("3111"), none, none);
    insertContribMarch(c, QStringLiteral("3112"), none, money("250.00"));
    insertContribMarch(c, QStringLiteral("4201"), money("1000.00"), none);
    // Kinds 2 to 8 get 200.00 to 800.00, a different amount each, so a row in the wrong place
    // shows. 4201 has its own line because it breaks the pattern with 1,000.00.
    for (int kind = 2; kind <= 8; ++kind)
        insertContribMarch(c, QStringLiteral("420%1").arg(kind), Currency::fromUnits(100 * kind), none);
    insertContribMarch(c, QStringLiteral("4209"), money("100.00"), none);
    insertContribMarch(c, QStringLiteral("4210"), money("100.00"), none);
    insertContribMarch(c, QStringLiteral("4211"), money("50.00"), money("80.00"));
    // Type 1 takes the debits alone: 1,000.00 + 500.00 + 300.00 = 1,800.00. Taking the credit of
    // 200.00 off would give 1,600.00. The rates shown are those of 1302; 1303, which has none,
    // does not clear them.
    insertContribMarch(c, QStringLiteral("1301"), money("1000.00"), money("200.00"));
    insertContribMarch(c, QStringLiteral("1302"), money("500.00"), none);
    insertContribMarch(c, QStringLiteral("1303"), money("300.00"), none);
    // For type 2 the nature picks the side: the debits of 1401 and 4101 and the credit of 2101, so
    // 2,000.00 + 400.00 + 100.00 = 2,500.00. The 999.00 of 4102, whose nature is "-1", stays out.
    insertContribMarch(c, QStringLiteral("1401"), money("2000.00"), money("300.00"));
    insertContribMarch(c, QStringLiteral("2101"), money("50.00"), money("100.00"));
    insertContribMarch(c, QStringLiteral("4101"), money("400.00"), none);
    insertContribMarch(c, QStringLiteral("4102"), money("999.00"), none);

    const QDate m1(2024, 3, 1);
    // The discount of 10.00 does not lower the base: the expected PIS is 16.50, which is 1,000.00
    // at 1.65, where 990.00 would give 16.34.
    insertContribInvoice(
        c, "001", "001", "0", "A-0001", "000101", m1, QDate(2024, 3, 2), "1401", "1000.00", "10.00", ContribKey1);
    // Its account, 4101, has no rates, so the invoice is listed with zero contributions.
    insertContribInvoice(c,
                         "001",
                         "001",
                         "0",
                         "A-0002",
                         "000102",
                         QDate(2024, 3, 15),
                         QDate(2024, 3, 15),
                         "4101",
                         "500.00",
                         "0",
                         ContribKey2);
    // Issued on the last day of March and entered in April, it is still expected: the issue date
    // decides the month.
    insertContribInvoice(c,
                         "001",
                         "001",
                         "0",
                         "A-0001",
                         "000103",
                         QDate(2024, 3, 31),
                         QDate(2024, 4, 5),
                         "1401",
                         "123.45",
                         "0",
                         ContribKey3);
    // Three spaces, not an empty text, so the key has to be trimmed before it is tested for being
    // blank.
    insertContribInvoice(c,
                         "001",
                         "001",
                         "0",
                         "A-0002",
                         "000104",
                         QDate(2024, 3, 10),
                         QDate(2024, 3, 10),
                         "1401",
                         "70.00",
                         "0",
                         QStringLiteral("   "));
    // A negative value stays in the list with the account's rates, but its contributions are
    // expected as 0.00 and not as -1.65 and -7.60.
    insertContribInvoice(c,
                         "001",
                         "001",
                         "0",
                         "A-0003",
                         "000105",
                         QDate(2024, 3, 20),
                         QDate(2024, 3, 20),
                         "1401",
                         "-100.00",
                         "0",
                         ContribKey5);
    // From here on the invoices reuse the first key and are all left out. This one fails on the
    // warehouse alone.
    insertContribInvoice(c, "001", "002", "0", "A-0001", "000201", m1, m1, "1401", "10.00", "0", ContribKey1);
    insertContribInvoice(c, "001", "001", "1", "A-0001", "000202", m1, m1, "1401", "10.00", "0", ContribKey1);
    // The reverse of 000103: entered in March but issued on the last day of February, so choosing
    // by entry date would let it in.
    insertContribInvoice(
        c, "001", "001", "0", "A-0001", "000203", QDate(2024, 2, 29), m1, "1401", "10.00", "0", ContribKey1);
    insertContribInvoice(c,
                         "001",
                         "001",
                         "0",
                         "A-0001",
                         "000204",
                         QDate(2024, 4, 1),
                         QDate(2024, 4, 1),
                         "1401",
                         "10.00",
                         "0",
                         ContribKey1);
    insertContribInvoice(c, "002", "001", "0", "A-0001", "000205", m1, m1, "1401", "10.00", "0", ContribKey1);
    // Account 9999 is not in the plan, so there is no account row to give this invoice its rates.
    insertContribInvoice(c, "001", "001", "0", "A-0001", "000206", m1, m1, "9999", "10.00", "0", ContribKey1);
}

// What the fixture's March fill shows, regime "1" (grid rows from row 1).
inline QList<QStringList> ContribExpectedInvoices()
{
    // The rows follow the entry date, which puts 000103 last although its number is lower than
    // 000105. Its 123.45 gives 2.0369 and 9.3822, rounded to 2.04 and 9.38.
    return {
        {"000101",
         "1401",
         "1000.00",
         "A-0001",
         ContribKey1,
         "01/03/2024",
         "02/03/2024",
         "10.00",
         "16.50",
         "76.00",
         "1.65",
         "7.60"},
        {"000102",
         "4101",
         "500.00",
         "A-0002",
         ContribKey2,
         "15/03/2024",
         "15/03/2024",
         "0.00",
         "0.00",
         "0.00",
         "0.00",
         "0.00"},
        {"000105",
         "1401",
         "-100.00",
         "A-0003",
         ContribKey5,
         "20/03/2024",
         "20/03/2024",
         "0.00",
         "0.00",
         "0.00",
         "1.65",
         "7.60"},
        {"000103",
         "1401",
         "123.45",
         "A-0001",
         ContribKey3,
         "31/03/2024",
         "05/04/2024",
         "0.00",
         "2.04",
         "9.38",
         "1.65",
         "7.60"},
    };
}

// The F100 rows under the regime ("1" or "3": the cumulative account's codes "52" under "3").
inline QList<QStringList> ContribExpectedF100(const QString& regime = QStringLiteral("1"))
{
    // Only the row of 3102 depends on the regime; under "1" its two code cells are blank.
    const QString cumulative = regime == QLatin1String("3") ? QStringLiteral("52") : QString();
    // The base is March credit less debit, 10,000.00 - 500.00 for 3101, and only positive sums
    // appear. 3109 checks the rounding of a half cent: 10.00 at 0.65 is 0.065 and is expected as
    // 0.07.
    return {
        {"1",
         "3101",
         "9500.00",
         "01",
         "9500.00",
         "1.65",
         "156.75",
         "01",
         "9500.00",
         "7.60",
         "722.00",
         "VENDAS DE MERCADORIAS",
         "0",
         "01",
         "01",
         "N"},
        {"1",
         "3102",
         "2000.00",
         "02",
         "2000.00",
         "0.65",
         "13.00",
         "02",
         "2000.00",
         "3.00",
         "60.00",
         "VENDAS REGIME CUMULATIVO",
         "3",
         cumulative,
         cumulative,
         "S"},
        {"1",
         "3103",
         "800.00",
         "06",
         "800.00",
         "0.00",
         "0.00",
         "06",
         "800.00",
         "0.00",
         "0.00",
         "RECEITA ISENTA",
         "0",
         "",
         "",
         "N"},
        {"2",
         "3108",
         "123.45",
         "05",
         "123.45",
         "1.00",
         "1.23",
         "50",
         "123.45",
         "3.00",
         "3.70",
         "RECEITA CST 05",
         "0",
         "31",
         "",
         "N"},
        {"1",
         "3109",
         "10.00",
         "",
         "10.00",
         "0.65",
         "0.07",
         "",
         "10.00",
         "3.00",
         "0.30",
         "RECEITA CST FORA DA TABELA",
         "0",
         "",
         "",
         "N"},
    };
}

// One row for each of 4201 to 4208. The three arrays are read at k - 1, so they need eight entries
// in account order; 4209, 4210 and 4211 have no row.
inline QList<QStringList> ContribExpectedF120()
{
    const char* kinds[] = {"01", "02", "03", "04", "05", "06", "99", ""};
    const char* pis[] = {"16.50", "3.30", "4.95", "6.60", "8.25", "9.90", "11.55", "13.20"};
    const char* cofins[] = {"76.00", "15.20", "22.80", "30.40", "38.00", "45.60", "53.20", "60.80"};
    QList<QStringList> rows;
    for (int k = 1; k <= 8; ++k) {
        // Matches the balances in buildContribBooks: 1,000.00 for the first and 100 times k for
        // the others, so 700.00 for 4207, whose PIS is 11.55.
        const QString amount = k == 1 ? QStringLiteral("1000.00") : QStringLiteral("%1.00").arg(100 * k);
        rows.append({"0",
                     QStringLiteral("420%1").arg(k),
                     amount,
                     "50",
                     amount,
                     "1.65",
                     pis[k - 1],
                     "50",
                     amount,
                     "7.60",
                     cofins[k - 1],
                     QStringLiteral("DEPRECIAÇÃO %1").arg(k),
                     "0",
                     "",
                     "",
                     kinds[k - 1]});
    }
    return rows;
}

// The accounts without rates that have an operation and a movement. 3112 is here although F100
// leaves it out; 3110 is missing for its operation 0 and 3111 for having no amount.
inline QList<QStringList> ContribExpectedM400()
{
    return {{"06", "3103", "800.00"}, {"06", "3112", "250.00"}};
}

// Share 12,050.00 / 13,350.00; bases 1,800.00 and 2,500.00 times the share.
inline QList<QStringList> ContribExpectedM100()
{
    // The rates apply to the base already rounded to the cent. 1,800.00 times the share is
    // 1,624.72, which gives 16.25 at 1.00 and 64.99 at 4.00.
    return {
        {"1 - Imobilizado", "1800.00", "0.902621722846442", "1624.72", "1.00", "16.25", "1624.72", "4.00", "64.99"},
        {"2 -Estoque/Consumo", "2500.00", "0.902621722846442", "2256.55", "1.65", "37.23", "2256.55", "7.60", "171.50"},
    };
}

// m100_rec1 to m100_rec9.
inline QStringList ContribExpectedTotals()
{
    // The marked accounts' credits are 10,000.00 + 2,000.00 + 800.00 + 100.00 - 50.00 + 500.00 =
    // 13,350.00. Less the 800.00 of 3103 and the 500.00 of 3110, which have no rates, 12,050.00 is
    // left. The contributions add up the two rows, 16.25 + 37.23 = 53.48; applying the 1.65 shown
    // beside them to 3,881.27 would give 64.04.
    return {"13350.00", "1300.00", "12050.00", "3881.27", "1.65", "53.48", "3881.27", "7.60", "236.49"};
}

} // namespace testsupport

namespace testsupport {

// A stock movement of an incoming invoice; the document number is stored as given (padded or not).
inline void insertContribMovement(Connection& c,
                                  const char* warehouse,
                                  const char* type,
                                  const QDate& date,
                                  const char* supplier,
                                  const QString& document,
                                  const char* material,
                                  const char* quantity,
                                  const char* unitValue,
                                  const char* discount,
                                  const char* cfop)
{
    // The company is fixed at 001 in the statement, so there is no parameter for it. Quantity and
    // unit value are written with four decimals because a price such as 266.6667 would lose its
    // last digits at two.
    c.exec(QStringLiteral("INSERT INTO ESTMOVIM (M_EMP, M_ALM, M_DAT, M_TIP, M_FOR, M_DOC, M_MAT, M_QTD, M_VAL, M_DES, "
                          "M_CFOP) VALUES ('001', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {QString::fromLatin1(warehouse),
            sqlDate(date),
            QString::fromLatin1(type),
            QString::fromLatin1(supplier),
            document,
            QString::fromLatin1(material),
            sqlMoney(money(quantity), 4),
            sqlMoney(money(unitValue), 4),
            sqlMoney(money(discount)),
            QString::fromLatin1(cfop)});
}

// The stock side of the fixture's invoices and the accountant of company 001.
// Suppliers A-0001 to A-0003 (A-0002's name carries a "|"). Materials MAT-1 PARAFUSO, MAT-2
// "PORCA|SEXTAVADA", MAT-3 ARRUELA, MAT-8 and MAT-9. CFOP 1102 "E" is written 1403, 1556 "E" has a
// blank equivalent, 2102 has one for exits only.
// Movements (warehouse "001", type "0" unless said):
//   000101 A-0001 02/03: MAT-1 2 x 300.00 discount 5.00 CFOP 1102; MAT-2 1.5 x 266.6667 CFOP 1556;
//   000102 A-0002 15/03: MAT-3 10 x 50.00 CFOP 2102, its number stored without the padding;
//   000103 A-0001 05/04: MAT-1 1 x 123.45 CFOP 1102;
//   000105 has none; left out of 000101: warehouse "002" (MAT-9), type "1" (MAT-8), supplier
//   A-0002 and the date 03/03 (both MAT-1).
inline void buildContribStock(Connection& c)
{
    // Another UPDATE on the company's existing row. The name and the CRC number are stored with
    // spaces around them.
    c.exec(QStringLiteral("UPDATE CTBEMPR2 SET E_NOC=?, E_CIC=?, E_CRC=?, E_CONT_CNPJ=? WHERE E_CO='001'"),
           {QStringLiteral(" CONTADOR TESTE "),
            QStringLiteral("123.456.789-09"),
            QStringLiteral(" SP123456 "),
            QStringLiteral("11.222.333/0001-81")});
    // The numbers are stored with their punctuation, while the invoice keys hold the same digits
    // without it. The "|" in the second name is also the field separator of the file's lines, so
    // written as it is it would split one field into two.
    const char* suppliers[][4] = {{"A-0001", "FORNECEDOR UM", "12.345.678/0001-95", "3550308"},
                                  {"A-0002", "FORNECEDOR|DOIS", "98.765.432/0001-98", "3304557"},
                                  {"A-0003", " FORNECEDOR TRES ", "55.444.333/0001-22", "3550308"}};
    for (const auto& s : suppliers)
        c.exec(QStringLiteral("INSERT INTO ESTFORNE (F_CO, F_NO, F_CG, F_MUN) VALUES (?, ?, ?, ?)"),
               {QString::fromLatin1(s[0]),
                QString::fromLatin1(s[1]),
                QString::fromLatin1(s[2]),
                QString::fromLatin1(s[3])});
    const char* materials[][2] = {{"MAT-1", "PARAFUSO"},
                                  {"MAT-2", "PORCA|SEXTAVADA"},
                                  {"MAT-3", " ARRUELA "},
                                  {"MAT-8", "OITO"},
                                  {"MAT-9", "NOVE"}};
    for (const auto& m : materials)
        c.exec(QStringLiteral("INSERT INTO ESTMATER (M_CO, M_DE) VALUES (?, ?)"),
               {QString::fromLatin1(m[0]), QString::fromLatin1(m[1])});
    // The movements below use all three codes: 000101 has 1102 and 1556 on its two lines, and
    // 000102 has 2102.
    insertCfop(c,
               {QStringLiteral("1102"),
                QStringLiteral("COMPRA"),
                QStringLiteral("E"),
                QStringLiteral("N"),
                QStringLiteral("1403")});
    insertCfop(c,
               {QStringLiteral("1556"),
                QStringLiteral("CONSUMO"),
                QStringLiteral("E"),
                QStringLiteral("N"),
                QStringLiteral("  ")});
    insertCfop(c,
               {QStringLiteral("2102"),
                QStringLiteral("VENDA"),
                QStringLiteral("S"),
                QStringLiteral("N"),
                QStringLiteral("6102")});

    // Six digits and four spaces, while insertContribInvoice is given the bare "000101", so the
    // two match only when the padding is ignored. The left-out movements carry this same text: the
    // number alone would take them in.
    const QString d101 = QStringLiteral("000101    ");
    const QDate e101(2024, 3, 2);
    // The two lines make up the invoice's value: 2 x 300.00 plus 1.5 x 266.6667, which is 400.00
    // to the cent, give 1,000.00.
    insertContribMovement(c, "001", "0", e101, "A-0001", d101, "MAT-1", "2", "300.00", "5.00", "1102");
    insertContribMovement(c, "001", "0", e101, "A-0001", d101, "MAT-2", "1.5", "266.6667", "0", "1556");
    // 10 x 50.00 is the 500.00 of invoice 000102. The date is the invoice's entry date, as it is
    // for the other movements that belong to an invoice.
    insertContribMovement(
        c, "001", "0", QDate(2024, 3, 15), "A-0002", QStringLiteral("000102"), "MAT-3", "10", "50", "0", "2102");
    insertContribMovement(
        c, "001", "0", QDate(2024, 4, 5), "A-0001", QStringLiteral("000103    "), "MAT-1", "1", "123.45", "0", "1102");
    // MAT-9 and, on the next line, MAT-8 are used nowhere else, so either one in a result shows
    // that the warehouse or the type was not compared.
    insertContribMovement(c, "002", "0", e101, "A-0001", d101, "MAT-9", "1", "1", "0", "1102");
    insertContribMovement(c, "001", "1", e101, "A-0001", d101, "MAT-8", "1", "1", "0", "1102");
    // This movement and the next use MAT-1, which 000101 really has, so a failure shows as an
    // extra line of 1 x 1.00 and not as a new material.
    insertContribMovement(c, "001", "0", e101, "A-0002", d101, "MAT-1", "1", "1", "0", "1102");
    insertContribMovement(c, "001", "0", QDate(2024, 3, 3), "A-0001", d101, "MAT-1", "1", "1", "0", "1102");
}

} // namespace testsupport

namespace testsupport {

// The supplier's CPF has eleven digits, so in the key it stands behind three zeros, filling the
// fourteen places a CNPJ takes in the other keys.
inline const QString ContribKey6 = QStringLiteral("33240300012345678909550010000001061000001060");

// What the validators' cross-record rules look at, added to the books and the stock:
//   A-0004 FORNECEDOR PESSOA FISICA, whose register holds a CPF; its invoice 000106 issued 25/03
//   and entered 01/04 on 3113 (an account not marked for the file), 200.00 with a discount of
//   20.00: MAT-1 1 x 80.00 and MAT-4 "ARRUELA ≤ 10MM" (a character outside windows-1252)
//   4 x 30.00 discount 20.00, both CFOP 1102;
//   A-0005 with only a paper invoice (000107, a blank key, 12/03) of MAT-5: neither is named by
//   a record;
//   3113 and 3114 RECEITA DE SERVIÇOS A and B, 1.00 each in March, CST "01", 1.65/7.60: with
//   3101 the base 9,502.00 gives 156.78 of PIS and 722.15 of Cofins, a cent below the sums of the
//   accounts' rounded values.
inline void buildContribCrossRecordCases(Connection& c)
{
    // The first number is a CPF and the second a CNPJ in the same column, so the kind has to be
    // told from the number itself.
    const char* suppliers[][4] = {{"A-0004", "FORNECEDOR PESSOA FISICA", "123.456.789-09", "3550308"},
                                  {"A-0005", "FORNECEDOR SO PAPEL", "44.555.666/0001-77", "3304557"}};
    for (const auto& s : suppliers)
        c.exec(QStringLiteral("INSERT INTO ESTFORNE (F_CO, F_NO, F_CG, F_MUN) VALUES (?, ?, ?, ?)"),
               {QString::fromLatin1(s[0]),
                QString::fromLatin1(s[1]),
                QString::fromLatin1(s[2]),
                QString::fromLatin1(s[3])});
    const char* materials[][2] = {{"MAT-4", "ARRUELA ≤ 10MM"}, {"MAT-5", "PAPEL A4"}};
    // Read as UTF-8 because "≤" takes three bytes there; fromLatin1, used for the plain codes,
    // would turn it into three wrong characters.
    for (const auto& m : materials)
        c.exec(QStringLiteral("INSERT INTO ESTMATER (M_CO, M_DE) VALUES (?, ?)"),
               {QString::fromLatin1(m[0]), QString::fromUtf8(m[1])});
    // The fourth character of the code picks the letter of the description;
    // ContribExpectedF100WithCrossRecordCases does the same and must change along with it. Both
    // accounts keep the default "N", so the M100 share stays at 12,050.00 / 13,350.00.
    for (const char* code : {"3113", "3114"}) {
        insertContribAccount(c,
                             {.code = QString::fromLatin1(code),
                              .description = QStringLiteral("RECEITA DE SERVIÇOS ") +
                                  (code[3] == '3' ? QLatin1Char('A') : QLatin1Char('B')),
                              .nature = QStringLiteral("2"),
                              .na3 = 1,
                              .al1 = 1.65,
                              .al2 = 7.6});
        // 1.00 gives 0.0165 and 0.076, each rounded up, to 0.02 and 0.08. The PIS of the three
        // accounts then adds up to 156.75 + 0.02 + 0.02 = 156.79, against the 156.78 of their
        // joint base.
        insertContribMarch(c, QString::fromLatin1(code), Currency(), money("1.00"));
    }
    const QDate entered(2024, 4, 1);
    // Issued in March and entered in April, like 000103, and booked on a revenue account that has
    // rates, so it carries contributions.
    insertContribInvoice(
        c, "001", "001", "0", "A-0004", "000106", QDate(2024, 3, 25), entered, "3113", "200.00", "20.00", ContribKey6);
    // The two lines, 4 x 30.00 and 1 x 80.00, make the invoice's 200.00, and the 20.00 on this one
    // is its whole discount. MAT-1 and CFOP 1102 come from buildContribStock.
    insertContribMovement(c, "001", "0", entered, "A-0004", QStringLiteral("000106"), "MAT-4", "4", "30", "20", "1102");
    insertContribMovement(c, "001", "0", entered, "A-0004", QStringLiteral("000106"), "MAT-1", "1", "80", "0", "1102");
    const QDate paper(2024, 3, 12);
    // The blank key keeps the invoice out, as with 000104, but this one has a supplier and a
    // material of its own. If either were listed in the file, ContribCheckReferences would report
    // it as named by no record.
    insertContribInvoice(
        c, "001", "001", "0", "A-0005", "000107", paper, paper, "1401", "50.00", "0", QStringLiteral(" "));
    insertContribMovement(c, "001", "0", paper, "A-0005", QStringLiteral("000107"), "MAT-5", "10", "5", "0", "1102");
}

// The March NFs and F100 rows once buildContribCrossRecordCases has run: 000106 comes by its entry
// date before 000103, and 3113 and 3114 follow 3109.
inline QList<QStringList> ContribExpectedInvoicesWithCrossRecordCases()
{
    QList<QStringList> rows = ContribExpectedInvoices();
    // Index 3 is the place of 000103 in ContribExpectedInvoices, so a row added before it there
    // moves this one too. The contributions are on the full 200.00; less the discount, the PIS
    // would be 2.97 and not 3.30.
    rows.insert(3,
                {"000106",
                 "3113",
                 "200.00",
                 "A-0004",
                 ContribKey6,
                 "25/03/2024",
                 "01/04/2024",
                 "20.00",
                 "3.30",
                 "15.20",
                 "1.65",
                 "7.60"});
    return rows;
}

// The rows of regime "1" with the two service accounts after them, which is their place by code.
// 3102 therefore has its code cells blank here.
inline QList<QStringList> ContribExpectedF100WithCrossRecordCases()
{
    QList<QStringList> rows = ContribExpectedF100();
    for (const char* code : {"3113", "3114"})
        rows.append({"1",
                     QString::fromLatin1(code),
                     "1.00",
                     "01",
                     "1.00",
                     "1.65",
                     "0.02",
                     "01",
                     "1.00",
                     "7.60",
                     "0.08",
                     QStringLiteral("RECEITA DE SERVIÇOS ") + (code[3] == '3' ? QLatin1Char('A') : QLatin1Char('B')),
                     "0",
                     "01",
                     "01",
                     "N"});
    return rows;
}

// The lines of a file of one record type.
inline QStringList contribLinesOfType(const QStringList& lines, const char* type)
{
    QStringList found;
    // The bar after the type makes the match exact: "C1" does not find "|C100|". Lines are
    // expected to start with a bar.
    const QString prefix = QLatin1Char('|') + QString::fromLatin1(type) + QLatin1Char('|');
    for (const QString& line : lines) {
        if (line.startsWith(prefix))
            found.append(line);
    }
    return found;
}

// Grid rows as one text, a line per row and "|" between cells, so that a failure shows them.
inline QString contribTable(const QList<QStringList>& rows)
{
    // There is no newline after the last row, and an empty list gives an empty text. Two tables
    // compared this way differ if a cell, a row or the order of rows differs.
    QStringList lines;
    for (const QStringList& row : rows)
        lines.append(row.join(QLatin1Char('|')));
    return lines.join(QLatin1Char('\n'));
}

} // namespace testsupport
