/*
 * Checks, prices and converts the item rows shared by both books. CheckItemSituations guards a
 * list before it is written, BookItemValues turns an item into bound values, and ReadBookItem
 * builds one back from a row. An item read without a situation therefore fails the check when it
 * is saved again.
 */
#include "fiscal/BookItems.h"

namespace fiscal {

MissingItemSituation::MissingItemSituation(int sequence)
    : std::invalid_argument("item without tax situation")
    , m_message(QStringLiteral("Informe a Situação Tributária do item %1.").arg(sequence))
{
}

void CheckItemSituations(const QList<BookItem>& items)
{
    // Stops at the first item outside 0 to 9, the -1 default included; index 2 is reported as item
    // 3. An empty list passes.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).situation < 0 || items.at(i).situation > 9)
            throw MissingItemSituation(static_cast<int>(i + 1));
    }
}

Currency ItemTotal(Currency quantity, Currency unitPrice)
{
    // Two raws of four decimals multiply to eight, so dividing by 1,000,000 leaves cents. For 2.5
    // x 3.33, 25000 x 33300 = 832,500,000; adding 500,000 and dividing gives 833, or 8.33.
    // Division truncates toward zero, so a negative product subtracts the half instead.
    const __int128 product = static_cast<__int128>(quantity.raw()) * unitPrice.raw();
    const __int128 perCent = 10000LL * 100;
    const __int128 half = perCent / 2;
    const __int128 cents = product >= 0 ? (product + half) / perCent : (product - half) / perCent;
    return Currency::fromCents(static_cast<std::int64_t>(cents));
}

QVariantList BookItemValues(const BookItem& item, int sequence)
{
    // Item amounts are kept with two decimals, quantities with three.
    return {sequence,
            item.situation,
            item.code,
            sqlMoney(item.quantity, 3),
            sqlMoney(item.unitPrice),
            sqlMoney(item.total),
            sqlMoney(item.discount),
            sqlMoney(item.icmsBase),
            sqlMoney(item.icmsStBase),
            sqlMoney(item.ipi),
            sqlMoney(item.icmsRate)};
}

BookItem ReadBookItem(const Query& q)
{
    BookItem item;
    // NULL becomes -1, because 0 is a valid situation.
    item.situation =
        q.value(QStringLiteral("X_CST")).isNull() ? -1 : static_cast<int>(q.integer(QStringLiteral("X_CST")));
    item.code = q.text(QStringLiteral("X_COD"));
    item.quantity = q.money(QStringLiteral("X_QTD"));
    item.unitPrice = q.money(QStringLiteral("X_UNI"));
    item.total = q.money(QStringLiteral("X_VAL"));
    item.discount = q.money(QStringLiteral("X_DES"));
    item.icmsBase = q.money(QStringLiteral("X_BIC"));
    item.icmsStBase = q.money(QStringLiteral("X_BIS"));
    item.ipi = q.money(QStringLiteral("X_IPI"));
    item.icmsRate = q.money(QStringLiteral("X_ICM"));
    // The column is looked up first, since only one book's rows carry it.
    if (q.indexOf(QStringLiteral("X_ITE")) >= 0)
        item.description = q.text(QStringLiteral("X_ITE"));
    return item;
}

} // namespace fiscal
