/*
 * Builds the entry critique layout shared by a portrait report grouped by document and a landscape
 * one grouped by date. The constructor only lays out bands and registers callbacks; the lines are
 * read when a run starts, in beforeReport, and handed on as rows that carry an index into m_lines.
 * The detail callback fills its cells from that line and adds the amount to a running debit or
 * credit total. The group footer prints both totals and clears them, so the next group sums from
 * zero.
 */
#include "reports/uqr_critica.h"
#include "reports/ReportStyles.h"

#include "frame/Generic.h"
#include "journal/JournalHistory.h"
#include "platform/Connection.h"

#include <QLineF>
#include <QRectF>

namespace reports {

using namespace report;

namespace {

constexpr double RowHeight = 14;
// Where the columns stand, the same on both sheets; the landscape sheet adds the history.
constexpr double DateX = 0;
constexpr double DocumentX = 62;
constexpr double AccountX = 92;
constexpr double DescriptionX = 134;
constexpr double DebitX = 336;
constexpr double CreditX = 432;
// The amounts sit side by side with a gap of 4: debit spans 336 to 428, credit 432 to 524, and the
// counterpart starts at 528. A wider cell means moving CreditX and CounterpartX too.
constexpr double AmountWidth = 92;
constexpr double CounterpartX = 528;
constexpr double HistoryX = 582;

// An empty optional disables the cell and clears its text and amount, so nothing stays from the
// row before. Zero is still a value: the cell is enabled and the amount goes through the
// formatter.
void showAmount(Element& e, std::optional<Currency> amount)
{
    e.enabled = amount.has_value();
    e.text = amount ? FormatMoneyGrouped(*amount, 0) : QString();
    e.amount = amount;
}

} // namespace

// The callbacks capture this and a reference to db, so the connection must still exist and the
// object must keep its address whenever the report runs.
CritiqueReport::CritiqueReport(Connection& db, CritiqueReportParams params, Grouping grouping)
    : m_params(std::move(params))
{
    const bool byDate = grouping == Grouping::ByDate;
    const Orientation orientation = byDate ? Orientation::Landscape : Orientation::Portrait;
    const QMarginsF margins(10, 10, 10, 10);
    // Margins are in millimetres and are converted before they come off the sheet: landscape
    // leaves 297 - 20 = 277 mm. The right-hand header block and the history cell are measured from
    // this width, which lets one layout serve both sheets.
    const double width = a4SizeUnits(orientation).width() - (margins.left() + margins.right()) * UnitsPerMm;

    Report& r = m_report;
    r.title = QStringLiteral("Crítica de Lançamentos");
    r.page = {orientation, margins};
    r.exports.text = !byDate;

    Band& head = r.addBand(BandKind::PageHeader, QStringLiteral("QRBand1"), 90);
    head.addText(
        QStringLiteral("empresa"), QRectF(0, 0, 460, 16), m_params.companyName, styled(true, Qt::AlignLeft, 9));
    head.addText(
        QStringLiteral("contabilidade"), QRectF(0, 16, 460, 16), QStringLiteral("Contabilidade"), styled(false));
    head.addText(QStringLiteral("titulo"),
                 QRectF(0, 32, 460, 16),
                 QStringLiteral("Crítica de Lançamentos"),
                 styled(true, Qt::AlignLeft, 9));
    head.addText(
        QStringLiteral("lbl_emissao"), QRectF(width - 166, 0, 60, 16), QStringLiteral("Emissão:"), styled(false));
    head.addText(QStringLiteral("emissao"),
                 QRectF(width - 106, 0, 106, 16),
                 m_params.today.toString(QStringLiteral("dd/MM/yyyy")),
                 styled(false, Qt::AlignRight));
    head.addText(
        QStringLiteral("lbl_pagina"), QRectF(width - 166, 16, 60, 16), QStringLiteral("Página:"), styled(false));
    head.addText(QStringLiteral("pagina"), QRectF(width - 106, 16, 106, 16), {}, styled(false, Qt::AlignRight));
    head.addText(
        QStringLiteral("produtor"), QRectF(width - 166, 32, 166, 16), ProducerName, styled(true, Qt::AlignRight));
    const double upper = 56;
    const double lower = 70;
    const struct
    {
        const char* name;
        QRectF rect;
        const char* text;
        Qt::Alignment alignment;
    } titles[] = {
        {"t_data", QRectF(DateX, lower, 60, RowHeight), "DATA", Qt::AlignLeft},
        {"t_doc", QRectF(DocumentX, lower, 28, RowHeight), "DOC", Qt::AlignLeft},
        {"t_conta", QRectF(AccountX, upper, DebitX - AccountX, RowHeight), "CONTA", Qt::AlignHCenter},
        {"t_cod", QRectF(AccountX, lower, 40, RowHeight), "COD", Qt::AlignLeft},
        {"t_descricao", QRectF(DescriptionX, lower, 200, RowHeight), "DESCRIÇÃO", Qt::AlignLeft},
        {"t_valor", QRectF(DebitX, upper, 2 * AmountWidth + 4, RowHeight), "VALOR", Qt::AlignHCenter},
        {"t_debito", QRectF(DebitX, lower, AmountWidth, RowHeight), "DÉBITO", Qt::AlignRight},
        {"t_credito", QRectF(CreditX, lower, AmountWidth, RowHeight), "CRÉDITO", Qt::AlignRight},
        {"t_partida", QRectF(CounterpartX, lower, 50, RowHeight), "PARTIDA", Qt::AlignLeft},
    };
    // The titles hold accented letters in UTF-8, two bytes each, which Latin-1 would turn into two
    // characters; the element names are plain ASCII.
    for (const auto& t : titles)
        head.addText(QLatin1String(t.name), t.rect, QString::fromUtf8(t.text), styled(true, t.alignment));
    if (byDate)
        head.addText(QStringLiteral("t_historico"),
                     QRectF(HistoryX, lower, width - HistoryX, RowHeight),
                     QStringLiteral("HISTÓRICO"),
                     styled(true));
    head.addLine(QStringLiteral("linha"), QLineF(0, 86, width, 86));
    head.beforePrint = [](BandContext& ctx) {
        ctx.band.element(QStringLiteral("pagina")).text = QString::number(ctx.pageNumber);
    };

    // Every document (every date) starts a page; the header itself shows nothing.
    Group& group =
        r.addGroup(QStringLiteral("QRGroup1"), byField(byDate ? QStringLiteral("L_DAT") : QStringLiteral("L_DOC")));
    group.forceNewPage = true;
    r.addGroupHeader(group, QStringLiteral("QRGroup1"), 0);

    // Portrait needs two rows, 28 units, because the history goes under the description at y 14;
    // landscape has room for it at HistoryX.
    Band& det = r.addBand(BandKind::Detail, QStringLiteral("detalhes"), byDate ? RowHeight : 2 * RowHeight);
    det.addText(QStringLiteral("data"), QRectF(DateX, 0, 60, RowHeight), {}, styled(false));
    det.addText(QStringLiteral("doc"), QRectF(DocumentX, 0, 28, RowHeight), {}, styled(false));
    det.addText(QStringLiteral("conta"), QRectF(AccountX, 0, 40, RowHeight), {}, styled(false));
    det.addText(QStringLiteral("descricao"), QRectF(DescriptionX, 0, 200, RowHeight), {}, styled(false));
    det.addText(QStringLiteral("debito"), QRectF(DebitX, 0, AmountWidth, RowHeight), {}, styled(false, Qt::AlignRight));
    det.addText(
        QStringLiteral("credito"), QRectF(CreditX, 0, AmountWidth, RowHeight), {}, styled(false, Qt::AlignRight));
    det.addText(QStringLiteral("partida"), QRectF(CounterpartX, 0, 50, RowHeight), {}, styled(false));
    det.addText(QStringLiteral("historico"),
                byDate ? QRectF(HistoryX, 0, width - HistoryX, RowHeight)
                       : QRectF(DescriptionX, RowHeight, width - DescriptionX, RowHeight),
                {},
                styled(false));
    det.beforePrint = [this, byDate](BandContext& ctx) {
        const CritiqueLine& l = m_lines.at(std::size_t(ctx.row.value(QStringLiteral("ROW")).toLongLong()));
        Band& b = ctx.band;
        b.element(QStringLiteral("data")).text = l.date.toString(QStringLiteral("dd/MM/yyyy"));
        b.element(QStringLiteral("doc")).text = l.document;
        b.element(QStringLiteral("conta")).text = l.account;
        b.element(QStringLiteral("descricao")).text = l.description;
        b.element(QStringLiteral("partida")).text = l.counterpart;
        // Landscape prints only the first history part; portrait joins all three.
        b.element(QStringLiteral("historico")).text =
            byDate ? l.history : journal::JoinedHistory(l.history, l.history2, l.history3);
        // One side gets the amount and the other is disabled: a debit of 150.00 fills debito and
        // adds 150.00 to m_debits. The totals grow as the lines print, so this callback must run
        // once per line and before the group's footer.
        showAmount(b.element(QStringLiteral("debito")), l.debit ? std::optional<Currency>(l.amount) : std::nullopt);
        showAmount(b.element(QStringLiteral("credito")), l.debit ? std::nullopt : std::optional<Currency>(l.amount));
        (l.debit ? m_debits : m_credits) += l.amount;
    };

    Band& foot = r.addGroupFooter(group, QStringLiteral("QRBand2"), 20);
    foot.addLine(QStringLiteral("linha_total"), QLineF(DebitX, 1, CreditX + AmountWidth, 1));
    foot.addText(
        QStringLiteral("total"), QRectF(DescriptionX, 4, 200, RowHeight), QStringLiteral("T O T A L"), styled(true));
    foot.addText(
        QStringLiteral("tot_debito"), QRectF(DebitX, 4, AmountWidth, RowHeight), {}, styled(true, Qt::AlignRight));
    foot.addText(
        QStringLiteral("tot_credito"), QRectF(CreditX, 4, AmountWidth, RowHeight), {}, styled(true, Qt::AlignRight));
    foot.beforePrint = [this](BandContext& ctx) {
        showAmount(ctx.band.element(QStringLiteral("tot_debito")), m_debits);
        showAmount(ctx.band.element(QStringLiteral("tot_credito")), m_credits);
        // Cleared only after both cells are filled; without this the next group would start with
        // these sums.
        m_debits = m_credits = Currency();
    };

    // The totals are cleared here too, since a run that stopped before a footer would leave sums
    // behind. The rows hold only indexes, so m_lines must stay unchanged until the run ends.
    r.beforeReport = [this, &db](Report& rep) {
        m_debits = m_credits = Currency();
        m_lines = CritiqueLines(db, m_params.filter, m_params.order);
        QList<QVariantList> rows;
        for (std::size_t i = 0; i < m_lines.size(); ++i)
            rows.append({m_lines[i].document, m_lines[i].date, qlonglong(i)});
        // The names must follow the order in which the values were appended: document, date,
        // index.
        rep.setDataSource(std::make_unique<ListDataSource>(
            QStringList {QStringLiteral("L_DOC"), QStringLiteral("L_DAT"), QStringLiteral("ROW")}, rows));
    };
}

Tqr_critica::Tqr_critica(Connection& db, CritiqueReportParams params)
    : CritiqueReport(db, std::move(params), Grouping::ByDocument)
{
}

} // namespace reports
