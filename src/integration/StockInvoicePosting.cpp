/*
 * Carries out the writes that stock invoices need beyond the journal document itself, and keeps
 * the work table behind the printed preview. Marking an invoice flips its pending flag and links
 * it to the document; the entries-book step adds one book row for a supplier line after checking
 * that the book does not hold the invoice yet. These steps open no transaction here and report a
 * taken invoice by throwing, so they rely on the caller's posting transaction to undo earlier
 * writes. Filling the work table is different: it opens its own two transactions and must run
 * outside any other.
 */
#include "integration/StockInvoicePosting.h"

#include "fiscal/EntryDocuments.h"
#include "frame/Generic.h"
#include "integration/StockInvoicePreview.h"

namespace integration {

void MarkStockInvoice(Connection& c, const SourceKey& k, const LinkedDocument& d)
{
    // The condition on the old flag value makes the update itself the test: once another desk has
    // posted the invoice, no row matches. The number is padded to ten characters to match the
    // stored form. The link is inserted only afterwards, so an invoice already taken gets no
    // second link.
    SetPendingFlag(c,
                   QStringLiteral("UPDATE ESTENTRA SET D_INTEG = 'S' WHERE D_EMP = ? AND D_ALM = ? AND D_TIP = ? AND "
                                  "D_FOR = ? AND D_DOC = ? AND D_INTEG = 'N'"),
                   {k.company, k.warehouse, k.type, k.supplier, PadRightCut(k.document.trimmed(), 10)},
                   k);
    InsertSourceLink(c, k, d);
}

namespace {

QString inTheBookMessage(const QString& number, const QString& supplier, const QDate& date)
{
    return QStringLiteral("A NF %1 do fornecedor %2 já está no Livro de Entradas (data %3). Nada foi gravado: "
                          "retire-a do livro, ou integre sem o Livro de Entradas.")
        .arg(number, supplier.trimmed(), date.toString(QStringLiteral("dd/MM/yyyy")));
}

} // namespace

void WriteStockEntriesBookRow(Connection& c,
                              const PreviewRow& row,
                              const LinkedDocument& d,
                              const StockEntriesBook& book)
{
    // Only the supplier's line stands for the invoice in the book; its ICMS lines would declare it twice.
    if (row.kind != StockSupplierLine || row.side != QLatin1String("C") ||
        row.cells.value(stockcol::MaterialOrService).trimmed() == QLatin1String("1"))
        return;
    // The supplier code is used as it came, while the number is trimmed here and put into the
    // book's form by EntryDocumentNumber for the search.
    const QString supplier = row.cells.value(stockcol::Supplier);
    const QString number = row.cells.value(stockcol::Number).trimmed();
    // Typed, imported or copied into the book before: a second row would declare it twice.
    Query held = c.query(QStringLiteral("SELECT E_DAT FROM CTBENTRA WHERE E_EMP = ? AND E_FOR = ? AND E_NUM = ?"),
                         {d.company, supplier, fiscal::EntryDocumentNumber(number)});
    if (held.next())
        throw SourceTakenError(inTheBookMessage(number, supplier, held.date(0)));
    const Currency amount = row.amount.roundedToCents();
    // A blank or unreadable rate cell counts as zero, which leaves the credited ICMS unset below.
    const Currency rate = ReadAmountCell(row.cells.value(stockcol::Rate)).value_or(Currency());
    fiscal::EntryDocument e;
    e.key.company = d.company;
    e.key.date = d.date;
    e.key.supplier = supplier;
    e.key.number = number;
    e.model = book.model.left(2);
    e.series = row.cells.value(stockcol::Series);
    e.supplierState = row.cells.value(stockcol::State);
    e.value = amount;
    e.account = row.account.trimmed();
    e.cfop = row.cells.value(stockcol::Cfop);
    e.icmsRate = rate;
    // An amount of 250.00 at a rate of 12.00 gives 250.00 x 12.00 / 100 = 30.00.
    if (amount > Currency() && rate > Currency())
        e.icmsCredited = MultiplyRounded(amount, rate, 100);
    if (book.valueInOther)
        e.icmsOther = amount;
    e.branch = d.branch;
    // Another desk's copy or posting not yet committed when the book was read holds the claim.
    if (const std::optional<QDate> holder = fiscal::ClaimIntegratedEntry(c, e, d.number))
        throw SourceTakenError(inTheBookMessage(number, supplier, *holder));
    // Reached only when the claim returned no holder. The claim must come first, because the
    // search above cannot see rows another desk has not committed yet.
    fiscal::InsertIntegratedEntryRow(c, e, d.number);
}

void FillStockWorkTable(Connection& c, const QString& type, const StockWorkDocument& d, const QList<PreviewRow>& rows)
{
    {
        // Committed on its own, so if an insert below fails the set of this type is left empty,
        // not restored to its former rows.
        Transaction tx(c);
        c.exec(QStringLiteral("DELETE FROM CTB_INT_NF WHERE IN_EMP = ? AND IN_TIP = ?"), {d.company, type});
        tx.commit();
    }
    Transaction tx(c);
    // The stored sequence is the row's position in the preview, not a running count: if the third
    // of four rows has no account, the sequences written are 1, 2 and 4.
    for (int i = 0; i < rows.size(); ++i) {
        const PreviewRow& r = rows[i];
        if (r.account.trimmed().isEmpty())
            continue;
        // The history as posted: what the journal keeps of it.
        c.exec(QStringLiteral("INSERT INTO CTB_INT_NF VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {d.company,
                type,
                sqlDate(d.date),
                sqlDate(d.from),
                sqlDate(d.to),
                d.number,
                d.batch,
                r.account.trimmed(),
                r.description.trimmed(),
                r.history.left(180).trimmed(),
                sqlMoney(r.amount),
                r.side,
                i + 1});
    }
    tx.commit();
}

// Only the current preview is sorted by sequence. Amounts are rounded to cents here because
// FillStockWorkTable stores them as they stand in the rows. The values fill StockWorkRow by
// position, so the column list and the struct must change together.
QList<StockWorkRow> ReadStockWorkTable(Connection& c, const QString& company, const QString& type)
{
    QString sql = QStringLiteral("SELECT IN_DAT, IN_PE1, IN_PE2, IN_DOC, IN_LOT, IN_CON, IN_DES, IN_HIS, IN_VLR, "
                                 "IN_D_C, IN_SEQ FROM CTB_INT_NF WHERE IN_EMP = ? AND IN_TIP = ?");
    if (type == kStockWorkCurrent)
        sql += QStringLiteral(" ORDER BY IN_SEQ");
    Query q = c.query(sql, {company, type});
    QList<StockWorkRow> rows;
    while (q.next())
        rows.append({q.date(0),
                     q.date(1),
                     q.date(2),
                     q.text(3),
                     q.text(4),
                     q.text(5),
                     q.text(6),
                     q.text(7),
                     q.money(8).roundedToCents(),
                     q.text(9),
                     static_cast<int>(q.integer(10))});
    return rows;
}

} // namespace integration
