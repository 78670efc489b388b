#pragma once

#include "integration/IntegrationPreview.h"
#include "platform/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

// The work table CTB_INT_PAGTO behind the printed preview of the payables integration: the rows of
// one company, replaced at each printing.
namespace integration {

// One row of CTB_INT_PAGTO, in its column order.
struct PaymentsWorkRow
{
    QString company; // IP_EMP
    QString mark;    // IP_TIP: "*" or "?"
    QDate date;      // IP_DAT: the document's date
    QDate from;      // IP_PE1, IP_PE2: the source period
    QDate to;
    QString number;      // IP_DOC
    QString batch;       // IP_LOT
    QString account;     // IP_CON
    QString description; // IP_DES, trimmed
    QString history;     // IP_HIS, trimmed, its first 120 characters
    Currency amount;     // IP_VLR, to the cent
    QString side;        // IP_D_C
    bool operator==(const PaymentsWorkRow&) const = default;
};

struct PaymentsPrinting
{
    QString company;
    QDate date;
    QDate from;
    QDate to;
    QString number;
    QString batch;
};

// Replaces the company's rows of CTB_INT_PAGTO with one row per preview row that has an account,
// whatever its mark: the deletion in one transaction, the rows in a second. Returns the rows as
// written, in preview order: the report of this printing shows them, also when another user of the
// company prints meanwhile. A database error is thrown; the deletion then stays committed.
QList<PaymentsWorkRow>
RefillPaymentsWorkTable(Connection& connection, const PaymentsPrinting& printing, const QList<PreviewRow>& rows);

} // namespace integration
