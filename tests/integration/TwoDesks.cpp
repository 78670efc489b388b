/*
 * Prepares January books and runs previews and postings on whichever connection it is given, so
 * that two desks can work on the same database. Payables and stock invoices each have a function
 * that inserts the data, one that builds a preview and one that posts it; a preview can be held
 * while the other desk posts. The snapshot and listing functions turn the resulting tables into
 * texts for comparison. The last function stages the race itself, with one desk holding a
 * transaction open while another runs in a thread until it has to wait.
 */
#include "TwoDesks.h"

#include "PayablesBooks.h"
#include "StockInvoiceBooks.h"

#include "fiscal/EntryDocuments.h"
#include "frame/Generic.h"
#include "integration/EntriesBookIntegration.h"
#include "integration/PayablesPreview.h"
#include "integration/StockInvoicePosting.h"
#include "integration/StockInvoicePreview.h"

#include "support/Builders.h"

#include <QSet>
#include <QThread>

#include <thread>

namespace testintegration {

namespace {

// Serves both as document date and as the last day of the invoice searches.
const QDate kEndOfJanuary(2024, 1, 31);

// Preview and posting of the payables both build their document here with the same batch, plan and
// mask; the two calls have to stay in step.
integration::PreviewDocument januaryDocument(const QString& batch, const QString& plan, const QString& mask)
{
    return {QStringLiteral("001"), QStringLiteral("000"), kEndOfJanuary, QStringLiteral("001"), batch, plan, mask};
}

} // namespace

// Compares counts, marks and totals, not contents: one row replaced by another leaves the snapshot
// equal. Each text begins with its query, so a failed comparison names the figure that moved.
QStringList booksSnapshot(Connection& c)
{
    QStringList figures;
    for (const char* sql : {"SELECT COUNT(*) FROM CTBDOCUM",
                            "SELECT COUNT(*) FROM CTBLANC2",
                            "SELECT COUNT(*) FROM CTBDOCUM_INTEGRADOS",
                            "SELECT COUNT(*) FROM CTBENTRA",
                            "SELECT COUNT(*) FROM CPGCAIXA WHERE M_INTEG = 'S'",
                            "SELECT COUNT(*) FROM CPGTRANS WHERE T_INTEG = 'S'",
                            "SELECT COUNT(*) FROM CPGDOCUM WHERE D_INTEG_PROV = 'S'",
                            "SELECT COUNT(*) FROM CPGDOCUM WHERE D_INTEG_PAGT = 'S'",
                            "SELECT COUNT(*) FROM ESTENTRA WHERE D_INTEG = 'S'",
                            "SELECT C_ULT FROM CTBPARA2 WHERE C_COD = '001'"})
        figures << QString::fromLatin1(sql) + QStringLiteral(": ") + c.scalar(QString::fromLatin1(sql)).toString();
    // A SUM without GROUP BY returns one row even when nothing matches, so the balances line does
    // not depend on there being balances.
    Query q = c.query(QStringLiteral("SELECT SUM(S_DEB01), SUM(S_CRE01) FROM CTBSALD2 WHERE S_EMP = '001'"));
    if (q.next())
        figures << QStringLiteral("balances: ") + FormatMoneyPlain(q.money(0), 0) + QLatin1Char(' ') +
                FormatMoneyPlain(q.money(1), 0);
    return figures;
}

void insertTwoDeskPayables(Connection& c)
{
    // The books come first, then five sources of different kinds: two cash movements, a transfer
    // and two instalments.
    buildPayablesBooks(c);
    insertCashMovement(c, usualReceipt());
    insertTransfer(c, usualTransfer());
    insertInstalment(c, usualProvision());
    insertInstalment(c, usualPayment());
    insertCashMovement(c, usualFee(QStringLiteral("PG-1")));
}

// The caller chooses the period, while the document date stays at the end of January. Messages
// from the builder are dropped by the empty callback.
integration::Preview previewPayables(Connection& c, const QDate& from, const QDate& to)
{
    integration::PayablesRequest r;
    r.document = januaryDocument(QStringLiteral("CP"), CashBooks::kPlan, QStringLiteral("9.9.9.99.99.999"));
    r.from = from;
    r.to = to;
    r.stockWarehouse = QStringLiteral("001");
    r.formPlan = CashBooks::kPlan;
    r.financeCompany = QStringLiteral("001");
    return integration::BuildPayablesPreview(c, r, [](const QString&) {});
}

// Posts the rows exactly as previewed, without reading the sources again. A preview taken before
// the other desk posted can thus be passed in when it is already out of date.
journal::PostingResult postPayables(Connection& c, const integration::Preview& preview)
{
    return integration::PostPreview(
        c,
        januaryDocument(QStringLiteral("CP"), CashBooks::kPlan, QStringLiteral("9.9.9.99.99.999")),
        preview.rows,
        integration::PayablesVariant(),
        integration::MarkPayablesSource);
}

// Several rows can come from one source; each key is kept once, in the order first met.
QList<integration::SourceKey> sourcesOf(const integration::Preview& preview)
{
    QList<integration::SourceKey> keys;
    for (const integration::PreviewRow& row : preview.rows)
        for (const integration::SourceKey& key : row.sources)
            if (!keys.contains(key))
                keys.append(key);
    return keys;
}

// Counts the links of one source; a result of 2 would mean it was integrated twice.
int linksOf(Connection& c, const integration::SourceKey& k)
{
    // A null text is bound as NULL on SQLite; the links hold NULL there as well.
    const auto text = [](const QString& t) { return t.isNull() ? QStringLiteral("") : t; };
    // NULL = NULL is not true in SQL, so both sides are brought to an empty text. A link stored
    // with a NULL supplier is then still found by a key whose supplier is null.
    return c
        .scalar(QStringLiteral("SELECT COUNT(*) FROM CTBDOCUM_INTEGRADOS WHERE TABELAS = ? AND COALESCE(T_EMP, '') = ? "
                               "AND COALESCE(T_FOR, '') = ? AND COALESCE(T_DOC, '') = ? AND COALESCE(T_TIP, '') = ? "
                               "AND COALESCE(T_PAR, 0) = ?"),
                {k.table, text(k.company), text(k.supplier), text(k.document), text(k.type), k.instalment})
        .toInt();
}

void insertTwoDeskInvoices(Connection& c)
{
    buildStockInvoiceBooks(c);
    // The first three values are repeated by hand in the search of previewStockInvoices; change
    // them together.
    setStockParameters(c, QStringLiteral("S"), QStringLiteral("1"), QStringLiteral("E"), QStringLiteral("N"));
    for (const char* number : {"101", "102"}) {
        // Each invoice is worth 300 and has a single item for the same amount, so items and total
        // agree.
        const testsupport::StockInvoiceRow invoice = alfaInvoice(QString::fromLatin1(number), Currency::fromUnits(300));
        testsupport::insertStockInvoice(c, invoice);
        testsupport::insertStockInvoiceItem(
            c, invoice, QStringLiteral("M1"), Currency::fromUnits(1), Currency::fromUnits(300));
    }
    // Without a WHERE, this gives every supplier the account 2101, the one holdInvoicesInTheBook
    // also uses.
    c.exec(QStringLiteral("UPDATE ESTFORNE SET F_CC = '2101'"));
}

integration::Preview previewStockInvoices(Connection& c)
{
    integration::StockInvoiceSearch s;
    s.originCompany = QStringLiteral("001");
    s.warehouse = QStringLiteral("001");
    s.from = QDate(2024, 1, 1);
    s.to = kEndOfJanuary;
    s.plan = StockInvoiceBooks::kPlan;
    s.yearPlan = StockInvoiceBooks::kPlan;
    s.financeCompany = QStringLiteral("001");
    s.parameters.intl = QStringLiteral("S");
    s.parameters.livroe = QStringLiteral("1");
    s.parameters.grupo = QStringLiteral("E");
    s.cfop = QStringLiteral("1102");
    s.debitTemplate = QStringLiteral("NF [DOC]");
    s.creditTemplate = QStringLiteral("NF [DOC] [FOR]");
    return integration::BuildStockInvoicePreview(c, s).preview;
}

journal::PostingResult postStockInvoices(Connection& c, const integration::Preview& preview)
{
    return integration::PostPreview(
        c,
        januaryDocument(QStringLiteral("ES"), StockInvoiceBooks::kPlan, QStringLiteral("9.9.99.99.9999")),
        preview.rows,
        integration::StockInvoicesVariant(),
        integration::MarkStockInvoice,
        [](Connection& conn, const integration::PreviewRow& row, const integration::LinkedDocument& d) {
            // Writes through the connection handed over by PostPreview, so the book row goes
            // through the connection given to the callback.
            integration::WriteStockEntriesBookRow(conn, row, d, {QStringLiteral("01"), false});
        });
}

QString copyIntoEntriesBook(Connection& c, const QDate& date)
{
    // The same date goes into the search and the run, while the invoices are always looked for in
    // January.
    const integration::EntriesBookSearch search {
        QStringLiteral("001"), QStringLiteral("001"), QDate(2024, 1, 1), kEndOfJanuary, StockInvoiceBooks::kPlan, date};
    const integration::EntriesBookRun run {QStringLiteral("001"), QStringLiteral("000"), date, QStringLiteral("01")};
    return integration::WriteEntriesBookRows(c, run, integration::ReadEntriesBookInvoices(c, search).invoices);
}

// Opens a transaction and leaves it open on purpose: the caller has to commit it, for instance by
// passing this connection as the first one to commitOnceTheOtherDeskWaits. If a claim already
// exists it throws, also without ending the transaction.
void holdInvoicesInTheBook(Connection& c, const QDate& date, const QString& journal)
{
    c.startTransaction();
    for (const char* number : {"101", "102"}) {
        fiscal::EntryDocument d;
        d.key = {QStringLiteral("001"), date, StockInvoiceBooks::kAlfa, QString::fromLatin1(number)};
        d.model = QStringLiteral("01");
        d.value = Currency::fromUnits(300);
        d.account = QStringLiteral("2101");
        d.branch = QStringLiteral("000");
        // The claim comes before the book row, so a row is inserted only for an invoice this
        // connection has just claimed.
        if (fiscal::ClaimIntegratedEntry(c, d, journal))
            throw std::runtime_error("the invoice is claimed already");
        fiscal::InsertEntryBookRow(c, d, journal);
    }
}

namespace {

QStringList bookTexts(Connection& c, const QString& table)
{
    // Sorted by number and date, so the comparison does not depend on the order in which the desks
    // wrote.
    QStringList rows;
    // The table is one of the two fixed names of the callers.
    Query q = c.query(QStringLiteral("SELECT E_NUM, E_DAT, E_DOC, E_FIL FROM %1 ORDER BY E_NUM, E_DAT").arg(table));
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(q.text(0).trimmed(),
                         Query::asDate(q.value(1)).toString(QStringLiteral("dd/MM/yyyy")),
                         q.text(2),
                         q.text(3));
    return rows;
}

} // namespace

QStringList entriesBookRows(Connection& c)
{
    return bookTexts(c, QStringLiteral("CTBENTRA"));
}

// Uses the same text form as entriesBookRows, so a claim without its book row, or the reverse,
// shows when the two lists are compared.
QStringList entriesBookClaims(Connection& c)
{
    return bookTexts(c, QStringLiteral("CTBENTRA_INTEGRADAS"));
}

// The first connection must already hold what the other desk will need. The waited text is the
// beginning of the statement expected to block. The result tells whether that statement was seen
// running; the commit happens either way.
bool commitOnceTheOtherDeskWaits(Connection& first,
                                 const ConnectionParams& params,
                                 const QString& waited,
                                 const std::function<void(Connection&)>& otherDesk,
                                 QString& failure)
{
    // The lambda works on the caller's variables by reference, which holds because the thread is
    // joined before the return.
    std::thread desk([&] {
        try {
            Connection other(QStringLiteral("racing-desk"));
            other.open(params);
            otherDesk(other);
        } catch (const std::exception& e) {
            // An exception leaving a thread function would end the whole program, so its text is
            // passed out instead. The caller may read it without a lock, as the join comes first.
            failure = exceptionText(e);
        }
    });
    Connection watcher(QStringLiteral("race-watcher"));
    watcher.open(params);
    // Each look is a transaction of its own, with a fresh view of the monitoring tables. The bound is
    // well under the lock timeout, after which the other desk would stop waiting.
    bool seen = false;
    // At most 1000 looks with 5 ms between them, so about five seconds plus the time of the
    // queries.
    for (int look = 0; look < 1000 && !seen; ++look) {
        // A statement waiting for a lock still counts as active. The watcher's own query is
        // excluded by its connection, and the text is matched as an exact prefix.
        seen = watcher
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                                          "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SQL_TEXT STARTING WITH ?"),
                           {waited})
                   .toInt() > 0;
        if (!seen)
            QThread::msleep(5);
    }
    // Must come before the join: the other desk waits for this transaction, and joining first
    // would leave both waiting until the lock times out.
    first.commit();
    desk.join();
    return seen;
}

} // namespace testintegration
