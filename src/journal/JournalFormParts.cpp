#include "journal/JournalFormParts.h"

#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/EditCommon.h"
#include "controls/XStringGrid.h"

#include <QHBoxLayout>
#include <QLabel>

namespace journal {

std::optional<QDate> typedDocumentDate(const TDataEdit* edit)
{
    QDate date;
    if (controls::trimBlanks(QString(edit->text()).remove(QLatin1Char('/'))).isEmpty() ||
        !controls::readDate(edit->text(), controls::displayDatePattern(), controls::today().year(), date))
        return std::nullopt;
    return date;
}

QHBoxLayout*
documentTotalsRow(QWidget* parent, TCurrencyEdit*& debits, TCurrencyEdit*& credits, TCurrencyEdit*& difference)
{
    const auto total = [parent](const char* name) {
        auto* e = new TCurrencyEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return e;
    };
    debits = total("ValDeb");
    credits = total("ValCre");
    difference = total("ValDif");
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Valor a Débito:"), parent));
    row->addWidget(debits);
    row->addWidget(new QLabel(QStringLiteral("Valor a Crédito:"), parent));
    row->addWidget(credits);
    row->addWidget(new QLabel(QStringLiteral("Diferença:"), parent));
    row->addWidget(difference);
    return row;
}

void setUpLinesGrid(TXStringGrid* grid, const QList<GridColumn>& columns, int rows, int amountColumn)
{
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setEditing(false);
    grid->setFixedCols(0);
    grid->setFixedRows(1);
    grid->setColumnCount(static_cast<int>(columns.size()));
    grid->setRowCount(rows);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int col = 0; col < columns.size(); ++col) {
        grid->setCell(col, 0, QString::fromUtf8(columns[col].title));
        grid->setColumnWidth(col, columns[col].width);
    }
    grid->columns()->items(amountColumn)->setAlignment(Qt::AlignRight);
}

} // namespace journal
