/*
 * Reads and writes the entries book: a header row in CTBENTRA, its items in CTBENTRA_ITEM and the
 * claims of integrated invoices in CTBENTRA_INTEGRADAS. The functions ending in Rows, like the
 * claim and copy functions, open no transaction and can be combined inside a caller's;
 * InsertEntryDocument, UpdateEntryDocument and DeleteEntryDocument wrap them in one. SQL
 * parameters are positional, so the value helpers and the statements must keep the same order.
 * Document numbers pass through EntryDocumentNumber before they are compared or stored.
 */
#include "fiscal/EntryDocuments.h"

#include "frame/Generic.h"
#include "schema/EntriesBookRows.h"

namespace fiscal {

namespace {

// Amounts as the edits hold them, rates with their four decimals.
QVariant amount(Currency v)
{
    return sqlMoney(v, 2);
}
QVariant rate(Currency v)
{
    return sqlMoney(v, 4);
}

// Company, date, supplier, number: the order of the four key conditions in each WHERE clause that
// uses this list, for headers and items alike.
QVariantList keyValues(const EntryDocumentKey& k)
{
    return {k.company, sqlDate(k.date), k.supplier, EntryDocumentNumber(k.number)};
}

// E_VAL to E_OBS, in the table's order.
QVariantList icmsValues(const EntryDocument& d)
{
    return {amount(d.value),
            d.account.trimmed(),
            d.cfop,
            amount(d.icmsBase),
            rate(d.icmsRate),
            amount(d.icmsCredited),
            amount(d.icmsExempt),
            amount(d.icmsOther),
            d.observations};
}

// Replaces all items of the document instead of comparing them, so removed items disappear and the
// rest are numbered from 1 without gaps. Between the delete and the last insert the set is
// incomplete, which is why callers need a transaction around it.
void saveItems(Connection& c, const EntryDocument& d)
{
    c.exec(QStringLiteral("DELETE FROM CTBENTRA_ITEM WHERE X_EMP=? AND X_DAT=? AND X_FOR=? AND X_NUM=?"),
           keyValues(d.key));
    for (qsizetype i = 0; i < d.items.size(); ++i) {
        QVariantList values = keyValues(d.key);
        // Four key values and eleven item values fill the fifteen placeholders. The item's
        // description is not among them.
        values << BookItemValues(d.items.at(i), static_cast<int>(i + 1));
        c.exec(QStringLiteral("INSERT INTO CTBENTRA_ITEM VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               values);
    }
}

} // namespace

// The one place where a number gets its stored form of width 10. A query that used the typed text
// directly could miss the row.
QString EntryDocumentNumber(const QString& typed)
{
    return PadRightCut(typed, 10);
}

std::optional<Supplier> FindSupplier(Connection& c, const QString& code)
{
    Query q = c.query(QStringLiteral("Select * from ESTFORNE NOHOLDLOCK WHERE F_CO=?"), {code});
    if (!q.next())
        return std::nullopt;
    return Supplier {q.text(QStringLiteral("F_NO")),
                     q.text(QStringLiteral("F_CG")),
                     q.text(QStringLiteral("F_IE")),
                     q.text(QStringLiteral("F_UF"))};
}

QList<EntryDocumentRow>
ListEntryDocuments(Connection& c, const QString& company, const QDate& date, const QString& supplier)
{
    // The supplier filter is optional; a blank one lists the whole day. Its condition and its
    // value are appended together, after company and date, to keep placeholders and values in
    // step.
    QString sql = QStringLiteral("SELECT * FROM CTBENTRA,ESTFORNE WHERE E_EMP=? AND E_DAT=?");
    QVariantList values = {company, sqlDate(date)};
    if (!supplier.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND E_FOR=?");
        values << supplier;
    }
    // This is an inner join, so an entry whose supplier is not in ESTFORNE does not appear in the
    // list.
    sql += QStringLiteral(" AND F_CO=E_FOR ORDER BY E_EMP,E_DAT,E_FOR,E_NUM");
    QList<EntryDocumentRow> rows;
    Query q = c.query(sql, values);
    while (q.next())
        rows.append({q.text(QStringLiteral("E_NUM")),
                     q.text(QStringLiteral("E_FOR")),
                     q.text(QStringLiteral("F_NO")),
                     q.money(QStringLiteral("E_VAL"))});
    return rows;
}

// The UPDATE sets E_DOC to itself, so it touches the header row without altering its content. It
// and the two SELECTs take the same four key values in the same order.
registers::RecordReads EntryDocumentRecord(const EntryDocumentKey& key)
{
    return {QStringLiteral("UPDATE CTBENTRA SET E_DOC=E_DOC WHERE E_EMP=? AND E_DAT=? AND E_FOR=? AND E_NUM=?"),
            {QStringLiteral("SELECT * FROM CTBENTRA WHERE E_EMP=? AND E_DAT=? AND E_FOR=? AND E_NUM=?"),
             QStringLiteral("SELECT * FROM CTBENTRA_ITEM WHERE X_EMP=? AND X_DAT=? AND X_FOR=? AND X_NUM=?")},
            keyValues(key)};
}

std::optional<EntryDocument> LoadEntryDocument(Connection& c, const EntryDocumentKey& key)
{
    Query q = c.query(QStringLiteral("Select * from CTBENTRA NOHOLDLOCK where E_EMP=? AND E_DAT=? AND E_FOR=? AND "
                                     "E_NUM=?"),
                      keyValues(key));
    // A row whose first column is empty counts as not found, just like no row at all.
    if (!q.next() || q.text(0).isEmpty())
        return std::nullopt;
    EntryDocument d;
    d.key = key;
    d.key.number = EntryDocumentNumber(key.number);
    d.model = q.text(QStringLiteral("E_ESP")).trimmed();
    d.series = q.text(QStringLiteral("E_SER"));
    d.supplierState = q.text(QStringLiteral("E_EST"));
    d.value = q.money(QStringLiteral("E_VAL"));
    d.account = q.text(QStringLiteral("E_CON")).trimmed();
    d.cfop = q.text(QStringLiteral("E_FIS"));
    d.icmsBase = q.money(QStringLiteral("E_BDC"));
    d.icmsRate = q.money(QStringLiteral("E_ALI"));
    d.icmsCredited = q.money(QStringLiteral("E_IMC"));
    d.icmsExempt = q.money(QStringLiteral("E_ION"));
    d.icmsOther = q.money(QStringLiteral("E_OUT"));
    d.observations = q.text(QStringLiteral("E_OBS"));
    d.cancelled = q.text(QStringLiteral("E_SIT")) == QLatin1String("S");
    // Read by position, counted from 0. InsertEntryBookRow puts 7 leading values, 9 from
    // icmsValues, then year, month, journal number and cancelled flag before the branch, which
    // makes 20 and places the branch at index 20.
    d.branch = q.text(20);
    ReadReductionAndIpi(q, QStringLiteral("E_REB"), d);

    Query items = c.query(QStringLiteral("SELECT * FROM CTBENTRA_ITEM NOHOLDLOCK WHERE X_EMP=? AND X_DAT=? AND "
                                         "X_FOR=? AND X_NUM=? ORDER BY X_EMP,X_DAT,X_FOR,X_NUM,X_SEQ"),
                          keyValues(key));
    // The query sorts by X_SEQ, so the list comes back in the order in which saveItems numbered
    // it.
    while (items.next())
        d.items.append(ReadBookItem(items));
    return d;
}

void InsertEntryBookRow(Connection& c, const EntryDocument& d, const QString& journalNumber)
{
    // The header's columns in the table's order; the key's supplier stands sixth, not third.
    QVariantList values = {d.key.company,
                           sqlDate(d.key.date),
                           d.model.left(2),
                           d.series,
                           EntryDocumentNumber(d.key.number),
                           d.key.supplier,
                           d.supplierState};
    // The INSERT names no columns, so the count must match the table: 7 + 9 + 3 + 1 + 1 + 7 = 28
    // values. Year and month are derived from the key's date and cannot disagree with it.
    values << icmsValues(d) << d.key.date.year() << d.key.date.month() << journalNumber
           << (d.cancelled ? QStringLiteral("S") : QStringLiteral("N")) << d.branch << ReductionAndIpiValues(d);
    c.exec(QStringLiteral("INSERT INTO CTBENTRA VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                          "?, ?, ?, ?, ?, ?, ?, ?)"),
           values);
}

// Writes the header alone, without items, under the given journal number, and then signs it.
// UpdateEntryDocumentRows releases the row again once a user saves it.
void InsertIntegratedEntryRow(Connection& c, const EntryDocument& d, const QString& journalNumber)
{
    InsertEntryBookRow(c, d, journalNumber);
    schema::SignIntegratedEntry(
        c, d.key.company, d.key.date, d.key.supplier, EntryDocumentNumber(d.key.number), journalNumber);
}

void InsertEntryDocumentRows(Connection& c, const EntryDocument& d)
{
    // Checked before the first statement, so an item without a situation throws with nothing
    // written. The header then gets kNoJournalDocument, which is how FindInvoiceBookRows and
    // DeleteCopiedEntryRows tell such rows from journal ones.
    CheckItemSituations(d.items);
    InsertEntryBookRow(c, d, kNoJournalDocument);
    saveItems(c, d);
}

void InsertEntryDocument(Connection& c, const EntryDocument& d)
{
    Transaction tx(c);
    InsertEntryDocumentRows(c, d);
    // Reached only when header and items have both been written without an exception.
    tx.commit();
}

void UpdateEntryDocumentRows(Connection& c, const EntryDocument& d)
{
    CheckItemSituations(d.items);
    // Twenty new values come first and the four key values last, as in the statement. Year, month,
    // journal number and branch are not in the SET list and keep what the row has. The key only
    // finds the row, so a document cannot be moved to another date or number this way.
    QVariantList values = {d.model.left(2), d.series, d.supplierState};
    values << icmsValues(d) << (d.cancelled ? QStringLiteral("S") : QStringLiteral("N")) << ReductionAndIpiValues(d);
    values << keyValues(d.key);
    c.exec(QStringLiteral("Update CTBENTRA SET E_ESP=?, E_SER=?, E_EST=?, E_VAL=?, E_CON=?, E_FIS=?, E_BDC=?, "
                          "E_ALI=?, E_IMC=?, E_ION=?, E_OUT=?, E_OBS=?, E_SIT=?, E_REB=?, I_BDC=?, I_ALI=?, I_IMC=?, "
                          "I_ION=?, I_OUT=?, I_REB=? where E_EMP=? AND E_DAT=? AND E_FOR=? AND E_NUM=?"),
           values);
    saveItems(c, d);
    // Saved by the user: no integration's own row any more, whatever it holds.
    schema::ReleaseIntegratedEntry(c, d.key.company, d.key.date, d.key.supplier, EntryDocumentNumber(d.key.number));
}

void UpdateEntryDocument(Connection& c, const EntryDocument& d)
{
    Transaction tx(c);
    UpdateEntryDocumentRows(c, d);
    tx.commit();
}

// Removes header, items and the claims of the key together, so that a later document under the
// same key does not inherit any of them.
void DeleteEntryDocumentRows(Connection& c, const EntryDocumentKey& key)
{
    c.exec(QStringLiteral("Delete from CTBENTRA where E_EMP=? AND E_DAT=? AND E_FOR=? AND E_NUM=?"), keyValues(key));
    c.exec(QStringLiteral("DELETE FROM CTBENTRA_ITEM WHERE X_EMP=? AND X_DAT=? AND X_FOR=? AND X_NUM=?"),
           keyValues(key));
    schema::DeleteClaimsOfKey(c, key.company, key.date, key.supplier, EntryDocumentNumber(key.number));
}

QList<InvoiceBookRow>
FindInvoiceBookRows(Connection& c, const QString& company, const QString& supplier, const QString& number)
{
    QList<InvoiceBookRow> rows;
    for (const schema::EntriesBookRow& r : schema::EntriesBookRowsOfInvoice(c, company, supplier, number)) {
        // Both flags require a row without a journal number, and own takes precedence: a copy that
        // is own and claimed gets true and false, one that is just claimed gets false and true.
        // Any other row gets false for both.
        const bool copy = r.journalNumber == kNoJournalDocument;
        rows.append({r.date, r.journalNumber, copy && r.own, copy && r.claimed && !r.own});
    }
    return rows;
}

int DeleteCopiedEntryRows(Connection& c, const EntryDocumentKey& key)
{
    const QString number = EntryDocumentNumber(key.number);
    // Locked first, then judged: no other desk's save of the row slips in between.
    schema::LockEntriesBookKey(c, key.company, key.date, key.supplier, number);
    QList<schema::EntriesBookRow> rows;
    // The lookup goes by invoice and may return other dates, so only rows of the key's own date
    // are kept for the decision.
    for (const schema::EntriesBookRow& r : schema::EntriesBookRowsOfInvoice(c, key.company, key.supplier, number)) {
        if (r.date == key.date)
            rows.append(r);
    }
    // The copy's own row is alone under its key; anything else there is the user's.
    if (rows.size() != 1 || !rows.first().own || rows.first().journalNumber != kNoJournalDocument)
        return 0;
    return schema::DeleteOwnEntriesBookRow(c, key.company, rows.first());
}

// Reserves an invoice for one integrated entry. An empty result means that the claim now belongs
// to this document; a date is that of the entry already holding it. No row is written to CTBENTRA
// here.
std::optional<QDate> ClaimIntegratedEntry(Connection& c, const EntryDocument& d, const QString& journalNumber)
{
    const QVariantList invoice = {d.key.company, d.key.supplier, EntryDocumentNumber(d.key.number)};
    const QVariantList row = {sqlDate(d.key.date), d.key.date.year(), d.key.date.month(), journalNumber, d.branch};
    try {
        c.exec(QStringLiteral("INSERT INTO CTBENTRA_INTEGRADAS (E_EMP, E_FOR, E_NUM, E_DAT, E_ANO, E_MES, E_DOC, "
                              "E_FIL) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               invoice + row);
        schema::DropInvoiceSignature(c, d.key.company, d.key.supplier, EntryDocumentNumber(d.key.number));
        return std::nullopt;
    } catch (const EZSQLException& e) {
        // A duplicate key just means that the invoice was claimed before, which the UPDATE below
        // settles. Other database errors go on to the caller.
        if (e.kind() != DatabaseErrorKind::DuplicateKey)
            throw;
    }
    // Takes over a claim whose entry is gone: it succeeds only if no CTBENTRA row matches the
    // claim's date and journal number. Test and change are one statement, so the claim is not
    // judged on an earlier read. The values are row then invoice, the reverse of the INSERT.
    const int taken =
        c.exec(QStringLiteral("UPDATE CTBENTRA_INTEGRADAS SET E_DAT=?, E_ANO=?, E_MES=?, E_DOC=?, E_FIL=? "
                              "WHERE E_EMP=? AND E_FOR=? AND E_NUM=? AND NOT EXISTS (SELECT 1 FROM "
                              "CTBENTRA B WHERE B.E_EMP=CTBENTRA_INTEGRADAS.E_EMP AND "
                              "B.E_FOR=CTBENTRA_INTEGRADAS.E_FOR AND B.E_NUM=CTBENTRA_INTEGRADAS.E_NUM "
                              "AND B.E_DAT=CTBENTRA_INTEGRADAS.E_DAT AND "
                              "B.E_DOC=CTBENTRA_INTEGRADAS.E_DOC)"),
               row + invoice);
    if (taken == 1) {
        schema::DropInvoiceSignature(c, d.key.company, d.key.supplier, EntryDocumentNumber(d.key.number));
        return std::nullopt;
    }
    return Query::asDate(c.scalar(
        QStringLiteral("SELECT E_DAT FROM CTBENTRA_INTEGRADAS WHERE E_EMP=? AND E_FOR=? AND E_NUM=?"), invoice));
}

void DeleteEntryDocument(Connection& c, const EntryDocumentKey& key)
{
    Transaction tx(c);
    DeleteEntryDocumentRows(c, key);
    tx.commit();
}

} // namespace fiscal
