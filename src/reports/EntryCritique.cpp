/*
 * Selects journal lines by a filter and delivers them either as grid rows for the screen or as a
 * paged text report. CritiqueStatement builds the one SELECT that both use, and each side appends
 * its own order clause. WriteEntryCritique reads all the lines first, then writes them through a
 * TextReportWriter, grouping neighbouring lines of the same document under a heading and a total.
 */
#include "reports/EntryCritique.h"

#include "frame/Generic.h"

namespace reports {

namespace {

const QString Producer = QStringLiteral("VALMORA SOFTWARE");
const QString ColumnTitles =
    QStringLiteral("DATA       CONT DESCRICAO                      HISTORICO                                     "
                   "                DEBITO        CREDITO");
constexpr int LineWidth = 130;

// The statement with an order clause; an empty clause leaves the server's order.
registers::LookupStatement ordered(registers::LookupStatement statement, const QString& clause)
{
    if (!clause.isEmpty())
        statement.sql += QStringLiteral(" ORDER BY ") + clause;
    return statement;
}

} // namespace

// The conditions are added one by one, leaving out those whose filter is open. The year, month and
// plan are required, and both ends of a range are included.
registers::LookupStatement CritiqueStatement(const CritiqueFilter& f)
{
    registers::LookupStatement s {
        QStringLiteral("Select L_FIL,L_DAT,L_DOC,L_LOT,L_CON,C_DE,L_D_C,L_VAL,L_PAR,L_HIS,L_HIS2,L_HIS3,L_SEQ "
                       "FROM CTBLANC2,CTBCONTA NOHOLDLOCK WHERE L_EMP=?"),
        {f.company}};
    // Adds a condition and its value together, which keeps the parameters in the order of the
    // question marks.
    const auto add = [&s](const char* condition, const QVariant& value) {
        s.sql += QLatin1String(condition);
        s.params.append(value);
    };
    if (!f.consolidate)
        add(" AND L_FIL=?", f.branch);
    add(" AND L_ANO=?", f.year);
    add(" AND L_MES=?", f.month);
    if (f.dateFrom.isValid())
        add(" AND L_DAT>=?", f.dateFrom);
    if (f.dateTo.isValid())
        add(" AND L_DAT<=?", f.dateTo);
    if (!f.documentFrom.trimmed().isEmpty())
        add(" AND L_DOC>=?", f.documentFrom);
    if (!f.documentTo.trimmed().isEmpty())
        add(" AND L_DOC<=?", f.documentTo);
    if (!f.batch.trimmed().isEmpty())
        add(" AND L_LOT=?", f.batch);
    if (!f.accountFrom.trimmed().isEmpty())
        add(" AND L_CON>=?", f.accountFrom);
    if (!f.accountTo.trimmed().isEmpty())
        add(" AND L_CON<=?", f.accountTo);
    // Needs both an amount above zero and a chosen comparison, so typing 50.00 alone narrows
    // nothing.
    if (f.amount > Currency()) {
        switch (f.comparison) {
        case AmountComparison::None:
            break;
        case AmountComparison::AtLeast:
            add(" AND L_VAL>=?", sqlMoney(f.amount));
            break;
        case AmountComparison::AtMost:
            add(" AND L_VAL<=?", sqlMoney(f.amount));
            break;
        case AmountComparison::Equal:
            add(" AND L_VAL=?", sqlMoney(f.amount));
            break;
        }
    }
    // These two conditions join the account table. A line whose account is not in the given plan
    // is therefore not returned.
    add(" AND C_PC=?", f.plan);
    s.sql += QStringLiteral(" AND C_CO=L_CON");
    return s;
}

// L_SEQ comes last to settle ties. By value and consolidated, the clause is
// "L_EMP,L_ANO,L_MES,L_DAT,L_VAL,L_SEQ", so the date still goes before the amount.
QString CritiqueOrderClause(CritiqueOrder order, bool consolidate)
{
    const QString second = order == CritiqueOrder::Value ? QStringLiteral("L_VAL") : QStringLiteral("L_DOC");
    const QString lead =
        consolidate ? QStringLiteral("L_EMP,L_ANO,L_MES,L_DAT,") : QStringLiteral("L_EMP,L_FIL,L_ANO,L_MES,L_DAT,");
    return lead + second + QStringLiteral(",L_SEQ");
}

std::vector<CritiqueLine> CritiqueLines(Connection& c, const CritiqueFilter& filter, CritiqueOrder order)
{
    const registers::LookupStatement s =
        ordered(CritiqueStatement(filter), CritiqueOrderClause(order, filter.consolidate));
    Query q = c.query(s.sql, s.params);
    std::vector<CritiqueLine> lines;
    while (q.next()) {
        CritiqueLine l;
        l.branch = q.text(QStringLiteral("L_FIL"));
        l.date = q.date(QStringLiteral("L_DAT"));
        l.document = q.text(QStringLiteral("L_DOC"));
        l.batch = q.text(QStringLiteral("L_LOT"));
        l.account = q.text(QStringLiteral("L_CON"));
        l.description = q.text(QStringLiteral("C_DE"));
        l.debit = q.text(QStringLiteral("L_D_C")) == QLatin1String("1");
        l.amount = q.money(QStringLiteral("L_VAL"));
        l.counterpart = q.text(QStringLiteral("L_PAR"));
        l.history = q.text(QStringLiteral("L_HIS"));
        l.history2 = q.text(QStringLiteral("L_HIS2"));
        l.history3 = q.text(QStringLiteral("L_HIS3"));
        l.sequence = int(q.integer(QStringLiteral("L_SEQ")));
        lines.push_back(l);
    }
    return lines;
}

const QStringList& OnScreenCritiqueOrders()
{
    // Indexed by grid column, so the entries must stay in the order of the screen's columns. Built
    // once, which makes the returned reference valid for the whole run.
    static const QStringList orders = {
        QStringLiteral("L_EMP,L_FIL,L_ANO,L_MES,L_DAT,L_DOC,L_SEQ"),
        QStringLiteral("L_EMP,L_FIL,L_ANO,L_MES,L_DAT,L_DOC,L_SEQ"),
        QStringLiteral("L_EMP,L_FIL,L_ANO,L_MES,L_DOC,L_DAT,L_SEQ"),
        QStringLiteral("L_EMP,L_FIL,L_ANO,L_MES,L_DAT,L_DOC,L_SEQ"),
        QStringLiteral("L_EMP,L_FIL,L_ANO,L_MES,L_CON,L_DAT,L_DOC,L_SEQ"),
        QStringLiteral("L_EMP,L_FIL,L_ANO,L_MES,C_DE,L_DAT,L_DOC,L_SEQ"),
        QStringLiteral("L_EMP,L_FIL,L_ANO,L_MES,L_VAL,L_DAT,L_SEQ"),
        QStringLiteral("L_EMP,L_FIL,L_ANO,L_MES,L_D_C,L_DAT,L_SEQ"),
        QStringLiteral("L_EMP,L_FIL,L_ANO,L_MES,L_PAR,L_DAT,L_SEQ"),
        QString(),
    };
    return orders;
}

QList<registers::LookupRow> OnScreenCritiqueRows(Connection& c, const CritiqueFilter& filter, int column)
{
    CritiqueFilter f = filter;
    // The screen always shows the current branch.
    f.consolidate = false;
    // value() gives an empty string for a column outside the list, so such a number yields
    // unsorted rows and not an invalid access.
    return registers::FetchLookupRows(c, ordered(CritiqueStatement(f), OnScreenCritiqueOrders().value(column)));
}

QStringList WriteCritiqueHeader(const TextReportParams& params, int page)
{
    // Page 7 becomes "0007". With "Pag " this takes 8 characters after the 122 of the title, which
    // fills the 130 of LineWidth.
    const QString number = QString::number(page).rightJustified(4, QLatin1Char('0'));
    return {
        params.printerCodes,
        (PadRightCut(params.companyName, 40) + QString(74, QLatin1Char(' ')) + Producer).left(LineWidth),
        QStringLiteral("CONTABILIDADE").leftJustified(120) + params.today.toString(QStringLiteral("dd/MM/yyyy")),
        QStringLiteral("CRITICA   DE   LANCAMENTOS").leftJustified(122) + QStringLiteral("Pag ") + number,
        ColumnTitles,
        QString(LineWidth, QLatin1Char('-')),
    };
}

QString CritiqueDetailLine(const CritiqueLine& l)
{
    const QString amount = FormatMoneyGrouped(l.amount, 14);
    // With an account of five characters the text before the amount is 102 long, the same start as
    // in CritiqueTotalLine. A credit is moved 15 to the right, past the debit's 14 and one space.
    return l.date.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + l.account + QLatin1Char(' ') +
        PadRightCut(l.description, 30) + QLatin1Char(' ') + PadRightCut(l.history, 53) + QLatin1Char(' ') +
        (l.debit ? amount : QString(15, QLatin1Char(' ')) + amount);
}

QString CritiqueTotalLine(Currency debits, Currency credits)
{
    return QStringLiteral("TOTAL").leftJustified(102) + FormatMoneyGrouped(debits, 14) + QLatin1Char(' ') +
        FormatMoneyGrouped(credits, 14);
}

QString WriteEntryCritique(Connection& c,
                           const CritiqueFilter& filter,
                           CritiqueOrder order,
                           const TextReportParams& params,
                           const std::function<void(int page)>& pageStarted)
{
    const std::vector<CritiqueLine> lines = CritiqueLines(c, filter, order);

    TextReportLayout layout;
    layout.extension = QStringLiteral(".007");
    layout.header = [params](int page) { return WriteCritiqueHeader(params, page); };
    // Must equal the number of lines WriteCritiqueHeader returns, or the count of lines on the
    // page would be wrong.
    layout.linesBeforeDetail = 6;
    // Leaves the breaks to the loop below, which tests for a full page before an entry and not
    // before its extra history lines. These therefore follow their entry on the same page.
    layout.pageBreaks = TextReportLayout::PageBreaks::Report;
    TextReportWriter writer(params, layout);
    writer.pageStarted = pageStarted;
    writer.begin(1);

    const Currency zero;
    Currency debits;
    Currency credits;
    QString current;
    for (const CritiqueLine& l : lines) {
        if (writer.pageIsFull())
            writer.newPage();
        // The comparison is with the line just before, so the heading depends on the order in
        // which the lines were read.
        if (l.document != current) {
            // The first document has no total before it; every later one starts a page.
            if (debits > zero || credits > zero) {
                writer.writeLine(CritiqueTotalLine(debits, credits));
                debits = credits = zero;
                writer.newPage();
            }
            current = l.document.left(10);
            writer.writeLine(QStringLiteral("Documento Numero: ") + current);
        }
        writer.writeLine(CritiqueDetailLine(l));
        (l.debit ? debits : credits) += l.amount;
        for (const QString& more : {l.history2, l.history3}) {
            if (!more.trimmed().isEmpty())
                writer.writeLine(QString(46, QLatin1Char(' ')) + more);
        }
    }
    // The loop writes a total only when another document follows, so the last one is written here.
    // With no lines at all it shows zeros.
    writer.writeLine(CritiqueTotalLine(debits, credits));
    writer.writeLine(QStringLiteral(" "));
    writer.finish();
    return writer.path();
}

} // namespace reports
