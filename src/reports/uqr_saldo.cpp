/*
 * Lays out and fills a portrait report of account balances, one line per account with its initial
 * balance, debit, credit and final balance. The constructor only places the bands and registers
 * callbacks; no balance is read until the report runs. Then beforeReport loads m_rows and hands
 * the report a small data source holding the positions of the rows that print, and the detail
 * callback uses each position to fetch the full line back from m_rows. That list must therefore
 * stay unchanged while the report prints.
 */
#include "reports/uqr_saldo.h"

#include "frame/Generic.h"
#include "platform/Connection.h"
#include "reports/ReportStyles.h"

#include <QLineF>
#include <QRectF>

namespace reports {

using namespace report;

namespace {

// Right edge shared by the header texts (560 + 166 and 620 + 106 both give 726) and by the two
// rules.
constexpr double BandWidth = 726;
constexpr double RowHeight = 14;
constexpr double DescriptionRight = 380;

// The name is also the detail element's name, so the constructor creates the element and the print
// callback finds it again from the same entry.
struct AmountColumn
{
    const char* name;
    double x;
};
// Each x is the previous one plus AmountWidth: 380, 466, 552, 638. The first equals
// DescriptionRight, so moving one means moving the others. The order must match the amounts array
// in the detail callback, and the header picks its titles' positions by index.
constexpr AmountColumn Amounts[] = {{"inicial", 380}, {"debito", 466}, {"credito", 552}, {"final", 638}};
constexpr double AmountWidth = 86;

} // namespace

// Params is moved from in the initializer, so the body reads m_params only. The header texts are
// fixed here, at construction, unlike the rows.
Tqr_saldo::Tqr_saldo(Connection& db, AccountBalancesReportParams params)
    : m_params(std::move(params))
{
    Report& r = m_report;
    r.title = QStringLiteral("Cadastro de Saldos Contábeis");
    r.page = {Orientation::Portrait, QMarginsF(9, 10, 9, 10)};

    Band& head = r.addBand(BandKind::PageHeader, QStringLiteral("QRBand1"), 100);
    head.addText(
        QStringLiteral("empresa"), QRectF(0, 0, 460, 16), m_params.companyName, styled(true, Qt::AlignLeft, 9));
    head.addText(
        QStringLiteral("contabilidade"), QRectF(0, 16, 460, 16), QStringLiteral("Contabilidade"), styled(false));
    head.addText(QStringLiteral("subtitulo"),
                 QRectF(0, 32, 460, 16),
                 QStringLiteral("Cadastro de Saldos Contábeis em: ") + m_params.monthText + QStringLiteral("/") +
                     m_params.yearText,
                 styled(true, Qt::AlignLeft, 9));
    head.addText(QStringLiteral("produtor"), QRectF(560, 0, 166, 16), ProducerName, styled(true, Qt::AlignRight));
    head.addText(QStringLiteral("lbl_emissao"), QRectF(560, 16, 60, 16), QStringLiteral("Emissão:"), styled(false));
    head.addText(QStringLiteral("emissao"),
                 QRectF(620, 16, 106, 16),
                 m_params.today.toString(QStringLiteral("dd/MM/yyyy")),
                 styled(false, Qt::AlignRight));
    head.addText(QStringLiteral("lbl_pagina"), QRectF(560, 32, 60, 16), QStringLiteral("Página:"), styled(false));
    head.addText(QStringLiteral("pagina"), QRectF(620, 32, 106, 16), {}, styled(false, Qt::AlignRight));
    // The page number is known only as each page prints, so the text is created empty and set
    // here.
    head.beforePrint = [](BandContext& ctx) {
        ctx.band.element(QStringLiteral("pagina")).text = QString::number(ctx.pageNumber);
    };
    // Two title rows, at 60 and 74, end at 88, leaving room for the rule at 96 inside the band's
    // height of 100.
    const double top = 60;
    const double low = top + RowHeight;
    head.addText(QStringLiteral("t_conta"),
                 QRectF(0, top, DescriptionRight, RowHeight),
                 QStringLiteral("CONTA"),
                 styled(true, Qt::AlignHCenter));
    head.addText(QStringLiteral("t_cod"), QRectF(0, low, 38, RowHeight), QStringLiteral("COD"), styled(true));
    head.addText(QStringLiteral("t_classificador"),
                 QRectF(38, low, 87, RowHeight),
                 QStringLiteral("CLASSIFICADOR"),
                 styled(true));
    head.addText(QStringLiteral("t_descricao"),
                 QRectF(125, low, DescriptionRight - 125, RowHeight),
                 QStringLiteral("DESCRIÇÃO"),
                 styled(true));
    head.addText(QStringLiteral("t_saldo1"),
                 QRectF(Amounts[0].x, top, AmountWidth, RowHeight),
                 QStringLiteral("SALDO"),
                 styled(true, Qt::AlignRight));
    head.addText(QStringLiteral("t_inicial"),
                 QRectF(Amounts[0].x, low, AmountWidth, RowHeight),
                 QStringLiteral("INICIAL"),
                 styled(true, Qt::AlignRight));
    // Spans the debit and credit columns, from 466 to 638.
    head.addText(QStringLiteral("t_movimento"),
                 QRectF(Amounts[1].x, top, 2 * AmountWidth, RowHeight),
                 QStringLiteral("MOVIMENTO"),
                 styled(true, Qt::AlignHCenter));
    head.addText(QStringLiteral("t_debito"),
                 QRectF(Amounts[1].x, low, AmountWidth, RowHeight),
                 QStringLiteral("DÉBITO"),
                 styled(true, Qt::AlignRight));
    head.addText(QStringLiteral("t_credito"),
                 QRectF(Amounts[2].x, low, AmountWidth, RowHeight),
                 QStringLiteral("CRÉDITO"),
                 styled(true, Qt::AlignRight));
    head.addText(QStringLiteral("t_saldo2"),
                 QRectF(Amounts[3].x, top, AmountWidth, RowHeight),
                 QStringLiteral("SALDO"),
                 styled(true, Qt::AlignRight));
    head.addText(QStringLiteral("t_final"),
                 QRectF(Amounts[3].x, low, AmountWidth, RowHeight),
                 QStringLiteral("FINAL"),
                 styled(true, Qt::AlignRight));
    head.addLine(QStringLiteral("linha"), QLineF(0, 96, BandWidth, 96));

    Band& det = r.addBand(BandKind::Detail, QStringLiteral("QRBand2"), RowHeight);
    det.addText(QStringLiteral("cod"), QRectF(0, 0, 38, RowHeight), {}, styled(false));
    // A whole classifier of fifteen characters fits the column in the smaller type.
    det.addText(QStringLiteral("classificador"), QRectF(38, 0, 87, RowHeight), {}, styled(false, Qt::AlignLeft, 6.5));
    // The 139 is only a starting position: the print callback replaces this rectangle for every
    // row.
    det.addText(QStringLiteral("descricao"), QRectF(139, 0, DescriptionRight - 139, RowHeight), {}, styled(false));
    for (const AmountColumn& a : Amounts)
        det.addText(
            QString::fromLatin1(a.name), QRectF(a.x, 0, AmountWidth, RowHeight), {}, styled(false, Qt::AlignRight));
    det.beforePrint = [this](BandContext& ctx) {
        // ROW is an index into m_rows, not the printed line's number, since rows that don't print
        // are skipped.
        const AccountBalanceLine& row = m_rows.at(ctx.row.value(QStringLiteral("ROW")).toLongLong());
        Band& b = ctx.band;
        b.element(QStringLiteral("cod")).text = row.code;
        b.element(QStringLiteral("classificador")).text = row.classifier;
        Element& description = b.element(QStringLiteral("descricao"));
        description.text = row.description;
        // The left edge moves with the classifier while the right edge stays at 380: a left of 139
        // gives a width of 241, so an indented description never runs into the amounts.
        const double left = accountBalanceDescriptionLeft(row.classifier);
        description.rect = QRectF(left, 0, DescriptionRight - left, RowHeight);
        // Same order as Amounts, as the loop pairs the two by index.
        const Currency amounts[] = {row.initial, row.debit, row.credit, row.final};
        for (int i = 0; i < 4; ++i) {
            Element& e = b.element(QString::fromLatin1(Amounts[i].name));
            e.text = FormatMoneyGrouped(amounts[i], 0);
            e.amount = amounts[i];
        }
    };

    Band& closing = r.addBand(BandKind::Summary, QStringLiteral("QRBand4"), 8);
    closing.addLine(QStringLiteral("fecho"), QLineF(0, 2, BandWidth, 2));

    // Db is captured by reference, so the connection must outlive the running of the report, not
    // just this constructor.
    r.beforeReport = [this, &db](Report& rep) {
        m_rows = AccountBalancesRows(db, m_params.figures);
        QList<QVariantList> printed;
        // Keeps the original index: if rows 0 and 2 print and row 1 does not, ROW holds 0 and 2.
        // When none prints, the data source is empty.
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].prints)
                printed.append({m_rows[i].code, qlonglong(i)});
        }
        // The column names follow the order of the values appended above: code, then index.
        rep.setDataSource(
            std::make_unique<ListDataSource>(QStringList {QStringLiteral("C_CO"), QStringLiteral("ROW")}, printed));
    };
}

} // namespace reports
