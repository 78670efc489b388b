/*
 * Builds the controls shared by the integration forms and runs their cycle: fill in the fields,
 * search, look over the preview, post, clear. A form calls MakeIntegrationControls first, then
 * hands the controls to IntegrationFormCycle, with the differences between forms carried by the
 * variant and the hooks. The rows and totals in m_preview are the data; the grid is only drawn
 * from them, and posting sends those rows, not the grid's text. Reclassification gets the cycle
 * through a single hand-over slot and changes rows through the cycle, which redraws. Clearing
 * returns everything to the starting state.
 */
#include "integration/IntegrationFormCycle.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/XStringGrid.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "integration/DocumentDateExit.h"
#include "journal/PostJournalDocument.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace integration {

namespace {

const QString kDocumentExists = QStringLiteral("O documento informado já existe");
const QString kDifference = QStringLiteral("Documento com diferença entre os Lançamentos\r\na Débito e a Crédito");
const QString kZeroTotal = QStringLiteral("Documento com valor igual a R$ 0,00");
// The document number is appended directly, hence the trailing space.
const QString kStored = QStringLiteral("Documento Gravado sob o Nº ");
const QString kNothingFound = QStringLiteral("Nenhum movimento a integrar foi encontrado no período informado.");

using journal::named;

// Totals are shown, never typed: read-only, and without focus so that Tab and Enter pass them by.
TCurrencyEdit* totalEdit(QWidget* parent, const char* name)
{
    auto* e = named(new TCurrencyEdit(parent), name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

// The width is the maximum number of characters, not a size on screen.
TTextEdit* codeEdit(QWidget* parent, const char* name, int width)
{
    auto* e = named(new TTextEdit(parent), name);
    e->setMaxLength(width);
    return e;
}

// The slot that pending hand-overs wait in until the reclassification takes them.
QPointer<IntegrationFormCycle>& waitingOpener()
{
    // There is one slot, so a later hand-over replaces one still waiting. The QPointer turns null
    // when the cycle is destroyed, so a closed form cannot be handed out.
    static QPointer<IntegrationFormCycle> opener;
    return opener;
}

} // namespace

IntegrationControls MakeIntegrationControls(QWidget* form,
                                            const QList<journal::GridColumn>& columns,
                                            const PreviewColumns& map,
                                            int designRows,
                                            const IntegrationVariant& variant)
{
    IntegrationControls c;
    c.todas_as_empresas = named(new QComboBox(form), "todas_as_empresas");
    c.todas_as_filiais = named(new QComboBox(form), "todas_as_filiais");
    c.identificacao = named(new QGroupBox(QStringLiteral(" Identificação "), form), "identificacao");
    c.origem = named(new QGroupBox(QStringLiteral(" Documentos (origem) "), form), "origem");
    c.dat = named(new TDataEdit(c.identificacao), "dat");
    c.lot = codeEdit(c.identificacao, "lot", 2);
    // A fixed batch is set once here and locked; LimparClick and datExit test the same variant
    // field so as not to blank or replace it.
    if (!variant.fixedBatch.isEmpty()) {
        c.lot->setText(variant.fixedBatch);
        c.lot->setEnabled(false);
    }
    c.doc = codeEdit(c.identificacao, "doc", 3);
    c.pco = codeEdit(c.identificacao, "pco", 3);
    // The plan cannot be typed. The document takes its plan from the session, not from this edit.
    c.pco->setEnabled(false);
    c.d1 = named(new TDataEdit(c.origem), "d1");
    c.d2 = named(new TDataEdit(c.origem), "d2");
    c.d1->setTag(1);
    c.d2->setTag(1);
    c.deb = totalEdit(form, "deb");
    c.cre = totalEdit(form, "cre");
    c.dif = totalEdit(form, "dif");
    c.Procurar = journal::actionButton(form, "Procurar", QStringLiteral("&Procurar"), false);
    c.Integrar = journal::actionButton(form, "Integrar", QStringLiteral("&Integrar"), false);
    c.Imprimir = journal::actionButton(form, "Imprimir", QStringLiteral("&Imprimir"), false);
    c.Limpar = journal::actionButton(form, "Limpar", QStringLiteral("&Limpar"), true);
    c.Sair = journal::actionButton(form, "Sair", QStringLiteral("&Sair"), true);
    c.Lanca = named(new TXStringGrid(form), "Lanca");
    journal::setUpLinesGrid(c.Lanca, columns, designRows, map.amount);

    // The plan edit is left out because it is disabled and never takes the focus.
    for (QWidget* w : std::initializer_list<QWidget*> {c.dat, c.lot, c.doc, c.d1, c.d2, c.todas_as_filiais})
        w->installEventFilter(enterMovesToNextControlFilter());
    // Each call places the second widget right after the first, so the chain must be built in this
    // order. It visits the number before the batch, unlike the order in which the edits were
    // created.
    QWidget::setTabOrder(c.dat, c.doc);
    QWidget::setTabOrder(c.doc, c.lot);
    QWidget::setTabOrder(c.lot, c.d1);
    QWidget::setTabOrder(c.d1, c.d2);
    QWidget::setTabOrder(c.d2, c.Procurar);
    return c;
}

// To be called once per form, as a widget takes a single top-level layout. A null ownFields just
// leaves the third group out. The grid alone has a stretch factor in the outer layout, so it takes
// the spare height.
QVBoxLayout* IntegrationLayout(QWidget* form, const IntegrationControls& c, QWidget* ownFields)
{
    auto* lists = new QHBoxLayout;
    lists->addWidget(c.todas_as_empresas, 2);
    lists->addWidget(c.todas_as_filiais, 1);

    auto* id = new QGridLayout(c.identificacao);
    id->addWidget(new QLabel(QStringLiteral("Data Emissão:"), c.identificacao), 0, 0);
    id->addWidget(c.dat, 0, 1);
    id->addWidget(new QLabel(QStringLiteral("Nº do Docum:"), c.identificacao), 0, 2);
    id->addWidget(c.doc, 0, 3);
    id->addWidget(new QLabel(QStringLiteral("Nº do Lote:"), c.identificacao), 1, 0);
    id->addWidget(c.lot, 1, 1);
    id->addWidget(new QLabel(QStringLiteral("Plano de Contas:"), c.identificacao), 1, 2);
    id->addWidget(c.pco, 1, 3);

    auto* period = new QGridLayout(c.origem);
    period->addWidget(new QLabel(QStringLiteral("Data Inicial:"), c.origem), 0, 0);
    period->addWidget(c.d1, 0, 1);
    period->addWidget(new QLabel(QStringLiteral("Data Final:"), c.origem), 1, 0);
    period->addWidget(c.d2, 1, 1);

    auto* groups = new QHBoxLayout;
    groups->addWidget(c.identificacao);
    groups->addWidget(c.origem);
    if (ownFields)
        groups->addWidget(ownFields);

    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("Total de Débitos:"), form));
    totals->addWidget(c.deb);
    totals->addWidget(new QLabel(QStringLiteral("Total de Créditos:"), form));
    totals->addWidget(c.cre);
    totals->addWidget(new QLabel(QStringLiteral("Diferença:"), form));
    totals->addWidget(c.dif);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {c.Procurar, c.Integrar, c.Imprimir, c.Limpar, c.Sair})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(form);
    layout->addLayout(lists);
    layout->addLayout(groups);
    layout->addWidget(c.Lanca, 1);
    layout->addLayout(totals);
    layout->addLayout(buttons);
    return layout;
}

// The controls and the form's own fields must exist before this runs, because the closing
// LimparClick already calls the clearOwnFields hook. At that moment the form has not yet received
// the pointer to this object, so the hook must not rely on it.
IntegrationFormCycle::IntegrationFormCycle(QWidget* form,
                                           const IntegrationControls& controls,
                                           const IntegrationVariant& variant,
                                           const PreviewColumns& columns,
                                           int designRows,
                                           IntegrationHooks hooks)
    : QObject(form)
    , m_form(form)
    , m_c(controls)
    , m_variant(variant)
    , m_columns(columns)
    , m_designRows(designRows)
    , m_hooks(std::move(hooks))
{
    // The selector gets LimparClick as its follow-up. The document's company and branch are read
    // from the session again at posting, so a preview kept across a change of company could be
    // posted under the wrong one.
    m_selector = new registers::CompanyBranchSelector(m_c.todas_as_empresas,
                                                      m_c.todas_as_filiais,
                                                      registers::CompanyFollowUp::Clear,
                                                      registers::BranchFollowUp::Clear,
                                                      [this] { LimparClick(); });
    m_selector->setParent(this);
    // All five fields share one handler, which is told which of them was left.
    for (EditBase* e : std::initializer_list<EditBase*> {m_c.dat, m_c.lot, m_c.doc, m_c.d1, m_c.d2})
        connect(e, &EditBase::exited, this, [this, e] { datExit(e); });
    connect(m_c.Procurar, &QPushButton::clicked, this, &IntegrationFormCycle::ProcurarClick);
    connect(m_c.Integrar, &QPushButton::clicked, this, &IntegrationFormCycle::IntegrarClick);
    connect(m_c.Imprimir, &QPushButton::clicked, this, &IntegrationFormCycle::ImprimirClick);
    connect(m_c.Limpar, &QPushButton::clicked, this, &IntegrationFormCycle::LimparClick);
    connect(m_c.Sair, &QPushButton::clicked, m_form, &QWidget::close);
    // The signal's row and column are dropped; the handler asks the grid for its current row.
    connect(m_c.Lanca, &QTableWidget::cellDoubleClicked, this, [this] { LancaDblClick(); });
    LimparClick();
}

void IntegrationFormCycle::FormActivate()
{
    m_selector->FormActivate();
    if (m_hooks.activate)
        m_hooks.activate();
}

// Dates count only when they parse, and codes only when something other than blanks is typed. A
// form without the ownFieldsFilled hook has nothing more to fill.
bool IntegrationFormCycle::requiredFilled() const
{
    return journal::typedDate(m_c.dat) && !m_c.doc->text().trimmed().isEmpty() &&
        !m_c.lot->text().trimmed().isEmpty() && journal::typedDate(m_c.d1) && journal::typedDate(m_c.d2) &&
        (!m_hooks.ownFieldsFilled || m_hooks.ownFieldsFilled());
}

void IntegrationFormCycle::datExit(QWidget* left)
{
    // A blank batch becomes "00" on leaving any of the fields, so the batch does not hold back the
    // search.
    if (m_variant.fixedBatch.isEmpty() && m_c.lot->text().trimmed().isEmpty())
        m_c.lot->setText(QStringLiteral("00"));
    // Switched off first, so that the early return on a refused date leaves the search
    // unavailable.
    m_c.Procurar->setEnabled(false);
    const std::optional<QDate> date = journal::typedDate(m_c.dat);
    if (date && m_variant.checkPeriod && !AcceptDocumentDate(m_c.dat, m_c.pco, *date))
        return;
    // With searchOncePerPreview, a built preview keeps the search off until LimparClick resets
    // m_previewBuilt.
    if (requiredFilled() && !(m_hooks.searchOncePerPreview && m_previewBuilt)) {
        m_c.Procurar->setEnabled(true);
        if (m_hooks.focusProcurar)
            m_c.Procurar->setFocus();
    }
    // A number is proposed only on leaving the date, and never over a typed one. The empty number
    // also made requiredFilled fail just above, so the two focus moves do not compete; the search
    // is offered on a later exit.
    if (left == m_c.dat && date && m_c.doc->text().trimmed().isEmpty()) {
        m_c.doc->setText(ProposeDocumentNumber(*date, m_variant.proposalScope));
        m_c.doc->setFocus();
    }
}

// Only a missing date gives nothing; number and batch are passed on as typed, trimmed, even when
// blank. Both the search and the posting call this, so company, branch and plan are those of the
// session at the moment of each call.
std::optional<PreviewDocument> IntegrationFormCycle::document() const
{
    const std::optional<QDate> date = journal::typedDate(m_c.dat);
    if (!date)
        return std::nullopt;
    const SessionState& s = session();
    PreviewDocument d;
    d.company = s.CurrentCompany;
    d.branch = s.CurrentBranch;
    d.date = *date;
    d.number = m_c.doc->text().trimmed();
    d.batch = m_c.lot->text().trimmed();
    d.plan = s.CurrentPlan;
    d.classifierMask = s.ClassifierMask;
    return d;
}

void IntegrationFormCycle::ProcurarClick()
{
    const std::optional<PreviewDocument> d = document();
    const std::optional<QDate> from = journal::typedDate(m_c.d1);
    const std::optional<QDate> to = journal::typedDate(m_c.d2);
    // Tested again here because the button's state dates from the last field exit.
    if (!d || !from || !to || !m_hooks.build || (m_hooks.searchOncePerPreview && m_previewBuilt))
        return;
    Connection& c = registers::sharedConnection();
    // Checked before the build, so no movements are read for a number already taken. The clearing
    // also empties the typed fields.
    if (PreviewDocumentExists(c, *d, m_variant.existenceKey)) {
        dialogs::showMessage(kDocumentExists);
        LimparClick();
        return;
    }
    m_preview = m_hooks.build(c, PreviewContext {*d, *from, *to, session().StockWarehouse});
    m_previewBuilt = true;
    showPreview();
    // Locks date, number and batch, so that the document posted is the one just checked for
    // existence. The period lies in another group and stays editable.
    m_c.identificacao->setEnabled(false);
    m_c.Procurar->setEnabled(false);
    // A form without the offerPosting hook always offers, even for an empty preview.
    const bool offer = !m_hooks.offerPosting || m_hooks.offerPosting(m_preview);
    m_c.Integrar->setEnabled(offer);
    // Printing normally needs both an offered preview and a print hook; imprimirStaysEnabled
    // overrides both.
    m_c.Imprimir->setEnabled((offer && m_hooks.print) || m_hooks.imprimirStaysEnabled);
    // Not Limpar, where the disabled Procurar would hand the focus on: Enter there clears the preview.
    if (offer)
        m_c.Integrar->setFocus();
    if (m_hooks.tellNothingFound && m_preview.rows.isEmpty())
        dialogs::showMessage(kNothingFound);
}

// Checks, posts, reports and clears, in that order. Each refusal returns before LimparClick, so
// the preview remains on screen for correction or another try.
void IntegrationFormCycle::IntegrarClick()
{
    if (m_hooks.extraChecks && !m_hooks.extraChecks())
        return;
    // The integer division drops the last two digits of the raw value for either sign: a raw
    // difference of 99 or -99 passes as balanced, 100 does not. Only the debits are tested for
    // zero, since by then the credits match them to the cent.
    if (m_variant.differenceAndZeroTests) {
        // Balanced to the cent, as the journal's own forms post.
        if (m_c.dif->value().raw() / 100 != 0) {
            dialogs::showMessage(kDifference);
            return;
        }
        if (m_c.deb->value().isZero()) {
            dialogs::showMessage(kZeroTotal);
            return;
        }
    }
    const std::optional<PreviewDocument> d = document();
    if (!d)
        return;
    // A database error leaves here for the application's handler, which rolls back and shows it;
    // the preview stays as it is.
    const journal::PostingResult result =
        PostPreview(registers::sharedConnection(), *d, m_preview.rows, m_variant, m_hooks.marker, m_hooks.rowWriter);
    if (!result.stored) {
        dialogs::showMessage(result.message);
        return;
    }
    // Shows the number actually stored while the message is up and the afterPosting hook runs;
    // LimparClick then empties it.
    m_c.doc->setText(result.number);
    // Without the dialog the message goes to the main window's status bar, and is skipped when
    // there is no main window.
    if (m_variant.messageAfterPosting)
        dialogs::showMessage(kStored + result.number);
    else if (TMenuPrinc* main = MenuPrinc())
        main->barra_de_status->showMessage(kStored + result.number);
    // Runs before the clearing, so the hook still finds the fields and the preview in place.
    if (m_hooks.afterPosting)
        m_hooks.afterPosting();
    LimparClick();
}

void IntegrationFormCycle::LancaDblClick()
{
    if (m_hooks.reclassNeedsDate && !journal::typedDate(m_c.dat))
        return;
    SessionState& s = session();
    // Letter and row travel through the session, the cycle itself through the slot.
    // TakeReclassHandOver compares the two, so all three must be set before the form is shown.
    s.LookupOrigin = m_hooks.letter;
    s.ReclassRow = QString::number(m_c.Lanca->currentRow());
    HandOverToReclass(this);
    if (QWidget* reclass = frame::formInstance(QStringLiteral("TT_reclass")))
        frame::showModal(reclass);
}

// The button may be enabled through imprimirStaysEnabled on a form without a print hook; the click
// then does nothing.
void IntegrationFormCycle::ImprimirClick()
{
    if (m_hooks.print)
        m_hooks.print();
}

// The one way back to the starting state, used by the constructor, the button, the selector, a
// duplicate number, a finished posting and closing.
void IntegrationFormCycle::LimparClick()
{
    m_preview = Preview();
    m_previewBuilt = false;
    // Must come before the focus goes to the date at the end, as a widget inside a disabled group
    // cannot take it.
    m_c.identificacao->setEnabled(true);
    for (EditBase* e : std::initializer_list<EditBase*> {m_c.dat, m_c.pco, m_c.doc, m_c.d1, m_c.d2})
        e->clear();
    // The batch is kept out of the loop above because a fixed one has to survive the clearing.
    if (m_variant.fixedBatch.isEmpty())
        m_c.lot->clear();
    else
        m_c.lot->setText(m_variant.fixedBatch);
    if (m_hooks.clearOwnFields)
        m_hooks.clearOwnFields();
    // Brings the grid back to its design height, undoing any growth made by showPreview.
    journal::clearEntryGrid(m_c.Lanca, m_designRows);
    m_c.Procurar->setEnabled(false);
    m_c.Integrar->setEnabled(false);
    m_c.Imprimir->setEnabled(m_hooks.imprimirStaysEnabled);
    for (TCurrencyEdit* e : {m_c.deb, m_c.cre, m_c.dif})
        e->setValue(Currency());
    m_c.dat->setFocus();
}

void IntegrationFormCycle::FormCloseQuery()
{
    // A long-lived form would otherwise show the old preview when opened again.
    LimparClick();
}

// Grid row 0 is the header, so grid row 1 is rows[0]. The header and the blank lines below the
// last movement give nothing.
std::optional<PreviewRow> IntegrationFormCycle::previewRow(int gridRow) const
{
    if (gridRow < 1 || gridRow > m_preview.rows.size())
        return std::nullopt;
    return m_preview.rows[gridRow - 1];
}

// Takes over the account, description, classifier, amount and history of the given row; the side
// and the cost centre remain those of the preview row.
void IntegrationFormCycle::reclassifyRow(int gridRow, const PreviewRow& row)
{
    if (gridRow < 1 || gridRow > m_preview.rows.size())
        return;
    PreviewRow& r = m_preview.rows[gridRow - 1];
    r.mark = kMarkPosted;
    r.account = row.account;
    r.description = row.description;
    r.classifier = row.classifier;
    r.amount = row.amount;
    // showPreview prefers this text to the amount, so a leftover would hide the new value.
    r.amountText.clear();
    r.history = row.history;
    // Merges the extra cells: a column present in the new row replaces the old text, the others
    // keep theirs.
    for (auto it = row.cells.cbegin(); it != row.cells.cend(); ++it)
        r.cells.insert(it.key(), it.value());
    // Has to precede showPreview, which only displays the stored totals.
    recomputeTotals();
    showPreview();
}

void IntegrationFormCycle::removeRow(int gridRow)
{
    if (gridRow < 1 || gridRow > m_preview.rows.size())
        return;
    m_preview.rows.removeAt(gridRow - 1);
    recomputeTotals();
    // Redrawing never lowers the row count, which is why the grid is shortened separately
    // afterwards.
    showPreview();
    // The grid loses its last row, as the rows below moved up.
    if (m_c.Lanca->rowCount() > 2)
        m_c.Lanca->setRowCount(m_c.Lanca->rowCount() - 1);
}

// Swaps only the rows; m_preview.totals stays as it was and is drawn again.
void IntegrationFormCycle::replaceRows(const QList<PreviewRow>& rows)
{
    m_preview.rows = rows;
    showPreview();
}

void IntegrationFormCycle::recomputeTotals()
{
    m_preview.totals = TotalsOfRows(m_preview.rows, m_variant.differenceSign);
}

void IntegrationFormCycle::showPreview()
{
    TXStringGrid* g = m_c.Lanca;
    // The grid never shrinks here, and the extra one is the header: with 15 rows present, 15 by
    // design and 20 movements it grows to 21.
    const int rows = std::max<int>(g->rowCount(), std::max<int>(m_designRows, int(m_preview.rows.size()) + 1));
    journal::clearEntryGrid(g, rows);
    // A column number outside the grid is skipped, so a form's column map may name a column its
    // grid does not have.
    const auto put = [g](int col, int row, const QString& text) {
        if (col >= 0 && col < g->columnCount())
            g->setCell(col, row, text);
    };
    const TXStringGridCellBatch batch(g);
    for (int i = 0; i < m_preview.rows.size(); ++i) {
        const PreviewRow& r = m_preview.rows[i];
        const int row = i + 1;
        // A free row stays blank but keeps its place, so that grid row minus one remains the index
        // into the rows.
        if (r.isFree())
            continue;
        // Written before the mapped columns, which therefore win where both name the same column.
        for (auto it = r.cells.cbegin(); it != r.cells.cend(); ++it)
            put(it.key(), row, it.value());
        put(m_columns.mark, row, r.mark);
        put(m_columns.account, row, r.account);
        put(m_columns.description, row, r.description);
        put(m_columns.amount, row, r.amountText.isEmpty() ? AmountCellText(r.amount) : r.amountText);
        put(m_columns.side, row, r.side);
        put(m_columns.history, row, r.history);
        put(m_columns.costCentre, row, r.costCentre);
        put(m_columns.classifier, row, r.classifier);
    }
    m_c.deb->setValue(m_preview.totals.deb);
    m_c.cre->setValue(m_preview.totals.cre);
    m_c.dif->setValue(m_preview.totals.dif);
}

void HandOverToReclass(IntegrationFormCycle* opener)
{
    waitingOpener() = opener;
}

// Gives the waiting cycle out at most once. The slot is emptied before the checks, so a failed
// attempt does not leave an old opener for the next one.
std::optional<ReclassHandOver> TakeReclassHandOver()
{
    QPointer<IntegrationFormCycle> opener = waitingOpener();
    waitingOpener() = nullptr;
    if (!opener)
        return std::nullopt;
    const SessionState& s = session();
    bool ok = false;
    const int row = s.ReclassRow.text().trimmed().toInt(&ok);
    // The session's letter must still be the opener's own; if something else has set it since, the
    // row number can no longer be taken as belonging to this grid.
    if (!ok || s.LookupOrigin.text() != opener->letter())
        return std::nullopt;
    return ReclassHandOver {opener, opener->letter(), row};
}

// Letter "A" gets the stock positions, while "B", "C" and "D" share the defaults that
// ReclassColumns declares for its fields. Any other letter, such as "E", gives nothing, so a new
// grid needs its letter added here.
std::optional<ReclassColumns> ReclassColumnsOfLetter(const QString& letter)
{
    // The stock grid keeps the classifier before the description and the history far right.
    static const ReclassColumns stock {1, 2, 3, 4, 5, 13, 8};
    static const ReclassColumns lines;
    if (letter == QLatin1String("A"))
        return stock;
    if (letter == QLatin1String("B") || letter == QLatin1String("C") || letter == QLatin1String("D"))
        return lines;
    return std::nullopt;
}

} // namespace integration
