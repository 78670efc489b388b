/*
 * Builds the SQL text and parameters of the on-screen journal and ledger queries, and works out
 * the ledger query's balances box. Both statements start from the same month filter, add their own
 * conditions, and end with the sort of the clicked grid column. Text and parameters travel
 * together in one LookupStatement and have to grow in step. The balances take another path,
 * through LedgerBalanceRow, and use neither statement.
 */
#include "reports/LineQueries.h"

#include "registers/Balances.h"

#include <stdexcept>

namespace reports {

namespace {

// The statement's common part: company, branch unless consolidated, year and month.
registers::LookupStatement monthStatement(const QString& from, const QueryMonth& m)
{
    // The placeholders are positional, so each condition added here or by a caller appends its
    // parameter in the same order as its text.
    registers::LookupStatement s {QStringLiteral("Select * ") + from + QStringLiteral(" WHERE L_EMP=?"),
                                  {m.scope.company}};
    if (!m.scope.consolidated) {
        s.sql += QStringLiteral(" AND L_FIL=?");
        s.params.append(m.scope.branch);
    }
    s.sql += QStringLiteral(" AND L_ANO=? AND L_MES=?");
    s.params.append(m.year);
    s.params.append(m.month);
    return s;
}

// The ORDER BY of a column: the month's keys, then the column's own; none for a column without
// one. The clauses are the form's fixed list, never typed.
registers::LookupStatement
ordered(registers::LookupStatement s, const QueryMonth& m, const QStringList& columnOrders, int column)
{
    // value() gives an empty text for an index outside the list, so an unknown column is left
    // unsorted just like the empty last entry.
    const QString order = columnOrders.value(column);
    if (order.isEmpty())
        return s;
    // Consolidated, L_FIL stays out of the sort so that the lines of different branches mix in the
    // column's own order. Journal column 1 then ends in "ORDER BY
    // L_EMP,L_ANO,L_MES,L_DOC,L_DAT,L_LOT".
    s.sql += m.scope.consolidated ? QStringLiteral(" ORDER BY L_EMP,L_ANO,L_MES,")
                                  : QStringLiteral(" ORDER BY L_EMP,L_FIL,L_ANO,L_MES,");
    s.sql += order;
    return s;
}

} // namespace

const QStringList& journalQueryTitles()
{
    static const QStringList titles = {QStringLiteral("DATA"),
                                       QStringLiteral("DOC"),
                                       QStringLiteral("LOTE"),
                                       QStringLiteral("CONTA"),
                                       QStringLiteral("DESCRICAO DA CONTA"),
                                       QStringLiteral("VALOR"),
                                       QStringLiteral("D/C"),
                                       QStringLiteral("PARTIDA"),
                                       QStringLiteral("HISTORICO DO LANCAMENTO"),
                                       QStringLiteral("C/C")};
    return titles;
}

registers::LookupStatement JournalQueryStatement(const QueryMonth& m, int column)
{
    registers::LookupStatement s = monthStatement(QStringLiteral("FROM CTBLANC2,CTBCONTA NOHOLDLOCK"), m);
    // This is the join of the two tables. Without the plan condition, a line would come back once
    // for each plan that holds its account code.
    s.sql += QStringLiteral(" AND C_PC=? AND C_CO=L_CON");
    s.params.append(m.plan);
    // Matched to journalQueryTitles by position: "VALOR" is title 5 and entry 5 begins with L_VAL.
    // A column moved in one list has to move in the other.
    static const QStringList orders = {QStringLiteral("L_DAT,L_DOC,L_LOT"),
                                       QStringLiteral("L_DOC,L_DAT,L_LOT"),
                                       QStringLiteral("L_LOT,L_DAT,L_DOC"),
                                       QStringLiteral("L_CON,L_DAT,L_DOC"),
                                       QStringLiteral("C_DE,L_DAT,L_DOC"),
                                       QStringLiteral("L_VAL,L_DAT,L_DOC"),
                                       QStringLiteral("L_D_C,L_DAT,L_DOC"),
                                       QStringLiteral("L_PAR,L_DAT,L_DOC"),
                                       QStringLiteral("L_HIS,L_DAT,L_DOC"),
                                       QString()};
    return ordered(s, m, orders, column);
}

const QStringList& ledgerQueryTitles()
{
    static const QStringList titles = {QStringLiteral("DATA"),
                                       QStringLiteral("DOC"),
                                       QStringLiteral("LOTE"),
                                       QStringLiteral("VALOR"),
                                       QStringLiteral("D/C"),
                                       QStringLiteral("HISTORICO DO LANCAMENTO"),
                                       QStringLiteral("PARTIDA"),
                                       QStringLiteral("C/C")};
    return titles;
}

registers::LookupStatement LedgerQueryStatement(const QueryMonth& m, const QString& account, int column)
{
    // The account table is not joined, so the plan in the month is not used here.
    registers::LookupStatement s = monthStatement(QStringLiteral("from CTBLANC2 NOHOLDLOCK"), m);
    s.sql += QStringLiteral(" AND L_CON=?");
    s.params.append(account);
    // Positions follow ledgerQueryTitles, not the journal's: "VALOR" is column 3 here and 5 there.
    static const QStringList orders = {QStringLiteral("L_DAT"),
                                       QStringLiteral("L_DOC"),
                                       QStringLiteral("L_LOT,L_DAT"),
                                       QStringLiteral("L_VAL,L_DAT"),
                                       QStringLiteral("L_D_C,L_DAT"),
                                       QStringLiteral("L_HIS,L_DAT"),
                                       QStringLiteral("L_PAR,L_DAT"),
                                       QString()};
    return ordered(s, m, orders, column);
}

LedgerQueryBalances
LedgerQueryBalancesOf(Connection& c, const LedgerScope& scope, int year, int month, const QString& account)
{
    // Checked before the read because month - 1 indexes the twelve-month arrays below; month 0
    // would reach index -1.
    if (month < 1 || month > 12)
        throw std::invalid_argument("month outside 1..12");
    const registers::BalanceRow row = LedgerBalanceRow(c, scope, year, account);
    LedgerQueryBalances b;
    // For March, this takes the balance through month 2, while the movements come from index 2,
    // which is March itself.
    b.previous = registers::AccountBalanceThroughMonth(row, month - 1);
    b.debit = row.debits[month - 1];
    b.credit = row.credits[month - 1];
    // Debit counts as positive: 100 before, 50 debit and 30 credit give 120.
    b.final = b.previous + b.debit - b.credit;
    return b;
}

} // namespace reports
