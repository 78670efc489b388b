#include "TwoDesks.h"

#include "PayablesBooks.h"
#include "StockInvoiceBooks.h"

#include "frame/Generic.h"
#include "integration/PayablesPreview.h"
#include "integration/StockInvoicePosting.h"
#include "integration/StockInvoicePreview.h"

#include "support/Builders.h"

#include <QSet>

namespace testintegration {

namespace {

const QDate kEndOfJanuary(2024, 1, 31);

integration::PreviewDocument januaryDocument(const QString& batch, const QString& plan, const QString& mask)
{
    return {QStringLiteral("001"), QStringLiteral("000"), kEndOfJanuary, QStringLiteral("001"), batch, plan, mask};
}

} // namespace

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
    Query q = c.query(QStringLiteral("SELECT SUM(S_DEB01), SUM(S_CRE01) FROM CTBSALD2 WHERE S_EMP = '001'"));
    if (q.next())
        figures << QStringLiteral("balances: ") + FormatMoneyPlain(q.money(0), 0) + QLatin1Char(' ') +
                FormatMoneyPlain(q.money(1), 0);
    return figures;
}

void insertTwoDeskPayables(Connection& c)
{
    buildPayablesBooks(c);
    insertCashMovement(c, usualReceipt());
    insertTransfer(c, usualTransfer());
    insertInstalment(c, usualProvision());
    insertInstalment(c, usualPayment());
    insertCashMovement(c, usualFee(QStringLiteral("PG-1")));
}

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

journal::PostingResult postPayables(Connection& c, const integration::Preview& preview)
{
    return integration::PostPreview(
        c,
        januaryDocument(QStringLiteral("CP"), CashBooks::kPlan, QStringLiteral("9.9.9.99.99.999")),
        preview.rows,
        integration::PayablesVariant(),
        integration::MarkPayablesSource);
}

QList<integration::SourceKey> sourcesOf(const integration::Preview& preview)
{
    QList<integration::SourceKey> keys;
    for (const integration::PreviewRow& row : preview.rows)
        for (const integration::SourceKey& key : row.sources)
            if (!keys.contains(key))
                keys.append(key);
    return keys;
}

int linksOf(Connection& c, const integration::SourceKey& k)
{
    // A null text is bound as NULL on SQLite; the links hold NULL there as well.
    const auto text = [](const QString& t) { return t.isNull() ? QStringLiteral("") : t; };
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
    setStockParameters(c, QStringLiteral("S"), QStringLiteral("1"), QStringLiteral("E"), QStringLiteral("N"));
    for (const char* number : {"101", "102"}) {
        const testsupport::StockInvoiceRow invoice = alfaInvoice(QString::fromLatin1(number), Currency::fromUnits(300));
        testsupport::insertStockInvoice(c, invoice);
        testsupport::insertStockInvoiceItem(
            c, invoice, QStringLiteral("M1"), Currency::fromUnits(1), Currency::fromUnits(300));
    }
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
            integration::WriteStockEntriesBookRow(conn, row, d, {QStringLiteral("01"), false});
        });
}

} // namespace testintegration
