/*
 * Searches a warehouse's stock invoices for a period, shows them in a grid and writes them to the
 * entries book under one recording date. Leaving a date field checks the fiscal year and decides
 * whether Procurar is enabled; Procurar fills m_invoices and the grid and enables Integrar;
 * Integrar writes m_invoices and its listing, then resets the form. The grid is only a display:
 * m_invoices is what gets written, and m_searchedDate ties it to the recording date it was
 * searched for. Company, branch and plan come from the session, not from this form's widgets.
 */
#include "integration/I_entra2.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/XStringGrid.h"
#include "frame/Contabil.h"
#include "frame/Generic.h"
#include "frame/c_visual.h"
#include "integration/IntegrationPreview.h"
#include "integration/StockInvoicePreview.h"
#include "journal/EntryFormParts.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"
#include "registers/Periods.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTime>
#include <QVBoxLayout>

using journal::named;
namespace bookcol = integration::bookcol;

namespace {

const QString kYearNotFound = QStringLiteral("Exercício Contabil não encontrado.");
const QString kYearWithoutPlan = QStringLiteral("Plano de Contas não associado ao Exercício Contabil.");

// Titles and widths by position. The constructor and showInvoices address the same columns through
// the bookcol constants, so moving or adding one here means changing those constants as well.
const QList<journal::GridColumn>& bookGridColumns()
{
    static const QList<journal::GridColumn> columns = {{"", 13},
                                                       {"CONTA", 49},
                                                       {"DESCRIÇÃO", 413},
                                                       {"VALOR", 117},
                                                       {"D/C", 25},
                                                       {"HISTÓRICO", 557},
                                                       {"C/CUSTO", 54},
                                                       {"CLASSIFICADOR", 100},
                                                       {"NÚMERO", 70},
                                                       {"FORNEC", 46},
                                                       {"SÉRIE", 34},
                                                       {"UF", 24},
                                                       {"ICMS", 64},
                                                       {"CFOP", 36}};
    return columns;
}

} // namespace

TT_i_entra2::TT_i_entra2(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TT_i_entra2"));
    setWindowTitle(QStringLiteral("Integração de Entradas de NF no Estoque => Livro de Entrada"));
    setWindowFlag(Qt::Window, true);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    todas_as_empresas = named(new QComboBox(this), "todas_as_empresas");
    todas_as_filiais = named(new QComboBox(this), "todas_as_filiais");
    identificacao = named(new QGroupBox(QStringLiteral(" Identificação "), this), "identificacao");
    dat = named(new TDataEdit(identificacao), "dat");
    modelo = named(new QComboBox(identificacao), "modelo");
    modelo->addItems(integration::StockInvoiceModels());
    modelo->setCurrentIndex(integration::kDefaultStockInvoiceModel);
    pco = named(new TTextEdit(identificacao), "pco");
    pco->setMaxLength(3);
    // Disabled because datExit fills it from the fiscal year; the user has nothing to type here.
    pco->setEnabled(false);
    // Both totals sit in one container, so disabling it below makes the two fields read-only
    // together.
    auto* totals = new QWidget(identificacao);
    deb = named(new TCurrencyEdit(totals), "deb");
    cre = named(new TCurrencyEdit(totals), "cre");
    // This field shows a number of invoices, so the format has no decimals.
    cre->setDisplayFormat(QStringLiteral(",0;(,0)"));
    totals->setEnabled(false);
    origem = named(new QGroupBox(QStringLiteral(" Nf's Estoque (Origem) "), this), "origem");
    empresa_origem = named(new QComboBox(origem), "empresa_origem");
    todos_os_almox = named(new QComboBox(origem), "todos_os_almox");
    d1 = named(new TDataEdit(origem), "d1");
    d2 = named(new TDataEdit(origem), "d2");
    for (TDataEdit* e : {dat, d1, d2})
        e->setTag(0); // empty becomes today on exit
    Lanca = named(new TXStringGrid(this), "Lanca");
    journal::setUpLinesGrid(Lanca, bookGridColumns(), integration::kEntriesBookGridRows, bookcol::Amount);
    for (int col = 0; col < bookcol::Count; ++col) {
        TXStringColumnItem* item = Lanca->columns()->items(col);
        item->setHeaderAlignment(Qt::AlignCenter);
        QFont bold = item->headerFont();
        bold.setBold(true);
        item->setHeaderFont(bold);
    }
    // The grid's set-up above was told only about the Amount column, so the rate needs its own
    // right alignment.
    Lanca->columns()->items(bookcol::Rate)->setAlignment(Qt::AlignRight);
    Procurar = journal::actionButton(this, "Procurar", QStringLiteral("&Procurar"), false);
    Integrar = journal::actionButton(this, "Integrar", QStringLiteral("&Integrar"), false);
    Limpar = journal::actionButton(this, "Limpar", QStringLiteral("&Limpar"), true);
    Sair = journal::actionButton(this, "Sair", QStringLiteral("&Sair"), true);
    Imprimir = journal::actionButton(this, "Imprimir", QStringLiteral("&Imprimir"), true);
    for (QWidget* w :
         std::initializer_list<QWidget*> {dat, modelo, d1, d2, empresa_origem, todos_os_almox, todas_as_filiais})
        w->installEventFilter(enterMovesToNextControlFilter());

    auto* id = new QGridLayout(identificacao);
    id->addWidget(new QLabel(QStringLiteral("Data Gravação:"), identificacao), 0, 0);
    id->addWidget(dat, 0, 1);
    id->addWidget(new QLabel(QStringLiteral("Modelo de NF:"), identificacao), 1, 0);
    id->addWidget(modelo, 1, 1, 1, 3);
    id->addWidget(new QLabel(QStringLiteral("Plano de Contas:"), identificacao), 2, 0);
    id->addWidget(pco, 2, 1);
    auto* figures = new QGridLayout(totals);
    figures->setContentsMargins(0, 0, 0, 0);
    figures->addWidget(new QLabel(QStringLiteral("Valor Total:"), totals), 0, 0);
    figures->addWidget(deb, 0, 1);
    figures->addWidget(new QLabel(QStringLiteral("Quantidade de NF:"), totals), 1, 0);
    figures->addWidget(cre, 1, 1);
    id->addWidget(totals, 3, 0, 1, 4);
    auto* source = new QGridLayout(origem);
    source->addWidget(new QLabel(QStringLiteral("Empresa:"), origem), 0, 0);
    source->addWidget(empresa_origem, 0, 1);
    source->addWidget(new QLabel(QStringLiteral("Almoxarifado:"), origem), 1, 0);
    source->addWidget(todos_os_almox, 1, 1);
    source->addWidget(new QLabel(QStringLiteral("Data Inicial:"), origem), 2, 0);
    source->addWidget(d1, 2, 1);
    source->addWidget(new QLabel(QStringLiteral("Data Final:"), origem), 3, 0);
    source->addWidget(d2, 3, 1);

    auto* lists = new QHBoxLayout;
    lists->addWidget(todas_as_empresas, 2);
    lists->addWidget(todas_as_filiais, 1);
    auto* groups = new QHBoxLayout;
    groups->addWidget(identificacao);
    groups->addWidget(origem);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Procurar, Integrar, Limpar, Imprimir, Sair})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(groups);
    layout->addWidget(Lanca, 1);
    layout->addLayout(buttons);

    // LimparClick is the selector's clearing action. IntegrarClick reads company and branch from
    // the session when it runs, so invoices searched under an earlier choice must not stay behind
    // in m_invoices.
    m_selector = new registers::CompanyBranchSelector(todas_as_empresas,
                                                      todas_as_filiais,
                                                      registers::CompanyFollowUp::Clear,
                                                      registers::BranchFollowUp::Clear,
                                                      [this] { LimparClick(); });
    m_selector->setParent(this);
    // All three dates share one handler, because Procurar depends on all of them.
    for (TDataEdit* e : {dat, d1, d2})
        connect(e, &EditBase::exited, this, [this, e] { datExit(e); });
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, which
    // is why FormActivate calls empresa_origemClick itself.
    connect(empresa_origem, &QComboBox::activated, this, &TT_i_entra2::empresa_origemClick);
    connect(Procurar, &QPushButton::clicked, this, &TT_i_entra2::ProcurarClick);
    connect(Integrar, &QPushButton::clicked, this, &TT_i_entra2::IntegrarClick);
    connect(Limpar, &QPushButton::clicked, this, &TT_i_entra2::LimparClick);
    connect(Imprimir, &QPushButton::clicked, this, &TT_i_entra2::ImprimirClick);
    connect(Sair, &QPushButton::clicked, this, &QWidget::close);
    // Kept last: it touches the dates, the grid, the totals and both buttons, which must exist by
    // now.
    LimparClick();
}

// Built from the session at each call, so the path follows the current user and each user has a
// separate listing.
QString TT_i_entra2::listingPath()
{
    const SessionState& s = session();
    return spoolFilePath(s.ExeDir, s.CurrentUser, integration::kEntriesBookListingExtension);
}

// Restores from minimised arrive here too, since spontaneous events are not filtered out; m_shown
// keeps FormActivate from reloading the origin lists then.
void TT_i_entra2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormActivate();
}

// Drops the dates and the found invoices, so the next showing starts without a pending search. The
// origin company, warehouse and model are not reset, and m_shown stays true, so those choices
// survive.
void TT_i_entra2::closeEvent(QCloseEvent* event)
{
    LimparClick();
    QWidget::closeEvent(event);
}

// Refreshes the selector at each showing, but fills the origin companies only once, by copying the
// main window's list. Without a main window that list stays empty.
void TT_i_entra2::FormActivate()
{
    m_selector->FormActivate();
    if (m_shown) {
        dat->setFocus();
        return;
    }
    m_shown = true;
    const SessionState& s = session();
    empresa_origem->clear();
    if (TMenuPrinc* main = MenuPrinc()) {
        for (int i = 0; i < main->todas_as_empresas->count(); ++i)
            empresa_origem->addItem(main->todas_as_empresas->itemText(i));
    }
    // Adding items to an empty combo box selects the first one by itself. Going back to -1 means
    // that a session company not in the list leaves nothing selected instead of the wrong company.
    empresa_origem->setCurrentIndex(-1);
    for (int i = 0; i < empresa_origem->count(); ++i) {
        // Items begin with a three-character code: for company 002, the first item starting with
        // "002" is selected.
        if (empresa_origem->itemText(i).left(3) == s.CurrentCompany.text()) {
            empresa_origem->setCurrentIndex(i);
            break;
        }
    }
    empresa_origemClick();
    dat->setFocus();
}

// Reloads the warehouses of the selected origin company, passing its three-character code, and
// selects the first. With no company selected the code passed is empty.
void TT_i_entra2::empresa_origemClick()
{
    todos_os_almox->clear();
    todos_os_almox->addItems(
        integration::StockWarehouseItems(registers::sharedConnection(), empresa_origem->currentText().left(3)));
    if (todos_os_almox->count() > 0)
        todos_os_almox->setCurrentIndex(0);
}

// Ignores which field was left and always checks dat. The fiscal year is looked up by the
// session's company and the year as text, so a date in 2024 asks for "2024". A missing year or a
// blank plan is refused with a message; otherwise Procurar depends on the three dates.
void TT_i_entra2::datExit(TDataEdit*)
{
    // The grid left out what the book holds on other dates than the one searched: another date
    // needs another search.
    if (Integrar->isEnabled() && journal::typedDate(dat) != m_searchedDate) {
        // A dat holding no date also differs from m_searchedDate, so emptying the field discards
        // the results too.
        clearGrid();
        Integrar->setEnabled(false);
    }
    // Disabled before the checks, so that the early return after a refusal leaves it disabled.
    Procurar->setEnabled(false);
    if (const std::optional<QDate> date = journal::typedDate(dat)) {
        SessionState& s = session();
        const std::optional<registers::FiscalYear> year = registers::FindFiscalYear(
            registers::sharedConnection(), s.CurrentCompany.text(), QString::number(date->year()));
        QString refusal;
        if (!year) {
            refusal = kYearNotFound;
        } else {
            pco->setText(year->plan.left(3));
            // ProcurarClick takes the plan from the session, not from pco, so the two are set
            // together.
            s.CurrentPlan = year->plan.left(3);
            if (year->plan.trimmed().isEmpty())
                refusal = kYearWithoutPlan;
        }
        if (!refusal.isEmpty()) {
            dialogs::showMessage(refusal);
            dat->clear();
            dat->setFocus();
            return;
        }
    }
    // ProcurarClick gives up if one of these dates is missing, so the button asks for the same
    // three.
    Procurar->setEnabled(journal::typedDate(dat) && journal::typedDate(d1) && journal::typedDate(d2));
}

// Empties the invoices together with the cells, so that nothing can be written that is no longer
// shown. Buttons and m_searchedDate are left to the callers.
void TT_i_entra2::clearGrid()
{
    m_invoices.clear();
    journal::clearEntryGrid(Lanca, integration::kEntriesBookGridRows);
    deb->setValue(Currency());
    cre->setValue(Currency());
}

// Puts invoice i on row i + 1, because row 0 is the heading. Forty invoices thus need 41 rows, and
// the grid gets that many or kEntriesBookGridRows, whichever is larger.
void TT_i_entra2::showInvoices()
{
    journal::clearEntryGrid(Lanca, std::max<int>(integration::kEntriesBookGridRows, int(m_invoices.size()) + 1));
    Currency total;
    for (int i = 0; i < m_invoices.size(); ++i) {
        const integration::EntriesBookInvoice& v = m_invoices[i];
        const int row = i + 1;
        Lanca->setCell(bookcol::Mark, row, integration::kMarkPosted);
        Lanca->setCell(bookcol::Account, row, v.account);
        Lanca->setCell(bookcol::Description, row, v.description);
        Lanca->setCell(bookcol::Amount, row, integration::AmountCellText(v.value));
        Lanca->setCell(bookcol::Side, row, QStringLiteral("C"));
        Lanca->setCell(bookcol::History, row, v.history());
        Lanca->setCell(bookcol::Classifier, row, v.classifier);
        Lanca->setCell(bookcol::Number, row, v.number);
        Lanca->setCell(bookcol::Supplier, row, v.supplier);
        Lanca->setCell(bookcol::Series, row, v.series);
        Lanca->setCell(bookcol::State, row, v.state);
        Lanca->setCell(bookcol::Rate, row, integration::AmountCellText(v.rate));
        Lanca->setCell(bookcol::Cfop, row, v.cfop);
        total += v.value;
    }
    // Despite their names these two are not debit and credit sides: deb takes the sum of the
    // values and cre the number of invoices.
    deb->setValue(total);
    cre->setValue(Currency::fromUnits(m_invoices.size()));
}

// Clears first, so a missing date ends with an empty grid instead of the previous results. The
// plan used is the one datExit last stored in the session.
void TT_i_entra2::ProcurarClick()
{
    clearGrid();
    const std::optional<QDate> date = journal::typedDate(dat);
    const std::optional<QDate> from = journal::typedDate(d1);
    const std::optional<QDate> to = journal::typedDate(d2);
    if (!date || !from || !to)
        return;
    const SessionState& s = session();
    integration::EntriesBookSearch search;
    search.company = s.CurrentCompany;
    search.warehouse = todos_os_almox->currentText().left(3);
    search.from = *from;
    search.to = *to;
    search.plan = s.CurrentPlan;
    search.recordingDate = *date;
    const integration::EntriesBookSelection selection =
        integration::ReadEntriesBookInvoices(registers::sharedConnection(), search);
    m_invoices = selection.invoices;
    // Remembered so that datExit and IntegrarClick can tell whether dat still holds the date these
    // invoices were selected for.
    m_searchedDate = *date;
    showInvoices();
    // Stays disabled until a date field is left again, when datExit decides anew.
    Procurar->setEnabled(false);
    Integrar->setEnabled(true);
    if (!selection.held.isEmpty())
        dialogs::showMessage(integration::EntriesBookHeldMessage(selection.held));
}

// Writes m_invoices, not the grid's cells, and only while dat equals the searched date. A refusal
// is shown and leaves the grid as it was, so the user can change the model and try again.
void TT_i_entra2::IntegrarClick()
{
    const std::optional<QDate> date = journal::typedDate(dat);
    if (!date || *date != m_searchedDate)
        return;
    const SessionState& s = session();
    integration::EntriesBookRun run;
    run.company = s.CurrentCompany;
    run.branch = s.CurrentBranch;
    run.date = *date;
    run.model = modelo->currentText();
    // A database error leaves for the application's handler; the transaction is rolled back whole.
    const QString refused = integration::WriteEntriesBookRows(registers::sharedConnection(), run, m_invoices);
    if (!refused.isEmpty()) {
        dialogs::showMessage(refused);
        return;
    }
    // Must come before LimparClick, which empties both the invoices and the date fields that the
    // listing uses.
    integration::WriteEntriesBookListing(
        sessionTextReportParams(), m_invoices, {dat->text(), d1->text(), d2->text(), QTime::currentTime()});
    LimparClick();
}

// Shows the listing file on disk, so it still works after the form was cleared; without a file
// nothing happens.
void TT_i_entra2::ImprimirClick()
{
    const QString path = listingPath();
    if (QFile::exists(path))
        showTextReport(path, windowTitle());
}

// Returns to the state before a search: no dates, no plan, no invoices, both action buttons
// disabled. The combo boxes keep their choices.
void TT_i_entra2::LimparClick()
{
    for (EditBase* e : std::initializer_list<EditBase*> {dat, d1, d2, pco})
        e->clear();
    clearGrid();
    m_searchedDate = QDate();
    Procurar->setEnabled(false);
    Integrar->setEnabled(false);
    dat->setFocus();
}
