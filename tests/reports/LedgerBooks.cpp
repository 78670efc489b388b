/*
 * Fills a test database with two small sets of accounting books for the ledger reports to read.
 * buildLedgerBooks writes companies, plans, accounts and years first, then balance rows and entry
 * lines, through the insert helpers of support/Builders.h on the connection it is given. The
 * tables hold plain literals and whole cents, which the local helpers turn into QString and
 * Currency at the moment of writing. Balance rows and lines are typed in separately, so changing
 * one leaves the other as it was.
 */
#include "LedgerBooks.h"

#include "support/Builders.h"

namespace testsupport {

namespace {

struct Line
{
    const char* company;
    const char* branch;
    QDate date;
    const char* document;
    const char* batch;
    // Part of the key insertLine updates by, so it must differ between lines of one document:
    // document 001 of 04/03 in company "002" uses 1 and 2.
    int sequence;
    const char* account;
    bool debit;
    // Positive in every row below, because debit carries the side: a credit of 30.00 is 3000 with
    // debit false.
    qint64 cents;
    const char* history;
    const char* history2;
    const char* history3;
    // Account code of the other side, or "" where the line names none. Naming an account here does
    // not create a line for it.
    const char* counterpart;
    const char* costCentre;
};

// Takes each byte as one character, so an accented literal saved as UTF-8 would come out garbled;
// the literals passed here are plain ASCII.
QString text(const char* s)
{
    return QString::fromLatin1(s);
}

void insertLine(Connection& c, const Line& l)
{
    EntryLineRow row;
    row.document = {text(l.company), text(l.branch), l.date, text(l.document), text(l.batch)};
    row.account = text(l.account);
    row.debit = l.debit;
    row.amount = Currency::fromCents(l.cents);
    row.sequence = l.sequence;
    row.history = text(l.history);
    row.costCentre = text(l.costCentre);
    row.counterpart = text(l.counterpart);
    insertEntryLine(c, row);
    // The row must exist before this update can add the second and third history texts. The batch
    // is not in the key: two lines differing in batch alone would both receive the later texts.
    c.exec(QStringLiteral("UPDATE CTBLANC2 SET L_HIS2=?, L_HIS3=? WHERE L_EMP=? AND L_FIL=? AND L_DAT=? AND L_DOC=? "
                          "AND L_SEQ=?"),
           {text(l.history2), text(l.history3), text(l.company), text(l.branch), l.date, text(l.document), l.sequence});
}

// The maps are keyed by month, 1 for January, with debits before credits, and either may be left
// out. The opening is in signed cents, negative for a credit balance: -70000 is -700.00.
void balance(Connection& c,
             const QString& company,
             const char* branch,
             const char* account,
             qint64 opening,
             QMap<int, Currency> debits = {},
             QMap<int, Currency> credits = {})
{
    insertBalance(c,
                  {company,
                   text(branch),
                   LedgerYear,
                   text(account),
                   Currency::fromCents(opening),
                   std::move(debits),
                   std::move(credits)});
}

Currency cents(qint64 v)
{
    return Currency::fromCents(v);
}

} // namespace

void buildLedgerBooks(Connection& c, bool withCompany)
{
    // The rows further down refer to company "001" in either case, so a caller passing false must
    // already have it and its two branches.
    if (withCompany) {
        insertCompany(c,
                      {LedgerCompany,
                       QStringLiteral("EMPRESA TESTE"),
                       QStringLiteral("11.111.111/0001-11"),
                       QStringLiteral("1111")});
        insertBranch(c, {LedgerCompany, QStringLiteral("000"), QStringLiteral("MATRIZ")});
        insertBranch(c, {LedgerCompany, QStringLiteral("001"), QStringLiteral("FILIAL UM")});
    }
    insertCompany(c,
                  {LedgerCompany2,
                   QStringLiteral("EMPRESA CINCO DIGITOS"),
                   QStringLiteral("22.222.222/0001-22"),
                   QStringLiteral("2222"),
                   LedgerPlan2,
                   QStringLiteral("A-9999"),
                   true,
                   QStringLiteral("99999"),
                   QStringLiteral("9.9.9.99.99.999")});
    insertBranch(c, {LedgerCompany2, QStringLiteral("000"), QStringLiteral("MATRIZ")});

    // Plan "000" differs from its company code "001", while company "002" shares its code with its
    // plan. Mixing up the two codes therefore shows with the first company and not with the
    // second.
    insertPlan(c, {LedgerPlan, QStringLiteral("PLANO DO RAZAO")});
    insertPlan(c, {LedgerPlan2, QStringLiteral("PLANO CINCO DIGITOS")});
    const struct
    {
        const char* plan;
        const char* code;
        const char* classifier;
        const char* description;
        bool analytic;
    } accounts[] = {
        {"000", "1100", "1.1.01.01.0000", "DISPONIVEL", false},
        {"000", "1101", "1.1.01.01.0001", "CAIXA GERAL", true},
        {"000", "1102", "1.1.01.01.0002", "BANCO CONTA MOVIMENTO", true},
        {"000", "2101", "2.1.01.01.0001", "FORNECEDORES", true},
        {"000", "3101", "3.1.01.01.0001", "RECEITA DE VENDAS", true},
        {"002", "11001", "1.1.1.01.01.001", "CAIXA CINCO DIGITOS", true},
        {"002", "11002", "1.1.1.01.01.002", "BANCO CINCO DIGITOS", true},
    };
    for (const auto& a : accounts)
        insertAccount(c, {text(a.plan), text(a.code), text(a.classifier), text(a.description), a.analytic});

    insertYear(c, {LedgerCompany, LedgerYear, LedgerPlan});
    insertYear(c, {LedgerCompany2, LedgerYear, LedgerPlan2});

    // A roll-up typed by hand: the opening 1,500.00 is 1,000.00 of 1101 plus 500.00 of 1102, and
    // the months repeat those of 1101. A change to either account has to be repeated here.
    balance(c,
            LedgerCompany,
            "000",
            "1100",
            150000,
            {{1, cents(20000)}, {2, cents(30000)}, {3, cents(77700)}},
            {{1, cents(5000)}, {3, cents(1100)}});
    balance(c,
            LedgerCompany,
            "000",
            "1101",
            100000,
            {{1, cents(20000)}, {2, cents(30000)}, {3, cents(77700)}},
            {{1, cents(5000)}, {3, cents(1100)}});
    balance(c, LedgerCompany, "000", "1102", 50000);
    balance(c, LedgerCompany, "000", "2101", -70000);
    balance(c, LedgerCompany, "001", "1100", 10000, {{1, cents(1000)}});
    balance(c, LedgerCompany, "001", "1101", 10000, {{1, cents(1000)}});
    balance(c, LedgerCompany2, "000", "11001", 1000);
    balance(c, LedgerCompany2, "000", "11002", -300);

    // The head office lines of 1101 add up to 145.50 debit and 40.00 credit, against 777.00 and
    // 11.00 in its March balance row. From the 1,450.00 at the end of February, the lines lead to
    // 1,555.50 and the row would lead to 2,216.00. The rows are not in date order either.
    const Line lines[] = {
        {"001", "000", QDate(2024, 3, 5), "001", "03", 1, "1101", true, 10000, "VENDA A VISTA", "", "", "3101", "010"},
        {"001", "000", QDate(2024, 3, 5), "002", "01", 1, "1101", false, 3000, "PAGAMENTO DE DESPESAS", "", "", "", ""},
        {"001",
         "000",
         QDate(2024, 3, 12),
         "003",
         "02",
         1,
         "1101",
         true,
         4550,
         "RECEBIMENTO DE CLIENTE",
         "NOTA FISCAL 123",
         "",
         "1102",
         "020"},
        {"001",
         "000",
         QDate(2024, 3, 20),
         "004",
         "01",
         1,
         "1101",
         false,
         1000,
         "TARIFA BANCARIA",
         "SEGUNDA LINHA",
         "TERCEIRA LINHA",
         "",
         ""},
        {"001", "001", QDate(2024, 3, 7), "001", "01", 1, "1101", true, 500, "LANCAMENTO DA FILIAL", "", "", "", ""},
        {"001", "000", QDate(2024, 3, 10), "001", "02", 1, "1102", false, 10000, "DEPOSITO", "", "", "1101", ""},
        {"001", "000", QDate(2024, 3, 15), "005", "01", 1, "3101", false, 8000, "VENDA", "", "", "", ""},
        {"001", "000", QDate(2024, 3, 16), "006", "03", 1, "3101", true, 8000, "ESTORNO DA VENDA", "", "", "", ""},
        {"002", "000", QDate(2024, 3, 4), "001", "01", 1, "11001", true, 100, "PRIMEIRO LANCAMENTO", "", "", "", ""},
        {"002", "000", QDate(2024, 3, 4), "001", "01", 2, "11002", false, 100, "CONTRAPARTIDA", "", "", "", ""},
        {"002", "000", QDate(2024, 3, 6), "002", "01", 1, "11001", false, 25, "SEGUNDO LANCAMENTO", "", "", "", ""},
    };
    for (const Line& l : lines)
        insertLine(c, l);
}

} // namespace testsupport
