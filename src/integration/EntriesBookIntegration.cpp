/*
 * Finds incoming stock invoices, writes them to the entries book and prints them as a text
 * listing. The search sets aside invoices the book already holds and stores in the others how many
 * earlier rows a run may replace. The write uses that count to detect changes made since the
 * search, and refuses the whole run when it differs. Search, write and listing share no state
 * here: the caller passes the invoices on. The listing reads nothing from the database, so it
 * shows what it is given, written or not.
 */
#include "integration/EntriesBookIntegration.h"

#include "fiscal/EntryDocuments.h"
#include "frame/Generic.h"

#include <QStringList>

#include <algorithm>

namespace integration {

namespace {

const QString kDashes(80, QLatin1Char('-'));
const QString kFormFeed(1, QChar(12));
const QString kTitle = QStringLiteral("INTEGRACAO ENTRADAS DE NF => LIVRO DE ENTRADA");
const QString kColumnTitles =
    QStringLiteral("CONTA DESCRICAO                              HISTORICO                   VALOR N");

// Pads to four digits, so page 7 prints as 0007; a longer number is kept whole.
QString pageNumber(int page)
{
    return QString::number(page).rightJustified(4, QLatin1Char('0'));
}

// Any row of the invoice, whatever its date and writer.
bool inTheBook(Connection& c, const QString& company, const QString& supplier, const QString& number)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM CTBENTRA WHERE E_EMP = ? AND E_FOR = ? AND E_NUM = ?"),
                    {company, supplier, fiscal::EntryDocumentNumber(number.trimmed())})
               .toLongLong() > 0;
}

QString bookedMeanwhile(const EntriesBookInvoice& i)
{
    return QStringLiteral("A NF %1 do fornecedor %2 foi lançada no Livro de Entradas depois do Procurar (em outra "
                          "estação). Nada foi gravado: limpe a tela e repita a pesquisa.")
        .arg(i.number.trimmed(), i.supplier.trimmed());
}

QString changedMeanwhile(const EntriesBookInvoice& i)
{
    return QStringLiteral("A NF %1 do fornecedor %2 mudou no Livro de Entradas depois do Procurar (em outra "
                          "estação). Nada foi gravado: limpe a tela e repita a pesquisa.")
        .arg(i.number.trimmed(), i.supplier.trimmed());
}

QString heldLine(const EntriesBookHeldInvoice& h)
{
    QString by;
    // The first matching case wins: a journal number outranks the copy's flags, and corrected is
    // tested before copied so that a row with both flags is reported as altered.
    if (h.journalNumber != fiscal::kNoJournalDocument)
        by = QStringLiteral("integrada no documento Nº %1").arg(h.journalNumber);
    else if (h.corrected)
        by = QStringLiteral("copiada do estoque e alterada no livro");
    else if (h.copied)
        by = QStringLiteral("copiada do estoque");
    else
        by = QStringLiteral("digitada ou importada no livro");
    return QStringLiteral("NF %1 do fornecedor %2, data %3: %4")
        .arg(h.number.trimmed(), h.supplier.trimmed(), h.date.toString(QStringLiteral("dd/MM/yyyy")), by);
}

} // namespace

QString EntriesBookInvoice::history() const
{
    return number + QLatin1Char(' ') + description;
}

EntriesBookSelection ReadEntriesBookInvoices(Connection& c, const EntriesBookSearch& s)
{
    QList<EntriesBookInvoice> invoices;
    {
        // The result is read into a list and the query ends with this block, before the loop below
        // looks up the book rows of each invoice on the same connection.
        Query q =
            c.query(QStringLiteral("SELECT D_FOR, D_DOC, D_SER, D_ICM, D_VAL, D_CFOP, F_UF, F_CC, C_DE, C_CL "
                                   "FROM ESTENTRA, ESTFORNE, CTBCONTA WHERE F_CO = D_FOR AND C_PC = ? AND C_CO = F_CC "
                                   "AND D_EMP = ? AND D_ALM = ? AND D_EMI >= ? AND D_EMI <= ? AND D_TIP = '0'"),
                    {s.plan, s.company, s.warehouse, sqlDate(s.from), sqlDate(s.to)});
        while (q.next()) {
            EntriesBookInvoice i;
            i.account = q.text(QStringLiteral("F_CC"));
            i.description = q.text(QStringLiteral("C_DE"));
            i.classifier = q.text(QStringLiteral("C_CL"));
            i.value = q.money(QStringLiteral("D_VAL"));
            // Without the blanks a CHAR column is padded with, as every server reads it.
            i.number = q.text(QStringLiteral("D_DOC"));
            while (i.number.endsWith(QLatin1Char(' ')))
                i.number.chop(1);
            i.supplier = q.text(QStringLiteral("D_FOR"));
            i.series = q.text(QStringLiteral("D_SER"));
            i.state = q.text(QStringLiteral("F_UF")).left(2);
            i.rate = q.money(QStringLiteral("D_ICM"));
            i.cfop = q.text(QStringLiteral("D_CFOP"));
            invoices.append(i);
        }
    }
    EntriesBookSelection selection;
    for (EntriesBookInvoice& i : invoices) {
        const QList<fiscal::InvoiceBookRow> rows =
            fiscal::FindInvoiceBookRows(c, s.company, i.supplier, i.number.trimmed());
        // A row holds the invoice unless the copy wrote it for this recording date. With a
        // recording date of 31/03, a copied row of 31/03 is replaceable, while a copied row of
        // 28/02 or a typed row of 31/03 holds the invoice.
        const auto holder = std::find_if(rows.begin(), rows.end(), [&](const fiscal::InvoiceBookRow& r) {
            return !r.copied || r.date != s.recordingDate;
        });
        if (holder != rows.end()) {
            selection.held.append(
                {i.number, i.supplier, holder->date, holder->journalNumber, holder->copied, holder->corrected});
            continue;
        }
        // Here each row found is the copy's own for the recording date, and zero means a first
        // copy. WriteEntriesBookRows must delete exactly this many.
        i.replacedRows = int(rows.size());
        selection.invoices.append(i);
    }
    return selection;
}

QString EntriesBookHeldMessage(const QList<EntriesBookHeldInvoice>& held)
{
    if (held.isEmpty())
        return {};
    QStringList lines {QStringLiteral("Estas NFs já estão no Livro de Entradas e ficaram fora da integração:")};
    for (const EntriesBookHeldInvoice& h : held)
        lines << heldLine(h);
    return lines.join(QStringLiteral("\r\n"));
}

EntriesBookIcms EntriesBookIcmsOf(Currency value, Currency rate)
{
    EntriesBookIcms icms;
    if (rate == Currency::fromUnits(18))
        icms.base = value;
    if (value > Currency() && rate > Currency())
        icms.amount = MultiplyRounded(value, rate, 100);
    if (!(rate > Currency()))
        icms.exempt = value;
    return icms;
}

QString WriteEntriesBookRows(Connection& c, const EntriesBookRun& run, const QList<EntriesBookInvoice>& invoices)
{
    // The early returns in the loop skip the commit, so one refused invoice also undoes the rows
    // already written for those before it.
    Transaction tx(c);
    for (const EntriesBookInvoice& i : invoices) {
        // The key must be complete before the delete, which finds the old rows by it, and the
        // whole document before the claim and the insert that take it.
        fiscal::EntryDocument d;
        d.key.company = run.company;
        d.key.date = run.date;
        d.key.supplier = i.supplier;
        d.key.number = fiscal::EntryDocumentNumber(i.number);
        d.model = run.model.left(2);
        d.series = i.series;
        d.supplierState = i.state;
        d.value = i.value;
        d.account = i.account;
        d.cfop = PadRightCut(i.cfop, 4);
        const EntriesBookIcms icms = EntriesBookIcmsOf(i.value, i.rate);
        d.icmsBase = icms.base;
        d.icmsRate = i.rate;
        d.icmsCredited = icms.amount;
        d.icmsExempt = icms.exempt;
        d.branch = run.branch;
        // Only the copy's own rows go, decided by the delete itself, and exactly as many as the
        // search found: another count means another desk changed them since.
        if (fiscal::DeleteCopiedEntryRows(c, d.key) != i.replacedRows)
            return changedMeanwhile(i);
        // What still holds the invoice came after the search: a posting's or a typed row.
        if (inTheBook(c, run.company, i.supplier, i.number))
            return bookedMeanwhile(i);
        // A desk whose run has not committed yet was not seen by the read; its claim refuses this one.
        if (fiscal::ClaimIntegratedEntry(c, d, fiscal::kNoJournalDocument))
            return bookedMeanwhile(i);
        // Comes last, once the old rows are gone, no other row holds the invoice and the claim is
        // taken; inserted earlier, the row would itself be counted by inTheBook.
        fiscal::InsertIntegratedEntryRow(c, d, fiscal::kNoJournalDocument);
    }
    tx.commit();
    return {};
}

QString WriteEntriesBookListing(const TextReportParams& params,
                                const QList<EntriesBookInvoice>& invoices,
                                const EntriesBookListingInfo& info)
{
    const QString today = params.today.toString(QStringLiteral("dd/MM/yyyy"));
    TextReportLayout layout;
    layout.extension = kEntriesBookListingExtension;
    layout.linesBeforeDetail = 5;
    layout.pageBreaks = TextReportLayout::PageBreaks::Report;
    const QString title = PadRightCut(kTitle, 72) + QStringLiteral("Pag ");
    // Captures locals and parameters by reference, which holds because the writer using it ends
    // within this function.
    layout.header = [&](int page) -> QStringList {
        // Page one prints the date beside CONTABILIDADE; later pages put it beside the company
        // name, with the time below. The cuts at 80, and at 70 plus a ten-character date, keep
        // that line within 80 columns however long the company name is.
        if (page == 1)
            return {params.printerCodes,
                    (params.companyName + QString(24, QLatin1Char(' ')) + QStringLiteral("VALMORA SOFTWARE")).left(80),
                    PadRightCut(QStringLiteral("CONTABILIDADE"), 70) + today,
                    title + pageNumber(page),
                    kColumnTitles,
                    kDashes};
        return {params.printerCodes,
                (params.companyName + QString(30, QLatin1Char(' '))).left(70) + today,
                PadRightCut(QStringLiteral("CONTABILIDADE"), 72) + info.now.toString(QStringLiteral("hh:mm:ss")),
                title + pageNumber(page),
                kColumnTitles,
                kDashes};
    };
    // A copy, because this listing sets its own page length and markers whatever the caller
    // passed.
    TextReportParams p = params;
    p.pageLength = kEntriesBookPageLines;
    p.pageBreakMarker = kFormFeed;
    p.printerMode.clear(); // the footer ends with its own form-feed line

    TextReportWriter writer(p, layout);
    writer.begin();
    Currency total;
    for (const EntriesBookInvoice& i : invoices) {
        // Tested before a row is written, so a page opens only when a row follows.
        if (writer.pageIsFull())
            writer.newPage();
        writer.writeLine(i.account + QStringLiteral("  ") + PadRightCut(i.description, 30) + QLatin1Char(' ') +
                         PadRightCut(i.history(), 28) + QLatin1Char(' ') + FormatMoneyPlain(i.value, 12) +
                         QStringLiteral(" C"));
        total += i.value;
    }
    // Runs for an empty list too, which gives a header and a total of zero.
    for (const QString& line :
         {kDashes,
          QStringLiteral("DATA DE LANCAMENTO...: ") + info.recordingDate,
          QStringLiteral("PERIODO DE APURACAO..: ") + info.from + QStringLiteral(" ate ") + info.to,
          QStringLiteral(" "),
          QStringLiteral("TOTAL................: ") + FormatMoneyGrouped(total, 12),
          kFormFeed})
        writer.writeLine(line);
    writer.finish();
    return writer.path();
}

} // namespace integration
