/*
 * Builds the payments integration report from rows handed over by the caller, without touching the
 * database. The constructor sets out the header, the detail band and the summary. On each run
 * beforeReport clears the totals, turns the stored rows into a list data source and fills the
 * document's lines from the first row. The detail band prints every row but adds up only those
 * carrying the posted mark, and the summary prints those sums after the last row. The totals are
 * left in place afterwards, which is what debits() and credits() return.
 */
#include "integration/uqr_int_pagto.h"

#include "frame/Generic.h"
#include "reports/ReportStyles.h"

#include <QLineF>
#include <QRectF>

namespace integration {

using namespace report;
using reports::styled;

namespace {

// The full width of the printed area. The credit column ends exactly there, at 644 + 74 = 718, as
// do the header's right-hand texts.
constexpr double BandWidth = 718;
constexpr double RowHeight = 14;
constexpr double HeaderHeight = 96;

// Left edge and width of a column. Header titles and detail fields are both placed through it, so
// moving a column means changing one constant.
struct Column
{
    double x;
    double width;
};
constexpr Column Code {0, 48};
constexpr Column Description {50, 180};
constexpr Column History {234, 328};
constexpr Column Debit {566, 74};
constexpr Column Credit {644, 74};

// Places a cell of the given column at height y within its band.
QRectF at(const Column& c, double y, double height = RowHeight)
{
    return QRectF(c.x, y, c.width, height);
}

const char* const SummaryLabels[] = {"DATA DE LANCAMENTO...:",
                                     "PERIODO DE APURACAO..:",
                                     "NUMERO DOCUMENTO.....:",
                                     "NUMERO DO LOTE.......:",
                                     " ",
                                     "TOTAL DE DEBITOS.....:",
                                     "TOTAL DE CREDITOS....:",
                                     "DIFERENCA............:"};
// Must equal the number of labels above, since it bounds the loops that index them and also sets
// the height of the summary band.
constexpr int SummaryLines = 8;

QString valueLine(int line)
{
    return QStringLiteral("valor%1").arg(line + 1);
}

// A null value, or one that does not convert to a date, gives an empty text.
QString dateText(const QVariant& date)
{
    return date.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// The rows live in m_params, so the report can be run again without the caller supplying them
// anew. The callbacks capture this object, which must therefore stay in place while the report is
// in use.
Tqr_int_pagto::Tqr_int_pagto(PaymentsReportParams params)
    : m_params(std::move(params))
{
    Report& r = m_report;
    r.title = QStringLiteral("Integração de Pagamentos");
    r.page = {Orientation::Portrait, QMarginsF(10, 10, 10, 10)};

    Band& head = r.addBand(BandKind::PageHeader, QStringLiteral("QRBand1"), HeaderHeight);
    head.addText(
        QStringLiteral("empresa"), QRectF(0, 0, 480, 16), m_params.companyName2, styled(true, Qt::AlignLeft, 9));
    head.addText(QStringLiteral("titulo"),
                 QRectF(0, 16, 480, 16),
                 QStringLiteral("Contabilidade"),
                 styled(true, Qt::AlignLeft, 9));
    head.addText(QStringLiteral("subtitulo"),
                 QRectF(0, 32, 480, 14),
                 QStringLiteral("INTEGRACAO DE PAGAMENTO EFETUADOS"),
                 styled(true));
    head.addText(QStringLiteral("lbl_emissao"), QRectF(540, 0, 60, 14), QStringLiteral("Emissão:"), styled(false));
    head.addText(QStringLiteral("emissao"),
                 QRectF(600, 0, 118, 14),
                 m_params.today.toString(QStringLiteral("dd/MM/yyyy")),
                 styled(false, Qt::AlignRight));
    head.addText(QStringLiteral("lbl_pagina"), QRectF(540, 14, 60, 14), QStringLiteral("Página:"), styled(false));
    head.addText(QStringLiteral("pagina"), QRectF(600, 14, 118, 14), {}, styled(false, Qt::AlignRight));
    head.addText(QStringLiteral("produtor"), QRectF(540, 28, 178, 14), ProducerName, styled(true, Qt::AlignRight));
    const double y1 = 60;
    const double y2 = y1 + RowHeight;
    head.addText(QStringLiteral("t_conta"), at(Code, y1), QStringLiteral("CONTA"), styled(true, Qt::AlignHCenter));
    head.addText(QStringLiteral("t_codigo"), at(Code, y2), QStringLiteral("CÓDIGO"), styled(true, Qt::AlignHCenter));
    head.addText(QStringLiteral("t_descricao"), at(Description, y2), QStringLiteral("DESCRIÇÃO"), styled(true));
    head.addText(QStringLiteral("t_historico"), at(History, y2), QStringLiteral("HISTÓRICO"), styled(true));
    // Spans both amount columns, from the left edge of debit to the right edge of credit: 644 + 74
    // - 566 = 152 units.
    head.addText(QStringLiteral("t_valor"),
                 QRectF(Debit.x, y1, Credit.x + Credit.width - Debit.x, RowHeight),
                 QStringLiteral("VALOR"),
                 styled(true, Qt::AlignHCenter));
    head.addText(QStringLiteral("t_debito"), at(Debit, y2), QStringLiteral("DÉBITO"), styled(true, Qt::AlignRight));
    head.addText(QStringLiteral("t_credito"), at(Credit, y2), QStringLiteral("CRÉDITO"), styled(true, Qt::AlignRight));
    head.addLine(QStringLiteral("linha"), QLineF(0, y2 + RowHeight + 2, BandWidth, y2 + RowHeight + 2));
    head.beforePrint = [](BandContext& ctx) {
        ctx.band.element(QStringLiteral("pagina")).text = QString::number(ctx.pageNumber);
    };

    Band& det = r.addBand(BandKind::Detail, QStringLiteral("detalhes"), RowHeight);
    det.addFieldOf(QStringLiteral("IP_CON"), at(Code, 0), QStringLiteral("IP_CON"), styled(false, Qt::AlignHCenter));
    det.addFieldOf(QStringLiteral("IP_DES"), at(Description, 0), QStringLiteral("IP_DES"), styled(false));
    det.addFieldOf(QStringLiteral("IP_HIS"), at(History, 0), QStringLiteral("IP_HIS"), styled(false));
    det.addText(QStringLiteral("debito"), at(Debit, 0), {}, styled(false, Qt::AlignRight));
    det.addText(QStringLiteral("credito"), at(Credit, 0), {}, styled(false, Qt::AlignRight));
    // Printing and adding up are separate decisions. A marked debit of 100 and an unmarked debit
    // of 40 both appear in the debit column, but the total grows by 100 only.
    det.beforePrint = [this](BandContext& ctx) {
        const QString side = ctx.row.text(QStringLiteral("IP_D_C"));
        const Currency amount = ctx.row.money(QStringLiteral("IP_VLR"));
        if (ctx.row.text(QStringLiteral("IP_TIP")) == kMarkPosted) {
            if (side == QLatin1String("D"))
                m_debits += amount;
            else if (side == QLatin1String("C"))
                m_credits += amount;
        }
        // Both elements receive the amount and only the enabled flag tells the columns apart. It
        // is set on every row because the elements are reused. A side other than "D" or "C"
        // disables both, so the row has no visible amount.
        for (const auto& [name, shown] : {std::pair {QStringLiteral("debito"), side == QLatin1String("D")},
                                          std::pair {QStringLiteral("credito"), side == QLatin1String("C")}}) {
            Element& e = ctx.band.element(name);
            e.enabled = shown;
            e.text = FormatMoneyGrouped(amount, 0);
            e.amount = amount;
        }
    };

    // The eight lines start at 6 and the last one ends at 6 + 8 * 14 = 118, inside the band's
    // height of 120. The first 6 units leave room for the rule at the top.
    Band& sum = r.addBand(BandKind::Summary, QStringLiteral("QRBand2"), SummaryLines * RowHeight + 8);
    sum.addLine(QStringLiteral("linha_total"), QLineF(0, 1, BandWidth, 1));
    for (int i = 0; i < SummaryLines; ++i) {
        sum.addText(QStringLiteral("rotulo%1").arg(i + 1),
                    QRectF(Description.x, 6 + i * RowHeight, 150, RowHeight),
                    QString::fromLatin1(SummaryLabels[i]),
                    styled(true));
        sum.addText(valueLine(i), QRectF(Description.x + 154, 6 + i * RowHeight, 160, RowHeight), {}, styled(false));
    }
    // When the marked rows add up to nothing, as when no row carries the mark, the three total
    // lines stay empty even though detail rows were printed.
    sum.beforePrint = [this](BandContext& ctx) {
        if (m_debits + m_credits > Currency()) {
            ctx.band.element(valueLine(5)).text = FormatMoneyGrouped(m_debits, 0);
            ctx.band.element(valueLine(6)).text = FormatMoneyGrouped(m_credits, 0);
            ctx.band.element(valueLine(7)).text = FormatMoneyGrouped(m_debits - m_credits, 0);
        }
    };

    // Everything a previous run left behind is cleared first: the sums and the summary's texts.
    // Otherwise a second run would double the totals.
    r.beforeReport = [this](Report& rep) {
        m_debits = {};
        m_credits = {};
        Band& summary = *rep.band(BandKind::Summary);
        for (int i = 0; i < SummaryLines; ++i)
            summary.element(valueLine(i)).text.clear();
        // The order of this list is a contract: each row below supplies its values in the same
        // order, and the summary picks them from the first row by position. A field inserted
        // before IP_LOT shifts those positions.
        const QStringList fields = {QStringLiteral("IP_EMP"),
                                    QStringLiteral("IP_TIP"),
                                    QStringLiteral("IP_DAT"),
                                    QStringLiteral("IP_PE1"),
                                    QStringLiteral("IP_PE2"),
                                    QStringLiteral("IP_DOC"),
                                    QStringLiteral("IP_LOT"),
                                    QStringLiteral("IP_CON"),
                                    QStringLiteral("IP_DES"),
                                    QStringLiteral("IP_HIS"),
                                    QStringLiteral("IP_VLR"),
                                    QStringLiteral("IP_D_C")};
        QList<QVariantList> rows;
        // The amount is passed as text with two decimals and read back as a Currency by the detail
        // band.
        for (const PaymentsWorkRow& w : m_params.rows)
            rows.append({w.company,
                         w.mark,
                         w.date,
                         w.from,
                         w.to,
                         w.number,
                         w.batch,
                         w.account,
                         w.description,
                         w.history,
                         w.amount.toText(2),
                         w.side});
        // The first row speaks for the whole document: positions 2 to 6 are its date, the period's
        // start and end, the number and the batch. Without rows the lines stay blank.
        if (!rows.isEmpty()) {
            const QVariantList& first = rows.first();
            summary.element(valueLine(0)).text = dateText(first[2]);
            summary.element(valueLine(1)).text = dateText(first[3]) + QStringLiteral(" até ") + dateText(first[4]);
            summary.element(valueLine(2)).text = first[5].toString();
            summary.element(valueLine(3)).text = first[6].toString();
            summary.element(valueLine(4)).text = QStringLiteral(" ");
        }
        rep.setDataSource(std::make_unique<ListDataSource>(fields, rows));
    };
}

} // namespace integration
