#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTableWidget>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class TXStringGrid;
class TXStringColumns;

// Raised by the cell editors when they are misused (attached twice, no control made).
class ECellEditorError : public std::runtime_error
{
public:
    explicit ECellEditorError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Draw state of a cell, as handed to the drawing callbacks.
struct TGridDrawState
{
    bool selected = false;
    bool focused = false;
    bool fixed = false;
};

// What a cell is drawn with; OnCellProps may change it before the cell is painted.
struct TCellCanvas
{
    QColor brushColor;
    QColor fontColor;
    QFont font;
};

// The resolved look of one cell: the same values the painting uses.
struct TCellAppearance
{
    TCellCanvas canvas;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString text;
};

// A column's cell editor. Descendants implement the editing itself.
class TCellEditor : public QObject
{
    Q_OBJECT
public:
    explicit TCellEditor(QObject* parent = nullptr);
    ~TCellEditor() override;

    // Held for descendants: (Sender, var Key, Shift, var EndEdit).
    std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift, bool& endEdit)> AllowEndEditEvent;

    TXStringGrid* grid() const { return m_grid; }
    int attachCount() const { return m_attachCount; }

    virtual void attach(TXStringGrid* grid);
    virtual void detach();
    virtual void gridWindowDestroyed() { }
    virtual void loaded() { }
    virtual void startEdit() = 0;
    virtual void gridMouseDown(int x, int y) = 0;
    virtual void setCellText(const QString& text);
    virtual void draw(const QRect& rect) = 0;
    virtual void hide() = 0;

private:
    TXStringGrid* m_grid = nullptr;
    int m_attachCount = 0;
};

// An editor that wraps a control made by a descendant.
class TMetaCellEditor : public TCellEditor
{
    Q_OBJECT
public:
    explicit TMetaCellEditor(QObject* parent = nullptr);
    ~TMetaCellEditor() override;

    virtual QWidget* createControl() { return nullptr; }
    virtual QWidget* control() const { return m_control; }

    void loaded() override;
    void attach(TXStringGrid* grid) override;
    void draw(const QRect& rect) override;
    void hide() override;
    void gridWindowDestroyed() override;

private:
    QPointer<QWidget> m_control;
};

// The look and editor of one column; caption and width live in the grid itself.
class TXStringColumnItem
{
public:
    TXStringColumnItem(TXStringColumns* collection, int index);
    virtual ~TXStringColumnItem();
    TXStringColumnItem(const TXStringColumnItem&) = delete;
    TXStringColumnItem& operator=(const TXStringColumnItem&) = delete;

    virtual void assign(const TXStringColumnItem& other);
    virtual void showEditor(int row);

    int index() const { return m_index; }
    TXStringGrid* grid() const;

    QColor headerColor() const { return m_headerColor; }
    void setHeaderColor(const QColor& color);
    QFont headerFont() const { return m_headerFont; }
    void setHeaderFont(const QFont& font);
    // QFont carries no colour, so the font colours are held beside the fonts.
    QColor headerFontColor() const { return m_headerFontColor; }
    void setHeaderFontColor(const QColor& color);
    Qt::Alignment headerAlignment() const { return m_headerAlignment; }
    void setHeaderAlignment(Qt::Alignment alignment);
    QString caption() const;
    void setCaption(const QString& caption);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    int width() const;
    void setWidth(int width);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor& color);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    TCellEditor* editor() const { return m_editor; }
    void setEditor(TCellEditor* editor);
    bool editorInheritsCellProps() const { return m_editorInheritsCellProps; }
    void setEditorInheritsCellProps(bool on) { m_editorInheritsCellProps = on; }

private:
    friend class TXStringColumns;
    friend class TCellEditor;
    void repaint() const;

    TXStringColumns* m_collection;
    int m_index;
    QColor m_headerColor;
    QFont m_headerFont;
    QColor m_headerFontColor;
    Qt::Alignment m_headerAlignment = Qt::AlignLeft;
    QColor m_color;
    QFont m_font;
    QColor m_fontColor;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    TCellEditor* m_editor = nullptr;
    bool m_editorInheritsCellProps = false;
};

// One item per column of the owning grid, item i describing column i.
class TXStringColumns
{
public:
    explicit TXStringColumns(TXStringGrid* grid);
    ~TXStringColumns();
    TXStringColumns(const TXStringColumns&) = delete;
    TXStringColumns& operator=(const TXStringColumns&) = delete;

    TXStringGrid* grid() const { return m_grid; }
    int count() const { return static_cast<int>(m_items.size()); }
    TXStringColumnItem* items(int index) const { return m_items.at(static_cast<size_t>(index)).get(); }
    TXStringColumnItem* operator[](int index) const { return items(index); }

private:
    friend class TXStringGrid;
    void insert(int first, int last);
    void remove(int first, int last);
    void move(int from, int to);
    void renumber();

    TXStringGrid* m_grid;
    std::vector<std::unique_ptr<TXStringColumnItem>> m_items;
};

// The string grid of the working forms: row 0.. FixedRows-1 and columns 0..FixedCols-1 are the fixed
// (title) cells, held as ordinary cells so that forms address them like any other.
class TXStringGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit TXStringGrid(QWidget* parent = nullptr);
    ~TXStringGrid() override;
    using QTableWidget::edit;

    // String grid basics.
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    QVariant cellObject(int col, int row) const;
    void setCellObject(int col, int row, const QVariant& object);
    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int rows);
    int fixedCols() const { return m_fixedCols; }
    void setFixedCols(int cols);
    bool defaultDrawing() const { return m_defaultDrawing; }
    void setDefaultDrawing(bool on) { m_defaultDrawing = on; }
    int gridLineWidth() const { return m_gridLineWidth; }
    void setGridLineWidth(int width);
    QColor fixedColor() const { return m_fixedColor; }
    void setFixedColor(const QColor& color);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    void moveColumn(int from, int to);

    // Additions.
    QColor fixedLineColor() const { return m_fixedLineColor; }
    void setFixedLineColor(const QColor& color);
    QColor gridLineColor() const { return m_gridLineColor; }
    void setGridLineColor(const QColor& color);
    QColor selectedColor() const { return m_selectedColor; }
    void setSelectedColor(const QColor& color);
    QColor selectedTextColor() const { return m_selectedTextColor; }
    void setSelectedTextColor(const QColor& color);
    TXStringColumns* columns() const { return m_columns.get(); }
    bool multiLine() const { return m_multiLine; }
    void setMultiLine(bool on);
    bool immediateEditMode() const { return m_immediateEditMode; }
    void setImmediateEditMode(bool on) { m_immediateEditMode = on; }

    // goEditing / goAlwaysShowEditor of the options.
    bool editing() const { return m_editing; }
    void setEditing(bool on) { m_editing = on; }
    bool alwaysShowEditor() const { return m_alwaysShowEditor; }
    void setAlwaysShowEditor(bool on) { m_alwaysShowEditor = on; }

    TCellEditor* activeEditor() const { return m_activeEditor; }
    int editCol() const { return m_editCol; }
    int editRow() const { return m_editRow; }
    QChar pendingChar() const { return m_pendingChar; }
    void clearActiveEditor() { m_activeEditor = nullptr; }

    // Shows the column's editor at a cell (OnDrawEditor when assigned, else the column item places it).
    virtual void showEditor(int col, int row);
    QRect cellRect(int col, int row) const;

    // The height of the fixed rows and the width of the fixed columns: the strips that stay in
    // place at the top and the left while the data scrolls beneath them.
    int fixedRowsHeight() const;
    int fixedColsWidth() const;
    // Repaints every cell, the fixed strips included.
    void refreshCells();

    TGridDrawState drawStateOf(int col, int row) const;
    TCellAppearance cellAppearance(int col, int row, const TGridDrawState& state) const;
    TCellAppearance cellAppearance(int col, int row) const { return cellAppearance(col, row, drawStateOf(col, row)); }

    std::function<void(TXStringGrid* sender, int col, int row, TCellEditor* editor)> OnDrawEditor;
    std::function<void(TXStringGrid* sender,
                       TCellCanvas& canvas,
                       Qt::Alignment& alignment,
                       QString& cellText,
                       const TGridDrawState& state,
                       int row,
                       int col)>
        OnCellProps;
    std::function<void(
        TXStringGrid* sender, QPainter* painter, int col, int row, const QRect& rect, const TGridDrawState& state)>
        OnDrawCell;

    // Paints one cell; called by the grid's delegate.
    virtual void drawCell(QPainter* painter, int col, int row, const QRect& rect, const TGridDrawState& state);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void updateGeometries() override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    QTableWidgetItem* ensureItem(int col, int row);
    bool isFixed(int col, int row) const { return row < m_fixedRows || col < m_fixedCols; }
    void layoutFixedPanes();

    std::unique_ptr<TXStringColumns> m_columns;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    bool m_defaultDrawing = true;
    int m_gridLineWidth = 1;
    QColor m_fixedColor;
    QColor m_color;
    QColor m_fixedLineColor = Qt::black;
    QColor m_gridLineColor = QColor(192, 192, 192);
    QColor m_selectedColor;
    QColor m_selectedTextColor;
    bool m_multiLine = false;
    bool m_immediateEditMode = false;
    bool m_editing = false;
    bool m_alwaysShowEditor = false;
    TCellEditor* m_activeEditor = nullptr;
    int m_editCol = -1;
    int m_editRow = -1;
    QChar m_pendingChar;
    QWidget* m_fixedRowsPane = nullptr; // the fixed rows, over the top of the viewport
    QWidget* m_fixedColsPane = nullptr; // the fixed columns of the data rows, over its left side
};

// Many cells written at once: while a batch lives, the grid's views hear of no single cell (each
// would have them recompute and repaint on their own); when it ends they are told once of the whole
// grid. Only texts and objects of cells may change meanwhile, never the row or column count. A batch
// within a batch leaves the telling to the outer one.
class TXStringGridCellBatch
{
public:
    explicit TXStringGridCellBatch(TXStringGrid* grid);
    ~TXStringGridCellBatch();
    TXStringGridCellBatch(const TXStringGridCellBatch&) = delete;
    TXStringGridCellBatch& operator=(const TXStringGridCellBatch&) = delete;

private:
    TXStringGrid* m_grid;
    bool m_outer;
};

// Row comparison and exchange for SortRowsByColumn: (grid, column, row a, row b).
using TSortCompare = std::function<int(TXStringGrid* grid, int col, int a, int b)>;
using TSortExchange = std::function<void(TXStringGrid* grid, int col, int a, int b)>;

// Texts of the column in the user's locale, case-sensitive; equal texts by row index, empty texts last.
int SortCompareColumnTexts(TXStringGrid* grid, int col, int a, int b);
// Swaps rows a and b as a whole (every column's text and object).
void SortExchangeRows(TXStringGrid* grid, int col, int a, int b);
// Swaps only the sorted column's two cells, leaving the other columns in place.
void SortExchangeColumnCells(TXStringGrid* grid, int col, int a, int b);

// Sorts the data rows (fixed rows stay) by one column. Defaults: SortCompareColumnTexts, SortExchangeRows.
void SortRowsByColumn(TXStringGrid* grid,
                      int col,
                      const TSortCompare& compare = {},
                      const TSortExchange& exchange = {});
