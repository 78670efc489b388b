#include "fiscal/u_saida.h"

#include "platform/Connection.h"

using namespace fiscal;

namespace {

BookLayout exitsLayout()
{
    BookLayout s;
    s.reportTitle = QStringLiteral("REGISTRO  DE  SAÍDAS");
    s.firstHeaderHeight = 122;
    s.laterHeaderHeight = 138;
    s.columns = {
        {QStringLiteral("S_ESP"), 0, 30, QStringLiteral("ESPÉCIE"), false},
        {QStringLiteral("S_SER"), 30, 40, QStringLiteral("SÉRIE\nE\nSUB-SÉRIE"), false},
        {QStringLiteral("S_NUM"), 70, 64, QStringLiteral("NÚMEROS"), false},
        {QStringLiteral("DIA"), 134, 18, QStringLiteral("DIA"), false},
        {QStringLiteral("MES"), 152, 18, QStringLiteral("MÊS"), false},
        {QStringLiteral("S_EST"), 170, 32, QStringLiteral("UF\nDESTINO"), false},
        {QStringLiteral("S_VAL"), 202, 76, QStringLiteral("VALOR\nCONTÁBIL"), true},
        {QStringLiteral("S_CON"), 278, 42, QStringLiteral("CONTÁBIL"), false},
        {QStringLiteral("S_FIS"), 320, 36, QStringLiteral("FISCAL"), false},
        {QStringLiteral("S_BDC"), 356, 76, QStringLiteral("BASE DE\nCÁLCULO"), true},
        {QStringLiteral("S_ALI"), 432, 36, QStringLiteral("ALÍQ"), true},
        {QStringLiteral("S_IMD"), 468, 70, QStringLiteral("IMPOSTO\nDEBITADO"), true},
        {QStringLiteral("S_ION"), 538, 76, QStringLiteral("ISENTAS OU\nNÃO TRIBUTADAS"), true},
        {QStringLiteral("S_OUT"), 614, 70, QStringLiteral("OUTRAS"), true},
        {QStringLiteral("S_OBS"), 684, 200, QStringLiteral("OBSERVAÇÕES"), false},
    };
    s.groups = {
        {QStringLiteral("DOCUMENTO FISCAL"), 0, 170, 1},
        {QStringLiteral("CODIFICAÇÃO"), 278, 78, 1},
        {QStringLiteral("VALORES FISCAIS"), 356, 328, 0},
        {QStringLiteral("OPERAÇÕES COM CRÉDITO DO IMPOSTO"), 356, 182, 1},
        {QStringLiteral("OPERAÇÕES SEM CRÉDITO DO IMPOSTO"), 538, 146, 1},
    };
    s.totalColumns = {QStringLiteral("S_VAL"),
                      QStringLiteral("S_BDC"),
                      QStringLiteral("S_IMD"),
                      QStringLiteral("S_ION"),
                      QStringLiteral("S_OUT")};
    s.cfopColumn = QStringLiteral("S_FIS");
    s.summaryCaption = QStringLiteral("TOTAIS POR CODIGO FISCAL:");
    s.lastFooter = QStringLiteral("TOTAL");
    return s;
}

// The fiscal values of a line show only when above zero; otherwise a single blank.
QString positive(Currency amount)
{
    return amount > Currency() ? BookAmount(amount) : QStringLiteral(" ");
}

} // namespace

Tlivro_saida::Tlivro_saida(Connection& connection, BookPrintParams params)
    : FiscalBookReport(std::move(params), exitsLayout())
    , m_connection(connection)
{
    report::TextStyle year;
    year.pointSize = 6;
    year.bold = true;
    header().addText(QStringLiteral("ano"), QRectF(130, 52, 36, 12), QString::number(m_params.start.year()), year);
}

void Tlivro_saida::load()
{
    m_lines = LoadExitBookLines(m_connection, m_params);
}

QStringList Tlivro_saida::cells(int line) const
{
    const ExitBookLine& l = m_lines.at(line);
    return {l.model,
            l.series,
            l.number,
            l.date.toString(QStringLiteral("dd")),
            l.date.toString(QStringLiteral("MM")),
            l.state,
            BookAmount(l.value),
            l.account,
            l.cfop,
            positive(l.icmsBase),
            positive(l.icmsRate),
            positive(l.icmsDebited),
            positive(l.icmsExempt),
            positive(l.icmsOther),
            l.observations};
}

// The page totals add the same whole values, of any sign, as the summary by CFOP, so that the
// book's "TOTAL" is the sum of its CFOP lines.
QList<Currency> Tlivro_saida::values(int line) const
{
    return ExitBookValues(m_lines.at(line));
}

QList<CfopTotals> Tlivro_saida::cfopTotals() const
{
    return ExitBookCfopTotals(m_lines);
}
