#include "fiscal/u_entrada.h"

#include "platform/Connection.h"

using namespace fiscal;

namespace {

BookReportSpec entriesSpec()
{
    BookReportSpec s;
    s.reportTitle = QStringLiteral("REGISTRO  DE  ENTRADAS");
    s.firstHeaderHeight = 113;
    s.laterHeaderHeight = 129;
    s.columns = {
        {QStringLiteral("DIA"), 0, 16, QStringLiteral("DATA DA\nENTRADA\nDIA"), false},
        {QStringLiteral("MES"), 16, 16, QStringLiteral("\n\nMÊS"), false},
        {QStringLiteral("E_ESP"), 32, 22, QStringLiteral("DOCUMENTO\nESPÉ-\nCIE"), false},
        {QStringLiteral("E_SER"), 54, 28, QStringLiteral("SÉRIE\nE\nSUB-\nSÉRIE"), false},
        {QStringLiteral("E_NUM"), 82, 56, QStringLiteral("FISCAL\nNÚMERO"), false},
        {QStringLiteral("DIA2"), 138, 16, QStringLiteral("\nDIA"), false},
        {QStringLiteral("MES2"), 154, 16, QStringLiteral("\nMÊS"), false},
        {QStringLiteral("E_FOR"), 170, 42, QStringLiteral("EMITENTE\nCÓDIGO"), false},
        {QStringLiteral("E_EST"), 212, 16, QStringLiteral("\nUF"), false},
        {QStringLiteral("E_VAL"), 228, 68, QStringLiteral("VALOR\nCONTÁBIL"), true},
        {QStringLiteral("E_CON"), 296, 34, QStringLiteral("CODIFICAÇÃO\nCONTÁBIL"), false},
        {QStringLiteral("E_FIS"), 330, 30, QStringLiteral("\nFISCAL"), false},
        {QStringLiteral("E_BDC"),
         360,
         62,
         QStringLiteral("VALORES FISCAIS - ICMS\nOPERAÇÕES COM CRÉDITO \nBASE DE\nCÁLCULO"),
         true},
        {QStringLiteral("E_ALI"), 422, 28, QStringLiteral("\n\nALÍQ"), true},
        {QStringLiteral("E_IMC"), 450, 58, QStringLiteral("\n\nIMPOSTO\nCREDITADO"), true},
        {QStringLiteral("E_ION"), 508, 62, QStringLiteral("\nOPERAÇÕES SEM CRÉDITO\nISENTAS OU\nNÃO TRIBUT"), true},
        {QStringLiteral("E_OUT"), 570, 58, QStringLiteral("\n\nOUTRAS"), true},
        {QStringLiteral("I_BDC"), 628, 62, QStringLiteral("IPI\nOPERAÇÕES COM CRÉDITO \nBASE DE\nCÁLCULO"), true},
        {QStringLiteral("I_ALI"), 690, 28, QStringLiteral("\n\nALÍQ"), true},
        {QStringLiteral("I_IMC"), 718, 58, QStringLiteral("\n\nIMPOSTO\nCREDITADO"), true},
        {QStringLiteral("I_ION"), 776, 62, QStringLiteral("\nOPERAÇÕES SEM CRÉDITO\nISENTAS OU\nNÃO TRIBUT"), true},
        {QStringLiteral("I_OUT"), 838, 58, QStringLiteral("\n\nOUTRAS"), true},
        {QStringLiteral("E_OBS"), 896, 150, QStringLiteral("\nOBS"), false},
    };
    s.totalColumns = {QStringLiteral("E_VAL"),
                      QStringLiteral("E_BDC"),
                      QStringLiteral("E_IMC"),
                      QStringLiteral("E_ION"),
                      QStringLiteral("E_OUT"),
                      QStringLiteral("I_BDC"),
                      QStringLiteral("I_IMC"),
                      QStringLiteral("I_ION"),
                      QStringLiteral("I_OUT")};
    s.cfopColumn = QStringLiteral("E_FIS");
    s.summaryCaption = QStringLiteral("TOTAL POR CÓDIGO FISCAL:");
    s.summaryMargin = 4;
    s.lastFooter = QStringLiteral("TOTAIS NO MÊS");
    return s;
}

// A rate as stored, without trailing zeros.
QString storedRate(Currency rate)
{
    QString t = rate.toText(4);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

} // namespace

Tlivro_entrada::Tlivro_entrada(Connection& connection, BookPrintParams params, DifferencesShown differences)
    : FiscalBookReport(std::move(params), entriesSpec())
    , m_connection(connection)
    , m_differences(std::move(differences))
{
    // The years of the period's bounds, above the two date columns.
    report::TextStyle year;
    year.pointSize = 6;
    year.bold = true;
    header().addText(
        QStringLiteral("ano_entrada"), QRectF(0, 52, 32, 12), QString::number(m_params.start.year()), year);
    header().addText(
        QStringLiteral("ano_documento"), QRectF(138, 52, 32, 12), QString::number(m_params.end.year()), year);
    m_report.afterReport = [this](report::Report&) {
        if (m_differences)
            m_differences(AliquotDifferences(m_lines, m_params.companyUf));
    };
}

void Tlivro_entrada::load()
{
    m_lines = LoadEntryBookLines(m_connection, m_params);
}

QStringList Tlivro_entrada::cells(int line) const
{
    const EntryBookLine& l = m_lines.at(line);
    const QString day = l.date.toString(QStringLiteral("dd"));
    const QString month = l.date.toString(QStringLiteral("MM"));
    return {day,
            month,
            l.model,
            l.series,
            l.number,
            day,
            month,
            l.supplier,
            l.state,
            BookAmount(l.value),
            l.account,
            l.cfop,
            BookAmount(l.icmsBase),
            storedRate(l.icmsRate),
            BookAmount(l.icmsCredited),
            BookAmount(l.icmsExempt),
            BookAmount(l.icmsOther),
            BookAmount(l.ipiBase),
            storedRate(l.ipiRate),
            BookAmount(l.ipiAmount),
            BookAmount(l.ipiExempt),
            BookAmount(l.ipiOther),
            l.observations};
}

QList<Currency> Tlivro_entrada::values(int line) const
{
    return EntryBookValues(m_lines.at(line));
}

QList<CfopTotals> Tlivro_entrada::cfopTotals() const
{
    return EntryBookCfopTotals(m_lines);
}
