/*
 * Builds a landscape report of integrated documents and fills it from one database read. The
 * constructor lays out bands and empty cells and sets the handlers; the data arrives in
 * beforeReport, which stores it in m_documents and gives the engine a list of row numbers. The
 * group and detail handlers turn that number back into a line of m_documents, and the summary
 * prints the totals that came with the read. Shared column tables give the bands their positions
 * and cell names.
 */
#include "integration/uqr_nf_integradas.h"

#include "frame/Generic.h"
#include "platform/Connection.h"
#include "reports/ReportStyles.h"

#include <QLineF>
#include <QRectF>

namespace integration {

using namespace report;
using reports::styled;

namespace {

// The right edge of the last column: NetColumn starts at 964 and is 80 wide. The horizontal lines
// and the account caption end here too.
constexpr double BandWidth = 1044;
constexpr double RowHeight = 14;
constexpr double HeaderTop = 50;

struct Column
{
    // The amount cells get their names from here in layout and handlers alike, but the detail
    // handler spells the D_ names out, so a rename there has to be made in both places.
    const char* name;
    const char* title;
    double x;
    double width;
};

// The document's own columns of the detail line.
constexpr Column DocumentColumns[] = {{"D_DOC", "NF", 0, 80},
                                      {"D_HIS", "T DOC", 80, 30},
                                      {"D_EMI", "EMISSÃO", 110, 58},
                                      {"D_DIG", "ENTRADA", 168, 58},
                                      {"D_PAR", "PARC", 226, 30},
                                      {"D_VEN", "VENC", 256, 58}};

// The amount columns; the value columns stand in the order of ValueColumn.
constexpr Column GrossColumn = {"valor", "VALOR", 320, 78};
// Index k also picks line.values[k] and totals.values[k], so a changed order puts amounts under
// the wrong titles. The positions leave a gap for the advance column, kept apart: ACRESC ends at
// 476 + 78 = 554 and IRRF starts at 634.
constexpr Column ValueColumns[kValueColumnCount] = {{"desc", "DESC", 398, 78},
                                                    {"acresc", "ACRESC", 476, 78},
                                                    {"irrf", "IRRF", 634, 78},
                                                    {"inss", "INSS", 712, 78},
                                                    {"csl", "CSL/IR/PIS/COFINS", 790, 96},
                                                    {"iss", "ISS", 886, 78}};
constexpr Column AdvanceColumn = {"antecipa", "ANTECIPAÇÃO", 554, 80};
constexpr Column NetColumn = {"liquido", "LÍQUIDO", 964, 80};

QRectF cellOf(const Column& c)
{
    return QRectF(c.x, 0, c.width, RowHeight);
}

// A column is t_valor in the header and the summary and v_valor in the detail. The repeated t_
// names are kept apart by looking an element up in its own band.
QString name(const char* prefix, const Column& c)
{
    return QLatin1String(prefix) + QLatin1String(c.name);
}

QString money(Currency amount)
{
    return FormatMoneyGrouped(amount, 0);
}

QString dateText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Sets text and number together so that they agree. A missing amount must clear both: the element
// is created once and serves row after row, so skipping the write would leave the previous
// document's amount in the cell.
void setAmount(Band& band, const QString& element, const std::optional<Currency>& amount)
{
    Element& e = band.element(element);
    e.text = amount ? money(*amount) : QString();
    e.amount = amount;
}

} // namespace

// The beforeReport handler keeps db by reference, so the connection must outlive the runs of the
// report. The body reads m_params because params has been moved from.
Tqr_nf_integradas::Tqr_nf_integradas(Connection& db, IntegratedDocumentsReportParams params)
    : m_params(std::move(params))
{
    Report& r = m_report;
    r.title = QStringLiteral("Documentos integrados");
    r.page = {Orientation::Landscape, QMarginsF(10, 10, 10, 10)};

    Band& head = r.addBand(BandKind::PageHeader, QStringLiteral("QRBand1"), HeaderTop + 3 * RowHeight + 6);
    head.addText(
        QStringLiteral("empresa"), QRectF(0, 0, 600, 16), m_params.companyName, styled(true, Qt::AlignLeft, 9));
    head.addText(
        QStringLiteral("frota"), QRectF(0, 16, 600, 16), QStringLiteral("Frota"), styled(true, Qt::AlignLeft, 9));
    head.addText(
        QStringLiteral("subtitulo"), QRectF(0, 32, 600, 14), QStringLiteral("Documentos Integrados"), styled(true));
    head.addText(QStringLiteral("lbl_emissao"), QRectF(866, 0, 60, 14), QStringLiteral("Emissão:"), styled(false));
    head.addText(
        QStringLiteral("emissao"), QRectF(926, 0, 118, 14), dateText(m_params.today), styled(false, Qt::AlignRight));
    head.addText(QStringLiteral("lbl_pagina"), QRectF(866, 14, 60, 14), QStringLiteral("Página:"), styled(false));
    head.addText(QStringLiteral("pagina"), QRectF(926, 14, 118, 14), {}, styled(false, Qt::AlignRight));
    head.addText(QStringLiteral("produtor"), QRectF(866, 28, 178, 14), ProducerName, styled(true, Qt::AlignRight));
    // Title rows at 50, 64 and 78: captions for the two halves, then the supplier's titles, then
    // the document's, in the order in which the group line and the detail line print.
    const double y0 = HeaderTop;
    const double y1 = HeaderTop + RowHeight;
    const double y2 = HeaderTop + 2 * RowHeight;
    head.addText(QStringLiteral("t_fornecedor"),
                 QRectF(0, y0, 314, RowHeight),
                 QStringLiteral("FORNECEDOR"),
                 styled(true, Qt::AlignHCenter));
    head.addText(QStringLiteral("t_conta"),
                 QRectF(GrossColumn.x, y0, BandWidth - GrossColumn.x, RowHeight),
                 QStringLiteral("CONTA CONTÁBIL"),
                 styled(true, Qt::AlignHCenter));
    head.addText(QStringLiteral("t_codigo"), QRectF(0, y1, 60, RowHeight), QStringLiteral("CÓDIGO"), styled(true));
    head.addText(
        QStringLiteral("t_razao"), QRectF(60, y1, 254, RowHeight), QStringLiteral("RAZÃO SOCIAL"), styled(true));
    for (const Column& c : DocumentColumns)
        head.addText(name("t_", c), QRectF(c.x, y2, c.width, RowHeight), QString::fromUtf8(c.title), styled(true));
    const auto amountTitle = [&](const Column& c) {
        head.addText(name("t_", c),
                     QRectF(c.x, y2, c.width, RowHeight),
                     QString::fromUtf8(c.title),
                     styled(true, Qt::AlignRight));
    };
    amountTitle(GrossColumn);
    for (const Column& c : ValueColumns)
        amountTitle(c);
    amountTitle(AdvanceColumn);
    amountTitle(NetColumn);
    head.addLine(QStringLiteral("linha"), QLineF(0, y2 + RowHeight + 3, BandWidth, y2 + RowHeight + 3));
    head.beforePrint = [](BandContext& ctx) {
        ctx.band.element(QStringLiteral("pagina")).text = QString::number(ctx.pageNumber);
    };

    // One group per instalment: the group line, then the detail line.
    Group& instalment = r.addGroup(QStringLiteral("QRGroup1"), byField(QStringLiteral("ROW")));
    // ROW differs from record to record, so each record opens a group of its own and this line
    // prints ahead of its detail line.
    Band& group = r.addGroupHeader(instalment, QStringLiteral("QRGroup1"), RowHeight);
    group.addText(QStringLiteral("D_FOR"), QRectF(0, 0, 60, RowHeight), {}, styled(true));
    group.addText(QStringLiteral("F_NO"), QRectF(60, 0, 254, RowHeight), {}, styled(true));
    group.addText(QStringLiteral("FA_CCO"), cellOf(GrossColumn), {}, styled(true, Qt::AlignRight));
    for (const Column& c : ValueColumns)
        group.addText(name("c_", c), cellOf(c), {}, styled(true, Qt::AlignRight));
    group.beforePrint = [this](BandContext& ctx) {
        // at() needs an index inside the list. The ROW values are made from this same list, so
        // they fit as long as m_documents is not replaced during a run.
        const IntegratedDocumentLine& line = m_documents.lines.at(ctx.row.value(QStringLiteral("ROW")).toLongLong());
        ctx.band.element(QStringLiteral("D_FOR")).text = line.instalment.supplier;
        ctx.band.element(QStringLiteral("F_NO")).text = line.instalment.supplierName;
        ctx.band.element(QStringLiteral("FA_CCO")).text = line.supplierAccount;
        for (int k = 0; k < kValueColumnCount; ++k)
            ctx.band.element(name("c_", ValueColumns[k])).text = line.values[k].account;
    };

    Band& det = r.addBand(BandKind::Detail, QStringLiteral("detalhes"), RowHeight);
    for (const Column& c : DocumentColumns)
        det.addText(QString::fromLatin1(c.name), cellOf(c), {}, styled(false));
    det.addText(name("v_", GrossColumn), cellOf(GrossColumn), {}, styled(false, Qt::AlignRight));
    for (const Column& c : ValueColumns)
        det.addText(name("v_", c), cellOf(c), {}, styled(false, Qt::AlignRight));
    det.addText(name("v_", AdvanceColumn), cellOf(AdvanceColumn), {}, styled(false, Qt::AlignRight));
    det.addText(name("v_", NetColumn), cellOf(NetColumn), {}, styled(false, Qt::AlignRight));
    // The advance is tested by its printed text, not by its amount, so a fraction too small to
    // show is left blank as well.
    det.beforePrint = [this](BandContext& ctx) {
        const IntegratedDocumentLine& line = m_documents.lines.at(ctx.row.value(QStringLiteral("ROW")).toLongLong());
        const PayableInstalment& i = line.instalment;
        Band& b = ctx.band;
        b.element(QStringLiteral("D_DOC")).text = i.document;
        b.element(QStringLiteral("D_HIS")).text = i.type;
        b.element(QStringLiteral("D_EMI")).text = dateText(i.issued);
        b.element(QStringLiteral("D_DIG")).text = dateText(i.entered);
        b.element(QStringLiteral("D_PAR")).text = QString::number(i.instalment);
        b.element(QStringLiteral("D_VEN")).text = dateText(i.due);
        setAmount(b, name("v_", GrossColumn), i.value);
        // An unfilled value leaves its cell blank, while a filled value of zero is still
        // formatted.
        for (int k = 0; k < kValueColumnCount; ++k)
            setAmount(b,
                      name("v_", ValueColumns[k]),
                      line.values[k].filled ? std::optional<Currency>(line.values[k].value) : std::nullopt);
        // An advance that shows as 0.00 is left blank.
        setAmount(b,
                  name("v_", AdvanceColumn),
                  money(i.advance) == QLatin1String("0.00") ? std::nullopt : std::optional<Currency>(i.advance));
        setAmount(b, name("v_", NetColumn), i.net());
    };

    Band& sum = r.addBand(BandKind::Summary, QStringLiteral("QRBand2"), RowHeight + 6);
    sum.addLine(QStringLiteral("linha_total"), QLineF(0, 1, BandWidth, 1));
    sum.addText(QStringLiteral("t_total"), QRectF(0, 4, 200, RowHeight), QStringLiteral("TOTAL"), styled(true));
    // cellOf gives a top of 0; the shift of 4 puts the cell below the line at 1 and level with the
    // TOTAL caption.
    const auto totalCell = [&sum](const Column& c) {
        sum.addText(name("t_", c), cellOf(c).translated(0, 4), {}, styled(true, Qt::AlignRight));
    };
    totalCell(GrossColumn);
    for (const Column& c : ValueColumns)
        totalCell(c);
    totalCell(AdvanceColumn);
    totalCell(NetColumn);
    // These sums come from the reader and do not depend on which lines were printed. The advance
    // total is passed on without the test that blanks it in the detail.
    sum.beforePrint = [this](BandContext& ctx) {
        const IntegratedDocumentsTotals& t = m_documents.totals;
        setAmount(ctx.band, name("t_", GrossColumn), t.value);
        for (int k = 0; k < kValueColumnCount; ++k)
            setAmount(ctx.band, name("t_", ValueColumns[k]), t.values[k]);
        setAmount(ctx.band, name("t_", AdvanceColumn), t.advance);
        setAmount(ctx.band, name("t_", NetColumn), t.net);
    };

    // Each run replaces the former result, which is what documents() then returns. The read must
    // come before the rows are built, as they hold nothing but positions: three instalments give
    // 0, 1 and 2.
    r.beforeReport = [this, &db](Report& rep) {
        m_documents = ReadIntegratedDocuments(db, m_params.filter);
        QList<QVariantList> rows;
        for (qsizetype i = 0; i < m_documents.lines.size(); ++i)
            rows.append(QVariantList {qlonglong(i)});
        // The group key and both line handlers ask for the column ROW by name, so the name must
        // match theirs.
        rep.setDataSource(std::make_unique<ListDataSource>(QStringList {QStringLiteral("ROW")}, rows));
    };
}

} // namespace integration
