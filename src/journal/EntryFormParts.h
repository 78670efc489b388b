#pragma once

#include <QDate>
#include <QLineEdit>
#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

class QComboBox;
class QFocusEvent;
class QHBoxLayout;
class QPushButton;
class QWidget;
class TCurrencyEdit;
class TDataEdit;
class TXStringGrid;

// Pieces shared by the journal entry forms.
namespace journal {

constexpr int kHistoryPart = 60;

template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The small button beside a field that opens its lookup; reached with the mouse only.
QPushButton* lookupButton(QWidget* parent, const char* name, const QString& hint);
// A button of the form's bar; Enter on it presses it.
QPushButton* actionButton(QWidget* parent, const char* name, const QString& caption, bool enabled);

// The bar "&Incluir", "&Fechar" (disabled until there is something to save), then "&Limpar" and
// "&Sair" at the right, as the entry forms show it.
QHBoxLayout* entryButtonBar(QWidget* parent,
                            QPushButton*& incluir,
                            QPushButton*& fechar,
                            QPushButton*& limpar,
                            QPushButton*& sair,
                            bool incluirEnabled);

// The company list and, when branches is given, the branch list beside it, reached with the mouse.
QHBoxLayout* companyBranchLists(QWidget* parent, QComboBox*& companies, QComboBox** branches);

struct GridColumn
{
    const char* title;
    int width;
};
// The grid "Lanca" of the journal forms: one title row, no fixed column, filled from code only.
TXStringGrid* entryGrid(QWidget* parent, std::initializer_list<GridColumn> columns, int rows, int minimumHeight);
// Sets up an existing grid as the lines grid of a journal form: read-only, whole rows selected, one
// title row with the columns' titles and widths, the amount column right-aligned.
void setUpLinesGrid(TXStringGrid* grid, std::initializer_list<GridColumn> columns, int rows, int amountColumn);
void setUpLinesGrid(TXStringGrid* grid, const QList<GridColumn>& columns, int rows, int amountColumn);
// The row of read-only totals "Valor a Débito:", "Valor a Crédito:" and "Diferença:", creating the
// three edits (ValDeb, ValCre, ValDif) as children of parent.
QHBoxLayout*
documentTotalsRow(QWidget* parent, TCurrencyEdit*& debits, TCurrencyEdit*& credits, TCurrencyEdit*& difference);
// Empties every data cell (texts and attached objects) and returns the grid to its first row count.
void clearEntryGrid(TXStringGrid* grid, int rows);

// The history lines tell the form when the user enters and leaves them, after the edit's own focus
// handling, so that the caret the form places is not replaced by a selection.
class HistoryEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    std::function<void()> onEnter;
    std::function<void()> onExit;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// The three history lines as one text: the first two padded or cut to 60 characters, then the third.
QString historyOfFields(const QLineEdit* a, const QLineEdit* b, const QLineEdit* c);
// The three lines of a history text, each without surrounding blanks.
void splitHistoryInto(const QString& history, QLineEdit* a, QLineEdit* b, QLineEdit* c);
// The date a date field holds, or nothing while it is blank or not a date.
std::optional<QDate> typedDate(const TDataEdit* field);
// Selects the text up to its last non-blank character, with the caret after it: typing replaces
// the text, an arrow key keeps it.
void selectUpToTextEnd(QLineEdit* edit);

} // namespace journal
