/*
 * Lays out and fills a portrait list of stock entry documents grouped by account. The constructor
 * just places the bands and installs handlers; the rows are read in beforeReport, which also
 * clears both totals, so a repeated run starts afresh. The data source carries the account and an
 * index into m_rows, through which the detail handler finds its row, prints it and adds its value
 * to the totals. The group footer shows and clears the account total, and the summary shows the
 * total of all rows.
 */
#include "reports/uqr_analitico_entradas.h"

#include "frame/Generic.h"
#include "platform/Connection.h"
#include "reports/ReportStyles.h"
#include "reports/uqr_posicao_financeira.h"

#include <QLineF>
#include <QRectF>

namespace reports {

using namespace report;

namespace {

constexpr double BandWidth = 718;
constexpr double RowHeight = 14;

struct Column
{
    const char* name;
    const char* title;
    double x;
    double width;
    bool right;
};
// One table places both the headings and the detail fields, so they stay aligned. The date column
// ends at 570 and the right-aligned value starts at 578, leaving a gap of 8; the value ends at 578
// + 140 = 718, the band width.
constexpr Column Columns[] = {{"conta", "CONTA", 0, 50, false},
                              {"forn", "FORN", 50, 50, false},
                              {"nome", "NOME", 100, 250, false},
                              {"documento", "DOCUMENTO", 350, 80, false},
                              {"emissao_doc", "EMISSÃO", 430, 70, false},
                              {"entrada", "ENTRADA", 500, 70, false},
                              {"valor", "R$", 578, 140, true}};

// Lets the totals line up with a detail column by its name. An unknown name gives an empty
// rectangle and no error, so a renamed column must be followed up in the footers.
QRectF columnRect(const char* name)
{
    for (const Column& c : Columns)
        if (qstrcmp(c.name, name) == 0)
            return QRectF(c.x, 0, c.width, RowHeight);
    return {};
}

// Sets the printed text and the numeric amount together, so the two cannot differ.
void showTotal(Band& band, const QString& name, Currency amount)
{
    Element& e = band.element(name);
    e.text = FormatMoneyGrouped(amount, 0);
    e.amount = amount;
}

} // namespace

// The connection is kept by reference in beforeReport and not used before then, so it must outlive
// this form.
Tqr_analitico_entradas::Tqr_analitico_entradas(Connection& db, AnalyticEntriesReportParams params)
    : m_params(std::move(params))
{
    Report& r = m_report;
    r.title = QStringLiteral("Posição Financeira (Entradas)");
    r.page = {Orientation::Portrait, QMarginsF(10, 10, 10, 10)};
    r.exports.pdf = true;

    Band& head =
        addStockReportHeader(r,
                             m_params.companyName,
                             QStringLiteral("Posição Financeira (Entradas) ") + stockPeriodText(m_params.period),
                             m_params.today);
    for (const Column& c : Columns)
        head.addText(QStringLiteral("t_") + QLatin1String(c.name),
                     QRectF(c.x, StockHeaderTop + 16, c.width, RowHeight),
                     QString::fromUtf8(c.title),
                     styled(true, c.right ? Qt::AlignRight : Qt::AlignLeft));

    // The account has to be the first field of the data source rows built below, under this same
    // name. Rows of one account must arrive together, or its total would be split over several
    // footers.
    Group& conta = r.addGroup(QStringLiteral("QRGroup1"), byField(QStringLiteral("AT_CON")));

    Band& det = r.addBand(BandKind::Detail, QStringLiteral("detalhes"), RowHeight);
    for (const Column& c : Columns)
        det.addText(QLatin1String(c.name),
                    QRectF(c.x, 0, c.width, RowHeight),
                    {},
                    styled(false, c.right ? Qt::AlignRight : Qt::AlignLeft));
    det.beforePrint = [this](BandContext& ctx) {
        // ROW is the position in m_rows; at() throws if the index does not belong to the current
        // rows.
        const AnalyticEntryRow& row = m_rows.at(std::size_t(ctx.row.value(QStringLiteral("ROW")).toLongLong()));
        Band& b = ctx.band;
        b.element(QStringLiteral("conta")).text = row.account;
        b.element(QStringLiteral("forn")).text = row.supplier;
        b.element(QStringLiteral("nome")).text = row.supplierName;
        b.element(QStringLiteral("documento")).text = row.document;
        b.element(QStringLiteral("emissao_doc")).text = row.issued.toString(QStringLiteral("dd/MM/yyyy"));
        b.element(QStringLiteral("entrada")).text = row.entered.toString(QStringLiteral("dd/MM/yyyy"));
        showTotal(b, QStringLiteral("valor"), row.value);
        // The totals grow as details are printed. Values of 100 and 50 in one account and 30 in
        // the next give footers of 150 and 30 and a final total of 180.
        m_accountTotal += row.value;
        m_total += row.value;
    };

    Band& foot = r.addGroupFooter(conta, QStringLiteral("grupo_detalhe"), RowHeight + 4);
    foot.addText(QStringLiteral("t_conta_total"),
                 columnRect("nome").translated(0, 2),
                 QStringLiteral("TOTAL DESTA CONTA"),
                 styled(true));
    foot.addText(QStringLiteral("total_conta"), columnRect("valor").translated(0, 2), {}, styled(true, Qt::AlignRight));
    foot.beforePrint = [this](BandContext& ctx) {
        showTotal(ctx.band, QStringLiteral("total_conta"), m_accountTotal);
        // Cleared after it is shown, so the next account starts from zero; m_total runs on to the
        // summary.
        m_accountTotal = Currency();
    };

    Band& sum = r.addBand(BandKind::Summary, QStringLiteral("QRBand2"), RowHeight + 6);
    sum.addLine(QStringLiteral("linha_total"), QLineF(0, 1, BandWidth, 1));
    sum.addText(QStringLiteral("t_total"),
                columnRect("nome").translated(0, 4),
                QStringLiteral("TOTAL DA EMPRESA:"),
                styled(true));
    sum.addText(QStringLiteral("total"), columnRect("valor").translated(0, 4), {}, styled(true, Qt::AlignRight));
    sum.beforePrint = [this](BandContext& ctx) { showTotal(ctx.band, QStringLiteral("total"), m_total); };

    r.beforeReport = [this, &db](Report& rep) {
        // Without clearing here, printing after a preview with the same form would add the new
        // values to the old totals.
        m_accountTotal = Currency();
        m_total = Currency();
        m_rows = AnalyticEntryRows(db, m_params.runKey, m_params.accountFrom, m_params.accountTo);
        QList<QVariantList> rows;
        // The rows stay in m_rows and the source gets just their indexes, so m_rows must not
        // change until the report is done.
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            rows.append({m_rows[i].account, qlonglong(i)});
        rep.setDataSource(
            std::make_unique<ListDataSource>(QStringList {QStringLiteral("AT_CON"), QStringLiteral("ROW")}, rows));
    };
}

} // namespace reports
