#pragma once

#include "platform/Connection.h"

#include <QString>
#include <QStringList>

#include <optional>

// The parameters form's reads and writes of a company's CTBPARA2 row.
namespace registers {

// The columns the parameters form keeps, with their stored values.
struct ParameterRecord
{
    QString acceptUnbalanced;  // C_ADD "1"/"0"
    QString checkDigit;        // C_DVC
    QString autoNumbering;     // C_NAD
    QString payments;          // C_PAGTOS "1"/"2"
    QString entriesBook;       // C_LIVROE "1"/"2"
    QString integrateBook;     // C_INTL "S"/"N"
    QString group;             // C_GRUPO "E"/"D"
    QString icmsEstimate;      // C_ICMS "S"/"N"
    QStringList groupNames;    // CTB_NAT1..CTB_NAT6
    QString accountCodeMask;   // MASK_CT_CONT1
    QString classifierMask;    // MASK_CT_CONT2
    QString historyInvoices;   // C_HIS_INT_NFS
    QString historyReceipts;   // C_HIS_INT_REC
    QString historyProvisions; // C_HIS_INT_PRO
    QString historyPayments;   // C_HIS_INT_PAG
    QString historyTransfers;  // C_HIS_INT_TRA
    bool operator==(const ParameterRecord&) const = default;
};

// The masks the lists offer, in their order.
const QStringList& AccountCodeMasks();
const QStringList& ClassifierMasks();

std::optional<ParameterRecord> LoadParameters(Connection& c, const QString& company);
// Rewrites the row inside the caller's transaction.
void SaveParameters(Connection& c, const QString& company, const ParameterRecord& parameters);
bool HistoryExists(Connection& c, const QString& code);

// The refusal for a row about to be saved, or an empty text.
QString CheckParameters(const ParameterRecord& parameters);

} // namespace registers
