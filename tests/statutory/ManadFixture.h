/*
 * Fills a test database with a small set of books and payroll for company 001 and returns
 * generation parameters that go with it. buildManadFixture starts from a database without that
 * company: it inserts the company and two branches, then hands over to buildManadBooks, which adds
 * plans, accounts, balances and entry lines and ends by calling buildManadPayroll. A caller whose
 * database already holds company 001 calls buildManadBooks directly. manadFixtureParams comes
 * last, because it loads the payroll events through the same connection. The golden file depends
 * on these values, so a change here can change what the tests must compare against.
 */
#pragma once

#include "statutory/ManadBlocks.h"

#include "support/Builders.h"
#include "support/PayrollBooks.h"

#include <QDate>

#include <initializer_list>
#include <utility>

// The books and payroll of company 001 (São Paulo) for the MANAD tests: plan 001 for 2023 under
// the mask "9.9.99.99.9999", balances and lines of head office 000 for November and December, a
// line of branch 001, and a payroll of three employees with its thirteenth salary.
namespace testsupport {

// Exactly 60 characters, so the blank that opens the next constant falls at position 61 once the
// parts are joined. Changing the length of either text breaks the total of 130 that the generation
// test asserts: 60 + 59 + 11 for " RECIBO 031".
inline const QString ManadHistoryTo61 = QStringLiteral("DEPOSITO DO CHEQUE 4471 RECEBIDO DA NOSSA CLIENTE MARCENARIA");
inline const QString ManadHistoryFrom61 = QStringLiteral(" BOAVISTA LTDA REFERENTE A VENDA DO MES DE OUTUBRO CONFORME");
// The bytes CC 82 are a combining circumflex after a plain E, so the stored text has two code
// points where the file is expected to have one letter. E2 89 A4 is the sign "≤", which is
// expected to come out as "?".
inline const QString ManadHistoryPasted = QString::fromUtf8("DEPOSITO CONFERE\xCC\x82NCIA \xE2\x89\xA4 200,50");

// Amounts are written with a decimal point, as in "200.5", while the generated file shows the same
// amount as 200,50.
inline Currency manadMoney(const char* text)
{
    Currency c;
    Currency::fromText(QString::fromLatin1(text), c);
    return c;
}

// One row of the chart of accounts, kept as plain literals so that the table below can be a
// constant array; buildManadBooks turns each row into an account and its details.
struct ManadFixtureAccount
{
    const char* code;
    const char* classifier;
    const char* description;
    // True for the accounts that receive balances and lines, false for the grouping accounts above
    // them.
    bool analytic;
    const char* nature;
};

// The tree has gaps on purpose of the parent search: 1.1.01.01.0000 and 1.1.01.00.0000 do not
// exist, so the nearest parent of 1.1.01.01.0001 is 1.1.00.00.0000. Adding either would change the
// expected parents, and adding any account changes the count of six I050 records. The bar in
// "CAIXA | GERAL" is the same character that separates the fields of the file.
inline const ManadFixtureAccount ManadAccounts[] = {
    {"0001", "1.0.00.00.0000", "ATIVO", false, "0"},
    {"0002", "1.1.00.00.0000", "ATIVO CIRCULANTE", false, "0"},
    {"1001", "1.1.01.01.0001", "CAIXA | GERAL", true, "0"},
    {"1002", "1.1.01.01.0002", "BANCOS", true, "0"},
    {"0003", "3.0.00.00.0000", "RECEITAS", false, "2"},
    {"3001", "3.1.00.00.0001", "VENDAS", true, "2"},
};

// Adds an employee of company 001. The admission date fills both FP_D13 and FP_D11. An invalid
// leaving date, which is what {} gives, is stored as NULL and means the employee has not left.
inline void insertEmployee(Connection& c,
                           const char* code,
                           const char* name,
                           const char* category,
                           const char* cpf,
                           const char* pis,
                           const QDate& admission,
                           const QDate& leaving,
                           const char* cbo,
                           const char* function)
{
    c.exec(QStringLiteral("INSERT INTO FOLFUNCI (FP_EMP, FP_COD, FP_NOM, FP_CAT, FP_CIC, FP_PIS, FP_D13, FP_D11, "
                          "FP_DDE, FP_CBO, FP_OCO, FP_FUN) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {QStringLiteral("001"),
            QString::fromLatin1(code),
            QString::fromLatin1(name),
            QString::fromLatin1(category),
            QString::fromLatin1(cpf),
            QString::fromLatin1(pis),
            sqlDate(admission),
            sqlDate(admission),
            leaving.isValid() ? QVariant(sqlDate(leaving)) : QVariant(),
            QString::fromLatin1(cbo),
            QStringLiteral("00"),
            QString::fromLatin1(function)});
}

// The flags string is cut by position, so its order matters: "SNSS" stores S in E_INS, N in E_IRR,
// S in E_IRRF_FERIAS and S in E_FGT. A string shorter than four characters leaves the last columns
// with empty text.
inline void
insertPayrollEvent(Connection& c, const char* code, const char* description, const char* flags, int eventClass)
{
    // flags: E_INS, E_IRR, E_IRRF_FERIAS and E_FGT, one character each.
    const QString f = QString::fromLatin1(flags);
    c.exec(QStringLiteral("INSERT INTO FOLEVENT (E_COD, E_DES, E_INS, E_IRR, E_IRRF_FERIAS, E_FGT, E_CLASS1) VALUES "
                          "(?, ?, ?, ?, ?, ?, ?)"),
           {QString::fromLatin1(code),
            QString::fromLatin1(description),
            f.mid(0, 1),
            f.mid(1, 1),
            f.mid(2, 1),
            f.mid(3, 1),
            eventClass});
}

// The payroll of company 001: employees 000001 (category 101) and 000002 (105, leaving on 20/12),
// a self-employed 000003 (202), a totals row AAAAAA, and an October row outside the period.
inline void buildManadPayroll(Connection& c)
{
    // The form test lists these four events as code, blank, flags and class, this one as "001
    // SSNS1", so an event added or changed here must be changed there too.
    insertPayrollEvent(c, "001", "SALARIO", "SSNS", 1);
    insertPayrollEvent(c, "010", "FERIAS", "SNSS", 4);
    insertPayrollEvent(c, "500", "PENSAO ALIMENTICIA", "NNNN", 15);
    insertPayrollEvent(c, "501", "INSS", "SNNN", 0);
    // std::pair deduces const char* for both members, so literals of different lengths still give
    // one type, which the braced list needs.
    for (const auto& [code, description] : {std::pair {"01", "ADMINISTRACAO"}, std::pair {"02", "PRODUCAO"}})
        insertPayrollCostCentre(c, QString::fromLatin1(code), QString::fromLatin1(description), QStringLiteral("A"));
    for (const auto& [code, description] :
         {std::pair {"0001", "AUXILIAR | ADMINISTRATIVO"}, std::pair {"0002", "OPERADOR"}})
        c.exec(QStringLiteral("INSERT INTO FOLFUNCA (F_CO, F_DE) VALUES (?, ?)"),
               {QString::fromLatin1(code), QString::fromLatin1(description)});
    insertEmployee(
        c, "000001", "JOAO DA SILVA", "101", "12345678909", "12345678901", QDate(2020, 3, 1), {}, "411010", "0001");
    insertEmployee(c,
                   "000002",
                   "ANA SOUZA",
                   "105",
                   "98765432100",
                   "10987654321",
                   QDate(2021, 6, 15),
                   QDate(2023, 12, 20),
                   "782305",
                   "0002");
    // This employee has payroll items but, in the quarter test, no K050 or K250 record, unlike the
    // two employees above.
    insertEmployee(
        c, "000003", "PEDRO AUTONOMO", "202", "11122233344", "22233344455", QDate(2022, 1, 10), {}, "999999", "0002");

    // Each pair in the last argument is an event code with its amount. Company and year are left
    // to their defaults here; the quarter test passes "001" and "2024" in those places.
    insertPayrollRow(c, "FOLMOVIM", "000001", "10", "01", "3000", "2700", "3000", "0", {{"001", "3000"}});
    insertPayrollRow(
        c, "FOLMOVIM", "000001", "11", "01", "3000", "2700", "3000", "0", {{"001", "3000"}, {"501", "300"}});
    // Event 010 is present with an amount of zero, whereas employee 000002 has 150 for it in the
    // same month.
    insertPayrollRow(c,
                     "FOLMOVIM",
                     "000001",
                     "12",
                     "01",
                     "3000",
                     "2700",
                     "3000",
                     "0",
                     {{"001", "3000"}, {"501", "300"}, {"010", "0"}});
    insertPayrollRow(
        c, "FOLMOVIM", "000002", "11", "02", "2000", "1800", "1500", "500", {{"001", "2000"}, {"500", "100"}});
    insertPayrollRow(c,
                     "FOLMOVIM",
                     "000002",
                     "12",
                     "02",
                     "2000",
                     "1800",
                     "1500",
                     "500",
                     {{"001", "2000"}, {"500", "100"}, {"010", "150"}});
    insertPayrollRow(c, "FOLMOVIM", "000003", "11", "01", "1000", "1000", "1000", "0", {{"001", "1000"}});
    // The amounts are the sum of the November rows above, 3000 + 2000 + 1000 = 6000, and no
    // employee is inserted under this code. Counting the row as an employee would double the
    // month.
    insertPayrollRow(c, "FOLMOVIM", "AAAAAA", "11", "01", "6000", "6000", "6000", "0", {{"001", "6000"}});
    // The thirteenth salary lives in its own table, FOLDECIM, under month 13.
    insertPayrollRow(
        c, "FOLDECIM", "000001", "13", "01", "3000", "2500", "2900", "100", {{"001", "3000"}, {"501", "270"}});
    insertPayrollRow(c, "FOLDECIM", "000002", "13", "02", "2000", "1850", "2000", "0", {{"001", "2000"}});
}

// The books of company 001, whose company row and head office exist.
inline void buildManadBooks(Connection& c)
{
    // This is an UPDATE, so without a row for company 001 it changes nothing and the company and
    // accountant data stay missing. The last value is the key of the WHERE clause; the others
    // follow the order of the columns.
    c.exec(QStringLiteral("UPDATE CTBEMPR2 SET E_NO=?, E_CGC=?, E_EST=?, E_MUN=?, E_NOC=?, E_CONT_CNPJ=?, E_CIC=?, "
                          "E_CRC=?, E_CONT_DAT1=?, E_CONT_LOG=?, E_CONT_NUM=?, E_CONT_BAI=?, E_CONT_CEP=?, "
                          "E_CONT_EST=?, E_CONT_DDD1=?, E_CONT_TEL1=?, E_CONT_EMAIL=? WHERE E_CO=?"),
           {QStringLiteral("EMPRESA MANAD LTDA"),
            QStringLiteral("12.345.678/0001-95"),
            QStringLiteral("SAO PAULO"),
            QStringLiteral("3550308"),
            QStringLiteral("MARIA CONTADORA"),
            QStringLiteral("98.765.432/0001-10"),
            QStringLiteral("123.456.789-09"),
            QStringLiteral("SP-123456/O-7"),
            sqlDate(QDate(2020, 1, 2)),
            QStringLiteral("RUA DAS FLORES"),
            QStringLiteral("100"),
            QStringLiteral("CENTRO"),
            QStringLiteral("01001000"),
            QStringLiteral("SP"),
            QStringLiteral("11"),
            QStringLiteral("32223333"),
            QStringLiteral("maria@contab.com.br"),
            QStringLiteral("001")});
    insertPlan(c, {QStringLiteral("001"), QStringLiteral("PLANO MANAD")});
    // Ties 2023 to plan 001. The generation looks the plan up by year, so this row decides which
    // accounts are written even when the parameters name another plan.
    insertYear(c, {QStringLiteral("001"), 2023, QStringLiteral("001")});
    for (const ManadFixtureAccount& a : ManadAccounts) {
        insertAccount(c,
                      {QStringLiteral("001"),
                       QString::fromLatin1(a.code),
                       QString::fromLatin1(a.classifier),
                       QString::fromUtf8(a.description),
                       a.analytic});
        // The details are a separate step keyed by the same plan and code, run after the account
        // has been inserted.
        setAccountDetails(c, {QStringLiteral("001"), QString::fromLatin1(a.code), QString::fromLatin1(a.nature)});
    }
    // Another plan, which another form may leave current.
    insertPlan(c, {QStringLiteral("002"), QStringLiteral("PLANO ANTIGO")});
    // Same code and classifier as the cash account of plan 001 but another description, so a file
    // built from the wrong plan differs visibly from the golden one.
    insertAccount(c,
                  {QStringLiteral("002"),
                   QStringLiteral("1001"),
                   QStringLiteral("1.1.01.01.0001"),
                   QStringLiteral("CAIXA ANTIGO")});

    // Adds the 2023 balance row of one account in one branch; the maps are keyed by month number,
    // and a month left out has no movement.
    auto balance = [&](const char* branch,
                       const char* account,
                       const char* opening,
                       QMap<int, Currency> debits,
                       QMap<int, Currency> credits) {
        insertBalance(c,
                      {QStringLiteral("001"),
                       QString::fromLatin1(branch),
                       2023,
                       QString::fromLatin1(account),
                       manadMoney(opening),
                       debits,
                       credits});
    };
    // The opening 1000 plus 100 in October and 500 in November gives 1600 at the start of
    // December; less 200,50 it closes at 1399,50. The monthly balance test expects these figures.
    // The movements match the entry lines below, so change both together.
    balance("000", "1001", "1000", {{10, manadMoney("100")}, {11, manadMoney("500")}}, {{12, manadMoney("200.5")}});
    balance("000", "1002", "0", {{12, manadMoney("200.5")}}, {});
    balance("000", "3001", "0", {}, {{11, manadMoney("500")}});
    // Belongs to branch 001, while the parameters ask for branch 000, so the 77 must not reach the
    // file.
    balance("001", "1001", "77", {{11, manadMoney("77")}}, {});

    // Adds one entry line of company 001. Lines with the same branch and date share a document and
    // are told apart by their sequence, so the sequence must differ within a day.
    auto line = [&](const char* branch,
                    const QDate& date,
                    int sequence,
                    const char* account,
                    bool debit,
                    const char* amount,
                    const QString& history,
                    const char* counterpart,
                    const QString& history2 = {},
                    const QString& history3 = {}) {
        EntryLineRow l;
        l.document = {QStringLiteral("001"), QString::fromLatin1(branch), date, QStringLiteral("001")};
        l.account = QString::fromLatin1(account);
        l.debit = debit;
        l.amount = manadMoney(amount);
        l.sequence = sequence;
        l.history = history;
        l.history2 = history2;
        l.history3 = history3;
        l.counterpart = QString::fromLatin1(counterpart);
        insertEntryLine(c, l);
    };
    // Lies before the period of manadFixtureParams, so it gives no I200 record; its 100 counts
    // only through the opening balance.
    line("000", QDate(2023, 10, 2), 1, "1001", true, "100", "APORTE", "");
    line("000", QDate(2023, 11, 10), 1, "1001", true, "500", "VENDA | A VISTA", "3001");
    // The counterpart is the line's own account, a case for which the file is expected to leave
    // the counterpart empty.
    line("000", QDate(2023, 11, 10), 2, "3001", false, "500", "VENDA | A VISTA", "3001");
    // A history of 130 characters whose second part starts with the blank at position 61, and one
    // with a decomposed accent and a character windows-1252 lacks.
    line("000",
         QDate(2023, 12, 5),
         1,
         "1002",
         true,
         "200.5",
         ManadHistoryTo61,
         "",
         ManadHistoryFrom61,
         QStringLiteral("RECIBO 031"));
    // Account 9999 is not in the plan, so its counterpart field is expected to be empty as well.
    line("000", QDate(2023, 12, 5), 2, "1001", false, "200.5", ManadHistoryPasted, "9999");
    line("001", QDate(2023, 11, 15), 1, "1001", true, "77", "VENDA DA FILIAL", "3001");

    buildManadPayroll(c);
}

// Complete setup for a database that does not have company 001 yet. The company and branches go in
// first because buildManadBooks only updates the company row.
inline void buildManadFixture(Connection& c)
{
    insertCompany(c,
                  {QStringLiteral("001"), QStringLiteral("EMPRESA MANAD LTDA"), QStringLiteral("12.345.678/0001-95")});
    insertBranch(c, {QStringLiteral("001"), QStringLiteral("000"), QStringLiteral("MATRIZ")});
    insertBranch(c, {QStringLiteral("001"), QStringLiteral("001"), QStringLiteral("FILIAL")});
    buildManadBooks(c);
}

// November and December 2023 on the fixture, as the form fills them.
inline statutory::ManadParams manadFixtureParams(Connection& c)
{
    // blockI and blockK keep their defaults here; the tests that leave a block out set them
    // themselves.
    statutory::ManadParams p;
    p.company = QStringLiteral("001");
    p.branch = QStringLiteral("000");
    p.companyName = QStringLiteral("EMPRESA MANAD LTDA");
    p.plan = QStringLiteral("001");
    p.chartFormat = QStringLiteral("1");
    p.start = QStringLiteral("01/11/2023");
    p.end = QStringLiteral("31/12/2023");
    p.municipality = QStringLiteral("3550308");
    p.purpose = QStringLiteral("61");
    // The same number as the company's E_CGC above, without its punctuation.
    p.cnpjDigits = QStringLiteral("12345678000195");
    p.uf = QStringLiteral("SP");
    // The form tests put these same values into the session, and both test files compare with one
    // golden file, so the two places must stay equal.
    p.producer = {QStringLiteral("VALMORA SOFTWARE LTDA"),
                  QStringLiteral("11222333000181"),
                  QStringLiteral("2133334444"),
                  QStringLiteral("suporte@valmora.com.br")};
    // Needs the payroll events in the database already, so call this after the books are built.
    p.events = statutory::LoadManadEvents(c);
    return p;
}

} // namespace testsupport
