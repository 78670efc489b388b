#pragma once

#include "statutory/FcontFile.h"

#include "support/Builders.h"

#include <QDate>

// The books of company 001 for the FCONT tests. Head office 000, year 2020 on plan 001
// ("9.9.99.99.9999"); year 2021 on plan 002 (seven-digit classifiers) for the other chart format.
// The golden file tests/statutory/golden/FCONT_2020 is this fixture run for 2020 with the closing
// documents 010, 011 and 012; each line can be checked against the tables below.
//
// Plan 001 (access code, classifier, description, type, nature, referential account). Each
// account of it has a balance row of 000/2020 except 0006; synthetic rows are zero (the file reads no
// synthetic balance).
//   0001 1.0.00.00.0000 ATIVO                S 0   level 1, no parent
//   0002 1.1.00.00.0000 ATIVO CIRCULANTE     S 0   level 2
//   0003 1.1.01.00.0000 DISPONÍVEL           S 0   level 3, its parent 1.1.00.00.0000 exists
//   0004 1.1.01.01.0001 CAIXA GERAL          A 0   1.01.01.01.01   (no 1.1.01.01.0000: parent 1.1.01.00.0000)
//   0005 1.1.01.01.0002 "BANCO|MOVIMENTO  "  A 0   none: "Verifique Conta: 0005", the "|" written as a blank
//   0006 1.1.01.01.0003 CONTA SEM SALDO      A 0   rows of branch 001 and of 2019 only: absent from the file
//   0007 1.2.01.00.0000 IMOBILIZADO          S 0   level 3, no 1.2.00.00.0000: parent 1.0.00.00.0000
//   0008 1.2.01.00.0001 IMÓVEIS              A 0   1.02.03.01.01
//   0009 2.0.00.00.0000 PASSIVO              S 1
//   0010 2.1.01.01.0001 FORNECEDORES         A 1   2.01.01.03.01   (parent 2.0.00.00.0000)
//   0011 3.0.00.00.0000 RECEITAS             S 2
//   0012 3.1.01.01.0001 RECEITA DE VENDAS    A 2   3.01.01.01.01.01
//   0013 4.0.00.00.0000 DESPESAS             S 3
//   0014 4.1.01.01.0001 DESPESAS GERAIS      A 3   3.11.01.01.01.02
//   0015 5.0.00.00.0000 CUSTOS               S 4
//   0016 5.1.01.01.0001 CUSTO DOS SERVIÇOS   A 4   3.11.01.03.01.01
//   0017 6.0.00.00.0000 APURAÇÃO             S 5   nature 5: no I050, no I051
//   0018 6.1.01.01.0001 APURAÇÃO DO RESULTADO A 5  nature 5
//
// Balances of 000/2020 (opening; month debits; month credits) and what the file makes of them:
//   0004 1000.00; Mar 8000.00; Jun 3000.00, Nov 200.00, Dec 700.00    I155 1000 D, 8000, 3900, 5100 D
//   0005 0; May 1234.56; May 1234.56                                  I155 0 D, 1234.56, 1234.56, 0 D
//   0008 20000.00; none                                               I155 20000 D, 0, 0, 20000 D
//   0010 -5000.00; Sep 2000.00; Apr 1500.50                           I155 5000 C, 2000, 1500.50, 4500.50 C
//   0012 0; Dec 8000.00 (closing 010); Mar 8000.00                    I355 8000 C (010 out)
//   0014 0; Jun 3000.00, Nov 200.00 (document 011 of November); Dec 3200.00 (closing 011)
//                                                                     I355 3200 D (011 of December out)
//   0016 0; Aug 1000.00, Dec 700.00 (document 005); Dec 1700.00 (closing 012)
//                                                                     I355 1700 D (012 out, 005 kept)
// December lines of 000/2020: 010 (0012 D 8000, 0018 C 8000), 011 (0014 C 3200, 0018 D 3200),
// 012 (0016 C 1700, 0018 D 1700), 005 (0016 D 700, 0004 C 700); November: 011 (0014 D 200,
// 0004 C 200); branch 001: December 011 (0014 C 999), which its own balance row carries.
//
// Plan 002 (2021): 0001 1000000 ATIVO S, 0002 1100000 CIRCULANTE S, 0003 1110000 DISPONIVEL S,
// 0004 1111000 CAIXA S, 0005 1111001 CAIXA GERAL A (1.01.01.01.01), all nature 0, zero rows of
// 000/2021.
namespace testsupport {

inline Currency fcontMoney(const char* text)
{
    Currency c;
    Currency::fromText(QString::fromLatin1(text), c);
    return c;
}

struct FcontFixtureAccount
{
    const char* plan;
    const char* code;
    const char* classifier;
    const char* description;
    bool analytic;
    const char* nature;
    const char* spedAccount;
};

inline const FcontFixtureAccount FcontAccounts[] = {
    {"001", "0001", "1.0.00.00.0000", "ATIVO", false, "0", ""},
    {"001", "0002", "1.1.00.00.0000", "ATIVO CIRCULANTE", false, "0", ""},
    {"001", "0003", "1.1.01.00.0000", "DISPONÍVEL", false, "0", ""},
    {"001", "0004", "1.1.01.01.0001", "CAIXA GERAL", true, "0", "1.01.01.01.01"},
    {"001", "0005", "1.1.01.01.0002", "BANCO|MOVIMENTO  ", true, "0", ""},
    {"001", "0006", "1.1.01.01.0003", "CONTA SEM SALDO", true, "0", "1.01.01.01.01"},
    {"001", "0007", "1.2.01.00.0000", "IMOBILIZADO", false, "0", ""},
    {"001", "0008", "1.2.01.00.0001", "IMÓVEIS", true, "0", "1.02.03.01.01"},
    {"001", "0009", "2.0.00.00.0000", "PASSIVO", false, "1", ""},
    {"001", "0010", "2.1.01.01.0001", "FORNECEDORES", true, "1", "2.01.01.03.01"},
    {"001", "0011", "3.0.00.00.0000", "RECEITAS", false, "2", ""},
    {"001", "0012", "3.1.01.01.0001", "RECEITA DE VENDAS", true, "2", "3.01.01.01.01.01"},
    {"001", "0013", "4.0.00.00.0000", "DESPESAS", false, "3", ""},
    {"001", "0014", "4.1.01.01.0001", "DESPESAS GERAIS", true, "3", "3.11.01.01.01.02"},
    {"001", "0015", "5.0.00.00.0000", "CUSTOS", false, "4", ""},
    {"001", "0016", "5.1.01.01.0001", "CUSTO DOS SERVIÇOS", true, "4", "3.11.01.03.01.01"},
    {"001", "0017", "6.0.00.00.0000", "APURAÇÃO", false, "5", ""},
    {"001", "0018", "6.1.01.01.0001", "APURAÇÃO DO RESULTADO", true, "5", "3.11.01.09.01.01"},
    {"002", "0001", "1000000", "ATIVO", false, "0", ""},
    {"002", "0002", "1100000", "CIRCULANTE", false, "0", ""},
    {"002", "0003", "1110000", "DISPONIVEL", false, "0", ""},
    {"002", "0004", "1111000", "CAIXA", false, "0", ""},
    {"002", "0005", "1111001", "CAIXA GERAL", true, "0", "1.01.01.01.01"},
};

inline void insertFcontAccount(Connection& c, const FcontFixtureAccount& a)
{
    const QString plan = QString::fromLatin1(a.plan);
    const QString code = QString::fromLatin1(a.code);
    insertAccount(c, {plan, code, QString::fromLatin1(a.classifier), QString::fromUtf8(a.description), a.analytic});
    setAccountDetails(c, {plan, code, QString::fromLatin1(a.nature), QString::fromLatin1(a.spedAccount)});
}

// The identity of company 001, whose row exists: the 0000 line and the signatories of J930.
inline void setFcontCompany(Connection& c)
{
    c.exec(QStringLiteral("UPDATE CTBEMPR2 SET E_NO=?, E_CGC=?, E_IES=?, E_UF=?, E_EST=?, E_MUN=?, E_REG=?, E_FUN=?, "
                          "E_NOC=?, E_CIC=?, E_CRC=?, E_RNO=?, E_RCI=? WHERE E_CO=?"),
           {QStringLiteral("EMPRESA FCONT LTDA"),
            QStringLiteral("12.345.678/0001-95"),
            QStringLiteral(" 84123456 "),
            QStringLiteral("RJ"),
            QStringLiteral("SAO PAULO"), // FCONT writes E_UF as stored, never the state name's code
            QStringLiteral("3304557"),
            QStringLiteral("33201234567-8"),
            QDate(2015, 3, 10),
            QStringLiteral("JOÃO CONTADOR"),
            QStringLiteral("123.456.789-09"),
            QStringLiteral("RJ-123456/O"),
            QStringLiteral("MARIA DIRETORA"),
            QStringLiteral("987.654.321-00"),
            QStringLiteral("001")});
}

// The plans, years, accounts, balances and journal lines of company 001.
inline void buildFcontBooks(Connection& c)
{
    insertPlan(c, {QStringLiteral("001"), QStringLiteral("PLANO 2020")});
    insertPlan(c, {QStringLiteral("002"), QStringLiteral("PLANO SETE DIGITOS")});
    insertYear(c, {QStringLiteral("001"), 2020, QStringLiteral("001")});
    insertYear(c, {QStringLiteral("001"), 2021, QStringLiteral("002")});
    for (const FcontFixtureAccount& a : FcontAccounts) {
        insertFcontAccount(c, a);
        const QString code = QString::fromLatin1(a.code);
        if (code != QLatin1String("0006"))
            insertBalance(
                c, {QStringLiteral("001"), QStringLiteral("000"), qstrcmp(a.plan, "001") == 0 ? 2020 : 2021, code});
    }
    auto balance =
        [&](const char* account, const char* opening, QMap<int, Currency> debits, QMap<int, Currency> credits) {
            c.exec(QStringLiteral("DELETE FROM CTBSALD2 WHERE S_EMP=? AND S_FIL=? AND S_ANO=? AND S_CON=?"),
                   {QStringLiteral("001"), QStringLiteral("000"), 2020, QString::fromLatin1(account)});
            insertBalance(c,
                          {QStringLiteral("001"),
                           QStringLiteral("000"),
                           2020,
                           QString::fromLatin1(account),
                           fcontMoney(opening),
                           debits,
                           credits});
        };
    balance("0004",
            "1000",
            {{3, fcontMoney("8000")}},
            {{6, fcontMoney("3000")}, {11, fcontMoney("200")}, {12, fcontMoney("700")}});
    balance("0005", "0", {{5, fcontMoney("1234.56")}}, {{5, fcontMoney("1234.56")}});
    balance("0008", "20000", {}, {});
    balance("0010", "-5000", {{9, fcontMoney("2000")}}, {{4, fcontMoney("1500.50")}});
    balance("0012", "0", {{12, fcontMoney("8000")}}, {{3, fcontMoney("8000")}});
    balance("0014", "0", {{6, fcontMoney("3000")}, {11, fcontMoney("200")}}, {{12, fcontMoney("3200")}});
    balance("0016", "0", {{8, fcontMoney("1000")}, {12, fcontMoney("700")}}, {{12, fcontMoney("1700")}});
    balance("0018", "0", {{12, fcontMoney("4900")}}, {{12, fcontMoney("8000")}});
    // Rows the file must not read: another branch, another year.
    insertBalance(c, {QStringLiteral("001"), QStringLiteral("001"), 2020, QStringLiteral("0006"), fcontMoney("77")});
    insertBalance(c, {QStringLiteral("001"), QStringLiteral("000"), 2019, QStringLiteral("0006"), fcontMoney("55")});
    insertBalance(c,
                  {QStringLiteral("001"),
                   QStringLiteral("001"),
                   2020,
                   QStringLiteral("0014"),
                   Currency(),
                   {},
                   {{12, fcontMoney("999")}}});

    auto line = [&](const char* branch,
                    const QDate& date,
                    const char* document,
                    int sequence,
                    const char* account,
                    bool debit,
                    const char* amount) {
        EntryLineRow l;
        l.document = {QStringLiteral("001"), QString::fromLatin1(branch), date, QString::fromLatin1(document)};
        l.account = QString::fromLatin1(account);
        l.debit = debit;
        l.amount = fcontMoney(amount);
        l.sequence = sequence;
        l.history = QStringLiteral("LANCAMENTO");
        insertEntryLine(c, l);
    };
    const QDate closing(2020, 12, 31);
    line("000", closing, "010", 1, "0012", true, "8000");
    line("000", closing, "010", 2, "0018", false, "8000");
    line("000", closing, "011", 1, "0014", false, "3200");
    line("000", closing, "011", 2, "0018", true, "3200");
    line("000", closing, "012", 1, "0016", false, "1700");
    line("000", closing, "012", 2, "0018", true, "1700");
    line("000", QDate(2020, 12, 15), "005", 1, "0016", true, "700");
    line("000", QDate(2020, 12, 15), "005", 2, "0004", false, "700");
    line("000", QDate(2020, 11, 30), "011", 1, "0014", true, "200");
    line("000", QDate(2020, 11, 30), "011", 2, "0004", false, "200");
    line("001", closing, "011", 1, "0014", false, "999");
}

// Company 001 with its head office and branch 001, its identity and its books.
inline void buildFcontFixture(Connection& c)
{
    insertCompany(c,
                  {QStringLiteral("001"), QStringLiteral("EMPRESA FCONT LTDA"), QStringLiteral("12.345.678/0001-95")});
    insertBranch(c, {QStringLiteral("001"), QStringLiteral("000"), QStringLiteral("MATRIZ")});
    insertBranch(c, {QStringLiteral("001"), QStringLiteral("001"), QStringLiteral("FILIAL")});
    setFcontCompany(c);
    buildFcontBooks(c);
}

// 2020 of head office 000 with the three closing documents, as the golden file was written.
inline statutory::FcontParams fcontFixtureParams(Connection& c)
{
    statutory::FcontParams p;
    p.company = QStringLiteral("001");
    p.branch = QStringLiteral("000");
    p.companyName = QStringLiteral("EMPRESA FCONT LTDA").leftJustified(40, QLatin1Char(' '));
    p.plan = QStringLiteral("001");
    p.chartFormat = QStringLiteral("1");
    p.start = QStringLiteral("01/01/2020");
    p.end = QStringLiteral("31/12/2020");
    p.municipality = QStringLiteral("3304557");
    p.startIndicator = QStringLiteral("0");
    p.declarationType = QStringLiteral("0");
    p.assessmentForm = QStringLiteral("A");
    p.taxationForm = QStringLiteral("1");
    p.result = fcontMoney("3100");
    p.resultIndicator = QStringLiteral("C");
    p.doc1 = QStringLiteral("010");
    p.doc2 = QStringLiteral("011");
    p.doc3 = QStringLiteral("012");
    p.identity = statutory::LoadStatutoryIdentity(c, QStringLiteral("001"));
    return p;
}

} // namespace testsupport
