#include "controls/XStringGrid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Routes every cell's painting through the grid and never makes Qt's own in-place editor.
class XStringGridDelegate : public QStyledItemDelegate
{
public:
    explicit XStringGridDelegate(TXStringGrid* grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_grid->drawCell(
            painter, index.column(), index.row(), option.rect, m_grid->drawStateOf(index.column(), index.row()));
    }

    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }

private:
    TXStringGrid* m_grid;
};

constexpr int ObjectRole = Qt::UserRole + 1;

// A strip laid over the viewport that paints the fixed cells where a string grid keeps them: the
// fixed rows at the top (their data columns following the horizontal scroll) or the fixed columns
// at the left (their data rows following the vertical scroll). The scrolled cells pass beneath it.
class FixedCellsPane : public QWidget
{
public:
    enum class Kind { Rows, Cols };

    FixedCellsPane(TXStringGrid* grid, Kind kind)
        : QWidget(grid)
        , m_grid(grid)
        , m_kind(kind)
    {
        setObjectName(kind == Kind::Rows ? QStringLiteral("fixedRowsPane") : QStringLiteral("fixedColsPane"));
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QWidget* viewport = m_grid->viewport();
        painter.fillRect(rect(), viewport->palette().color(viewport->backgroundRole()));
        const QHeaderView* rows = m_grid->verticalHeader();
        const QHeaderView* cols = m_grid->horizontalHeader();
        const int fixedRows = std::min(m_grid->fixedRows(), m_grid->rowCount());
        const int fixedCols = std::min(m_grid->fixedCols(), m_grid->columnCount());
        const int fixedWidth = m_grid->fixedColsWidth();

        const auto paintCell = [&](int col, int row, const QRect& rect, const QRect& clip) {
            if (rect.isEmpty() || !clip.intersects(rect))
                return;
            painter.save();
            painter.setClipRect(clip.intersected(rect));
            m_grid->drawCell(&painter, col, row, rect, m_grid->drawStateOf(col, row));
            painter.restore();
        };

        if (m_kind == Kind::Rows) {
            for (int row = 0; row < fixedRows; ++row) {
                if (m_grid->isRowHidden(row))
                    continue;
                const int y = rows->sectionPosition(row);
                const int h = m_grid->rowHeight(row);
                // The data columns scroll sideways under the fixed ones.
                const QRect scrolling(fixedWidth, 0, width() - fixedWidth, height());
                for (int col = fixedCols; col < m_grid->columnCount(); ++col) {
                    if (m_grid->isColumnHidden(col))
                        continue;
                    paintCell(col,
                              row,
                              QRect(m_grid->columnViewportPosition(col), y, m_grid->columnWidth(col), h),
                              scrolling);
                }
                for (int col = 0; col < fixedCols; ++col) {
                    if (!m_grid->isColumnHidden(col))
                        paintCell(col, row, QRect(cols->sectionPosition(col), y, m_grid->columnWidth(col), h), rect());
                }
            }
            return;
        }

        // The pane starts below the fixed rows; the data rows follow the vertical scroll.
        const int top = m_grid->fixedRowsHeight();
        int first = m_grid->rowAt(top);
        int last = m_grid->rowAt(top + height() - 1);
        if (first < 0)
            return;
        if (last < 0)
            last = m_grid->rowCount() - 1;
        for (int row = std::max(first, fixedRows); row <= last; ++row) {
            if (m_grid->isRowHidden(row))
                continue;
            const int y = m_grid->rowViewportPosition(row) - top;
            for (int col = 0; col < fixedCols; ++col) {
                if (!m_grid->isColumnHidden(col))
                    paintCell(col,
                              row,
                              QRect(cols->sectionPosition(col), y, m_grid->columnWidth(col), m_grid->rowHeight(row)),
                              rect());
            }
        }
    }

    // The strip shows cells but takes no part in choosing them.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    // The wheel over the titles scrolls the data as it does over the cells.
    void wheelEvent(QWheelEvent* event) override { QCoreApplication::sendEvent(m_grid->viewport(), event); }

private:
    TXStringGrid* m_grid;
    Kind m_kind;
};

} // namespace

// ---- TCellEditor ----

TCellEditor::TCellEditor(QObject* parent)
    : QObject(parent)
{
}

TCellEditor::~TCellEditor()
{
    if (!m_grid)
        return;
    TXStringColumns* columns = m_grid->columns();
    for (int i = 0; columns && i < columns->count(); ++i) {
        if (columns->items(i)->m_editor == this)
            columns->items(i)->m_editor = nullptr;
    }
    if (m_grid->activeEditor() == this)
        m_grid->clearActiveEditor();
}

void TCellEditor::attach(TXStringGrid* grid)
{
    if (m_grid && m_grid != grid)
        throw ECellEditorError(QStringLiteral("%1 is allready assigned to %2").arg(objectName(), m_grid->objectName()));
    m_grid = grid;
    ++m_attachCount;
}

void TCellEditor::detach()
{
    if (m_attachCount > 0 && --m_attachCount == 0)
        m_grid = nullptr;
}

void TCellEditor::setCellText(const QString& text)
{
    if (m_grid && m_grid->editCol() >= 0 && m_grid->editRow() >= 0)
        m_grid->setCell(m_grid->editCol(), m_grid->editRow(), text);
}

// ---- TMetaCellEditor ----

TMetaCellEditor::TMetaCellEditor(QObject* parent)
    : TCellEditor(parent)
{
}

TMetaCellEditor::~TMetaCellEditor()
{
    delete m_control.data();
}

void TMetaCellEditor::loaded()
{
    const QString error = QStringLiteral("Cell Editor not of type TCellEditor");
    QWidget* made = nullptr;
    try {
        made = createControl();
    } catch (...) {
        throw ECellEditorError(error);
    }
    if (!made)
        throw ECellEditorError(error);
    m_control = made;
    if (auto* owner = qobject_cast<QWidget*>(parent()); owner && !m_control->parent())
        m_control->setParent(owner);
    m_control->hide();
}

void TMetaCellEditor::attach(TXStringGrid* grid)
{
    TCellEditor::attach(grid);
    if (m_control) {
        m_control->setParent(grid->viewport());
        m_control->hide();
    }
}

void TMetaCellEditor::draw(const QRect& rect)
{
    if (!m_control)
        return;
    m_control->setGeometry(rect);
    m_control->show();
    m_control->setFocus();
}

void TMetaCellEditor::hide()
{
    if (m_control)
        m_control->hide();
    if (grid())
        grid()->clearActiveEditor();
}

void TMetaCellEditor::gridWindowDestroyed()
{
    // The control must outlive the grid's viewport; it is freed with the editor.
    if (m_control) {
        m_control->hide();
        m_control->setParent(nullptr);
    }
}

// ---- TXStringColumnItem ----

TXStringColumnItem::TXStringColumnItem(TXStringColumns* collection, int index)
    : m_collection(collection)
    , m_index(index)
{
    TXStringGrid* g = collection->grid();
    m_headerColor = g->fixedColor();
    m_headerFont = g->font();
    m_headerFontColor = g->palette().color(QPalette::Text);
    m_color = g->color();
    m_font = g->font();
    m_fontColor = g->palette().color(QPalette::Text);
}

TXStringColumnItem::~TXStringColumnItem()
{
    if (m_editor)
        m_editor->detach();
}

TXStringGrid* TXStringColumnItem::grid() const
{
    return m_collection->grid();
}

void TXStringColumnItem::repaint() const
{
    grid()->refreshCells();
}

void TXStringColumnItem::assign(const TXStringColumnItem& other)
{
    m_headerColor = other.m_headerColor;
    m_headerFont = other.m_headerFont;
    m_headerFontColor = other.m_headerFontColor;
    m_color = other.m_color;
    m_font = other.m_font;
    m_fontColor = other.m_fontColor;
    m_alignment = other.m_alignment;
    m_headerAlignment = other.m_headerAlignment;
    setCaption(other.caption());
    // Editors belong to one grid; a copy starts without one.
    setEditor(nullptr);
    repaint();
}

void TXStringColumnItem::showEditor(int row)
{
    if (!m_editor)
        return;
    const QRect rect = grid()->cellRect(m_index, row);
    if (m_editorInheritsCellProps) {
        if (auto* meta = dynamic_cast<TMetaCellEditor*>(m_editor); meta && meta->control()) {
            QWidget* control = meta->control();
            QPalette palette = control->palette();
            palette.setColor(QPalette::Base, m_color);
            palette.setColor(QPalette::Window, m_color);
            palette.setColor(QPalette::Text, m_fontColor);
            control->setPalette(palette);
            control->setFont(m_font);
        }
    }
    if (!rect.isEmpty())
        m_editor->draw(rect);
}

void TXStringColumnItem::setHeaderColor(const QColor& color)
{
    m_headerColor = color;
    repaint();
}

void TXStringColumnItem::setHeaderFont(const QFont& font)
{
    m_headerFont = font;
    repaint();
}

void TXStringColumnItem::setHeaderFontColor(const QColor& color)
{
    m_headerFontColor = color;
    repaint();
}

void TXStringColumnItem::setHeaderAlignment(Qt::Alignment alignment)
{
    if (m_headerAlignment == alignment)
        return;
    m_headerAlignment = alignment;
    repaint();
}

QString TXStringColumnItem::caption() const
{
    return grid()->cell(m_index, 0);
}

void TXStringColumnItem::setCaption(const QString& caption)
{
    grid()->setCell(m_index, 0, caption);
}

void TXStringColumnItem::setColor(const QColor& color)
{
    m_color = color;
    repaint();
}

int TXStringColumnItem::width() const
{
    return grid()->columnWidth(m_index);
}

void TXStringColumnItem::setWidth(int width)
{
    grid()->setColumnWidth(m_index, width);
}

void TXStringColumnItem::setFont(const QFont& font)
{
    m_font = font;
    repaint();
}

void TXStringColumnItem::setFontColor(const QColor& color)
{
    m_fontColor = color;
    repaint();
}

void TXStringColumnItem::setAlignment(Qt::Alignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    repaint();
}

void TXStringColumnItem::setEditor(TCellEditor* editor)
{
    if (editor == m_editor)
        return;
    if (editor)
        editor->attach(grid());
    if (m_editor)
        m_editor->detach();
    m_editor = editor;
}

// ---- TXStringColumns ----

TXStringColumns::TXStringColumns(TXStringGrid* grid)
    : m_grid(grid)
{
}

TXStringColumns::~TXStringColumns() = default;

void TXStringColumns::insert(int first, int last)
{
    for (int i = first; i <= last; ++i)
        m_items.insert(m_items.begin() + i, std::make_unique<TXStringColumnItem>(this, i));
    renumber();
}

void TXStringColumns::remove(int first, int last)
{
    m_items.erase(m_items.begin() + first, m_items.begin() + last + 1);
    renumber();
}

void TXStringColumns::move(int from, int to)
{
    auto item = std::move(m_items[static_cast<size_t>(from)]);
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + to, std::move(item));
    renumber();
}

void TXStringColumns::renumber()
{
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->m_index = static_cast<int>(i);
}

// ---- TXStringGrid ----

TXStringGrid::TXStringGrid(QWidget* parent)
    : QTableWidget(parent)
    , m_columns(std::make_unique<TXStringColumns>(this))
{
    // First, as the view lays out its geometry from the settings below.
    m_fixedRowsPane = new FixedCellsPane(this, FixedCellsPane::Kind::Rows);
    m_fixedColsPane = new FixedCellsPane(this, FixedCellsPane::Kind::Cols);
    m_fixedColor = palette().color(QPalette::Button);
    m_color = palette().color(QPalette::Base);
    m_selectedColor = palette().color(QPalette::Highlight);
    m_selectedTextColor = palette().color(QPalette::HighlightedText);

    // Titles are ordinary cells of the fixed rows and columns, so Qt's headers stay hidden.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(64);
    verticalHeader()->setDefaultSectionSize(24);
    // Scrolled by pixels, so that the data passes beneath the fixed strips whatever the sizes of
    // their rows and columns; the arrows and the wheel still move by about one row.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(verticalHeader()->defaultSectionSize());
    horizontalScrollBar()->setSingleStep(horizontalHeader()->defaultSectionSize() / 2);

    setShowGrid(false);
    auto* delegate = new XStringGridDelegate(this);
    delegate->setObjectName(QStringLiteral("delegate"));
    setItemDelegate(delegate);

    // One column item per column, whoever changes the column count.
    connect(model(), &QAbstractItemModel::columnsInserted, this, [this](const QModelIndex&, int first, int last) {
        m_columns->insert(first, last);
    });
    connect(model(), &QAbstractItemModel::columnsRemoved, this, [this](const QModelIndex&, int first, int last) {
        m_columns->remove(first, last);
    });
    // The fixed strips follow every change of the cells and of their sizes.
    connect(model(), &QAbstractItemModel::dataChanged, this, [this] { refreshCells(); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { layoutFixedPanes(); });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this] { layoutFixedPanes(); });
    setColumnCount(5);
    setRowCount(5);
}

TXStringGrid::~TXStringGrid()
{
    for (int i = 0; i < m_columns->count(); ++i) {
        if (TCellEditor* editor = m_columns->items(i)->editor())
            editor->gridWindowDestroyed();
    }
    disconnect(model(), nullptr, this, nullptr);
    disconnect(horizontalHeader(), nullptr, this, nullptr);
    disconnect(verticalHeader(), nullptr, this, nullptr);
    m_activeEditor = nullptr;
    m_columns.reset();
}

QTableWidgetItem* TXStringGrid::ensureItem(int col, int row)
{
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, col, it);
    }
    return it;
}

QString TXStringGrid::cell(int col, int row) const
{
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void TXStringGrid::setCell(int col, int row, const QString& text)
{
    if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount())
        return;
    // A cell without its item already reads blank: blanking it needs no item (grids are blanked
    // whole, row after row, before each fill).
    if (text.isEmpty() && !item(row, col))
        return;
    ensureItem(col, row)->setText(text);
}

TXStringGridCellBatch::TXStringGridCellBatch(TXStringGrid* grid)
    : m_grid(grid)
    , m_outer(!grid->model()->blockSignals(true))
{
}

TXStringGridCellBatch::~TXStringGridCellBatch()
{
    if (!m_outer)
        return;
    QAbstractItemModel* model = m_grid->model();
    model->blockSignals(false);
    if (model->rowCount() > 0 && model->columnCount() > 0)
        emit model->dataChanged(model->index(0, 0), model->index(model->rowCount() - 1, model->columnCount() - 1));
}

QVariant TXStringGrid::cellObject(int col, int row) const
{
    const QTableWidgetItem* it = item(row, col);
    return it ? it->data(ObjectRole) : QVariant();
}

void TXStringGrid::setCellObject(int col, int row, const QVariant& object)
{
    if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount())
        return;
    if (!object.isValid() && !item(row, col))
        return;
    ensureItem(col, row)->setData(ObjectRole, object);
}

void TXStringGrid::setFixedRows(int rows)
{
    m_fixedRows = std::max(0, rows);
    layoutFixedPanes();
}

void TXStringGrid::setFixedCols(int cols)
{
    m_fixedCols = std::max(0, cols);
    layoutFixedPanes();
}

void TXStringGrid::setGridLineWidth(int width)
{
    m_gridLineWidth = std::max(0, width);
    refreshCells();
}

void TXStringGrid::setFixedColor(const QColor& color)
{
    m_fixedColor = color;
    refreshCells();
}

void TXStringGrid::setColor(const QColor& color)
{
    m_color = color;
    refreshCells();
}

void TXStringGrid::setFixedLineColor(const QColor& color)
{
    m_fixedLineColor = color;
    refreshCells();
}

void TXStringGrid::setGridLineColor(const QColor& color)
{
    m_gridLineColor = color;
    refreshCells();
}

void TXStringGrid::setSelectedColor(const QColor& color)
{
    m_selectedColor = color;
    refreshCells();
}

void TXStringGrid::setSelectedTextColor(const QColor& color)
{
    m_selectedTextColor = color;
    refreshCells();
}

void TXStringGrid::setMultiLine(bool on)
{
    m_multiLine = on;
    refreshCells();
}

void TXStringGrid::moveColumn(int from, int to)
{
    const int cols = columnCount();
    if (from == to || from < 0 || to < 0 || from >= cols || to >= cols)
        return;
    // The item goes first so that it keeps describing the same cells.
    m_columns->move(from, to);
    for (int row = 0; row < rowCount(); ++row) {
        std::vector<QTableWidgetItem*> cells;
        for (int col = 0; col < cols; ++col)
            cells.push_back(takeItem(row, col));
        QTableWidgetItem* moved = cells[static_cast<size_t>(from)];
        cells.erase(cells.begin() + from);
        cells.insert(cells.begin() + to, moved);
        for (int col = 0; col < cols; ++col)
            setItem(row, col, cells[static_cast<size_t>(col)]);
    }
    std::vector<int> widths;
    for (int col = 0; col < cols; ++col)
        widths.push_back(columnWidth(col));
    const int movedWidth = widths[static_cast<size_t>(from)];
    widths.erase(widths.begin() + from);
    widths.insert(widths.begin() + to, movedWidth);
    for (int col = 0; col < cols; ++col)
        setColumnWidth(col, widths[static_cast<size_t>(col)]);
}

QRect TXStringGrid::cellRect(int col, int row) const
{
    return visualRect(model()->index(row, col));
}

void TXStringGrid::showEditor(int col, int row)
{
    if (col < 0 || col >= m_columns->count())
        return;
    TXStringColumnItem* column = m_columns->items(col);
    if (!column->editor())
        return;
    if (OnDrawEditor)
        OnDrawEditor(this, col, row, column->editor());
    else
        column->showEditor(row);
}

TGridDrawState TXStringGrid::drawStateOf(int col, int row) const
{
    TGridDrawState state;
    state.fixed = isFixed(col, row);
    const QModelIndex index = model()->index(row, col);
    state.selected = !state.fixed && selectionModel() && selectionModel()->isSelected(index);
    state.focused = !state.fixed && currentIndex() == index;
    return state;
}

TCellAppearance TXStringGrid::cellAppearance(int col, int row, const TGridDrawState& state) const
{
    TCellAppearance look;
    look.canvas.brushColor = m_color;
    look.canvas.font = font();
    look.canvas.fontColor = palette().color(QPalette::Text);
    const TXStringColumnItem* column = col >= 0 && col < m_columns->count() ? m_columns->items(col) : nullptr;
    if (column) {
        if (row < m_fixedRows) {
            look.canvas.brushColor = column->headerColor();
            look.canvas.font = column->headerFont();
            look.canvas.fontColor = column->headerFontColor();
        } else if (col >= m_fixedCols) {
            look.canvas.brushColor = column->color();
            look.canvas.font = column->font();
            look.canvas.fontColor = column->fontColor();
        } else {
            look.canvas.brushColor = m_fixedColor;
        }
        look.alignment = row < m_fixedRows ? column->headerAlignment() : column->alignment();
    }
    if (state.selected) {
        look.canvas.brushColor = m_selectedColor;
        look.canvas.fontColor = m_selectedTextColor;
    }
    look.text = cell(col, row);
    if (OnCellProps) {
        // The grid is only read here; the callback gets the grid as its sender.
        OnCellProps(const_cast<TXStringGrid*>(this), look.canvas, look.alignment, look.text, state, row, col);
    }
    return look;
}

void TXStringGrid::drawCell(QPainter* painter, int col, int row, const QRect& rect, const TGridDrawState& state)
{
    if (!m_defaultDrawing) {
        if (OnDrawCell)
            OnDrawCell(this, painter, col, row, rect, state);
        return;
    }
    const TCellAppearance look = cellAppearance(col, row, state);
    painter->save();
    painter->fillRect(rect, look.canvas.brushColor);
    painter->setFont(look.canvas.font);
    painter->setPen(look.canvas.fontColor);
    const Qt::Alignment horizontal = look.alignment & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter);
    const int flags = int(horizontal ? horizontal : Qt::AlignLeft) | Qt::AlignTop |
        (m_multiLine ? Qt::TextWordWrap : Qt::TextSingleLine);
    painter->drawText(rect.adjusted(2, 2, -2, -2), flags, look.text);
    painter->restore();

    // The form's own drawing runs over the cell without the grid drawing text again.
    m_defaultDrawing = false;
    if (OnDrawCell)
        OnDrawCell(this, painter, col, row, rect, state);

    // Qt clips each cell to its rectangle, so the frame goes along its right and bottom edges.
    painter->save();
    painter->setPen(state.fixed ? m_fixedLineColor : m_gridLineColor);
    for (int i = 0; i < m_gridLineWidth; ++i) {
        painter->drawLine(rect.right() - i, rect.top(), rect.right() - i, rect.bottom());
        painter->drawLine(rect.left(), rect.bottom() - i, rect.right(), rect.bottom() - i);
    }
    painter->restore();
    m_defaultDrawing = true;
}

bool TXStringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    Q_UNUSED(event);
    // Qt's own text editor never shows; the column's editor, when there is one, takes its place.
    const bool wouldEdit = m_editing && index.isValid() && (m_alwaysShowEditor || (editTriggers() & trigger));
    if (wouldEdit && hasFocus() && index.row() >= m_fixedRows && index.column() >= 0 &&
        index.column() < m_columns->count()) {
        if (TCellEditor* editor = m_columns->items(index.column())->editor()) {
            m_activeEditor = editor;
            editor->startEdit();
            m_editCol = currentColumn();
            m_editRow = currentRow();
            showEditor(m_editCol, m_editRow);
        }
    }
    return false;
}

void TXStringGrid::scrollContentsBy(int dx, int dy)
{
    QTableWidget::scrollContentsBy(dx, dy);
    m_fixedRowsPane->update();
    m_fixedColsPane->update();
    if (m_activeEditor)
        showEditor(currentColumn(), currentRow());
}

void TXStringGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QTableWidget::scrollTo(index, hint);
    if (!index.isValid())
        return;
    // A data cell that came to rest beneath a fixed strip is brought out from under it.
    if (index.row() >= m_fixedRows) {
        const int covered = fixedRowsHeight() - rowViewportPosition(index.row());
        if (covered > 0)
            verticalScrollBar()->setValue(verticalScrollBar()->value() - covered);
    }
    if (index.column() >= m_fixedCols) {
        const int covered = fixedColsWidth() - columnViewportPosition(index.column());
        if (covered > 0)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - covered);
    }
}

void TXStringGrid::updateGeometries()
{
    QTableWidget::updateGeometries();
    layoutFixedPanes();
}

int TXStringGrid::fixedRowsHeight() const
{
    int height = 0;
    for (int row = 0; row < std::min(m_fixedRows, rowCount()); ++row)
        height += rowHeight(row);
    return height;
}

int TXStringGrid::fixedColsWidth() const
{
    int width = 0;
    for (int col = 0; col < std::min(m_fixedCols, columnCount()); ++col)
        width += columnWidth(col);
    return width;
}

void TXStringGrid::layoutFixedPanes()
{
    const QRect area = viewport()->geometry();
    const int height = std::min(fixedRowsHeight(), area.height());
    const int width = std::min(fixedColsWidth(), area.width());
    m_fixedRowsPane->setGeometry(area.x(), area.y(), area.width(), height);
    m_fixedRowsPane->setVisible(height > 0);
    m_fixedColsPane->setGeometry(area.x(), area.y() + height, width, area.height() - height);
    m_fixedColsPane->setVisible(width > 0 && area.height() > height);
    m_fixedRowsPane->raise();
    m_fixedColsPane->raise();
    refreshCells();
}

void TXStringGrid::refreshCells()
{
    viewport()->update();
    m_fixedRowsPane->update();
    m_fixedColsPane->update();
}

void TXStringGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    const bool dataCell = index.isValid() && !isFixed(index.column(), index.row());
    if (m_alwaysShowEditor && dataCell && m_activeEditor)
        m_activeEditor->gridMouseDown(pos.x(), pos.y());
    if (dataCell && m_activeEditor)
        m_activeEditor->hide();
    QTableWidget::mousePressEvent(event);
}

void TXStringGrid::keyPressEvent(QKeyEvent* event)
{
    if (m_immediateEditMode && !event->text().isEmpty()) {
        const QChar typed = event->text().at(0);
        m_pendingChar = (typed.unicode() >= 32 && m_editing) ? typed : QChar();
    }
    QTableWidget::keyPressEvent(event);
}

QItemSelectionModel::SelectionFlags TXStringGrid::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // Title cells are never part of the selection.
    if (index.isValid() && isFixed(index.column(), index.row()))
        return QItemSelectionModel::NoUpdate;
    return QTableWidget::selectionCommand(index, event);
}

// ---- Sorting ----

int SortCompareColumnTexts(TXStringGrid* grid, int col, int a, int b)
{
    const QString textA = grid->cell(col, a);
    const QString textB = grid->cell(col, b);
    const int c = QString::localeAwareCompare(textA, textB);
    if (c == 0)
        return a - b;
    if (textA.isEmpty())
        return 1;
    if (textB.isEmpty())
        return -1;
    return c;
}

static void swapCells(TXStringGrid* grid, int col, int a, int b)
{
    QTableWidgetItem* itemA = grid->takeItem(a, col);
    QTableWidgetItem* itemB = grid->takeItem(b, col);
    grid->setItem(a, col, itemB);
    grid->setItem(b, col, itemA);
}

void SortExchangeRows(TXStringGrid* grid, int, int a, int b)
{
    if (a == b)
        return;
    for (int col = 0; col < grid->columnCount(); ++col)
        swapCells(grid, col, a, b);
}

void SortExchangeColumnCells(TXStringGrid* grid, int col, int a, int b)
{
    if (a != b)
        swapCells(grid, col, a, b);
}

static void quickSortRows(
    TXStringGrid* grid, int col, int low, int high, const TSortCompare& compare, const TSortExchange& exchange)
{
    int i = low;
    int j = high;
    int p = (low + high) / 2;
    do {
        while (compare(grid, col, i, p) < 0)
            ++i;
        while (compare(grid, col, j, p) > 0)
            --j;
        if (i <= j) {
            exchange(grid, col, i, j);
            // The pivot is a row index, so it follows its row.
            if (p == i)
                p = j;
            else if (p == j)
                p = i;
            ++i;
            --j;
        }
    } while (i <= j);
    if (low < j)
        quickSortRows(grid, col, low, j, compare, exchange);
    if (i < high)
        quickSortRows(grid, col, i, high, compare, exchange);
}

void SortRowsByColumn(TXStringGrid* grid, int col, const TSortCompare& compare, const TSortExchange& exchange)
{
    const int low = grid->fixedRows();
    const int high = grid->rowCount() - 1;
    if (low >= high)
        return;
    quickSortRows(grid,
                  col,
                  low,
                  high,
                  compare ? compare : TSortCompare(SortCompareColumnTexts),
                  exchange ? exchange : TSortExchange(SortExchangeRows));
}
