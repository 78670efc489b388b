/*
 * Builds a small set of ledgers for the trial balance tests from two fixed lists, one of accounts
 * and one of posted lines. The builder writes the plan and fiscal years first, creates the 2023
 * balance rows, then walks the lines, gathers neighbours into documents and sends each through the
 * posting engine. When the first 2024 line comes up it creates that year's balance rows from the
 * finished 2023 figures, so the order of the lines is part of the data. A second, tiny plan is
 * written directly, without postings.
 */
#include "TrialBalanceBooks.h"

#include "journal/PostJournalDocument.h"
#include "registers/Balances.h"
#include "support/Builders.h"

#include <QMap>

#include <stdexcept>

namespace testsupport {

namespace {

// The branches that get opening rows; a branch used in booksLines() has to be listed here too.
const QStringList Branches = {QStringLiteral("000"), QStringLiteral("001")};

// Creates one year's rows for both branches in a single transaction, committed only after
// CreateOpeningBalances has returned.
void openingRows(Connection& c, int year)
{
    Transaction t(c);
    registers::CreateOpeningBalances(c, {BooksCompany, year, BooksPlan, Branches, false});
    t.commit();
}

// Amounts are given in cents to keep them exact: 12035 stands for 120.35. The text arguments are
// read as Latin-1, so they must stay plain ASCII or Latin-1.
BooksLine line(const char* branch, QDate date, const char* doc, const char* account, bool debit, qint64 cents)
{
    return {QString::fromLatin1(branch),
            date,
            QString::fromLatin1(doc),
            QString::fromLatin1(account),
            debit,
            Currency::fromCents(cents)};
}

} // namespace

const QList<BooksAccount>& booksAccounts()
{
    // Parents stand before their children, and trailing zero groups show the level:
    // "1.1.01.00.0000" is the third. Only codes 0005, 0006, 0011, 0016, 0021 and 0026 have a
    // non-zero last group, and only these appear in booksLines(). The list is built on the first
    // call and lives until the program ends, so the returned reference stays valid.
    static const QList<BooksAccount> accounts = {
        {QStringLiteral("0001"), QStringLiteral("1.0.00.00.0000"), QStringLiteral("ATIVO")},
        {QStringLiteral("0002"), QStringLiteral("1.1.00.00.0000"), QStringLiteral("ATIVO CIRCULANTE")},
        {QStringLiteral("0003"), QStringLiteral("1.1.01.00.0000"), QStringLiteral("DISPONIVEL")},
        {QStringLiteral("0004"), QStringLiteral("1.1.01.01.0000"), QStringLiteral("CAIXA E BANCOS")},
        {QStringLiteral("0005"), QStringLiteral("1.1.01.01.0001"), QStringLiteral("CAIXA GERAL")},
        {QStringLiteral("0006"), QStringLiteral("1.1.01.01.0002"), QStringLiteral("BANCO")},
        {QStringLiteral("0007"), QStringLiteral("2.0.00.00.0000"), QStringLiteral("PASSIVO")},
        {QStringLiteral("0008"), QStringLiteral("2.1.00.00.0000"), QStringLiteral("PASSIVO CIRCULANTE")},
        {QStringLiteral("0009"), QStringLiteral("2.1.01.00.0000"), QStringLiteral("OBRIGACOES")},
        {QStringLiteral("0010"), QStringLiteral("2.1.01.01.0000"), QStringLiteral("FORNECEDORES")},
        {QStringLiteral("0011"), QStringLiteral("2.1.01.01.0001"), QStringLiteral("FORNECEDOR A")},
        {QStringLiteral("0012"), QStringLiteral("3.0.00.00.0000"), QStringLiteral("RECEITA")},
        {QStringLiteral("0013"), QStringLiteral("3.1.00.00.0000"), QStringLiteral("RECEITA OPERACIONAL")},
        {QStringLiteral("0014"), QStringLiteral("3.1.01.00.0000"), QStringLiteral("VENDAS")},
        {QStringLiteral("0015"), QStringLiteral("3.1.01.01.0000"), QStringLiteral("VENDAS DE MERCADORIAS")},
        {QStringLiteral("0016"), QStringLiteral("3.1.01.01.0001"), QStringLiteral("VENDAS A VISTA")},
        {QStringLiteral("0017"), QStringLiteral("4.0.00.00.0000"), QStringLiteral("DESPESA")},
        {QStringLiteral("0018"), QStringLiteral("4.1.00.00.0000"), QStringLiteral("DESPESAS OPERACIONAIS")},
        {QStringLiteral("0019"), QStringLiteral("4.1.01.00.0000"), QStringLiteral("ADMINISTRATIVAS")},
        {QStringLiteral("0020"), QStringLiteral("4.1.01.01.0000"), QStringLiteral("GERAIS")},
        {QStringLiteral("0021"), QStringLiteral("4.1.01.01.0001"), QStringLiteral("MATERIAL DE ESCRITORIO")},
        {QStringLiteral("0022"), QStringLiteral("6.0.00.00.0000"), QStringLiteral("RESULTADO")},
        {QStringLiteral("0023"), QStringLiteral("6.1.00.00.0000"), QStringLiteral("APURACAO")},
        {QStringLiteral("0024"), QStringLiteral("6.1.01.00.0000"), QStringLiteral("APURACAO DO EXERCICIO")},
        {QStringLiteral("0025"), QStringLiteral("6.1.01.01.0000"), QStringLiteral("RESULTADO DO EXERCICIO")},
        {QStringLiteral("0026"), QStringLiteral("6.1.01.01.0001"), QStringLiteral("LUCROS E PERDAS")},
    };
    return accounts;
}

const QList<BooksLine>& booksLines()
{
    // The lines of a document must stay adjacent and the 2023 ones must precede those of 2024,
    // because the builder splits documents on neighbouring lines. Debits equal credits in each
    // document. The closings follow from the lines above them: head office revenue of 1,000.00 and
    // 500.00 in 2023 gives the 1,500.00 of "900", and expenses of 120.35 and 10.00 in 2024 give
    // the 130.35 of "902". Branch "001" has no closing in 2024, so its sale of 80.00 stays open.
    static const QList<BooksLine> lines = {
        line("000", QDate(2023, 3, 10), "001", "0005", true, 100000),
        line("000", QDate(2023, 3, 10), "001", "0016", false, 100000),
        line("001", QDate(2023, 10, 5), "001", "0021", true, 20000),
        line("001", QDate(2023, 10, 5), "001", "0005", false, 20000),
        line("000", QDate(2023, 11, 20), "002", "0006", true, 30000),
        line("000", QDate(2023, 11, 20), "002", "0011", false, 30000),
        line("000", QDate(2023, 12, 15), "003", "0005", true, 50000),
        line("000", QDate(2023, 12, 15), "003", "0016", false, 50000),
        // The closing of 2023: the head office's revenue, the branch's expense.
        line("000", QDate(2023, 12, 31), "900", "0016", true, 150000),
        line("000", QDate(2023, 12, 31), "900", "0026", false, 150000),
        line("001", QDate(2023, 12, 31), "900", "0026", true, 20000),
        line("001", QDate(2023, 12, 31), "900", "0021", false, 20000),
        line("000", QDate(2024, 1, 10), "001", "0021", true, 12035),
        line("000", QDate(2024, 1, 10), "001", "0006", false, 12035),
        line("001", QDate(2024, 2, 10), "001", "0005", true, 8000),
        line("001", QDate(2024, 2, 10), "001", "0016", false, 8000),
        line("000", QDate(2024, 3, 10), "001", "0005", true, 99900),
        line("000", QDate(2024, 3, 10), "001", "0016", false, 99900),
        // A document numbered like a closing one outside December: never purged.
        line("000", QDate(2024, 6, 3), "900", "0021", true, 1000),
        line("000", QDate(2024, 6, 3), "900", "0005", false, 1000),
        line("000", QDate(2024, 12, 31), "901", "0016", true, 99900),
        line("000", QDate(2024, 12, 31), "901", "0026", false, 99900),
        line("000", QDate(2024, 12, 31), "902", "0026", true, 13035),
        line("000", QDate(2024, 12, 31), "902", "0021", false, 13035),
    };
    return lines;
}

// Every step relies on rows written by an earlier one: plan before accounts, years before
// balances, balances before postings. A refused posting ends the build with an exception.
void buildTrialBalanceBooks(Connection& c, bool withCompany)
{
    if (withCompany) {
        insertCompany(c, {BooksCompany, QStringLiteral("EMPRESA TESTE")});
        insertBranch(c, {BooksCompany, QStringLiteral("000"), QStringLiteral("MATRIZ")});
        insertBranch(c, {BooksCompany, QStringLiteral("001"), QStringLiteral("FILIAL UM")});
    }
    // The names go by first digit of the classifier, so RESULTADO is sixth, matching
    // "6.0.00.00.0000"; no account of plan "000" begins with 5. The UPDATE needs an existing
    // parameter row for the company.
    c.exec(QStringLiteral("UPDATE CTBPARA2 SET CTB_NAT1 = ?, CTB_NAT2 = ?, CTB_NAT3 = ?, CTB_NAT4 = ?, CTB_NAT5 = ?, "
                          "CTB_NAT6 = ? WHERE C_COD = ?"),
           {QStringLiteral("A T I V O"),
            QStringLiteral("P A S S I V O"),
            QStringLiteral("RECEITA"),
            QStringLiteral("DESPESA"),
            QStringLiteral("CUSTO"),
            QStringLiteral("RESULTADO"),
            BooksCompany});
    insertPlan(c, {BooksPlan, QStringLiteral("PLANO PADRAO")});
    // The last flag marks an analytic account and is read off the final digit: "1.1.01.01.0002"
    // gets true, "1.1.01.01.0000" false. A new analytic account must therefore end in 1 or 2, or
    // this test must be widened.
    for (const BooksAccount& a : booksAccounts())
        insertAccount(c,
                      {BooksPlan,
                       a.code,
                       a.classifier,
                       a.description,
                       a.classifier.endsWith(QLatin1Char('1')) || a.classifier.endsWith(QLatin1Char('2'))});
    insertYear(c, {BooksCompany, 2023, BooksPlan});
    insertYear(c, {BooksCompany, 2024, BooksPlan});

    openingRows(c, 2023);
    // Makes the opening of 2024 happen once, at the first line of that year.
    bool openedNextYear = false;
    // One request per document, in the order the lines stand.
    QList<BooksLine> pending;
    // Posts the gathered lines as one document and empties the list. Branch, date and number come
    // from the first line, which is enough because the loop below never mixes documents. With
    // nothing gathered it does nothing, so it can be called at any point.
    const auto post = [&c, &pending] {
        if (pending.isEmpty())
            return;
        journal::PostingRequest r;
        r.company = BooksCompany;
        r.branch = pending.first().branch;
        r.date = pending.first().date;
        r.number = pending.first().document;
        r.batch = QStringLiteral("01");
        r.plan = BooksPlan;
        r.classifierMask = QStringLiteral("9.9.99.99.9999");
        for (const BooksLine& l : pending) {
            journal::PostingLine pl;
            pl.account = l.account;
            pl.side = l.debit ? journal::Side::Debit : journal::Side::Credit;
            pl.amount = l.amount;
            pl.history = QStringLiteral("LANCAMENTO ") + l.document;
            r.lines.append(pl);
        }
        const journal::PostingResult result = journal::PostJournalDocument(c, r);
        // A refused document stops the build here; otherwise the tests would compare figures from
        // incomplete books.
        if (!result.stored)
            throw std::runtime_error(result.message.toStdString());
        pending.clear();
    };
    for (const BooksLine& l : booksLines()) {
        // The number alone does not separate documents: "900" of 2023-12-31 exists in both
        // branches and the two stand next to each other, so only the branch tells them apart.
        if (!pending.isEmpty() &&
            (pending.first().document != l.document || pending.first().date != l.date ||
             pending.first().branch != l.branch))
            post();
        if (!openedNextYear && l.date.year() == 2024) {
            // No 2023 document may still be waiting when the 2024 rows are derived from that
            // year's balances.
            post();
            // The 2024 rows open with the 2023 closing balances, as the opening of the months does.
            openingRows(c, 2024);
            openedNextYear = true;
        }
        pending.append(l);
    }
    // The loop posts a document only when the next one begins, so the last one, "902", is still
    // pending here.
    post();

    // Plan "002" under the three-digit mask: one analytic account and its five parents, opening
    // 10.00 and a January debit of 1.00 in 2024 at the head office.
    insertPlan(c, {BooksPlan2, QStringLiteral("PLANO TRES DIGITOS")});
    const QStringList classifiers = {QStringLiteral("1.0.0.00.00.000"),
                                     QStringLiteral("1.1.0.00.00.000"),
                                     QStringLiteral("1.1.1.00.00.000"),
                                     QStringLiteral("1.1.1.01.00.000"),
                                     QStringLiteral("1.1.1.01.01.000"),
                                     QStringLiteral("1.1.1.01.01.001")};
    for (int i = 0; i < classifiers.size(); ++i) {
        // Gives "5001" for the first classifier up to "5006" for the last. insertBalance is given
        // no plan, so these codes must not repeat those of plan "000", whose 2024 rows belong to
        // the same company and branch.
        const QString code = QStringLiteral("50%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        insertAccount(c,
                      {BooksPlan2, code, classifiers[i], QStringLiteral("CONTA ") + code, i == classifiers.size() - 1});
        // All six rows carry the same figures because the parents have a single analytic account
        // beneath them: 10.00 plus 1.00 gives 11.00 at each level.
        insertBalance(c,
                      {BooksCompany,
                       QStringLiteral("000"),
                       2024,
                       code,
                       Currency::fromUnits(10),
                       {{1, Currency::fromUnits(1)}},
                       {}});
    }
}

} // namespace testsupport
