/*
 * Lays out the window for a one-month contributions file and runs its generation. Leaving the
 * municipality, a date or the file name decides whether Processar is enabled. A click on it checks
 * the input, packs form and session into one parameter object and calls RunContribGeneration,
 * which reports back through two hooks: one feeds invoices to the NFs grid row by row, the other
 * delivers the remaining grids and the totals in one go. The exceptions caught here end in one
 * message, while problems of a completed run go to the error list.
 */
#include "statutory/u_sped2.h"

#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "controls/XStringGrid.h"
#include "frame/Generic.h"
#include "platform/DatabaseErrors.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"

#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace statutory;

namespace {

// Hands back the pointer it was given, with its own type, so a widget can be created, named and
// stored in one expression. The name is read as Latin-1.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The index counts from 0 and is set after the items: an empty combo box has no entry to select,
// so the choice would be lost. For lay, 5 selects the sixth and last entry.
QComboBox* list(QWidget* parent, const char* name, const QStringList& items, int current)
{
    auto* box = named(new QComboBox(parent), name);
    box->addItems(items);
    box->setCurrentIndex(current);
    return box;
}

// The row count includes the heading row, so 2 means the heading and one blank data row.
TXStringGrid* reviewGrid(QWidget* parent, const char* name, int columns, int rows)
{
    auto* grid = named(new TXStringGrid(parent), name);
    grid->setEditing(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setColumnCount(columns);
    grid->setRowCount(rows);
    grid->setFixedRows(1);
    grid->setFixedCols(0);
    return grid;
}

// A figure that looks like a label: no frame, and the background of the parent's window colour. It
// is read-only, so its value comes from setValue alone.
TCurrencyEdit* total(QWidget* parent, const char* name)
{
    auto* edit = named(new TCurrencyEdit(parent), name);
    edit->setDisplayFormat(QStringLiteral(",0.00;(,0.00)"));
    edit->setReadOnly(true);
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignRight);
    // The palette is changed in a copy, which has no effect on the edit until it is set back.
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, parent->palette().color(QPalette::Window));
    edit->setPalette(p);
    return edit;
}

// Puts rows into a grid whose data rows were all blanked: each row goes into the first row whose
// column 1 is blank, and a row is added when there is none. Rows are filled in order from row 1, so
// the first blank row is always the one after the last filled.
class GridFiller
{
public:
    // Creating a filler is what erases the previous run's rows. Row 0, the heading, is left alone
    // and the grid is not shortened: 40 data rows refilled with 10 leave 30 blank ones at the end.
    explicit GridFiller(TXStringGrid* grid)
        : m_grid(grid)
    {
        const TXStringGridCellBatch batch(grid);
        for (int row = 1; row < grid->rowCount(); ++row) {
            for (int col = 0; col < grid->columnCount(); ++col)
                grid->setCell(col, row, QString());
        }
    }

    // A row shorter than the grid is completed with blanks, because value() returns an empty
    // string past the end of the list; cells beyond the last column are dropped.
    void place(const QStringList& cells)
    {
        // In a grid of 2 rows the first call writes to row 1 without growing it; the second finds
        // m_next at 2 and raises the row count to 3.
        if (m_next >= m_grid->rowCount())
            m_grid->setRowCount(m_next + 1);
        const TXStringGridCellBatch batch(m_grid);
        for (int col = 0; col < m_grid->columnCount(); ++col)
            m_grid->setCell(col, m_next, cells.value(col));
        ++m_next;
    }

    // Rows continue from where the last place() stopped, so several calls append. An empty source
    // leaves the blanked rows as they are.
    void placeAll(const ContribGrid& grid)
    {
        for (const QStringList& row : grid.rows)
            place(row);
    }

private:
    // Not owned; the grid has to outlive the filler.
    TXStringGrid* m_grid;
    // Next row to write, starting below the heading. It only grows, so a refill from the top takes
    // a new filler.
    int m_next = 1;
};

// The NFs grid: the first ContribShownInvoices rows as they come, every row counted and summed, and
// after the shown rows of a month of more, its total row. The grid holds at most one row more than
// it shows, however many invoices the month has.
class InvoiceGridFiller
{
public:
    // Building the inner filler blanks the grid, so the previous month's invoices are gone before
    // the first new one arrives.
    explicit InvoiceGridFiller(TXStringGrid* grid)
        : m_filler(grid)
    {
    }

    // The row is added to the summary before the test, so the count already includes it: the row
    // that brings it to exactly ContribShownInvoices is still shown, and the next is only summed.
    void place(const QStringList& row)
    {
        m_summary.add(row);
        if (m_summary.rows() <= ContribShownInvoices)
            m_filler.place(row);
    }

    // To be called once, after the last invoice: a second call would write a second total row. The
    // total goes straight to the inner filler, so it is not summed as an invoice. A month of
    // exactly ContribShownInvoices rows gets none.
    void finish()
    {
        if (m_summary.rows() > ContribShownInvoices)
            m_filler.place(m_summary.totalRow(ContribShownInvoices));
    }

private:
    GridFiller m_filler;
    ContribInvoiceSummary m_summary;
};

// Typing or pasting never makes the text longer than max characters; a longer text that code put
// there (the default file name has 22) stays whole and may be shortened. The edit offers no context
// menu and takes no drops, the two other ways of putting text in.
class TypedLengthLimit : public QObject
{
public:
    // The edit is also the parent, so Qt deletes the filter together with it and the creator need
    // not keep a pointer.
    TypedLengthLimit(QLineEdit* edit, int max)
        : QObject(edit)
        , m_edit(edit)
        , m_max(max)
    {
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        edit->setAcceptDrops(false);
        edit->installEventFilter(this);
    }

protected:
    // Returning true swallows the key before the edit sees it; false lets it through. Text set by
    // code raises no key press and is therefore never held back.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_edit || event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        QString inserted;
        // Paste is matched first because its key event carries no printable text, so the clipboard
        // has to be measured instead. Keys that insert nothing, such as Backspace and the arrows,
        // fall through to the last branch and are let pass.
        if (key->matches(QKeySequence::Paste))
            inserted = QGuiApplication::clipboard()->text();
        else if (!key->text().isEmpty() && key->text().at(0).isPrint())
            inserted = key->text();
        else
            return false;
        // The insertion replaces the selection, so the selected characters are taken off. With a
        // limit of 20, one more character on 22 gives 23 and is refused; replacing 5 of the 22
        // with 3 gives 20 and passes; replacing 2 with 2 stays at 22 and passes too, since the
        // text does not grow.
        const qsizetype length = m_edit->text().size();
        const qsizetype after = length - m_edit->selectedText().size() + inserted.size();
        return after > m_max && after > length;
    }

private:
    QLineEdit* m_edit;
    int m_max;
};

} // namespace

// The frame is created first because the rest of the constructor configures and places its
// controls. Its callback runs FormActivate, which writes to reg1 and reg2, so nothing may trigger
// that callback before both exist.
TT_sped2::TT_sped2(QWidget* parent)
    : StatutoryDialog(parent)
{
    setObjectName(QStringLiteral("TT_sped2"));
    setWindowTitle(QStringLiteral("+"));
    // A company switch reads the new company's identity before anything else can run.
    frame = new StatutoryFrame(this, [this] { FormActivate(); });
    frame->status0->setVisible(false);
    frame->arquivo->setText(QStringLiteral("SPED_CONTRIBUICOES.TXT"));
    // QLineEdit::setMaxLength would cut the name just set down to 20 characters; the filter
    // restrains only what the user enters.
    new TypedLengthLimit(frame->arquivo, 20);
    frame->Processar->setEnabled(false);

    reg1 = named(new QLineEdit(this), "reg1");
    // QLineEdit applies this limit to setText as well, so a number loaded by FormActivate is also
    // held to 11 characters.
    reg1->setMaxLength(11);
    reg2 = named(new TDataEdit(this), "reg2");
    reg2->setTag(1);

    // params() passes the position of the chosen entry, not its text, so the order of these
    // entries is part of the data: inserting or moving one changes the value the generation
    // receives.
    lay = list(this,
               "lay",
               {QStringLiteral("1.00 ADE Cofis nº 31/2010 - Período Inicial: 01/04/2011"),
                QStringLiteral("1.01 ADE Cofis nº 37/2010 - Período Inicial: 01/04/2011"),
                QStringLiteral("2.01A ADE Cofis nº 20/2012 - Período Inicial: 01/04/2011"),
                QStringLiteral("3.0.0 ADE Cofis nº 20/2012 - Período Inicial: 01/07/2012"),
                QStringLiteral("3.1.0 ADE Cofis nº 82/2018 - Período Inicial: 01/01/2019"),
                QStringLiteral("3.2.0 Período Inicial: 01/01/2020")},
               5);
    // Used in two ways: tipClick goes by the position, params() passes the whole text.
    tip = list(this, "tip", {QStringLiteral("0 - Original"), QStringLiteral("1 - Retificadora")}, 0);
    ant0 = named(new QLabel(QStringLiteral("Nº do Recibo anterior:"), this), "ant0");
    ant1 = named(new TMaskEdit(this), "ant1");
    ant1->setEditMask(QStringLiteral("9999999999;1; "));
    ati = list(this,
               "ati",
               {QStringLiteral("0 - Industrial ou equiparado a industrial"),
                QStringLiteral("1 - Prestador de serviços"),
                QStringLiteral("2 - Atividade de comércio"),
                QStringLiteral("3 - Atividade financeira"),
                QStringLiteral("4 - Atividade imobiliária"),
                QStringLiteral("9 - Outros")},
               1);
    // The leading digit is data: gridParams() cuts it off as the regime, so each entry has to
    // begin with its one-character code.
    r110_02 = list(this,
                   "r110_02",
                   {QStringLiteral("1 - Escrituração de operações com incidência exclusivamente no regime "
                                   "não-cumulativo"),
                    QStringLiteral("2 - Escrituração de operações com incidência exclusivamente no regime "
                                   "cumulativo"),
                    QStringLiteral("3 - Escrituração de operações com incidência exclusivamente nos regimes "
                                   "não-cumulativo e cumulativo")},
                   0);
    r110_03 = list(this,
                   "r110_03",
                   {QStringLiteral("1 - Método de apropriação direta"),
                    QStringLiteral("2 - Método de rateio proporcional (Receita Bruta)")},
                   0);
    r110_04 = list(this,
                   "r110_04",
                   {QStringLiteral("1 - Apuração da Contribuição Exclusivamente a Alíquiota Básica"),
                    QStringLiteral("2 - Apuração da Contribuição a Alíquotas Específicas")},
                   0);

    paginas = named(new QTabWidget(this), "paginas");
    // The last argument is a starting size only; GridFiller adds rows as a run needs them.
    Lanca0 = reviewGrid(this, "Lanca0", ContribNfsColumns, 2);
    Lanca1 = reviewGrid(this, "Lanca1", ContribA100Columns, 2);
    Lanca2 = reviewGrid(this, "Lanca2", ContribF100Columns, 2);
    Lanca3 = reviewGrid(this, "Lanca3", ContribF120Columns, 2);
    Lanca4 = reviewGrid(this, "Lanca4", ContribM400Columns, 2);
    Lanca5 = reviewGrid(this, "Lanca5", ContribM100Columns, 3);
    // Room for the access key, the account names and the M100 labels and share.
    const int character = fontMetrics().averageCharWidth();
    // Widths are multiples of the average character width, so they follow the window's font.
    Lanca0->setColumnWidth(4, 46 * character);
    Lanca2->setColumnWidth(11, 30 * character);
    Lanca3->setColumnWidth(11, 30 * character);
    Lanca5->setColumnWidth(0, 20 * character);
    Lanca5->setColumnWidth(2, 19 * character);

    auto* general = new QWidget(paginas);
    auto* generalLayout = new QGridLayout(general);
    int row = 0;
    // Captures row by reference, so captioned fields and those placed by hand below share one
    // running row number.
    auto addGeneral = [&](const QString& caption, QWidget* w) {
        generalLayout->addWidget(new QLabel(caption, general), row, 0);
        generalLayout->addWidget(w, row, 1);
        ++row;
    };
    addGeneral(QStringLiteral("Versão do layout:"), lay);
    addGeneral(QStringLiteral("Tipo de escrituração:"), tip);
    // Placed by hand because tipClick has to hide the caption with its field, and addGeneral keeps
    // no pointer to the labels it makes.
    generalLayout->addWidget(ant0, row, 0);
    generalLayout->addWidget(ant1, row, 1);
    ++row;
    addGeneral(QStringLiteral("Atividade Preponderante:"), ati);
    addGeneral(QStringLiteral("Incidência Tributária:"), r110_02);
    addGeneral(QStringLiteral("Método de apropriação:"), r110_03);
    addGeneral(QStringLiteral("Tipo de Contribuição:"), r110_04);
    // Seven rows have been used, so row is 7 here: the stretch goes to the empty row below the
    // fields and keeps them together at the top.
    generalLayout->setRowStretch(row, 1);

    auto* m100 = new QWidget(paginas);
    auto* m100Layout = new QVBoxLayout(m100);
    m100Layout->addWidget(Lanca5);
    m100_rec4 = total(m100, "m100_rec4");
    m100_rec5 = total(m100, "m100_rec5");
    m100_rec6 = total(m100, "m100_rec6");
    m100_rec7 = total(m100, "m100_rec7");
    m100_rec8 = total(m100, "m100_rec8");
    m100_rec9 = total(m100, "m100_rec9");
    auto* credits = new QHBoxLayout;
    for (TCurrencyEdit* e : {m100_rec4, m100_rec5, m100_rec6, m100_rec7, m100_rec8, m100_rec9})
        credits->addWidget(e);
    m100Layout->addLayout(credits);
    receitas = named(new QGroupBox(m100), "receitas");
    // Disabling the group disables the three totals inside it; setValue from code still works.
    receitas->setEnabled(false);
    auto* revenueLayout = new QGridLayout(receitas);
    m100_rec1 = total(receitas, "m100_rec1");
    m100_rec2 = total(receitas, "m100_rec2");
    m100_rec3 = total(receitas, "m100_rec3");
    revenueLayout->addWidget(new QLabel(QStringLiteral("Receita Total:"), receitas), 0, 0);
    revenueLayout->addWidget(m100_rec1, 0, 1);
    revenueLayout->addWidget(new QLabel(QStringLiteral("Receita Não Tributável:"), receitas), 1, 0);
    revenueLayout->addWidget(m100_rec2, 1, 1);
    revenueLayout->addWidget(new QLabel(QStringLiteral("Receita Tributável:"), receitas), 2, 0);
    revenueLayout->addWidget(m100_rec3, 2, 1);
    m100Layout->addWidget(receitas);

    paginas->addTab(general, QStringLiteral("Informações Gerais"));
    paginas->addTab(Lanca1, QStringLiteral("A100"));
    paginas->addTab(Lanca2, QStringLiteral("F100"));
    paginas->addTab(Lanca3, QStringLiteral("F120"));
    paginas->addTab(m100, QStringLiteral("M100"));
    paginas->addTab(Lanca4, QStringLiteral("M400"));
    paginas->addTab(Lanca0, QStringLiteral("NFs"));

    auto* identification = new QGroupBox(QStringLiteral(" Identificação "), this);
    auto* idLayout = new QGridLayout(identification);
    // The general page is complete, so its row counter is reused from 0; addId captures the same
    // variable.
    row = 0;
    auto addId = [&](const QString& caption, QWidget* w) {
        idLayout->addWidget(new QLabel(caption, identification), row, 0);
        idLayout->addWidget(w, row, 1);
        ++row;
    };
    // The frame's controls are created by the frame but shown here: adding them to this layout
    // makes the group box their parent widget.
    addId(QStringLiteral("Empresa:"), frame->todas_as_empresas);
    addId(QStringLiteral("Filial:"), frame->todas_as_filiais);
    addId(QStringLiteral("Código Município:"), frame->municipio);
    addId(QStringLiteral("Data Inicial:"), frame->com1);
    addId(QStringLiteral("Data Final:"), frame->com2);
    addId(QStringLiteral("Nome do Arquivo:"), frame->arquivo);
    frame->todas_as_empresas->setMinimumWidth(30 * character);
    frame->arquivo->setMinimumWidth(26 * character);
    addId(QStringLiteral("Reg Junta Comercial:"), reg1);
    addId(QStringLiteral("Data do Arquivamento:"), reg2);

    auto* location = new QGroupBox(QStringLiteral(" Localização "), this);
    auto* locationLayout = new QHBoxLayout(location);
    locationLayout->addWidget(frame->diretor, 1);
    locationLayout->addWidget(frame->escolher);

    cancelar = named(new QPushButton(QStringLiteral("&Cancelar"), this), "cancelar");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(frame->Processar);
    buttons->addWidget(cancelar);

    auto* left = new QVBoxLayout;
    left->addWidget(identification);
    left->addWidget(location);
    left->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(paginas, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(frame->guia);
    layout->addWidget(frame->status);
    layout->addWidget(frame->erros);
    layout->addLayout(buttons);

    for (QWidget* w : std::initializer_list<QWidget*> {reg1, reg2, lay, tip, ant1, ati, r110_02, r110_03, r110_04})
        w->installEventFilter(enterMovesToNextControlFilter());

    // Four different fields lead to the same slot, so it reads all of them afresh instead of
    // relying on which one was left.
    connect(frame->municipio, &TMaskEdit::exited, this, &TT_sped2::com1Exit);
    connect(frame->com1, &TDataEdit::exited, this, &TT_sped2::com1Exit);
    connect(frame->com2, &TDataEdit::exited, this, &TT_sped2::com1Exit);
    connect(frame->arquivo, &QLineEdit::editingFinished, this, &TT_sped2::com1Exit);
    connect(tip, &QComboBox::activated, this, &TT_sped2::tipClick);
    connect(frame->Processar, &QPushButton::clicked, this, &TT_sped2::ProcessarClick);
    connect(cancelar, &QPushButton::clicked, this, &TT_sped2::cancelarClick);

    // QComboBox::activated is emitted for a user's choice only, not for the index set in code, so
    // the receipt row is brought into its initial hidden state by a direct call.
    tipClick();
    frame->setupGenerationWindow();
}

// Also the callback for a company switch. The frame is activated first because the identity read
// next comes from it. A missing registration date becomes an empty field.
void TT_sped2::FormActivate()
{
    frame->FormActivate();
    const StatutoryIdentity& id = frame->identity();
    if (id.found) {
        reg1->setText(id.boardNumber);
        reg2->setText(id.boardDate.isValid() ? id.boardDate.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        return;
    }
    // A company without its row has none of these either: never keep the previous company's.
    frame->municipio->clear();
    reg1->clear();
    reg2->clear();
}

// The button is disabled up front, so each early return leaves it disabled, and only a pass
// through all the tests enables it.
void TT_sped2::com1Exit()
{
    frame->Processar->setEnabled(false);
    const QString start = frame->com1->text();
    const QString end = frame->com2->text();
    if (!StatutoryFrame::dateFilled(start) || !StatutoryFrame::dateFilled(end))
        return;
    // In a dd/MM/yyyy text, positions 3 and 4 hold the month: "01/04/2024" and "30/04/2024" both
    // give "04".
    if (start.mid(3, 2) != end.mid(3, 2)) {
        dialogs::showMessage(QStringLiteral("Período deverá estar dentro do mesmo mês"));
        return;
    }
    // Trimming makes a field of spaces count as empty.
    frame->Processar->setEnabled(!frame->municipio->text().trimmed().isEmpty() &&
                                 !frame->arquivo->text().trimmed().isEmpty());
}

// Clearing matters as well as hiding: params() passes the receipt field whatever the filing type,
// so a number typed for a rectifying filing would otherwise go along with an original one.
// Switching back to rectifying therefore starts with an empty field.
void TT_sped2::tipClick()
{
    const bool rectifying = tip->currentIndex() == 1;
    ant0->setVisible(rectifying);
    ant1->setVisible(rectifying);
    if (tip->currentIndex() == 0)
        ant1->clear();
}

void TT_sped2::cancelarClick()
{
    reject();
}

ContribIdentity TT_sped2::identity() const
{
    return ContribIdentityOf(frame->identity());
}

// Read afresh from the form and session at each call. params() embeds the result, so the grids and
// the rest of the run work from the same company, period and regime.
ContribGridParams TT_sped2::gridParams() const
{
    const SessionState& s = session();
    ContribGridParams p;
    p.company = s.CurrentCompany;
    p.branch = s.CurrentBranch;
    p.plan = s.CurrentPlan;
    p.start = dateOfField(frame->com1);
    p.end = dateOfField(frame->com2);
    // "1 - Escrituração..." gives "1".
    p.regime = r110_02->currentText().left(1);
    return p;
}

// The forms of the values differ: the layout goes as a position, the other choices set here as
// their full text, and only the regime, inside the grid part, as a single character.
ContribParams TT_sped2::params() const
{
    const SessionState& s = session();
    ContribParams p;
    p.grid = gridParams();
    p.companyName = s.CompanyName;
    p.layout = lay->currentIndex();
    p.filing = tip->currentText();
    p.previousReceipt = ant1->text();
    p.activity = ati->currentText();
    p.method = r110_03->currentText();
    p.contributionType = r110_04->currentText();
    p.municipality = frame->municipio->text();
    p.identity = identity();
    // A setting by company: true when the session's list contains the current one.
    p.skipPartners = s.SkipContribPartnerRecords.contains(s.CurrentCompany);
    return p;
}

// The checks come before anything is cleared, so a refused click leaves the grids, totals and
// error list of the previous run on screen.
void TT_sped2::ProcessarClick()
{
    // Held until the function returns, so it spans the checks, the generation and the closing
    // messages.
    StatutoryFrame::Run run(*frame);
    if (run.refused())
        return;
    // The check returns a message on failure and an empty optional on success.
    if (const auto failure = CheckStatutoryPeriod(frame->com1->text(), frame->com2->text())) {
        dialogs::showMessage(*failure);
        return;
    }
    if (const auto failure = CheckCommercialBoard(reg1->text(), reg2->text())) {
        dialogs::showMessage(failure->message);
        // The failure says which of the two fields it concerns, and the focus goes there once the
        // message has been shown.
        if (failure->field == BoardField::Number)
            reg1->setFocus();
        else
            reg2->setFocus();
        return;
    }
    if (!frame->checkDestination())
        return;
    frame->clearErrors();
    frame->status->setValue(0);
    // The bar moves with the rows of the grids' fill and the caption with each record; both are
    // shown a few times a second (and a read's last row always), as the other generations show
    // theirs: a repaint at every hundredth of each read cost more than the reads of a large month.
    const StatutoryProgress progress = frame->progress();
    // Blanks the NFs grid now, as its rows arrive while the data is being read; the other five
    // grids are blanked and refilled together in the filled hook.
    InvoiceGridFiller invoices(Lanca0);
    ContribRunHooks hooks;
    // Both hooks hold references to locals of this function, so they may be called only while it
    // is running.
    hooks.invoice = [&](const QStringList& row) { invoices.place(row); };
    hooks.filled = [this, &invoices](const ContribReviewGrids& filled) {
        // Writes the total row, so this hook has to come after the last invoice.
        invoices.finish();
        // Copied into the member first and shown from there, so that the public grids field and
        // the screen agree after the call.
        grids = filled;
        // These declarations already blank all five grids, before any row is placed.
        GridFiller a100(Lanca1), f100(Lanca2), f120(Lanca3), m400(Lanca4), m100(Lanca5);
        a100.placeAll(grids.a100);
        f100.placeAll(grids.f100);
        f120.placeAll(grids.f120);
        m400.placeAll(grids.m400);
        m100.placeAll(grids.m100);
        const ContribM100Totals& t = grids.totals;
        m100_rec1->setValue(t.rec1);
        m100_rec2->setValue(t.rec2);
        m100_rec3->setValue(t.rec3);
        m100_rec4->setValue(t.rec4);
        m100_rec5->setValue(t.rec5);
        m100_rec6->setValue(t.rec6);
        m100_rec7->setValue(t.rec7);
        m100_rec8->setValue(t.rec8);
        m100_rec9->setValue(t.rec9);
    };
    // Whatever stops the run, no file is left behind and an earlier one stays as it was; the
    // message says why.
    std::optional<QString> failure;
    QStringList problems;
    // The handlers only store the text, so that the caption is cleared in one place for both
    // outcomes. An exception of another type is not caught and leaves the function.
    try {
        problems = RunContribGeneration(
            registers::sharedConnection(), params(), frame->diretor->text(), frame->arquivo->text(), progress, hooks);
    } catch (const StatutoryFileError& e) {
        failure = QString::fromStdString(e.what());
    } catch (const EZSQLException& e) {
        failure = e.message();
    } catch (const EZDatabaseError& e) {
        failure = e.message();
    } catch (const ContribAmountError& e) {
        failure = e.message();
    }
    frame->guia->clear();
    // Tests whether a failure was stored, not its text, so an exception with an empty message
    // still counts as one.
    if (failure) {
        dialogs::showMessage(*failure);
        return;
    }
    dialogs::showMessage(QStringLiteral("Fim do Processo.\r\nArquivo ") + frame->arquivo->text() +
                         QStringLiteral(" gerado com Sucesso!"));
    // A run can complete and still return problems; they are listed after the success message.
    frame->showErrors(problems);
}
