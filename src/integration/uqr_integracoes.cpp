/*
 * Prints the rows of the integrations work table under a header that frames the document's data
 * and totals. The header values arrive ready-made as labels and are placed once, in the
 * constructor, while the rows are read from the database at the start of every run. Nothing is
 * added up here, so the totals shown agree with the printed rows only if the caller's labels were
 * computed from the same table contents. One amount column serves both sides, with the side in a
 * column of its own.
 */
#include "integration/uqr_integracoes.h"

#include "frame/Generic.h"
#include "integration/ProductionPreview.h"
#include "platform/Connection.h"
#include "reports/ReportStyles.h"

#include <QLineF>
#include <QRectF>

namespace integration {

using namespace report;
using reports::styled;

namespace {

constexpr double BandWidth = 718;
constexpr double RowHeight = 14;

// Left edge and width of a column, shared by its title and its detail field. The last one, the
// history, ends at 366 + 352 = 718, the full band width.
struct Column
{
    double x;
    double width;
};
constexpr Column Code {0, 44};
constexpr Column Description {48, 200};
constexpr Column Amount {252, 80};
constexpr Column Side {336, 26};
constexpr Column History {366, 352};

QRectF at(const Column& c, double y)
{
    return QRectF(c.x, y, c.width, RowHeight);
}

} // namespace

// The connection is kept by reference for the run and must still be open to use when the report is
// printed, not just while this object is being built.
Tqr_integracoes::Tqr_integracoes(Connection& connection, IntegrationsReportParams params)
    : m_params(std::move(params))
{
    Report& r = m_report;
    r.title = QStringLiteral("Integrações");
    r.page = {Orientation::Portrait, QMarginsF(10, 10, 10, 10)};
    r.exports.text = true;
    // Refers to the member, not to the params argument, whose contents have already been moved
    // away at this point.
    const IntegrationsReportLabels& l = m_params.labels;

    Band& head = r.addBand(BandKind::PageHeader, QStringLiteral("QRBand1"), 8 * RowHeight + 10);
    head.addText(
        QStringLiteral("empresa"), QRectF(0, 0, 480, RowHeight), m_params.companyName2, styled(true, Qt::AlignLeft, 9));
    head.addText(QStringLiteral("sistema"), QRectF(0, RowHeight, 480, RowHeight), QStringLiteral("Contabilidade"));
    head.addText(QStringLiteral("subtitulo"), QRectF(0, 2 * RowHeight, 480, RowHeight), l.subtitulo, styled(true));
    head.addText(
        QStringLiteral("produtor"), QRectF(540, 0, 178, RowHeight), ProducerName, styled(true, Qt::AlignRight));
    head.addText(QStringLiteral("lbl_emissao"), QRectF(540, RowHeight, 60, RowHeight), QStringLiteral("Emissão:"));
    head.addText(QStringLiteral("emissao"),
                 QRectF(600, RowHeight, 118, RowHeight),
                 m_params.today.toString(QStringLiteral("dd/MM/yyyy")),
                 styled(false, Qt::AlignRight));
    head.addText(QStringLiteral("lbl_pagina"), QRectF(540, 2 * RowHeight, 60, RowHeight), QStringLiteral("Página:"));
    head.addText(
        QStringLiteral("pagina"), QRectF(600, 2 * RowHeight, 118, RowHeight), {}, styled(false, Qt::AlignRight));
    head.beforePrint = [](BandContext& ctx) {
        ctx.band.element(QStringLiteral("pagina")).text = QString::number(ctx.pageNumber);
    };

    // The framed block: the document on the left, the period in the middle, the totals on the right.
    const double top = 3 * RowHeight + 4;
    head.addLine(QStringLiteral("quadro_topo"), QLineF(0, top, BandWidth, top));
    // Each entry gives a label, an element name, a reference to the value, the left edge and the
    // line within the frame. The references point into m_params and are used only in the loop
    // below, which copies the values into the band.
    const struct
    {
        const char* label;
        const char* name;
        const QString& value;
        double x;
        int line;
    } block[] = {{"Data de Lançamento", "d1", l.d1, 0, 0},
                 {"Nº Lançamento", "d3", l.d3, 0, 1},
                 {"Lote", "d4", l.d4, 0, 2},
                 {"Período de Apuração", "d2", l.d2, 250, 0},
                 {"Total de débitos", "d5", l.d5, 500, 0},
                 {"Total de créditos", "d6", l.d6, 500, 1},
                 {"Diferença", "d7", l.d7, 500, 2}};
    // A label takes 110 units and its value the 104 that start 112 further on, so an entry is 216
    // wide. The middle one thus ends at 250 + 216 = 466, before the totals at 500, and the totals
    // end at 716, within the band. The labels are read as UTF-8 for their accents.
    for (const auto& b : block) {
        const double y = top + 2 + b.line * RowHeight;
        head.addText(QStringLiteral("lbl_") + QString::fromLatin1(b.name),
                     QRectF(b.x, y, 110, RowHeight),
                     QString::fromUtf8(b.label),
                     styled(true));
        head.addText(QString::fromLatin1(b.name), QRectF(b.x + 112, y, 104, RowHeight), b.value, styled(false));
    }
    // The frame starts at 3 * 14 + 4 = 46, so its three lines end at 90, the lower rule falls at
    // 92 and the titles at 94. They end at 108 in a band 122 high.
    const double titles = top + 3 * RowHeight + 6;
    head.addLine(QStringLiteral("quadro_base"), QLineF(0, titles - 2, BandWidth, titles - 2));
    head.addText(QStringLiteral("t_conta"), at(Code, titles), QStringLiteral("CONTA"), styled(true, Qt::AlignHCenter));
    head.addText(QStringLiteral("t_descricao"), at(Description, titles), QStringLiteral("DESCRIÇÃO"), styled(true));
    head.addText(QStringLiteral("t_valor"), at(Amount, titles), QStringLiteral("VALOR"), styled(true, Qt::AlignRight));
    head.addText(QStringLiteral("t_dc"), at(Side, titles), QStringLiteral("D/C"), styled(true, Qt::AlignHCenter));
    head.addText(QStringLiteral("t_historico"), at(History, titles), QStringLiteral("HISTÓRICO"), styled(true));

    Band& det = r.addBand(BandKind::Detail, QStringLiteral("detalhes"), RowHeight);
    det.addFieldOf(QStringLiteral("I_CON"), at(Code, 0), QStringLiteral("I_CON"), styled(false, Qt::AlignHCenter));
    det.addFieldOf(QStringLiteral("I_DES"), at(Description, 0), QStringLiteral("I_DES"), styled(false));
    det.addText(QStringLiteral("I_VLR"), at(Amount, 0), {}, styled(false, Qt::AlignRight));
    det.addFieldOf(QStringLiteral("I_D_C"), at(Side, 0), QStringLiteral("I_D_C"), styled(false, Qt::AlignHCenter));
    det.addFieldOf(QStringLiteral("I_HIS"), at(History, 0), QStringLiteral("I_HIS"), styled(false));
    // The amount is a text element rather than a bound field, so it is formatted here for each
    // row. The numeric value is stored next to the text.
    det.beforePrint = [](BandContext& ctx) {
        Element& e = ctx.band.element(QStringLiteral("I_VLR"));
        const Currency amount = ctx.row.money(QStringLiteral("I_VLR"));
        e.amount = amount;
        e.text = FormatMoneyGrouped(amount, 0);
    };

    // The work table is read afresh on each run. The reader takes only the connection, so this
    // report applies no filter of its own and prints the rows in the order they are returned.
    r.beforeReport = [&connection](Report& rep) {
        QList<QVariantList> rows;
        // The values follow the order of the field names below. Amounts go in as text with two
        // decimals, which the detail band reads back through ctx.row.money.
        for (const IntegrationsWorkRow& w : ReadIntegrationsWorkTable(connection))
            rows.append({w.account, w.description, w.amount.toText(2), w.side, w.history});
        rep.setDataSource(std::make_unique<ListDataSource>(QStringList {QStringLiteral("I_CON"),
                                                                        QStringLiteral("I_DES"),
                                                                        QStringLiteral("I_VLR"),
                                                                        QStringLiteral("I_D_C"),
                                                                        QStringLiteral("I_HIS")},
                                                           rows));
    };
}

} // namespace integration
