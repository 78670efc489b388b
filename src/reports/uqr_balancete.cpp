/*
 * Prints the trial balance: one line per account that is marked to print, then a box with the
 * totals by group and the results. The constructor fixes the layout from the parameters, with or
 * without a result column, while beforeReport reads the figures into m_figures and builds a data
 * source of classifiers and row indexes. The detail handler goes back through the index to the
 * full row, sets its type, indentation and wrapping, and fills the amounts. The summary handler
 * reads the same m_figures, so the figures must be loaded before any band prints.
 */
#include "reports/uqr_balancete.h"

#include "frame/Generic.h"
#include "platform/Connection.h"
#include "platform/report/TextFit.h"
#include "reports/BalanceQuery.h"
#include "reports/ReportStyles.h"

#include <QLineF>
#include <QRectF>

namespace reports {

using namespace report;

namespace {

constexpr double BandWidth = 726;
// Height of a single text line; a detail band grows beyond it when its description wraps.
constexpr double RowHeight = 14;
// Wide enough for an amount of twelve integer digits in the smaller type it takes when needed.
constexpr double ValueWidth = 83;
// The type size in which amounts are first tried before showFitted makes them smaller.
constexpr double Points = 7;
// The smallest type a field that outgrows its box is set in.
constexpr double MinimumPoints = 4;
// A description that does not fit its box goes on in further rows of this pitch.
constexpr double RowPitch = 12;

// Offset of a wrapped row from the first: row 0 gives 0 and row 2 gives 24. It serves both to
// place the rows and to work out the band height, which keeps the two in step.
double rowTop(int row)
{
    return RowPitch * row;
}
constexpr double TitleWidth = 83;

// An amount in the summary's debit column when above zero, in its credit column when below.
void showSigned(Band& band, const QString& row, Currency amount, bool accumulated)
{
    // The names are built from the row name: "g3" gives "g3_pd" and "g3_pc" for the period,
    // "g3_ad" and "g3_ac" for the accumulated pair. They must match the suffixes with which
    // addSummary creates the elements.
    const QString debit = row + (accumulated ? QStringLiteral("_ad") : QStringLiteral("_pd"));
    const QString credit = row + (accumulated ? QStringLiteral("_ac") : QStringLiteral("_pc"));
    Element& d = band.element(debit);
    Element& c = band.element(credit);
    const SignedCells cells = placeSigned(amount);
    showFitted(d, cells.debit, Points, MinimumPoints);
    showFitted(c, cells.credit, Points, MinimumPoints);
    // Each call sets both amounts, so no earlier value is left over. An amount of -250 clears the
    // debit and stores -250, sign included, as the credit; zero leaves both without an amount.
    d.amount = amount > Currency() ? std::optional<Currency>(amount) : std::nullopt;
    c.amount = amount < Currency() ? std::optional<Currency>(amount) : std::nullopt;
}

// The figures are still empty when this is called. The handler keeps the reference and reads them
// at printing time, so the argument must be an object that lives as long as the report, as the
// member m_figures does.
void addSummary(Report& r, const TrialBalance& figures)
{
    // The order here is the printed order from top to bottom. The names serve as the label
    // elements and as the stems of the amount elements.
    const QStringList rows = {QStringLiteral("g5"),
                              QStringLiteral("g4"),
                              QStringLiteral("g3"),
                              QStringLiteral("res_periodo"),
                              QStringLiteral("res_acumulado"),
                              QStringLiteral("g2"),
                              QStringLiteral("g1"),
                              QStringLiteral("diferenca")};
    // The first row starts at 56, below the headings that end at 38 + 14 = 52. Eight rows make the
    // band 56 + 112 + 12 = 180 high, and the frame, from 6 with a height of 166, ends at 172.
    const double top = 56;
    Band& b = r.addBand(BandKind::Summary, QStringLiteral("QRBand2"), top + RowHeight * rows.size() + 12);
    // The row labels hold "RESULTADO ACUMULADO: PREJUIZO" and the group names; the four amount
    // columns an unsigned amount of twelve integer digits (a larger one takes a smaller type).
    const double left = 100;
    // The frame runs from 100 to 680; the last amount column ends at 100 + 488 + 84 = 672, inside
    // it.
    const double width = 580;
    const double labelWidth = 226;
    const double amountWidth = 84;
    b.addFrame(QStringLiteral("caixa"), QRectF(left, 6, width, top - 6 + RowHeight * rows.size() + 4));
    b.addText(QStringLiteral("t_resultado"),
              QRectF(left, 8, width, RowHeight),
              QStringLiteral("R E S U L T A D O"),
              styled(true, Qt::AlignHCenter, 9));
    b.addText(QStringLiteral("t_grupos"),
              QRectF(left + 4, 38, labelWidth, RowHeight),
              QStringLiteral("GRUPOS"),
              styled(true));
    b.addText(QStringLiteral("t_periodo"),
              QRectF(left + 230, 24, 2 * amountWidth + 2, RowHeight),
              QStringLiteral("NO PERÍODO"),
              styled(true, Qt::AlignHCenter));
    b.addText(QStringLiteral("t_acumulado"),
              QRectF(left + 402, 24, 2 * amountWidth + 2, RowHeight),
              QStringLiteral("ACUMULADO"),
              styled(true, Qt::AlignHCenter));
    // The columns stand 86 apart, the amount width of 84 plus a gap of 2. A heading of 2 * 84 + 2
    // = 170 therefore spans exactly one debit and credit pair.
    const double columns[] = {left + 230, left + 316, left + 402, left + 488};
    const char* titles[] = {"DÉBITO", "CRÉDITO", "DÉBITO", "CRÉDITO"};
    // In the order of the columns: period debit and credit, then accumulated debit and credit.
    // showSigned looks the cells up by these endings.
    const char* suffixes[] = {"_pd", "_pc", "_ad", "_ac"};
    for (int i = 0; i < 4; ++i)
        b.addText(QStringLiteral("t_col%1").arg(i),
                  QRectF(columns[i], 38, amountWidth, RowHeight),
                  QString::fromUtf8(titles[i]),
                  styled(true, Qt::AlignRight));
    for (int i = 0; i < rows.size(); ++i) {
        const double y = top + RowHeight * i;
        b.addText(rows[i], QRectF(left + 4, y, labelWidth, RowHeight), {}, styled(true));
        for (int k = 0; k < 4; ++k)
            b.addText(rows[i] + QLatin1String(suffixes[k]),
                      QRectF(columns[k], y, amountWidth, RowHeight),
                      {},
                      styled(false, Qt::AlignRight));
    }
    // The one row label that does not depend on the figures; the others are set when the band
    // prints.
    b.element(QStringLiteral("diferenca")).text = QStringLiteral("DIFERENÇA");

    b.beforePrint = [&figures](BandContext& ctx) {
        const TrialBalanceSummary& s = figures.summary;
        Band& band = ctx.band;
        // Group numbers count from 1 and the names from 0, so "g5" takes groupNames[4].
        for (int g = 1; g <= 5; ++g)
            band.element(QStringLiteral("g%1").arg(g)).text = s.groupNames[g - 1];
        const struct
        {
            const char* row;
            SummaryGroup group;
        } groups[] = {{"g5", SummaryGroup::Costs}, {"g4", SummaryGroup::Expenses}, {"g3", SummaryGroup::Revenue}};
        // These three groups show both a movement of the period and a balance; groups 2 and 1
        // further down show just the balance.
        for (const auto& g : groups) {
            showSigned(band, QLatin1String(g.row), s.period(g.group), false);
            showSigned(band, QLatin1String(g.row), s.balance(g.group), true);
        }
        // A default Currency is zero. Passing it to showSigned leaves the pair that does not apply
        // to a row without an amount.
        const Currency none;
        showSigned(band, QStringLiteral("res_periodo"), s.resultOfPeriod(), false);
        showSigned(band, QStringLiteral("res_periodo"), none, true);
        // The label is chosen from the same result as the amount beside it, so wording and column
        // agree.
        band.element(QStringLiteral("res_periodo")).text = periodResultLabel(s.resultOfPeriod());
        showSigned(band, QStringLiteral("res_acumulado"), none, false);
        showSigned(band, QStringLiteral("res_acumulado"), s.accumulatedResult(), true);
        band.element(QStringLiteral("res_acumulado")).text = accumulatedResultLabel(s.accumulatedResult());
        showSigned(band, QStringLiteral("g2"), none, false);
        showSigned(band, QStringLiteral("g2"), s.balance(SummaryGroup::Liabilities), true);
        showSigned(band, QStringLiteral("g1"), none, false);
        showSigned(band, QStringLiteral("g1"), s.balance(SummaryGroup::Assets), true);
        showSigned(band, QStringLiteral("diferenca"), none, false);
        showSigned(band, QStringLiteral("diferenca"), s.difference(), true);
    };
}

} // namespace

QList<TrialBalanceColumn> trialBalanceColumns(bool resultColumn)
{
    // Five columns at steps of 85. Each value box starts 2 to 4 units right of its title box. The
    // order must be that of the amounts array in the detail handler.
    if (resultColumn)
        return {{QStringLiteral("si"), QStringLiteral("SALDO INICIAL"), 292, 294},
                {QStringLiteral("deb"), QStringLiteral("DÉBITOS"), 377, 380},
                {QStringLiteral("cre"), QStringLiteral("CRÉDITOS"), 462, 464},
                {QStringLiteral("sf"), QStringLiteral("SALDO FINAL"), 547, 549},
                {QStringLiteral("re"), QStringLiteral("RESULTADO"), 632, 636}};
    // Without the result the four columns move one step to the right, onto the places of the last
    // four above, and the description gains the 85 units set free.
    return {{QStringLiteral("si"), QStringLiteral("SALDO INICIAL"), 377, 380},
            {QStringLiteral("deb"), QStringLiteral("DÉBITOS"), 462, 464},
            {QStringLiteral("cre"), QStringLiteral("CRÉDITOS"), 547, 549},
            {QStringLiteral("sf"), QStringLiteral("SALDO FINAL"), 632, 636}};
}

// Indents the description by 5 per level below the first and narrows it by as much, so its right
// edge stays put: level 3 with the result column starts at 115, is 175 wide and ends at 290.
// Levels of 1 or less are not indented.
QRectF trialBalanceDescriptionRect(int level, double height, bool resultColumn)
{
    // Without the result column the description has the room of its title.
    const double shift = 5.0 * std::max(level - 1, 0);
    return QRectF(105 + shift, 0, (resultColumn ? 185 : 270) - shift, height);
}

// The connection is captured by reference and first used in beforeReport, so it must outlive the
// form.
Tqr_balancete::Tqr_balancete(Connection& db, TrialBalanceReportParams params)
    : m_params(std::move(params))
{
    Report& r = m_report;
    r.title = QStringLiteral("Balancete de Verificação");
    r.page = {Orientation::Portrait, QMarginsF(9, 10, 9, 10)};
    r.exports = {true, true, true};

    // The same list places the titles and the values and is copied into the detail handler, so the
    // three cannot drift apart.
    const QList<TrialBalanceColumn> columns = trialBalanceColumns(m_params.resultColumn);

    Band& head = r.addBand(BandKind::PageHeader, QStringLiteral("QRBand1"), 96);
    // The element is added without text, and showFitted then sets the text, so a long company name
    // gets a smaller type and is not cut at 460.
    showFitted(head.addText(QStringLiteral("empresa"), QRectF(0, 0, 460, 16), {}, styled(true, Qt::AlignLeft, 9)),
               m_params.companyName,
               9,
               MinimumPoints);
    head.addText(
        QStringLiteral("contabilidade"), QRectF(0, 16, 460, 16), QStringLiteral("Contabilidade"), styled(false));
    showFitted(head.addText(QStringLiteral("titulo"), QRectF(0, 32, 460, 16), {}, styled(true, Qt::AlignLeft, 9)),
               m_params.title,
               9,
               MinimumPoints);
    head.addText(QStringLiteral("periodo"),
                 QRectF(0, 48, 460, 16),
                 QStringLiteral("PERÍODO DE: ") + m_params.periodFrom + QStringLiteral(" a ") + m_params.periodTo,
                 styled(true));
    head.addText(QStringLiteral("lbl_emissao"), QRectF(560, 0, 60, 16), QStringLiteral("Emissão:"), styled(false));
    head.addText(QStringLiteral("emissao"),
                 QRectF(620, 0, 106, 16),
                 m_params.today.toString(QStringLiteral("dd/MM/yyyy")),
                 styled(false, Qt::AlignRight));
    head.addText(QStringLiteral("lbl_pagina"), QRectF(560, 16, 60, 16), QStringLiteral("Página:"), styled(false));
    // Stays empty here because the number is known just when a page is printed; the band's handler
    // fills it in.
    head.addText(QStringLiteral("pagina"), QRectF(620, 16, 106, 16), {}, styled(false, Qt::AlignRight));
    head.addText(QStringLiteral("produtor"), QRectF(560, 32, 166, 16), ProducerName, styled(true, Qt::AlignRight));
    const double titleY = 74;
    head.addText(QStringLiteral("t_conta"), QRectF(0, titleY, 40, RowHeight), QStringLiteral("CONTA"), styled(true));
    head.addText(
        QStringLiteral("t_classif"), QRectF(40, titleY, 65, RowHeight), QStringLiteral("CLASSIF"), styled(true));
    head.addText(QStringLiteral("t_descricao"),
                 QRectF(105, titleY, m_params.resultColumn ? 187 : 272, RowHeight),
                 QStringLiteral("DESCRIÇÃO"),
                 styled(true));
    for (const TrialBalanceColumn& c : columns)
        head.addText(QStringLiteral("t_") + c.name,
                     QRectF(c.titleX, titleY, TitleWidth, RowHeight),
                     c.title,
                     styled(true, Qt::AlignRight));
    head.addLine(QStringLiteral("linha"), QLineF(0, 92, BandWidth, 92));
    head.beforePrint = [](BandContext& ctx) {
        ctx.band.element(QStringLiteral("pagina")).text = QString::number(ctx.pageNumber);
    };

    // Each first classifier digit begins a page.
    Group& digit = r.addGroup(QStringLiteral("QRGroup1"),
                              [](const Row& row) { return QVariant(row.text(QStringLiteral("C_CL")).left(1)); });
    // The group key is the first character of the classifier: "11" and "12" share a group, while
    // "21" starts the next page. This needs the rows in classifier order, or a digit that comes
    // back would start another page.
    digit.forceNewPage = true;

    Band& det = r.addBand(BandKind::Detail, QStringLiteral("detalhes"), RowHeight);
    det.addText(QStringLiteral("conta"), QRectF(0, 0, 40, RowHeight), {}, styled(false));
    // A whole classifier of fifteen characters fits the column in the smaller type.
    det.addText(QStringLiteral("classif"), QRectF(40, 0, 65, RowHeight), {}, styled(false, Qt::AlignLeft, 6.5));
    det.addText(QStringLiteral("descricao"),
                trialBalanceDescriptionRect(1, RowHeight, m_params.resultColumn),
                {},
                styled(false));
    for (const TrialBalanceColumn& c : columns)
        det.addText(c.name, QRectF(c.valueX, 0, ValueWidth, RowHeight), {}, styled(false, Qt::AlignRight));
    // The rule at 291 stands between the description, which ends at 290, and the first column
    // title at 292. It stretches with the band because a wrapped description makes the row higher.
    if (m_params.resultColumn)
        det.addLine(QStringLiteral("regua"), QLineF(291, 0, 291, RowHeight)).stretchToBand = true;
    // The columns are copied into the handler, since the local list is gone by the time the band
    // prints.
    det.beforePrint = [this, columns](BandContext& ctx) {
        // ROW is the index in the full list of rows, not the position among the printed ones,
        // because rows that do not print are left out of the data source.
        const TrialBalanceRow& row = m_figures.rows.at(std::size_t(ctx.row.value(QStringLiteral("ROW")).toLongLong()));
        Band& b = ctx.band;
        // Accounts that are not of the last level stand out in bold.
        const bool bold = !row.lastLevel;
        // The type first: it decides where a description wraps.
        for (Element& e : b.elements())
            e.style.bold = bold;
        b.element(QStringLiteral("conta")).text = row.code;
        b.element(QStringLiteral("classif")).text = row.prefix;
        // The band is used again for the next row, so the box must be set anew from this row's
        // level, and before wrapping, which depends on its width.
        b.element(QStringLiteral("descricao")).rect =
            trialBalanceDescriptionRect(row.level, RowHeight, m_params.resultColumn);
        const int rows = showWrapped(b, QStringLiteral("descricao"), row.description, 0, rowTop);
        // Also brings the height back after a tall row: one text row gives 14, three give 14 + 24
        // = 38.
        b.height = RowHeight + rowTop(rows - 1);
        // In the order of trialBalanceColumns. With four columns the loop stops before the result,
        // which is then not shown.
        const Currency amounts[] = {row.opening, row.debits, row.credits, row.closing, row.result};
        for (int i = 0; i < columns.size(); ++i) {
            Element& e = b.element(columns[i].name);
            // The text may be set in a smaller type to fit its box; the numeric amount is stored
            // beside it unchanged.
            showFitted(e, FormatMoneyGrouped(amounts[i], 0), Points, MinimumPoints);
            e.amount = amounts[i];
        }
    };

    // Must get the member itself and not a copy, because its content arrives later, in
    // beforeReport.
    addSummary(r, m_figures);

    r.beforeReport = [this, &db](Report& rep) {
        // Replaces the figures of an earlier run as a whole, rows and summary together.
        m_figures = TrialBalanceRows(db, m_params.figures);
        QList<QVariantList> printed;
        for (std::size_t i = 0; i < m_figures.rows.size(); ++i) {
            // Rows not marked to print stay in m_figures but get no line. If rows 0 and 2 print,
            // the source holds ROW 0 and 2, so the index still points to the right account.
            if (m_figures.rows[i].prints)
                printed.append({m_figures.rows[i].classifier, qlonglong(i)});
        }
        rep.setDataSource(
            std::make_unique<ListDataSource>(QStringList {QStringLiteral("C_CL"), QStringLiteral("ROW")}, printed));
    };
}

} // namespace reports
