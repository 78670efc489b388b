#include "fiscal/uqr_SEFAZ.h"

#include "fiscal/SefazPosition.h"
#include "frame/Generic.h"
#include "platform/Connection.h"

#include <QPainter>

using namespace report;

namespace {

constexpr double LineHeight = 16;

// The small tick printed beside an integrated DANFE.
QImage markPicture()
{
    QImage image(12, 12, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 128, 0), 2));
    p.drawLine(QPointF(2, 6), QPointF(5, 10));
    p.drawLine(QPointF(5, 10), QPointF(10, 2));
    return image;
}

} // namespace

Tqr_SEFAZ::Tqr_SEFAZ(Connection& connection, SefazReportParams params)
    : m_params(std::move(params))
{
    Report& r = m_report;
    r.title = QStringLiteral("SEFAZ");
    r.page = {Orientation::Landscape, QMarginsF(10, 10, 10, 10)};
    TextStyle bold;
    bold.bold = true;

    Band& head = r.addBand(BandKind::PageHeader, QStringLiteral("QRBand1"), 100);
    head.addText(QStringLiteral("empresa"), QRectF(0, 0, 500, LineHeight), m_params.companyName, bold);
    head.addText(
        QStringLiteral("sistema"), QRectF(0, LineHeight, 300, LineHeight), QStringLiteral("Controle de Estoque"));
    head.addText(QStringLiteral("titulo"), QRectF(420, LineHeight, 200, LineHeight), QStringLiteral("SEFAZ"), bold);
    head.addText(QStringLiteral("lbl_emissao"), QRectF(880, 0, 60, LineHeight), QStringLiteral("Emissão:"));
    head.addText(QStringLiteral("emissao"),
                 QRectF(940, 0, 100, LineHeight),
                 m_params.today.toString(QStringLiteral("dd/MM/yyyy")));
    head.addText(QStringLiteral("lbl_pagina"), QRectF(880, LineHeight, 60, LineHeight), QStringLiteral("Página:"));
    head.addText(QStringLiteral("pagina"), QRectF(940, LineHeight, 100, LineHeight), {});
    head.addText(QStringLiteral("produtor"), QRectF(880, 2 * LineHeight, 160, LineHeight), m_params.producerName, bold);
    head.addFrame(QStringLiteral("caixa_nsu"), QRectF(0, 2 * LineHeight + 4, 420, 2 * LineHeight + 4));
    head.addText(
        QStringLiteral("lbl_nsu"), QRectF(4, 2 * LineHeight + 4, 60, LineHeight), QStringLiteral("N S U"), bold);
    head.addText(
        QStringLiteral("lbl_ultimo"), QRectF(70, 2 * LineHeight + 4, 100, LineHeight), QStringLiteral("ÚLTIMO"));
    head.addText(
        QStringLiteral("lbl_maximo"), QRectF(180, 2 * LineHeight + 4, 100, LineHeight), QStringLiteral("MÁXIMO"));
    head.addText(QStringLiteral("lbl_data"), QRectF(290, 2 * LineHeight + 4, 120, LineHeight), QStringLiteral("DATA"));
    head.addText(QStringLiteral("nsu_ultimo"), QRectF(70, 3 * LineHeight + 4, 100, LineHeight), {});
    head.addText(QStringLiteral("nsu_maximo"), QRectF(180, 3 * LineHeight + 4, 100, LineHeight), {});
    head.addText(QStringLiteral("nsu_data"), QRectF(290, 3 * LineHeight + 4, 120, LineHeight), {});
    const double titles = 5 * LineHeight + 4;
    head.addText(QStringLiteral("col_emissao"), QRectF(0, titles, 70, LineHeight), QStringLiteral("EMISSÃO"), bold);
    head.addText(QStringLiteral("col_nsu"), QRectF(75, titles, 110, LineHeight), QStringLiteral("NSU"), bold);
    head.addText(QStringLiteral("col_chave"), QRectF(190, titles, 300, LineHeight), QStringLiteral("CHAVE"), bold);
    head.addText(
        QStringLiteral("col_fornecedor"), QRectF(495, titles, 300, LineHeight), QStringLiteral("FORNECEDOR"), bold);
    head.addText(QStringLiteral("col_valor"), QRectF(800, titles, 90, LineHeight), QStringLiteral("VALOR"), bold);
    head.addText(QStringLiteral("col_status"), QRectF(900, titles, 140, LineHeight), QStringLiteral("STATUS"), bold);
    head.beforePrint = [](BandContext& ctx) {
        ctx.band.element(QStringLiteral("pagina")).text = QString::number(ctx.pageNumber);
    };

    Band& det = r.addBand(BandKind::Detail, QStringLiteral("detalhes"), LineHeight);
    det.addField(QStringLiteral("N_DEM"), QRectF(0, 0, 70, LineHeight), [](const report::Row& row) {
        return Query::asDate(row.value(QStringLiteral("N_DEM"))).toString(QStringLiteral("dd/MM/yyyy"));
    });
    det.addFieldOf(QStringLiteral("N_NSU"), QRectF(75, 0, 110, LineHeight), QStringLiteral("N_NSU"));
    det.addFieldOf(QStringLiteral("N_CHA"), QRectF(190, 0, 300, LineHeight), QStringLiteral("N_CHA"));
    det.addFieldOf(QStringLiteral("N_NOM"), QRectF(495, 0, 300, LineHeight), QStringLiteral("N_NOM"));
    det.addField(QStringLiteral("N_VLR"), QRectF(800, 0, 90, LineHeight), [](const report::Row& row) {
        return FormatMoneyGrouped(row.money(QStringLiteral("N_VLR")), 0);
    });
    det.addText(QStringLiteral("status"), QRectF(900, 0, 130, LineHeight), {});
    det.addPicture(QStringLiteral("marca"), QRectF(1032, 2, 12, 12), markPicture());
    det.beforePrint = [this](BandContext& ctx) {
        const QString status = ctx.row.text(QStringLiteral("N_STA")).trimmed();
        const fiscal::SefazStatus s = fiscal::SefazStatusOf(status, ctx.row.text(QStringLiteral("N_CHE")));
        if (status != ctx.row.text(QStringLiteral("N_STA_TOP")).trimmed() ||
            (s.box >= 0 && !m_params.boxes[size_t(s.box)])) {
            ctx.print = false;
            return;
        }
        Element& text = ctx.band.element(QStringLiteral("status"));
        text.text = s.text;
        text.style.bold = s.integrated;
        ctx.band.element(QStringLiteral("marca")).enabled = s.integrated;
        if (s.line >= 0)
            ++m_counts[size_t(s.line)];
    };

    Band& summary =
        r.addBand(BandKind::Summary, QStringLiteral("QRBand2"), (3 + fiscal::SefazStatusLines) * LineHeight);
    summary.addText(QStringLiteral("resumo"), QRectF(0, 0, 200, LineHeight), QStringLiteral("RESUMO"), bold);
    summary.addText(
        QStringLiteral("lbl_status"), QRectF(0, LineHeight, 300, LineHeight), QStringLiteral("STATUS"), bold);
    summary.addText(QStringLiteral("lbl_qtd"), QRectF(310, LineHeight, 80, LineHeight), QStringLiteral("QTD"), bold);
    for (int i = 0; i < fiscal::SefazStatusLines; ++i) {
        summary.addText(QStringLiteral("texto%1").arg(i),
                        QRectF(0, (2 + i) * LineHeight, 300, LineHeight),
                        fiscal::SefazLineTexts[size_t(i)]);
        summary.addText(QStringLiteral("qtd%1").arg(i), QRectF(310, (2 + i) * LineHeight, 80, LineHeight), {});
    }
    summary.beforePrint = [this](BandContext& ctx) {
        for (int i = 0; i < fiscal::SefazStatusLines; ++i) {
            const int n = m_counts[size_t(i)];
            ctx.band.element(QStringLiteral("qtd%1").arg(i)).text = n == 0 ? QString() : QString::number(n);
        }
    };

    r.beforeReport = [this, &connection](Report& rep) {
        m_counts.fill(0);
        const fiscal::SefazNsu nsu = fiscal::ReadSefazNsu(connection, m_params.company);
        Band& h = *rep.band(BandKind::PageHeader);
        h.element(QStringLiteral("nsu_ultimo")).text = nsu.found ? QString::number(nsu.last) : QString();
        h.element(QStringLiteral("nsu_maximo")).text = nsu.found ? QString::number(nsu.maximum) : QString();
        h.element(QStringLiteral("nsu_data")).text =
            nsu.found ? nsu.date.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  ") + nsu.time : QString();
        rep.setDataSource(std::make_unique<QueryDataSource>(
            fiscal::SefazRows(connection, m_params.company, m_params.from, m_params.to)));
    };
}
