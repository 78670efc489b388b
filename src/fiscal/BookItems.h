#pragma once

#include "platform/Connection.h"
#include "platform/Currency.h"

#include <QList>
#include <QString>

#include <stdexcept>

// The items of a fiscal-book document, shared by the entries and the exits book.
namespace fiscal {

// An item, with the tax situation it was added or loaded with.
struct BookItem
{
    int situation = -1;  // X_CST, one digit; -1: none chosen
    QString code;        // X_COD
    Currency quantity;   // X_QTD, three decimals
    Currency unitPrice;  // X_UNI
    Currency total;      // X_VAL
    Currency discount;   // X_DES
    Currency icmsBase;   // X_BIC
    Currency icmsStBase; // X_BIS
    Currency ipi;        // X_IPI
    Currency icmsRate;   // X_ICM
    QString description; // X_ITE, exits book only
    bool operator==(const BookItem&) const = default;
};

// Thrown before anything is written when an item has no tax situation.
class MissingItemSituation : public std::invalid_argument
{
public:
    explicit MissingItemSituation(int sequence);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};
void CheckItemSituations(const QList<BookItem>& items);

// Quantity times unit price, to the cent (halves away from zero).
Currency ItemTotal(Currency quantity, Currency unitPrice);

// X_SEQ (the position from 1) to X_ICM of an item, as bound values in the tables' order.
QVariantList BookItemValues(const BookItem& item, int sequence);
// An item row of either book.
BookItem ReadBookItem(const Query& q);

// The reduced ICMS base (E_REB / S_REB) and the six IPI columns that both books' headers carry, in
// the tables' order: amounts to the cent, the rate with its four decimals.
template <typename Document> QVariantList ReductionAndIpiValues(const Document& d)
{
    return {sqlMoney(d.icmsBaseReduction),
            sqlMoney(d.ipiBase),
            sqlMoney(d.ipiRate, 4),
            sqlMoney(d.ipiAmount),
            sqlMoney(d.ipiExempt),
            sqlMoney(d.ipiOther),
            sqlMoney(d.ipiBaseReduction)};
}
template <typename Document> void ReadReductionAndIpi(const Query& q, const QString& reductionColumn, Document& d)
{
    d.icmsBaseReduction = q.money(reductionColumn);
    d.ipiBase = q.money(QStringLiteral("I_BDC"));
    d.ipiRate = q.money(QStringLiteral("I_ALI"));
    d.ipiAmount = q.money(QStringLiteral("I_IMC"));
    d.ipiExempt = q.money(QStringLiteral("I_ION"));
    d.ipiOther = q.money(QStringLiteral("I_OUT"));
    d.ipiBaseReduction = q.money(QStringLiteral("I_REB"));
}

} // namespace fiscal
