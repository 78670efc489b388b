/*
 * Lets the user browse the stored fiscal documents of the current company by emission period and
 * see one of them in detail. Leaving either date field runs dat1Exit, which reloads m_list and
 * paints one row of DBGrid1 per stored row. A click hands the stored row of the same index to the
 * four Show methods: details and totals come straight from it, while products and ICMS lines are
 * queried by its NF_CHAVE. The index link holds only while m_list and DBGrid1 are emptied and
 * filled together. The detail grids must be cleared before they are filled, since filling
 * overwrites cells and removes nothing.
 */
#include "fiscal/u_con_NFe.h"

#include "controls/Data.h"
#include "controls/EditCommon.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/XStringGrid.h"
#include "frame/Contabil.h"
#include "frame/Generic.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using fiscal::StoredRow;

namespace {

// Only NF_EMISSAO is rendered as a date, picked by its column name, so that one function serves
// both the list and the format parameter of fillLabelled. Another date column passed here would
// come out as Query::asText writes it.
QString textOf(const StoredRow& row, const QString& column)
{
    const QVariant v = row.value(column);
    if (column == QLatin1String("NF_EMISSAO"))
        return controls::formatDate(Query::asDate(v), controls::displayDatePattern());
    return Query::asText(v);
}

// Shares the signature of textOf so that ShowNFeTotals can pass it to fillLabelled.
QString money(const StoredRow& row, const QString& column)
{
    return FormatMoneyGrouped(Currency::fromVariant(row.value(column)), 0);
}

// Serves the quantity and the ICMS rate, while money serves the amounts.
QString grouped4(const StoredRow& row, const QString& column)
{
    return FormatGrouped4(Currency::fromVariant(row.value(column)), 0);
}

// Makes a read-only grid without fixed columns. fixedRows is 1 for a grid with a heading row and 0
// for one whose labels stand beside the values. The parent is provisional, because addTab later
// moves the grid into the tab widget.
TXStringGrid* grid(QWidget* parent, const char* name, int cols, int rows, int fixedRows)
{
    auto* g = new TXStringGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setColumnCount(cols);
    g->setRowCount(rows);
    g->setFixedRows(fixedRows);
    g->setFixedCols(0);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// Writes into row 0, so it suits only the grids made with one fixed row.
void setHeaders(TXStringGrid* g, const QStringList& captions)
{
    for (int c = 0; c < captions.size(); ++c)
        g->setCell(c, 0, captions[c]);
}

// A label and the value of a column beside it, at a column and row of a grid.
struct LabelledValue
{
    // The column of the label; the value goes to col + 1. In the six-column grids a pair can
    // therefore start at 0, 2 or 4.
    int col;
    int row;
    // Labels hold accented letters and are decoded as UTF-8, while the column names are plain
    // ASCII and go through Latin-1.
    const char* label;
    const char* column;
};

// The format function decides how the values look: textOf for the details, money for the totals. A
// pair at column 2, row 1 puts its label in cell (2, 1) and its value in cell (3, 1).
void fillLabelled(TXStringGrid* g,
                  const std::initializer_list<LabelledValue>& pairs,
                  const StoredRow& row,
                  QString (*format)(const StoredRow&, const QString&))
{
    for (const LabelledValue& p : pairs) {
        g->setCell(p.col, p.row, QString::fromUtf8(p.label));
        g->setCell(p.col + 1, p.row, format(row, QString::fromLatin1(p.column)));
    }
}

// Fills rows from row 1 of a grid that keeps at least one empty row after the last one written.
void fillRows(TXStringGrid* g, const QList<StoredRow>& rows, const std::function<QStringList(const StoredRow&)>& cells)
{
    // n is the grid row, counted from 1 because row 0 holds the headings, hence rows[n - 1].
    for (int n = 1; n <= rows.size(); ++n) {
        if (n >= g->rowCount() - 1)
            g->setRowCount(g->rowCount() + 1);
        const QStringList values = cells(rows[n - 1]);
        for (int c = 0; c < values.size(); ++c)
            g->setCell(c, n, values[c]);
    }
}

} // namespace

// Queries nothing: the list stays empty until a date field is left with both dates valid. The
// widgets belong to the dialog through their Qt parents, so they need no explicit deletion.
TT_con_NFe::TT_con_NFe(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TT_con_NFe"));
    setWindowTitle(QStringLiteral("Movimento de Vendas (BPe)"));

    dat1 = new TDataEdit(this);
    dat1->setObjectName(QStringLiteral("dat1"));
    dat1->setTag(1);
    dat2 = new TDataEdit(this);
    dat2->setObjectName(QStringLiteral("dat2"));
    dat2->setTag(1);
    auto* dates = new QGroupBox(QStringLiteral(" Data de Emissão "), this);
    auto* datesLayout = new QGridLayout(dates);
    datesLayout->addWidget(new QLabel(QStringLiteral("Data Inicial:"), dates), 0, 0);
    datesLayout->addWidget(dat1, 0, 1);
    datesLayout->addWidget(new QLabel(QStringLiteral("Data Final:"), dates), 0, 2);
    datesLayout->addWidget(dat2, 0, 3);

    // The headings must keep the order of the cells list in dat1Exit, which is placed by position.
    DBGrid1 = new QTableWidget(0, 6, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("EMISSÃO"),
                                        QStringLiteral("NF_CHAVE"),
                                        QStringLiteral("TIPO"),
                                        QStringLiteral("FORNECEDOR"),
                                        QStringLiteral("NF"),
                                        QStringLiteral("TRIBUTO")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The row counts match the pairs of ShowNFeDetails (rows 0 to 7) and ShowNFeTotals (rows 0 to
    // 6), so a pair on a further row needs a larger count here.
    detalhes = grid(this, "detalhes", 6, 8, 0);
    produtos = grid(this, "produtos", 7, 12, 1);
    totais = grid(this, "totais", 6, 7, 0);
    icms = grid(this, "icms", 6, 12, 1);
    // These captions and those of icms follow the order of the values returned by the lambdas in
    // ShowNFeProducts and ShowNFeIcms; a column moved in one place must move in the other.
    setHeaders(produtos,
               {QStringLiteral("Nº"),
                QStringLiteral("CÓDIGO"),
                QStringLiteral("DESCRIÇÃO"),
                QStringLiteral("CFOP"),
                QStringLiteral("QUANT"),
                QStringLiteral("UNITÁRIO"),
                QStringLiteral("TOTAL")});
    setHeaders(icms,
               {QStringLiteral("Nº"),
                QStringLiteral("ORIGEM"),
                QStringLiteral("CST"),
                QStringLiteral("BASE"),
                QStringLiteral("ALÍQUOTA"),
                QStringLiteral("VALOR")});
    PageControl1->addTab(detalhes, QStringLiteral("Detalhes"));
    PageControl1->addTab(produtos, QStringLiteral("Produtos"));
    PageControl1->addTab(totais, QStringLiteral("TOTAIS"));
    PageControl1->addTab(icms, QStringLiteral("ICMS"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dates);
    // Equal stretch makes the list and the tabs share the spare height, while the dates get none
    // of it.
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(PageControl1, 1);
    resize(900, 600);

    setTabOrder(dat1, dat2);
    setTabOrder(dat2, DBGrid1);
    for (QWidget* w : std::initializer_list<QWidget*> {dat1, dat2})
        w->installEventFilter(enterMovesToNextControlFilter());
    // Both fields lead to the same slot, since the period needs both dates and either may be
    // changed last.
    connect(dat1, &TDataEdit::exited, this, &TT_con_NFe::dat1Exit);
    connect(dat2, &TDataEdit::exited, this, &TT_con_NFe::dat1Exit);
    // The clicked row and column are dropped because the handler reads the current row. Only
    // clicks are connected, so moving with the arrow keys leaves the tabs on the document clicked
    // before.
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int, int) { DBGrid1CellClick(); });
}

void TT_con_NFe::dat1Exit()
{
    // Emptying comes before the date check, so that an incomplete period leaves an empty window
    // and not the results of the former one.
    m_list.clear();
    DBGrid1->setRowCount(0);
    ClearNFeGrids();
    const QDate from = dateOfField(dat1);
    const QDate to = dateOfField(dat2);
    TMenuPrinc* main = MenuPrinc();
    if (!from.isValid() || !to.isValid() || !main)
        return;
    m_list = fiscal::ImportedNFeList(main->ZConnection1, session().CurrentCompany, from, to);
    // Sets one table row per element of m_list, in the same order; DBGrid1CellClick relies on this
    // to find the stored row by index. Sorting the table alone would break it.
    DBGrid1->setRowCount(int(m_list.size()));
    for (int r = 0; r < m_list.size(); ++r) {
        const StoredRow& row = m_list[r];
        const QStringList cells = {textOf(row, QStringLiteral("NF_EMISSAO")),
                                   textOf(row, QStringLiteral("NF_CHAVE")),
                                   textOf(row, QStringLiteral("NF_TIPDOC")),
                                   textOf(row, QStringLiteral("NF_NOME")),
                                   money(row, QStringLiteral("NF_TOT_NF")),
                                   money(row, QStringLiteral("NF_TOT_TRIB"))};
        for (int c = 0; c < cells.size(); ++c) {
            // setItem gives the item to the table, which deletes it when setRowCount(0) drops the
            // row.
            auto* item = new QTableWidgetItem(cells[c]);
            // Date and type are centred and the two amounts in columns 4 and 5 go right; the key
            // and the name keep the default alignment.
            if (c == 0 || c == 2)
                item->setTextAlignment(Qt::AlignCenter);
            else if (c >= 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(r, c, item);
        }
    }
}

// Clears first, so a click that selects no usable row leaves the tabs blank.
void TT_con_NFe::DBGrid1CellClick()
{
    ClearNFeGrids();
    const int r = DBGrid1->currentRow();
    // currentRow is -1 when there is no current cell, and the upper bound guards the access to
    // m_list. A row with an empty NF_EMP is treated as holding no document.
    if (r < 0 || r >= m_list.size() || textOf(m_list[r], QStringLiteral("NF_EMP")).isEmpty())
        return;
    ShowNFeDetails(m_list[r]);
    ShowNFeTotals(m_list[r]);
    ShowNFeProducts(m_list[r]);
    ShowNFeIcms(m_list[r]);
}

// Must run before the Show methods: a document with three products shown after one with eight
// would otherwise keep five old lines.
void TT_con_NFe::ClearNFeGrids()
{
    for (TXStringGrid* g : {detalhes, totais}) {
        for (int r = 0; r < g->rowCount(); ++r) {
            for (int c = 0; c < g->columnCount(); ++c)
                g->setCell(c, r, QString());
        }
    }
    for (TXStringGrid* g : {produtos, icms}) {
        // Starts at row 1 to keep the headings, which are written once, in the constructor.
        for (int r = 1; r < g->rowCount(); ++r) {
            for (int c = 0; c < g->columnCount(); ++c)
                g->setCell(c, r, QString());
        }
    }
    // Takes back the rows that fillRows added for a long document and returns to the size set in
    // the constructor.
    produtos->setRowCount(12);
}

// Needs no query, as the values are in the list row already. Pairs are placed by their own
// coordinates, so their order in the list has no effect and gaps such as (4, 3) stay blank.
void TT_con_NFe::ShowNFeDetails(const StoredRow& row)
{
    fillLabelled(detalhes,
                 {{0, 0, "Chave:  ", "NF_CHAVE"},
                  {2, 0, "Emissão:  ", "NF_EMISSAO"},
                  {4, 0, "Nome:  ", "NF_NOME"},
                  {0, 1, "Tipo Doc:  ", "NF_TIPDOC"},
                  {2, 1, "CFOP:  ", "NF_CFOP"},
                  {4, 1, "Insc.Estadual:  ", "NF_IE"},
                  {0, 2, "UF:  ", "NF_UF"},
                  {2, 2, "Tipo Operação:  ", "NF_TPOPE"},
                  {4, 2, "CRT:  ", "NF_CRT"},
                  {0, 3, "Acesso:  ", "NF_ACESSO"},
                  {2, 3, "Id Dest:  ", "NF_IDDEST"},
                  {0, 4, "Natureza:  ", "NF_NAT"},
                  {2, 4, "Município:  ", "NF_MUNICIP"},
                  {0, 5, "Modelo:  ", "NF_MODEL"},
                  {2, 5, "Finalidade:  ", "NF_FINALID"},
                  {0, 6, "Série:  ", "NF_SERIE"},
                  {2, 6, "CNPJ:  ", "NF_CNPJ"},
                  {0, 7, "Número:  ", "NF_NUM"},
                  {2, 7, "CPF:  ", "NF_CPF"}},
                 row,
                 textOf);
}

// Works like ShowNFeDetails, but each value passes through money, so a column that is not an
// amount does not belong in this list.
void TT_con_NFe::ShowNFeTotals(const StoredRow& row)
{
    fillLabelled(totais,
                 {{0, 0, "Total:  ", "NF_TOTAL"},
                  {2, 0, "ICMS Base:  ", "NF_ICMS_BAS"},
                  {4, 0, "Total II:  ", "NF_TOT_II"},
                  {0, 1, "Frete:  ", "NF_FRETE"},
                  {2, 1, "ICMS Valor:  ", "NF_ICMS_VAL"},
                  {4, 1, "Total IPI:  ", "NF_TOT_IPI"},
                  {0, 2, "Seguro:  ", "NF_SEGURO"},
                  {2, 2, "ICMS Desconto:  ", "NF_ICMS_DES"},
                  {4, 2, "Total PIS:  ", "NF_TOT_PIS"},
                  {0, 3, "Desconto:  ", "NF_DESCONTO"},
                  {2, 3, "ICMS BST:  ", "NF_ICMS_BST"},
                  {4, 3, "Total COFINS:  ", "NF_TOT_COFI"},
                  {2, 4, "ICMS VST:  ", "NF_ICMS_VST"},
                  {4, 4, "Total OUTROS:  ", "NF_TOT_OUT"},
                  {0, 5, "TOTAL NF:  ", "NF_TOT_NF"},
                  {0, 6, "TOTAL TRIBUTOS:  ", "NF_TOT_TRIB"}},
                 row,
                 money);
}

// Reads the products from the database at each call, by company and access key. Without a main
// window there is no connection, and the grid stays as ClearNFeGrids left it.
void TT_con_NFe::ShowNFeProducts(const StoredRow& row)
{
    TMenuPrinc* main = MenuPrinc();
    if (!main)
        return;
    fillRows(produtos,
             fiscal::ImportedNFeProducts(
                 main->ZConnection1, session().CurrentCompany, textOf(row, QStringLiteral("NF_CHAVE"))),
             [](const StoredRow& p) -> QStringList {
                 // Quantity goes through grouped4, unit price and total through money.
                 return {textOf(p, QStringLiteral("NFP_SEQ")),
                         textOf(p, QStringLiteral("NFP_CODIGO")),
                         textOf(p, QStringLiteral("NFP_DESC")),
                         textOf(p, QStringLiteral("NFP_CFOP")),
                         grouped4(p, QStringLiteral("NFP_COM_QTD")),
                         money(p, QStringLiteral("NFP_COM_UNI")),
                         money(p, QStringLiteral("NFP_COM_TOT"))};
             });
}

// Follows the same path as ShowNFeProducts with the ICMS lines of the key; the rate uses grouped4,
// base and value use money.
void TT_con_NFe::ShowNFeIcms(const StoredRow& row)
{
    TMenuPrinc* main = MenuPrinc();
    if (!main)
        return;
    fillRows(
        icms,
        fiscal::ImportedNFeIcms(main->ZConnection1, session().CurrentCompany, textOf(row, QStringLiteral("NF_CHAVE"))),
        [](const StoredRow& i) -> QStringList {
            return {textOf(i, QStringLiteral("NFI_SEQ")),
                    textOf(i, QStringLiteral("NFI_ORIGEM")),
                    textOf(i, QStringLiteral("NFI_CST")),
                    money(i, QStringLiteral("NFI_BASE")),
                    grouped4(i, QStringLiteral("NFI_ALIQ")),
                    money(i, QStringLiteral("NFI_VALOR"))};
        });
}

// List and table are dropped together, so no row remains that points past the end of m_list. The
// dates are kept, and leaving one of them loads the period again.
void TT_con_NFe::closeEvent(QCloseEvent* event)
{
    m_list.clear();
    DBGrid1->setRowCount(0);
    event->accept();
}
