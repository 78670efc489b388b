/*
 * Prints one line per stock account with its opening value, entries, exits and current value, then
 * a company total, and supplies a page header and period text for stock reports. The constructor
 * lays out the bands once and attaches callbacks; the figures are read when a run starts. That
 * step fills m_rows and m_totals and hands the report a list of row indexes, which the detail
 * callback turns back into rows. The connection is captured by reference, so it must outlive every
 * run of the report.
 */
#include "reports/uqr_posicao_financeira.h"

#include "frame/Generic.h"
#include "platform/Connection.h"
#include "reports/ReportStyles.h"

#include <QLineF>
#include <QRectF>

namespace reports {

using namespace report;

namespace {

constexpr double BandWidth = 718;
constexpr double RowHeight = 14;

struct AmountColumn
{
    const char* name;
    double x;
};
// Opening, entries quantity and value, exits quantity and value, current value.
constexpr AmountColumn Columns[] = {
    {"sfi", 250}, {"ent_qtd", 330}, {"ent_vlr", 405}, {"sai_qtd", 485}, {"sai_vlr", 560}, {"atual", 640}};
constexpr double AmountWidth = 76;

// Fills the cells by position: amounts[i] goes into the column Columns[i], so both lists must keep
// the same order and length, or a value lands under the wrong title. Elements are found by prefix
// plus column name, such as "ent_vlr" in a detail and "tot_ent_vlr" in the summary.
void showAmounts(Band& band, const QString& prefix, const StockPositionRow& row)
{
    const Currency amounts[] = {
        row.opening, row.entryQuantity, row.entryValue, row.exitQuantity, row.exitValue, row.current()};
    for (std::size_t i = 0; i < std::size(Columns); ++i) {
        Element& e = band.element(prefix + QLatin1String(Columns[i].name));
        e.text = FormatMoneyGrouped(amounts[i], 0);
        e.amount = amounts[i];
    }
}

// Creates the cells empty, under the names showAmounts looks up later; both must be given the same
// prefix for a band.
void addAmountCells(Band& band, const QString& prefix, bool bold)
{
    for (const AmountColumn& c : Columns)
        band.addText(
            prefix + QLatin1String(c.name), QRectF(c.x, 0, AmountWidth, RowHeight), {}, styled(bold, Qt::AlignRight));
}

} // namespace

QString stockPeriodText(const StockPeriod& period)
{
    return period.first.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ") +
        period.last.toString(QStringLiteral("dd/MM/yyyy"));
}

// The band is 64 + 36 = 100 units tall, and the caller may add its own elements to the one
// returned. The page number is set in beforePrint, so a caller that assigns another beforePrint
// must fill "pagina" itself.
Band& addStockReportHeader(Report& r, const QString& companyName, const QString& subtitle, const QDate& today)
{
    Band& head = r.addBand(BandKind::PageHeader, QStringLiteral("QRBand1"), StockHeaderTop + 36);
    head.addText(QStringLiteral("empresa"), QRectF(0, 0, 480, 16), companyName, styled(true, Qt::AlignLeft, 9));
    head.addText(QStringLiteral("titulo"),
                 QRectF(0, 16, 480, 16),
                 QStringLiteral("Controle de Estoque"),
                 styled(true, Qt::AlignLeft, 9));
    head.addText(QStringLiteral("subtitulo"), QRectF(0, 32, 480, 14), subtitle, styled(true));
    head.addText(QStringLiteral("lbl_emissao"), QRectF(540, 0, 60, 14), QStringLiteral("Emissão:"), styled(false));
    head.addText(QStringLiteral("emissao"),
                 QRectF(600, 0, 118, 14),
                 today.toString(QStringLiteral("dd/MM/yyyy")),
                 styled(false, Qt::AlignRight));
    head.addText(QStringLiteral("lbl_pagina"), QRectF(540, 14, 60, 14), QStringLiteral("Página:"), styled(false));
    head.addText(QStringLiteral("pagina"), QRectF(600, 14, 118, 14), {}, styled(false, Qt::AlignRight));
    head.addText(QStringLiteral("produtor"), QRectF(540, 28, 178, 14), ProducerName, styled(true, Qt::AlignRight));
    head.addLine(QStringLiteral("linha"), QLineF(0, StockHeaderTop + 34, BandWidth, StockHeaderTop + 34));
    head.beforePrint = [](BandContext& ctx) {
        ctx.band.element(QStringLiteral("pagina")).text = QString::number(ctx.pageNumber);
    };
    return head;
}

Tqr_posicao_financeira::Tqr_posicao_financeira(Connection& db, StockPositionReportParams params)
    : m_params(std::move(params))
{
    // params has been moved from by now, so the body reads m_params. The callbacks below capture
    // this, so the object must stay at its address while the report can run.
    Report& r = m_report;
    r.title = QStringLiteral("Posição Financeira (Entradas/Saídas)");
    r.page = {Orientation::Portrait, QMarginsF(10, 10, 10, 10)};

    Band& head =
        addStockReportHeader(r,
                             m_params.companyName,
                             QStringLiteral("Posição Financeira (Entradas/Saídas) ") + stockPeriodText(m_params.period),
                             m_params.today);
    head.addText(QStringLiteral("almox"), QRectF(0, 46, 480, 14), m_params.warehouseLabel, styled(false));
    // The two title rows start at 64 and 80; the second ends at 94, clear of the header's rule at
    // 98.
    const double y1 = StockHeaderTop;
    const double y2 = StockHeaderTop + 16;
    head.addText(QStringLiteral("t_grupo"), QRectF(0, y1, 250, RowHeight), QStringLiteral("GRUPO"), styled(true));
    head.addText(QStringLiteral("t_codigo"), QRectF(0, y2, 50, RowHeight), QStringLiteral("CÓDIGO"), styled(true));
    head.addText(
        QStringLiteral("t_descricao"), QRectF(50, y2, 200, RowHeight), QStringLiteral("DESCRIÇÃO"), styled(true));
    // Each upper title spans the cells below it: ENTRADAS runs from 330 to 330 + 151 = 481, where
    // "ent_vlr" ends (405 + 76), and CONSUMO from 485 to 636, where "sai_vlr" ends.
    const struct
    {
        const char* name;
        const char* text;
        double x;
        double width;
    } over[] = {{"t_saldo_inicial", "SALDO INICIAL", 250, 76},
                {"t_entradas", "ENTRADAS", 330, 151},
                {"t_consumo", "CONSUMO", 485, 151},
                {"t_saldo_atual", "SALDO ATUAL", 640, 78}};
    for (const auto& o : over)
        head.addText(QString::fromLatin1(o.name),
                     QRectF(o.x, y1, o.width, RowHeight),
                     QString::fromUtf8(o.text),
                     styled(true, Qt::AlignHCenter));
    // Matched to Columns by index, so a column added or moved there needs the same change here.
    const char* under[] = {"R$", "QTD", "R$", "QTD", "R$", "R$"};
    for (std::size_t i = 0; i < std::size(Columns); ++i)
        head.addText(QStringLiteral("t_") + QLatin1String(Columns[i].name),
                     QRectF(Columns[i].x, y2, AmountWidth, RowHeight),
                     QString::fromLatin1(under[i]),
                     styled(true, Qt::AlignRight));

    Band& det = r.addBand(BandKind::Detail, QStringLiteral("detalhes"), RowHeight);
    det.addText(QStringLiteral("codigo"), QRectF(0, 0, 50, RowHeight), {}, styled(false));
    det.addText(QStringLiteral("descricao"), QRectF(50, 0, 198, RowHeight), {}, styled(false));
    addAmountCells(det, QString(), false);
    det.beforePrint = [this](BandContext& ctx) {
        // ROW is an index into m_rows, so the vector must not change between the start of the run
        // and the last detail; at() throws on an index outside it.
        const StockPositionRow& row = m_rows.at(std::size_t(ctx.row.value(QStringLiteral("ROW")).toLongLong()));
        ctx.band.element(QStringLiteral("codigo")).text = row.account;
        ctx.band.element(QStringLiteral("descricao")).text = row.description;
        showAmounts(ctx.band, QString(), row);
    };

    Band& sum = r.addBand(BandKind::Summary, QStringLiteral("QRBand2"), RowHeight + 6);
    sum.addLine(QStringLiteral("linha_total"), QLineF(0, 1, BandWidth, 1));
    sum.addText(
        QStringLiteral("t_total"), QRectF(50, 0, 198, RowHeight), QStringLiteral("TOTAL DA EMPRESA:"), styled(true));
    addAmountCells(sum, QStringLiteral("tot_"), true);
    // The total's cells are created at the top of the band, so they are all moved down 4 units
    // together; their text then runs from 4 to 18 in a band of 20.
    for (Element& e : sum.elements())
        e.rect.translate(0, 4);
    sum.beforePrint = [this](BandContext& ctx) { showAmounts(ctx.band, QStringLiteral("tot_"), m_totals); };

    r.beforeReport = [this, &db](Report& rep) {
        // Cleared first, because add() accumulates and a second run would otherwise count the
        // accounts twice.
        m_totals = {};
        // The figures are read by the period's last day alone; its first day appears just in the
        // subtitle.
        m_rows = StockPositionRows(db, m_params.plan, m_params.warehouse, m_params.period.last);
        QList<QVariantList> rows;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            // The totals are complete before any band prints, so the summary does not depend on
            // which details have been printed.
            m_totals.add(m_rows[i]);
            rows.append(QVariantList {qlonglong(i)});
        }
        rep.setDataSource(std::make_unique<ListDataSource>(QStringList {QStringLiteral("ROW")}, rows));
    };
}

} // namespace reports
