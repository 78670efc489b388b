#include "registers/ListingReports.h"

#include "frame/Generic.h"
#include "registers/ClassifierLevel.h"
#include "registers/RegisterListings.h"

#include <QLineF>
#include <QRectF>

#include <functional>
#include <memory>

namespace registers {

using namespace report;

namespace {

constexpr double BandWidth = 726;
constexpr double RowHeight = 16;
// Where the description column starts; deeper levels are indented from here.
constexpr double DescriptionX = 124;

TextStyle styled(bool bold, Qt::Alignment horizontal = Qt::AlignLeft)
{
    TextStyle s;
    s.bold = bold;
    s.alignment = horizontal | Qt::AlignVCenter;
    return s;
}

void setUpPage(Report& r, const QString& title)
{
    r.title = title;
    // Margins that centre the 726-unit bands on an A4 portrait sheet.
    r.page = {Orientation::Portrait, QMarginsF(9, 10, 9, 10)};
    r.exports.text = true;
}

// The top of every listing's page header: company, system, subtitle, date, page number, producer.
Band& addPageHeader(Report& r, const QString& companyName, const QString& subtitle, const QDate& today, double height)
{
    Band& b = r.addBand(BandKind::PageHeader, QStringLiteral("QRBand1"), height);
    b.addText(QStringLiteral("empresa"), QRectF(0, 0, 460, RowHeight), companyName, styled(true));
    b.addText(QStringLiteral("contabilidade"), QRectF(0, 16, 460, RowHeight), QStringLiteral("Contabilidade"));
    b.addText(QStringLiteral("titulo"), QRectF(0, 32, 460, RowHeight), subtitle, styled(true));
    b.addText(QStringLiteral("lbl_emissao"), QRectF(560, 0, 60, RowHeight), QStringLiteral("Emissão:"));
    b.addText(QStringLiteral("emissao"),
              QRectF(620, 0, 106, RowHeight),
              today.toString(QStringLiteral("dd/MM/yyyy")),
              styled(false, Qt::AlignRight));
    b.addText(QStringLiteral("lbl_pagina"), QRectF(560, 16, 60, RowHeight), QStringLiteral("Página:"));
    b.addText(QStringLiteral("pagina"), QRectF(620, 16, 106, RowHeight), {}, styled(false, Qt::AlignRight));
    b.addText(QStringLiteral("produtor"), QRectF(560, 32, 166, RowHeight), ProducerName, styled(true, Qt::AlignRight));
    b.beforePrint = [](BandContext& ctx) {
        ctx.band.element(QStringLiteral("pagina")).text = QString::number(ctx.pageNumber);
    };
    return b;
}

void addSummary(Report& r)
{
    Band& sum = r.addBand(BandKind::Summary, QStringLiteral("QRBand3"), 8);
    sum.addLine(QStringLiteral("fim"), QLineF(0, 4, BandWidth, 4));
}

struct Column
{
    QString title;
    QString field;
    double x;
    double width;
    bool centred; // codes are centred in their column
};

// The shape of the plans, cost-centre, company and history listings: page header with the column
// titles, one detail row per record, a closing line.
void defineSimpleListing(Report& r,
                         const ListingReportParams& params,
                         const QString& subtitle,
                         const QList<Column>& columns,
                         std::function<void(Report&)> open)
{
    setUpPage(r, subtitle);
    Band& head = addPageHeader(r, params.companyName, subtitle, params.today, 78);
    Band& det = r.addBand(BandKind::Detail, QStringLiteral("detalhes"), RowHeight);
    for (const Column& c : columns) {
        const Qt::Alignment align = c.centred ? Qt::AlignHCenter : Qt::AlignLeft;
        head.addText(QStringLiteral("t_") + c.field, QRectF(c.x, 56, c.width, RowHeight), c.title, styled(true, align));
        det.addFieldOf(c.field, QRectF(c.x, 0, c.width, RowHeight), c.field, styled(false, align));
    }
    head.addLine(QStringLiteral("linha"), QLineF(0, 74, BandWidth, 74));
    addSummary(r);
    r.beforeReport = std::move(open);
}

} // namespace

Tqr_plano::Tqr_plano(Connection& db, ListingReportParams params)
{
    defineSimpleListing(m_report,
                        params,
                        QStringLiteral("Plano de Contas"),
                        {{QStringLiteral("CÓDIGO"), QStringLiteral("PC_CO"), 0, 60, true},
                         {QStringLiteral("DESCRIÇÃO"), QStringLiteral("PC_DE"), 70, 400, false}},
                        [&db](Report& r) { r.setDataSource(std::make_unique<QueryDataSource>(PlanListingQuery(db))); });
}

Tqr_custo::Tqr_custo(Connection& db, ListingReportParams params)
{
    const QString company = params.company;
    defineSimpleListing(m_report,
                        params,
                        QStringLiteral("Centro de Custo"),
                        {{QStringLiteral("CÓDIGO"), QStringLiteral("CC_CO"), 0, 60, true},
                         {QStringLiteral("DESCRIÇÃO"), QStringLiteral("CC_DE"), 70, 400, false}},
                        [&db, company](Report& r) {
                            r.setDataSource(std::make_unique<QueryDataSource>(CostCentreListingQuery(db, company)));
                        });
}

Tqr_empresa::Tqr_empresa(Connection& db, ListingReportParams params)
{
    defineSimpleListing(
        m_report,
        params,
        QStringLiteral("Cadastro de Empresas"),
        {{QStringLiteral("CÓDIGO"), QStringLiteral("E_CO"), 0, 50, true},
         {QStringLiteral("DESCRIÇÃO"), QStringLiteral("E_NO"), 56, 330, false},
         {QStringLiteral("CNPJ"), QStringLiteral("E_CGC"), 392, 130, false},
         {QStringLiteral("PLANO"), QStringLiteral("E_PCO"), 530, 60, false}},
        [&db](Report& r) { r.setDataSource(std::make_unique<QueryDataSource>(CompanyListingQuery(db))); });
}

Tqr_historico::Tqr_historico(Connection& db, ListingReportParams params)
{
    defineSimpleListing(
        m_report,
        params,
        QStringLiteral("Histórico"),
        {{QStringLiteral("CÓDIGO"), QStringLiteral("H_CO"), 0, 50, true},
         {QStringLiteral("DESCRIÇÃO"), QStringLiteral("H_DE"), 56, 560, false},
         {QStringLiteral("COMPLEMENTO"), QStringLiteral("H_CP"), 620, 106, false}},
        [&db](Report& r) { r.setDataSource(std::make_unique<QueryDataSource>(HistoryListingQuery(db))); });
}

namespace {

// A number column of CTBCONTA; a column never filled reads as "no choice" (-1), not as index 0.
int choiceOf(const Row& row, const QString& field)
{
    const QVariant v = row.value(field);
    return v.isNull() ? -1 : v.toInt();
}

} // namespace

Tqr_conta::Tqr_conta(Connection& db, AccountListingParams params)
    : m_params(std::move(params))
{
    Report& r = m_report;
    const QString title = QStringLiteral("Conta Contabil do Plano de Contas nº ") + m_params.plan;
    setUpPage(r, QStringLiteral("Cadastro de Conta Contábil"));

    Band& head = addPageHeader(r, m_params.companyName, title, m_params.today, 104);
    const auto heading = [&head](const char* name, const QRectF& rect, const QString& text) {
        head.addText(QString::fromLatin1(name), rect, text, styled(true, Qt::AlignHCenter));
    };
    heading("h_identificacao", QRectF(0, 52, 540, RowHeight), QStringLiteral("IDENTIFICAÇÃO"));
    heading("h_sped_grupo", QRectF(542, 52, 184, RowHeight), QStringLiteral("SPED"));
    heading("h_codigo", QRectF(0, 68, 40, RowHeight), QStringLiteral("CÓDIGO"));
    heading("h_classificador", QRectF(44, 68, 78, RowHeight), QStringLiteral("CLASSIFICADOR"));
    heading("h_descricao", QRectF(DescriptionX, 68, 314, RowHeight), QStringLiteral("DESCRIÇÃO"));
    heading("h_sped", QRectF(440, 68, 100, RowHeight), QStringLiteral("SPED"));
    heading("h_rateio", QRectF(542, 68, 26, RowHeight), QStringLiteral("RATEIO"));
    heading("h_oper", QRectF(570, 68, 22, RowHeight), QStringLiteral("OPER"));
    heading("h_pis", QRectF(594, 68, 60, RowHeight), QStringLiteral("PIS"));
    heading("h_cofins", QRectF(656, 68, 70, RowHeight), QStringLiteral("COFINS"));
    heading("h_pis_trib", QRectF(594, 84, 20, RowHeight), QStringLiteral("TRIB"));
    heading("h_pis_aliq", QRectF(616, 84, 38, RowHeight), QStringLiteral("%"));
    heading("h_cofins_trib", QRectF(656, 84, 20, RowHeight), QStringLiteral("TRIB"));
    heading("h_cofins_aliq", QRectF(678, 84, 48, RowHeight), QStringLiteral("%"));
    head.addLine(QStringLiteral("linha"), QLineF(0, 101, BandWidth, 101));
    const BandEvent pageNumber = head.beforePrint;
    head.beforePrint = [this, pageNumber](BandContext& ctx) {
        pageNumber(ctx);
        QRBand1BeforePrint(ctx);
    };

    // Each first digit of the classifier (assets, liabilities, ...) starts a page; the group has no band.
    Group& digit = r.addGroup(QStringLiteral("QRGroup1"),
                              [](const Row& row) { return QVariant(row.text(QStringLiteral("C_CL")).left(1)); });
    digit.forceNewPage = true;

    Band& det = r.addBand(BandKind::Detail, QStringLiteral("detalhes"), RowHeight);
    det.addText(QStringLiteral("C_CO"), QRectF(0, 0, 40, RowHeight), {}, styled(false, Qt::AlignHCenter));
    det.addText(QStringLiteral("C_CL"), QRectF(44, 0, 78, RowHeight), {});
    det.addText(QStringLiteral("C_DE"), QRectF(DescriptionX, 0, 314, RowHeight), {});
    det.addText(QStringLiteral("C_SPED_CONTA"), QRectF(440, 0, 100, RowHeight), {});
    det.addText(QStringLiteral("RATEIO"), QRectF(542, 0, 26, RowHeight), {}, styled(false, Qt::AlignHCenter));
    det.addText(QStringLiteral("OPER"), QRectF(570, 0, 22, RowHeight), {}, styled(false, Qt::AlignHCenter));
    det.addText(QStringLiteral("PIS_TRIB"), QRectF(594, 0, 20, RowHeight), {}, styled(false, Qt::AlignHCenter));
    det.addText(QStringLiteral("PIS_ALIQ"), QRectF(616, 0, 38, RowHeight), {}, styled(false, Qt::AlignRight));
    det.addText(QStringLiteral("COFINS_TRIB"), QRectF(656, 0, 20, RowHeight), {}, styled(false, Qt::AlignHCenter));
    det.addText(QStringLiteral("COFINS_ALIQ"), QRectF(678, 0, 48, RowHeight), {}, styled(false, Qt::AlignRight));
    det.beforePrint = [this](BandContext& ctx) { detalhesBeforePrint(ctx); };

    addSummary(r);

    r.beforeReport = [this, &db](Report& rep) {
        rep.setDataSource(std::make_unique<QueryDataSource>(AccountListingQuery(db, m_params.plan, m_params.nature)));
    };
}

void Tqr_conta::QRBand1BeforePrint(BandContext& ctx)
{
    ctx.band.element(QStringLiteral("titulo")).text =
        QStringLiteral("Conta Contabil do Plano de Contas nº ") + m_params.plan;
}

void Tqr_conta::detalhesBeforePrint(BandContext& ctx)
{
    const Row& row = ctx.row;
    const QString classifier = row.text(QStringLiteral("C_CL"));
    const std::optional<ClassifierLevelInfo> level = ClassifierLevel(classifier, m_params.classifierMask);
    const bool bold = level && level->level == 1;

    Element& code = ctx.band.element(QStringLiteral("C_CO"));
    code.text = row.text(QStringLiteral("C_CO"));
    code.style.bold = bold;
    Element& cl = ctx.band.element(QStringLiteral("C_CL"));
    cl.text = level ? classifier.left(level->prefixLength) : classifier;
    cl.style.bold = bold;
    Element& de = ctx.band.element(QStringLiteral("C_DE"));
    de.text = row.text(QStringLiteral("C_DE"));
    de.style.bold = bold;
    de.indent =
        AccountDescriptionPosition(m_params.classifierMask, level ? std::optional<int>(level->level) : std::nullopt) -
        DescriptionX;

    ctx.band.element(QStringLiteral("C_SPED_CONTA")).text = row.text(QStringLiteral("C_SPED_CONTA"));
    const int na2 = choiceOf(row, QStringLiteral("C_NA2"));
    ctx.band.element(QStringLiteral("RATEIO")).text = AccountApportionmentText(na2);
    ctx.band.element(QStringLiteral("OPER")).text = AccountOperationText(choiceOf(row, QStringLiteral("C_NA3")));

    // Without an apportionment choice the account has no PIS or COFINS classification to show.
    const bool taxed = na2 >= 0;
    const auto rate = [&row](const char* field) { return FormatMoneyPlain(row.money(QString::fromLatin1(field)), 0); };
    ctx.band.element(QStringLiteral("PIS_TRIB")).text =
        taxed ? CstCodeOfIndex(choiceOf(row, QStringLiteral("C_NA4"))) : QString();
    ctx.band.element(QStringLiteral("PIS_ALIQ")).text = taxed ? rate("C_AL1") : QString();
    ctx.band.element(QStringLiteral("COFINS_TRIB")).text =
        taxed ? CstCodeOfIndex(choiceOf(row, QStringLiteral("C_NA5"))) : QString();
    ctx.band.element(QStringLiteral("COFINS_ALIQ")).text = taxed ? rate("C_AL2") : QString();
}

} // namespace registers
