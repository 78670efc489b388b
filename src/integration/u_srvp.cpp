/*
 * Lists the ticket movements of a sales period in a grid and prints a report for such a period.
 * The two dates enable the query and print buttons; the query reads the movements, turns each into
 * a line of cells and adds three summary rows below them. A mark in the first cell identifies a
 * summary row, and the drawing handler relies on it for colour and alignment. Printing passes the
 * dates and the operation to the report, not the grid's rows, so no query has to come first.
 */
#include "integration/u_srvp.h"

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/XStringGrid.h"
#include "frame/Contabil.h"
#include "frame/Generic.h"
#include "integration/uqr_srvp.h"
#include "journal/EntryFormParts.h"
#include "platform/WindowPlacement.h"
#include "registers/FormBehaviour.h"
#include "registers/ReportDialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

using integration::BpeClassTotals;
using integration::BpeMovement;
using journal::named;

namespace {

// Six text columns (0 to 5), eight amounts (6 to 13) and three payment forms (14 to 16) make the
// 17. The two cell builders append by position, so constants, table and builders must change
// together.
constexpr int kColumns = 17;
constexpr int kFirstAmountColumn = 6;
constexpr int kCountColumn = 5;

struct Column
{
    const char* title;
    int width; // -1: not shown
    Qt::Alignment alignment;
};
constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Centre = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;
// Two columns are titled DESCONTO; the first, column 9, is hidden but still filled, so the later
// amounts keep their positions.
const std::array<Column, kColumns> kGridColumns = {{
    {"CHAVE", 276, Left},
    {"BPE", 77, Centre},
    {"CST", 31, Centre},
    {"AGÊNCIA", 57, Centre},
    {"BILHETEIRO", 70, Centre},
    {"OP", 30, Centre},
    {"TARIFA", 70, Right},
    {"TX EMBARQ", 80, Right},
    {"BRUTO", 80, Right},
    {"DESCONTO", -1, Right},
    {"DESCONTO", 80, Right},
    {"PAGO", 80, Right},
    {"BASE ICMS", 80, Right},
    {"ICMS", 80, Right},
    {"TIPO-PAGTO", 100, Left},
    {"TIPO-PAGTO", 100, Left},
    {"TIPO-PAGTO", 100, Left},
}};

// The summary rows' light blue.
const QColor kSummaryColour(0xD5, 0xDE, 0xF2);

QStringList movementCells(const BpeMovement& m)
{
    // The sixth cell joins sale code and cancellation mark: V without a mark gives "V", V with C
    // gives "V  C". Trimming removes the separating blanks when either is missing.
    QStringList cells = {
        m.key, m.number, m.cst, m.agency, m.clerk, (m.saleCode + QStringLiteral("  ") + m.cancelMark).trimmed()};
    for (const Currency& amount : m.amounts)
        cells.append(FormatMoneyGrouped(amount, 0));
    for (const QString& code : m.paymentForms)
        cells.append(integration::FormatPaymentFormName(code));
    return cells;
}

QStringList summaryCells(const QString& caption, const BpeClassTotals& totals)
{
    // The mark takes the place of the key and the count stands under OP, so the sums start at
    // column 6 like the amounts above them.
    QStringList cells = {TT_srvp::kSummaryMark, caption, {}, {}, {}, QString::number(totals.count)};
    for (const Currency& sum : totals.sums)
        cells.append(FormatMoneyGrouped(sum, 0));
    return cells;
}

} // namespace

TT_srvp::TT_srvp(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TT_srvp"));
    setWindowTitle(QStringLiteral("Movimento de Vendas (BPE)"));
    placement::centreWhenShown(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* dates = named(new QGroupBox(QStringLiteral(" Data de Venda "), this), "datas");
    dat1 = named(new TDataEdit(dates), "dat1");
    dat1->setTag(1);
    dat2 = named(new TDataEdit(dates), "dat2");
    dat2->setTag(1);
    btnAplicar = journal::actionButton(dates, "btnAplicar", QStringLiteral("&Consultar"), false);
    imprimir = journal::actionButton(dates, "imprimir", QStringLiteral("&Imprimir"), false);
    auto* datesLayout = new QGridLayout(dates);
    datesLayout->addWidget(new QLabel(QStringLiteral("Data Inicial:"), dates), 0, 0);
    datesLayout->addWidget(dat1, 0, 1);
    datesLayout->addWidget(new QLabel(QStringLiteral("Data Final:"), dates), 0, 2);
    datesLayout->addWidget(dat2, 0, 3);
    datesLayout->addWidget(btnAplicar, 0, 4);
    datesLayout->addWidget(imprimir, 0, 5);

    Lanca5_operacao = named(new QComboBox(this), "Lanca5_operacao");
    Lanca5_operacao->addItems({QStringLiteral("<todos as Operações>"),
                               QStringLiteral("V VENDA DE BILHETE"),
                               QStringLiteral("C CANCELAMENTO")});
    Lanca5_operacao->setCurrentIndex(0);

    Lanca5 = named(new TXStringGrid(this), "Lanca5");
    QList<journal::GridColumn> columns;
    // A column that is not shown is set up with width 0 and hidden further down; it still exists
    // and keeps its number.
    for (const Column& col : kGridColumns)
        columns.append({col.title, col.width < 0 ? 0 : col.width});
    journal::setUpLinesGrid(Lanca5, columns, kDesignRows, kFirstAmountColumn);
    Lanca5->setFocusPolicy(Qt::StrongFocus);
    Lanca5->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lanca5->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (int c = 0; c < kColumns; ++c) {
        TXStringColumnItem* item = Lanca5->columns()->items(c);
        item->setAlignment(kGridColumns[size_t(c)].alignment);
        item->setHeaderAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        QFont bold = item->headerFont();
        bold.setBold(true);
        item->setHeaderFont(bold);
        if (kGridColumns[size_t(c)].width < 0)
            Lanca5->setColumnHidden(c, true);
    }
    // Lanca4DrawCell: the summary rows in their colour and bold, their figures at the right.
    Lanca5->OnCellProps = [](TXStringGrid* grid,
                             TCellCanvas& canvas,
                             Qt::Alignment& alignment,
                             QString& text,
                             const TGridDrawState&,
                             int row,
                             int col) {
        if (row < grid->fixedRows() || grid->cell(0, row) != kSummaryMark)
            return;
        canvas.brushColor = kSummaryColour;
        canvas.font.setBold(true);
        // Caption and figures are drawn at the right. In the other columns the text is blanked for
        // drawing, which hides the mark in column 0 while the cell keeps it.
        if (col == 1 || col >= kCountColumn)
            alignment = Qt::AlignRight | Qt::AlignTop;
        else
            text.clear();
    };
    C1 = new QAction(QStringLiteral("Copiar Chave"), Lanca5);
    C1->setObjectName(QStringLiteral("C1"));
    Lanca5->addAction(C1);
    Lanca5->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dates);
    layout->addWidget(Lanca5_operacao);
    layout->addWidget(Lanca5, 1);
    resize(1200, 620);

    setTabOrder(dat1, dat2);
    setTabOrder(dat2, btnAplicar);
    setTabOrder(btnAplicar, imprimir);
    setTabOrder(imprimir, Lanca5_operacao);
    setTabOrder(Lanca5_operacao, Lanca5);
    for (QWidget* w : std::initializer_list<QWidget*> {dat1, dat2, Lanca5_operacao})
        w->installEventFilter(enterMovesToNextControlFilter());
    connect(dat1, &EditBase::exited, this, &TT_srvp::dat1Exit);
    connect(dat2, &EditBase::exited, this, &TT_srvp::dat1Exit);
    connect(btnAplicar, &QPushButton::clicked, this, &TT_srvp::btnAplicarClick);
    connect(imprimir, &QPushButton::clicked, this, &TT_srvp::imprimirClick);
    connect(C1, &QAction::triggered, this, &TT_srvp::C1Click);
}

// The code is the first letter of the line: "C CANCELAMENTO" gives "C". The first line, or no
// choice, gives an empty text for all operations. A line added to the box must therefore begin
// with its one-letter code.
QString TT_srvp::operation() const
{
    if (Lanca5_operacao->currentIndex() <= 0)
        return {};
    return Lanca5_operacao->currentText().left(1);
}

// Serves both edits, as either one can make the pair complete or incomplete.
void TT_srvp::dat1Exit()
{
    const bool both = journal::typedDate(dat1) && journal::typedDate(dat2);
    btnAplicar->setEnabled(both);
    imprimir->setEnabled(both);
}

// Cells beyond the grid's columns are dropped, and columns beyond the list keep their content, so
// the grid must be cleared before it is filled again.
void TT_srvp::fillRow(int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size() && c < kColumns; ++c)
        Lanca5->setCell(c, row, cells[c]);
}

void TT_srvp::btnAplicarClick()
{
    // Cleared before the dates are checked, so an unreadable date leaves an empty grid and not the
    // rows of an earlier period.
    journal::clearEntryGrid(Lanca5, kDesignRows);
    const std::optional<QDate> from = journal::typedDate(dat1);
    const std::optional<QDate> to = journal::typedDate(dat2);
    if (!from || !to)
        return;
    // The company of the main window's company edit: the current one.
    const TMenuPrinc* main = MenuPrinc();
    const QString company = main ? main->cod_emp->text().trimmed() : session().CurrentCompany.text();
    const QList<BpeMovement> movements =
        integration::ReadBpeMovements(registers::sharedConnection(), company, *from, *to, operation());
    int row = 0;
    for (const BpeMovement& m : movements) {
        ++row;
        // Row 0 holds the headings, so the first movement goes into row 1. The grid grows by one
        // when the row to fill is its last: with 20 rows, movement 19 makes it 21.
        if (row >= Lanca5->rowCount() - 1)
            Lanca5->setRowCount(Lanca5->rowCount() + 1);
        fillRow(row, movementCells(m));
    }
    const integration::BpeMovementSummary summary = integration::SummariseBpeMovements(movements);
    // The final size is headings, movements and three summary rows: 5 movements give 9 rows with
    // the summaries in 6, 7 and 8, and no movement gives 4. Surplus empty rows are cut off here.
    Lanca5->setRowCount(row + 4);
    fillRow(row + 1, summaryCells(QStringLiteral("BPE"), summary.sales));
    fillRow(row + 2, summaryCells(QStringLiteral("Canc/Dev"), summary.cancellations));
    fillRow(row + 3, summaryCells(QStringLiteral("TOTAL"), summary.net()));
}

void TT_srvp::imprimirClick()
{
    const std::optional<QDate> from = journal::typedDate(dat1);
    const std::optional<QDate> to = journal::typedDate(dat2);
    if (!from || !to)
        return;
    const SessionState& s = session();
    BpeSalesReportParams p;
    p.company = s.CurrentCompany;
    p.companyName = s.CompanyName;
    p.producerName = ProducerName;
    p.today = controls::today();
    p.fromText = dat1->text();
    p.toText = dat2->text();
    p.from = *from;
    p.to = *to;
    // Read now and not at the last query, so the report follows the box even if the grid still
    // shows another operation.
    p.operation = operation();
    Tqr_srvp report(registers::sharedConnection(), p);
    registers::ReportDialog::runGraphicReport(report, report::PrintChoices(), this);
}

void TT_srvp::C1Click()
{
    // The text comes from column 0 of the current row, whichever column was clicked; without a
    // current row the clipboard stays as it is.
    const int row = Lanca5->currentRow();
    if (row < 0)
        return;
    QApplication::clipboard()->setText(Lanca5->cell(0, row));
}
