/*
 * Builds journal lines from the stock-entry invoices of an origin company and warehouse within a
 * period, shows them in a grid and has them posted and printed. The constructor creates the fields
 * and passes an integration cycle a set of hooks; through these the cycle calls back for building
 * the preview, for checks, for fiscal book rows, for clearing and after posting. The activation
 * must read the company's parameters before a preview is built, because they decide between fiscal
 * book entries and grouping of lines. The preview rows are held by the cycle: grouping replaces
 * them there, and the work table for the report is filled from them.
 */
#include "integration/I_entra.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/XStringGrid.h"
#include "fiscal/BookDocumentForm.h"
#include "frame/Contabil.h"
#include "frame/Generic.h"
#include "integration/StockInvoicePosting.h"
#include "integration/uqr_int_nf.h"
#include "journal/PostJournalDocument.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"
#include "registers/LookupAnswers.h"
#include "registers/ReportDialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

using integration::StockGrouping;
using journal::named;

namespace {

const QString kNoWarehouse = QStringLiteral("Nenhum almoxarifado associado a esta empresa.");

// The sunken frame and the minimum width keep an empty description visible as a field, so the
// layout doesn't collapse before a code is entered.
QLabel* panel(QWidget* parent, const char* name)
{
    auto* l = named(new QLabel(parent), name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(60);
    return l;
}

TTextEdit* accountEdit(QWidget* parent, const char* name)
{
    auto* e = named(new TTextEdit(parent), name);
    e->installEventFilter(enterMovesToNextControlFilter());
    return e;
}

QPushButton* speedButton(QWidget* parent, const char* name, const QString& hint)
{
    auto* b = named(new QPushButton(QStringLiteral("?"), parent), name);
    b->setToolTip(hint);
    registers::MakeSpeedButton(b);
    return b;
}

// A disabled list shows the button-face colour, as the system shows fields it does not use.
void enableField(QWidget* field, bool enabled)
{
    field->setEnabled(enabled);
    // An empty style sheet removes the override, so a field enabled again returns to its normal
    // look.
    field->setStyleSheet(enabled ? QString() : QStringLiteral("background-color: palette(button);"));
}

} // namespace

// The shared controls come first, because this form's own fields take the group boxes in c as
// parents. The hooks are then filled and moved into the cycle, and the signals are connected last,
// since several handlers call the cycle.
TT_i_entra::TT_i_entra(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TT_i_entra"));
    setWindowTitle(QStringLiteral("Integração de Entradas de NF no Estoque => Lançamentos Contábeis"));
    setWindowFlag(Qt::Window, true);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    // The same variant, columns and row count go to the controls here and to the cycle further
    // down; change them together, or the grid and the cycle would disagree on the layout.
    const integration::IntegrationVariant variant = integration::StockInvoicesVariant();
    const integration::PreviewColumns columns = integration::StockPreviewColumns();
    c = integration::MakeIntegrationControls(
        this, integration::StockGridColumns(), columns, integration::kStockGridRows, variant);
    c.identificacao->setTitle(QStringLiteral(" Identificação (Destino) "));
    c.origem->setTitle(QStringLiteral(" Nf's Estoque (Origem) "));
    // The document date stays empty when left empty; the period's dates become today.
    c.dat->setTag(1);
    c.d1->setTag(0);
    c.d2->setTag(0);
    // The shared print button is renamed because the form has a second button, Imprimir, inside
    // the print panel. This one opens that panel; the other one prints.
    Imprimir0 = c.Imprimir;
    Imprimir0->setObjectName(QStringLiteral("Imprimir0"));
    for (int col = 0; col < integration::stockcol::Count; ++col) {
        TXStringColumnItem* item = c.Lanca->columns()->items(col);
        item->setHeaderAlignment(Qt::AlignCenter);
        // The font is taken as a copy, so it has to be set back on the column for the bold to
        // show.
        QFont bold = item->headerFont();
        bold.setBold(true);
        item->setHeaderFont(bold);
    }

    modelo = named(new QComboBox(c.identificacao), "modelo");
    modelo->addItems(integration::StockInvoiceModels());
    modelo->setCurrentIndex(integration::kDefaultStockInvoiceModel);
    fis = named(new TTextEdit(c.identificacao), "fis");
    fis->setMaxLength(4);
    des_fis = panel(c.identificacao, "des_fis");
    qtd = named(new TCurrencyEdit(this), "qtd");
    qtd->setDisplayFormat(QStringLiteral(",0;(,0)"));
    // The count is written by buildPreview and clearOwnFields, never typed, so the field is kept
    // out of the focus order too.
    qtd->setReadOnly(true);
    qtd->setFocusPolicy(Qt::NoFocus);

    empresa_origem = named(new QComboBox(c.origem), "empresa_origem");
    todos_os_almox = named(new QComboBox(c.origem), "todos_os_almox");
    conta = accountEdit(c.origem, "conta");
    des_conta = panel(c.origem, "des_conta");
    cla_conta = panel(c.origem, "cla_conta");
    conta2 = accountEdit(c.origem, "conta2");
    des_conta2 = panel(c.origem, "des_conta2");
    cla_conta2 = panel(c.origem, "cla_conta2");
    SpeedButton1 = speedButton(c.origem, "SpeedButton1", QStringLiteral("Consulta Conta Contábil"));
    SpeedButton2 = speedButton(c.origem, "SpeedButton2", QStringLiteral("Consulta Conta Contábil"));

    historico = named(new QGroupBox(QStringLiteral(" Histórico "), this), "historico");
    his = named(new QLineEdit(historico), "his");
    his2 = named(new QLineEdit(historico), "his2");
    for (QLineEdit* e : {his, his2}) {
        e->setMaxLength(50);
        e->installEventFilter(enterMovesToNextControlFilter());
    }
    SpeedButton3 = speedButton(historico, "SpeedButton3", QStringLiteral("Consulta Histórico"));
    agr1 = named(new QPushButton(QStringLiteral("Agrupamento Nivel 1"), this), "agr1");
    agr2 = named(new QPushButton(QStringLiteral("Agrupamento Nivel 2"), this), "agr2");

    // A hidden two-column grid holding an account and its amount for the groups of the last
    // preview. It has no fixed rows or columns, so data starts in cell 0, 0.
    Lanca2 = named(new TXStringGrid(this), "Lanca2");
    Lanca2->setColumnCount(2);
    Lanca2->setRowCount(1);
    Lanca2->setFixedRows(0);
    Lanca2->setFixedCols(0);
    Lanca2->hide();

    tela_i = named(new QFrame(this), "tela_i");
    tela_i->setFrameShape(QFrame::Panel);
    tela_i->setFrameShadow(QFrame::Raised);
    atual = named(new QRadioButton(QStringLiteral("Imprimir o Documento Atual"), tela_i), "atual");
    ultimo = named(new QRadioButton(QStringLiteral("Imprimir o último Documento Integrado"), tela_i), "ultimo");
    Imprimir = named(new QPushButton(QStringLiteral("Imprimir"), tela_i), "Imprimir");
    BitBtn2 = named(new QPushButton(QStringLiteral("&Cancelar"), tela_i), "BitBtn2");
    tela_i->hide();

    // These four join the fields that already have the filter, so that Enter walks through the
    // form instead of stopping at them.
    for (QWidget* w : std::initializer_list<QWidget*> {fis, modelo, empresa_origem, todos_os_almox})
        w->installEventFilter(enterMovesToNextControlFilter());

    auto* layout = new QVBoxLayout(this);
    // The print panel and the button row stay outside principal. Imprimir0Click disables principal
    // as a whole, and a panel placed inside it would be disabled with it.
    layout->addWidget(buildLayout(), 1);
    layout->addWidget(tela_i);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {c.Procurar, c.Integrar, Imprimir0, c.Limpar, c.Sair})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    integration::IntegrationHooks hooks;
    hooks.letter = QStringLiteral("A");
    // The histories are locked once the preview exists, because its lines were built from them and
    // agr1Click reads the debit history again for the grouped text. clearOwnFields unlocks them.
    hooks.build = [this](Connection& connection, const integration::PreviewContext& context) {
        const integration::StockInvoicePreview built = buildPreview(connection, context);
        historico->setEnabled(false);
        return built.preview;
    };
    hooks.marker = integration::MarkStockInvoice;
    hooks.rowWriter = [this](Connection& connection,
                             const integration::PreviewRow& row,
                             const integration::LinkedDocument& document) {
        // The parameters are read when a row is posted, not when the hook is set, so the last
        // activation counts. With intl at "N" no book row is written; with "S" the first two
        // characters of the chosen model go along as its code.
        if (m_parameters.intl == QLatin1String("S"))
            integration::WriteStockEntriesBookRow(
                connection, row, document, {modelo->currentText().left(2), m_parameters.icms == QLatin1String("S")});
    };
    hooks.activate = [] { session().StockWarehouse = QStringLiteral("001"); };
    hooks.tellNothingFound = true;
    // Just the debit history is required here, and one made of spaces counts as empty. The credit
    // history may stay blank.
    hooks.ownFieldsFilled = [this] { return !his->text().trimmed().isEmpty(); };
    // Returning false refuses the action. An empty warehouse list gives no code to search by, as
    // buildPreview takes it from the selected item.
    hooks.extraChecks = [this] {
        if (todos_os_almox->count() > 0)
            return true;
        dialogs::showMessage(kNoWarehouse);
        // While the print panel is open principal is disabled, and a list inside it couldn't take
        // the focus.
        if (!tela_i->isVisible())
            todos_os_almox->setFocus();
        return false;
    };
    hooks.print = [this] { Imprimir0Click(); };
    hooks.clearOwnFields = [this] { clearOwnFields(); };
    // Posting fills the work table under its own type. ImprimirClick fills it just for the current
    // document, so printing the last integrated one depends on what is stored here.
    hooks.afterPosting = [this] { fillWorkTable(integration::kStockWorkPosted); };
    hooks.focusProcurar = false;
    // Printing must be possible without a preview, since the panel also offers the last integrated
    // document when the fields are empty.
    hooks.imprimirStaysEnabled = true;
    // The hooks are moved into the cycle, so set every hook above this line; the local variable
    // must not be used afterwards.
    cycle =
        new integration::IntegrationFormCycle(this, c, variant, columns, integration::kStockGridRows, std::move(hooks));

    // Typing a history runs the date exit again, so that Procurar follows the required fields.
    connect(his, &QLineEdit::textChanged, this, [this] { cycle->datExit(his); });
    connect(his2, &QLineEdit::textChanged, this, [this] { cycle->datExit(his2); });
    // The activated signal comes from a choice by the user, not from setCurrentIndex. FormActivate
    // therefore calls the handler itself after selecting the company.
    connect(empresa_origem, &QComboBox::activated, this, &TT_i_entra::empresa_origemClick);
    connect(agr1, &QPushButton::clicked, this, [this] { agr1Click(StockGrouping::Level1); });
    connect(agr2, &QPushButton::clicked, this, [this] { agr1Click(StockGrouping::Level2); });
    connect(conta, &TTextEdit::exited, this, [this] { contaExit(conta); });
    connect(conta2, &TTextEdit::exited, this, [this] { contaExit(conta2); });
    connect(SpeedButton1, &QPushButton::clicked, this, &TT_i_entra::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TT_i_entra::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TT_i_entra::SpeedButton3Click);
    connect(fis, &TTextEdit::exited, this, &TT_i_entra::fisExit);
    connect(Imprimir, &QPushButton::clicked, this, &TT_i_entra::ImprimirClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TT_i_entra::BitBtn2Click);
    // Sets the enabled state from the initial parameters, so the fields agree with them even
    // before the first activation reads the company's own.
    applyParameters();
}

// Places the controls, which the constructor must have created already. Adding a widget to a
// layout also moves it under the widget that owns the layout: qtd and historico start as children
// of the form and end up inside principal.
QWidget* TT_i_entra::buildLayout()
{
    principal = named(new QWidget(this), "principal");

    auto* id = new QGridLayout(c.identificacao);
    id->addWidget(new QLabel(QStringLiteral("Data Emissão:"), c.identificacao), 0, 0);
    id->addWidget(c.dat, 0, 1);
    id->addWidget(new QLabel(QStringLiteral("Lote:"), c.identificacao), 0, 2);
    id->addWidget(c.lot, 0, 3);
    id->addWidget(new QLabel(QStringLiteral("Nº do Docum:"), c.identificacao), 0, 4);
    id->addWidget(c.doc, 0, 5);
    id->addWidget(new QLabel(QStringLiteral("Modelo de NF:"), c.identificacao), 1, 0);
    id->addWidget(modelo, 1, 1, 1, 5);
    id->addWidget(new QLabel(QStringLiteral("CFOP:"), c.identificacao), 2, 0);
    id->addWidget(fis, 2, 1);
    id->addWidget(des_fis, 2, 2, 1, 4);
    id->addWidget(new QLabel(QStringLiteral("Plano de Contas:"), c.identificacao), 3, 0);
    id->addWidget(c.pco, 3, 1);

    auto* stock = named(new QGroupBox(QStringLiteral("Estoque"), principal), "Estoque");
    auto* totals = new QGridLayout(stock);
    const std::pair<const char*, QWidget*> figures[] = {
        {"Débito:", c.deb}, {"Crédito:", c.cre}, {"Diferença:", c.dif}, {"Quantidade de NF:", qtd}};
    int row = 0;
    for (const auto& [caption, edit] : figures) {
        // The captions are plain character literals with accents, so they are decoded as UTF-8
        // explicitly.
        totals->addWidget(new QLabel(QString::fromUtf8(caption), stock), row, 0);
        // The row advances after the edit is placed, which keeps caption and edit side by side:
        // "Débito:" takes row 0 and "Quantidade de NF:" row 3.
        totals->addWidget(edit, row++, 1);
    }
    // Disabling the group disables the four figures in it at once; code can still set their
    // values.
    stock->setEnabled(false);

    auto* origin = new QGridLayout(c.origem);
    origin->addWidget(new QLabel(QStringLiteral("Data Inicial:"), c.origem), 0, 0);
    origin->addWidget(c.d1, 0, 1);
    origin->addWidget(new QLabel(QStringLiteral("Data Final:"), c.origem), 0, 2);
    origin->addWidget(c.d2, 0, 3);
    origin->addWidget(new QLabel(QStringLiteral("Empresa/Almox:"), c.origem), 1, 0);
    origin->addWidget(empresa_origem, 1, 1, 1, 2);
    origin->addWidget(todos_os_almox, 1, 3, 1, 2);
    origin->addWidget(new QLabel(QStringLiteral(" ICMS a Recuperar "), c.origem), 2, 0, 1, 5);
    origin->addWidget(new QLabel(QStringLiteral("Conta a Débito:"), c.origem), 3, 0);
    origin->addLayout(registers::KeyFieldRow(conta, SpeedButton1), 3, 1);
    origin->addWidget(cla_conta, 3, 2);
    origin->addWidget(des_conta, 3, 3, 1, 2);
    origin->addWidget(new QLabel(QStringLiteral("Conta a Crédito:"), c.origem), 4, 0);
    origin->addLayout(registers::KeyFieldRow(conta2, SpeedButton2), 4, 1);
    origin->addWidget(cla_conta2, 4, 2);
    origin->addWidget(des_conta2, 4, 3, 1, 2);

    auto* histories = new QGridLayout(historico);
    histories->addWidget(new QLabel(QStringLiteral("D"), historico), 0, 0);
    histories->addWidget(his, 0, 1);
    histories->addWidget(SpeedButton3, 0, 2);
    histories->addWidget(new QLabel(QStringLiteral("C"), historico), 1, 0);
    histories->addWidget(his2, 1, 1);

    auto* print = new QVBoxLayout(tela_i);
    print->addWidget(new QLabel(QStringLiteral("IMPRESSÃO"), tela_i));
    print->addWidget(atual);
    print->addWidget(ultimo);
    auto* printButtons = new QHBoxLayout;
    printButtons->addWidget(Imprimir);
    printButtons->addWidget(BitBtn2);
    print->addLayout(printButtons);

    auto* lists = new QHBoxLayout;
    lists->addWidget(c.todas_as_empresas, 2);
    lists->addWidget(c.todas_as_filiais, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(c.identificacao);
    top->addWidget(stock);
    top->addWidget(c.origem);
    auto* grouping = new QHBoxLayout;
    grouping->addWidget(historico, 1);
    grouping->addWidget(agr1);
    grouping->addWidget(agr2);

    auto* layout = new QVBoxLayout(principal);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(lists);
    layout->addLayout(top);
    layout->addLayout(grouping);
    layout->addWidget(c.Lanca, 1);
    return principal;
}

void TT_i_entra::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag is still false at the first showing, so that call also fills the lists and default
    // histories. Later showings just refresh.
    FormActivate(!m_shown);
    m_shown = true;
}

// Coming back from a lookup, a message, the reclassification or another window keeps what the
// user chose; the lists and the parameters are read again.
void TT_i_entra::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // This event arrives both when the window gains and when it loses activation; the second test
    // lets just the gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate(false);
}

void TT_i_entra::closeEvent(QCloseEvent* event)
{
    cycle->FormCloseQuery();
    QWidget::closeEvent(event);
}

// Runs at each showing and each return to the window. The origin companies and default histories
// are loaded at the first showing alone, so later calls don't overwrite what was chosen or typed;
// the parameters are read every time.
void TT_i_entra::FormActivate(bool firstShowing)
{
    SessionState& s = session();
    // The account fields accept as many characters as the trimmed mask has: a mask of five
    // characters allows five.
    const int width = static_cast<int>(s.AccountCodeMask.text().trimmed().size());
    conta->setMaxLength(width);
    conta2->setMaxLength(width);
    cycle->FormActivate();
    if (firstShowing) {
        empresa_origem->clear();
        // Without a main window there is nothing to copy and the company list stays empty.
        if (TMenuPrinc* main = MenuPrinc()) {
            for (int i = 0; i < main->todas_as_empresas->count(); ++i)
                empresa_origem->addItem(main->todas_as_empresas->itemText(i));
        }
        // Adding to an empty list selects its first item. Resetting to -1 leaves nothing selected
        // when the current company isn't in the list, instead of silently offering the first one.
        empresa_origem->setCurrentIndex(-1);
        for (int i = 0; i < empresa_origem->count(); ++i) {
            // The first three characters of an item are the company code, so an item starting with
            // "002" is selected when the current company is 002.
            if (empresa_origem->itemText(i).left(3) == s.CurrentCompany.text()) {
                empresa_origem->setCurrentIndex(i);
                break;
            }
        }
        empresa_origemClick();
    }
    Connection& connection = registers::sharedConnection();
    // Both flags fall back to "N" before the read. A company without stored parameters then gets
    // no book entries, rather than keeping the values of the company read before it.
    m_parameters.intl = QStringLiteral("N");
    m_parameters.icms = QStringLiteral("N");
    if (const std::optional<integration::StockInvoiceParameters> p =
            integration::ReadStockInvoiceParameters(connection, s.CurrentCompany))
        m_parameters = *p;
    applyParameters();
    if (firstShowing) {
        if (const std::optional<integration::StockHistoryTemplates> h =
                integration::ReadStockDefaultHistories(connection, s.CurrentCompany)) {
            // Setting the text fires textChanged, so the cycle's date exit runs here as well.
            his->setText(h->debit);
            his2->setText(h->credit);
        }
    }
    // A field in a disabled group can't take the focus, so it is moved just while the
    // identification can be edited.
    if (c.identificacao->isEnabled())
        c.dat->setFocus();
}

// The two halves are opposites. With intl at "S" the model and CFOP open and both grouping buttons
// close; with another value, such as "N", the lines may be grouped and the two fiscal fields are
// greyed.
void TT_i_entra::applyParameters()
{
    const bool book = m_parameters.intl == QLatin1String("S");
    enableField(modelo, book);
    enableField(fis, book);
    agr1->setEnabled(!book);
    agr2->setEnabled(!book);
}

// Reloads the warehouses for the first three characters of the chosen company. If none are found
// the list stays empty with nothing selected, and the extraChecks hook then refuses to go on.
void TT_i_entra::empresa_origemClick()
{
    todos_os_almox->clear();
    todos_os_almox->addItems(
        integration::StockWarehouseItems(registers::sharedConnection(), empresa_origem->currentText().left(3)));
    if (todos_os_almox->count() > 0)
        todos_os_almox->setCurrentIndex(0);
}

// Gathers the search from the fields, lets the integration code build the lines, then updates the
// count and the hidden group grid. The period comes from the context given by the cycle, not from
// the date fields.
integration::StockInvoicePreview TT_i_entra::buildPreview(Connection& connection,
                                                          const integration::PreviewContext& context)
{
    const SessionState& s = session();
    integration::StockInvoiceSearch search;
    search.originCompany = empresa_origem->currentText().left(3);
    search.warehouse = todos_os_almox->currentText().left(3);
    search.from = context.from;
    search.to = context.to;
    search.plan = s.CurrentPlan;
    search.yearPlan = c.pco->text();
    search.financeCompany = s.FinanceCompany;
    search.parameters = m_parameters;
    search.cfop = fis->text();
    search.debitTemplate = his->text();
    search.creditTemplate = his2->text();
    // The classifier and description are taken from the labels, so they are right as long as
    // contaExit has checked the account typed beside them.
    search.icmsDebit = {conta->text(), cla_conta->text(), des_conta->text()};
    search.icmsCredit = {conta2->text(), cla_conta2->text(), des_conta2->text()};
    integration::StockInvoicePreview built = integration::BuildStockInvoicePreview(connection, search);

    qtd->setValue(Currency::fromUnits(built.lines));
    // At least one row is kept, so a preview without groups leaves a single blank row.
    Lanca2->setRowCount(std::max(1, built.groupRows));
    for (int row = 0; row < Lanca2->rowCount(); ++row) {
        // Rows past the last group are blanked, otherwise they would keep values of an earlier
        // preview. With groupRows 3 and two groups, rows 0 and 1 are filled and row 2 is emptied.
        const bool held = row < built.lastGroups.size();
        Lanca2->setCell(0, row, held ? built.lastGroups[row].account : QString());
        Lanca2->setCell(1, row, held ? integration::AmountCellText(built.lastGroups[row].amount) : QString());
    }
    return built;
}

// Serves both grouping buttons. It groups the rows held by the cycle and hands the result back to
// the cycle instead of writing to the grid itself. The debit history gives the text of the merged
// lines: "Compra" becomes "Compra DIVERSAS".
void TT_i_entra::agr1Click(StockGrouping level)
{
    const QList<integration::PreviewRow> grouped = integration::GroupStockPreview(
        cycle->preview().rows, c.Lanca->rowCount(), level, his->text().trimmed() + QStringLiteral(" DIVERSAS"));
    cycle->replaceRows(grouped);
    dialogs::showMessage(integration::StockGroupingMessage(level));
}

// Serves both account edits and picks the matching pair of labels. The labels are cleared before
// the check, so neither an empty nor a refused account leaves the description of the previous one
// behind. An empty account is accepted without a message.
void TT_i_entra::contaExit(TTextEdit* edit)
{
    QLabel* description = edit == conta ? des_conta : des_conta2;
    QLabel* classifier = edit == conta ? cla_conta : cla_conta2;
    description->clear();
    classifier->clear();
    if (edit->text().trimmed().isEmpty())
        return;
    const journal::PostingAccount account =
        journal::ValidatePostingAccount(registers::sharedConnection(), session().CurrentPlan, edit->text());
    if (!account.ok()) {
        dialogs::showMessage(account.message);
        // Clearing the refused account also lets the user leave the field: the next exit finds it
        // empty and returns early instead of repeating the message.
        edit->clear();
        edit->setFocus();
        return;
    }
    description->setText(account.description);
    classifier->setText(account.classifier);
}

void TT_i_entra::SpeedButton1Click()
{
    registers::OpenLookupForm(QStringLiteral("TTcco2"), QStringLiteral("4"), this);
}

void TT_i_entra::SpeedButton2Click()
{
    registers::OpenLookupForm(QStringLiteral("TTcco2"), QStringLiteral("5"), this);
}

void TT_i_entra::SpeedButton3Click()
{
    registers::OpenLookupForm(QStringLiteral("TThis2"), QStringLiteral("C"), this);
}

void TT_i_entra::fisExit()
{
    // The description goes to des_fis, and the code is handled for the entries book because this
    // form deals with incoming invoices.
    fiscal::CfopEditExit(fis, des_fis, fiscal::Book::Entries);
}

// Undoes what a preview left in this form's own fields and unlocks the histories. The origin
// company, warehouse and model keep their selection.
void TT_i_entra::clearOwnFields()
{
    historico->setEnabled(true);
    // Clearing the two histories fires textChanged and so runs the cycle's date exit. Clearing the
    // accounts by code is no exit from the field, so their labels are emptied separately below.
    for (QLineEdit* e : std::initializer_list<QLineEdit*> {his, his2, fis, conta, conta2})
        e->clear();
    for (QLabel* l : {des_fis, des_conta, cla_conta, des_conta2, cla_conta2})
        l->clear();
    qtd->setValue(Currency());
}

// Copies the cycle's preview rows to the work table, with the document's heading and under the
// given type. A date that can't be read becomes a null date instead of stopping the fill.
void TT_i_entra::fillWorkTable(const QString& type)
{
    integration::StockWorkDocument d;
    d.company = session().CurrentCompany;
    d.date = journal::typedDate(c.dat).value_or(QDate());
    d.from = journal::typedDate(c.d1).value_or(QDate());
    d.to = journal::typedDate(c.d2).value_or(QDate());
    d.number = c.doc->text().trimmed();
    d.batch = c.lot->text().trimmed();
    integration::FillStockWorkTable(registers::sharedConnection(), type, d, cycle->preview().rows);
}

// Opens the print panel instead of printing. The current document can be chosen when all three
// dates are valid and both number and batch are filled; otherwise just the last integrated one is
// offered and preselected.
void TT_i_entra::Imprimir0Click()
{
    const bool filled = journal::typedDate(c.dat) && journal::typedDate(c.d1) && journal::typedDate(c.d2) &&
        !c.doc->text().trimmed().isEmpty() && !c.lot->text().trimmed().isEmpty();
    atual->setEnabled(filled);
    (filled ? atual : ultimo)->setChecked(true);
    tela_i->show();
    // Keeps the document from being changed while the panel is open; BitBtn2Click enables it
    // again.
    principal->setEnabled(false);
}

// Closes the print panel and gives the form back. ImprimirClick ends here too, so it must stay
// free of anything that applies to a cancel alone.
void TT_i_entra::BitBtn2Click()
{
    principal->setEnabled(true);
    tela_i->hide();
}

// The choice is read once and used for both the work table and the report, so the two can't
// differ. For the current document the table has to be filled before the report runs.
void TT_i_entra::ImprimirClick()
{
    const bool current = atual->isChecked();
    if (current)
        fillWorkTable(integration::kStockWorkCurrent);
    const SessionState& s = session();
    StockIntegrationReportParams params;
    params.company = s.CurrentCompany;
    params.companyName = s.CompanyName2;
    params.producerName = ProducerName;
    params.today = controls::today();
    params.currentDocument = current;
    Tqr_int_nf report(registers::sharedConnection(), params);
    registers::ReportDialog::runGraphicReport(report, report::PrintChoices {}, this);
    BitBtn2Click();
}
