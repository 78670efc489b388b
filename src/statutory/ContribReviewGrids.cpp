/*
 * Turns a company's stored invoices and account balances for a period into text grids and totals.
 * A fill first streams the invoice rows to a visitor, keeping just their count and the first one,
 * then runs four balance reads over the analytic accounts of one plan: revenue, fixed assets,
 * zero-rate revenue and credits. The credits come last and add up their totals from the cells they
 * have just written, so rounding and formatting belong in the cells. The invoice rows come either
 * straight from the books or, on SQLite, from a temporary copy that can be read again in the same
 * order.
 */
#include "statutory/ContribReviewGrids.h"

#include "frame/Generic.h"
#include "journal/AccountHierarchy.h"
#include "platform/DateText.h"
#include "statutory/ManadBlocks.h"

namespace statutory {

namespace {

// A CHAR column's text without the trailing blanks that a padded value keeps on SQLite, so that
// both servers show the same cell.
QString charText(const Query& q, int index)
{
    // Only the space character is cut, and only at the end: leading blanks stay, so callers that
    // test for a blank value still trim.
    QString text = q.text(index);
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    text.truncate(end);
    return text;
}

QString charText(const Query& q, const QString& name)
{
    return charText(q, q.indexOf(name));
}

// Cell text with a point as separator, the form that ContribGridAmount reads back when totals are
// made.
QString plain(Currency amount)
{
    return FormatContribAmount(QStringLiteral("."), amount);
}

// a × b / divisor in ten-thousandths, halves away from zero.
Currency mulDiv(Currency a, std::int64_t b, std::int64_t divisor)
{
    // The product needs 128 bits: 1,000,000.00 is 10^10 in raw units, and two such amounts
    // multiply to 10^20, beyond a 64-bit integer. The divisor must be above zero, and the quotient
    // must fit 64 bits again.
    const __int128 product = static_cast<__int128>(a.raw()) * b;
    const __int128 half = divisor / 2;
    const __int128 q = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
    return Currency::fromRaw(static_cast<std::int64_t>(q));
}

// A ratio as a plain number: no exponent, no trailing zeros ("0.75", "1", "0").
QString plainRatio(double value)
{
    // Fifteen decimals first, then the tail is cut: "0.750000000000000" becomes "0.75", and
    // "1.000000000000000" loses its zeros and then its point. The test for a point stops the loop
    // there, so a whole number such as "10" keeps its zero.
    QString text = QString::number(value, 'f', 15);
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

// The balance reads of the grids: the analytic accounts of the plan joined to their balance rows of
// the company, branch and year, with the month columns of the period.
class BalanceRead
{
public:
    // The values stand in the order of the question marks in open: plan, company, branch, year.
    // The year is that of the period's end and the months run from the start's to the end's, so
    // the period has to lie within one year; November to February would select no month column and
    // each sum would be zero.
    BalanceRead(const ContribGridParams& p, const QString& plan)
        : m_values {plan, p.company, p.branch, p.end.year()}
    {
        for (int m = p.start.month(); m <= p.end.month(); ++m) {
            m_debits.append(journal::monthColumn(journal::Side::Debit, m));
            m_credits.append(journal::monthColumn(journal::Side::Credit, m));
        }
    }

    // The accounts meeting the condition (fixed SQL of this file), in the order given.
    Query open(Connection& c,
               const QString& condition,
               const QString& order,
               const StatutoryProgress* progress = nullptr) const
    {
        // The condition is joined in as text and brings no values of its own, so it must not hold
        // a question mark. The count and the read share this text, which keeps the progress total
        // in step with the rows.
        const QString from = QStringLiteral(" FROM CTBSALD2, CTBCONTA NOHOLDLOCK WHERE C_PC=? AND S_EMP=? AND S_FIL=? "
                                            "AND S_ANO=? AND S_CON=C_CO AND C_LA='0' AND ") +
            condition;
        // The count costs a query of its own and is made only for callers that show progress; the
        // credit reads pass none.
        if (progress)
            progress->start(int(c.scalar(QStringLiteral("SELECT COUNT(*)") + from, m_values).toLongLong()));
        QString columns = QStringLiteral("SELECT C_CO, C_DE, C_NA, C_NA2, C_NA3, C_NA4, C_NA5, C_AL1, C_AL2, "
                                         "C_ID_BENS, C_ID_TIPO, C_CPRB");
        for (qsizetype i = 0; i < m_debits.size(); ++i)
            columns += QStringLiteral(", ") + m_debits.at(i) + QStringLiteral(", ") + m_credits.at(i);
        return c.query(columns + from + order, m_values);
    }

    Currency debits(const Query& q) const { return sum(q, m_debits); }
    Currency credits(const Query& q) const { return sum(q, m_credits); }

    // Per month, the debit of an asset, expense, cost or closing account and the credit of a
    // liability or revenue account; nothing for an account without a nature.
    Currency movement(const Query& q) const
    {
        // The nature is trimmed because a padded value would match none of the digits and the
        // account would silently count as zero.
        const QString nature = q.text(QStringLiteral("C_NA")).trimmed();
        if (nature == QLatin1String("0") || nature == QLatin1String("3") || nature == QLatin1String("4") ||
            nature == QLatin1String("5"))
            return debits(q);
        if (nature == QLatin1String("1") || nature == QLatin1String("2"))
            return credits(q);
        return {};
    }

private:
    // Columns are found by name, so the order in which open lists the months doesn't matter.
    static Currency sum(const Query& q, const QStringList& columns)
    {
        Currency total;
        for (const QString& column : columns)
            total += q.money(column);
        return total;
    }

    QVariantList m_values;
    QStringList m_debits;
    QStringList m_credits;
};

// The plan is fixed by the condition of the read, so the classifier C_CL alone decides the order
// of the rows.
const QString AccountOrder = QStringLiteral(" ORDER BY C_PC, C_CL");

// A row of the F100 or F120 grid (columns 0 to 15; the F120 grid's column 15 is the asset kind).
QStringList revenueRow(const Query& q, Currency amount, const QString& regime, const QString& last)
{
    // The same amount fills cells 2, 4 and 8: the revenue or cost itself, the PIS base and the
    // Cofins base. For 1000.00 at 1.65 and 7.60, cells 6 and 10 hold 16.50 and 76.00; a rate of
    // zero or less gives "0.00".
    const Currency pisRate = q.money(QStringLiteral("C_AL1"));
    const Currency cofinsRate = q.money(QStringLiteral("C_AL2"));
    // C_NA4 and C_NA5 hold positions in ContribCstCodes and not the codes themselves: 0 gives "01"
    // and 10 gives "50". A position outside the list leaves the cell empty, and the contribution
    // code in cell 13 or 14 with it.
    const QString pisCst = ContribCst(q.integer(QStringLiteral("C_NA4")));
    const QString cofinsCst = ContribCst(q.integer(QStringLiteral("C_NA5")));
    const QString cumulativeMark = QString::number(q.integer(QStringLiteral("C_NA2")));
    const bool cumulative = cumulativeMark == QLatin1String("3");
    const QString zero = QStringLiteral("0.00");
    return {QString::number(q.integer(QStringLiteral("C_NA3"))),
            charText(q, QStringLiteral("C_CO")),
            plain(amount),
            pisCst,
            plain(amount),
            plain(pisRate),
            pisRate > Currency() ? plain(ContribContribution(amount, pisRate)) : zero,
            cofinsCst,
            plain(amount),
            plain(cofinsRate),
            cofinsRate > Currency() ? plain(ContribContribution(amount, cofinsRate)) : zero,
            q.text(QStringLiteral("C_DE")).trimmed(),
            cumulativeMark,
            ContribContributionCode(pisCst, regime, cumulative),
            ContribContributionCode(cofinsCst, regime, cumulative),
            last};
}

// C_ID_BENS 1 to 6 give "01" to "06", 7 gives "99"; any other kind stays blank.
QString assetKind(qint64 kind)
{
    if (kind >= 1 && kind <= 6)
        return QStringLiteral("0") + QString::number(kind);
    if (kind == 7)
        return QStringLiteral("99");
    return {};
}

void fillRevenue(Connection& c,
                 const BalanceRead& read,
                 const ContribGridParams& p,
                 const StatutoryProgress& progress,
                 ContribReviewGrids& g)
{
    // A NULL C_TIPO is no 2: only an account marked 2 is kept off.
    Query q = read.open(c, QStringLiteral("C_NA='2' AND C_NA3>0 AND COALESCE(C_TIPO,0)<>2"), AccountOrder, &progress);
    // Revenue is credits less debits over the period's months. An account whose reversals equal or
    // exceed its credits gets no row, but still counts as a step of the progress.
    while (q.next()) {
        progress.next();
        const Currency amount = read.credits(q) - read.debits(q);
        if (amount > Currency())
            g.f100.rows.append(revenueRow(q, amount, p.regime, charText(q, QStringLiteral("C_CPRB"))));
    }
}

void fillFixedAssets(Connection& c,
                     const BalanceRead& read,
                     const ContribGridParams& p,
                     const StatutoryProgress& progress,
                     ContribReviewGrids& g)
{
    // C_NA4=10 is the position of "50" in ContribCstCodes, so inserting a code before it in that
    // list would change which accounts this read means.
    Query q = read.open(
        c, QStringLiteral("C_NA4=10 AND C_NA IN ('3','4','5') AND COALESCE(C_TIPO,0)<>2"), AccountOrder, &progress);
    while (q.next()) {
        progress.next();
        // The sign is the reverse of the revenue read, since these natures grow by debit: debits
        // of 500.00 and credits of 120.00 give 380.00.
        const Currency amount = read.debits(q) - read.credits(q);
        if (amount > Currency())
            g.f120.rows.append(revenueRow(q, amount, p.regime, assetKind(q.integer(QStringLiteral("C_ID_BENS")))));
    }
}

void fillZeroRate(Connection& c, const BalanceRead& read, const StatutoryProgress& progress, ContribReviewGrids& g)
{
    // A NULL rate counts as zero, and only C_AL1 is tested. C_TIPO plays no part here, so an
    // account kept off the F100 grid by its mark can still have a row, and an unmarked zero-rate
    // account can stand in both grids.
    Query q = read.open(c, QStringLiteral("C_NA='2' AND COALESCE(C_AL1,0)=0 AND C_NA3>0"), AccountOrder, &progress);
    while (q.next()) {
        progress.next();
        const Currency amount = read.credits(q) - read.debits(q);
        if (amount > Currency())
            g.m400.rows.append({QStringLiteral("06"), charText(q, QStringLiteral("C_CO")), plain(amount)});
    }
}

// The credits of one M100 row: the type's total and the rates of the last account with one.
struct CreditType
{
    Currency total;
    Currency pisRate;
    Currency cofinsRate;
};

// The base is the part of the credits that falls to taxed revenue: a total of 200.00 with rec3 at
// 750.00 and rec1 at 1000.00 gives 150.00. It is worked out from the amounts and not from the
// share's text, which is for display only, so it doesn't depend on a floating-point ratio.
QStringList creditRow(const QString& label, const CreditType& t, const ContribM100Totals& revenue, const QString& share)
{
    Currency base;
    if (revenue.rec1 > Currency() && revenue.rec3 > Currency())
        base = mulDiv(t.total, revenue.rec3.raw(), revenue.rec1.raw());
    // A negative base is still shown in the row, but yields no contributions.
    const bool positive = base > Currency();
    const Currency pis = positive && t.pisRate > Currency() ? percentOf(base, t.pisRate) : Currency();
    const Currency cofins = positive && t.cofinsRate > Currency() ? percentOf(base, t.cofinsRate) : Currency();
    return {label,
            plain(t.total),
            share,
            plain(base),
            plain(t.pisRate),
            plain(pis),
            plain(base),
            plain(t.cofinsRate),
            plain(cofins)};
}

void fillCredits(Connection& c, const BalanceRead& read, ContribReviewGrids& g)
{
    ContribM100Totals& t = g.totals;
    {
        // Rated and zero-rate revenue are split by C_AL1 alone, and rec1 is always rec2 plus rec3.
        // This read must finish before the rows are built, because creditRow divides by rec1.
        Query q = read.open(c, QStringLiteral("C_NA='2' AND C_SPED_EFD='S'"), {});
        while (q.next()) {
            // Credits alone, whatever their sign: a reversal lowers the revenue.
            const Currency credits = read.credits(q);
            t.rec1 += credits;
            if (q.money(QStringLiteral("C_AL1")).isZero())
                t.rec2 += credits;
            else
                t.rec3 += credits;
        }
    }
    // Both sums must be above zero, the same test that creditRow makes for the base, so a share of
    // "0" goes with a base of zero.
    const bool shared = t.rec1 > Currency() && t.rec3 > Currency();
    const QString share = shared ? plainRatio(double(t.rec3.raw()) / double(t.rec1.raw())) : QStringLiteral("0");

    CreditType types[2];
    {
        // In classifier order, so that the last account with a rate is the same on every server.
        Query q = read.open(c, QStringLiteral("(C_ID_TIPO=1 OR C_ID_TIPO=2)"), AccountOrder);
        while (q.next()) {
            // The condition lets only 1 and 2 through, so anything but 1 is type 2. Index 0 feeds
            // the fixed-asset row and index 1 the stock row.
            CreditType& type = types[q.integer(QStringLiteral("C_ID_TIPO")) == 1 ? 0 : 1];
            type.total += read.movement(q);
            const Currency pisRate = q.money(QStringLiteral("C_AL1"));
            const Currency cofinsRate = q.money(QStringLiteral("C_AL2"));
            // A later account without a rate doesn't clear one found earlier. The two rates are
            // kept apart, so they may come from different accounts.
            if (pisRate > Currency())
                type.pisRate = pisRate;
            if (cofinsRate > Currency())
                type.cofinsRate = cofinsRate;
        }
    }
    // Both rows are written even when no account has credits, so the cells read below exist in
    // every run.
    g.m100.rows = {creditRow(ContribM100FixedAssets, types[0], t, share),
                   creditRow(ContribM100Stock, types[1], t, share)};

    // The totals add what the grid shows.
    auto cell = [&](int column, int row) { return ContribGridAmount(g.m100.cell(column, row)); };
    // Rows count from 1: row 1 is fixed assets, row 2 stock. Bases and contributions are added
    // over both rows, while rec5 and rec8 are rates, which can't be added, and take the stock
    // row's.
    t.rec4 = cell(3, 1) + cell(3, 2);
    t.rec5 = cell(4, 2);
    t.rec6 = cell(5, 1) + cell(5, 2);
    t.rec7 = cell(6, 1) + cell(6, 2);
    t.rec8 = cell(7, 2);
    t.rec9 = cell(8, 1) + cell(8, 2);
}

QString dateText(const QDate& date)
{
    return DayMonthYearText(date);
}

} // namespace

// The position of each code is what the accounts store, so the order is part of the data: new
// codes can only go at the end. The positions don't follow the numbers, as "49" is at 9 and "98"
// at 31.
const QStringList& ContribCstCodes()
{
    static const QStringList codes = {
        QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05"),
        QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"), QStringLiteral("49"),
        QStringLiteral("50"), QStringLiteral("51"), QStringLiteral("52"), QStringLiteral("53"), QStringLiteral("54"),
        QStringLiteral("55"), QStringLiteral("56"), QStringLiteral("60"), QStringLiteral("61"), QStringLiteral("62"),
        QStringLiteral("63"), QStringLiteral("64"), QStringLiteral("65"), QStringLiteral("66"), QStringLiteral("67"),
        QStringLiteral("70"), QStringLiteral("71"), QStringLiteral("72"), QStringLiteral("73"), QStringLiteral("74"),
        QStringLiteral("75"), QStringLiteral("98"), QStringLiteral("99"),
    };
    return codes;
}

// Turns a stored position into its code; a negative position or one past the end gives an empty
// text instead of failing.
QString ContribCst(qint64 index)
{
    const QStringList& codes = ContribCstCodes();
    return index >= 0 && index < codes.size() ? codes.at(index) : QString();
}

// Only "," selects the SPED form; any other separator gives the plain one. Either way the text is
// at most 20 characters long.
QString FormatContribAmount(const QString& separator, Currency amount)
{
    const QString text = separator == QLatin1String(",") ? FormatSpedAmount(amount) : FormatMoneyPlain(amount, 0);
    return text.left(20);
}

// The message is built twice because the base class keeps it as a byte string for what(), while
// m_message keeps the Qt text for display.
ContribAmountError::ContribAmountError(const QString& text)
    : std::runtime_error(QStringLiteral("\"%1\" não é um valor numérico válido.").arg(text).toStdString())
    , m_message(QStringLiteral("\"%1\" não é um valor numérico válido.").arg(text))
{
}

// The way back from cell text to amount. Text that Currency can't parse throws and is not taken as
// zero, so a bad cell stops the run before it reaches a total.
Currency ContribGridAmount(const QString& text)
{
    Currency value;
    if (!Currency::fromText(text, value))
        throw ContribAmountError(text);
    return value;
}

// Rounds to the cent and returns to ten-thousandths: 1.2345 is 12345 raw, which becomes 123 cents
// and then 12300, or 1.23. Halves move away from zero, for negative amounts too.
Currency ContribCents(Currency amount)
{
    return Currency::fromRaw(mulDiv(amount, 1, 100).raw() * 100);
}

Currency ContribContribution(Currency base, Currency rate)
{
    // The product of two amounts in ten-thousandths counts in 10^-8; over 100 for the percent, a cent
    // is 10^8 of them.
    const __int128 product = static_cast<__int128>(ContribCents(base).raw()) * ContribCents(rate).raw();
    const __int128 divisor = 100'000'000;
    const __int128 cents = product >= 0 ? (product + divisor / 2) / divisor : (product - divisor / 2) / divisor;
    return Currency::fromRaw(static_cast<std::int64_t>(cents) * 100);
}

// Both factors carry four decimals, so one factor of 10000 is divided out: 2.5 × 1.25 is 25000 ×
// 12500 / 10000 = 31250, or 3.125. The result is not rounded to the cent; a caller that needs
// cents applies ContribCents.
Currency ContribTimes(Currency a, Currency b)
{
    return mulDiv(a, b.raw(), 10000);
}

QString ContribCharText(const Query& q, int index)
{
    return charText(q, index);
}

// "05" gives "31" under any regime. For "01" to "03", a cumulative account needs regime 2 or 3 and
// gives "51" to "53", and any other account needs regime 1 or 3 and keeps its own code. Other
// combinations, such as "01" non-cumulative under regime 2, give an empty text.
QString ContribContributionCode(const QString& cst, const QString& regime, bool cumulative)
{
    if (cst == QLatin1String("05"))
        return QStringLiteral("31");
    if (cst != QLatin1String("01") && cst != QLatin1String("02") && cst != QLatin1String("03"))
        return {};
    if (cumulative)
        return regime == QLatin1String("2") || regime == QLatin1String("3") ? QLatin1Char('5') + cst.right(1)
                                                                            : QString();
    return regime == QLatin1String("1") || regime == QLatin1String("3") ? cst : QString();
}

// The values are matched by position, so their order must follow the fields of ContribIdentity;
// two swapped texts would still compile.
ContribIdentity ContribIdentityOf(const StatutoryIdentity& identity)
{
    return {identity.cnpjDigits,
            identity.uf,
            identity.stateRegistration,
            identity.municipalRegistration,
            identity.profitRegime};
}

// Columns count from 0 but rows from 1. A row or column outside the grid gives an empty text,
// which lets callers test the first cell of an empty grid.
QString ContribGrid::cell(int column, int row) const
{
    if (row < 1 || row > rows.size())
        return {};
    return rows.at(row - 1).value(column);
}

// The sums are taken from the row's text, so the total agrees with the cells as shown. The indexes
// are those of the rows visitInvoices builds: 2 value, 7 discount, 8 PIS, 9 Cofins.
void ContribInvoiceSummary::add(const QStringList& row)
{
    m_value += ContribGridAmount(row.value(2));
    m_discount += ContribGridAmount(row.value(7));
    m_pis += ContribGridAmount(row.value(8));
    m_cofins += ContribGridAmount(row.value(9));
    ++m_rows;
}

// The total covers each row added, whatever number the caller displays; with 1200 added and 500
// shown, the text is "1200 NFs, 500 exibidas". Cells without a total stay empty.
QStringList ContribInvoiceSummary::totalRow(int shown) const
{
    QStringList row(ContribNfsColumns);
    row[0] = QStringLiteral("Total");
    row[1] = QStringLiteral("%1 NFs, %2 exibidas").arg(m_rows).arg(shown);
    row[2] = plain(m_value);
    row[7] = plain(m_discount);
    row[8] = plain(m_pis);
    row[9] = plain(m_cofins);
    return row;
}

// True only when all six sources are empty. The M400 test looks at column 1, the account, because
// column 0 holds a constant. The M100 grid isn't tested, since it has its two rows even without
// credits; rec1 stands for the revenue behind it.
bool ContribReviewGrids::declaresNothing() const
{
    auto blank = [](const QString& text) { return text.trimmed().isEmpty(); };
    return blank(m400.cell(1, 1)) && blank(firstInvoice.value(0)) && blank(f120.cell(0, 1)) && blank(f100.cell(0, 1)) &&
        blank(a100.cell(0, 1)) && totals.rec1.isZero();
}

namespace {

// visitInvoices reads these columns by position, and the temporary table is created with the same
// list, so a column added or moved here changes the indexes there.
const QString InvoiceColumns = QStringLiteral("D_DOC, D_CON, D_VAL, D_FOR, D_CHA, D_EMI, D_ENT, D_DES, C_AL1, C_AL2");
// The join on D_CON drops an invoice whose account is not in the plan, and supplies the two rates
// from that account. The period is tested on D_EMI, whereas the order goes by D_ENT.
const QString InvoiceFrom = QStringLiteral(" FROM ESTENTRA, CTBCONTA NOHOLDLOCK WHERE D_EMP=? AND D_ALM='001' AND "
                                           "D_EMI>=? AND D_EMI<=? AND D_TIP='0' AND C_PC=? AND C_CO=D_CON");
const QString InvoiceOrder = QStringLiteral(" ORDER BY D_ENT, D_FOR, D_DOC, D_CHA, D_CON");

// The order follows the question marks of InvoiceFrom, and every statement using that text takes
// its values from here.
QVariantList invoiceValues(const ContribGridParams& p, const QString& plan)
{
    return {p.company, sqlDate(p.start), sqlDate(p.end), plan};
}

// The NFs rows of a read of InvoiceColumns, handed on as they come.
void visitInvoices(Query& q, const ContribInvoiceVisitor& visit, const StatutoryProgress& progress)
{
    const QString zero = QStringLiteral("0.00");
    while (q.next()) {
        // The step is counted before the blank-key test, because the progress total includes the
        // rows that are then skipped.
        progress.next();
        const QString key = charText(q, 4);
        if (key.trimmed().isEmpty())
            continue;
        const Currency value = q.money(2);
        const Currency pisRate = q.money(8);
        const Currency cofinsRate = q.money(9);
        const bool positive = value > Currency();
        // The row has twelve cells, and its indexes part from the query's after 7: query columns 8
        // and 9 are the rates, which move to cells 10 and 11, while cells 8 and 9 take the PIS and
        // Cofins worked out from them. A value of zero or less gives "0.00" for both.
        visit({charText(q, 0),
               charText(q, 1),
               plain(value),
               charText(q, 3),
               key,
               dateText(q.date(5)),
               dateText(q.date(6)),
               plain(q.money(7)),
               positive && pisRate > Currency() ? FormatMoneyPlain(ContribContribution(value, pisRate), 0) : zero,
               positive && cofinsRate > Currency() ? FormatMoneyPlain(ContribContribution(value, cofinsRate), 0) : zero,
               FormatMoneyPlain(pisRate, 0),
               FormatMoneyPlain(cofinsRate, 0)});
    }
}

} // namespace

void ReadContribInvoices(Connection& c,
                         const ContribGridParams& p,
                         const QString& plan,
                         const ContribInvoiceVisitor& visit,
                         const StatutoryProgress& progress)
{
    const QVariantList values = invoiceValues(p, plan);
    progress.start(int(c.scalar(QStringLiteral("SELECT COUNT(*)") + InvoiceFrom, values).toLongLong()));
    Query q = c.query(QStringLiteral("SELECT ") + InvoiceColumns + InvoiceFrom + InvoiceOrder, values);
    visitInvoices(q, visit, progress);
}

// The plan is asked for by the year in which the period ends, the same year that the balance read
// uses.
QString ContribPlanOf(Connection& c, const ContribGridParams& p)
{
    return ManadPlanOfYear(c, p.company, p.end.year(), p.plan);
}

ContribInvoiceRows::ContribInvoiceRows(Connection& c, const ContribGridParams& p, const QString& plan)
    : m_connection(c)
    , m_params(p)
    , m_plan(plan)
{
    // On other servers m_table stays empty, and that is the mark by which the remaining methods go
    // back to the books for each read.
    if (c.dialect() != Dialect::Sqlite)
        return;
    // A name of its own, so that two of them on one connection never meet.
    static int made = 0;
    m_table = QStringLiteral("temp.CONTRIB_INVOICES_%1").arg(++made);
    // Columns without a type keep every value as the books' read gives it.
    c.exec(QStringLiteral("CREATE TEMP TABLE ") + m_table + QStringLiteral(" (") + InvoiceColumns +
           QStringLiteral(")"));
    // The rows go in sorted, so their rowid records the order and a later read needs no sort on
    // the invoice columns. The number of rows inserted serves as the progress total.
    m_count = c.exec(QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (") + InvoiceColumns +
                         QStringLiteral(") SELECT ") + InvoiceColumns + InvoiceFrom + InvoiceOrder,
                     invoiceValues(p, plan));
}

ContribInvoiceRows::~ContribInvoiceRows()
{
    if (m_table.isEmpty())
        return;
    // An exception leaving a destructor would end the program, so a failed drop is swallowed here.
    try {
        m_connection.exec(QStringLiteral("DROP TABLE IF EXISTS ") + m_table);
    } catch (const std::exception&) {
        // A temporary table goes with the connection anyway.
    }
}

std::optional<std::pair<QDate, QDate>> ContribInvoiceRows::entryDates() const
{
    Query q = m_table.isEmpty() ? m_connection.query(QStringLiteral("SELECT MIN(D_ENT), MAX(D_ENT)") + InvoiceFrom,
                                                     invoiceValues(m_params, m_plan))
                                : m_connection.query(QStringLiteral("SELECT MIN(D_ENT), MAX(D_ENT) FROM ") + m_table);
    // MIN and MAX return one row even when nothing matches, with NULL in it, so the NULL test is
    // what detects an empty period. Rows with a blank key count towards these dates although read
    // skips them.
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return std::pair {q.date(0), q.date(1)};
}

void ContribInvoiceRows::read(const ContribInvoiceVisitor& visit, const StatutoryProgress& progress) const
{
    if (m_table.isEmpty()) {
        ReadContribInvoices(m_connection, m_params, m_plan, visit, progress);
        return;
    }
    // The total comes from the copy made in the constructor, so no count query is needed.
    progress.start(m_count);
    Query q = m_connection.query(QStringLiteral("SELECT ") + InvoiceColumns + QStringLiteral(" FROM ") + m_table +
                                 QStringLiteral(" ORDER BY rowid"));
    visitInvoices(q, visit, progress);
}

namespace {

// The grids from the NFs rows that `readInvoices` gives, of the plan given.
ContribReviewGrids fillGrids(Connection& c,
                             const ContribGridParams& p,
                             const QString& plan,
                             const std::function<void(const ContribInvoiceVisitor&)>& readInvoices,
                             const StatutoryProgress& progress,
                             const ContribInvoiceVisitor& invoices)
{
    ContribReviewGrids g;
    g.plan = plan;
    // Only the first row is kept, which declaresNothing needs; the others go straight to the
    // visitor, so memory doesn't grow with the number of invoices. The visitor has seen every row
    // before the first balance is read.
    readInvoices([&](const QStringList& row) {
        if (g.invoiceRows++ == 0)
            g.firstInvoice = row;
        if (invoices)
            invoices(row);
    });
    const BalanceRead read(p, g.plan);
    fillRevenue(c, read, p, progress, g);
    fillFixedAssets(c, read, p, progress, g);
    fillZeroRate(c, read, progress, g);
    fillCredits(c, read, g);
    return g;
}

} // namespace

ContribReviewGrids FillContribReviewGrids(Connection& c,
                                          const ContribGridParams& p,
                                          const StatutoryProgress& progress,
                                          const ContribInvoiceVisitor& invoices)
{
    const QString plan = ContribPlanOf(c, p);
    return fillGrids(
        c,
        p,
        plan,
        [&](const ContribInvoiceVisitor& visit) { ReadContribInvoices(c, p, plan, visit, progress); },
        progress,
        invoices);
}

// The plan comes from the invoice rows and is not looked up again, so invoices and balances are
// read under the same one. The balances still take company, branch and period from p, which must
// therefore be the parameters the rows were made with.
ContribReviewGrids FillContribReviewGrids(Connection& c,
                                          const ContribGridParams& p,
                                          const ContribInvoiceRows& invoices,
                                          const StatutoryProgress& progress,
                                          const ContribInvoiceVisitor& visit)
{
    return fillGrids(
        c,
        p,
        invoices.plan(),
        [&](const ContribInvoiceVisitor& each) { invoices.read(each, progress); },
        progress,
        visit);
}

} // namespace statutory
