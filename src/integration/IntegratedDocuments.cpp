/*
 * Reads the payable instalments of a company in two stages. One joined SELECT, whose conditions
 * grow with the filter, fetches the candidates; then each candidate gets its supplier's account
 * and its detail values through further queries. ReadIntegratedDocuments drives this: rows that
 * InstalmentSelected refuses are dropped before their values are read, and the rest are spread
 * over the value columns and added to the totals. A dropped instalment therefore reaches neither
 * the lines nor the totals.
 */
#include "integration/IntegratedDocuments.h"

#include "platform/Connection.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace integration {

namespace {

// The date columns the period may filter, by InstalmentDate; picked by code, never typed.
QString dateColumnName(InstalmentDate d)
{
    switch (d) {
    case InstalmentDate::Issue:
        return QStringLiteral("D_EMI");
    case InstalmentDate::Entry:
        return QStringLiteral("D_DIG");
    case InstalmentDate::Due:
        return QStringLiteral("D_VEN");
    }
    // Reached only by a value outside the three enumerators; it falls back to the entry date,
    // which is also the filter's default.
    return QStringLiteral("D_DIG");
}

// A supplier bound as the edit holds it: blank, or the mask's dash alone, is no bound.
std::optional<QString> supplierBound(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty() || t == QLatin1String("-"))
        return std::nullopt;
    return t;
}

struct Statement
{
    QString sql;
    QVariantList params;
};

// Each condition appends its "?" and its parameter together, because binding goes by position: a
// condition added to the text without its value would shift every later one. With a company, a
// start date and a document type the text reads D_EMP=?, D_DIG>=?, D_HIS=? and the list holds
// three values in that order.
Statement instalmentsStatement(const IntegratedDocumentsFilter& f)
{
    Statement s;
    s.sql = QStringLiteral("Select * from CPGDOCUM,ESTFORNE,CPGHISTO NOHOLDLOCK WHERE D_EMP=?");
    s.params.append(f.company);
    const QString dateColumn = dateColumnName(f.dateColumn);
    // The two ends of the period are tested apart, so either may be left open, and both are
    // inclusive.
    if (f.from.isValid()) {
        s.sql += QStringLiteral(" AND ") + dateColumn + QStringLiteral(">=?");
        s.params.append(sqlDate(f.from));
    }
    if (f.to.isValid()) {
        s.sql += QStringLiteral(" AND ") + dateColumn + QStringLiteral("<=?");
        s.params.append(sqlDate(f.to));
    }
    if (const std::optional<QString> from = supplierBound(f.supplierFrom)) {
        s.sql += QStringLiteral(" AND D_FOR>=?");
        s.params.append(*from);
    }
    if (const std::optional<QString> to = supplierBound(f.supplierTo)) {
        s.sql += QStringLiteral(" AND D_FOR<=?");
        s.params.append(*to);
    }
    if (!f.documentType.trimmed().isEmpty()) {
        s.sql += QStringLiteral(" AND D_HIS=?");
        s.params.append(f.documentType.trimmed());
    }
    // Tests that a form was given, not its value, so form 0 filters like any other.
    if (f.postingForm) {
        s.sql += QStringLiteral(" AND H_FOR=?");
        s.params.append(*f.postingForm);
    }
    if (f.leaveOutAdvanceTypes) {
        s.sql += QStringLiteral(" AND H_ANTECIPA=?");
        s.params.append(QStringLiteral("N"));
    }
    // The join conditions close the WHERE. They make it an inner join: an instalment whose
    // supplier or type has no matching row is not returned. The ORDER BY fixes the order of the
    // lines in the result.
    s.sql += QStringLiteral(" AND F_CO=D_FOR AND H_CO=D_HIS ORDER BY D_EMP,D_FOR,D_DOC,D_PAR");
    return s;
}

// Reads by column name, since the statement selects every column of three tables and positions
// would depend on their layout.
PayableInstalment instalmentOf(const Query& q)
{
    PayableInstalment i;
    i.supplier = q.text(QStringLiteral("D_FOR"));
    i.supplierName = q.text(QStringLiteral("F_NO"));
    i.document = q.text(QStringLiteral("D_DOC"));
    i.type = q.text(QStringLiteral("D_HIS"));
    i.issued = q.date(QStringLiteral("D_EMI"));
    i.entered = q.date(QStringLiteral("D_DIG"));
    i.due = q.date(QStringLiteral("D_VEN"));
    i.paid = q.date(QStringLiteral("D_PAG"));
    i.instalment = int(q.integer(QStringLiteral("D_PAR")));
    i.value = q.money(QStringLiteral("D_VAL"));
    i.interest = q.money(QStringLiteral("D_JUR"));
    i.discount = q.money(QStringLiteral("D_DSC"));
    i.advance = q.money(QStringLiteral("D_MUL"));
    return i;
}

// The account of the supplier's first association with the company, of any plan.
QString supplierAccount(Connection& c, const QString& company, const QString& supplier)
{
    // No plan is asked for, so the association with the lowest FA_PCO answers.
    Query q = c.query(QStringLiteral("Select FA_CCO from ESTFORNE_ASSOC NOHOLDLOCK WHERE FA_EMP=? AND FA_FOR=? "
                                     "ORDER BY FA_PCO"),
                      {company, supplier});
    return q.next() ? q.text(0) : QString();
}

struct DetailValue
{
    QString code;
    QString plan;
    Currency value;
    QString account;
    int kind = 0;
};

// The values of one instalment in the order of their codes. A code registered under several plans
// joins each value once per plan: only the rows of one plan count, the filter's plan when the code
// has it there, else the first.
QList<DetailValue>
instalmentValues(Connection& c, const QString& company, const PayableInstalment& i, const QString& plan)
{
    Query q = c.query(QStringLiteral("SELECT O_COD, V_PCO, O_VLR, V_CON, V_NAT FROM CPGVALORES_DETALHES,CPGVALORES "
                                     "WHERE O_EMP=? AND O_FOR=? AND O_DOC=? AND O_PAR=? AND V_COD=O_COD "
                                     "ORDER BY O_COD, V_PCO"),
                      {company, i.supplier, i.document, i.instalment});
    QList<DetailValue> rows;
    // Collected over all rows before any is chosen, because whether the filter's plan holds a code
    // is known only once the last row of that code has been read.
    QHash<QString, QSet<QString>> plansOfCode;
    while (q.next()) {
        DetailValue v {q.text(0), q.text(1), q.money(2), q.text(3), int(q.integer(4))};
        plansOfCode[v.code].insert(v.plan);
        rows.append(v);
    }
    QList<DetailValue> out;
    for (const DetailValue& v : rows) {
        const QSet<QString>& plans = plansOfCode[v.code];
        // The set holds at least the plan of the row itself, so there is always a smallest
        // element. For a code registered under plans "001" and "002", filter plan "002" keeps the
        // rows of "002", while filter plan "003" falls back to "001".
        const QString chosen = plans.contains(plan) ? plan : *std::min_element(plans.cbegin(), plans.cend());
        if (v.plan == chosen)
            out.append(v);
    }
    return out;
}

} // namespace

// Several kinds may share a column, as 3 and 10 do. A kind not listed, such as 0 or 11, gives
// nothing, and the caller then leaves its value out of both the cells and the sums.
std::optional<ValueColumn> ValueColumnOfKind(int kind)
{
    switch (kind) {
    case 1:
        return ValueColumn::Irrf;
    case 2:
        return ValueColumn::Contributions;
    case 3:
    case 10:
        return ValueColumn::Inss;
    case 4:
        return ValueColumn::Iss;
    case 5:
        return ValueColumn::Discount;
    case 6:
    case 7:
    case 8:
    case 9:
    case 12:
        return ValueColumn::Addition;
    default:
        return std::nullopt;
    }
}

bool InstalmentSelected(const IntegratedDocumentsFilter& f, const PayableInstalment& i, const QString& account)
{
    if (i.paid.isValid()) {
        if (f.paidFrom.isValid() && i.paid < f.paidFrom)
            return false;
        if (f.paidTo.isValid() && i.paid > f.paidTo)
            return false;
    }
    if (f.leaveOutWithAdvance && i.advance > Currency())
        return false;
    // The comparison is by text, not by number: "1.10" sorts before "1.2". An empty accountFrom
    // switches the test off, whatever accountTo holds.
    if (!f.accountFrom.isEmpty() && (f.accountTo.isEmpty() || account < f.accountFrom || account > f.accountTo))
        return false;
    return true;
}

IntegratedDocuments ReadIntegratedDocuments(Connection& c, const IntegratedDocumentsFilter& f)
{
    const Statement s = instalmentsStatement(f);
    QList<PayableInstalment> instalments;
    {
        // The block ends this query before the loop below sends others over the same connection.
        Query q = c.query(s.sql, s.params);
        while (q.next())
            instalments.append(instalmentOf(q));
    }
    IntegratedDocuments out;
    // One lookup per supplier. A supplier without an association is stored with an empty account,
    // so it is not asked for again either.
    QHash<QString, QString> accounts;
    for (const PayableInstalment& i : instalments) {
        if (!accounts.contains(i.supplier))
            accounts.insert(i.supplier, supplierAccount(c, f.company, i.supplier));
        IntegratedDocumentLine line;
        line.instalment = i;
        line.supplierAccount = accounts.value(i.supplier);
        if (!InstalmentSelected(f, i, line.supplierAccount))
            continue;
        for (const DetailValue& v : instalmentValues(c, f.company, i, f.plan)) {
            const std::optional<ValueColumn> column = ValueColumnOfKind(v.kind);
            if (!column)
                continue;
            const auto k = std::size_t(*column);
            // The cell is overwritten while the sum accumulates: discounts of 10.00 and then 5.00
            // leave 5.00 in the cell and 15.00 in the sum. The order by code in instalmentValues
            // decides which one is last.
            line.values[k] = {true, v.account, v.value};
            line.valueSums[k] += v.value;
        }
        IntegratedDocumentsTotals& t = out.totals;
        t.value += i.value;
        t.advance += i.advance;
        // The net comes from the instalment's own interest, discount and advance, not from the
        // detail values spread over the columns.
        t.net += i.net();
        for (std::size_t k = 0; k < line.valueSums.size(); ++k)
            t.values[k] += line.valueSums[k];
        out.lines.append(line);
    }
    return out;
}

} // namespace integration
