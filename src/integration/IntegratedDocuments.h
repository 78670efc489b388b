#pragma once

#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

class Connection;

// The payable instalments of the payables module as they feed the payables integration: the
// supplier's accounting account, the values retained from or added to each instalment spread over
// fixed columns by kind, the advance, the net value and the totals. Reads only; every typed filter
// reaches SQL as a bound parameter.
namespace integration {

// Which date of the instalment the period filters: D_EMI, D_DIG or D_VEN.
enum class InstalmentDate { Issue, Entry, Due };

struct IntegratedDocumentsFilter
{
    QString company;
    InstalmentDate dateColumn = InstalmentDate::Entry;
    QDate from; // invalid: no bound
    QDate to;
    // Supplier codes as the edits hold them; blank or "-" is no bound.
    QString supplierFrom;
    QString supplierTo;
    QString documentType;              // D_HIS; empty: any
    std::optional<int> postingForm;    // H_FOR of the type, 0 to 3; nothing: any
    bool leaveOutAdvanceTypes = false; // only types whose H_ANTECIPA is "N"
    bool leaveOutWithAdvance = false;  // instalments with an advance above zero left out
    QDate paidFrom;                    // invalid: no bound; unpaid instalments always pass
    QDate paidTo;
    // The supplier's account, compared as text; with accountFrom typed, an empty accountTo lets
    // nothing through.
    QString accountFrom;
    QString accountTo;
    // The plan whose registration of a kind of value wins when its code is registered under several.
    QString plan;
};

struct PayableInstalment
{
    QString supplier; // D_FOR
    QString supplierName;
    QString document;
    QString type; // D_HIS
    QDate issued;
    QDate entered;
    QDate due;
    QDate paid;
    int instalment = 0;
    Currency value;    // D_VAL
    Currency interest; // D_JUR
    Currency discount; // D_DSC
    Currency advance;  // D_MUL
    Currency net() const { return value + interest - discount - advance; }
    bool operator==(const PayableInstalment&) const = default;
};

// The value columns of the report, in their order: "DESC", "ACRESC", "IRRF", "INSS",
// "CSL/IR/PIS/COFINS", "ISS".
enum class ValueColumn { Discount, Addition, Irrf, Inss, Contributions, Iss };
inline constexpr int kValueColumnCount = 6;
// The column of a kind of value (V_NAT); nothing for the kinds printed nowhere.
std::optional<ValueColumn> ValueColumnOfKind(int kind);

// What a value column shows for one instalment: the account and the value of the last value of its
// kinds (blank when it has none); the column's total adds every one of them.
struct ValueCell
{
    bool filled = false;
    QString account; // V_CON
    Currency value;  // O_VLR
    bool operator==(const ValueCell&) const = default;
};

struct IntegratedDocumentLine
{
    PayableInstalment instalment;
    QString supplierAccount; // FA_CCO of the supplier's first association, empty when none
    std::array<ValueCell, kValueColumnCount> values {};
    std::array<Currency, kValueColumnCount> valueSums {}; // every value of the column's kinds
    bool operator==(const IntegratedDocumentLine&) const = default;
};

// The nine totals of the summary line.
struct IntegratedDocumentsTotals
{
    Currency value;
    std::array<Currency, kValueColumnCount> values {};
    Currency advance;
    Currency net;
    bool operator==(const IntegratedDocumentsTotals&) const = default;
};

struct IntegratedDocuments
{
    QList<IntegratedDocumentLine> lines; // ordered by supplier, document and instalment
    IntegratedDocumentsTotals totals;
};

// Whether an instalment is printed: the payment range, the advance and the account range.
bool InstalmentSelected(const IntegratedDocumentsFilter& filter,
                        const PayableInstalment& instalment,
                        const QString& supplierAccount);

// The instalments of the company that the filter selects, with their values and the totals.
IntegratedDocuments ReadIntegratedDocuments(Connection& connection, const IntegratedDocumentsFilter& filter);

} // namespace integration
