/*
 * Prepares the company's books for the BP-e tests and supplies the ticket rows that the
 * integration sums. The builder links the company to its plan, inserts accounts with their
 * parents, then the year, then zero balances for the accounts it collected on the way. The parent
 * and line-account lists are shared with the tests, so data and expectations come from one place.
 * Ticket rows are made as plain values first, which a test can alter before inserting them.
 */
#include "BpeBooks.h"

#include "support/Builders.h"

namespace testintegration {

using namespace testsupport;

// Depends on the first digit alone: 1101 and 1102 both give 1100, 1010, 1001, 1000. The order must
// match parentClasses in buildBpeBooks, which is read with the same index.
QStringList BpeBooks::parentsOf(const QString& account)
{
    const QString g = account.left(1);
    return {g + QStringLiteral("100"), g + QStringLiteral("010"), g + QStringLiteral("001"), g + QStringLiteral("000")};
}

const std::array<QString, 10>& BpeBooks::lineAccounts()
{
    static const std::array<QString, 10> accounts = {
        kCash, kFees, kFares, kGranted, kDiscounts, kFees, kFares, kCash, kDiscounts, kGranted};
    return accounts;
}

void buildBpeBooks(Connection& c)
{
    c.exec(QStringLiteral("UPDATE CTBEMPR2 SET E_PCO = ? WHERE E_CO = '001'"), {BpeBooks::kPlan});
    insertPlan(c, {BpeBooks::kPlan, QStringLiteral("PLANO BILHETERIA")});
    const struct
    {
        QString code;
        QString classifier;
        QString description;
    } analytic[] = {
        {BpeBooks::kCash, QStringLiteral("1.1.01.01.0001"), QStringLiteral("CAIXA BILHETERIA")},
        {BpeBooks::kDiscounts, QStringLiteral("1.1.01.01.0002"), QStringLiteral("DESCONTOS A RECUPERAR")},
        {BpeBooks::kFees, QStringLiteral("2.1.01.01.0001"), QStringLiteral("TAXAS DE EMBARQUE A RECOLHER")},
        {BpeBooks::kFares, QStringLiteral("3.1.01.01.0001"), QStringLiteral("RECEITA DE PASSAGENS")},
        {BpeBooks::kGranted, QStringLiteral("4.1.01.01.0001"), QStringLiteral("DESCONTOS CONCEDIDOS")},
    };
    // %1 takes the group digit. For 2101 at index 0 the parent is code 2100 with classifier
    // 2.1.01.01.0000; each further entry zeroes one more segment.
    const QStringList parentClasses = {QStringLiteral("%1.1.01.01.0000"),
                                       QStringLiteral("%1.1.01.00.0000"),
                                       QStringLiteral("%1.1.00.00.0000"),
                                       QStringLiteral("%1.0.00.00.0000")};
    // Serves both as the guard against inserting a parent twice and as the list of accounts that
    // get balance rows: 5 analytic and 16 parents, 21 in all, hence 42 rows over the two branches.
    QStringList all;
    for (const auto& a : analytic) {
        insertAccount(c, {BpeBooks::kPlan, a.code, a.classifier, a.description});
        all.append(a.code);
        const QStringList parents = BpeBooks::parentsOf(a.code);
        for (int i = 0; i < parents.size(); ++i) {
            // Cash and discounts share group 1, so the parents of 1102 are already there from
            // 1101.
            if (all.contains(parents[i]))
                continue;
            insertAccount(c,
                          {BpeBooks::kPlan,
                           parents[i],
                           parentClasses[i].arg(a.code.left(1)),
                           QStringLiteral("GRUPO ") + parents[i],
                           false});
            all.append(parents[i]);
        }
    }
    insertYear(c, {QStringLiteral("001"), 2024, BpeBooks::kPlan});
    for (const QString& branch : {QStringLiteral("000"), QStringLiteral("001")})
        for (const QString& account : std::as_const(all))
            insertBalance(c, {QStringLiteral("001"), branch, 2024, account});
}

void insertTicketMovement(Connection& c, const TicketMovementRow& r)
{
    // Values are bound by position: the 21 entries below must keep the order of the column list,
    // and a new column needs a name, a placeholder and a value at the same place.
    c.exec(QStringLiteral("INSERT INTO BIL_RJWS (RJ_empresa, RJ_dataVenda, RJ_horaVenda, RJ_chave, RJ_codigoVenda, "
                          "RJ_codigoAnulacao, RJ_numBpe, RJ_codigoCST, RJ_agencia, RJ_bilheteiro, RJ_tarifa, "
                          "RJ_taxaEmbarque, RJ_valorBruto, RJ_desconto, RJ_valorDesconto, RJ_valorPago, "
                          "RJ_valorBCICMS, RJ_valorICMS, RJ_formaPagto0, RJ_formaPagto1, RJ_formaPagto2) VALUES (?, ?, "
                          "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {r.company,
            sqlDate(r.date),
            r.time,
            r.key,
            r.saleCode,
            r.cancelMark,
            r.number,
            r.cst,
            r.agency,
            r.clerk,
            sqlMoney(r.fare),
            sqlMoney(r.boardingFee),
            sqlMoney(r.gross),
            sqlMoney(r.discount),
            sqlMoney(r.discountValue),
            sqlMoney(r.paid),
            sqlMoney(r.icmsBase),
            sqlMoney(r.icms),
            r.payment0,
            r.payment1,
            r.payment2});
}

TicketMovementRow ticketSale()
{
    TicketMovementRow r;
    r.key = QStringLiteral("33240112345678000190630010000000011000000010");
    r.number = 1;
    r.fare = Currency::fromCents(4590);
    r.boardingFee = Currency::fromCents(435);
    r.gross = Currency::fromCents(5025);
    // Differs from discountValue on purpose of the check: the lines must show 1.50, so a sum over
    // this column would stand out as 3.00.
    r.discount = Currency::fromCents(300);
    r.discountValue = Currency::fromCents(150);
    r.paid = Currency::fromCents(4875);
    r.icmsBase = Currency::fromCents(4590);
    r.icms = Currency::fromCents(551);
    r.payment0 = QStringLiteral("S7");
    return r;
}

TicketMovementRow ticketCancellation()
{
    TicketMovementRow r = ticketSale();
    r.date = QDate(2024, 1, 12);
    r.time = QStringLiteral("09:30");
    r.saleCode = QStringLiteral("C");
    return r;
}

} // namespace testintegration
