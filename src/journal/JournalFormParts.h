#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class QHBoxLayout;
class QWidget;
class TCurrencyEdit;
class TDataEdit;
class TXStringGrid;

// Pieces that the journal forms build alike.
namespace journal {

// The date typed into a document's date field, or nothing while it is blank or not a date.
std::optional<QDate> typedDocumentDate(const TDataEdit* edit);

// The row of read-only totals "Valor a Débito:", "Valor a Crédito:" and "Diferença:", creating the
// three edits (ValDeb, ValCre, ValDif) as children of parent.
QHBoxLayout*
documentTotalsRow(QWidget* parent, TCurrencyEdit*& debits, TCurrencyEdit*& credits, TCurrencyEdit*& difference);

struct GridColumn
{
    const char* title;
    int width;
};
// The lines grid of a journal form: read-only, whole rows selected, one title row with the
// columns' titles and widths, the amount column right-aligned.
void setUpLinesGrid(TXStringGrid* grid, const QList<GridColumn>& columns, int rows, int amountColumn);

} // namespace journal
