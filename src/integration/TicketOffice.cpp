/*
 * Reads the ticket office's cash outflows from the database and turns them into the texts a grid
 * shows. TicketOfficeOutflows runs the query and yields typed movements; TicketOfficeRows takes
 * such a list without touching the database and keeps its order, so the query's ORDER BY also
 * decides the order on screen.
 */
#include "integration/TicketOffice.h"

#include "frame/Generic.h"
#include "platform/Connection.h"

namespace integration {

QList<TicketOfficeMovement> TicketOfficeOutflows(
    Connection& connection, const QString& company, const QString& financeCompany, const QDate& from, const QDate& to)
{
    // Up to the start of the day after the last one: every time of the last day is in, whatever
    // fraction of a second the ticketing module stored.
    Query q = connection.query(
        QStringLiteral("SELECT D_DAT, D_SEQ, D_VLR, D_CON FROM BILDETALHES, CPGCONTA NOHOLDLOCK "
                       "WHERE D_EMP = ? AND D_TIP = ? AND D_BIL = ? AND D_DAT >= ? "
                       "AND D_DAT < ? AND C_EM = ? AND C_CO = D_CON "
                       "ORDER BY D_CON, D_DAT, D_SEQ"),
        {company, kTicketOutflowType, kTicketOffice, sqlDate(from), sqlDate(to.addDays(1)), financeCompany});
    QList<TicketOfficeMovement> out;
    while (q.next()) {
        TicketOfficeMovement m;
        // A date-time value is taken as it comes. Any other type is read as ISO text, and when
        // that fails too the day alone is kept, at midnight.
        const QVariant when = q.value(0);
        m.when = when.typeId() == QMetaType::QDateTime ? when.toDateTime()
                                                       : QDateTime::fromString(q.text(0).trimmed(), Qt::ISODate);
        if (!m.when.isValid())
            m.when = QDateTime(Query::asDate(when), QTime(0, 0));
        m.sequence = q.integer(1);
        m.amount = q.money(2);
        m.account = q.text(3);
        out.append(m);
    }
    return out;
}

QList<TicketOfficeRow> TicketOfficeRows(const QList<TicketOfficeMovement>& movements)
{
    QList<TicketOfficeRow> rows;
    for (const TicketOfficeMovement& m : movements) {
        // Day and month only: movements of different years can share a document text.
        const QString document =
            m.when.date().toString(QStringLiteral("ddMM")) + QLatin1Char('_') + QString::number(m.sequence);
        const QString amount = FormatMoneyPlain(m.amount, 0);
        // Both sides carry the same amount, so debits equal credits; three movements give six
        // rows.
        rows.append({document, amount, QStringLiteral("D")});
        rows.append({document, amount, QStringLiteral("C")});
    }
    return rows;
}

} // namespace integration
