/*
 * Lays out a yearly statement of accounts with twelve month columns, group subtotals and a closing
 * result. A run starts in beforeReport, which loads m_figures and gives the report one row per
 * account, holding its classifier, its own index and its group's index. The detail and subtotal
 * callbacks look up their figures through those indexes, and the summary reads the overall result
 * directly. Nothing is added up while printing, so a row left off the page changes no total.
 */
#include "reports/uqr_demonstra_RD.h"

#include "frame/Generic.h"
#include "platform/Connection.h"
#include "reports/ReportStyles.h"

#include <QLineF>
#include <QRectF>

namespace reports {

using namespace report;

namespace {

// The statement's smaller type, for twelve month columns on a landscape page.
report::TextStyle rdText(bool bold, Qt::Alignment horizontal = Qt::AlignLeft, double size = 6.5)
{
    return styled(bold, horizontal, size);
}

// The right-hand header cells are placed by hand to end here: 920 + 126 and 860 + 186 both give
// 1046. A new width needs those numbers changed too.
constexpr double BandWidth = 1046;
constexpr double RowHeight = 13;
constexpr double MonthX = 278;
constexpr double MonthWidth = 64;

// Months count from 1. The first cell starts at 278 and the twelfth at 278 + 64 * 11 = 982, ending
// at 1044, just inside the band; the 2 units taken off keep neighbouring amounts apart.
QRectF monthRect(int month)
{
    return QRectF(MonthX + MonthWidth * (month - 1), 0, MonthWidth - 2, RowHeight);
}

// The twelve amount cells of a band, named prefix1..prefix12.
void addMonthCells(Band& band, const QString& prefix, bool bold)
{
    // The cells start at y 0, and a band that wants them lower moves them afterwards. showMonths
    // finds them by name, so it must be given the same prefix.
    for (int m = 1; m <= 12; ++m)
        band.addText(prefix + QString::number(m), monthRect(m), {}, rdText(bold, Qt::AlignRight));
}

void showMonths(Band& band, const QString& prefix, const MonthAmounts& amounts, const std::array<bool, 12>& shown)
{
    for (int m = 1; m <= 12; ++m) {
        const Currency amount = amounts[std::size_t(m - 1)];
        // The numeric value is set only for a selected month with a nonzero amount: 250.00 in an
        // unselected month leaves it empty. The text is decided separately by monthCellText, from
        // the amount and the flag.
        const bool visible = shown[std::size_t(m - 1)] && amount != Currency();
        Element& e = band.element(prefix + QString::number(m));
        e.text = monthCellText(amount, shown[std::size_t(m - 1)]);
        e.amount = visible ? std::optional<Currency>(amount) : std::nullopt;
    }
}

} // namespace

Tqr_demonstra_RD::Tqr_demonstra_RD(Connection& db, RevenueExpenseReportParams params)
    : m_params(std::move(params))
{
    Report& r = m_report;
    r.title = QStringLiteral("Demonstrativo Receita/Despesa");
    r.page = {Orientation::Landscape, QMarginsF(10, 10, 10, 10)};
    r.exports.pdf = true;

    Band& head = r.addBand(BandKind::PageHeader, QStringLiteral("QRBand1"), 84);
    head.addText(
        QStringLiteral("empresa"), QRectF(0, 0, 700, 16), m_params.companyName, rdText(true, Qt::AlignLeft, 9));
    head.addText(
        QStringLiteral("contabilidade"), QRectF(0, 16, 700, 14), QStringLiteral("Contabilidade"), rdText(false));
    head.addText(QStringLiteral("titulo"),
                 QRectF(0, 30, 700, 16),
                 QStringLiteral("DEMONSTRATIVO RECEITA/DESPESA"),
                 rdText(true, Qt::AlignLeft, 9));
    head.addText(QStringLiteral("titulo2"),
                 QRectF(0, 46, 700, 14),
                 QString::number(m_params.figures.year),
                 rdText(true, Qt::AlignLeft, 8));
    head.addText(QStringLiteral("lbl_emissao"), QRectF(860, 0, 60, 14), QStringLiteral("Emissão:"), rdText(false));
    head.addText(QStringLiteral("emissao"),
                 QRectF(920, 0, 126, 14),
                 m_params.today.toString(QStringLiteral("dd/MM/yyyy")),
                 rdText(false, Qt::AlignRight));
    head.addText(QStringLiteral("lbl_pagina"), QRectF(860, 14, 60, 14), QStringLiteral("Página:"), rdText(false));
    head.addText(QStringLiteral("pagina"), QRectF(920, 14, 126, 14), {}, rdText(false, Qt::AlignRight));
    head.addText(QStringLiteral("produtor"), QRectF(860, 28, 186, 14), ProducerName, rdText(true, Qt::AlignRight));
    const double titleY = 66;
    head.addText(
        QStringLiteral("t_classif"), QRectF(0, titleY, 60, RowHeight), QStringLiteral("CLASSIF"), rdText(true));
    head.addText(QStringLiteral("t_descricao"),
                 QRectF(60, titleY, MonthX - 60, RowHeight),
                 QStringLiteral("DESCRIÇÃO"),
                 rdText(true));
    // Using monthRect here keeps each title over its column if MonthX or MonthWidth changes. The
    // numbers are padded to two digits, 01 to 12.
    for (int m = 1; m <= 12; ++m)
        head.addText(QStringLiteral("t_m%1").arg(m),
                     monthRect(m).translated(0, titleY),
                     QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')),
                     rdText(true, Qt::AlignRight));
    head.addLine(QStringLiteral("linha"), QLineF(0, 82, BandWidth, 82));
    head.beforePrint = [](BandContext& ctx) {
        ctx.band.element(QStringLiteral("pagina")).text = QString::number(ctx.pageNumber);
    };

    // An invisible group per first classifier character: only its footer prints.
    Group& digit = r.addGroup(QStringLiteral("QRGroup1"),
                              [](const Row& row) { return QVariant(row.text(QStringLiteral("C_CL")).left(1)); });

    Band& det = r.addBand(BandKind::Detail, QStringLiteral("detalhes"), RowHeight);
    det.addText(QStringLiteral("classif"), QRectF(0, 0, 60, RowHeight), {}, rdText(false));
    det.addText(QStringLiteral("descricao"), QRectF(60, 0, MonthX - 62, RowHeight), {}, rdText(false));
    addMonthCells(det, QStringLiteral("m"), false);
    det.beforePrint = [this](BandContext& ctx) {
        const RevenueExpenseRow& row =
            m_figures.rows.at(std::size_t(ctx.row.value(QStringLiteral("ROW")).toLongLong()));
        // A row that does not print is still in the data source, so its classifier still counts
        // for the grouping.
        ctx.print = row.prints;
        Band& b = ctx.band;
        b.element(QStringLiteral("classif")).text = row.prefix;
        b.element(QStringLiteral("descricao")).text = row.description;
        showMonths(b, QStringLiteral("m"), row.months, m_params.figures.months);
    };

    Band& sub = r.addGroupFooter(digit, QStringLiteral("subtotal"), RowHeight + 6);
    sub.addText(QStringLiteral("s0"), QRectF(60, 2, MonthX - 62, RowHeight), {}, rdText(true));
    addMonthCells(sub, QStringLiteral("s"), true);
    for (Element& e : sub.elements())
        e.rect.translate(0, 2);
    // GRUPO indexes m_figures.groups, so rows that share a first classifier character need the
    // same group index for the right label and subtotal to appear.
    sub.beforePrint = [this](BandContext& ctx) {
        const RevenueExpenseGroup& g =
            m_figures.groups.at(std::size_t(ctx.row.value(QStringLiteral("GRUPO")).toLongLong()));
        ctx.band.element(QStringLiteral("s0")).text = g.label;
        showMonths(ctx.band, QStringLiteral("s"), g.subtotal, m_params.figures.months);
    };

    Band& res = r.addBand(BandKind::Summary, QStringLiteral("resumo"), RowHeight + 8);
    res.addLine(QStringLiteral("linha_resumo"), QLineF(0, 2, BandWidth, 2));
    res.addText(QStringLiteral("t0"), QRectF(60, 4, MonthX - 62, RowHeight), QStringLiteral("RESULTADO"), rdText(true));
    addMonthCells(res, QStringLiteral("t"), true);
    // Only the month cells move: they were made at y 0, while the rule at 2 and the label at 4 are
    // already in place. Shifted by 4, the amounts line up with the label and end at 17 in a band
    // of 21.
    for (int m = 1; m <= 12; ++m)
        res.element(QStringLiteral("t%1").arg(m)).rect.translate(0, 4);
    res.beforePrint = [this](BandContext& ctx) {
        showMonths(ctx.band, QStringLiteral("t"), m_figures.result, m_params.figures.months);
    };

    // Each run replaces m_figures before the rows are built from it, so the indexes match the
    // figures the callbacks read. The connection behind db must still exist at that point.
    r.beforeReport = [this, &db](Report& rep) {
        m_figures = RevenueExpenseRows(db, m_params.figures);
        QList<QVariantList> rows;
        for (std::size_t i = 0; i < m_figures.rows.size(); ++i)
            rows.append({m_figures.rows[i].classifier, qlonglong(i), m_figures.rows[i].group});
        rep.setDataSource(std::make_unique<ListDataSource>(
            QStringList {QStringLiteral("C_CL"), QStringLiteral("ROW"), QStringLiteral("GRUPO")}, rows));
    };
}

} // namespace reports
