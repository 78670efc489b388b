/*
 * Exercises the string grid widget through its public calls: sorting by a column, per-column
 * settings, blanking cells, the look a cell is drawn with, cell editors, and fixed strips that
 * stay put while the data scrolls. The sort tests fill a grid with values derived from the row
 * number, so each value tells where it started. Drawing is checked both as a computed appearance
 * and as pixels grabbed from the widget, which needs a running QApplication. Mind the argument
 * order: cell, setCell, cellAppearance and showEditor take column then row, while setCurrentCell,
 * item and model()->index take row then column.
 */
#include "controls/XStringGrid.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Column 0 is the fixed column with the row's tag, column 1 the key, column 2 a payload with an attached object.
void fillRows(TXStringGrid& grid, const std::vector<QString>& keys)
{
    // The sizes come first, because column items and cells must exist before they are filled. The
    // extra row is the title row, so keys[0] lands in grid row 1.
    grid.setColumnCount(3);
    grid.setRowCount(static_cast<int>(keys.size()) + 1);
    grid.columns()->items(0)->setCaption(QStringLiteral("Tag"));
    grid.columns()->items(1)->setCaption(QStringLiteral("Chave"));
    grid.columns()->items(2)->setCaption(QStringLiteral("Valor"));
    for (size_t i = 0; i < keys.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        grid.setCell(0, row, QString::number(row));
        grid.setCell(1, row, keys[i]);
        grid.setCell(2, row, QStringLiteral("v%1").arg(row));
        // Row 3 thus holds tag "3", text "v3" and object 300, which lets a test see whether text
        // and object travelled together.
        grid.setCellObject(2, row, row * 100);
    }
}

// One sort scenario. Both vectors start at grid row 1, and expectedTags holds row numbers counted
// from 1, not indexes into keys.
struct SortCase
{
    const char* name;
    std::vector<QString> keys;
    std::vector<int> expectedTags; // original row of each sorted row, as the quicksort leaves them
};

// In the first case the rows are 1 "B", 2 "", 3 "A", 4 "B". Sorted, "A" comes from row 3, the two
// "B" from rows 1 and 4, and the empty text goes last, giving 3, 1, 4, 2. The sort is not stable:
// in the partition case the "B" rows come out as 2, 1, 5, 4. A different algorithm would therefore
// fail here even with the keys in the right order.
const SortCase sortCases[] = {
    {"empty texts last", {"B", "", "A", "B"}, {3, 1, 4, 2}},
    {"one data row", {"X"}, {1}},
    {"mixed with one empty", {"C", "A", "", "B", "A"}, {2, 5, 4, 1, 3}},
    {"all equal keep row order", {"A", "A", "A", "A"}, {1, 2, 3, 4}},
    {"equal keys as the partition leaves them", {"B", "B", "A", "B", "B", "A"}, {3, 6, 2, 1, 5, 4}},
    {"several empties", {"", "", "Z", "M"}, {4, 3, 1, 2}},
};

// Sorts with the default comparison and exchange, then uses the expected tag of each row to check
// all its cells: tag 3 in row 1 means key keys[2], payload "v3" and object 300 must be there too.
TEST(XStringGridSort, DefaultSortMovesWholeRowsWithEmptyTextsLast)
{
    for (const SortCase& c : sortCases) {
        SCOPED_TRACE(c.name);
        TXStringGrid grid;
        fillRows(grid, c.keys);
        SortRowsByColumn(&grid, 1);
        // The title row takes no part in the sort, so its caption has to survive in row 0.
        EXPECT_EQ(grid.cell(1, 0), QStringLiteral("Chave"));
        for (size_t i = 0; i < c.expectedTags.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            const int tag = c.expectedTags[i];
            EXPECT_EQ(grid.cell(0, row), QString::number(tag)) << "row " << row;
            EXPECT_EQ(grid.cell(1, row), c.keys[static_cast<size_t>(tag - 1)]) << "row " << row;
            EXPECT_EQ(grid.cell(2, row), QStringLiteral("v%1").arg(tag)) << "row " << row;
            EXPECT_EQ(grid.cellObject(2, row).toInt(), tag * 100) << "row " << row;
        }
    }
}

// Passes its own exchange, and then its own comparison as well, and proves each is used by an
// effect the defaults would not produce.
TEST(XStringGridSort, GivenExchangeAndComparisonAreUsed)
{
    const std::vector<QString> keys = {"B", "", "A", "B"};
    const std::vector<int> expectedTags = {3, 1, 4, 2};

    // Only the key column moves: the others keep their rows.
    TXStringGrid columnOnly;
    fillRows(columnOnly, keys);
    // The empty comparison falls back to the default order, so the keys come out as in the first
    // sort case, while tags and payloads still count 1 to 4.
    SortRowsByColumn(&columnOnly, 1, {}, SortExchangeColumnCells);
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(columnOnly.cell(1, row), keys[static_cast<size_t>(expectedTags[row - 1] - 1)]);
        EXPECT_EQ(columnOnly.cell(0, row), QString::number(row));
        EXPECT_EQ(columnOnly.cell(2, row), QStringLiteral("v%1").arg(row));
    }

    // A comparison of the payload numbers, descending, with an exchange that swaps the tags only.
    TXStringGrid custom;
    fillRows(custom, keys);
    // A positive result puts row a after row b. With objects 100 in a and 400 in b it returns 300,
    // so the larger number moves up. The column argument is ignored, though the sort is called for
    // column 1.
    const TSortCompare descending = [](TXStringGrid* g, int, int a, int b) {
        return g->cellObject(2, b).toInt() - g->cellObject(2, a).toInt();
    };
    // The exchange must move the objects, since the comparison reads them; if they stayed in
    // place, the sort would go on comparing values that its swaps never change.
    const TSortExchange swapTagsAndObjects = [](TXStringGrid* g, int, int a, int b) {
        const QString tag = g->cell(0, a);
        const QVariant object = g->cellObject(2, a);
        g->setCell(0, a, g->cell(0, b));
        g->setCellObject(2, a, g->cellObject(2, b));
        g->setCell(0, b, tag);
        g->setCellObject(2, b, object);
    };
    SortRowsByColumn(&custom, 1, descending, swapTagsAndObjects);
    for (int row = 1; row <= 4; ++row) {
        // Descending order turns the tags 1 to 4 into 4 to 1, so row 1 shows tag 4 with object
        // 400, while the keys, which the exchange leaves out, keep their rows.
        EXPECT_EQ(custom.cell(0, row), QString::number(5 - row));
        EXPECT_EQ(custom.cellObject(2, row).toInt(), (5 - row) * 100);
        EXPECT_EQ(custom.cell(1, row), keys[static_cast<size_t>(row - 1)]);
    }
}

// Checks that a caption and the cell in row 0 are one value seen from two sides, and that column
// items are dropped, created and moved along with the columns.
TEST(XStringGridColumns, CaptionIsRowZeroAndItemsFollowColumnCount)
{
    TXStringGrid grid;
    grid.setColumnCount(5);
    for (int col = 0; col < 5; ++col)
        grid.columns()->items(col)->setCaption(QStringLiteral("C%1").arg(col));
    // Column 4 is about to be removed and column 2 to be kept. Their marks show later that old
    // settings neither come back nor get lost.
    grid.columns()->items(4)->setColor(Qt::yellow);
    grid.columns()->items(2)->setAlignment(Qt::AlignRight);

    EXPECT_EQ(grid.cell(3, 0), QStringLiteral("C3"));
    grid.setCell(1, 0, QStringLiteral("Conta"));
    EXPECT_EQ(grid.columns()->items(1)->caption(), QStringLiteral("Conta"));

    // Shrinking to 3 drops the items 3 and 4 and leaves item 2 with its alignment.
    grid.setColumnCount(3);
    ASSERT_EQ(grid.columns()->count(), 3);
    EXPECT_EQ(grid.columns()->items(2)->alignment(), Qt::AlignRight);

    // Growing again gives columns 3 to 5 fresh items. Column 4 must not show its former yellow or
    // "C4", but take its colours and font from the grid.
    grid.setColumnCount(6);
    ASSERT_EQ(grid.columns()->count(), 6);
    for (int col = 3; col < 6; ++col) {
        const TXStringColumnItem* item = grid.columns()->items(col);
        EXPECT_EQ(item->index(), col);
        EXPECT_EQ(item->color(), grid.color());
        EXPECT_EQ(item->headerColor(), grid.fixedColor());
        EXPECT_EQ(item->font(), grid.font());
        EXPECT_EQ(item->alignment(), Qt::AlignLeft);
        EXPECT_EQ(item->editor(), nullptr);
        EXPECT_TRUE(item->caption().isEmpty());
    }

    grid.columns()->items(1)->setColor(Qt::cyan);
    // The item travels with its column: caption and colour set at index 1 are found at index 4
    // after the move.
    grid.moveColumn(1, 4);
    EXPECT_EQ(grid.columns()->items(4)->caption(), QStringLiteral("Conta"));
    EXPECT_EQ(grid.columns()->items(4)->color(), QColor(Qt::cyan));
}

// Blanking a cell that never held anything leaves it without an item; one that held a text or an
// object reads blank after, and a cell outside the grid is left alone.
TEST(XStringGridCells, BlankingNeedsNoItemAndEmptiesFilledCells)
{
    TXStringGrid grid;
    grid.setColumnCount(3);
    grid.setRowCount(3);
    // Writing a blank text or an invalid object must not create an item as a side effect, which is
    // why the item pointer is checked as well as the values.
    grid.setCell(1, 1, QString());
    grid.setCellObject(1, 1, QVariant());
    EXPECT_EQ(grid.item(1, 1), nullptr);
    EXPECT_TRUE(grid.cell(1, 1).isEmpty());
    EXPECT_FALSE(grid.cellObject(1, 1).isValid());

    grid.setCell(2, 2, QStringLiteral("texto"));
    grid.setCellObject(2, 2, 7);
    // Text and object are blanked independently: clearing the text keeps the 7, and only the
    // second call removes it.
    grid.setCell(2, 2, QString());
    EXPECT_TRUE(grid.cell(2, 2).isEmpty());
    EXPECT_EQ(grid.cellObject(2, 2), QVariant(7));
    grid.setCellObject(2, 2, QVariant());
    EXPECT_FALSE(grid.cellObject(2, 2).isValid());

    // Column 5 and row 9 lie outside the 3 by 3 grid. The writes are ignored without enlarging it,
    // and reads there give blank values.
    grid.setCell(5, 1, QStringLiteral("fora"));
    grid.setCellObject(1, 9, 1);
    // The same cell as cell(5, 1), since item takes the row first.
    EXPECT_EQ(grid.item(1, 5), nullptr);
    EXPECT_TRUE(grid.cell(5, 1).isEmpty());
    EXPECT_FALSE(grid.cellObject(1, 9).isValid());
}

// One cell with the look it must get; select makes it the current cell before its appearance is
// read.
struct AppearanceCase
{
    const char* name;
    int col;
    int row;
    bool select;
    QColor brush;
    QColor text;
    Qt::Alignment alignment;
};

// Sets a different colour for each source a cell can draw from, so a wrong choice between header,
// column, fixed and selection colours shows up as a wrong value. Selection replaces brush and text
// colour but keeps the column's alignment.
TEST(XStringGridDrawing, CellTakesColumnLookOrSelectionColours)
{
    TXStringGrid grid;
    grid.setColumnCount(3);
    grid.setRowCount(4);
    grid.setFixedColor(Qt::gray);
    grid.setSelectedColor(Qt::darkBlue);
    grid.setSelectedTextColor(Qt::white);
    TXStringColumnItem* amount = grid.columns()->items(2);
    amount->setHeaderColor(Qt::green);
    amount->setHeaderFontColor(Qt::darkGreen);
    amount->setHeaderAlignment(Qt::AlignHCenter);
    amount->setColor(Qt::yellow);
    amount->setFontColor(Qt::red);
    amount->setAlignment(Qt::AlignRight);
    TXStringColumnItem* fixed = grid.columns()->items(0);
    // Magenta must not appear: the data rows of a fixed column take the grid's fixed colour, not
    // the column's own.
    fixed->setColor(Qt::magenta);
    const QColor gridText = grid.palette().color(QPalette::Text);

    const AppearanceCase cases[] = {
        {"header of a data column", 2, 0, false, Qt::green, Qt::darkGreen, Qt::AlignHCenter},
        {"data cell", 2, 1, false, Qt::yellow, Qt::red, Qt::AlignRight},
        {"selected data cell", 2, 2, true, Qt::darkBlue, Qt::white, Qt::AlignRight},
        {"data row of the fixed column", 0, 2, false, Qt::gray, gridText, Qt::AlignLeft},
    };
    for (const AppearanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the selection of the case before, so that the drawing state depends on this case
        // alone.
        grid.clearSelection();
        if (c.select)
            grid.setCurrentCell(c.row, c.col);
        // The ampersand has to reach the appearance as it is, neither doubled nor removed as a
        // mnemonic mark.
        grid.setCell(c.col, c.row, QStringLiteral("x&y"));
        const TCellAppearance look = grid.cellAppearance(c.col, c.row);
        EXPECT_EQ(grid.drawStateOf(c.col, c.row).selected, c.select);
        EXPECT_EQ(look.canvas.brushColor, c.brush);
        EXPECT_EQ(look.canvas.fontColor, c.text);
        EXPECT_EQ(look.alignment, c.alignment);
        EXPECT_EQ(look.text, QStringLiteral("x&y"));
    }
}

// The handler receives canvas, alignment and text by reference and may change them for the cell
// being drawn. The test checks that this affects neither the stored text nor another cell of the
// same column.
TEST(XStringGridDrawing, OnCellPropsChangesOneCellOnly)
{
    TXStringGrid grid;
    grid.setColumnCount(3);
    grid.setRowCount(4);
    grid.resize(300, 200);
    grid.setCell(2, 3, QStringLiteral("100,00"));
    grid.setCell(2, 2, QStringLiteral("50,00"));
    bool seenWhilePainting = false;
    // The handler gets row before column, the reverse of cellAppearance, so the call for (2, 3)
    // arrives here as row 3, column 2.
    grid.OnCellProps = [&](TXStringGrid*,
                           TCellCanvas& canvas,
                           Qt::Alignment& alignment,
                           QString& text,
                           const TGridDrawState&,
                           int row,
                           int col) {
        if (row != 3 || col != 2)
            return;
        seenWhilePainting = true;
        canvas.brushColor = Qt::red;
        canvas.fontColor = Qt::white;
        canvas.font.setBold(true);
        alignment = Qt::AlignRight;
        text = QStringLiteral("-") + text;
    };

    const TCellAppearance changed = grid.cellAppearance(2, 3);
    EXPECT_EQ(changed.canvas.brushColor, QColor(Qt::red));
    EXPECT_EQ(changed.canvas.fontColor, QColor(Qt::white));
    EXPECT_TRUE(changed.canvas.font.bold());
    EXPECT_EQ(changed.alignment, Qt::AlignRight);
    EXPECT_EQ(changed.text, QStringLiteral("-100,00"));
    // The minus sign exists only in the drawn text; writing it back would add another one at each
    // repaint.
    EXPECT_EQ(grid.cell(2, 3), QStringLiteral("100,00"));

    const TCellAppearance neighbour = grid.cellAppearance(2, 2);
    EXPECT_EQ(neighbour.canvas.brushColor, grid.columns()->items(2)->color());
    EXPECT_FALSE(neighbour.canvas.font.bold());
    EXPECT_EQ(neighbour.alignment, Qt::AlignLeft);
    EXPECT_EQ(neighbour.text, QStringLiteral("50,00"));

    // The direct call above has already set the flag. It is cleared so that only the painting done
    // by grab can set it again.
    seenWhilePainting = false;
    grid.grab();
    EXPECT_TRUE(seenWhilePainting);
}

// The smallest concrete editor: its control is a plain QLineEdit, created without a parent because
// the grid places it in its viewport when the editor is shown.
class LineCellEditor : public TMetaCellEditor
{
public:
    using TMetaCellEditor::TMetaCellEditor;
    QWidget* createControl() override
    {
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("edit"));
        return edit;
    }
    void startEdit() override { started = true; }
    void gridMouseDown(int, int) override { }
    bool started = false;
};

// One editor may serve several columns of the same grid but not two grids. Each column that uses
// it counts as one attachment, and the grid is released when the last column lets go.
TEST(XStringGridEditor, ColumnEditorAttachesToOneGridAndShowsAtTheCell)
{
    TXStringGrid grid;
    grid.setObjectName(QStringLiteral("Lanca"));
    grid.resize(400, 200);
    TXStringGrid other;
    LineCellEditor editor;
    editor.setObjectName(QStringLiteral("editor"));
    // The control is expected to exist once loaded has run, so this call precedes all use of
    // control().
    editor.loaded();
    ASSERT_NE(editor.control(), nullptr);

    grid.columns()->items(1)->setEditor(&editor);
    grid.columns()->items(2)->setEditor(&editor);
    EXPECT_EQ(editor.grid(), &grid);
    EXPECT_EQ(editor.attachCount(), 2);
    try {
        // The refusal must come as an exception naming the grid that holds the editor, and must
        // leave the second grid's column without an editor.
        other.columns()->items(1)->setEditor(&editor);
        ADD_FAILURE() << "attaching to a second grid must fail";
    } catch (const ECellEditorError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("editor is allready assigned to Lanca"));
    }
    EXPECT_EQ(other.columns()->items(1)->editor(), nullptr);

    grid.show();
    grid.showEditor(1, 2);
    EXPECT_EQ(editor.control()->parentWidget(), grid.viewport());
    EXPECT_EQ(editor.control()->geometry(), grid.cellRect(1, 2));
    EXPECT_TRUE(editor.control()->isVisible());

    // Two attachments become one here, and the editor still belongs to the grid until the other
    // column is cleared too.
    grid.columns()->items(2)->setEditor(nullptr);
    EXPECT_EQ(editor.attachCount(), 1);
    grid.columns()->items(1)->setEditor(nullptr);
    EXPECT_EQ(editor.grid(), nullptr);
}

// Qt's standard delegate would open a QLineEdit inside the grid for a text cell. Even with editing
// switched on and edit called directly, no such child may appear.
TEST(XStringGridEditor, EditingOptionNeverOpensQtTextEditor)
{
    TXStringGrid grid;
    grid.setEditing(true);
    grid.show();
    grid.setCurrentCell(1, 1);
    grid.edit(grid.model()->index(1, 1));
    EXPECT_EQ(grid.findChild<QLineEdit*>(), nullptr);
}

// A grid far taller and wider than its viewport: one title row and one fixed column in colours of
// their own over white data cells.
class ScrolledGrid : public ::testing::Test
{
protected:
    static constexpr int kRows = 60;
    static constexpr int kCols = 8;
    const QColor kTitle = QColor(200, 0, 0);
    const QColor kFixed = QColor(0, 0, 200);
    const QColor kData = QColor(255, 255, 255);

    // The columns add up to 40 + 7 * 70 = 530 pixels against a widget width of 260, and 60 rows
    // far exceed its height of 200, so both scroll bars get a range. A failed assertion here keeps
    // the test body from running.
    void SetUp() override
    {
        grid.setColumnCount(kCols);
        grid.setRowCount(kRows);
        grid.setFixedRows(1);
        grid.setFixedCols(1);
        grid.setFixedColor(kFixed);
        for (int col = 0; col < kCols; ++col) {
            grid.columns()->items(col)->setHeaderColor(kTitle);
            grid.columns()->items(col)->setColor(kData);
            grid.columns()->items(col)->setCaption(QStringLiteral("T%1").arg(col));
            grid.setColumnWidth(col, col == 0 ? 40 : 70);
        }
        for (int row = 1; row < kRows; ++row)
            grid.setCell(0, row, QString::number(row));
        grid.resize(260, 200);
        grid.show();
        // Layout and scroll ranges are settled only once the window is shown, so the checks on the
        // scroll bars wait for that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        ASSERT_GT(grid.verticalScrollBar()->maximum(), 0);
        ASSERT_GT(grid.horizontalScrollBar()->maximum(), 0);
    }

    // The colour shown at a point of the viewport, away from texts and cell frames, as "#rrggbb".
    QString shownAt(int x, int y)
    {
        // Lets pending scrolling and layout work finish, so that the picture matches the current
        // scroll position.
        QApplication::processEvents();
        const QImage image = grid.grab().toImage();
        // The grabbed image covers the whole widget, frame included, so viewport coordinates must
        // be shifted by the viewport's position.
        const QPoint origin = grid.viewport()->geometry().topLeft();
        return image.pixelColor(origin + QPoint(x, y)).name();
    }

    TXStringGrid grid;
};

// Samples one point in each region at four scroll positions. The three colours differ, so data
// sliding over a strip, or a strip scrolling away, changes a sampled pixel.
TEST_F(ScrolledGrid, TitleRowAndFixedColumnStayWhileTheDataScrolls)
{
    const int titleHeight = grid.fixedRowsHeight();
    const int fixedWidth = grid.fixedColsWidth();
    ASSERT_EQ(titleHeight, grid.rowHeight(0));
    ASSERT_EQ(fixedWidth, 40);

    struct Case
    {
        const char* name;
        bool down;
        bool right;
    };
    const Case cases[] = {
        {"at the start", false, false},
        {"scrolled to the last row", true, false},
        {"scrolled to the last column", false, true},
        {"scrolled both ways", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both bars are set in each case, to 0 if need be, so no case inherits the position of the
        // one before.
        grid.verticalScrollBar()->setValue(c.down ? grid.verticalScrollBar()->maximum() : 0);
        grid.horizontalScrollBar()->setValue(c.right ? grid.horizontalScrollBar()->maximum() : 0);
        // The right end of the title strip, the lower end of the fixed column, and a data cell.
        EXPECT_EQ(shownAt(fixedWidth + 60, titleHeight - 4), kTitle.name());
        EXPECT_EQ(shownAt(fixedWidth - 6, grid.viewport()->height() - 8), kFixed.name());
        EXPECT_EQ(shownAt(fixedWidth + 60, titleHeight + 18), kData.name());
        // The corner, where both strips meet, is a title cell.
        EXPECT_EQ(shownAt(fixedWidth - 6, titleHeight - 4), kTitle.name());
    }
}

// Starts scrolled to the far corner, so reaching the first cells means scrolling back up and left,
// the direction in which a cell could stop underneath the title row or the fixed column.
TEST_F(ScrolledGrid, CurrentCellIsNeverLeftBeneathTheFixedStrips)
{
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    const struct
    {
        int row;
        int col;
    } cells[] = {{5, 1}, {1, 1}, {kRows - 1, kCols - 1}, {30, 3}, {2, 2}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(testing::Message() << "row " << cell.row << " col " << cell.col);
        grid.setCurrentCell(cell.row, cell.col);
        QApplication::processEvents();
        // The rectangle is in viewport coordinates, where the strips cover the top and left edges,
        // so a visible cell must begin at or beyond their sizes.
        const QRect shown = grid.visualRect(grid.model()->index(cell.row, cell.col));
        EXPECT_GE(shown.top(), grid.fixedRowsHeight());
        EXPECT_GE(shown.left(), grid.fixedColsWidth());
        EXPECT_LE(shown.bottom(), grid.viewport()->height());
    }
    // Back at the top the first data row sits right under the title.
    grid.setCurrentCell(1, 1);
    EXPECT_EQ(grid.verticalScrollBar()->value(), 0);
}

} // namespace
