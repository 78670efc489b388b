/*
 * Seeds a test database with the source rows that the integration forms turn into accounting
 * documents. The document inserts each bind one row struct to a single parameterised INSERT, with
 * amounts passed through sqlMoney. buildProductionBooks lays accounts, natures, clients and banks
 * over the cash books but inserts no documents; tests add those afterwards, relying on the client,
 * nature and bank codes it has put in place.
 */
#include "ProductionBooks.h"

#include "CashBooks.h"

#include "support/Builders.h"

namespace testintegration {

using namespace testsupport;

void insertProductionInvoice(Connection& c, const ProductionInvoiceRow& r)
{
    // Values bind by position, so the list below must keep the order of these twelve columns.
    // Swapping two amounts would still run and only show up as a wrong total.
    c.exec(QStringLiteral("INSERT INTO PRONF (NF_EMP, NF_EMI, NF_SIT, NF_SEQ, NF_CLI, NF_CFOP, NF_NUM, NF_TOT, "
                          "NF_FRETE, NF_SEGURO, NF_OUTRAS, NF_DESCONTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {r.company,
            r.issued,
            r.situation,
            r.sequence,
            r.client,
            r.nature,
            r.number,
            sqlMoney(r.total),
            sqlMoney(r.freight),
            sqlMoney(r.insurance),
            sqlMoney(r.other),
            sqlMoney(r.discount)});
}

void insertInvoiceBill(Connection& c, const InvoiceBillRow& r)
{
    c.exec(QStringLiteral("INSERT INTO PRONFFATURA (FF_EMP, FF_EMI, FF_SIT, FF_SEQ, FF_CLI, FF_NUM, FF_TOT6) VALUES "
                          "(?, ?, ?, ?, ?, ?, ?)"),
           {r.company, r.issued, r.situation, r.sequence, r.client, r.number, sqlMoney(r.total)});
}

void insertProductionReceipt(Connection& c, const ProductionReceiptRow& r)
{
    c.exec(QStringLiteral("INSERT INTO PROFATUR (F_EMP, F_PAG, F_CLI, F_BANCO, F_NUM, F_PAR, F_VLR, F_JUR, F_DSC, "
                          "F_ISS_RETIDO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {r.company,
            r.paid,
            r.client,
            r.bank,
            r.number,
            r.instalment,
            sqlMoney(r.value),
            sqlMoney(r.interest),
            sqlMoney(r.discount),
            sqlMoney(r.retainedIss)});
}

void insertFreightBill(Connection& c, const FreightBillRow& r)
{
    c.exec(QStringLiteral("INSERT INTO CARCONHECIMENTO (C_EMP, C_EMISSAO, C_SITUACAO, C_CFOP, C_VALOR_FRETE, "
                          "C_DESTINATARIO, C_NUMERO) VALUES (?, ?, ?, ?, ?, ?, ?)"),
           {r.company, r.issued, r.situation, r.nature, sqlMoney(r.freight), r.addressee, r.number});
}

// Works in two steps: the shared builder inserts the client, named for example "CLIENTE C-0001",
// and the UPDATE then adds the account code. The UPDATE matches on company and code, so the insert
// has to come first.
void insertProductionClient(Connection& c, const QString& company, const QString& code, const QString& account)
{
    insertClient(c, company, code, QStringLiteral("CLIENTE ") + code);
    c.exec(QStringLiteral("UPDATE PROCLIEN SET C_PLANO_CONTA = ? WHERE C_EMP = ? AND C_COD = ?"),
           {account, company, code});
}

void insertAccountedBank(Connection& c, const QString& company, const QString& code, const QString& account)
{
    c.exec(QStringLiteral("INSERT INTO CPGBANCO (B_EM, B_CO, B_CAIXA, B_CTB1) VALUES (?, ?, ?, ?)"),
           {company, code, QStringLiteral("N"), account});
}

void setClientsOrigin(Connection& c, const QString& company, const QString& origin)
{
    c.exec(QStringLiteral("INSERT INTO PROPARAM (P_EMP, P_EMP_ORIGEM) VALUES (?, ?)"), {company, origin});
}

void buildProductionBooks(Connection& c)
{
    // Comes first because the new account is placed in the plan and under the parents that the
    // cash books bring.
    buildCashBooks(c);
    insertAccount(c,
                  {CashBooks::kPlan,
                   ProductionBooks::kClientAccount,
                   QStringLiteral("1.1.1.01.01.003"),
                   QStringLiteral("CLIENTES")});
    for (const QString& branch : {QStringLiteral("000"), QStringLiteral("001")})
        insertBalance(c, {QStringLiteral("001"), branch, 2024, ProductionBooks::kClientAccount});
    insertCfop(c, {ProductionBooks::kExitNature, QStringLiteral("VENDA"), QStringLiteral("S")});
    insertCfop(c, {ProductionBooks::kEntryNature, QStringLiteral("COMPRA"), QStringLiteral("E")});
    for (const QString& client : {ProductionBooks::kClient, ProductionBooks::kSecondClient})
        insertProductionClient(c, QStringLiteral("001"), client, ProductionBooks::kClientAccount);
    // Company "002" gets its bank as well, although its company row is not inserted here; a test
    // that needs the company adds it.
    for (const QString& company : {QStringLiteral("001"), QStringLiteral("002")})
        insertAccountedBank(c, company, QStringLiteral("001"), CashBooks::kBankAccount);
}

// Builds a local date and time; a day outside 1 to 31 gives an invalid QDateTime rather than
// rolling into February.
QDateTime january(int day, int hour, int minute)
{
    return QDateTime(QDate(2024, 1, day), QTime(hour, minute));
}

} // namespace testintegration
