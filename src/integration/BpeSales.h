#pragma once

#include "platform/Connection.h"
#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

// The BP-e sales movements of BIL_RJWS as the sales query and its report list and total them.
namespace integration {

// The display name of a payment-form code; a code the table does not know is returned unchanged.
QString FormatPaymentFormName(const QString& code);

// The eight amounts of a movement, in the order of the query's columns.
enum class BpeMovementAmount {
    Fare,          // RJ_tarifa
    BoardingFee,   // RJ_taxaEmbarque
    Gross,         // RJ_valorBruto
    Discount,      // RJ_desconto
    DiscountValue, // RJ_valorDesconto
    Paid,          // RJ_valorPago
    IcmsBase,      // RJ_valorBCICMS
    Icms,          // RJ_valorICMS
};
inline constexpr int kBpeMovementAmounts = 8;
using BpeMovementAmounts = std::array<Currency, kBpeMovementAmounts>;

struct BpeMovement
{
    QString key;    // RJ_chave
    QString number; // RJ_numBpe
    QString cst;
    QString agency;
    QString clerk;
    QString saleCode;   // RJ_codigoVenda
    QString cancelMark; // RJ_codigoAnulacao
    QDate date;
    QString time;
    BpeMovementAmounts amounts {};
    std::array<QString, 3> paymentForms; // RJ_formaPagto0..2, as stored
    bool operator==(const BpeMovement&) const = default;

    Currency amount(BpeMovementAmount a) const { return amounts[size_t(a)]; }
    // "C" as the operation or as the cancellation mark.
    bool cancellation() const;
    // The operations "M" and "N", which the printed report leaves out.
    bool leftOutOfReport() const;
};

// The company's movements whose sale date lies from `from` to `to`, of one operation code ("V" or
// "C") or of all when operation is empty, by date and time of sale.
QList<BpeMovement> ReadBpeMovements(
    Connection& connection, const QString& company, const QDate& from, const QDate& to, const QString& operation);

struct BpeClassTotals
{
    int count = 0;
    BpeMovementAmounts sums {};
    bool operator==(const BpeClassTotals&) const = default;
};

// Movements counted and summed as sales or as cancellations (and returns).
struct BpeMovementSummary
{
    BpeClassTotals sales;
    BpeClassTotals cancellations;
    bool operator==(const BpeMovementSummary&) const = default;

    void add(const BpeMovement& movement);
    // Both counts added, the cancellations' amounts subtracted from the sales'.
    BpeClassTotals net() const;
};

BpeMovementSummary SummariseBpeMovements(const QList<BpeMovement>& movements);

} // namespace integration
