/*
 * Builds the payroll integration report: the constructor lays out the page header, the detail band
 * and the group footer, and hangs the run-time work on callbacks. At the start of a run,
 * beforeReport clears the two running totals and opens the query on the work table. Each detail
 * row then puts its amount in the debit or the credit column, adds it to the matching total and
 * writes its group's name into the footer. The footer prints both totals and clears them, so that
 * the next group starts from zero.
 */
#include "integration/uqr_folha1.h"

#include "frame/Generic.h"
#include "platform/Connection.h"

#include <QLineF>
#include <QRectF>

namespace integration {

using namespace report;

namespace {

// The header titles and the detail fields share these left edges, which keeps them aligned. A text
// column is as wide as the gap to the next edge less 4: the description gets 290 - 44 - 4 = 242
// units. The amount columns have a fixed width, so credit ends at 384 + 90 = 474, short of the
// history at 486.
constexpr double RowHeight = 14;
constexpr double CodeX = 0;
constexpr double DescriptionX = 44;
constexpr double DebitX = 290;
constexpr double CreditX = 384;
constexpr double AmountWidth = 90;
constexpr double HistoryX = 486;
constexpr double EventsX = 790;

TextStyle styled(bool bold, Qt::Alignment horizontal = Qt::AlignLeft, double size = 7)
{
    TextStyle s;
    s.bold = bold;
    s.pointSize = size;
    s.alignment = horizontal | Qt::AlignVCenter;
    return s;
}

// Sets the visibility, the text and the numeric amount together. A hidden element is also emptied,
// because the same element serves row after row and would otherwise keep the amount of an earlier
// one.
void showAmount(Element& e, bool shown, Currency amount)
{
    e.enabled = shown;
    e.text = shown ? FormatMoneyGrouped(amount, 0) : QString();
    e.amount = shown ? std::optional<Currency>(amount) : std::nullopt;
}

} // namespace

QString PayrollReportTitle(bool monthlyPayroll, const QString& competence)
{
    if (monthlyPayroll)
        return QStringLiteral("Integração de Folha de Pagamento (Competência: ") + competence + QLatin1Char(')');
    // The year is the four characters from index 6, so the competence must be laid out as
    // dd/MM/yyyy: "01/12/2020" gives "2020". A text of six characters or fewer leaves the year
    // empty.
    return QStringLiteral("Integração de Folha de 13º Salário (Ano: ") + competence.mid(6, 4) + QLatin1Char(')');
}

// The callbacks set below capture this object and the connection by reference, so both must stay
// alive, and this object in place, for as long as the report can run.
Tqr_folha1::Tqr_folha1(Connection& db, PayrollReportParams params)
    : m_params(std::move(params))
{
    const QMarginsF margins(10, 10, 10, 10);
    // The margins are in millimetres and the page size in report units, hence the conversion
    // before subtracting. The last column and the right-hand header block are measured from this
    // width.
    const double width = a4SizeUnits(Orientation::Landscape).width() - (margins.left() + margins.right()) * UnitsPerMm;
    const double centre = width / 2;

    Report& r = m_report;
    r.title = QStringLiteral("Integração de Folha de Pagamento");
    r.page = {Orientation::Landscape, margins};
    r.exports.text = true;

    Band& head = r.addBand(BandKind::PageHeader, QStringLiteral("QRBand1"), 96);
    head.addText(
        QStringLiteral("empresa"), QRectF(0, 0, 420, 16), m_params.companyName2, styled(true, Qt::AlignLeft, 9));
    head.addText(
        QStringLiteral("contabilidade"), QRectF(0, 16, 420, 16), QStringLiteral("Contabilidade"), styled(false));
    head.addText(QStringLiteral("titulo"), QRectF(0, 32, 420, 16), m_params.title, styled(true, Qt::AlignLeft, 9));
    head.addText(QStringLiteral("data"),
                 QRectF(centre - 100, 0, 200, 16),
                 QStringLiteral("Data: ") + m_params.date,
                 styled(true, Qt::AlignHCenter));
    head.addText(QStringLiteral("documento"),
                 QRectF(centre - 100, 16, 200, 16),
                 QStringLiteral("Nº do Documento: ") + m_params.number,
                 styled(true, Qt::AlignHCenter));
    head.addText(QStringLiteral("lote"),
                 QRectF(centre - 100, 32, 200, 16),
                 QStringLiteral("Lote: ") + m_params.batch,
                 styled(true, Qt::AlignHCenter));
    head.addText(
        QStringLiteral("produtor"), QRectF(width - 166, 0, 166, 16), ProducerName, styled(true, Qt::AlignRight));
    head.addText(
        QStringLiteral("lbl_emissao"), QRectF(width - 166, 16, 60, 16), QStringLiteral("Emissão:"), styled(false));
    head.addText(QStringLiteral("emissao"),
                 QRectF(width - 106, 16, 106, 16),
                 m_params.today.toString(QStringLiteral("dd/MM/yyyy")),
                 styled(false, Qt::AlignRight));
    head.addText(
        QStringLiteral("lbl_pagina"), QRectF(width - 166, 32, 60, 16), QStringLiteral("Página:"), styled(false));
    head.addText(QStringLiteral("pagina"), QRectF(width - 106, 32, 106, 16), {}, styled(false, Qt::AlignRight));
    const double upper = 58;
    const double lower = 74;
    // Two rows of titles: CONTA and VALOR at 58 span the columns named below them at 74. The lower
    // row ends at 88, above the rule at 92 and inside the band's height of 96. The texts hold
    // accented letters and are read as UTF-8; the element names are plain ASCII.
    const struct
    {
        const char* name;
        QRectF rect;
        const char* text;
        Qt::Alignment alignment;
    } titles[] = {
        {"t_conta", QRectF(CodeX, upper, DebitX - CodeX - 4, 14), "CONTA", Qt::AlignHCenter},
        {"t_cod", QRectF(CodeX, lower, DescriptionX - CodeX - 4, 14), "COD", Qt::AlignLeft},
        {"t_descricao", QRectF(DescriptionX, lower, DebitX - DescriptionX - 4, 14), "DESCRIÇÃO", Qt::AlignLeft},
        {"t_valor", QRectF(DebitX, upper, CreditX + AmountWidth - DebitX, 14), "VALOR", Qt::AlignHCenter},
        {"t_debito", QRectF(DebitX, lower, AmountWidth, 14), "DÉBITO", Qt::AlignRight},
        {"t_credito", QRectF(CreditX, lower, AmountWidth, 14), "CRÉDITO", Qt::AlignRight},
        {"t_historico", QRectF(HistoryX, lower, EventsX - HistoryX - 4, 14), "HISTÓRICO", Qt::AlignLeft},
        {"t_eventos", QRectF(EventsX, lower, width - EventsX, 14), "EVENTOS DA FOLHA", Qt::AlignLeft},
    };
    for (const auto& t : titles)
        head.addText(QString::fromLatin1(t.name), t.rect, QString::fromUtf8(t.text), styled(true, t.alignment));
    head.addLine(QStringLiteral("linha"), QLineF(0, 92, width, 92));
    head.beforePrint = [](BandContext& ctx) {
        ctx.band.element(QStringLiteral("pagina")).text = QString::number(ctx.pageNumber);
    };

    // A new group begins when T_GRU changes from one row to the next, so the rows must arrive
    // sorted by it; the query's ORDER BY ensures that. Unsorted rows would split a group into
    // several partial totals.
    Group& group = r.addGroup(QStringLiteral("QRGroup1"), byField(QStringLiteral("T_GRU")));

    Band& det = r.addBand(BandKind::Detail, QStringLiteral("detalhes"), RowHeight);
    det.addFieldOf(QStringLiteral("T_CON"),
                   QRectF(CodeX, 0, DescriptionX - CodeX - 4, RowHeight),
                   QStringLiteral("T_CON"),
                   styled(false));
    det.addFieldOf(QStringLiteral("T_DES"),
                   QRectF(DescriptionX, 0, DebitX - DescriptionX - 4, RowHeight),
                   QStringLiteral("T_DES"),
                   styled(false));
    det.addText(QStringLiteral("debito"), QRectF(DebitX, 0, AmountWidth, RowHeight), {}, styled(false, Qt::AlignRight));
    det.addText(
        QStringLiteral("credito"), QRectF(CreditX, 0, AmountWidth, RowHeight), {}, styled(false, Qt::AlignRight));
    det.addFieldOf(QStringLiteral("T_HIS"),
                   QRectF(HistoryX, 0, EventsX - HistoryX - 4, RowHeight),
                   QStringLiteral("T_HIS"),
                   styled(false));
    det.addFieldOf(QStringLiteral("T_EVE"),
                   QRectF(EventsX, 0, width - EventsX, RowHeight),
                   QStringLiteral("T_EVE"),
                   styled(false));

    Band& foot = r.addGroupFooter(group, QStringLiteral("QRBand2"), 20);
    foot.addLine(QStringLiteral("linha"), QLineF(DebitX, 2, CreditX + AmountWidth, 2));
    foot.addText(QStringLiteral("total_grupo"),
                 QRectF(DescriptionX, 4, DebitX - DescriptionX - 4, RowHeight),
                 {},
                 styled(true, Qt::AlignRight));
    foot.addText(
        QStringLiteral("total_debito"), QRectF(DebitX, 4, AmountWidth, RowHeight), {}, styled(true, Qt::AlignRight));
    foot.addText(
        QStringLiteral("total_credito"), QRectF(CreditX, 4, AmountWidth, RowHeight), {}, styled(true, Qt::AlignRight));

    // A row whose T_D_C is exactly "D" is a debit and any other value counts as a credit. The
    // footer's caption is filled from here, so that when the group closes it carries the name of
    // the last row printed, which belongs to the group being closed.
    det.beforePrint = [this, &foot](BandContext& ctx) {
        const bool debit = ctx.row.text(QStringLiteral("T_D_C")) == QLatin1String("D");
        const Currency amount = ctx.row.money(QStringLiteral("T_VLR"));
        showAmount(ctx.band.element(QStringLiteral("debito")), debit, amount);
        showAmount(ctx.band.element(QStringLiteral("credito")), !debit, amount);
        (debit ? m_debits : m_credits) += amount;
        foot.element(QStringLiteral("total_grupo")).text =
            QStringLiteral("TOTAL DO GRUPO: ") + ctx.row.text(QStringLiteral("T_GRU"));
    };
    // The totals are printed before they are cleared. With debits of 100 and 50 and a credit of
    // 150, the footer shows 150 in both columns and the next group starts again from zero.
    foot.beforePrint = [this](BandContext& ctx) {
        showAmount(ctx.band.element(QStringLiteral("total_debito")), true, m_debits);
        showAmount(ctx.band.element(QStringLiteral("total_credito")), true, m_credits);
        m_debits = Currency();
        m_credits = Currency();
    };

    // Clearing here as well keeps a new run free of sums left by one that stopped in the middle of
    // a group. The query is opened per run, so each run reads the work table as it then stands.
    r.beforeReport = [this, &db](Report& rep) {
        m_debits = Currency();
        m_credits = Currency();
        rep.setDataSource(std::make_unique<QueryDataSource>(
            db.query(QStringLiteral("SELECT * FROM CTB_TEMP_FOLHA1 WHERE T_EMP = ? AND T_USU = ? ORDER BY T_EMP, "
                                    "T_USU, T_GRU, T_SEQ"),
                     {m_params.company, m_params.user})));
    };
}

} // namespace integration
