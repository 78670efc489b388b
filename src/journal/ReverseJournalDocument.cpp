#include "journal/ReverseJournalDocument.h"

#include "frame/Generic.h"
#include "journal/WriteTransaction.h"
#include "registers/WriterLocks.h"
#include "schema/EntriesBookRows.h"

#include <QStringList>

namespace journal {

namespace {

const QString kDocumentCondition = QStringLiteral("L_EMP = ? AND L_FIL = ? AND L_ANO = ? AND L_MES = ? AND L_DOC = ?");

QVariantList keyParams(const PostedDocumentKey& key)
{
    return {key.company, key.branch, key.year, key.month, key.number};
}

// What a link row names of its source row.
struct LinkRow
{
    QString table;
    QString company, warehouse, type, supplier, document;
    QDate date;
    QString bank, financialAccount;
    qint64 instalment = 0;
};

QList<LinkRow> linksOf(Connection& c, const PostedDocumentKey& key)
{
    Query q = c.query(QStringLiteral("SELECT TABELAS, T_EMP, T_ALM, T_TIP, T_FOR, T_DOC, T_DAT, T_BAN, T_CON, T_PAR "
                                     "FROM CTBDOCUM_INTEGRADOS WHERE CTB_EMP = ? AND CTB_FIL = ? AND CTB_ANO = ? "
                                     "AND CTB_MES = ? AND CTB_DOC = ?"),
                      keyParams(key));
    QList<LinkRow> links;
    while (q.next()) {
        LinkRow l;
        l.table = q.text(QStringLiteral("TABELAS")).trimmed();
        l.company = q.text(QStringLiteral("T_EMP")).trimmed();
        l.warehouse = q.text(QStringLiteral("T_ALM")).trimmed();
        l.type = q.text(QStringLiteral("T_TIP")).trimmed();
        l.supplier = q.text(QStringLiteral("T_FOR"));
        l.document = q.text(QStringLiteral("T_DOC"));
        l.date = q.date(QStringLiteral("T_DAT"));
        l.bank = q.text(QStringLiteral("T_BAN"));
        l.financialAccount = q.text(QStringLiteral("T_CON"));
        l.instalment = q.integer(QStringLiteral("T_PAR"));
        links.append(l);
    }
    return links;
}

// Links written before they carried their source's company, warehouse or type stand for the
// document's company, the session's warehouse and the stock entry type "0".
void resetSourceFlag(Connection& c, const LinkRow& l, const PostedDocumentKey& key, const ReversalContext& context)
{
    const QString company = l.company.isEmpty() ? key.company : l.company;
    if (l.table == QLatin1String("ESTENTRA")) {
        c.exec(QStringLiteral("UPDATE ESTENTRA SET D_INTEG = 'N' WHERE D_EMP = ? AND D_ALM = ? AND D_TIP = ? AND "
                              "D_FOR = ? AND D_DOC = ?"),
               {company,
                l.warehouse.isEmpty() ? context.stockWarehouse : l.warehouse,
                l.type.isEmpty() ? QStringLiteral("0") : l.type,
                l.supplier,
                PadRightCut(l.document.trimmed(), 10)});
    } else if (l.table == QLatin1String("CPGCAIXA")) {
        c.exec(QStringLiteral("UPDATE CPGCAIXA SET M_INTEG = 'N' WHERE M_EMP = ? AND M_DAT = ? AND M_BAN = ? AND "
                              "M_CON = ? AND M_DOC = ? AND M_PAR = ?"),
               {company, sqlDate(l.date), l.bank, l.financialAccount, l.document, l.instalment});
    } else if (l.table == QLatin1String("CPGTRANS")) {
        c.exec(QStringLiteral("UPDATE CPGTRANS SET T_INTEG = 'N' WHERE T_EMP = ? AND T_DAT = ? AND T_DOC = ?"),
               {company, sqlDate(l.date), l.document});
    } else if (l.table == QLatin1String("CPGDOCUM")) {
        // The provision and the payment of one instalment are two links, told apart by their type.
        const QString flag =
            l.type == QLatin1String("0") ? QStringLiteral("D_INTEG_PROV") : QStringLiteral("D_INTEG_PAGT");
        c.exec(QStringLiteral("UPDATE CPGDOCUM SET %1 = 'N' WHERE D_EMP = ? AND D_FOR = ? AND D_DOC = ? AND D_PAR = ?")
                   .arg(flag),
               {company, l.supplier, l.document, l.instalment});
    }
}

// The entries-book rows the document's posting wrote, each with its items and claim. "000" is no
// posting's number: under it the book holds the rows typed or copied into it, which stay. A row of
// the posting that the user corrected in the register since refuses the whole deletion, named in
// the message: deleting it would lose the correction, and keeping it while the invoice goes back
// to pending would let the next integration write the invoice twice. A row without a claim of the
// document (written before claims were kept) is judged by its items alone.
int deletePostedEntriesBookRows(Connection& c, const PostedDocumentKey& key)
{
    if (key.number == kNoPostingNumber)
        return 0;
    const QString condition = QStringLiteral("E_EMP=? AND E_ANO=? AND E_MES=? AND E_DOC=? AND E_FIL=?");
    const QVariantList values = {key.company, key.year, key.month, key.number, key.branch};
    // Locked before they are judged: no other desk's save of them slips in between.
    c.exec(QStringLiteral("UPDATE CTBENTRA SET E_DOC=E_DOC WHERE ") + condition, values);
    const QList<schema::EntriesBookRow> rows =
        schema::EntriesBookRowsOfDocument(c, key.company, key.year, key.month, key.number, key.branch);
    QStringList corrected;
    for (const schema::EntriesBookRow& r : rows) {
        if (r.claimed ? !r.own : r.items > 0)
            corrected << QStringLiteral("NF %1 do fornecedor %2, data %3")
                             .arg(r.number.trimmed(),
                                  r.supplier.trimmed(),
                                  r.date.toString(QStringLiteral("dd/MM/yyyy")));
    }
    if (!corrected.isEmpty())
        throw JournalError(QStringLiteral("O documento não foi excluído: estas NFs que ele lançou no Livro de Entradas "
                                          "foram alteradas no cadastro do livro depois da integração:\r\n") +
                           corrected.join(QStringLiteral("\r\n")) +
                           QStringLiteral("\r\nPara excluir o documento, exclua antes essas NFs no cadastro do "
                                          "Livro de Entradas."));
    for (const schema::EntriesBookRow& r : rows)
        c.exec(QStringLiteral("DELETE FROM CTBENTRA_ITEM WHERE X_EMP=? AND X_DAT=? AND X_FOR=? AND X_NUM=?"),
               {key.company, sqlDate(r.date), r.supplier, r.number});
    const int deleted = c.exec(QStringLiteral("DELETE FROM CTBENTRA WHERE ") + condition, values);
    // Their invoices may be written into the book again.
    schema::DeleteClaimsOfDocument(c, key.company, key.year, key.month, key.number, key.branch);
    return deleted;
}

} // namespace

std::optional<ListedDocument> LoadListedDocument(Connection& c, const PostedDocumentKey& key, const QString& plan)
{
    Query header = c.query(QStringLiteral("SELECT D_DAT, D_LOT FROM CTBDOCUM WHERE D_EMP = ? AND D_FIL = ? AND "
                                          "D_ANO = ? AND D_MES = ? AND D_DOC = ?"),
                           keyParams(key));
    if (!header.next())
        return std::nullopt;
    ListedDocument document;
    document.date = header.date(QStringLiteral("D_DAT"));
    document.batch = header.text(QStringLiteral("D_LOT"));

    QVariantList params {plan};
    params.append(keyParams(key));
    Query q = c.query(QStringLiteral("SELECT L_SEQ, L_CON, L_D_C, L_VAL, L_HIS, L_HIS2, L_HIS3, L_CCU, C_DE, C_CL "
                                     "FROM CTBLANC2 LEFT JOIN CTBCONTA ON C_PC = ? AND C_CO = L_CON WHERE ") +
                          kDocumentCondition + QStringLiteral(" ORDER BY L_SEQ"),
                      params);
    while (q.next()) {
        ListedLine l;
        l.sequence = static_cast<int>(q.integer(QStringLiteral("L_SEQ")));
        l.account = q.text(QStringLiteral("L_CON"));
        l.description = q.text(QStringLiteral("C_DE"));
        l.amount = q.money(QStringLiteral("L_VAL"));
        l.side = q.text(QStringLiteral("L_D_C")) == QLatin1String("1") ? Side::Debit : Side::Credit;
        l.history1 = q.text(QStringLiteral("L_HIS"));
        l.history2 = q.text(QStringLiteral("L_HIS2"));
        l.history3 = q.text(QStringLiteral("L_HIS3"));
        l.costCentre = q.text(QStringLiteral("L_CCU"));
        l.classifier = q.text(QStringLiteral("C_CL"));
        document.lines.append(l);
    }
    return document;
}

void ReverseStoredLine(Connection& c,
                       const PostedDocumentKey& key,
                       const QString& account,
                       Side side,
                       Currency amount,
                       const ReversalContext& context)
{
    QString plan = context.plan;
    QString classifier;
    Query inPlan =
        c.query(QStringLiteral("SELECT C_CL FROM CTBCONTA WHERE C_PC = ? AND C_CO = ?"), {context.plan, account});
    if (inPlan.next()) {
        classifier = inPlan.text(0);
    } else {
        Query elsewhere =
            c.query(QStringLiteral("SELECT C_PC, C_CL FROM CTBCONTA WHERE C_CO = ? ORDER BY C_PC"), {account});
        if (elsewhere.next()) {
            plan = elsewhere.text(0);
            classifier = elsewhere.text(1);
        }
    }
    const BalanceLine line {key.company, key.branch, key.year, key.month, account, classifier, side, amount};
    if (classifier.isEmpty())
        ApplyLineToBalances(c, line, Direction::Subtract, QString(), plan); // no mask: the own row only
    else
        ReverseEntryLine(c, line, context.classifierMask, plan);
}

int ResetIntegrationLinks(Connection& c, const PostedDocumentKey& key, const ReversalContext& context)
{
    for (const LinkRow& link : linksOf(c, key))
        resetSourceFlag(c, link, key, context);
    return c.exec(QStringLiteral("DELETE FROM CTBDOCUM_INTEGRADOS WHERE CTB_EMP = ? AND CTB_FIL = ? AND CTB_ANO = ? "
                                 "AND CTB_MES = ? AND CTB_DOC = ?"),
                  keyParams(key));
}

ReversalResult ReverseJournalDocument(Connection& c, const PostedDocumentKey& key, const ReversalContext& context)
{
    ReversalResult result;
    RunWriteTransactionAndCommit(c, [&] {
        result = ReversalResult();
        registers::HoldCompanyWrites(c, key.company);
        c.exec(QStringLiteral("DELETE FROM CTBDOCUM WHERE D_EMP = ? AND D_FIL = ? AND D_ANO = ? AND D_MES = ? AND "
                              "D_DOC = ?"),
               keyParams(key));

        // The lines as stored inside the transaction, not as a form listed them: what is deleted is
        // exactly what leaves the balances.
        struct StoredLine
        {
            QString account;
            Side side;
            Currency amount;
        };
        QList<StoredLine> lines;
        Query q = c.query(QStringLiteral("SELECT L_CON, L_D_C, L_VAL FROM CTBLANC2 WHERE ") + kDocumentCondition,
                          keyParams(key));
        while (q.next())
            lines.append({q.text(0), q.text(1) == QLatin1String("1") ? Side::Debit : Side::Credit, q.money(2)});
        result.lines = c.exec(QStringLiteral("DELETE FROM CTBLANC2 WHERE ") + kDocumentCondition, keyParams(key));
        for (const StoredLine& l : lines)
            ReverseStoredLine(c, key, l.account, l.side, l.amount, context);

        result.entriesBookRows = deletePostedEntriesBookRows(c, key);
        result.links = ResetIntegrationLinks(c, key, context);
    });
    return result;
}

} // namespace journal
