#pragma once

#include "registers/LookupQueries.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHeaderView>
#include <QList>
#include <QTableView>

#include <functional>

class QAbstractItemDelegate;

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

// A statement with the order clause of one column: " ORDER BY " and the column's clause, or the
// statement as it is for a column without one (or outside the list). The clauses are fixed by the
// form, never typed.
LookupStatement orderedStatement(LookupStatement statement, const QStringList& orderClauses, int column);

// A read-only grid over a query whose titles sort it: a click on a title puts every title in the
// colour at rest, lists the rows again in the order of that column and gives its title the ordered
// colour. Cells are drawn from the row's fields, or by a delegate the form sets on a column.
class QueryGrid : public QTableView
{
    Q_OBJECT

public:
    explicit QueryGrid(QWidget* parent = nullptr);

    // The rows of the grid's query in the order one column stands for.
    using RowsInOrder = std::function<QList<LookupRow>(int column)>;

    void setColumns(QList<LookupColumn> columns);
    void setRowsInOrder(RowsInOrder rows) { m_rowsInOrder = std::move(rows); }
    // Draws a column's cells (the grid does not own the delegate's lifetime beyond its own).
    void setCellDrawing(int column, QAbstractItemDelegate* delegate);

    // The title click: lists again and marks the column; the first row becomes current.
    void SortGridByTitle(int column);

    LookupModel* rows() const { return m_model; }
    TitleHeader* titles() const { return m_titles; }
    // The current row; an empty row when the grid has none.
    LookupRow currentRow() const;

signals:
    // After each listing, with the column that ordered it.
    void listed(int column);

private:
    LookupModel* m_model;
    TitleHeader* m_titles;
    RowsInOrder m_rowsInOrder;
};

} // namespace registers
