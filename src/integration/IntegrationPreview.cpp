/*
 * Sums the posted rows of a preview into debit, credit and difference totals, and converts amounts
 * to and from the text of a grid cell.
 */
#include "integration/IntegrationPreview.h"

#include "frame/Generic.h"

namespace integration {

PreviewTotals TotalsOfRows(const QList<PreviewRow>& rows, DifferenceSign sign)
{
    PreviewTotals totals;
    for (const PreviewRow& row : rows) {
        if (!row.posted())
            continue;
        (row.side == QLatin1String("D") ? totals.deb : totals.cre) += row.amount;
    }
    totals.dif = totals.deb - totals.cre;
    if (sign == DifferenceSign::Absolute && totals.dif.isNegative())
        totals.dif = -totals.dif;
    return totals;
}

QString AmountCellText(Currency amount)
{
    return FormatMoneyPlain(amount, 0);
}

std::optional<Currency> ReadAmountCell(const QString& text)
{
    Currency amount;
    // Commas go before the cut, so they do not count towards the 12 characters: "1,234.50" is read
    // as 1234.50.
    if (!Currency::fromText(QString(text).remove(QLatin1Char(',')).trimmed().left(12), amount))
        return std::nullopt;
    return amount;
}

} // namespace integration
