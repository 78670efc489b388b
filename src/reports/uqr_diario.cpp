#include "reports/uqr_diario.h"

#include "frame/Generic.h"
#include "platform/Connection.h"
#include "platform/report/TextFit.h"

#include <QLineF>
#include <QRectF>

#include <deque>
#include <memory>

namespace reports {

using namespace report;

// The journal's lines as the report's rows, read as the layout asks for them: a row holds the line's
// number, and the source keeps only the lines the layout can still look at (the row read ahead, the
// row in hand and the one before, which a group footer sees).
class JournalLineSource : public DataSource
{
public:
    JournalLineSource(Connection& db, const JournalSelection& selection)
        : m_reader(db, selection)
        , m_fields(std::make_shared<const QStringList>(QStringList {QStringLiteral("ROW")}))
    {
    }

    std::optional<Row> fetch() override
    {
        JournalLine line;
        if (!m_reader.next(line))
            return std::nullopt;
        m_window.push_back(std::move(line));
        if (m_window.size() > Kept) {
            m_window.pop_front();
            ++m_first;
        }
        return Row(m_fields, QVariantList {qlonglong(m_first + qint64(m_window.size()) - 1)});
    }

    const JournalLine& line(qint64 number) const { return m_window.at(std::size_t(number - m_first)); }

private:
    static constexpr std::size_t Kept = 4;
    JournalLineReader m_reader;
    std::shared_ptr<const QStringList> m_fields;
    std::deque<JournalLine> m_window;
    qint64 m_first = 0; // the number of the window's first line
};

namespace {

// dd/MM/yyyy (or dd/MM), as QDate::toString writes them, set down directly: the locale's date
// formatting would be gone through for every line of the year.
QString dayMonthYear(const QDate& date, bool withYear)
{
    if (!date.isValid() || (withYear && (date.year() < 1 || date.year() > 9999)))
        return date.toString(withYear ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("dd/MM"));
    QChar out[10];
    const auto two = [&out](int at, int value) {
        out[at] = QChar(u'0' + value / 10);
        out[at + 1] = QChar(u'0' + value % 10);
    };
    two(0, date.day());
    out[2] = u'/';
    two(3, date.month());
    if (!withYear)
        return QString(out, 5);
    out[5] = u'/';
    two(6, date.year() / 100);
    two(8, date.year() % 100);
    return QString(out, 10);
}

// Left edges and widths of the columns, in report units, for one layout.
struct JournalColumns
{
    double width; // of the printable area
    double fontSize;
    double fil, filW;
    double date, dateW;
    double code, codeW;
    double description, descriptionW;
    double part, partW;
    double history, historyW;
    double debit, credit, amountW;
};

// A4 landscape less 10 + 17 mm, A4 portrait less 10 + 16 mm. Each box holds the widest text of its
// column's stored width in the detail's type: three-digit branches, dates, five-digit accounts,
// amounts of twelve integer digits; in landscape also a history part of sixty of the widest
// capitals. A history part or a description that is wider than its box wraps onto the next rows.
constexpr JournalColumns Landscape {1020, 6.5, 0, 20, 22, 48, 72, 30, 104, 220, 326, 30, 358, 494, 854, 938, 80};
constexpr JournalColumns Portrait {696, 7, 0, 18, 20, 28, 50, 30, 82, 154, 238, 30, 270, 250, 522, 610, 84};

// Where a row of a detail starts: each row 13 units below the one before.
double rowTop(int row)
{
    return 13.0 * row;
}

TextStyle styled(double size, bool bold = false, Qt::Alignment horizontal = Qt::AlignLeft)
{
    TextStyle s;
    s.pointSize = size;
    s.bold = bold;
    s.alignment = horizontal | Qt::AlignVCenter;
    return s;
}

// The smallest type a field that outgrows its box is set in.
constexpr double MinimumPoints = 4;

// The integer part of a total is not zero.
bool reachesOne(Currency amount)
{
    return amount >= Currency::fromUnits(1) || amount <= Currency::fromUnits(-1);
}

// A totals band: its label before the debit and credit columns.
void addTotals(Band& band,
               const JournalColumns& k,
               const QString& labelName,
               const QString& label,
               const QString& debitName,
               const QString& creditName)
{
    const double h = band.height;
    band.addText(labelName, QRectF(k.history, 0, k.historyW, h), label, styled(k.fontSize, true, Qt::AlignRight));
    band.addText(debitName, QRectF(k.debit, 0, k.amountW, h), {}, styled(k.fontSize, true, Qt::AlignRight));
    band.addText(creditName, QRectF(k.credit, 0, k.amountW, h), {}, styled(k.fontSize, true, Qt::AlignRight));
    band.addLine(QStringLiteral("linha"), QLineF(0, 0, k.width, 0));
}

// A total in the band's type, or in a smaller one when it outgrows its box.
void showTotals(
    Band& band, double points, const QString& debitName, Currency debit, const QString& creditName, Currency credit)
{
    const std::pair<QString, Currency> totals[] = {{debitName, debit}, {creditName, credit}};
    for (const auto& [name, amount] : totals) {
        Element& e = band.element(name);
        showFitted(e, FormatMoneyGrouped(amount, 0), points, MinimumPoints);
        e.amount = amount;
    }
}

} // namespace

QString graphicJournalPeriod(const JournalSelection& s)
{
    const QDate first(s.year, s.finalMonth, 1);
    const int day = first.isValid() ? first.daysInMonth() : 0;
    const auto two = [](int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
    return QStringLiteral("Período: 01/") + two(s.startMonth) + QStringLiteral("  a  ") + two(day) + QLatin1Char('/') +
        two(s.finalMonth);
}

GraphicJournal::GraphicJournal(Connection& db, GraphicJournalParams params, Layout layout)
    : m_params(std::move(params))
{
    const bool landscape = layout == Layout::Landscape;
    const JournalColumns& k = landscape ? Landscape : Portrait;
    const double fs = k.fontSize;
    Report& r = m_report;
    r.title = QStringLiteral("Diário Geral");
    r.page = landscape ? PageSetup {Orientation::Landscape, QMarginsF(10, 10, 17, 10)}
                       : PageSetup {Orientation::Portrait, QMarginsF(10, 10, 16, 10)};
    r.exports.text = true;

    // Page header: the company, the branch's registrations, title, period, year and page, then the
    // column titles.
    Band& head = r.addBand(BandKind::PageHeader, QStringLiteral("QRBand1"), 92);
    const double right = k.width - 200;
    head.addText(QStringLiteral("t_empresa"), QRectF(0, 0, 60, 16), QStringLiteral("EMPRESA: "), styled(fs + 1, true));
    showFitted(head.addText(QStringLiteral("empresa"), QRectF(60, 0, right - 70, 16), {}, styled(fs + 1, true)),
               m_params.companyName,
               fs + 1,
               MinimumPoints);
    head.addText(QStringLiteral("t_cgc"), QRectF(0, 16, 60, 14), QStringLiteral("C.N.P.J:"), styled(fs));
    head.addText(QStringLiteral("cgc"), QRectF(60, 16, 130, 14), m_params.cnpj, styled(fs));
    head.addText(QStringLiteral("t_ins"),
                 QRectF(200, 16, 90, 14),
                 landscape ? QStringLiteral("INSC.EST:") : QStringLiteral("INSC.ESTADUAL:"),
                 styled(fs));
    head.addText(QStringLiteral("ins"), QRectF(290, 16, 120, 14), m_params.ie, styled(fs));
    showFitted(head.addText(QStringLiteral("titulo"), QRectF(0, 32, right - 10, 16), {}, styled(fs + 2, true)),
               m_params.title + QStringLiteral(" Nº ") + m_params.bookNumber,
               fs + 2,
               MinimumPoints);
    head.addText(QStringLiteral("periodo"),
                 QRectF(right, 0, 200, 16),
                 graphicJournalPeriod(m_params.selection),
                 styled(fs, false, Qt::AlignRight));
    const QString year = QString::number(m_params.selection.year);
    if (landscape) {
        head.addText(QStringLiteral("ano"),
                     QRectF(right, 16, 200, 14),
                     QStringLiteral("Ano:   ") + year,
                     styled(fs, false, Qt::AlignRight));
    } else {
        head.addText(QStringLiteral("t_ano"), QRectF(right + 100, 16, 40, 14), QStringLiteral("Ano:"), styled(fs));
        head.addText(QStringLiteral("ano"), QRectF(right + 140, 16, 60, 14), year, styled(fs, false, Qt::AlignRight));
    }
    head.addText(QStringLiteral("t_pagina"), QRectF(right + 100, 32, 40, 16), QStringLiteral("Folha:"), styled(fs));
    head.addText(QStringLiteral("pagina"), QRectF(right + 140, 32, 60, 16), {}, styled(fs, true, Qt::AlignRight));
    head.beforePrint = [](BandContext& ctx) {
        ctx.band.element(QStringLiteral("pagina")).text = QString::number(ctx.pageNumber);
    };
    const double t1 = 56;
    const double t2 = 72;
    const TextStyle title = styled(fs, true);
    const TextStyle titleRight = styled(fs, true, Qt::AlignRight);
    head.addLine(QStringLiteral("linha1"), QLineF(0, t1 - 2, k.width, t1 - 2));
    head.addText(QStringLiteral("t_fil"), QRectF(k.fil, t2, k.filW, 16), QStringLiteral("FIL"), title);
    head.addText(QStringLiteral("t_data"), QRectF(k.date, t2, k.dateW, 16), QStringLiteral("DATA"), title);
    head.addText(QStringLiteral("t_conta"),
                 QRectF(k.code, t1, k.codeW + k.descriptionW, 16),
                 landscape ? QStringLiteral("CONTA CONTÁBIL") : QStringLiteral("CONTA"),
                 title);
    head.addText(QStringLiteral("t_cod"), QRectF(k.code, t2, k.codeW, 16), QStringLiteral("CÓD"), title);
    head.addText(QStringLiteral("t_descricao"),
                 QRectF(k.description, t2, k.descriptionW, 16),
                 QStringLiteral("DESCRIÇÃO"),
                 title);
    Element& part1 =
        head.addText(QStringLiteral("part1"), QRectF(k.part, t2, k.partW, 16), QStringLiteral("PART"), title);
    part1.enabled = m_params.counterpart;
    head.addText(
        QStringLiteral("t_historico"), QRectF(k.history, t2, k.historyW, 16), QStringLiteral("HISTÓRICO"), title);
    head.addText(QStringLiteral("t_valor"),
                 QRectF(k.debit, t1, k.credit + k.amountW - k.debit, 16),
                 QStringLiteral("VALOR"),
                 styled(fs, true, Qt::AlignHCenter));
    head.addText(QStringLiteral("t_debito"), QRectF(k.debit, t2, k.amountW, 16), QStringLiteral("DÉBITO"), titleRight);
    head.addText(
        QStringLiteral("t_credito"), QRectF(k.credit, t2, k.amountW, 16), QStringLiteral("CRÉDITO"), titleRight);
    head.addLine(QStringLiteral("linha2"), QLineF(0, 90, k.width, 90));

    Band& transport = r.addBand(BandKind::CarryHeader, QStringLiteral("QRBand4"), 16);
    addTotals(transport,
              k,
              QStringLiteral("t_transporte"),
              QStringLiteral("TRANSPORTE"),
              QStringLiteral("tra_d"),
              QStringLiteral("tra_c"));
    transport.beforePrint = [this, fs](BandContext& ctx) {
        // Left off while the running totals stay below 1.00 on both sides.
        ctx.print = reachesOne(m_debit) || reachesOne(m_credit);
        showTotals(ctx.band,
                   fs,
                   QStringLiteral("tra_d"),
                   ctx.carried.value(QStringLiteral("debito")),
                   QStringLiteral("tra_c"),
                   ctx.carried.value(QStringLiteral("credito")));
    };

    Band& det = r.addBand(BandKind::Detail, QStringLiteral("detalhes"), JournalRowHeight);
    const TextStyle plain = styled(fs);
    det.addText(QStringLiteral("L_FIL"), QRectF(k.fil, 0, k.filW, JournalRowHeight), {}, plain);
    det.addText(landscape ? QStringLiteral("L_DAT") : QStringLiteral("mes_ano"),
                QRectF(k.date, 0, k.dateW, JournalRowHeight),
                {},
                plain);
    det.addText(QStringLiteral("L_CON"), QRectF(k.code, 0, k.codeW, JournalRowHeight), {}, plain);
    det.addText(QStringLiteral("C_DE"), QRectF(k.description, 0, k.descriptionW, JournalRowHeight), {}, plain);
    det.addText(QStringLiteral("part2"), QRectF(k.part, 0, k.partW, JournalRowHeight), {}, plain).enabled =
        m_params.counterpart;
    det.addText(QStringLiteral("L_HIS"), QRectF(k.history, 0, k.historyW, JournalRowHeight), {}, plain);
    det.addText(QStringLiteral("L_HIS2"), QRectF(k.history, 13, k.historyW, JournalRowHeight), {}, plain);
    det.addText(QStringLiteral("L_HIS3"), QRectF(k.history, 26, k.historyW, JournalRowHeight), {}, plain);
    det.addText(QStringLiteral("valor"),
                QRectF(k.debit, 0, k.amountW, JournalRowHeight),
                {},
                styled(fs, false, Qt::AlignRight));
    // The frame of the row: a rule before each column, as tall as the band.
    const double rules[] = {k.date, k.code, k.description, k.part, k.history, k.debit, k.credit, k.width};
    int n = 0;
    for (double x : rules)
        det.addLine(QStringLiteral("s%1").arg(++n), QLineF(x - 1, 0, x - 1, JournalRowHeight)).stretchToBand = true;
    det.beforePrint = [this, landscape, k](BandContext& ctx) {
        const JournalLine& l = m_source->line(ctx.row.value(0).toLongLong());
        Band& b = ctx.band;
        b.element(QStringLiteral("L_FIL")).text = l.branch;
        if (landscape)
            b.element(QStringLiteral("L_DAT")).text = dayMonthYear(l.date, true);
        else
            b.element(QStringLiteral("mes_ano")).text = dayMonthYear(l.date, false);
        b.element(QStringLiteral("L_CON")).text = l.account;
        b.element(QStringLiteral("part2")).text = l.counterpart;
        const int descriptionRows = showWrapped(b, QStringLiteral("C_DE"), l.description, 0, rowTop);
        // Each history part starts a row of its own; a blank second part keeps its empty row when a
        // third follows.
        const bool second = !l.history2.trimmed().isEmpty();
        const bool third = !l.history3.trimmed().isEmpty();
        int rows = showWrapped(b, QStringLiteral("L_HIS"), l.history, 0, rowTop);
        const int secondRows = showWrapped(b, QStringLiteral("L_HIS2"), l.history2, rows, rowTop, second);
        rows += second ? secondRows : third ? 1 : 0;
        rows += showWrapped(b, QStringLiteral("L_HIS3"), l.history3, rows, rowTop, third);
        b.height = JournalRowHeight + rowTop(std::max(rows, descriptionRows) - 1);
        Element& valor = b.element(QStringLiteral("valor"));
        showFitted(valor, FormatMoneyGrouped(l.amount, 0), k.fontSize, MinimumPoints);
        valor.amount = l.amount;
        valor.rect.moveLeft(l.debit ? k.debit : k.credit);
        (l.debit ? m_debit : m_credit) += l.amount;
        ctx.carried.add(l.debit ? QStringLiteral("debito") : QStringLiteral("credito"), l.amount);
    };

    Band& summary = r.addBand(BandKind::Summary, QStringLiteral("QRBand5"), 18);
    addTotals(summary,
              k,
              QStringLiteral("t_total"),
              QStringLiteral("TOTAL GERAL"),
              QStringLiteral("total_d"),
              QStringLiteral("total_c"));
    summary.beforePrint = [this, fs](BandContext& ctx) {
        showTotals(ctx.band, fs, QStringLiteral("total_d"), m_debit, QStringLiteral("total_c"), m_credit);
    };

    Band& carried = r.addBand(BandKind::CarryFooter, QStringLiteral("QRBand3"), 16);
    addTotals(carried,
              k,
              QStringLiteral("t_transportar"),
              QStringLiteral("À TRANSPORTAR"),
              QStringLiteral("tot_d"),
              QStringLiteral("tot_c"));
    carried.beforePrint = [fs](BandContext& ctx) {
        showTotals(ctx.band,
                   fs,
                   QStringLiteral("tot_d"),
                   ctx.carried.value(QStringLiteral("debito")),
                   QStringLiteral("tot_c"),
                   ctx.carried.value(QStringLiteral("credito")));
    };

    r.beforeReport = [this, &db](Report& rep) {
        m_debit = Currency();
        m_credit = Currency();
        auto source = std::make_unique<JournalLineSource>(db, m_params.selection);
        m_source = source.get();
        rep.setDataSource(std::move(source));
    };
}

Tqr_diario::Tqr_diario(Connection& db, GraphicJournalParams params)
    : GraphicJournal(db, std::move(params), Layout::Landscape)
{
}

} // namespace reports
