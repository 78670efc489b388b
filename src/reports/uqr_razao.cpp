/*
 * Prints the ledger by account and, within it, by day, with debits, credits and balances. A run
 * starts by clearing the sums, reading the opening balances and attaching the lines, both from one
 * snapshot. The account header then picks up its opening balance, each detail adds its amount to
 * the day's and the account's sums, the day footer moves the day's net into the running balance,
 * and the account footer prints the account's total. These callbacks share the m_ fields and
 * depend on running in that order, once per line or footer.
 */
#include "reports/uqr_razao.h"
#include "reports/ReportStyles.h"

#include "frame/Generic.h"
#include "platform/ComparedText.h"
#include "platform/Connection.h"
#include "platform/ReadSnapshot.h"
#include "platform/report/TextFit.h"

#include <QLineF>
#include <QRectF>

namespace reports {

using namespace report;

namespace {

constexpr double BandWidth = 707;
constexpr double RowHeight = 16;

// The columns of the lines, left edge and width. Each box holds the widest text of its column's
// stored width in the detail's type (branch, date, document, counterpart, amounts of twelve integer
// digits); a history part wider than its box wraps onto the next rows.
struct Column
{
    double x;
    double width;
};
// Neighbouring columns are two units apart so that a vertical rule at x - 1 falls in the gap: Fil
// ends at 20, the rule stands at 21 and Data starts at 22. The last column ends at 620 + 87 = 707,
// the band's width; moving one column means moving its neighbours too.
constexpr Column Fil {0, 20};
constexpr Column Data {22, 50};
constexpr Column Doc {74, 24};
constexpr Column Part {100, 30};
constexpr Column Historico {132, 314};
constexpr Column Debito {448, 84};
constexpr Column Credito {534, 84};
constexpr Column Saldo {620, 87};
constexpr double Points = 7;
// The smallest type a field that outgrows its box is set in.
constexpr double MinimumPoints = 4;

// The rows of a detail: the first one unit below the top, the second 14 units lower, each further
// one 13 units lower; a detail of n rows is 16, 30, 43, ... units tall.
double rowTop(int row)
{
    return row == 0 ? 1 : 2 + 13.0 * row;
}

// Leaves one unit below the last row's text: two rows end at 29 in a detail of 30. It must change
// together with rowTop, or wrapped text would run out of the band.
double detailHeight(int rows)
{
    return rows <= 1 ? RowHeight : 4 + 13.0 * rows;
}

// The defaults give a full-height box at the top of a band; the details pass y = 1 and height 14
// to leave room at both edges.
QRectF at(const Column& c, double y = 0, double height = RowHeight)
{
    return QRectF(c.x, y, c.width, height);
}

// Sets the text in type between Points and MinimumPoints and stores the number itself beside it,
// so the element carries the value as well as its printed form.
void showAmount(Band& band, const QString& name, Currency amount)
{
    Element& e = band.element(name);
    showFitted(e, FormatMoneyGrouped(amount, 0), Points, MinimumPoints);
    e.amount = amount;
}

// The three amounts of a total line, under "DÉBITO", "CRÉDITO" and "SALDO".
void addTotals(Band& band, const QString& caption, const QString& debit, const QString& credit, const QString& balance)
{
    band.addLine(QStringLiteral("linha"), QLineF(Debito.x, 1, BandWidth, 1));
    band.addText(QStringLiteral("rotulo"), QRectF(Historico.x, 2, Historico.width, 14), caption, styled(true));
    band.addText(debit, QRectF(Debito.x, 2, Debito.width, 14), {}, styled(true, Qt::AlignRight));
    band.addText(credit, QRectF(Credito.x, 2, Credito.width, 14), {}, styled(true, Qt::AlignRight));
    band.addText(balance, QRectF(Saldo.x, 2, Saldo.width, 14), {}, styled(true, Qt::AlignRight));
}

} // namespace

Tqr_razao::Tqr_razao(Connection& db, LedgerReportParams params)
    : m_params(std::move(params))
{
    Report& r = m_report;
    r.title = QStringLiteral("Razão Analítico");
    r.page = {Orientation::Portrait, QMarginsF(10, 10, 13, 10)};
    r.exports.spreadsheet = true;

    Band& head = r.addBand(BandKind::PageHeader, QStringLiteral("QRBand1"), 104);
    head.addText(QStringLiteral("l_empresa"), QRectF(0, 0, 60, 16), QStringLiteral("EMPRESA: "), styled(true, {}, 8));
    // The box is added empty and showFitted supplies the text, so a long company name gets smaller
    // type, from 8 down to 4 points.
    showFitted(head.addText(QStringLiteral("empresa"), QRectF(60, 0, 420, 16), {}, styled(true, {}, 8)),
               m_params.companyName,
               8,
               MinimumPoints);
    head.addText(QStringLiteral("l_cgc"), QRectF(0, 16, 60, 14), QStringLiteral("CGC(MF):"), styled(false));
    head.addText(QStringLiteral("cgc"), QRectF(60, 16, 120, 14), m_params.cnpj, styled(false));
    head.addText(QStringLiteral("l_ins"), QRectF(190, 16, 80, 14), QStringLiteral("INSC.ESTADUAL:"), styled(false));
    head.addText(QStringLiteral("ins"), QRectF(270, 16, 100, 14), m_params.ie, styled(false));
    showFitted(head.addText(QStringLiteral("titulo"), QRectF(0, 34, 480, 16), {}, styled(true, {}, 9)),
               m_params.title,
               9,
               MinimumPoints);
    head.addText(QStringLiteral("titulo2"),
                 QRectF(0, 50, 480, 14),
                 QStringLiteral("Período de ") + m_params.periodFrom + QStringLiteral(" a ") + m_params.periodTo,
                 styled(true));
    head.addText(QStringLiteral("QRLabel1"), QRectF(507, 0, 200, 14), ProducerName, styled(true, Qt::AlignRight));
    head.addText(QStringLiteral("l_pagina"), QRectF(587, 16, 60, 14), QStringLiteral("Página: "), styled(false));
    head.addText(QStringLiteral("pagina"), QRectF(647, 16, 60, 14), {}, styled(false, Qt::AlignRight));
    // The titles sit between rules at 82 and 102, which leaves two units before the band ends at
    // 104.
    const double titleY = 84;
    head.addLine(QStringLiteral("linha1"), QLineF(0, titleY - 2, BandWidth, titleY - 2));
    head.addText(QStringLiteral("t_fil"), at(Fil, titleY), QStringLiteral("FIL"), styled(true));
    head.addText(QStringLiteral("t_data"), at(Data, titleY), QStringLiteral("DATA"), styled(true));
    // A column switched off gets a blank title and keeps its place, so the other columns and the
    // vertical rules do not move; its detail field is disabled further down.
    head.addText(QStringLiteral("doc1"),
                 at(Doc, titleY),
                 m_params.showDocument ? QStringLiteral("DOC") : QStringLiteral(" "),
                 styled(true));
    head.addText(QStringLiteral("part1"),
                 at(Part, titleY),
                 m_params.showCounterpart ? QStringLiteral("PART") : QStringLiteral(" "),
                 styled(true));
    head.addText(QStringLiteral("t_historico"), at(Historico, titleY), QStringLiteral("HISTÓRICO"), styled(true));
    head.addText(
        QStringLiteral("t_debito"), at(Debito, titleY), QStringLiteral("DÉBITO"), styled(true, Qt::AlignRight));
    head.addText(
        QStringLiteral("t_credito"), at(Credito, titleY), QStringLiteral("CRÉDITO"), styled(true, Qt::AlignRight));
    head.addText(QStringLiteral("t_saldo"), at(Saldo, titleY), QStringLiteral("SALDO"), styled(true, Qt::AlignRight));
    head.addLine(QStringLiteral("linha2"), QLineF(0, titleY + RowHeight + 2, BandWidth, titleY + RowHeight + 2));
    head.beforePrint = [](BandContext& ctx) {
        ctx.band.element(QStringLiteral("pagina")).text = QString::number(ctx.pageNumber);
    };

    // Grouping must follow the order the lines arrive in: a group closes when its key changes, so
    // grouping on the field that is not sorted would split an account into several pieces.
    const QString groupField =
        m_params.selection.order == LedgerOrder::ByAccount ? QStringLiteral("L_CON") : QStringLiteral("C_CL");
    // By the code as the database compares it: the lines of "1101" and "1101 ", which it sorts
    // together, are one account.
    Group& account = r.addGroup(QStringLiteral("QRGroup1"),
                                [groupField](const Row& row) { return QVariant(comparedText(row.text(groupField))); });
    Band& accountHead = r.addGroupHeader(account, QStringLiteral("QRGroup1"), 20);
    accountHead.addText(
        QStringLiteral("l_conta"), QRectF(0, 4, 70, 14), QStringLiteral("Conta Contábil:"), styled(true));
    accountHead.addFieldOf(QStringLiteral("L_CON"), QRectF(72, 4, 40, 14), QStringLiteral("L_CON"), styled(true));
    accountHead.addFieldOf(QStringLiteral("C_CL"), QRectF(114, 4, 80, 14), QStringLiteral("C_CL"), styled(true));
    // The description is 620 - 200 = 420 wide and ends at 616, four units before the opening
    // balance.
    accountHead.addFieldOf(
        QStringLiteral("C_DE"), QRectF(196, 4, Saldo.x - 200, 14), QStringLiteral("C_DE"), styled(true));
    accountHead.addText(
        QStringLiteral("saldoi"), QRectF(Saldo.x, 4, Saldo.width, 14), {}, styled(true, Qt::AlignRight));
    accountHead.beforePrint = [this](BandContext& ctx) {
        // The opening is looked up by L_CON in either order, even when the groups are formed on
        // C_CL. The code goes through comparedText so that spellings the database treats as equal
        // find the same balance.
        const QString code = comparedText(ctx.row.text(QStringLiteral("L_CON")));
        m_opening = m_openings.value(code);
        showAmount(ctx.band, QStringLiteral("saldoi"), m_opening);
        // Kept for the account footer, which works out the final balance from it and not from
        // m_running.
        m_keptOpening = m_opening;
        // The running balance restarts only when the code differs from the last one seen. If the
        // header is printed again for the same account, the days already added to m_running are
        // kept.
        if (code != m_account) {
            m_running = m_opening;
            m_account = code;
        }
    };

    // The day group shows nothing of its own; its footer closes each date.
    Group& day = r.addGroup(QStringLiteral("grupo_dia"), byField(QStringLiteral("L_DAT")));

    Band& det = r.addBand(BandKind::Detail, QStringLiteral("detalhes"), RowHeight);
    det.addFieldOf(QStringLiteral("L_FIL"), at(Fil, 1, 14), QStringLiteral("L_FIL"), styled(false));
    det.addField(
        QStringLiteral("L_DAT"),
        at(Data, 1, 14),
        [](const Row& row) {
            return Query::asDate(row.value(QStringLiteral("L_DAT"))).toString(QStringLiteral("dd/MM/yyyy"));
        },
        styled(false));
    det.addFieldOf(QStringLiteral("doc2"), at(Doc, 1, 14), QStringLiteral("L_DOC"), styled(false)).enabled =
        m_params.showDocument;
    det.addFieldOf(QStringLiteral("part2"), at(Part, 1, 14), QStringLiteral("L_PAR"), styled(false)).enabled =
        m_params.showCounterpart;
    // The three history parts are created on rows 0 to 2, but beforePrint gives each its real
    // starting row, because an earlier part may wrap.
    det.addText(QStringLiteral("L_HIS"), at(Historico, rowTop(0), 14), {}, styled(false));
    det.addText(QStringLiteral("L_HIS2"), at(Historico, rowTop(1), 14), {}, styled(false));
    det.addText(QStringLiteral("L_HIS3"), at(Historico, rowTop(2), 14), {}, styled(false));
    det.addText(QStringLiteral("debito"), at(Debito, 1, 14), {}, styled(false, Qt::AlignRight));
    det.addText(QStringLiteral("credito"), at(Credito, 1, 14), {}, styled(false, Qt::AlignRight));
    // The row's vertical rules, one unit shorter than the row.
    QStringList rules;
    // One rule at the left edge, one before each further column and one at the right edge. They
    // are named by their x, as in "regua_21", so no two may share a whole-number position; the
    // names are collected so that beforePrint can stretch the rules.
    for (const double x : {0.0,
                           Data.x - 1,
                           Doc.x - 1,
                           Part.x - 1,
                           Historico.x - 1,
                           Debito.x - 1,
                           Credito.x - 1,
                           Saldo.x - 1,
                           BandWidth}) {
        rules.append(QStringLiteral("regua_%1").arg(int(x)));
        det.addLine(rules.last(), QLineF(x, 0, x, RowHeight - 1));
    }
    // Takes its own copy of the rule names, since the local list is gone once the constructor
    // returns. The sums are built here as well, so a line is counted when its detail is prepared.
    det.beforePrint = [this, rules](BandContext& ctx) {
        const Currency amount = ctx.row.money(QStringLiteral("L_VAL"));
        // Only the exact text "1" makes a debit; any other value is counted and shown as a credit.
        const bool debit = ctx.row.text(QStringLiteral("L_D_C")) == QLatin1String("1");
        Band& b = ctx.band;
        Element& d = b.element(QStringLiteral("debito"));
        Element& c = b.element(QStringLiteral("credito"));
        // Both cells are switched for every line, because the band is reused and the other side
        // would otherwise still show an earlier line's amount.
        d.enabled = debit;
        c.enabled = !debit;
        showAmount(b, debit ? QStringLiteral("debito") : QStringLiteral("credito"), amount);
        if (debit) {
            m_accountDebits += amount;
            m_dayDebits += amount;
        } else {
            m_accountCredits += amount;
            m_dayCredits += amount;
        }
        // Each history part starts a row of its own; a blank second part keeps its empty row when a
        // third follows.
        const QString history2 = ctx.row.text(QStringLiteral("L_HIS2"));
        const QString history3 = ctx.row.text(QStringLiteral("L_HIS3"));
        const bool second = !history2.trimmed().isEmpty();
        const bool third = !history3.trimmed().isEmpty();
        int rows = showWrapped(b, QStringLiteral("L_HIS"), ctx.row.text(QStringLiteral("L_HIS")), 0, rowTop);
        const int secondRows = showWrapped(b, QStringLiteral("L_HIS2"), history2, rows, rowTop, second);
        // A part starts after all rows used so far. If the first part takes two rows, the second
        // is blank and the third takes one, then row 2 stays empty, the third part goes on row 3
        // at 2 + 39 = 41, and the four rows make a detail of 56 units.
        rows += second ? secondRows : third ? 1 : 0;
        rows += showWrapped(b, QStringLiteral("L_HIS3"), history3, rows, rowTop, third);
        // Set for every line, short ones included, so that a one-row line after a wrapped one goes
        // back to 16 units. The rules follow at one unit less: 42 for a detail of 43.
        b.height = detailHeight(rows);
        for (const QString& rule : rules)
            b.element(rule).rect.setHeight(b.height - 1);
    };

    Band& dayTotal = r.addGroupFooter(day, QStringLiteral("TOTAL_DIA"), 18);
    addTotals(dayTotal,
              QStringLiteral("TOTAL NESTE DIA"),
              QStringLiteral("diad"),
              QStringLiteral("diac"),
              QStringLiteral("dias"));
    dayTotal.beforePrint = [this](BandContext& ctx) {
        showAmount(ctx.band, QStringLiteral("diad"), m_dayDebits);
        showAmount(ctx.band, QStringLiteral("diac"), m_dayCredits);
        // The day's net is added before the balance is shown, so the line gives the balance at the
        // end of the day. With an opening of 100, debits of 50 and credits of 20 give 130; credits
        // of 30 on the next day bring it to 100.
        m_running += m_dayDebits - m_dayCredits;
        showAmount(ctx.band, QStringLiteral("dias"), m_running);
        // Cleared for the next day, after the sums have been both shown and added to the running
        // balance.
        m_dayDebits = Currency();
        m_dayCredits = Currency();
        // Decides just whether the band prints; the sums above are carried forward and cleared
        // even when daily balances are switched off.
        ctx.print = m_params.dailyBalance;
    };

    Band& accountTotal = r.addGroupFooter(account, QStringLiteral("SUBTOTAL"), 22);
    addTotals(accountTotal,
              QStringLiteral("TOTAL DESTA CONTA"),
              QStringLiteral("m_d"),
              QStringLiteral("m_c"),
              QStringLiteral("s_f"));
    accountTotal.beforePrint = [this](BandContext& ctx) {
        showAmount(ctx.band, QStringLiteral("m_d"), m_accountDebits);
        showAmount(ctx.band, QStringLiteral("m_c"), m_accountCredits);
        // Worked out from the account's own sums, so it does not rely on the day footers. An
        // opening of 100 with debits of 50 and credits of 50 gives 100, the same as the running
        // balance after the last day.
        showAmount(ctx.band, QStringLiteral("s_f"), m_keptOpening + m_accountDebits - m_accountCredits);
        // Without this the next account's total would include this one's lines.
        m_accountDebits = Currency();
        m_accountCredits = Currency();
    };

    r.beforeReport = [this, &db](Report& rep) {
        // The remembered code must go too: a second run that begins with the account the last one
        // ended on would otherwise skip the restart of m_running in the account header.
        m_account.clear();
        m_opening = m_keptOpening = m_running = Currency();
        m_accountDebits = m_accountCredits = m_dayDebits = m_dayCredits = Currency();
        // The openings and the lines of one state of the database: every account's opening balance
        // in one read, through the snapshot, before the lines' read-ahead takes its connection.
        auto snapshot = std::make_shared<ReadSnapshot>(db);
        // Loaded once for the whole run; the account headers then take their balances from
        // m_openings without a query of their own.
        m_openings = LedgerOpeningBalances(*snapshot, m_params.selection.scope, m_params.selection.start);
        const LedgerStatement st = LedgerLinesStatement(m_params.selection);
        // The shared snapshot is handed to the data source and the local pointer is empty from
        // here on, so any further read through it has to come before this line.
        rep.setDataSource(std::make_unique<ReadAheadDataSource>(std::move(snapshot), st.sql, st.params));
    };
}

} // namespace reports
