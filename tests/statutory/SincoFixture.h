#pragma once

#include "statutory/SincoFile.h"

#include "support/Builders.h"

#include <QDate>

// The books of company 001 for the SINCO tests: plan 001 under the classifier form
// "9.9.99.99.9999" for 2024 and plan 002 of seven-digit classifiers for 2023; balances and journal
// lines of head office 000 from January to May 2024, with rows of branch 001, of 2023, of a
// synthetic account and a line of an account outside the plan that the files leave out.
namespace testsupport {

inline Currency sincoMoney(const char* text)
{
    Currency c;
    Currency::fromText(QString::fromLatin1(text), c);
    return c;
}

struct SincoFixtureAccount
{
    const char* plan;
    const char* code;
    const char* classifier;
    const char* description;
    bool analytic;
};

inline const SincoFixtureAccount SincoAccounts[] = {
    {"001", "0001", "1.0.00.00.0000", "ATIVO", false},
    {"001", "0002", "1.1.00.00.0000", "ATIVO CIRCULANTE", false},
    {"001", "0003", "1.1.01.00.0000", "DISPONÍVEL", false},
    {"001", "0004", "1.1.01.01.0000", "CAIXA E BANCOS", false},
    {"001", "1001", "1.1.01.01.0001", "CAIXA GERAL", true},
    // A line break typed into the description.
    {"001", "1002", "1.1.01.01.0002", "BANCO CONTA\r\nMOVIMENTO", true},
    // No 1.1.02.00.0000: the parent is the nearest ancestor that exists.
    {"001", "1003", "1.1.02.00.0001", "CLIENTES", true},
    {"001", "1004", "1.1.02.00.0002", "DUPLICATAS DESCONTADAS", true},
    {"001", "0005", "2.0.00.00.0000", "PASSIVO", false},
    {"001", "2001", "2.1.01.01.0001", "FORNECEDORES", true},
    {"001", "0006", "3.0.00.00.0000", "RECEITAS", false},
    {"001", "3001", "3.1.01.01.0001", "RECEITA BRUTA DE VENDAS E SERVIÇOS", true},
    {"002", "0001", "1000000", "ATIVO", false},
    {"002", "0002", "1100000", "ATIVO CIRCULANTE", false},
    {"002", "0003", "1110000", "DISPONIVEL", false},
    {"002", "0004", "1111000", "CAIXA E BANCOS", false},
    {"002", "1001", "1111001", "CAIXA GERAL", true},
};

// The plans, years, balances and journal lines of company 001, whose company row and branches
// 000 and 001 exist.
inline void buildSincoBooks(Connection& c)
{
    insertPlan(c, {QStringLiteral("001"), QStringLiteral("PLANO 2024")});
    insertPlan(c, {QStringLiteral("002"), QStringLiteral("PLANO SETE DIGITOS")});
    insertYear(c, {QStringLiteral("001"), 2024, QStringLiteral("001")});
    insertYear(c, {QStringLiteral("001"), 2023, QStringLiteral("002")});
    for (const SincoFixtureAccount& a : SincoAccounts) {
        insertAccount(c,
                      {QString::fromLatin1(a.plan),
                       QString::fromLatin1(a.code),
                       QString::fromLatin1(a.classifier),
                       QString::fromUtf8(a.description),
                       a.analytic});
    }

    auto balance = [&](const char* branch,
                       int year,
                       const char* account,
                       const char* opening,
                       QMap<int, Currency> debits,
                       QMap<int, Currency> credits) {
        insertBalance(c,
                      {QStringLiteral("001"),
                       QString::fromLatin1(branch),
                       year,
                       QString::fromLatin1(account),
                       sincoMoney(opening),
                       debits,
                       credits});
    };
    // January's debit moves the opening of March without being written.
    balance("000",
            2024,
            "1001",
            "1000",
            {{1, sincoMoney("200")}, {3, sincoMoney("1500")}, {5, sincoMoney("100")}},
            {{3, sincoMoney("300")}, {4, sincoMoney("250.5")}});
    balance("000", 2024, "1002", "0", {{3, sincoMoney("300")}}, {{5, sincoMoney("400")}});
    balance("000", 2024, "1003", "0", {{5, sincoMoney("300")}}, {});
    balance("000", 2024, "1004", "0", {}, {});
    balance("000", 2024, "2001", "-500", {}, {});
    balance("000", 2024, "3001", "0", {{4, sincoMoney("250.5")}}, {{3, sincoMoney("1500")}, {5, sincoMoney("1000")}});
    // Left out: a synthetic account, another branch, another year.
    balance("000", 2024, "0004", "1000", {{3, sincoMoney("9999")}}, {});
    balance("001", 2024, "1001", "77", {{3, sincoMoney("77")}}, {});
    balance("000", 2023, "1001", "5", {{3, sincoMoney("5")}}, {});

    auto line = [&](const char* branch,
                    const QDate& date,
                    const char* document,
                    int sequence,
                    const char* account,
                    bool debit,
                    const char* amount,
                    const char* history,
                    const char* history2 = "",
                    const char* history3 = "") {
        EntryLineRow l;
        l.document = {QStringLiteral("001"), QString::fromLatin1(branch), date, QString::fromLatin1(document)};
        l.account = QString::fromLatin1(account);
        l.debit = debit;
        l.amount = sincoMoney(amount);
        l.sequence = sequence;
        l.history = QString::fromUtf8(history);
        l.history2 = QString::fromUtf8(history2);
        l.history3 = QString::fromUtf8(history3);
        insertEntryLine(c, l);
    };
    // Inserted out of order: the file comes by month, date and document.
    line("000", QDate(2024, 4, 10), "001", 1, "3001", true, "250.5", "ESTORNO\nPARCIAL DE VENDA");
    line("000", QDate(2024, 4, 10), "001", 2, "1001", false, "250.5", "ESTORNO\nPARCIAL DE VENDA");
    line("000", QDate(2024, 3, 15), "007", 1, "1001", true, "1500", "VENDA A VISTA");
    line("000", QDate(2024, 3, 15), "007", 2, "3001", false, "1500", "VENDA A VISTA");
    // Short first and second parts: each keeps its 60 positions, as the other files join them.
    line("000", QDate(2024, 3, 20), "008", 1, "1002", true, "300", "  DEPÓSITO ", "EM CONTA ", "CORRENTE  ");
    line("000", QDate(2024, 3, 20), "008", 2, "1001", false, "300", "  DEPÓSITO ", "EM CONTA ", "CORRENTE  ");
    // Three full parts: 180 characters, cut to 150.
    const QByteArray part1 = QByteArray("RECEBIMENTO DE CLIENTES CONFORME BORDERO 123 ").leftJustified(60, '1');
    const QByteArray part2 = QByteArray("REFERENTE AS DUPLICATAS DO MES DE ABRIL ").leftJustified(60, '2');
    const QByteArray part3 = QByteArray("E COMPLEMENTO FINAL ").leftJustified(60, '3');
    line("000",
         QDate(2024, 5, 5),
         "002",
         1,
         "1001",
         true,
         "100",
         part1.constData(),
         part2.constData(),
         part3.constData());
    // A character outside windows-1252 and one outside the basic multilingual plane.
    line("000", QDate(2024, 5, 5), "002", 2, "1003", true, "300", "TRANSFERENCIA ≤ 1000 😀");
    line("000", QDate(2024, 5, 5), "002", 3, "1002", false, "400", "TRANSFERENCIA ≤ 1000 😀");
    // Left out: an account outside the plan, February, another branch, another year.
    line("000", QDate(2024, 5, 5), "002", 4, "9999", true, "50", "CONTA FORA DO PLANO");
    line("000", QDate(2024, 2, 1), "001", 1, "1001", true, "200", "APORTE");
    line("001", QDate(2024, 3, 15), "001", 1, "1001", true, "77", "VENDA DA FILIAL");
    line("000", QDate(2023, 3, 15), "001", 1, "1001", true, "5", "ANO ANTERIOR");
}

// What the journal file lists of each of the two lines whose history it cannot hold whole.
inline const QString SincoReplacedHistory =
    QStringLiteral("Registro DIARIO, campo Histórico: caracteres \"≤\", \"😀\" gravados como \"?\" em "
                   "\"TRANSFERENCIA ≤ 1000 😀\"");

inline void buildSincoFixture(Connection& c)
{
    insertCompany(c,
                  {QStringLiteral("001"), QStringLiteral("EMPRESA SINCO LTDA"), QStringLiteral("12.345.678/0001-95")});
    insertBranch(c, {QStringLiteral("001"), QStringLiteral("000"), QStringLiteral("MATRIZ")});
    insertBranch(c, {QStringLiteral("001"), QStringLiteral("001"), QStringLiteral("FILIAL")});
    buildSincoBooks(c);
}

// March to May 2024 of head office 000, as the form fills them; the session's plan is another one.
inline statutory::SincoParams sincoFixtureParams(statutory::SincoFileKind kind)
{
    statutory::SincoParams p;
    p.kind = kind;
    p.company = QStringLiteral("001");
    p.branch = QStringLiteral("000");
    p.plan = QStringLiteral("000");
    p.chartFormat = QStringLiteral("1");
    p.start = QStringLiteral("01/03/2024");
    p.end = QStringLiteral("31/05/2024");
    return p;
}

} // namespace testsupport
