/*
 * Fills a test database with a set of books in which the documents, monthly balances and set-up
 * agree with one another. buildEcdFixture inserts the company and branches and then calls
 * buildEcdBooks, which adds the plan, accounts, balances and entry lines; ecdFixtureParams gives
 * the matching set-up and touches no database. The amounts are tied together, so a changed entry
 * line also needs its month in the balance of its account and of the synthetic accounts above it.
 */
#pragma once

#include "statutory/EcdSettings.h"

#include "support/Builders.h"

#include <QDate>

// A small year of books for the ECD tests: company 001 of Santa Catarina with plan 001 under the
// mask "9.9.99.99.9999", branches 000 and 001, balances for 2021 and a handful of documents.
namespace testsupport {

struct EcdFixtureAccount
{
    const char* code;
    // Follows the mask: one digit, one, two, two and four, with zero groups below the account's
    // own level.
    const char* classifier;
    const char* description;
    // True for the accounts that entry lines are posted to; the others only hold sums.
    bool analytic;
    // Goes with the first digit of the classifier: 1 has "0", 2 has "1", 3 has "2", 4 has "3" and
    // 5 has "5".
    const char* nature;
    const char* sped; // referential account; "" when not mapped
};

// Listed in classifier order, not code order. Some cases are there for their shape: 1002 has a bar
// in its description, the character that separates the fields of a file line; 1003 is analytic but
// not mapped; and 2001, 4001 and 5001 hang directly from a level 1 account, because their level 2
// group has no row.
inline const EcdFixtureAccount EcdAccounts[] = {
    {"0001", "1.0.00.00.0000", "ATIVO", false, "0", ""},
    {"0002", "1.1.00.00.0000", "ATIVO CIRCULANTE", false, "0", ""},
    {"0003", "1.1.01.00.0000", "DISPONIVEL", false, "0", ""},
    {"1001", "1.1.01.00.0001", "CAIXA", true, "0", "1.01.01.01.01"},
    {"1002", "1.1.01.00.0002", "BANCOS | CONTA MOVIMENTO", true, "0", "1.01.01.02.00"},
    {"1003", "1.1.01.00.0003", "APLICAÇÕES", true, "0", ""},
    {"1009", "1.1.01.00.0009", "CAIXA DA FILIAL", true, "0", "1.01.01.01.01"},
    // Analytic with zero groups at its end, in a group of the chart that has no accounts of levels 2
    // and 3: its parent is ATIVO.
    {"1204", "1.2.04.01.0000", "MOVEIS E UTENSILIOS", true, "0", "1.02.03.01.01"},
    {"0004", "2.0.00.00.0000", "PASSIVO", false, "1", ""},
    {"2001", "2.1.00.00.0001", "CAPITAL SOCIAL", true, "1", "2.03.01.01.01"},
    {"0005", "3.0.00.00.0000", "RECEITAS", false, "2", ""},
    {"0006", "3.1.00.00.0000", "RECEITAS OPERACIONAIS", false, "2", ""},
    {"3001", "3.1.00.00.0001", "VENDAS", true, "2", "3.01.01.01.01"},
    {"3002", "3.1.00.00.0002", "SERVICOS", true, "2", "3.01.01.01.02"},
    {"0007", "4.0.00.00.0000", "DESPESAS", false, "3", ""},
    {"4001", "4.1.00.00.0001", "ALUGUEIS", true, "3", "3.11.05.01.01"},
    {"0008", "5.0.00.00.0000", "APURACAO", false, "5", ""},
    {"5001", "5.1.00.00.0001", "APURACAO DO RESULTADO", true, "5", "3.99.01.01.01"},
};

// "ALUGUEL DE MARCO PAGO A ... MARCENARIA BOAVISTA ...": the parts as stored.
inline const QString HistoryTo61 = QStringLiteral("ALUGUEL DE MARCO DO GALPAO DA RUA DAS FLORES PAGO MARCENARIA");
// The first part is 60 characters long and this one 59, so the blank that belongs at position 120
// is missing. With it put back, 60 + 59 + 1 + 10 characters of HistoryEnd make the 130 of the
// whole text.
inline const QString HistoryFrom61 = QStringLiteral(" BOAVISTA LTDA CONFORME CONTRATO DE LOCACAO FIRMADO EM 2020");
inline const QString HistoryEnd = QStringLiteral("RECIBO 031");
// One letter shorter than HistoryTo61, so it ends at 59 and the missing blank is the 60th
// character. Joining the parts without it would run MARCENARIA and BOAVISTA together.
inline const QString HistoryTo60 = QStringLiteral("ALUGUEL DE MARCO DO GALPAO DA RUA DAS FLORES PAG MARCENARIA");
inline const QString HistoryFrom60 = QStringLiteral("BOAVISTA");

// The accent is written as escaped bytes so that an editor cannot compose it unnoticed. A hex
// escape runs on through any hex digit after it, so the next character must not be 0 to 9 or A to
// F; here it is N.
inline const QString HistoryDecomposed = QString::fromUtf8("SOBRA DE CAIXA CONFERE\xCC\x82NCIA");
inline const QString HistoryOutsideCodePage = QString::fromUtf8("SOBRA DE CAIXA \xE2\x89\xA4 R$ 20");

inline Currency money(const char* text)
{
    Currency c;
    // The result is not looked at, so the texts passed in must be plain numbers with a decimal
    // point.
    Currency::fromText(QString::fromLatin1(text), c);
    return c;
}

inline void line(Connection& c,
                 const char* branch,
                 const QDate& date,
                 const char* document,
                 int sequence,
                 const char* account,
                 bool debit,
                 const char* amount,
                 const QString& history,
                 const QString& history2 = {},
                 const QString& history3 = {})
{
    EntryLineRow l;
    // Company, branch, date and number together identify a document. The fixture relies on that:
    // number 001 is used on several dates, and on 31/12/2021 in both branches.
    l.document = {QStringLiteral("001"), QString::fromLatin1(branch), date, QString::fromLatin1(document)};
    l.account = QString::fromLatin1(account);
    l.debit = debit;
    // The amounts are given without a sign; debit tells the side.
    l.amount = money(amount);
    l.sequence = sequence;
    l.history = history;
    l.history2 = history2;
    l.history3 = history3;
    insertEntryLine(c, l);
}

// The books of company 001, whose company row and branches 000 and 001 exist.
inline void buildEcdBooks(Connection& c)
{
    // An UPDATE, so without the company row it would change nothing and raise no error.
    c.exec(QStringLiteral("UPDATE CTBEMPR2 SET E_EST=?, E_CEP=?, E_CID=?, E_MUN=?, E_REG=?, E_FUN=? WHERE E_CO=?"),
           {QStringLiteral("SANTA CARATINA"),
            QStringLiteral("88000000"),
            QStringLiteral("FLORIANOPOLIS"),
            QStringLiteral("4205407"),
            QStringLiteral("42200012345"),
            sqlDate(QDate(2010, 5, 3)),
            QStringLiteral("001")});
    insertPlan(c, {QStringLiteral("001"), QStringLiteral("PLANO GERAL")});
    insertYear(c, {QStringLiteral("001"), 2021, QStringLiteral("001")});
    // Codes and classifiers are plain ASCII, but the description has accents and must be read as
    // UTF-8.
    for (const EcdFixtureAccount& a : EcdAccounts) {
        insertAccount(c,
                      {QStringLiteral("001"),
                       QString::fromLatin1(a.code),
                       QString::fromLatin1(a.classifier),
                       QString::fromUtf8(a.description),
                       a.analytic});
        setAccountDetails(c,
                          {QStringLiteral("001"),
                           QString::fromLatin1(a.code),
                           QString::fromLatin1(a.nature),
                           QString::fromLatin1(a.sped)});
    }
    // The maps go from month number to that month's total, and months without movement are left
    // out. The opening balance is signed, with credit balances negative: 1001 opens at 1000 and
    // 2001 at -1000.
    auto balance = [&](const char* branch,
                       const char* account,
                       const char* opening,
                       QMap<int, Currency> debits,
                       QMap<int, Currency> credits) {
        insertBalance(c,
                      {QStringLiteral("001"),
                       QString::fromLatin1(branch),
                       2021,
                       QString::fromLatin1(account),
                       money(opening),
                       debits,
                       credits});
    };
    // Head office; the synthetic rows hold the sums of the accounts below them, as postings keep them.
    balance("000",
            "0001",
            "1000",
            {{1, money("100")}, {3, money("700")}, {5, money("10.25")}},
            {{2, money("30.5")}, {3, money("50")}, {12, money("30")}});
    balance("000",
            "0002",
            "1000",
            {{1, money("100")}, {3, money("700")}, {5, money("10.25")}},
            {{2, money("30.5")}, {3, money("50")}, {12, money("30")}});
    balance("000",
            "0003",
            "1000",
            {{1, money("100")}, {3, money("700")}, {5, money("10.25")}},
            {{2, money("30.5")}, {3, money("50")}, {12, money("30")}});
    // The March and later figures are the sums of the entry lines below, such as the credit of 50
    // from document 002. The movements of January and February have no entry lines and exist only
    // as balances. The account ends the year at 1000 + 310.25 - 110.50 = 1199.75.
    balance("000",
            "1001",
            "1000",
            {{1, money("100")}, {3, money("200")}, {5, money("10.25")}},
            {{2, money("30.5")}, {3, money("50")}, {12, money("30")}});
    // Together with the 200 of account 1001, this makes the 700 that the three synthetic accounts
    // above have in March.
    balance("000", "1002", "0", {{3, money("500")}}, {});
    balance("000", "1003", "0", {}, {}); // idle all year
    balance("000", "1204", "0", {}, {});
    balance("000", "0004", "-1000", {{2, money("30.5")}}, {{1, money("100")}, {5, money("10.25")}});
    balance("000", "2001", "-1000", {{2, money("30.5")}}, {{1, money("100")}, {5, money("10.25")}});
    // The December debit is the closing entry, which brings the revenue of 670 back to zero.
    for (const char* revenue : {"0005", "0006", "3001"})
        balance("000", revenue, "0", {{12, money("670")}}, {{3, money("670")}});
    balance("000", "3002", "0", {}, {}); // used only last year
    for (const char* expense : {"0007", "4001"})
        balance("000", expense, "0", {{3, money("20")}, {12, money("30")}}, {{12, money("50")}});
    // Receives 50 of expenses and 670 of revenue, so the year ends with 620 on the credit side.
    for (const char* closing : {"0008", "5001"})
        balance("000", closing, "0", {{12, money("50")}}, {{12, money("670")}});
    // The branch: an account of its own, and a document numbered as one of the head office.
    for (const char* asset : {"0001", "0002", "0003", "1009"})
        balance("001", asset, "0", {{12, money("40")}}, {});
    // No closing entry follows in this branch, so its revenue keeps the 40 at the end of the year.
    for (const char* revenue : {"0005", "0006", "3001"})
        balance("001", revenue, "0", {}, {{12, money("40")}});

    line(c, "000", QDate(2021, 3, 15), "001", 1, "1001", true, "200", QStringLiteral("VENDA A VISTA"));
    line(c, "000", QDate(2021, 3, 15), "001", 2, "3001", false, "200", QStringLiteral("VENDA A VISTA"));
    // The bar in the history is on purpose, as in the description of account 1002.
    line(c, "000", QDate(2021, 3, 20), "002", 1, "1002", true, "500", QStringLiteral("VENDA | DEPOSITO"));
    line(c, "000", QDate(2021, 3, 20), "002", 2, "3001", false, "450", QStringLiteral("VENDA | DEPOSITO"));
    // Completes the document with credits of 450 + 50 against the debit of 500, and has no history
    // at all.
    line(c, "000", QDate(2021, 3, 20), "002", 3, "1001", false, "50", QString());
    // Histories of three parts. The first: 130 characters whose second part, stored as an
    // integration writes it, starts with the blank at position 61, and whose blank at position 120
    // the storage dropped. The second: a blank at position 60, dropped the same way.
    line(c, "000", QDate(2021, 3, 25), "003", 1, "4001", true, "20", HistoryTo61, HistoryFrom61, HistoryEnd);
    line(c, "000", QDate(2021, 3, 25), "003", 2, "3001", false, "20", HistoryTo60, HistoryFrom60);
    // Texts as pasted: a decomposed accent, which the file composes, and a character windows-1252 lacks.
    line(c, "000", QDate(2021, 5, 3), "001", 1, "1001", true, "10.25", HistoryDecomposed);
    line(c, "000", QDate(2021, 5, 3), "001", 2, "2001", false, "10.25", HistoryOutsideCodePage);
    line(c, "000", QDate(2021, 12, 10), "002", 1, "4001", true, "30", QStringLiteral("ALUGUEL DE DEZEMBRO"));
    line(c, "000", QDate(2021, 12, 10), "002", 2, "1001", false, "30", QStringLiteral("ALUGUEL DE DEZEMBRO"));
    // The closing of 2021: revenue of 670 and expenses of 50 go to 5001, four lines in one
    // document.
    line(c, "000", QDate(2021, 12, 31), "001", 1, "3001", true, "670", QStringLiteral("ENCERRAMENTO"));
    line(c, "000", QDate(2021, 12, 31), "001", 2, "5001", false, "670", QStringLiteral("ENCERRAMENTO"));
    line(c, "000", QDate(2021, 12, 31), "001", 3, "5001", true, "50", QStringLiteral("ENCERRAMENTO"));
    line(c, "000", QDate(2021, 12, 31), "001", 4, "4001", false, "50", QStringLiteral("ENCERRAMENTO"));
    line(c, "001", QDate(2021, 12, 31), "001", 1, "1009", true, "40", QStringLiteral("VENDA DA FILIAL"));
    line(c, "001", QDate(2021, 12, 31), "001", 2, "3001", false, "40", QStringLiteral("VENDA DA FILIAL"));

    // The previous year: its closing document 005 of 31/12/2020, and a sale of December outside it.
    insertYear(c, {QStringLiteral("001"), 2020, QStringLiteral("001")});
    line(c, "000", QDate(2020, 12, 15), "001", 1, "1001", true, "100", QStringLiteral("VENDA"));
    line(c, "000", QDate(2020, 12, 15), "001", 2, "3001", false, "100", QStringLiteral("VENDA"));
    // The closing debits 900 + 120 to revenue against 1020 in 5001, and takes 80 of expenses the
    // other way. The sale of 100 above is in another document, so including it by mistake would
    // change the previous year's result. Only documents are added for 2020, no balances.
    line(c, "000", QDate(2020, 12, 31), "005", 1, "3001", true, "900", QStringLiteral("ENCERRAMENTO"));
    line(c, "000", QDate(2020, 12, 31), "005", 2, "3002", true, "120", QStringLiteral("ENCERRAMENTO"));
    line(c, "000", QDate(2020, 12, 31), "005", 3, "5001", false, "1020", QStringLiteral("ENCERRAMENTO"));
    line(c, "000", QDate(2020, 12, 31), "005", 4, "5001", true, "80", QStringLiteral("ENCERRAMENTO"));
    line(c, "000", QDate(2020, 12, 31), "005", 5, "4001", false, "80", QStringLiteral("ENCERRAMENTO"));

    c.exec(
        QStringLiteral("UPDATE CTBEMPR2 SET E_NOC=?, E_CIC=?, E_CRC=?, E_CONT_EMAIL=?, E_CONT_DDD1=?, E_CONT_TEL1=?, "
                       "E_CONT_EST=?, E_RNO=?, E_RCI=? WHERE E_CO=?"),
        {QStringLiteral("MARIA CONTADORA"),
         QStringLiteral("123.456.789-09"),
         QStringLiteral("SC-012345/O-1"),
         QStringLiteral("maria@contab.com.br"),
         QStringLiteral("48"),
         QStringLiteral("32223333"),
         QStringLiteral("SC"),
         QStringLiteral("JOSE DIRETOR"),
         QStringLiteral("987.654.321-00"),
         QStringLiteral("001")});
}

// For an empty database. A test that has already made the company and both branches calls
// buildEcdBooks alone.
inline void buildEcdFixture(Connection& c)
{
    insertCompany(c,
                  {QStringLiteral("001"), QStringLiteral("EMPRESA TESTE LTDA"), QStringLiteral("12.345.678/0001-95")});
    insertBranch(c, {QStringLiteral("001"), QStringLiteral("000"), QStringLiteral("MATRIZ")});
    insertBranch(c, {QStringLiteral("001"), QStringLiteral("001"), QStringLiteral("FILIAL")});
    buildEcdBooks(c);
}

// The set-up of a generation of 2021 on the fixture, as the form fills it by default.
inline statutory::EcdParams ecdFixtureParams()
{
    statutory::EcdParams p;
    p.company = QStringLiteral("001");
    p.branch = QStringLiteral("000");
    // Padded with blanks to 40 characters, so code that uses the name has to cope with the
    // trailing blanks.
    p.companyName = QStringLiteral("EMPRESA TESTE LTDA").leftJustified(40);
    p.classifierMask = QStringLiteral("9.9.99.99.9999");
    p.plan = QStringLiteral("001");
    // The form of the book is not set here and keeps the default of EcdParams, which
    // CheckEcdParameters accepts.
    p.book = QStringLiteral("7");
    // With this value the entity code may stay empty; with "RJ" the check asks for one.
    p.entity = QStringLiteral("00");
    p.referentialInstitution = QStringLiteral("1");
    p.purpose = QStringLiteral("0");
    p.companySize = QStringLiteral("0");
    p.nireIndicator = QStringLiteral("1");
    p.situation = QStringLiteral("0");
    p.centralisation = QStringLiteral("0");
    p.chartChange = QStringLiteral("0");
    p.referentialChart = QStringLiteral("1");
    // This number and the date below repeat what buildEcdBooks writes to the company row;
    // 03/05/2010 is 3 May, day first.
    p.boardNumber = QStringLiteral("42200012345");
    p.boardDate = QStringLiteral("03/05/2010");
    // Must be the first day of a month to pass the check.
    p.start = QStringLiteral("01/01/2021");
    p.end = QStringLiteral("31/12/2021");
    // The closing document of 31/12/2020 that buildEcdBooks inserts; the two must change together.
    p.previousDoc1 = QStringLiteral("005");
    p.municipality = QStringLiteral("4205407");
    p.identity.found = true;
    // The digits of the number that buildEcdFixture stores with its punctuation.
    p.identity.cnpjDigits = QStringLiteral("12345678000195");
    p.identity.uf = QStringLiteral("SC");
    p.identity.city = QStringLiteral("FLORIANOPOLIS");
    return p;
}

} // namespace testsupport
