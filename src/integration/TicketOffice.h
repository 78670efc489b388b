#pragma once

#include "platform/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class Connection;

// The cash outflows of the ticket office as the ticketing module records them in BILDETALHES,
// listed for the ticket office's financial integration. Reads only.
namespace integration {

// The ticket office whose outflows are listed, and the movement type of an outflow.
inline const QString kTicketOffice = QStringLiteral("000035");
inline constexpr int kTicketOutflowType = 10;

struct TicketOfficeMovement
{
    QDateTime when; // D_DAT, with its time of day
    qint64 sequence = 0;
    Currency amount;
    QString account; // D_CON, the financial account
    bool operator==(const TicketOfficeMovement&) const = default;
};

// The outflows of the company's ticket office from the first day to the whole of the last day,
// whose financial account is registered in CPGCONTA under the financial module's company, ordered
// by account, date and sequence. An account registered under several companies lists its
// movements once.
QList<TicketOfficeMovement> TicketOfficeOutflows(
    Connection& connection, const QString& company, const QString& financeCompany, const QDate& from, const QDate& to);

// One grid row of a movement: "DOCUMENTO", "VALOR" and "D/C".
struct TicketOfficeRow
{
    QString document; // day and month of the movement, "_" and its sequence: "3103_7"
    QString amount;   // "#0.00"
    QString side;     // "D" or "C"
    bool operator==(const TicketOfficeRow&) const = default;
};

// Each movement as its debit row followed by its credit row.
QList<TicketOfficeRow> TicketOfficeRows(const QList<TicketOfficeMovement>& movements);

} // namespace integration
