/*
 * Drives the payroll integration dialog: it gathers a document's date and number and a payroll
 * month, builds groups of debit and credit lines, shows them in one grid per group, and then
 * prints or posts them. Leaving the date looks up the plan and loads the posting parameters that
 * MontarClick later hands to the build. From the build on, the grids are the only store of the
 * lines: posting and printing read them back cell by cell. Integrar and Imprimir open only after a
 * build without inconsistencies and with the document fields filled, and LimparClick closes them
 * again.
 */
#include "integration/I_Folha.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/UpperCaseEdit.h"
#include "controls/XStringGrid.h"
#include "frame/Contabil.h"
#include "frame/Generic.h"
#include "integration/uqr_folha1.h"
#include "journal/EntryFormParts.h"
#include "platform/Dialogs.h"
#include "platform/WindowPlacement.h"
#include "registers/FormBehaviour.h"
#include "registers/ReportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace integration;
using journal::named;

namespace {

constexpr int kGroupGridRows = 17; // the title row and 16 data rows
// The zero-width last column, which holds the sort key. It sits in the grid so that the key moves
// with its row, and its index also bounds the text columns that clearGrids blanks.
constexpr int kSortColumn = 8;
const QString kYearNotFound = QStringLiteral("Exercício Contabil não encontrado...");
const QString kYearWithoutPlan = QStringLiteral("Plano de Contas não associado ao Exercício Contábil...");
const QString kBlankDate = QStringLiteral("Informe a data do documento");

TCurrencyEdit* totalEdit(QWidget* parent, const QString& name)
{
    auto* e = new TCurrencyEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

// Nine columns, whose order putLine and lineOfRow repeat as fixed indexes: a column moved here
// must move in both.
TXStringGrid* groupGrid(QWidget* parent, const QString& name)
{
    auto* g = new TXStringGrid(parent);
    g->setObjectName(name);
    journal::setUpLinesGrid(g,
                            {{"", 14},
                             {"CONTA", 50},
                             {"DESCRIÇÃO", 220},
                             {"DÉBITO", 80},
                             {"CRÉDITO", 80},
                             {"HP", 28},
                             {"COMPLEMENTO HISTÓRICO", 250},
                             {"EVENTOS", 200},
                             {"", 0}},
                            kGroupGridRows,
                            3);
    TXStringColumns& columns = *g->columns();
    columns[0]->setAlignment(Qt::AlignHCenter);
    QFont small = columns[0]->font();
    small.setPointSize(6);
    columns[0]->setFont(small);
    columns[0]->setFontColor(Qt::gray);
    columns[1]->setAlignment(Qt::AlignHCenter);
    columns[4]->setAlignment(Qt::AlignRight);
    g->setMinimumHeight(260);
    return g;
}

// No amount gives a blank cell. amountOfCell reverses this, so a line with only a debit comes back
// with no credit instead of a zero credit.
QString amountCell(const std::optional<Currency>& amount)
{
    return amount ? AmountCellText(*amount) : QString();
}

std::optional<Currency> amountOfCell(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return ReadAmountCell(text);
}

// Column 5 (HP) takes no value from the line, and lineOfRow skips it as well. A field added to
// PayrollLine that posting or printing needs must be added to both.
void putLine(TXStringGrid* g, int row, const PayrollLine& line)
{
    g->setCell(0, row, line.key);
    g->setCell(1, row, line.account);
    g->setCell(2, row, line.description);
    g->setCell(3, row, amountCell(line.debit));
    g->setCell(4, row, amountCell(line.credit));
    g->setCell(6, row, line.history);
    g->setCell(7, row, line.events);
    g->setCell(kSortColumn, row, line.sortKey);
}

// Rebuilds the line from the cell texts. A blank row gives a line with no amounts and empty texts,
// which carries kEmptyPayrollSortKey once clearGrids has run.
PayrollLine lineOfRow(const TXStringGrid* g, int row)
{
    PayrollLine line;
    line.key = g->cell(0, row);
    line.account = g->cell(1, row);
    line.description = g->cell(2, row);
    line.debit = amountOfCell(g->cell(3, row));
    line.credit = amountOfCell(g->cell(4, row));
    line.history = g->cell(6, row);
    line.events = g->cell(7, row);
    line.sortKey = g->cell(kSortColumn, row);
    return line;
}

} // namespace

// A function-local static: one set of parameters for the whole program, shared by all instances of
// this form. datExit replaces it for the company and plan, and it outlives the dialog, so a build
// uses whatever was loaded last.
PayrollPostingParameters& TT_I_Folha::postingParameters()
{
    static PayrollPostingParameters parameters;
    return parameters;
}

// Builds the controls first, then the connections, and last the steps that need the finished tabs
// and grids: the tabs shown by group and the first clearGrids. The selector takes the two combo
// boxes, so it must follow them, and the fixed size is taken after the unused tabs are hidden.
TT_I_Folha::TT_I_Folha(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TT_I_Folha"));
    setWindowTitle(QStringLiteral("Integração de Folha de Pagamento"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint);
    placement::centreWhenShown(this);

    painel_cabecalho = named(new QWidget(this), "painel_cabecalho");
    auto* contabilidade = named(new QGroupBox(QStringLiteral(" Contabilidade "), painel_cabecalho), "contabilidade");
    dat = named(new TDataEdit(contabilidade), "dat");
    dat->setTag(1);
    doc = named(new TTextEdit(contabilidade), "doc");
    doc->setMaxLength(3);
    lot = named(new TTextEdit(contabilidade), "lot");
    lot->setMaxLength(2);
    lot->setTag(1);
    // The batch comes from the variant's default and is locked. LimparClick leaves it in place,
    // because documentFieldsFilled requires it and the user could not type it again.
    lot->setText(PayrollVariant().fixedBatch);
    lot->setEnabled(false);
    todas_as_empresas = named(new QComboBox(contabilidade), "todas_as_empresas");
    todas_as_filiais = named(new QComboBox(contabilidade), "todas_as_filiais");
    pco = named(new TTextEdit(contabilidade), "pco");
    pco->setMaxLength(3);
    pco->setEnabled(false);
    auto* accounting = new QGridLayout(contabilidade);
    accounting->addWidget(new QLabel(QStringLiteral("Data:"), contabilidade), 0, 0);
    accounting->addWidget(dat, 0, 1);
    accounting->addWidget(new QLabel(QStringLiteral("Documento:"), contabilidade), 0, 2);
    accounting->addWidget(doc, 0, 3);
    accounting->addWidget(new QLabel(QStringLiteral("Lote:"), contabilidade), 0, 4);
    accounting->addWidget(lot, 0, 5);
    accounting->addWidget(new QLabel(QStringLiteral("Empresa:"), contabilidade), 1, 0);
    accounting->addWidget(todas_as_empresas, 1, 1, 1, 5);
    accounting->addWidget(new QLabel(QStringLiteral("Filial:"), contabilidade), 2, 0);
    accounting->addWidget(todas_as_filiais, 2, 1, 1, 3);
    accounting->addWidget(new QLabel(QStringLiteral("Plano de Contas:"), contabilidade), 2, 4);
    accounting->addWidget(pco, 2, 5);

    auto* folha = named(new QGroupBox(QStringLiteral(" Folha de Pagamento "), painel_cabecalho), "folha");
    com = named(new TDataEdit(folha), "com");
    com->setTag(1);
    anterior = named(new QCheckBox(QStringLiteral("Folha Anterior"), folha), "anterior");
    anterior->setChecked(true);
    ref1 = named(new QRadioButton(QStringLiteral("Folha de Pagamento"), folha), "ref1");
    ref2 = named(new QRadioButton(QStringLiteral("13º Salário (2ª parcela)"), folha), "ref2");
    ref1->setChecked(true);
    todas2 = named(new QComboBox(folha), "todas2");
    auto* payroll = new QGridLayout(folha);
    payroll->addWidget(new QLabel(QStringLiteral("Competência:"), folha), 0, 0);
    payroll->addWidget(com, 0, 1);
    payroll->addWidget(anterior, 0, 2);
    payroll->addWidget(ref1, 1, 1);
    payroll->addWidget(ref2, 1, 2);
    payroll->addWidget(new QLabel(QStringLiteral("Empresa:"), folha), 2, 0);
    payroll->addWidget(todas2, 2, 1, 1, 2);

    auto* header = new QHBoxLayout(painel_cabecalho);
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(contabilidade);
    header->addWidget(folha);

    gb_grupos = named(new QGroupBox(this), "gb_grupos");
    paginas = named(new QTabWidget(gb_grupos), "paginas");
    // Group g gets tab g; its grid is named by letter and its totals by number from 1, so group 0
    // has d1, c1 and s1. The tabs must be added in group order, and before the log's, since the
    // visibility loop below uses g as the tab index.
    for (int g = 0; g < kPayrollGroupCount; ++g) {
        const QString letter = PayrollGroupLetter(g);
        const QString n = QString::number(g + 1);
        auto* page = new QWidget(paginas);
        page->setObjectName(QStringLiteral("pagina_") + letter);
        grupo[g] = groupGrid(page, QStringLiteral("grupo_") + letter);
        d[g] = totalEdit(page, QStringLiteral("d") + n);
        c[g] = totalEdit(page, QStringLiteral("c") + n);
        s[g] = totalEdit(page, QStringLiteral("s") + n);
        auto* totals = new QHBoxLayout;
        totals->addStretch();
        totals->addWidget(new QLabel(QStringLiteral("Débitos:"), page));
        totals->addWidget(d[g]);
        totals->addWidget(new QLabel(QStringLiteral("Créditos:"), page));
        totals->addWidget(c[g]);
        totals->addWidget(new QLabel(QStringLiteral("Saldo:"), page));
        totals->addWidget(s[g]);
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(grupo[g], 1);
        layout->addLayout(totals);
        paginas->addTab(page, QStringLiteral("Grupo \"") + letter + QLatin1Char('"'));
    }
    auto* logPage = new QWidget(paginas);
    logPage->setObjectName(QStringLiteral("pagina_log"));
    log = named(new QTextEdit(logPage), "log");
    log->setReadOnly(true);
    log->setAcceptRichText(false);
    log->setLineWrapMode(QTextEdit::NoWrap);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    (new QVBoxLayout(logPage))->addWidget(log);
    paginas->addTab(logPage, QStringLiteral("< Inconsistências >"));
    (new QVBoxLayout(gb_grupos))->addWidget(paginas);

    progresso = named(new QProgressBar(this), "progresso");
    progresso->setValue(0);

    painel_botoes = named(new QWidget(this), "painel_botoes");
    Montar = journal::actionButton(painel_botoes, "Montar", QStringLiteral("&Montar"), false);
    Imprimir = journal::actionButton(painel_botoes, "Imprimir", QStringLiteral("&Imprimir"), false);
    Integrar = journal::actionButton(painel_botoes, "Integrar", QStringLiteral("&Integrar"), false);
    Limpar = journal::actionButton(painel_botoes, "Limpar", QStringLiteral("&Limpar"), true);
    Sair = journal::actionButton(painel_botoes, "Sair", QStringLiteral("&Sair"), true);
    auto* buttons = new QHBoxLayout(painel_botoes);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {Montar, Imprimir, Integrar, Limpar, Sair})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(painel_cabecalho);
    layout->addWidget(gb_grupos, 1);
    layout->addWidget(progresso);
    layout->addWidget(painel_botoes);

    // The print panel floats over the form, outside the layout.
    gb3 = named(new QFrame(this), "gb3");
    gb3->setFrameShape(QFrame::Panel);
    gb3->setFrameShadow(QFrame::Raised);
    gb3->setAutoFillBackground(true);
    auto* printTitle = new QLabel(QStringLiteral("IMPRESSÃO"), gb3);
    Label3 = named(new QLabel(QStringLiteral("X"), gb3), "Label3");
    Label3->setCursor(Qt::PointingHandCursor);
    Label3->installEventFilter(this);
    lancamentos = named(new QRadioButton(QStringLiteral("Lançamentos"), gb3), "lancamentos");
    lancamentos->setChecked(true);
    inconsistencias = named(new QRadioButton(QStringLiteral("Inconsistências apuradas"), gb3), "inconsistencias");
    inconsistencias->setEnabled(false);
    visualizar = journal::actionButton(gb3, "visualizar", QStringLiteral("&Visualizar"), true);
    Imprimir2 = journal::actionButton(gb3, "Imprimir2", QStringLiteral("Imprimir"), true);
    auto* panelTop = new QHBoxLayout;
    panelTop->addWidget(printTitle, 1);
    panelTop->addWidget(Label3);
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addWidget(visualizar);
    panelButtons->addWidget(Imprimir2);
    auto* panel = new QVBoxLayout(gb3);
    panel->addLayout(panelTop);
    panel->addWidget(lancamentos);
    panel->addWidget(inconsistencias);
    panel->addLayout(panelButtons);
    gb3->adjustSize();
    gb3->hide();

    for (QWidget* w : std::initializer_list<QWidget*> {
             dat, doc, todas_as_empresas, todas_as_filiais, com, anterior, ref1, ref2, todas2})
        w->installEventFilter(enterMovesToNextControlFilter());
    setTabOrder(dat, doc);
    setTabOrder(doc, todas_as_empresas);
    setTabOrder(todas_as_empresas, todas_as_filiais);
    setTabOrder(todas_as_filiais, com);
    setTabOrder(com, anterior);
    setTabOrder(anterior, ref1);
    setTabOrder(ref1, ref2);
    setTabOrder(ref2, todas2);
    setTabOrder(todas2, Montar);

    // Its callback is LimparClick, so lines built for one company or branch do not stay on screen
    // when another is chosen.
    m_selector = new registers::CompanyBranchSelector(todas_as_empresas,
                                                      todas_as_filiais,
                                                      registers::CompanyFollowUp::ReloadBranchesAndClear,
                                                      registers::BranchFollowUp::Clear,
                                                      [this] { LimparClick(); });
    // The payroll company is only read by the build: choosing it switches the accounting company
    // as the accounting list holds it, which leaves that company as it was.
    connect(todas2, &QComboBox::activated, m_selector, &registers::CompanyBranchSelector::todas_as_empresasClick);
    // Both fields share datExit, which gets the field being left, because only leaving the date
    // may propose a number.
    connect(dat, &EditBase::exited, this, [this] { datExit(dat); });
    connect(doc, &EditBase::exited, this, [this] { datExit(doc); });
    connect(com, &EditBase::exited, this, &TT_I_Folha::comExit);
    connect(Montar, &QPushButton::clicked, this, &TT_I_Folha::MontarClick);
    connect(Imprimir, &QPushButton::clicked, this, &TT_I_Folha::ImprimirClick);
    connect(Integrar, &QPushButton::clicked, this, &TT_I_Folha::IntegrarClick);
    connect(Limpar, &QPushButton::clicked, this, &TT_I_Folha::LimparClick);
    connect(Sair, &QPushButton::clicked, this, &QWidget::close);
    connect(visualizar, &QPushButton::clicked, this, [this] { visualizarClick(visualizar); });
    connect(Imprimir2, &QPushButton::clicked, this, [this] { visualizarClick(Imprimir2); });

    // A group's tab shows only when some payroll cost centre belongs to it.
    const std::array<bool, kPayrollGroupCount> used = PayrollGroupsInUse(registers::sharedConnection());
    for (int g = 0; g < kPayrollGroupCount; ++g)
        paginas->setTabVisible(g, used[g]);
    clearGrids();

    adjustSize();
    setFixedSize(sizeHint().expandedTo(minimumSizeHint()));
}

void TT_I_Folha::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TT_I_Folha::keyPressEvent(QKeyEvent* event)
{
    // QDialog would close on Esc; accepting the key here and returning early prevents that.
    if (event->key() == Qt::Key_Escape) {
        // Esc presses "&Visualizar" while the print panel is shown, and closes nothing.
        if (gb3->isVisible())
            visualizarClick(visualizar);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TT_I_Folha::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label3 && event->type() == QEvent::MouseButtonRelease) {
        Label3Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Copies the main window's company list and selects the entry whose first three characters are the
// session's company; with no match the first entry stays selected. Without a main window the list
// is empty, and so is the payroll company of the request. Setting the index from code does not
// emit activated, so the selector is not triggered.
void TT_I_Folha::FormActivate()
{
    m_selector->FormActivate();
    const QString current = session().CurrentCompany;
    todas2->clear();
    if (TMenuPrinc* main = MenuPrinc()) {
        for (int i = 0; i < main->todas_as_empresas->count(); ++i)
            todas2->addItem(main->todas_as_empresas->itemText(i));
    }
    for (int i = 0; i < todas2->count(); ++i) {
        if (todas2->itemText(i).left(3) == current) {
            todas2->setCurrentIndex(i);
            break;
        }
    }
}

bool TT_I_Folha::documentFieldsFilled() const
{
    return journal::typedDate(dat) && !doc->text().trimmed().isEmpty() && !lot->text().trimmed().isEmpty();
}

// Runs on leaving the date or the number. On a usual first pass the date is typed and the number
// blank: the plan and parameters are loaded, Montar stays off, a number is proposed and the focus
// moves to it. Leaving the number runs this again, and now the filled fields turn Montar on and
// give it the focus.
void TT_I_Folha::datExit(QWidget* left)
{
    Connection& db = registers::sharedConnection();
    SessionState& ss = session();
    pco->clear();
    if (const std::optional<QDate> date = journal::typedDate(dat)) {
        if (const std::optional<QString> plan = FiscalYearPlan(db, ss.CurrentCompany, date->year())) {
            pco->setText(*plan);
            ss.CurrentPlan = *plan;
        } else {
            dialogs::showMessage(kYearNotFound);
            dat->clear();
            dat->setFocus();
        }
        if (pco->text().trimmed().isEmpty()) {
            dialogs::showMessage(kYearWithoutPlan);
            dat->clear();
            dat->setFocus();
        }
    }
    // Read again, because a missing year or plan has cleared the field above; the parameters are
    // then not loaded and the last ones stay.
    const std::optional<QDate> date = journal::typedDate(dat);
    if (date)
        postingParameters() = LoadPayrollPostingParameters(db, ss.CurrentCompany, pco->text());
    Montar->setEnabled(false);
    if (documentFieldsFilled()) {
        Montar->setEnabled(true);
        Montar->setFocus();
    }
    // The month is checked, and the number proposed, only while the number is blank; the posting
    // checks the period again whatever the number.
    if (left != dat || !date || !doc->text().trimmed().isEmpty())
        return;
    const journal::PeriodCheck period = journal::CheckPostingPeriod(db, ss.CurrentCompany, *date);
    if (!period.ok()) {
        dialogs::showMessage(period.message);
        dat->clear();
        dat->setFocus();
        return;
    }
    // When the month's numbers are used up the message is shown and the number stays blank, so the
    // next exit of the date tries again.
    try {
        doc->setText(journal::NextDocumentNumber(db, ss.CurrentCompany, ss.CurrentBranch, date->year(), date->month()));
    } catch (const journal::JournalError& e) {
        dialogs::showMessage(e.message());
        return;
    }
    doc->setFocus();
}

// Judges only the month; a build started without the document fields still shows its lines, but
// MontarClick then keeps Integrar and Imprimir off.
void TT_I_Folha::comExit()
{
    Montar->setEnabled(journal::typedDate(com).has_value());
}

// Blanks the data rows and keeps the title row and any rows showGroup added. The hidden column
// gets kEmptyPayrollSortKey, not an empty text, since blank rows take part in the next sort and
// are compared by that key.
void TT_I_Folha::clearGrids()
{
    for (int g = 0; g < kPayrollGroupCount; ++g) {
        TXStringGrid* grid = grupo[g];
        for (int row = grid->fixedRows(); row < grid->rowCount(); ++row) {
            for (int col = 0; col < kSortColumn; ++col)
                grid->setCell(col, row, QString());
            grid->setCell(kSortColumn, row, kEmptyPayrollSortKey);
        }
        for (TCurrencyEdit* e : {d[g], c[g], s[g]})
            e->setValue(Currency());
    }
}

// Writes from the first data row and adds rows only when needed: 20 lines and the title row make
// 21, more than the initial 17. It never shrinks the grid or blanks rows beyond the lines, so
// clearGrids must run first. The balance is debits less credits, so 100.00 against 130.00 gives
// -30.00.
void TT_I_Folha::showGroup(int g, const PayrollGroup& group)
{
    TXStringGrid* grid = grupo[g];
    const int needed = int(group.lines.size()) + grid->fixedRows();
    if (grid->rowCount() < needed)
        grid->setRowCount(needed);
    for (int i = 0; i < group.lines.size(); ++i)
        putLine(grid, i + grid->fixedRows(), group.lines[i]);
    d[g]->setValue(group.debits);
    c[g]->setValue(group.credits);
    s[g]->setValue(group.debits - group.credits);
}

// Orders whole rows by the hidden key, blank rows included. As gridRows reads from top to bottom,
// posting and printing receive the lines in the order set here.
void TT_I_Folha::SortPayrollGroups()
{
    for (TXStringGrid* grid : grupo)
        SortRowsByColumn(grid, kSortColumn, {}, SortExchangeRows);
}

// Clears the grids before building, so that neither old lines nor old totals mix with the new. The
// request takes its accounting company from the session and the payroll company from the first
// three characters of its own list, so the two may differ.
void TT_I_Folha::MontarClick()
{
    progresso->setValue(0);
    log->clear();
    clearGrids();

    PayrollBuildRequest request;
    request.company = session().CurrentCompany;
    request.plan = pco->text();
    request.payrollCompany = todas2->currentText().left(3);
    request.competence = dateOfField(com);
    // The 13th salary choice wins over Folha Anterior, which only decides between closed months
    // and the current month when ref2 is off.
    request.source = ref2->isChecked() ? PayrollSource::ThirteenthSalary
        : anterior->isChecked()        ? PayrollSource::ClosedMonths
                                       : PayrollSource::CurrentMonth;
    request.parameters = postingParameters();
    // Kept from the request, so that IntegrarClick posts under the month the grids were built for
    // even if the field is changed afterwards.
    m_builtMonth = PayrollMonthKey(request);
    const PayrollBuild build = BuildPayrollGroups(registers::sharedConnection(), request, [this](int done, int total) {
        progresso->setMaximum(total);
        progresso->setValue(done);
    });
    for (int g = 0; g < kPayrollGroupCount; ++g)
        showGroup(g, build.groups[g]);
    SortPayrollGroups();
    log->setPlainText(build.log.join(QLatin1Char('\n')));

    // One log line is enough to withhold both buttons. They are set either way, so a rebuild with
    // inconsistencies also takes back what an earlier build had allowed.
    const bool complete = build.log.isEmpty() && documentFieldsFilled();
    Integrar->setEnabled(complete);
    Imprimir->setEnabled(complete);
}

// The plan and the log stay: datExit replaces the plan and MontarClick the log.
void TT_I_Folha::LimparClick()
{
    clearGrids();
    dat->clear();
    doc->clear();
    com->clear();
    Montar->setEnabled(false);
    Imprimir->setEnabled(false);
    Integrar->setEnabled(false);
    dat->setFocus();
}

// Returns every data row, blank ones and hidden groups included: a group of 3 lines in the initial
// grid yields 16 entries, 13 of them empty.
PayrollGridRows TT_I_Folha::gridRows() const
{
    PayrollGridRows rows;
    for (int g = 0; g < kPayrollGroupCount; ++g) {
        const TXStringGrid* grid = grupo[g];
        for (int row = grid->fixedRows(); row < grid->rowCount(); ++row)
            rows[g].append(lineOfRow(grid, row));
    }
    return rows;
}

// Posts what the grids hold. A new number is requested first and replaces the one in the field, so
// a number proposed earlier and since used is not sent. The plan is the session's, set when the
// date was left.
void TT_I_Folha::IntegrarClick()
{
    const std::optional<QDate> date = journal::typedDate(dat);
    if (!date) {
        dialogs::showMessage(kBlankDate);
        return;
    }
    Connection& db = registers::sharedConnection();
    const SessionState& ss = session();
    try {
        doc->setText(journal::NextDocumentNumber(db, ss.CurrentCompany, ss.CurrentBranch, date->year(), date->month()));
    } catch (const journal::JournalError& e) {
        dialogs::showMessage(e.message());
        return;
    }
    PreviewDocument document;
    document.company = ss.CurrentCompany;
    document.branch = ss.CurrentBranch;
    document.date = *date;
    document.number = doc->text();
    document.batch = lot->text().trimmed();
    document.plan = ss.CurrentPlan;
    document.classifierMask = ss.ClassifierMask;
    // A database error leaves here for the application's handler, which rolls back and shows it;
    // the grids stay as they are.
    const journal::PostingResult result = PostPayrollDocument(db, document, gridRows(), m_builtMonth);
    // A refused posting leaves the grids and the buttons as they are, so the user can correct the
    // document and try again.
    if (!result.stored) {
        dialogs::showMessage(result.message);
        return;
    }
    doc->setText(result.number);
    dialogs::showMessage(result.message);
    clearGrids();
    // The grids are empty now: posting them again would post nothing under a new number.
    Integrar->setEnabled(false);
    Imprimir->setEnabled(false);
}

// Disabling the three panels leaves only the print panel to work with; gb3 is a child of the form
// and not of them, so it stays usable. Label3Click must enable the same three again, or part of
// the form stays locked.
void TT_I_Folha::ImprimirClick()
{
    gb3->move(208, 193);
    gb3->show();
    gb3->raise();
    for (QWidget* w : {painel_cabecalho, static_cast<QWidget*>(gb_grupos), painel_botoes})
        w->setEnabled(false);
}

void TT_I_Folha::Label3Click()
{
    for (QWidget* w : {painel_cabecalho, static_cast<QWidget*>(gb_grupos), painel_botoes})
        w->setEnabled(true);
    gb3->hide();
}

// Serves both buttons of the panel and Esc, and the sender decides the destination. The work table
// is refilled from the grids on each press, before the report is created, so it holds the present
// cells. The panel stays open afterwards, so another print can follow.
void TT_I_Folha::visualizarClick(QObject* sender)
{
    Connection& db = registers::sharedConnection();
    const SessionState& ss = session();
    TMenuPrinc* main = MenuPrinc();
    // One value serves both the work table and the report parameters, so the two cannot disagree.
    // The session's user stands in when there is no main window.
    const QString user = main ? main->cod_usu->text() : QString(ss.CurrentUser);
    progresso->setValue(0);
    progresso->setMaximum(kPayrollGroupCount);
    RefillPayrollWorkTable(
        db, ss.CurrentCompany, user, gridRows(), [this](int done, int) { progresso->setValue(done); });

    PayrollReportParams params;
    params.company = ss.CurrentCompany;
    params.user = user;
    params.companyName2 = ss.CompanyName2;
    // An empty date edit holds its mask's separators alone.
    params.title = PayrollReportTitle(ref1->isChecked(), journal::typedDate(com) ? com->text() : QString());
    params.date = journal::typedDate(dat) ? dat->text() : QString();
    params.number = doc->text();
    params.batch = lot->text();
    params.today = QDate::currentDate();
    Tqr_folha1 report(db, params);
    report::PrintChoices choices;
    choices.destination = report::destinationFor(sender, visualizar);
    registers::ReportDialog::runGraphicReport(report, choices, this);
}
