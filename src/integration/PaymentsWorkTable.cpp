/*
 * Turns preview rows into trimmed, rounded work rows. Each is built once in memory, then both
 * inserted and returned, so the table and the result carry the same values.
 */
#include "integration/PaymentsWorkTable.h"

namespace integration {

QList<PaymentsWorkRow> RefillPaymentsWorkTable(Connection& c, const PaymentsPrinting& p, const QList<PreviewRow>& rows)
{
    {
        // The inner block ends this transaction object before the second one opens on the same
        // connection.
        Transaction deletion(c);
        c.exec(QStringLiteral("DELETE FROM CTB_INT_PAGTO WHERE IP_EMP = ?"), {p.company});
        deletion.commit();
    }
    QList<PaymentsWorkRow> written;
    Transaction inserts(c);
    for (const PreviewRow& r : rows) {
        if (r.account.trimmed().isEmpty())
            continue;
        // Filled by position, so the order must follow the fields of PaymentsWorkRow.
        const PaymentsWorkRow w {p.company,
                                 r.mark,
                                 p.date,
                                 p.from,
                                 p.to,
                                 p.number,
                                 p.batch,
                                 r.account.trimmed(),
                                 r.description.trimmed(),
                                 r.history.trimmed().left(120),
                                 r.amount.roundedToCents(),
                                 r.side};
        // No column names are given: the twelve values must stay in the table's column order.
        c.exec(QStringLiteral("INSERT INTO CTB_INT_PAGTO VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {w.company,
                w.mark,
                sqlDate(w.date),
                sqlDate(w.from),
                sqlDate(w.to),
                w.number,
                w.batch,
                w.account,
                w.description,
                w.history,
                sqlMoney(w.amount),
                w.side});
        written.append(w);
    }
    inserts.commit();
    return written;
}

} // namespace integration
