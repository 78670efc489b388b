#include "registers/QueryGrid.h"

#include "controls/EditCommon.h"

#include <QAbstractItemDelegate>
#include <QPainter>

namespace registers {

TitleHeader::TitleHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
}

void TitleHeader::setOrderedSection(int section)
{
    m_ordered = section;
    viewport()->update();
}

QColor TitleHeader::sectionColor(int section) const
{
    return section == m_ordered ? TitleColorOrdered : TitleColorAtRest;
}

void TitleHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    painter->fillRect(rect, sectionColor(logicalIndex));
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->setPen(palette().color(QPalette::ButtonText));
    const QString title =
        model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
    painter->drawText(rect.adjusted(4, 0, -4, 0), Qt::AlignCenter, title);
    painter->restore();
}

LookupModel::LookupModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void LookupModel::setColumns(QList<LookupColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

void LookupModel::setRows(QList<LookupRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int LookupModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int LookupModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant LookupModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const LookupColumn& column = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole: {
        if (column.field.isEmpty())
            return {};
        const QString text = m_rows[index.row()].value(column.field);
        if (column.date)
            return controls::formatDate(QDate::fromString(text, Qt::ISODate), controls::displayDatePattern());
        return text;
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment);
    case Qt::BackgroundRole:
        return LookupGridColor;
    default:
        return {};
    }
}

QVariant LookupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    return {};
}

LookupStatement orderedStatement(LookupStatement statement, const QStringList& orderClauses, int column)
{
    if (column >= 0 && column < orderClauses.size() && !orderClauses[column].isEmpty())
        statement.sql += QStringLiteral(" ORDER BY ") + orderClauses[column];
    return statement;
}

QueryGrid::QueryGrid(QWidget* parent)
    : QTableView(parent)
    , m_model(new LookupModel(this))
    , m_titles(new TitleHeader(this))
{
    setHorizontalHeader(m_titles);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
}

void QueryGrid::setColumns(QList<LookupColumn> columns)
{
    m_model->setColumns(std::move(columns));
    for (int i = 0; i < m_model->columns().size(); ++i)
        setColumnWidth(i, m_model->columns()[i].width);
}

void QueryGrid::setCellDrawing(int column, QAbstractItemDelegate* delegate)
{
    if (delegate && !delegate->parent())
        delegate->setParent(this);
    setItemDelegateForColumn(column, delegate);
}

void QueryGrid::SortGridByTitle(int column)
{
    m_titles->setOrderedSection(-1);
    m_model->setRows({});
    if (m_rowsInOrder)
        m_model->setRows(m_rowsInOrder(column));
    if (!m_model->rows().isEmpty())
        selectRow(0);
    viewport()->update();
    m_titles->setOrderedSection(column);
    emit listed(column);
}

LookupRow QueryGrid::currentRow() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || current.row() >= m_model->rows().size())
        return {};
    return m_model->rows()[current.row()];
}

} // namespace registers
