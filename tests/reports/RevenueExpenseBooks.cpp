/*
 * Builds the books of one company and year for the revenue and expense tests: a chart of accounts,
 * monthly balances in two branches and the December closing entries. The tables hold plain
 * literals, and buildRevenueExpenseBooks turns them into rows, adding up the balances of the
 * higher accounts itself. Movements and closing lines are separate tables that describe the same
 * closing, so a change of an amount in one has to be made in the other.
 */
#include "RevenueExpenseBooks.h"

#include "registers/ClassifierLevel.h"
#include "support/Builders.h"

#include <QMap>

namespace testsupport {

namespace {

struct Account
{
    const char* code;
    const char* classifier;
    const char* description;
    const char* nature;
};

// The chart has gaps: there is no top account for group 5, so a movement of 0513 reaches only 0510
// above it.
const Account Accounts[] = {
    {"0100", "1.0.00.00.0000", "ATIVO", "0"},
    {"0101", "1.1.01.01.0001", "CAIXA", "0"},
    {"0300", "3.0.00.00.0000", "RECEITAS", "2"},
    {"0310", "3.1.00.00.0000", "RECEITA OPERACIONAL", "2"},
    {"0311", "3.1.01.00.0000", "VENDAS", "2"},
    {"0312", "3.1.01.01.0000", "VENDAS DE MERCADORIAS", "2"},
    {"0313", "3.1.01.01.0001", "VENDAS A VISTA", "2"},
    {"0400", "4.0.00.00.0000", "DESPESAS", "3"},
    {"0410", "4.1.00.00.0000", "DESPESAS OPERACIONAIS", "3"},
    {"0411", "4.1.01.00.0000", "ADMINISTRATIVAS", "3"},
    {"0412", "4.1.01.01.0000", "GERAIS", "3"},
    {"0413", "4.1.01.01.0001", "MATERIAL DE ESCRITORIO", "3"},
    {"0414", "4.1.01.01.0002", "ALUGUEL", "3"},
    {"0510", "5.1.00.00.0000", "CUSTOS DE PRODUCAO", "4"},
    {"0513", "5.1.01.01.0001", "MATERIA PRIMA", "4"},
    {"0600", "6.0.00.00.0000", "RESULTADO", "5"},
    {"0601", "6.1.01.01.0001", "LUCROS E PERDAS", "5"},
};

struct Movement
{
    const char* branch;
    const char* account;
    int month;
    qint64 debitCents;
    qint64 creditCents;
};

// Amounts are in cents. In branch 000 account 0313 earns 1,000.00 in January and 500.00 in
// December, and the December debit of 1,500.00 brings it to zero. Account 0513 has no closing
// movement and keeps its debit of 70.00.
const Movement Movements[] = {
    {"000", "0313", 1, 0, 100000},
    {"000", "0313", 12, 150000, 50000},
    {"000", "0413", 2, 30000, 0},
    {"000", "0413", 12, 0, 30000},
    {"000", "0414", 1, 10000, 0},
    {"000", "0414", 2, 0, 10000},
    {"000", "0513", 5, 7000, 0},
    {"001", "0313", 3, 0, 20000},
    {"001", "0313", 12, 20000, 0},
    {"001", "0413", 4, 5000, 0},
    {"001", "0413", 12, 0, 5000},
    // The result accounts take the other side of the closing lines.
    {"000", "0601", 12, 30000, 150000},
    {"001", "0601", 12, 5000, 20000},
};

struct ClosingLine
{
    const char* branch;
    const char* document;
    const char* account;
    bool debit;
    qint64 cents;
};

// Document 900 exists in both branches, so the number alone does not identify an entry. Branch 000
// closes revenue and expense in two documents, branch 001 in a single one of four lines.
const ClosingLine ClosingLines[] = {
    {"000", "900", "0313", true, 150000},
    {"000", "900", "0601", false, 150000},
    {"000", "901", "0601", true, 30000},
    {"000", "901", "0413", false, 30000},
    {"001", "900", "0313", true, 20000},
    {"001", "900", "0601", false, 20000},
    {"001", "900", "0601", true, 5000},
    {"001", "900", "0413", false, 5000},
    // A line of another December document of the same accounts: never purged.
    {"000", "002", "0313", false, 50000},
    {"000", "002", "0101", true, 50000},
};

} // namespace

void buildRevenueExpenseBooks(Connection& c)
{
    insertPlan(c, {StatementPlan, QStringLiteral("PLANO PADRAO")});
    // Filled along with the accounts and walked afterwards to find the accounts above a movement,
    // so the chart has to be complete before the balances are added up.
    QMap<QString, QString> classifierOf;
    for (const Account& a : Accounts) {
        const QString code = QString::fromLatin1(a.code);
        const QString classifier = QString::fromLatin1(a.classifier);
        insertAccount(c,
                      {StatementPlan, code, classifier, QString::fromLatin1(a.description), classifier.endsWith('1')});
        AccountDetailsRow details;
        details.plan = StatementPlan;
        details.code = code;
        details.nature = QString::fromLatin1(a.nature);
        setAccountDetails(c, details);
        classifierOf.insert(code, classifier);
    }
    insertYear(c, {StatementCompany, StatementYear, StatementPlan});

    // Each movement lands on its account and every account above it.
    QMap<QPair<QString, QString>, BalanceRowValues> rows;
    for (const Movement& m : Movements) {
        const QString leaf = classifierOf.value(QString::fromLatin1(m.account));
        for (auto it = classifierOf.cbegin(); it != classifierOf.cend(); ++it) {
            const auto level = registers::ClassifierLevel(it.value(), QStringLiteral("9.9.99.99.9999"));
            // An account takes the movement when the part of its classifier down to its own level
            // begins the leaf's classifier. A movement of 0313 is thus added to 0300, 0310, 0311,
            // 0312 and 0313.
            if (!leaf.startsWith(it.value().left(level->prefixLength)))
                continue;
            // The first use of a branch and account creates the row; later movements find it and
            // add to it.
            BalanceRowValues& r = rows[{QString::fromLatin1(m.branch), it.key()}];
            r.company = StatementCompany;
            r.branch = QString::fromLatin1(m.branch);
            r.year = StatementYear;
            r.account = it.key();
            // Added and not assigned, because accounts meet higher up: in February 0412 gets the
            // 300.00 debit of 0413 and the 100.00 credit of 0414.
            r.debits[m.month] += Currency::fromCents(m.debitCents);
            r.credits[m.month] += Currency::fromCents(m.creditCents);
        }
    }
    // Stored only once the sums are complete, one row for each branch and account that was
    // touched.
    for (const BalanceRowValues& r : rows)
        insertBalance(c, r);

    // Runs through the whole table from 1 to 10 and does not start again with a new document.
    int sequence = 0;
    for (const ClosingLine& l : ClosingLines) {
        EntryLineRow line;
        line.document = {StatementCompany,
                         QString::fromLatin1(l.branch),
                         QDate(StatementYear, 12, 31),
                         QString::fromLatin1(l.document)};
        line.account = QString::fromLatin1(l.account);
        line.debit = l.debit;
        line.amount = Currency::fromCents(l.cents);
        line.sequence = ++sequence;
        // Document 002 gets the same history as the closing entries, so the history does not tell
        // them apart.
        line.history = QStringLiteral("APURACAO");
        insertEntryLine(c, line);
    }
}

} // namespace testsupport
