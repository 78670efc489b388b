/*
 * Maps an ExitDocument to one CTBSAIDA row plus numbered CTBSAIDA_ITEM rows, and back. The
 * functions ending in Rows issue the statements and rely on the caller's transaction; their
 * namesakes without the suffix open one, call them and commit. Values are bound by position, so
 * the order of each value list must match its SQL text, and the helpers at the top keep the parts
 * shared by several statements in one place.
 */
#include "fiscal/ExitDocuments.h"

namespace fiscal {

namespace {

// The order matches the WHERE clauses of both tables and also the first three columns of an item
// row. The header insert cannot use it, because model and series stand between date and number
// there.
QVariantList keyValues(const ExitDocumentKey& k)
{
    return {k.company, sqlDate(k.date), k.number};
}

QVariant flag(bool on)
{
    return on ? QStringLiteral("S") : QStringLiteral("N");
}

// S_VAL to S_OBS, in the table's order.
QVariantList icmsValues(const ExitDocument& d)
{
    return {sqlMoney(d.value),
            d.account.trimmed(),
            d.cfop,
            sqlMoney(d.icmsBase),
            sqlMoney(d.icmsRate, 4),
            sqlMoney(d.icmsDebited),
            sqlMoney(d.icmsExempt),
            sqlMoney(d.icmsOther),
            d.observations};
}

// Replaces the whole item set, so removed or reordered rows need no comparison with what is
// stored. Sequence numbers restart at 1 in list order. The fifteen placeholders take three key
// values, eleven from BookItemValues and the description last.
void saveItems(Connection& c, const ExitDocument& d)
{
    c.exec(QStringLiteral("DELETE FROM CTBSAIDA_ITEM WHERE X_EMP=? AND X_DAT=? AND X_NUM=?"), keyValues(d.key));
    for (qsizetype i = 0; i < d.items.size(); ++i) {
        QVariantList values = keyValues(d.key);
        values << BookItemValues(d.items.at(i), static_cast<int>(i + 1)) << d.items.at(i).description;
        c.exec(QStringLiteral("INSERT INTO CTBSAIDA_ITEM VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               values);
    }
}

} // namespace

registers::RecordReads ExitDocumentRecord(const ExitDocumentKey& key)
{
    // Assigning S_EMP to itself touches the header row without changing its content. All three
    // statements take the same three key values in the same order.
    return {QStringLiteral("UPDATE CTBSAIDA SET S_EMP=S_EMP WHERE S_EMP=? AND S_DAT=? AND S_NUM=?"),
            {QStringLiteral("SELECT * FROM CTBSAIDA WHERE S_EMP=? AND S_DAT=? AND S_NUM=?"),
             QStringLiteral("SELECT * FROM CTBSAIDA_ITEM WHERE X_EMP=? AND X_DAT=? AND X_NUM=?")},
            keyValues(key)};
}

std::optional<ExitDocument> LoadExitDocument(Connection& c, const ExitDocumentKey& key)
{
    Query q = c.query(QStringLiteral("Select * from CTBSAIDA NOHOLDLOCK WHERE S_EMP=? AND S_DAT=? AND S_NUM=?"),
                      keyValues(key));
    // A row whose first column is empty counts as not found, just like no row at all.
    if (!q.next() || q.text(0).isEmpty())
        return std::nullopt;
    ExitDocument d;
    d.key = key;
    d.model = q.text(QStringLiteral("S_ESP")).trimmed();
    d.series = q.text(QStringLiteral("S_SER"));
    d.value = q.money(QStringLiteral("S_VAL"));
    d.account = q.text(QStringLiteral("S_CON")).trimmed();
    d.cfop = q.text(QStringLiteral("S_FIS"));
    d.icmsBase = q.money(QStringLiteral("S_BDC"));
    d.icmsRate = q.money(QStringLiteral("S_ALI"));
    d.icmsDebited = q.money(QStringLiteral("S_IMD"));
    d.icmsExempt = q.money(QStringLiteral("S_ION"));
    d.icmsOther = q.money(QStringLiteral("S_OUT"));
    d.observations = q.text(QStringLiteral("S_OBS"));
    d.customer = q.text(QStringLiteral("S_FOR"));
    d.cancelled = q.text(QStringLiteral("S_SIT")) == QLatin1String("S");
    d.personType = q.text(QStringLiteral("S_PES"));
    d.customerName = q.text(QStringLiteral("S_DES"));
    d.customerDocument = q.text(QStringLiteral("S_DOC1"));
    d.stateRegistration = q.text(QStringLiteral("S_DOC2"));
    d.customerState = q.text(QStringLiteral("S_EST"));
    // Read by position: column 21, counted from 0, is where the insert puts the branch, right
    // after the customer's state.
    d.branch = q.text(21);
    ReadReductionAndIpi(q, QStringLiteral("S_REB"), d);
    d.accessKey = q.text(QStringLiteral("S_CHA"));
    Query items = c.query(QStringLiteral("SELECT * FROM CTBSAIDA_ITEM NOHOLDLOCK WHERE X_EMP=? AND X_DAT=? AND "
                                         "X_NUM=? ORDER BY X_EMP,X_DAT,X_NUM,X_SEQ"),
                          keyValues(key));
    while (items.next())
        d.items.append(ReadBookItem(items));
    return d;
}

void InsertExitDocumentRows(Connection& c, const ExitDocument& d)
{
    // Comes before the first statement, so an exception raised here leaves nothing written.
    CheckItemSituations(d.items);
    QVariantList values = {d.key.company, sqlDate(d.key.date), d.model.left(2), d.series, d.key.number};
    values << icmsValues(d) << d.customer << flag(d.cancelled) << d.personType << d.customerName << d.customerDocument
           << d.stateRegistration << d.customerState << d.branch << ReductionAndIpiValues(d) << d.accessKey;
    // No column names are given, so the thirty values must follow the table's own order: five up
    // to the number, nine from icmsValues, eight up to the branch, seven for reduction and IPI,
    // then the access key.
    c.exec(QStringLiteral("Insert into CTBSAIDA VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                          "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           values);
    saveItems(c, d);
}

void InsertExitDocument(Connection& c, const ExitDocument& d)
{
    Transaction tx(c);
    InsertExitDocumentRows(c, d);
    tx.commit();
}

void UpdateExitDocumentRows(Connection& c, const ExitDocument& d)
{
    CheckItemSituations(d.items);
    QVariantList values = {d.model.left(2), d.series};
    // The order differs from the insert: the cancelled flag precedes the customer, the access key
    // precedes the reduction, and the key values close the list for the WHERE clause. The key
    // itself is not in the SET list, so this cannot move a document to another date or number.
    values << icmsValues(d) << flag(d.cancelled) << d.customer << d.personType << d.customerName << d.customerDocument
           << d.stateRegistration << d.customerState << d.accessKey << ReductionAndIpiValues(d) << keyValues(d.key);
    c.exec(QStringLiteral("Update CTBSAIDA SET S_ESP=?, S_SER=?, S_VAL=?, S_CON=?, S_FIS=?, S_BDC=?, S_ALI=?, "
                          "S_IMD=?, S_ION=?, S_OUT=?, S_OBS=?, S_SIT=?, S_FOR=?, S_PES=?, S_DES=?, S_DOC1=?, "
                          "S_DOC2=?, S_EST=?, S_CHA=?, S_REB=?, I_BDC=?, I_ALI=?, I_IMC=?, I_ION=?, I_OUT=?, "
                          "I_REB=? WHERE S_EMP=? AND S_DAT=? AND S_NUM=?"),
           values);
    saveItems(c, d);
}

void UpdateExitDocument(Connection& c, const ExitDocument& d)
{
    Transaction tx(c);
    UpdateExitDocumentRows(c, d);
    tx.commit();
}

void DeleteExitDocumentRows(Connection& c, const ExitDocumentKey& key)
{
    c.exec(QStringLiteral("Delete from CTBSAIDA WHERE S_EMP=? AND S_DAT=? AND S_NUM=?"), keyValues(key));
    c.exec(QStringLiteral("DELETE FROM CTBSAIDA_ITEM WHERE X_EMP=? AND X_DAT=? AND X_NUM=?"), keyValues(key));
}

void DeleteExitDocument(Connection& c, const ExitDocumentKey& key)
{
    Transaction tx(c);
    DeleteExitDocumentRows(c, key);
    tx.commit();
}

} // namespace fiscal
