/*
 * Fills a test database with a small chart of accounts for cash tests: one bank and one revenue
 * account, each under five parent accounts, with balance rows for 2024 and links from a bank code
 * and a financial account code. The two movement builders return rows that use those same codes
 * but insert nothing, so a test calls buildCashBooks first and then stores the movements it wants.
 */
#include "CashBooks.h"

#include "support/Builders.h"

namespace testintegration {

using namespace testsupport;

// Nearest parent first, top group last. The codes themselves do not show the level, so the
// position in the list is what ties each one to its class.
const QStringList& CashBooks::bankParents()
{
    static const QStringList codes = {QStringLiteral("1100"),
                                      QStringLiteral("1010"),
                                      QStringLiteral("1001"),
                                      QStringLiteral("1000"),
                                      QStringLiteral("0100")};
    return codes;
}

const QStringList& CashBooks::revenueParents()
{
    static const QStringList codes = {QStringLiteral("3100"),
                                      QStringLiteral("3010"),
                                      QStringLiteral("3001"),
                                      QStringLiteral("3000"),
                                      QStringLiteral("0300")};
    return codes;
}

void buildCashBooks(Connection& c)
{
    // These two are updates, so company 001 must already be in both tables; otherwise they change
    // nothing and raise no error.
    c.exec(QStringLiteral("UPDATE CTBPARA2 SET MASK_CT_CONT2 = '9.9.9.99.99.999' WHERE C_COD = '001'"));
    c.exec(QStringLiteral("UPDATE CTBEMPR2 SET E_PCO = ? WHERE E_CO = '001'"), {CashBooks::kPlan});
    insertPlan(c, {CashBooks::kPlan, QStringLiteral("PLANO DE CAIXA")});
    // Matched by index with the parent lists, each class clearing one more level from the right.
    // For the bank account 1.1.1.01.01.001, parent 1100 gets 1.1.1.01.01.000 and parent 0100 gets
    // 1.0.0.00.00.000. A longer parent list would index past the end.
    const QStringList parentClasses = {QStringLiteral("%1.1.1.01.01.000"),
                                       QStringLiteral("%1.1.1.01.00.000"),
                                       QStringLiteral("%1.1.1.00.00.000"),
                                       QStringLiteral("%1.1.0.00.00.000"),
                                       QStringLiteral("%1.0.0.00.00.000")};
    const struct
    {
        QString code;
        QString group;
        // A reference is enough because the lists are function-local statics that outlive this
        // array.
        const QStringList& parents;
        QString description;
    } analytic[] = {{CashBooks::kBankAccount, QStringLiteral("1"), CashBooks::bankParents(), QStringLiteral("BANCO")},
                    {CashBooks::kRevenueAccount,
                     QStringLiteral("3"),
                     CashBooks::revenueParents(),
                     QStringLiteral("RECEITA DE SERVICOS")}};
    QStringList all;
    for (const auto& a : analytic) {
        insertAccount(c, {CashBooks::kPlan, a.code, a.group + QStringLiteral(".1.1.01.01.001"), a.description});
        all.append(a.code);
        for (int i = 0; i < a.parents.size(); ++i) {
            insertAccount(c,
                          {CashBooks::kPlan,
                           a.parents[i],
                           parentClasses[i].arg(a.group),
                           QStringLiteral("GRUPO ") + a.parents[i],
                           false});
            all.append(a.parents[i]);
        }
    }
    insertYear(c, {QStringLiteral("001"), 2024, CashBooks::kPlan});
    // Twelve accounts in two branches give 24 balance rows, parents included.
    for (const QString& branch : {QStringLiteral("000"), QStringLiteral("001")})
        for (const QString& account : all)
            insertBalance(c, {QStringLiteral("001"), branch, 2024, account});
    insertBankAssociation(c, QStringLiteral("001"), CashBooks::kPlan, CashBooks::kBankAccount);
    insertFinancialAssociation(c, QStringLiteral("00001"), CashBooks::kPlan, CashBooks::kRevenueAccount);
}

CashMovementRow firstMovement()
{
    CashMovementRow m;
    m.date = QDate(2024, 1, 5);
    // Bank and account repeat the codes linked in buildCashBooks; changing them on one side only
    // would leave the movement without its ledger accounts.
    m.bank = QStringLiteral("001");
    m.account = QStringLiteral("00001");
    m.document = QStringLiteral("REC-1");
    m.amount = Currency::fromUnits(100);
    m.description = QStringLiteral("RECEBIMENTO CLIENTE A");
    return m;
}

CashMovementRow secondMovement()
{
    // Starts from the first movement, so both share bank and account. Together they amount to
    // 100.00 + 250.50 = 350.50.
    CashMovementRow m = firstMovement();
    m.date = QDate(2024, 1, 6);
    m.document = QStringLiteral("REC-2");
    m.amount = Currency::fromCents(25050);
    m.description = QStringLiteral("RECEBIMENTO CLIENTE B");
    return m;
}

} // namespace testintegration
