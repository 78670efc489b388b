/*
 * Prints the ticket movements of a sales period, one to a line, then counts and sums for sales,
 * cancellations and the net. The constructor lays out the bands from two column tables;
 * beforeReport later clears the summary, reads the movements and gives the engine their indexes.
 * The detail fields follow the index into m_movements, and the detail handler adds each movement
 * it lets through to m_summary. The summary band relies on that pass being complete when it
 * prints.
 */
#include "integration/uqr_srvp.h"

#include "frame/Generic.h"
#include "platform/Connection.h"

#include <array>

using namespace report;
using integration::BpeMovement;
using integration::BpeMovementAmount;

namespace {

constexpr double LineHeight = 16;

// The five amounts the report prints, and where: the detail's columns and the summary's.
struct AmountColumn
{
    // Selects the amount of a movement and, cast to an index, its sum in the totals, so this table
    // may be ordered differently from the enum.
    BpeMovementAmount amount;
    const char* field;
    const char* title;
    double left;
};
// The columns start 70 apart, which leaves 5 between them; the last ends at 840 + 65 = 905, where
// the VALORES caption ends.
constexpr double AmountWidth = 65;
// The position in this table numbers the summary's cells: BRUTO stands third, so its sums are in
// a3, b3 and c3. Layout and handler walk the same table and stay in step when it is reordered.
const std::array<AmountColumn, 5>& amountColumns()
{
    static const std::array<AmountColumn, 5> columns = {{
        {BpeMovementAmount::Fare, "RJ_tarifa", "TARIFA", 560},
        {BpeMovementAmount::BoardingFee, "RJ_taxaEmbarque", "TX EMBARQ", 630},
        {BpeMovementAmount::Gross, "RJ_valorBruto", "BRUTO", 700},
        {BpeMovementAmount::DiscountValue, "RJ_valorDesconto", "DESCONTO", 770},
        {BpeMovementAmount::Paid, "RJ_valorPago", "PAGO", 840},
    }};
    return columns;
}

// The identification columns of the detail, left to right.
struct TextColumn
{
    const char* field;
    // Empty for a column without a title of its own; the header loop adds no element for it.
    const char* title;
    double left;
    double width;
    // A plain function pointer, so the lambdas in the table cannot capture and work from the
    // movement alone.
    QString (*value)(const BpeMovement&);
};
// The column at left 0 gets the small key type in the detail. The last three show slots 0 to 2 of
// paymentForms under the shared caption TIP PAGTO.
const std::array<TextColumn, 11>& textColumns()
{
    static const std::array<TextColumn, 11> columns = {{
        {"RJ_chave", "CHAVE", 0, 250, [](const BpeMovement& m) { return m.key; }},
        {"RJ_numBpe", "BPE", 255, 50, [](const BpeMovement& m) { return m.number; }},
        {"RJ_dataVenda",
         "DATA",
         310,
         65,
         [](const BpeMovement& m) { return m.date.toString(QStringLiteral("dd/MM/yyyy")); }},
        {"RJ_codigoCST", "CST", 380, 25, [](const BpeMovement& m) { return m.cst; }},
        {"RJ_agencia", "AGÊNCIA", 410, 50, [](const BpeMovement& m) { return m.agency; }},
        {"RJ_bilheteiro", "BILH", 465, 50, [](const BpeMovement& m) { return m.clerk; }},
        {"RJ_codigoVenda", "OP", 520, 20, [](const BpeMovement& m) { return m.saleCode; }},
        {"RJ_codigoAnulacao", "", 540, 15, [](const BpeMovement& m) { return m.cancelMark; }},
        {"RJ_formaPagto0", "", 915, 35, [](const BpeMovement& m) { return m.paymentForms[0]; }},
        {"RJ_formaPagto1", "", 955, 35, [](const BpeMovement& m) { return m.paymentForms[1]; }},
        {"RJ_formaPagto2", "", 995, 35, [](const BpeMovement& m) { return m.paymentForms[2]; }},
    }};
    return columns;
}

// The summary's three lines: caption, label prefix and the totals they show.
struct SummaryLine
{
    const char* caption;
    // Starts the names of the line's cells: 0 follows for the count, 1 to 5 for the amounts.
    const char* prefix;
};
// Paired by index with the totals array in the summary's handler, so both must keep the same
// order.
constexpr std::array<SummaryLine, 3> summaryLines = {{
    {"BPE:", "a"},
    {"Cancelamentos/Devoluções", "b"},
    {"Líquido", "c"},
}};

} // namespace

// The beforeReport handler keeps connection by reference, so it must outlive the runs of the
// report.
Tqr_srvp::Tqr_srvp(Connection& connection, BpeSalesReportParams params)
    : m_params(std::move(params))
{
    Report& r = m_report;
    r.title = QStringLiteral("Movimento de Vendas (BPE)");
    r.page = {Orientation::Landscape, QMarginsF(10, 10, 10, 10)};
    TextStyle bold;
    bold.bold = true;
    TextStyle right;
    right.alignment = Qt::AlignRight | Qt::AlignVCenter;
    TextStyle boldRight = right;
    boldRight.bold = true;
    TextStyle boldCentre = bold;
    boldCentre.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    TextStyle key;
    key.pointSize = 7;
    // The column titles are narrower than their columns only in a smaller type.
    TextStyle title = bold;
    title.pointSize = 7;
    TextStyle titleRight = boldRight;
    titleRight.pointSize = 7;

    Band& head = r.addBand(BandKind::PageHeader, QStringLiteral("QRBand1"), 6 * LineHeight);
    // Left empty here, as are cabec and produtor; beforeReport writes them.
    head.addText(QStringLiteral("empresa"), QRectF(0, 0, 500, LineHeight), {}, bold);
    head.addText(QStringLiteral("sistema"), QRectF(0, LineHeight, 300, LineHeight), QStringLiteral("Contabilidade"));
    head.addText(QStringLiteral("cabec"), QRectF(300, LineHeight, 450, LineHeight), {}, bold);
    head.addText(QStringLiteral("produtor"), QRectF(840, 0, 200, LineHeight), {}, boldRight);
    head.addText(QStringLiteral("lbl_emissao"), QRectF(880, LineHeight, 60, LineHeight), QStringLiteral("Emissão:"));
    head.addText(QStringLiteral("emissao"),
                 QRectF(940, LineHeight, 100, LineHeight),
                 m_params.today.toString(QStringLiteral("dd/MM/yyyy")),
                 right);
    head.addText(QStringLiteral("lbl_pagina"), QRectF(880, 2 * LineHeight, 60, LineHeight), QStringLiteral("Página:"));
    head.addText(QStringLiteral("pagina"), QRectF(940, 2 * LineHeight, 100, LineHeight), {}, right);
    // The captions start at 3 * 16 + 4 = 52 and the column titles at 68, with the line drawn where
    // the two rows meet.
    const double groups = 3 * LineHeight + 4;
    const double titles = 4 * LineHeight + 4;
    head.addText(QStringLiteral("lbl_identificacao"),
                 QRectF(0, groups, 555, LineHeight),
                 QStringLiteral("IDENTIFICAÇÃO"),
                 boldCentre);
    head.addText(
        QStringLiteral("lbl_valores"), QRectF(560, groups, 345, LineHeight), QStringLiteral("VALORES"), boldCentre);
    head.addText(
        QStringLiteral("lbl_tip_pagto"), QRectF(915, groups, 115, LineHeight), QStringLiteral("TIP PAGTO"), boldCentre);
    head.addLine(QStringLiteral("linha_grupos"), QLineF(0, titles, 1040, titles));
    for (const TextColumn& col : textColumns()) {
        if (*col.title)
            head.addText(QStringLiteral("col_") + QString::fromLatin1(col.field),
                         QRectF(col.left, titles, col.width, LineHeight),
                         QString::fromUtf8(col.title),
                         title);
    }
    for (const AmountColumn& col : amountColumns())
        head.addText(QStringLiteral("col_") + QString::fromLatin1(col.field),
                     QRectF(col.left, titles, AmountWidth, LineHeight),
                     QString::fromLatin1(col.title),
                     titleRight);
    head.beforePrint = [](BandContext& ctx) {
        ctx.band.element(QStringLiteral("pagina")).text = QString::number(ctx.pageNumber);
    };

    // Each detail row carries the index of its movement.
    const auto movementOf = [this](const report::Row& row) -> const BpeMovement& {
        // The stored int comes back as a position in m_movements. The explicit return type makes
        // this a reference; a deduced one would copy the movement for each cell.
        return m_movements[row.value(0).toInt()];
    };
    Band& det = r.addBand(BandKind::Detail, QStringLiteral("detalhes"), LineHeight);
    for (const TextColumn& col : textColumns()) {
        // Copied into the field's function, which runs after this loop has ended.
        const auto value = col.value;
        det.addField(
            QString::fromLatin1(col.field),
            QRectF(col.left, 0, col.width, LineHeight),
            [movementOf, value](const report::Row& row) { return value(movementOf(row)); },
            col.left == 0 ? key : TextStyle());
    }
    for (const AmountColumn& col : amountColumns()) {
        const BpeMovementAmount amount = col.amount;
        det.addField(
            QString::fromLatin1(col.field),
            QRectF(col.left, 0, AmountWidth, LineHeight),
            [movementOf, amount](const report::Row& row) {
                return FormatMoneyGrouped(movementOf(row).amount(amount), 0);
            },
            right);
    }
    // The totals grow as a side effect of printing, so a movement must pass here once per run. One
    // that is left out returns before the addition, which keeps the printed lines and the totals
    // on the same set of movements.
    det.beforePrint = [this, movementOf](BandContext& ctx) {
        const BpeMovement& m = movementOf(ctx.row);
        if (m.leftOutOfReport()) {
            ctx.print = false;
            return;
        }
        m_summary.add(m);
    };

    // The lines start at 4, 20 and 36, and the last ends at 52 of the band's 64.
    Band& summary = r.addBand(BandKind::Summary, QStringLiteral("QRBand2"), 4 * LineHeight);
    summary.addLine(QStringLiteral("linha_resumo"), QLineF(310, 2, 1040, 2));
    for (size_t l = 0; l < summaryLines.size(); ++l) {
        const double top = 4 + double(l) * LineHeight;
        const QString prefix = QString::fromLatin1(summaryLines[l].prefix);
        summary.addText(QStringLiteral("lbl_") + prefix,
                        QRectF(310, top, 180, LineHeight),
                        QString::fromUtf8(summaryLines[l].caption),
                        bold);
        summary.addText(prefix + QStringLiteral("0"), QRectF(490, top, 60, LineHeight), {}, boldRight);
        // These cells take left and width from the detail's amount columns and so stand under
        // them: with a = 4, a5 is at 840, under PAGO.
        for (size_t a = 0; a < amountColumns().size(); ++a)
            summary.addText(prefix + QString::number(a + 1),
                            QRectF(amountColumns()[a].left, top, AmountWidth, LineHeight),
                            {},
                            boldRight);
    }
    summary.beforePrint = [this](BandContext& ctx) {
        // net() is called here because the sales and cancellations are complete once the details
        // have passed.
        const std::array<integration::BpeClassTotals, 3> totals = {
            m_summary.sales, m_summary.cancellations, m_summary.net()};
        for (size_t l = 0; l < totals.size(); ++l) {
            const QString prefix = QString::fromLatin1(summaryLines[l].prefix);
            ctx.band.element(prefix + QStringLiteral("0")).text = QString::number(totals[l].count);
            // The position a names the cell, while the enum value picks the sum; the two numbers
            // need not agree.
            for (size_t a = 0; a < amountColumns().size(); ++a)
                ctx.band.element(prefix + QString::number(a + 1)).text =
                    FormatMoneyGrouped(totals[l].sums[size_t(amountColumns()[a].amount)], 0);
        }
    };

    r.beforeReport = [this, &connection](Report& rep) {
        Band& h = *rep.band(BandKind::PageHeader);
        h.element(QStringLiteral("produtor")).text = m_params.producerName;
        h.element(QStringLiteral("empresa")).text = m_params.companyName;
        // The heading shows the dates as typed, while the read below goes by the parsed dates.
        h.element(QStringLiteral("cabec")).text =
            QStringLiteral("BPE - Período de Venda: ") + m_params.fromText + QStringLiteral(" a ") + m_params.toText;
        // Without this reset a second run would add its movements to the sums of the first.
        m_summary = integration::BpeMovementSummary();
        m_movements =
            integration::ReadBpeMovements(connection, m_params.company, m_params.from, m_params.to, m_params.operation);
        // Rows hold positions, so they are built after the read: two movements give 0 and 1.
        // Movements left out of the report have a row too, as the detail handler is what drops
        // them.
        QList<QVariantList> rows;
        for (qsizetype i = 0; i < m_movements.size(); ++i)
            rows.append(QVariantList {int(i)});
        // The handlers read this column by position, as value(0), so the index must stay first.
        rep.setDataSource(std::make_unique<ListDataSource>(QStringList {QStringLiteral("movimento")}, rows));
    };
}
