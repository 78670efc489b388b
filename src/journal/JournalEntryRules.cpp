#include "journal/JournalEntryRules.h"

namespace journal {

namespace {

const QString kDebit = QStringLiteral("D");
const QString kCredit = QStringLiteral("C");

// Gives the group's lines their counterparts when the group has exactly one debit or one credit.
void settleGroup(const QList<CounterpartLine>& lines, const QList<int>& group, QStringList& counterparts)
{
    QList<int> debits, credits;
    for (int i : group) {
        if (lines[i].side == kDebit)
            debits.append(i);
        else if (lines[i].side == kCredit)
            credits.append(i);
    }
    if (debits.size() == 1)
        for (int i : credits)
            counterparts[i] = lines[debits.first()].account;
    if (credits.size() == 1)
        for (int i : debits)
            counterparts[i] = lines[credits.first()].account;
}

} // namespace

QStringList AssignCounterparts(const QList<CounterpartLine>& lines)
{
    QStringList counterparts;
    for (qsizetype i = 0; i < lines.size(); ++i)
        counterparts.append(QString());

    QList<int> group;
    Currency debits, credits;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].account.trimmed().isEmpty())
            continue;
        if (debits == credits && debits + credits > Currency()) {
            settleGroup(lines, group, counterparts);
            group.clear();
            debits = credits = Currency();
        }
        group.append(i);
        (lines[i].side == kDebit ? debits : credits) += lines[i].amount;
    }
    settleGroup(lines, group, counterparts);
    return counterparts;
}

DocumentTotals TotalOfLines(const QList<CounterpartLine>& lines)
{
    DocumentTotals t;
    for (const CounterpartLine& line : lines)
        (line.side == kDebit ? t.debits : t.credits) += line.amount;
    return t;
}

bool CostCentreExists(Connection& c, const QString& company, const QString& code)
{
    return c.query(QStringLiteral("SELECT CC_CO FROM CTBCUSTO WHERE CC_EM = ? AND CC_CO = ?"), {company, code}).next();
}

std::optional<QString> StandardHistoryText(Connection& c, const QString& code)
{
    Query q = c.query(QStringLiteral("SELECT H_DE FROM CTBHISTO WHERE H_CO = ?"), {code});
    if (!q.next())
        return std::nullopt;
    return q.text(0);
}

QString DocumentKey(int year, int month, const QString& number)
{
    return QStringLiteral("%1/%2/%3").arg(year).arg(month).arg(number.trimmed());
}

registers::LookupStatement
DocumentLookupStatement(const QString& company, const QString& branch, const std::optional<QDate>& month, int column)
{
    registers::LookupStatement s {QStringLiteral("Select * from CTBDOCUM NOHOLDLOCK WHERE D_EMP=? AND D_FIL=?"),
                                  {company, branch}};
    if (month) {
        s.sql += QStringLiteral(" AND D_ANO=? AND D_MES=?");
        s.params << month->year() << month->month();
    }
    if (column >= 0 && column <= 2)
        s.sql += QStringLiteral(" ORDER BY D_EMP,D_ANO,D_MES,D_DAT");
    else if (column == 3)
        s.sql += QStringLiteral(" ORDER BY D_EMP,D_ANO,D_MES,D_DOC");
    else if (column == 4)
        s.sql += QStringLiteral(" ORDER BY D_EMP,D_ANO,D_MES,D_LOT");
    return s;
}

QHash<QString, DocumentTotals>
DocumentLineTotals(Connection& c, const QString& company, const QString& branch, const std::optional<QDate>& month)
{
    QString sql =
        QStringLiteral("SELECT L_ANO, L_MES, L_DOC, L_D_C, L_VAL FROM CTBLANC2 WHERE L_EMP = ? AND L_FIL = ?");
    QVariantList params {company, branch};
    if (month) {
        sql += QStringLiteral(" AND L_ANO = ? AND L_MES = ?");
        params << month->year() << month->month();
    }
    // The lines are summed here rather than by the server so that the totals stay exact.
    QHash<QString, DocumentTotals> totals;
    Query q = c.query(sql, params);
    while (q.next()) {
        DocumentTotals& t = totals[DocumentKey(static_cast<int>(q.integer(QStringLiteral("L_ANO"))),
                                               static_cast<int>(q.integer(QStringLiteral("L_MES"))),
                                               q.text(QStringLiteral("L_DOC")))];
        const QString side = q.text(QStringLiteral("L_D_C"));
        if (side == QLatin1String("1"))
            t.debits += q.money(QStringLiteral("L_VAL"));
        else if (side == QLatin1String("2"))
            t.credits += q.money(QStringLiteral("L_VAL"));
    }
    return totals;
}

} // namespace journal
