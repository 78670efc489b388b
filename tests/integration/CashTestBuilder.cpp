/*
 * Seeds cash movements and their account associations straight into the tables, and turns the
 * pending movements into the preview of an integration. The insert helpers each run one
 * parameterised statement on the caller's connection and open no transaction of their own. The
 * preview query reads those same tables back, and cashKey stamps its rows with the identity of the
 * movement they stand for.
 */
#include "CashTestBuilder.h"

namespace testintegration {

void insertCashMovement(Connection& c, const CashMovementRow& r)
{
    // An unset payable binds a null QVariant, so M_CPG is stored as NULL and not as an empty text.
    c.exec(QStringLiteral("INSERT INTO CPGCAIXA (M_EMP, M_DAT, M_BAN, M_CON, M_DOC, M_PAR, M_VAL, M_DES, M_INTEG, "
                          "M_FOR, M_CPG, M_CHE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {r.company,
            sqlDate(r.date),
            r.bank,
            r.account,
            r.document,
            r.instalment,
            sqlMoney(r.amount),
            r.description,
            r.flag,
            r.supplier,
            r.payable ? QVariant(*r.payable) : QVariant(),
            r.cheque});
}

void insertBankAssociation(Connection& c, const QString& bank, const QString& plan, const QString& account)
{
    c.exec(QStringLiteral("INSERT INTO CPGBANCO_ASSOC (BA_BAN, BA_PCO, BA_CON) VALUES (?, ?, ?)"),
           {bank, plan, account});
}

void insertFinancialAssociation(Connection& c,
                                const QString& financialAccount,
                                const QString& plan,
                                const QString& account,
                                const QString& expenseAccount)
{
    // The values follow the column list, not the parameter order: expenseAccount goes to CA_CON1
    // and account to CA_CON2, the column the preview joins on.
    c.exec(QStringLiteral("INSERT INTO CPGCONTA_ASSOC (CA_CON, CA_PCO, CA_CON1, CA_CON2) VALUES (?, ?, ?, ?)"),
           {financialAccount, plan, expenseAccount, account});
}

integration::SourceKey cashKey(const CashMovementRow& r, const QString& warehouse)
{
    integration::SourceKey k;
    k.table = QStringLiteral("CPGCAIXA");
    k.company = r.company;
    k.warehouse = warehouse;
    k.type = QStringLiteral("0");
    k.document = r.document;
    k.date = r.date;
    k.bank = r.bank;
    k.financialAccount = r.account;
    k.instalment = r.instalment;
    return k;
}

integration::Preview BuildCashTestPreview(Connection& c, const integration::PreviewContext& context)
{
    const integration::PreviewDocument& d = context.document;
    // The left joins keep a movement whose association or account is missing, with nulls in its
    // account columns. The plan is bound twice, once for each association table, and both ends of
    // the period are included. Two associations of one bank in the same plan would return the
    // movement twice.
    Query q = c.query(
        QStringLiteral("SELECT M_DAT, M_BAN, M_CON, M_DOC, M_PAR, M_VAL, M_DES, BC.C_CO, BC.C_DE, BC.C_CL, AC.C_CO, "
                       "AC.C_DE, AC.C_CL FROM CPGCAIXA "
                       "LEFT JOIN CPGBANCO_ASSOC ON BA_BAN = M_BAN AND BA_PCO = ? "
                       "LEFT JOIN CTBCONTA BC ON BC.C_PC = BA_PCO AND BC.C_CO = BA_CON "
                       "LEFT JOIN CPGCONTA_ASSOC ON CA_CON = M_CON AND CA_PCO = ? "
                       "LEFT JOIN CTBCONTA AC ON AC.C_PC = CA_PCO AND AC.C_CO = CA_CON2 "
                       "WHERE M_EMP = ? AND M_DAT >= ? AND M_DAT <= ? AND M_INTEG = 'N' "
                       "ORDER BY M_DAT, M_BAN, M_CON, M_DOC, M_PAR"),
        {d.plan, d.plan, d.company, sqlDate(context.from), sqlDate(context.to)});
    integration::Preview preview;
    while (q.next()) {
        CashMovementRow m;
        m.company = d.company;
        m.date = Query::asDate(q.value(0));
        m.bank = q.text(1);
        m.account = q.text(2);
        m.document = q.text(3);
        m.instalment = static_cast<int>(q.integer(4));
        // Rounded once, before the rows are made, so that the debit and the credit carry the same
        // amount.
        m.amount = q.money(5).roundedToCents();
        const QString history = q.text(6).trimmed();
        const integration::SourceKey key = cashKey(m, context.stockWarehouse);
        // first is the query column of the account; the description and the classifier must follow
        // it. So 7 reads columns 7 to 9, the bank's side, and 10 reads columns 10 to 12, the
        // financial account's side.
        const auto row = [&](int first, const QString& side) {
            integration::PreviewRow r;
            r.account = q.text(first).trimmed();
            r.description = q.text(first + 1).trimmed();
            r.classifier = q.text(first + 2).trimmed();
            // A null account reads as empty here, so the row is still listed, only with the other
            // mark.
            r.mark = r.account.isEmpty() ? integration::kMarkNoAccount : integration::kMarkPosted;
            r.amount = m.amount;
            r.side = side;
            r.history = history;
            r.sources = {key};
            preview.rows.append(r);
        };
        row(7, QStringLiteral("D"));
        row(10, QStringLiteral("C"));
    }
    preview.totals = integration::TotalsOfRows(preview.rows, integration::DifferenceSign::Signed);
    return preview;
}

const QList<journal::GridColumn>& cashGridColumns()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const QList<journal::GridColumn> columns = {{"", 13},
                                                       {"CONTA", 60},
                                                       {"DESCRIÇÃO", 300},
                                                       {"VALOR", 120},
                                                       {"D/C", 29},
                                                       {"HISTÓRICO", 400},
                                                       {"C/CUSTO", 54},
                                                       {"CLASSIFICADOR", 100}};
    return columns;
}

} // namespace testintegration
