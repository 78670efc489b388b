#pragma once

#include "registers/LookupAnswers.h"
#include "registers/LookupQueries.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDialog>
#include <QHeaderView>
#include <QTableView>

#include <functional>

class QGroupBox;
class QPushButton;
class QVBoxLayout;

namespace registers {

// Title colours of the grids whose titles sort them: every title at rest, and the title of the
// column that gave the current order.
inline const QColor TitleColorAtRest {0xE7, 0xE3, 0xE8};
inline const QColor TitleColorOrdered {0xC1, 0xC6, 0xEE};
// The background of every lookup grid.
inline const QColor LookupGridColor {0xFF, 0xFF, 0xD2};

// Grid titles painted in the two title colours.
class TitleHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit TitleHeader(QWidget* parent = nullptr);

    // The column whose title shows the ordered colour (-1: none).
    void setOrderedSection(int section);
    int orderedSection() const { return m_ordered; }
    QColor sectionColor(int section) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int m_ordered = -1;
};

struct LookupColumn
{
    QString title;
    QString field; // empty: the column is drawn by the form
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int width = 100;
    bool date = false; // shown in the display date pattern
};

// The rows of a lookup as a read-only table.
class LookupModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit LookupModel(QObject* parent = nullptr);

    void setColumns(QList<LookupColumn> columns);
    void setRows(QList<LookupRow> rows);
    const QList<LookupRow>& rows() const { return m_rows; }
    const QList<LookupColumn>& columns() const { return m_columns; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<LookupColumn> m_columns;
    QList<LookupRow> m_rows;
};

// What every lookup form shares: a read-only grid on one query whose titles sort it, "&Retorna"
// and "&Ok" (a double click on the grid is "&Ok"), and the answer to the opener for the letter in
// LookupOrigin. Each lookup gives its columns, its statement and its filters.
class TLookup : public QDialog
{
    Q_OBJECT

public:
    QTableView* DBGrid1 = nullptr;
    QPushButton* BitBtn2 = nullptr; // "&Retorna"
    QPushButton* BitBtn1 = nullptr; // "&Ok"

    // Binds the query and lists in the default column's order.
    virtual void FormActivate();
    // SortGridByTitle: lists again in the order the column stands for and marks its title.
    void DBGrid1TitleClick(int column);
    void BitBtn1Click();
    void BitBtn2Click();

    LookupModel* model() const { return m_model; }
    TitleHeader* titles() const { return m_titles; }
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
    LookupModel* m_model = nullptr;
    TitleHeader* m_titles = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QGroupBox* m_filters = nullptr;
    int m_defaultColumn = 0;
    QString m_okField;
    bool m_activated = false;
};

} // namespace registers
