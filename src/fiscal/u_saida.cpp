#include "fiscal/u_saida.h"

#include "platform/Connection.h"

using namespace fiscal;

namespace {

BookReportSpec exitsSpec()
{
    BookReportSpec s;
    s.reportTitle = QStringLiteral("REGISTRO  DE  SAÍDAS");
    s.firstHeaderHeight = 122;
    s.laterHeaderHeight = 138;
    s.columns = {
        {QStringLiteral("S_ESP"), 0, 26, QStringLiteral("DOCUMENTO FISCAL\nESPÉCIE"), false},
        {QStringLiteral("S_SER"), 26, 40, QStringLiteral("\nSÉRIE\nE\nSUB-SÉRIE"), false},
        {QStringLiteral("S_NUM"), 66, 64, QStringLiteral("\nNÚMEROS"), false},
        {QStringLiteral("DIA"), 130, 18, QStringLiteral("\nDIA"), false},
        {QStringLiteral("MES"), 148, 18, QStringLiteral("\nMÊS"), false},
        {QStringLiteral("S_EST"), 166, 32, QStringLiteral("UF\nDESTINO"), false},
        {QStringLiteral("S_VAL"), 198, 76, QStringLiteral("VALOR\nCONTÁBIL"), true},
        {QStringLiteral("S_CON"), 274, 42, QStringLiteral("CODIFICAÇÃO\nCONTÁBIL"), false},
        {QStringLiteral("S_FIS"), 316, 36, QStringLiteral("\nFISCAL"), false},
        {QStringLiteral("S_BDC"),
         352,
         76,
         QStringLiteral("VALORES FISCAIS\nOPERAÇÕES COM CRÉDITO \nDO IMPOSTO\nBASE DE\nCÁLCULO"),
         true},
        {QStringLiteral("S_ALI"), 428, 36, QStringLiteral("\n\n\nALÍQ"), true},
        {QStringLiteral("S_IMD"), 464, 70, QStringLiteral("\n\n\nIMPOSTO\nDEBITADO"), true},
        {QStringLiteral("S_ION"),
         534,
         76,
         QStringLiteral("\nOPERAÇÕES SEM CRÉDITO\nDO IMPOSTO\nISENTAS OU\nNÃO TRIBUTADAS"),
         true},
        {QStringLiteral("S_OUT"), 610, 70, QStringLiteral("\n\n\nOUTRAS"), true},
        {QStringLiteral("S_OBS"), 680, 200, QStringLiteral("\nOBSERVAÇÕES"), false},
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
    : FiscalBookReport(std::move(params), exitsSpec())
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
