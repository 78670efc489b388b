/*
 * Dialog that lists the ticket office's cash outflows of a period as debit and credit rows.
 * Leaving one of the period's dates decides whether Procurar is enabled; its click reads the
 * movements for the session's companies and writes them to the first grid. Leaving the entry's
 * date, number or batch fills in the blank ones among the last two. LimparClick brings the fields
 * and grids back to empty, both from its button and as the callback given to the company and
 * branch selector.
 */
#include "integration/i_bilheteria.h"

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/XStringGrid.h"
#include "frame/Generic.h"
#include "integration/DocumentDateExit.h"
#include "integration/TicketOffice.h"
#include "journal/EntryFormParts.h"
#include "platform/WindowPlacement.h"
#include "registers/FormBehaviour.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using journal::named;

namespace {

// Zero-based positions in the column table of movementGrid, which ProcurarClick writes to.
// Reordering that table means changing these three as well.
constexpr int DocumentColumn = 2;
constexpr int AmountColumn = 3;
constexpr int SideColumn = 4;

TTextEdit* codeEdit(QWidget* parent, const char* name, int width)
{
    auto* e = named(new TTextEdit(parent), name);
    e->setMaxLength(width);
    return e;
}

// The three pages share this layout. The column count comes from the table, so its six entries
// give six columns, and a new entry needs no other change here. Row 0 is fixed and holds the
// titles; data starts at row 1.
TXStringGrid* movementGrid(QWidget* parent, const char* name)
{
    const struct
    {
        const char* title;
        int width;
        Qt::Alignment alignment;
    } columns[] = {{"CONTA", 55, Qt::AlignHCenter},
                   {"DESCRIÇÃO", 450, Qt::AlignLeft},
                   {"DOCUMENTO", 103, Qt::AlignHCenter},
                   {"VALOR", 109, Qt::AlignRight},
                   {"D/C", 26, Qt::AlignHCenter},
                   {"HISTÓRICO", 759, Qt::AlignLeft}};
    auto* grid = named(new TXStringGrid(parent), name);
    grid->setFixedCols(0);
    grid->setFixedRows(1);
    grid->setColumnCount(int(std::size(columns)));
    grid->setRowCount(TT_i_bilheteria::DesignRows);
    grid->setEditing(true);
    for (int col = 0; col < grid->columnCount(); ++col) {
        grid->setCell(col, 0, QString::fromUtf8(columns[col].title));
        grid->setColumnWidth(col, columns[col].width);
        grid->columns()->items(col)->setAlignment(columns[col].alignment);
    }
    return grid;
}

} // namespace

TT_i_bilheteria::TT_i_bilheteria(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TT_i_bilheteria"));
    setWindowTitle(QStringLiteral("Integração com Financeiro"));
    placement::centreWhenShown(this);
    // The flags are set while the dialog is still hidden, because Qt hides a visible window when
    // its flags change.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);

    auto* layout = new QVBoxLayout(this);
    // Comes before the event filters and the selector below, which both work on the two lists.
    layout->addLayout(journal::companyBranchLists(this, todas_as_empresas, &todas_as_filiais));

    auto* identificacao = named(new QGroupBox(QStringLiteral(" Identificação "), this), "identificacao");
    dat = named(new TDataEdit(identificacao), "dat");
    dat->setTag(1);
    doc = codeEdit(identificacao, "doc", 3);
    lot = codeEdit(identificacao, "lot", 2);
    pco = codeEdit(identificacao, "pco", 3);
    // Not open to typing; datExit hands this field to AcceptDocumentDate together with the date.
    pco->setEnabled(false);
    d1 = named(new TDataEdit(identificacao), "d1");
    d2 = named(new TDataEdit(identificacao), "d2");
    auto* id = new QGridLayout(identificacao);
    const struct
    {
        const char* caption;
        QWidget* edit;
    } fields[] = {{"Data do Lançamento:", dat},
                  {"Nº do Docum:", doc},
                  {"Nº do Lote:", lot},
                  {"Plano de Contas:", pco},
                  {"Data Inicial:", d1},
                  {"Data Final:", d2}};
    // Moves on twice for each field, so captions stand in the even columns and edits in the odd
    // ones: the six fields fill columns 0 to 11 of a single row.
    int col = 0;
    for (const auto& f : fields) {
        id->addWidget(new QLabel(QString::fromUtf8(f.caption), identificacao), 0, col++);
        id->addWidget(f.edit, 0, col++);
    }
    layout->addWidget(identificacao);

    paginas = named(new QTabWidget(this), "paginas");
    auto* saidas = new QWidget(paginas);
    auto* saidasLayout = new QVBoxLayout(saidas);
    consulta1 = movementGrid(saidas, "consulta1");
    saidasLayout->addWidget(consulta1);
    // Held by the page as it always was; nothing reads it.
    consulta1_con = codeEdit(saidas, "consulta1_con", 4);
    consulta1_con->hide();
    paginas->addTab(saidas, QStringLiteral("Saídas de Caixa"));
    consulta2 = movementGrid(paginas, "consulta2");
    paginas->addTab(consulta2, QStringLiteral("Transferências"));
    consulta3 = movementGrid(paginas, "consulta3");
    paginas->addTab(consulta3, QStringLiteral("Boderô"));
    layout->addWidget(paginas, 1);

    Procurar = journal::actionButton(this, "Procurar", QStringLiteral("&Procurar"), false);
    Integrar = journal::actionButton(this, "Integrar", QStringLiteral("&Integrar"), false);
    Limpar = journal::actionButton(this, "Limpar", QStringLiteral("&Limpar"), true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {Procurar, Integrar, Limpar})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    setFixedSize(1000, 620);

    for (QWidget* w : std::initializer_list<QWidget*> {dat, doc, lot, d1, d2, todas_as_empresas, todas_as_filiais})
        w->installEventFilter(enterMovesToNextControlFilter());
    // The chain passes over pco, which is disabled and cannot take the focus.
    QWidget::setTabOrder(dat, doc);
    QWidget::setTabOrder(doc, lot);
    QWidget::setTabOrder(lot, d1);
    QWidget::setTabOrder(d1, d2);
    QWidget::setTabOrder(d2, Procurar);

    // Created after the fields, the grids and Procurar, because its callback LimparClick touches
    // all of them.
    m_selector = new registers::CompanyBranchSelector(todas_as_empresas,
                                                      todas_as_filiais,
                                                      registers::CompanyFollowUp::Clear,
                                                      registers::BranchFollowUp::Clear,
                                                      [this] { LimparClick(); });
    // The dialog becomes the owner and deletes the selector with itself.
    m_selector->setParent(this);
    // One handler serves the three fields, so leaving any of them checks the date again and fills
    // what is still blank.
    for (EditBase* e : std::initializer_list<EditBase*> {dat, lot, doc})
        connect(e, &EditBase::exited, this, &TT_i_bilheteria::datExit);
    for (EditBase* e : std::initializer_list<EditBase*> {d1, d2})
        connect(e, &EditBase::exited, this, &TT_i_bilheteria::d1Exit);
    connect(Procurar, &QPushButton::clicked, this, &TT_i_bilheteria::ProcurarClick);
    connect(Limpar, &QPushButton::clicked, this, &TT_i_bilheteria::LimparClick);
}

// Showing the dialog and coming back to it from another window both run FormActivate, so a single
// opening can run it twice. The event still goes on to QDialog, which needs it for its own work.
bool TT_i_bilheteria::event(QEvent* e)
{
    if (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void TT_i_bilheteria::FormActivate()
{
    m_selector->FormActivate();
}

// The batch gets its default first, so it is filled even when the date is missing or refused. The
// number comes last because it is proposed for an accepted date.
void TT_i_bilheteria::datExit()
{
    if (lot->text().trimmed().isEmpty())
        lot->setText(QStringLiteral("00"));
    const std::optional<QDate> date = journal::typedDate(dat);
    if (!date || !integration::AcceptDocumentDate(dat, pco, *date))
        return;
    // A number already in the field, typed or proposed earlier, is kept, even if the date has
    // changed since.
    if (doc->text().trimmed().isEmpty())
        doc->setText(integration::ProposeDocumentNumber(*date, journal::NumberScope::Branch));
}

// Both dates must be readable, so clearing one and leaving it disables the button again. Their
// order is not tested here; a first day after the last one gives an empty list.
void TT_i_bilheteria::d1Exit()
{
    Procurar->setEnabled(journal::typedDate(d1) && journal::typedDate(d2));
}

// Passes each grid's current row count and not DesignRows, since a search may have made consulta1
// longer.
void TT_i_bilheteria::clearGrids()
{
    for (TXStringGrid* g : {consulta1, consulta2, consulta3})
        journal::clearEntryGrid(g, g->rowCount());
}

void TT_i_bilheteria::ProcurarClick()
{
    // Done before the dates are checked, so a search that stops early leaves empty grids and not
    // the rows of an earlier period.
    clearGrids();
    const std::optional<QDate> from = journal::typedDate(d1);
    const std::optional<QDate> to = journal::typedDate(d2);
    if (!from || !to)
        return;
    // The companies are taken from the session at each click, so a change of company counts from
    // the next search on.
    const SessionState& s = session();
    const QList<integration::TicketOfficeRow> rows = integration::TicketOfficeRows(integration::TicketOfficeOutflows(
        registers::sharedConnection(), s.CurrentCompany, s.FinanceCompany, *from, *to));
    // Row 0 holds the titles. In a grid of 5 rows, rows 1 to 3 are written as they are; before row
    // 4 the count becomes 6, which leaves row 5 free. Testing for equality is enough because the
    // row rises by one each time.
    int row = 1;
    for (const integration::TicketOfficeRow& r : rows) {
        // The grid keeps a free row below the last one filled.
        if (row == consulta1->rowCount() - 1)
            consulta1->setRowCount(consulta1->rowCount() + 1);
        consulta1->setCell(DocumentColumn, row, r.document);
        consulta1->setCell(AmountColumn, row, r.amount);
        consulta1->setCell(SideColumn, row, r.side);
        ++row;
    }
}

void TT_i_bilheteria::LimparClick()
{
    for (EditBase* e : std::initializer_list<EditBase*> {dat, doc, lot, d1, d2})
        e->clear();
    clearGrids();
    // Both period dates are now empty, so the button gets the state d1Exit would give it.
    Procurar->setEnabled(false);
    // Entry starts again at the date; leaving it runs datExit, which puts "00" back into the
    // emptied batch.
    dat->setFocus();
}
