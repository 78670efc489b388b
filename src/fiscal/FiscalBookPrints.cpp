/*
 * Reads the documents of a company and period and reduces them to the figures the books print. The
 * loaders turn database rows into line structs, and the value functions put a line's amounts in
 * the order of the total columns. The CFOP summaries add those values up through one shared
 * template, while the rate difference table works directly on the entry lines. No state is kept
 * between calls: a caller loads once and passes the same lines to the other functions.
 */
#include "fiscal/FiscalBookPrints.h"

#include "frame/Generic.h"

#include <QMap>

#include <algorithm>

namespace fiscal {

namespace {

// The text is trimmed first, so padding does not hide the mark; anything but a capital "S", a
// blank included, counts as not cancelled.
bool isCancelled(const Query& q, const QString& column)
{
    return q.text(column).trimmed() == QLatin1String("S");
}

// Takes the value function of either book, so the sums come out in that function's order. Two
// exits of code 5102 with values 100.00 and 50.00 give one entry whose first sum is 150.00.
template <typename Line> QList<CfopTotals> cfopTotals(const QList<Line>& lines, QList<Currency> (*values)(const Line&))
{
    QMap<QString, QList<Currency>> byCode; // ordered by code, as the summary wants
    for (const Line& line : lines) {
        // Skipped before the map is touched: adding the zeros of a cancelled document would create
        // a summary line for a code that has no other documents.
        if (line.cancelled)
            continue;
        const QList<Currency> v = values(line);
        QList<Currency>& sums = byCode[line.cfop];
        // A code met for the first time gets an empty list from the map, which must be sized
        // before it is indexed. The size holds for later lines because a value function returns
        // the same count for each line.
        if (sums.isEmpty())
            sums = QList<Currency>(v.size());
        for (qsizetype i = 0; i < v.size(); ++i)
            sums[i] += v[i];
    }
    QList<CfopTotals> result;
    for (auto it = byCode.cbegin(); it != byCode.cend(); ++it)
        result.append({it.key(), it.value()});
    return result;
}

} // namespace

QList<EntryBookLine> LoadEntryBookLines(Connection& c, const BookPrintParams& p)
{
    QString sql = QStringLiteral("Select * from CTBENTRA NOHOLDLOCK where E_EMP=? AND E_DAT>=? AND E_DAT<=?");
    QVariantList values {p.company, sqlDate(p.start), sqlDate(p.end)};
    // Values are bound by position, so each condition appends its value together with its
    // placeholder, after the three of the base query.
    if (p.state == BookStateFilter::InState) {
        sql += QStringLiteral(" AND E_EST=?");
        values.append(p.companyUf);
    } else if (p.state == BookStateFilter::OutOfState) {
        sql += QStringLiteral(" AND E_EST<>?");
        values.append(p.companyUf);
    }
    sql += QStringLiteral(" ORDER BY E_EMP, E_DAT, E_FOR, E_NUM");
    QList<EntryBookLine> lines;
    Query q = c.query(sql, values);
    while (q.next()) {
        EntryBookLine l;
        l.date = q.date(QStringLiteral("E_DAT"));
        l.model = q.text(QStringLiteral("E_ESP"));
        l.series = q.text(QStringLiteral("E_SER"));
        l.number = q.text(QStringLiteral("E_NUM")).trimmed();
        l.supplier = q.text(QStringLiteral("E_FOR"));
        l.state = q.text(QStringLiteral("E_EST"));
        l.account = q.text(QStringLiteral("E_CON")).trimmed();
        // The code is the key of the CFOP summary; with its padding left on, the same code could
        // end up in two groups.
        l.cfop = q.text(QStringLiteral("E_FIS")).trimmed();
        l.value = q.money(QStringLiteral("E_VAL"));
        l.icmsBase = q.money(QStringLiteral("E_BDC"));
        l.icmsRate = q.money(QStringLiteral("E_ALI"));
        l.icmsCredited = q.money(QStringLiteral("E_IMC"));
        l.icmsExempt = q.money(QStringLiteral("E_ION"));
        l.icmsOther = q.money(QStringLiteral("E_OUT"));
        l.ipiBase = q.money(QStringLiteral("I_BDC"));
        l.ipiRate = q.money(QStringLiteral("I_ALI"));
        l.ipiAmount = q.money(QStringLiteral("I_IMC"));
        l.ipiExempt = q.money(QStringLiteral("I_ION"));
        l.ipiOther = q.money(QStringLiteral("I_OUT"));
        l.observations = q.text(QStringLiteral("E_OBS"));
        l.cancelled = isCancelled(q, QStringLiteral("E_SIT"));
        lines.append(l);
    }
    return lines;
}

QList<ExitBookLine> LoadExitBookLines(Connection& c, const BookPrintParams& p)
{
    QList<ExitBookLine> lines;
    Query q = c.query(QStringLiteral("Select * from CTBSAIDA NOHOLDLOCK where S_EMP=? AND S_DAT>=? AND S_DAT<=? "
                                     "ORDER BY S_EMP,S_DAT,S_NUM"),
                      {p.company, sqlDate(p.start), sqlDate(p.end)});
    while (q.next()) {
        ExitBookLine l;
        l.date = q.date(QStringLiteral("S_DAT"));
        l.model = q.text(QStringLiteral("S_ESP"));
        l.series = q.text(QStringLiteral("S_SER"));
        l.number = q.text(QStringLiteral("S_NUM")).trimmed();
        l.state = q.text(QStringLiteral("S_EST"));
        l.account = q.text(QStringLiteral("S_CON")).trimmed();
        l.cfop = q.text(QStringLiteral("S_FIS")).trimmed();
        l.value = q.money(QStringLiteral("S_VAL"));
        l.icmsBase = q.money(QStringLiteral("S_BDC"));
        l.icmsRate = q.money(QStringLiteral("S_ALI"));
        l.icmsDebited = q.money(QStringLiteral("S_IMD"));
        l.icmsExempt = q.money(QStringLiteral("S_ION"));
        l.icmsOther = q.money(QStringLiteral("S_OUT"));
        l.observations = q.text(QStringLiteral("S_OBS"));
        l.cancelled = isCancelled(q, QStringLiteral("S_SIT"));
        lines.append(l);
    }
    return lines;
}

QList<Currency> EntryBookValues(const EntryBookLine& l)
{
    // The zero list is as long as that of a live document, so a caller can add by position without
    // testing for cancellation.
    if (l.cancelled)
        return QList<Currency>(9);
    // The order is a contract with the layout's total columns, which are matched by position. The
    // two rates are left out because they are not summed.
    return {l.value,
            l.icmsBase,
            l.icmsCredited,
            l.icmsExempt,
            l.icmsOther,
            l.ipiBase,
            l.ipiAmount,
            l.ipiExempt,
            l.ipiOther};
}

QList<Currency> ExitBookValues(const ExitBookLine& l)
{
    if (l.cancelled)
        return QList<Currency>(5);
    return {l.value, l.icmsBase, l.icmsDebited, l.icmsExempt, l.icmsOther};
}

QList<CfopTotals> EntryBookCfopTotals(const QList<EntryBookLine>& lines)
{
    return cfopTotals(lines, &EntryBookValues);
}

QList<CfopTotals> ExitBookCfopTotals(const QList<ExitBookLine>& lines)
{
    return cfopTotals(lines, &ExitBookValues);
}

// For example, out-of-state entries of 1000.00 and 500.00, both at 12, have a difference of 6:
// their row shows 6.0, 1500.00 and 90.00, and the closing row shows 1.0, 1500.00 and 15.00.
QList<AliquotDifferenceRow> AliquotDifferences(const QList<EntryBookLine>& lines, const QString& companyUf)
{
    struct Row
    {
        QString rate;
        Currency base;
        Currency tax;
    };
    QList<Row> rows;
    Currency outOfState;
    const Currency fullRate = Currency::fromUnits(18);
    for (const EntryBookLine& l : lines) {
        if (l.cancelled || l.state == companyUf || l.icmsRate <= Currency())
            continue;
        // Added before the grouping, so the closing row also covers documents whose difference is
        // zero or less.
        outOfState += l.value;
        // At a rate of 18 or more the difference is zero or negative; the document still gets a
        // row, but with a tax of zero.
        const Currency rate = fullRate - l.icmsRate;
        // Rows are grouped by the text shown, with one decimal, so differences of 6.00 and 6.04
        // share the row "6.0".
        const QString shown = FormatQty1(rate.toDouble(), 0);
        // A linear search keeps the rows in the order in which their rates first appear. When none
        // matches, the insertion returns the new row's iterator, so the code below works on a
        // valid row either way.
        auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.rate == shown; });
        if (it == rows.end())
            it = rows.insert(rows.end(), Row {shown, Currency(), Currency()});
        it->base = (it->base + l.value).roundedToCents();
        // The tax of a row is taken again from its whole base at each document.
        it->tax = it->base > Currency() && rate > Currency() ? percentOf(it->base, rate) : Currency();
    }
    QList<AliquotDifferenceRow> shown;
    for (const Row& r : rows)
        shown.append({r.rate, FormatMoneyPlain(r.base, 0), FormatMoneyPlain(r.tax, 0)});
    if (outOfState > Currency()) {
        shown.append({QStringLiteral("1.0"),
                      FormatMoneyPlain(outOfState, 0),
                      FormatMoneyPlain(percentOf(outOfState, Currency::fromUnits(1)), 0)});
    }
    return shown;
}

} // namespace fiscal
