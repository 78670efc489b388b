#pragma once

#include "registers/LookupAnswers.h"
#include "registers/LookupQueries.h"
#include "registers/QueryGrid.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QPushButton;
class QVBoxLayout;

namespace registers {

// What every lookup form shares: a read-only grid on one query whose titles sort it, "&Retorna"
// and "&Ok" (a double click on the grid is "&Ok"), and the answer to the opener for the letter in
// LookupOrigin. Each lookup gives its columns, its statement and its filters.
class TLookup : public QDialog
{
    Q_OBJECT

public:
    QueryGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn2 = nullptr; // "&Retorna"
    QPushButton* BitBtn1 = nullptr; // "&Ok"

    // Binds the query and lists in the default column's order.
    virtual void FormActivate();
    // SortGridByTitle: lists again in the order the column stands for and marks its title.
    void DBGrid1TitleClick(int column);
    void BitBtn1Click();
    void BitBtn2Click();

    LookupModel* model() const { return DBGrid1->rows(); }
    TitleHeader* titles() const { return DBGrid1->titles(); }
    // The current row of the grid; an empty row when the grid has none.
    LookupRow currentRow() const;

protected:
    TLookup(const QString& className, const QString& caption, QWidget* parent);

    // The statement for an ordering column, with the form's filters.
    virtual LookupStatement statement(int column) const = 0;

    void setColumns(QList<LookupColumn> columns, int defaultColumn, const QString& okField);
    // The letter an answer is looked up by (the lookups that read no letter answer "").
    virtual QString answerLetter() const;
    // Whether "&Ok" closes the query (the client lookup keeps its rows).
    bool m_closeQueryOnOk = true;
    // A group above the grid for the filter fields (created on first use).
    QGroupBox* filterGroup(const QString& title);
    // Called after each listing, for forms that draw cells from session values.
    virtual void listed() { }

    void showEvent(QShowEvent* event) override;
    // Esc is "&Retorna".
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_className;
    QVBoxLayout* m_layout = nullptr;
    QGroupBox* m_filters = nullptr;
    int m_defaultColumn = 0;
    QString m_okField;
    bool m_activated = false;
};

} // namespace registers
