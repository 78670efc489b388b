#include "journal/EntryFormParts.h"

#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/XStringGrid.h"
#include "frame/Generic.h"
#include "registers/FormBehaviour.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace journal {

QPushButton* lookupButton(QWidget* parent, const char* name, const QString& hint)
{
    auto* b = named(new QPushButton(QStringLiteral("..."), parent), name);
    b->setToolTip(hint);
    b->setFixedWidth(28);
    // Reached with the mouse; Enter goes from field to field.
    registers::MakeSpeedButton(b);
    return b;
}

QPushButton* actionButton(QWidget* parent, const char* name, const QString& caption, bool enabled)
{
    auto* b = named(new QPushButton(caption, parent), name);
    b->setEnabled(enabled);
    // Enter on the focused button presses it, so a document is typed and saved from the keyboard.
    b->setAutoDefault(true);
    return b;
}

QHBoxLayout* entryButtonBar(QWidget* parent,
                            QPushButton*& incluir,
                            QPushButton*& fechar,
                            QPushButton*& limpar,
                            QPushButton*& sair,
                            bool incluirEnabled)
{
    incluir = actionButton(parent, "Incluir", QStringLiteral("&Incluir"), incluirEnabled);
    fechar = actionButton(parent, "Fechar", QStringLiteral("&Fechar"), false);
    limpar = actionButton(parent, "Limpar", QStringLiteral("&Limpar"), true);
    sair = actionButton(parent, "Sair", QStringLiteral("&Sair"), true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(incluir);
    buttons->addWidget(fechar);
    buttons->addStretch();
    buttons->addWidget(limpar);
    buttons->addWidget(sair);
    return buttons;
}

QHBoxLayout* companyBranchLists(QWidget* parent, QComboBox*& companies, QComboBox** branches)
{
    auto* lists = new QHBoxLayout;
    companies = named(new QComboBox(parent), "todas_as_empresas");
    companies->setFocusPolicy(Qt::ClickFocus);
    lists->addWidget(companies, 2);
    if (branches) {
        *branches = named(new QComboBox(parent), "todas_as_filiais");
        (*branches)->setFocusPolicy(Qt::ClickFocus);
        lists->addWidget(*branches, 1);
    }
    return lists;
}

namespace {

void setUpGrid(TXStringGrid* grid, const QList<GridColumn>& columns, int rows)
{
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setEditing(false);
    grid->setFixedCols(0);
    grid->setFixedRows(1);
    grid->setColumnCount(static_cast<int>(columns.size()));
    grid->setRowCount(rows);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    int col = 0;
    for (const GridColumn& c : columns) {
        grid->setCell(col, 0, QString::fromUtf8(c.title));
        grid->setColumnWidth(col, c.width);
        ++col;
    }
}

} // namespace

TXStringGrid* entryGrid(QWidget* parent, std::initializer_list<GridColumn> columns, int rows, int minimumHeight)
{
    auto* grid = named(new TXStringGrid(parent), "Lanca");
    setUpGrid(grid, columns, rows);
    grid->setMinimumHeight(minimumHeight);
    return grid;
}

void setUpLinesGrid(TXStringGrid* grid, std::initializer_list<GridColumn> columns, int rows, int amountColumn)
{
    setUpLinesGrid(grid, QList<GridColumn>(columns), rows, amountColumn);
}

void setUpLinesGrid(TXStringGrid* grid, const QList<GridColumn>& columns, int rows, int amountColumn)
{
    setUpGrid(grid, columns, rows);
    grid->columns()->items(amountColumn)->setAlignment(Qt::AlignRight);
}

QHBoxLayout*
documentTotalsRow(QWidget* parent, TCurrencyEdit*& debits, TCurrencyEdit*& credits, TCurrencyEdit*& difference)
{
    const auto total = [parent](const char* name) {
        auto* e = named(new TCurrencyEdit(parent), name);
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

void clearEntryGrid(TXStringGrid* grid, int rows)
{
    // The rows that go are dropped before the blanking, which then touches only the rows that stay.
    if (rows < grid->rowCount())
        grid->setRowCount(std::max(rows, grid->fixedRows()));
    {
        const TXStringGridCellBatch batch(grid);
        for (int row = grid->fixedRows(); row < grid->rowCount(); ++row) {
            for (int col = 0; col < grid->columnCount(); ++col) {
                grid->setCell(col, row, QString());
                grid->setCellObject(col, row, QVariant());
            }
        }
    }
    grid->setRowCount(rows);
}

void HistoryEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (onEnter && event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        onEnter();
}

void HistoryEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (onExit && event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        onExit();
}

QString historyOfFields(const QLineEdit* a, const QLineEdit* b, const QLineEdit* c)
{
    return PadRightCut(a->text(), kHistoryPart) + PadRightCut(b->text(), kHistoryPart) + c->text();
}

void splitHistoryInto(const QString& history, QLineEdit* a, QLineEdit* b, QLineEdit* c)
{
    a->setText(history.mid(0, kHistoryPart).trimmed());
    b->setText(history.mid(kHistoryPart, kHistoryPart).trimmed());
    c->setText(history.mid(2 * kHistoryPart, kHistoryPart).trimmed());
}

std::optional<QDate> typedDate(const TDataEdit* field)
{
    QDate date;
    if (controls::trimBlanks(QString(field->text()).remove(QLatin1Char('/'))).isEmpty() ||
        !controls::readDate(field->text(), controls::displayDatePattern(), controls::today().year(), date))
        return std::nullopt;
    return date;
}

void selectUpToTextEnd(QLineEdit* edit)
{
    const QString text = edit->text();
    int end = static_cast<int>(text.size());
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    edit->setSelection(0, end);
}

} // namespace journal
