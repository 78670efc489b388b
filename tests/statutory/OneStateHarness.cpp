/*
 * Writes into the ledger what a second desk would post, keeping the entry lines and the monthly
 * balance rows in step. One function adds a document; the other moves an existing line to another
 * account and ends by calling the first. Neither opens a transaction, so the caller has to wrap
 * the call for the steps to be committed together.
 */
#include "OneStateHarness.h"

#include "support/Builders.h"

namespace testsupport {

// The caller passes lines whose debits equal their credits. Sequences start at 1 in the order
// given, and the balance rows are those of the date's month.
void postDeskDocument(
    Connection& c, const LedgerScope& s, const QDate& date, const QString& number, const QList<DeskLine>& lines)
{
    const DocumentRow document {s.company, s.branch, date, number};
    insertDocument(c, document);
    int sequence = 0;
    for (const DeskLine& l : lines) {
        EntryLineRow row;
        row.document = document;
        row.account = l.account;
        row.debit = l.debit;
        row.amount = l.amount;
        row.sequence = ++sequence;
        row.history = QStringLiteral("LANCADO POR OUTRA MESA");
        insertEntryLine(c, row);
        journal::UpdateBalanceRows(c,
                                   s.company,
                                   s.branch,
                                   date.year(),
                                   date.month(),
                                   accountAndParents(c, s.plan, l.account, s.mask),
                                   l.debit ? journal::Side::Debit : journal::Side::Credit,
                                   l.amount,
                                   journal::Direction::Add);
    }
}

void moveLineAndPost(Connection& c, const LedgerScope& s)
{
    QDate date;
    QString number;
    int sequence = 0;
    QString from;
    journal::Side side = journal::Side::Debit;
    Currency amount;
    {
        // The values are copied out and the query ends with this block, before the row it read is
        // updated.
        Query first = c.query(QStringLiteral("SELECT L_DAT, L_DOC, L_SEQ, L_CON, L_D_C, L_VAL FROM CTBLANC2 "
                                             "WHERE L_EMP=? AND L_FIL=? AND L_DAT>=? AND L_DAT<=? "
                                             "ORDER BY L_DAT, L_DOC, L_SEQ"),
                              {s.company, s.branch, s.start, s.end});
        ASSERT_TRUE(first.next()) << "no line in the period";
        date = first.date(0);
        number = first.text(1);
        sequence = int(first.integer(2));
        from = first.text(3).trimmed();
        side = first.text(4) == QLatin1String("1") ? journal::Side::Debit : journal::Side::Credit;
        amount = first.money(5);
    }
    // Another account the period's lines use: one that takes entries.
    const QString to = c.scalar(QStringLiteral("SELECT MIN(L_CON) FROM CTBLANC2 WHERE L_EMP=? AND L_FIL=? AND L_DAT>=? "
                                               "AND L_DAT<=? AND L_CON<>?"),
                                {s.company, s.branch, s.start, s.end, from})
                           .toString()
                           .trimmed();
    // MIN over no rows is null, which becomes an empty text: a period whose lines use a single
    // account stops here, before anything is changed.
    ASSERT_FALSE(to.isEmpty());

    c.exec(QStringLiteral("UPDATE CTBLANC2 SET L_CON=? WHERE L_EMP=? AND L_FIL=? AND L_DAT=? AND L_DOC=? AND L_SEQ=?"),
           {to, s.company, s.branch, date, number, sequence});
    // Side and amount are the same in both calls, so a parent common to the two accounts loses the
    // amount here, gains it below and ends where it was.
    journal::UpdateBalanceRows(c,
                               s.company,
                               s.branch,
                               date.year(),
                               date.month(),
                               accountAndParents(c, s.plan, from, s.mask),
                               side,
                               amount,
                               journal::Direction::Subtract);
    journal::UpdateBalanceRows(c,
                               s.company,
                               s.branch,
                               date.year(),
                               date.month(),
                               accountAndParents(c, s.plan, to, s.mask),
                               side,
                               amount,
                               journal::Direction::Add);

    Currency posted;
    Currency::fromText(QStringLiteral("1234.56"), posted);
    // One debit and one credit of 1234.56 balance the document, and the moved line's date keeps it
    // inside the period.
    postDeskDocument(c, s, date, QStringLiteral("987"), {{to, true, posted}, {from, false, posted}});
}

} // namespace testsupport
