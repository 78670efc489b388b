/*
 * Prints the entries book: entriesLayout describes the page, and Tlivro_entrada supplies the data
 * to the base report. load must come first, because the line count, cells, values and CFOP totals
 * are read from the m_lines it fills. Cells are matched to columns by position, so the layout and
 * cells have to change together. After the report, the same lines yield the rate differences, if a
 * receiver was given.
 */
#include "fiscal/u_entrada.h"

#include "platform/Connection.h"

using namespace fiscal;

namespace {

BookLayout entriesLayout()
{
    BookLayout s;
    s.reportTitle = QStringLiteral("REGISTRO  DE  ENTRADAS");
    s.firstHeaderHeight = 113;
    s.laterHeaderHeight = 129;
    // Columns are given by name, left edge and width, and they adjoin: E_VAL starts at 228 and is
    // 68 wide, so E_CON starts at 296. Widening one means shifting those to its right, the group
    // headings above them and the year texts placed in the constructor.
    s.columns = {
        {QStringLiteral("DIA"), 0, 16, QStringLiteral("DIA"), false},
        {QStringLiteral("MES"), 16, 16, QStringLiteral("MÊS"), false},
        {QStringLiteral("E_ESP"), 32, 22, QStringLiteral("ESPÉ-\nCIE"), false},
        {QStringLiteral("E_SER"), 54, 28, QStringLiteral("SÉRIE E\nSUB-\nSÉRIE"), false},
        {QStringLiteral("E_NUM"), 82, 56, QStringLiteral("NÚMERO"), false},
        {QStringLiteral("DIA2"), 138, 16, QStringLiteral("DIA"), false},
        {QStringLiteral("MES2"), 154, 16, QStringLiteral("MÊS"), false},
        {QStringLiteral("E_FOR"), 170, 42, QStringLiteral("CÓDIGO"), false},
        {QStringLiteral("E_EST"), 212, 16, QStringLiteral("UF"), false},
        {QStringLiteral("E_VAL"), 228, 68, QStringLiteral("VALOR\nCONTÁBIL"), true},
        {QStringLiteral("E_CON"), 296, 34, QStringLiteral("CONTÁBIL"), false},
        {QStringLiteral("E_FIS"), 330, 30, QStringLiteral("FISCAL"), false},
        {QStringLiteral("E_BDC"), 360, 62, QStringLiteral("BASE DE\nCÁLCULO"), true},
        {QStringLiteral("E_ALI"), 422, 28, QStringLiteral("ALÍQ"), true},
        {QStringLiteral("E_IMC"), 450, 58, QStringLiteral("IMPOSTO\nCREDITADO"), true},
        {QStringLiteral("E_ION"), 508, 62, QStringLiteral("ISENTAS OU\nNÃO TRIBUT"), true},
        {QStringLiteral("E_OUT"), 570, 58, QStringLiteral("OUTRAS"), true},
        {QStringLiteral("I_BDC"), 628, 62, QStringLiteral("BASE DE\nCÁLCULO"), true},
        {QStringLiteral("I_ALI"), 690, 28, QStringLiteral("ALÍQ"), true},
        {QStringLiteral("I_IMC"), 718, 58, QStringLiteral("IMPOSTO\nCREDITADO"), true},
        {QStringLiteral("I_ION"), 776, 62, QStringLiteral("ISENTAS OU\nNÃO TRIBUT"), true},
        {QStringLiteral("I_OUT"), 838, 58, QStringLiteral("OUTRAS"), true},
        // To the page's right margin: twenty of the widest capitals.
        {QStringLiteral("E_OBS"), 896, 166, QStringLiteral("OBS"), false},
    };
    // A group spans the columns below it. The ICMS group starts at 360 and is 268 wide, ending at
    // 628 where I_BDC begins; its two lower groups split it into 148 (62 + 28 + 58) and 120 (62 +
    // 58).
    s.groups = {
        {QStringLiteral("DATA DA"), 0, 32, 0},
        {QStringLiteral("ENTRADA"), 0, 32, 1},
        {QStringLiteral("DOCUMENTO FISCAL"), 32, 196, 0},
        {QStringLiteral("DATA"), 138, 32, 1},
        {QStringLiteral("EMITENTE"), 170, 58, 1},
        {QStringLiteral("CODIFICAÇÃO"), 296, 64, 1},
        {QStringLiteral("VALORES FISCAIS - ICMS"), 360, 268, 0},
        {QStringLiteral("OPERAÇÕES COM CRÉDITO "), 360, 148, 1},
        {QStringLiteral("OPERAÇÕES SEM CRÉDITO"), 508, 120, 1},
        {QStringLiteral("IPI"), 628, 268, 0},
        {QStringLiteral("OPERAÇÕES COM CRÉDITO "), 628, 148, 1},
        {QStringLiteral("OPERAÇÕES SEM CRÉDITO"), 776, 120, 1},
    };
    // The rates E_ALI and I_ALI are left out, as a sum of percentages means nothing.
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
    // For 18 the text "18.0000" loses its zeros, then the point, giving "18"; 7.5 gives "7.5" and
    // zero gives "0". The point stops the loop, so the final zero of a rate such as 10 survives.
    QString t = rate.toText(4);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

} // namespace

// The connection is kept by reference and must outlive the load. params is moved into the base, so
// the body has to read m_params instead.
Tlivro_entrada::Tlivro_entrada(Connection& connection, BookPrintParams params, DifferencesShown differences)
    : FiscalBookReport(std::move(params), entriesLayout())
    , m_connection(connection)
    , m_differences(std::move(differences))
{
    // The years of the period's bounds, above the two date columns.
    report::TextStyle year;
    // Position and width repeat those of the DIA and MÊS pairs, at 0 and 138. The first shows the
    // year of the period's start and the second that of its end, not the years of single
    // documents.
    year.pointSize = 6;
    year.bold = true;
    header().addText(
        QStringLiteral("ano_entrada"), QRectF(0, 52, 32, 12), QString::number(m_params.start.year()), year);
    header().addText(
        QStringLiteral("ano_documento"), QRectF(138, 52, 32, 12), QString::number(m_params.end.year()), year);
    // The callback captures this, so the object must stay at its address until the report ends. An
    // empty m_differences skips the calculation altogether.
    m_report.afterReport = [this](report::Report&) {
        if (m_differences)
            m_differences(AliquotDifferences(m_lines, m_params.companyUf));
    };
}

// Replaces the whole list, so a second load does not add to the first.
void Tlivro_entrada::load()
{
    m_lines = LoadEntryBookLines(m_connection, m_params);
}

// Returns 23 texts in the order of the layout's columns. An added or dropped text shifts the ones
// after it under the wrong headings.
QStringList Tlivro_entrada::cells(int line) const
{
    const EntryBookLine& l = m_lines.at(line);
    // The line's one date fills both date pairs: 5 March gives "05" and "03" under the entry and
    // again under the document.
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

// Gives amounts as Currency and not as the text of cells, so they can be added up without parsing.
QList<Currency> Tlivro_entrada::values(int line) const
{
    return EntryBookValues(m_lines.at(line));
}

// Works on the complete list of lines, so the summary does not depend on page breaks.
QList<CfopTotals> Tlivro_entrada::cfopTotals() const
{
    return EntryBookCfopTotals(m_lines);
}
