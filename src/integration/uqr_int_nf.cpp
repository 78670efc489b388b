/*
 * Builds the stock invoice integration report: a page header, one detail line per work row and a
 * closing summary of the document. The data is read at the start of each run, when beforeReport
 * clears the totals and the summary texts, loads the rows of the current or the posted document
 * and fills the document's lines from the first row. The detail band then sorts each amount into
 * debit or credit while adding up both sides. The summary band prints last and writes the totals
 * from those sums, so it depends on the detail rows having gone before it.
 */
#include "integration/uqr_int_nf.h"

#include "frame/Generic.h"
#include "integration/StockInvoicePosting.h"
#include "platform/Connection.h"

using namespace report;

namespace {

constexpr double LineHeight = 16;
constexpr int SummaryLines = 8;
constexpr int TotalsFrom = 5; // the summary's lines of the totals

// These labels are read as Latin-1, which works because they are plain ASCII. An accented letter
// stored as UTF-8 would print as two wrong characters.
const char* const SummaryLabels[SummaryLines] = {"DATA DE LANCAMENTO...:",
                                                 "PERIODO DE APURACAO..:",
                                                 "NUMERO DOCUMENTO.....:",
                                                 "NUMERO DO LOTE.......:",
                                                 " ",
                                                 "TOTAL DE DEBITOS.....:",
                                                 "TOTAL DE CREDITOS....:",
                                                 "DIFERENCA............:"};

// An invalid date gives an empty text.
QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Names the summary's value elements from zero, "valor0" to "valor7". The constructor creates them
// and the callbacks look them up by the same name.
QString valueName(int line)
{
    return QStringLiteral("valor%1").arg(line);
}

} // namespace

// The callbacks keep references to this object and to the connection, so both must outlive the
// last run of the report.
Tqr_int_nf::Tqr_int_nf(Connection& connection, StockIntegrationReportParams params)
    : m_params(std::move(params))
{
    Report& r = m_report;
    r.title = QStringLiteral("Integração de NF");
    r.page = {Orientation::Portrait, QMarginsF(10, 10, 10, 10)};
    r.exports.text = true;
    TextStyle bold;
    bold.bold = true;
    TextStyle right;
    right.alignment = Qt::AlignRight | Qt::AlignVCenter;
    TextStyle boldRight = right;
    boldRight.bold = true;
    TextStyle boldCentre = bold;
    boldCentre.alignment = Qt::AlignCenter;

    Band& head = r.addBand(BandKind::PageHeader, QStringLiteral("QRBand1"), 6 * LineHeight);
    head.addText(QStringLiteral("empresa"), QRectF(0, 0, 520, LineHeight), m_params.companyName, bold);
    head.addText(QStringLiteral("sistema"), QRectF(0, LineHeight, 300, LineHeight), QStringLiteral("Contabilidade"));
    head.addText(QStringLiteral("titulo"),
                 QRectF(0, 2 * LineHeight, 718, LineHeight),
                 QStringLiteral("INTEGRACAO ENTRADAS DE NF => LANCAMENTOS CONTABEIS"),
                 boldCentre);
    head.addText(QStringLiteral("lbl_emissao"), QRectF(560, 0, 60, LineHeight), QStringLiteral("Emissão:"));
    head.addText(QStringLiteral("emissao"), QRectF(620, 0, 98, LineHeight), dateText(m_params.today));
    head.addText(QStringLiteral("lbl_pagina"), QRectF(560, LineHeight, 60, LineHeight), QStringLiteral("Página:"));
    head.addText(QStringLiteral("pagina"), QRectF(620, LineHeight, 98, LineHeight), {});
    head.addText(QStringLiteral("produtor"), QRectF(560, 2 * LineHeight, 158, LineHeight), m_params.producerName, bold);
    // The title rows start at 3 * 16 + 4 = 52 and 4 * 16 + 4 = 68. The second ends at 84, leaving
    // room for the rule at 94 in a band 96 high.
    const double over = 3 * LineHeight + 4;
    const double titles = 4 * LineHeight + 4;
    head.addText(QStringLiteral("col_conta"), QRectF(0, over, 220, LineHeight), QStringLiteral("CONTA"), boldCentre);
    head.addText(QStringLiteral("col_valor"), QRectF(540, over, 178, LineHeight), QStringLiteral("VALOR"), boldCentre);
    head.addText(QStringLiteral("col_codigo"), QRectF(0, titles, 45, LineHeight), QStringLiteral("CÓDIGO"), bold);
    head.addText(
        QStringLiteral("col_descricao"), QRectF(50, titles, 170, LineHeight), QStringLiteral("DESCRIÇÃO"), bold);
    head.addText(
        QStringLiteral("col_historico"), QRectF(225, titles, 310, LineHeight), QStringLiteral("HISTÓRICO"), bold);
    head.addText(
        QStringLiteral("col_debito"), QRectF(540, titles, 85, LineHeight), QStringLiteral("DÉBITO"), boldRight);
    head.addText(
        QStringLiteral("col_credito"), QRectF(630, titles, 88, LineHeight), QStringLiteral("CRÉDITO"), boldRight);
    head.addLine(QStringLiteral("linha"), QLineF(0, 6 * LineHeight - 2, 718, 6 * LineHeight - 2));
    head.beforePrint = [](BandContext& ctx) {
        ctx.band.element(QStringLiteral("pagina")).text = QString::number(ctx.pageNumber);
    };

    Band& det = r.addBand(BandKind::Detail, QStringLiteral("detalhes"), LineHeight);
    det.addFieldOf(QStringLiteral("IN_CON"), QRectF(0, 0, 45, LineHeight), QStringLiteral("IN_CON"));
    det.addFieldOf(QStringLiteral("IN_DES"), QRectF(50, 0, 170, LineHeight), QStringLiteral("IN_DES"));
    det.addFieldOf(QStringLiteral("IN_HIS"), QRectF(225, 0, 310, LineHeight), QStringLiteral("IN_HIS"));
    det.addText(QStringLiteral("debito"), QRectF(540, 0, 85, LineHeight), {}, right);
    det.addText(QStringLiteral("credito"), QRectF(630, 0, 88, LineHeight), {}, right);
    // Both columns are emptied first, since the elements are reused and would otherwise still show
    // the previous row's amount. The side is trimmed before it is compared, so a padded "D " still
    // counts as a debit. A row with any other side prints its account and history but no amount,
    // and enters neither total.
    det.beforePrint = [this](BandContext& ctx) {
        Element& debit = ctx.band.element(QStringLiteral("debito"));
        Element& credit = ctx.band.element(QStringLiteral("credito"));
        debit.text.clear();
        debit.amount.reset();
        credit.text.clear();
        credit.amount.reset();
        const Currency amount = ctx.row.money(QStringLiteral("IN_VLR"));
        const QString side = ctx.row.text(QStringLiteral("IN_D_C")).trimmed();
        if (side == QLatin1String("D")) {
            debit.text = FormatMoneyGrouped(amount, 0);
            debit.amount = amount;
            m_debits += amount;
        } else if (side == QLatin1String("C")) {
            credit.text = FormatMoneyGrouped(amount, 0);
            credit.amount = amount;
            m_credits += amount;
        }
    };

    // The band is one line taller than its contents, and the lines start at i + 1, which leaves a
    // blank line between the last row and the summary.
    Band& summary = r.addBand(BandKind::Summary, QStringLiteral("QRBand2"), (SummaryLines + 1) * LineHeight);
    for (int i = 0; i < SummaryLines; ++i) {
        summary.addText(QStringLiteral("rotulo%1").arg(i),
                        QRectF(0, (i + 1) * LineHeight, 170, LineHeight),
                        QString::fromLatin1(SummaryLabels[i]),
                        bold);
        summary.addText(valueName(i),
                        QRectF(175, (i + 1) * LineHeight, 200, LineHeight),
                        {},
                        i >= TotalsFrom ? right : TextStyle());
    }
    // The totals are written only when the two sides add up to more than zero; otherwise their
    // lines keep the empty text given by beforeReport. Debits of 300 and credits of 250 give 300,
    // 250 and a difference of 50; a negative difference means that credits are the larger side.
    summary.beforePrint = [this](BandContext& ctx) {
        if ((m_debits + m_credits) > Currency()) {
            const Currency totals[] = {m_debits, m_credits, m_debits - m_credits};
            for (int i = 0; i < 3; ++i)
                ctx.band.element(valueName(TotalsFrom + i)).text = FormatMoneyGrouped(totals[i], 0);
        }
    };

    r.beforeReport = [this, &connection](Report& rep) {
        m_debits = Currency();
        m_credits = Currency();
        // The summary's texts outlive a run, so they are cleared before the rows are read. Without
        // this, a run with no rows would show the document and totals of the previous one.
        Band& s = *rep.band(BandKind::Summary);
        for (int i = 0; i < SummaryLines; ++i)
            s.element(valueName(i)).text.clear();
        const QList<integration::StockWorkRow> rows = integration::ReadStockWorkTable(
            connection,
            m_params.company,
            m_params.currentDocument ? integration::kStockWorkCurrent : integration::kStockWorkPosted);
        // Date, period, number and batch are taken from the first row alone, which assumes that
        // the rows all belong to one document. With no rows these lines stay blank.
        if (!rows.isEmpty()) {
            const integration::StockWorkRow& first = rows.first();
            const QString values[] = {dateText(first.date),
                                      dateText(first.from) + QStringLiteral(" até ") + dateText(first.to),
                                      first.number,
                                      first.batch,
                                      QStringLiteral(" ")};
            for (int i = 0; i < 5; ++i)
                s.element(valueName(i)).text = values[i];
        }
        QList<QVariantList> data;
        // The values must follow the order of the field names given to the data source below. The
        // amount travels as text with four decimals, and the detail band turns it back into a
        // Currency through ctx.row.money.
        for (const integration::StockWorkRow& row : rows)
            data.append({row.account, row.description, row.history, row.amount.toText(4), row.side});
        rep.setDataSource(std::make_unique<ListDataSource>(QStringList {QStringLiteral("IN_CON"),
                                                                        QStringLiteral("IN_DES"),
                                                                        QStringLiteral("IN_HIS"),
                                                                        QStringLiteral("IN_VLR"),
                                                                        QStringLiteral("IN_D_C")},
                                                           data));
    };
}
