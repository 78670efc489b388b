/*
 * Lays out a fiscal book from its BookLayout and fills it while it prints. The constructor creates
 * the bands with mostly empty elements and attaches hooks to them. When the report starts, the
 * documents are loaded and the data source receives only their indices, from which the detail
 * hooks ask the derived class for texts and values. The values build up in the carried totals,
 * kept by column name, which the page header and footer both read; the summary instead takes its
 * sums from cfopTotals.
 */
#include "fiscal/FiscalBookReport.h"

#include "frame/Generic.h"
#include "platform/report/TextFit.h"

using namespace report;

namespace fiscal {

namespace {

constexpr double LineHeight = 13;
constexpr double TitlesTop = 64;
constexpr double GroupHeight = 11;
// The title rows end at 64 + 2 * 11 = 86 and the column titles at 86 + 26 = 112. A layout's first
// header height has to be at least 112, or the carried totals of later pages would run into the
// titles.
constexpr double ColumnTitlesTop = TitlesTop + 2 * GroupHeight;
constexpr double ColumnTitlesHeight = 26;
constexpr double TextInset = 3; // keeps a text clear of the amount on its left
// Keeps a document's amount that fills its box clear of the rate or amount on its left; the totals,
// with no rates between them, have the whole column.
constexpr double AmountInset = 2;
constexpr double Points = 6;
// The smallest type a cell that outgrows its box is set in: a larger amount prints whole in it.
constexpr double MinimumPoints = 4;

TextStyle style(double points, bool bold = false, bool right = false)
{
    TextStyle s;
    s.pointSize = points;
    s.bold = bold;
    s.alignment = (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    return s;
}

// Names the element of a column in a given row of totals or titles, such as "soma_" before the
// column's name. The hooks rebuild the same name to find the element, so both sides must use the
// same prefix.
QString lineOf(const QString& prefix, const QString& column)
{
    return prefix + QLatin1Char('_') + column;
}

} // namespace

QString BookAmount(Currency amount)
{
    return FormatMoneyGrouped(amount, 0);
}

// The pure virtual functions are called only inside the hooks, because the derived class does not
// exist yet while this constructor runs. The hooks keep a pointer to this object, which must
// therefore outlive the printing and stay where it is. Past the initializers, the parameters have
// been moved from: read the members instead.
FiscalBookReport::FiscalBookReport(BookPrintParams params, BookLayout layout)
    : m_params(std::move(params))
    , m_layout(std::move(layout))
{
    Report& r = m_report;
    r.title = m_layout.reportTitle;
    r.page = {Orientation::Landscape, QMarginsF(8, 8, 8, 8)};
    const TextStyle small = style(Points);
    const TextStyle amountStyle = style(Points, false, true);
    const TextStyle bold = style(8, true);

    // A total or CFOP column missing from the layout throws here, during construction, rather than
    // leaving a gap on paper. The reference points into the layout's own list, so the columns must
    // not change while it is in use.
    const auto columnOf = [this](const QString& name) -> const BookColumn& {
        for (const BookColumn& c : m_layout.columns) {
            if (c.name == name)
                return c;
        }
        throw std::logic_error(("no book column " + name).toStdString());
    };
    // Only places the boxes; the amounts are unknown until a page prints and come from the band's
    // hook.
    const auto totalsRow = [&](Band& band, const QString& prefix, double y) {
        for (const QString& name : m_layout.totalColumns) {
            const BookColumn& c = columnOf(name);
            band.addText(lineOf(prefix, name), QRectF(c.x, y, c.width, LineHeight), {}, amountStyle);
        }
    };

    Band& head = r.addBand(BandKind::PageHeader, QStringLiteral("titulo"), m_layout.laterHeaderHeight);
    head.addText(QStringLiteral("lbl_firma"), QRectF(0, 0, 46, 16), QStringLiteral("FIRMA:"), bold);
    showFitted(head.addText(QStringLiteral("firma"), QRectF(48, 0, 452, 16), {}, bold),
               m_params.companyName2,
               bold.pointSize,
               MinimumPoints);
    head.addText(QStringLiteral("lbl_cnpj"), QRectF(510, 0, 40, 16), QStringLiteral("CNPJ:"), bold);
    head.addText(QStringLiteral("cnpj"), QRectF(550, 0, 150, 16), m_params.companyCnpj, bold);
    head.addText(QStringLiteral("lbl_ie"), QRectF(710, 0, 70, 16), QStringLiteral("INSC.EST:"), bold);
    head.addText(QStringLiteral("ie"), QRectF(780, 0, 120, 16), m_params.companyIe, bold);
    TextStyle titleStyle = style(12, true);
    titleStyle.alignment = Qt::AlignCenter;
    head.addText(QStringLiteral("livro"), QRectF(250, 18, 560, 20), m_layout.reportTitle, titleStyle);
    head.addText(QStringLiteral("lbl_folha"), QRectF(900, 18, 50, 16), QStringLiteral("FOLHA:"), bold);
    head.addText(QStringLiteral("folha"), QRectF(950, 18, 60, 16), {}, bold);
    head.addText(QStringLiteral("lbl_periodo"), QRectF(0, 40, 60, 16), QStringLiteral("PERÍODO:"), bold);
    const QString period = m_params.start.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" A ") +
        m_params.end.toString(QStringLiteral("dd/MM/yyyy"));
    head.addText(QStringLiteral("periodo"), QRectF(60, 40, 200, 16), period, bold);
    TextStyle titles = style(5, true);
    titles.alignment = Qt::AlignCenter;
    int group = 0;
    // A title a little wider than its column takes a smaller type.
    for (const BookTitleGroup& g : m_layout.groups) {
        // Row 0 starts at 64 and row 1 at 75, just above the column titles at 86; a third row
        // would overlap them. The running number keeps the element names distinct even when two
        // groups have the same title.
        showFitted(head.addText(QStringLiteral("grupo_%1").arg(group++),
                                QRectF(g.x, TitlesTop + g.row * GroupHeight, g.width, GroupHeight),
                                {},
                                titles),
                   g.title,
                   titles.pointSize,
                   MinimumPoints);
    }
    for (const BookColumn& c : m_layout.columns) {
        showFitted(head.addText(lineOf(QStringLiteral("col"), c.name),
                                QRectF(c.x, ColumnTitlesTop, c.width, ColumnTitlesHeight),
                                {},
                                titles),
                   c.title,
                   titles.pointSize,
                   MinimumPoints);
    }
    // The carried line starts exactly where the first page's header ends, so the later header
    // height must exceed the first by at least the 13 units of a line.
    head.addText(QStringLiteral("lbl_transporte"),
                 QRectF(0, m_layout.firstHeaderHeight, 120, LineHeight),
                 QStringLiteral("TRANSPORTE"),
                 style(7, true));
    totalsRow(head, QStringLiteral("transporte"), m_layout.firstHeaderHeight);
    head.beforePrint = [this](BandContext& ctx) {
        ctx.band.element(QStringLiteral("folha")).text = QString::number(ctx.pageNumber);
        // The comparison is with the number the book starts at, not with 1: a book started at page
        // 5 has no carried line on page 5 and gets one from page 6.
        const bool first = ctx.pageNumber == m_report.firstPageNumber;
        ctx.band.height = first ? m_layout.firstHeaderHeight : m_layout.laterHeaderHeight;
        // Set on each page in both directions, since the same elements serve the first page and
        // the later ones.
        ctx.band.element(QStringLiteral("lbl_transporte")).enabled = !first;
        for (const QString& name : m_layout.totalColumns) {
            Element& e = ctx.band.element(lineOf(QStringLiteral("transporte"), name));
            e.enabled = !first;
            showFitted(e, BookAmount(ctx.carried.value(name)), Points, MinimumPoints);
            e.amount = ctx.carried.value(name);
        }
    };

    Band& det = r.addBand(BandKind::Detail, QStringLiteral("detalhes"), LineHeight);
    for (const BookColumn& c : m_layout.columns) {
        // The inset moves the left edge and narrows the box by the same amount, so the right edge
        // stays put. A column at 100 with width 50 gives an amount box from 102 to 150, in line
        // with the totals above and below it.
        const double inset = c.amount ? AmountInset : TextInset;
        det.addText(c.name, QRectF(c.x + inset, 0, c.width - inset, LineHeight), {}, c.amount ? amountStyle : small);
    }
    det.beforePrint = [this](BandContext& ctx) {
        // The row holds just the document's index. The texts are matched to the columns by
        // position, and a list that is too short leaves the remaining cells empty.
        const QStringList texts = cells(ctx.row.value(0).toInt());
        for (qsizetype i = 0; i < m_layout.columns.size(); ++i)
            showFitted(ctx.band.element(m_layout.columns[i].name), texts.value(i), Points, MinimumPoints);
    };
    // The totals grow once the line is placed: a line that moves to the next page is carried there.
    det.afterPrint = [this](BandContext& ctx) {
        // Matched to the total columns by position, so the derived class must return its values in
        // that order.
        const QList<Currency> v = values(ctx.row.value(0).toInt());
        for (qsizetype i = 0; i < m_layout.totalColumns.size(); ++i)
            ctx.carried.add(m_layout.totalColumns[i], v.value(i));
    };

    // The summary is a single band holding one multi-line text per column, not a band per code.
    Band& sum = r.addBand(BandKind::Summary, QStringLiteral("sumario"), LineHeight);
    sum.addText(QStringLiteral("lbl_sumario"), QRectF(0, 0, 200, LineHeight), m_layout.summaryCaption, style(7, true));
    const BookColumn& cfop = columnOf(m_layout.cfopColumn);
    TextStyle codes = small;
    // Codes and amounts are aligned to the top so that both start on the same line; centred text
    // would depend on the height of each box.
    codes.alignment = Qt::AlignLeft | Qt::AlignTop;
    sum.addText(
        QStringLiteral("soma_codigos"), QRectF(cfop.x + TextInset, 0, cfop.width - TextInset, LineHeight), {}, codes);
    TextStyle sums = amountStyle;
    sums.alignment = Qt::AlignRight | Qt::AlignTop;
    for (const QString& name : m_layout.totalColumns) {
        const BookColumn& c = columnOf(name);
        sum.addText(lineOf(QStringLiteral("soma"), name),
                    QRectF(c.x + AmountInset, 0, c.width - AmountInset, LineHeight),
                    {},
                    sums);
    }
    sum.beforePrint = [this](BandContext& ctx) {
        const QList<CfopTotals> lines = cfopTotals();
        QStringList codes;
        // Turns the sums from one list per code into one list per column. Codes with sums of 100
        // and 10, then 50 and 5, give the first column "100.00" over "50.00" and the second
        // "10.00" over "5.00".
        QList<QStringList> columns(m_layout.totalColumns.size());
        for (const CfopTotals& t : lines) {
            codes.append(t.code);
            for (qsizetype i = 0; i < columns.size(); ++i)
                columns[i].append(BookAmount(t.sums.value(i)));
        }
        // Three codes take 39 units plus the margin; with no codes only the margin remains. The
        // boxes get the height without the margin, which stays blank below them.
        const double height = LineHeight * double(lines.size());
        ctx.band.height = height + m_layout.summaryMargin;
        Element& codeColumn = ctx.band.element(QStringLiteral("soma_codigos"));
        showFitted(codeColumn, codes.join(QLatin1Char('\n')), Points, MinimumPoints);
        codeColumn.rect.setHeight(height);
        for (qsizetype i = 0; i < columns.size(); ++i) {
            Element& e = ctx.band.element(lineOf(QStringLiteral("soma"), m_layout.totalColumns[i]));
            showFitted(e, columns[i].join(QLatin1Char('\n')), Points, MinimumPoints);
            e.rect.setHeight(height);
        }
    };

    // The texts start 2 units down and are 13 high, so they end at 15 within the band's 16.
    Band& foot = r.addBand(BandKind::PageFooter, QStringLiteral("resumo"), LineHeight + 3);
    foot.addText(QStringLiteral("lbl_resumo"), QRectF(0, 2, 160, LineHeight), {}, style(7, true));
    totalsRow(foot, QStringLiteral("resumo"), 2);
    // The totals already include the lines placed on this page, and the next page's header reads
    // the same ones, so the amounts under "À TRANSPORTAR" reappear there as "TRANSPORTE".
    foot.beforePrint = [this](BandContext& ctx) {
        ctx.band.element(QStringLiteral("lbl_resumo")).text =
            ctx.lastPage ? m_layout.lastFooter : QStringLiteral("À TRANSPORTAR");
        for (const QString& name : m_layout.totalColumns) {
            Element& e = ctx.band.element(lineOf(QStringLiteral("resumo"), name));
            showFitted(e, BookAmount(ctx.carried.value(name)), Points, MinimumPoints);
            e.amount = ctx.carried.value(name);
        }
    };

    // Loading must come first, as the line count depends on it. Three documents give the rows 0, 1
    // and 2, and the hooks use these numbers to reach the loaded lines, so the lines must not
    // change order or number while the report prints.
    r.beforeReport = [this](Report& rep) {
        load();
        QList<QVariantList> rows;
        for (int i = 0; i < lineCount(); ++i)
            rows.append(QVariantList {i});
        rep.setDataSource(std::make_unique<ListDataSource>(QStringList {QStringLiteral("I")}, rows));
    };
}

} // namespace fiscal
