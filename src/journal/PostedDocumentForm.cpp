/*
 * Builds the window in which a posted document is picked by date and number and shown line by
 * line; derived forms supply captions and the side and history texts. Leaving the date field
 * checks the period and may set the session's plan. Once date, number and batch are filled,
 * leaving one of them runs listDocument, which loads the document, fills the grid, adds up the
 * totals and calls the derived form's listed hook. While m_key is set, m_document, m_plan and the
 * grid describe the same document. LimparClick empties the form, also on closing and for the
 * company and branch lists.
 */
#include "journal/PostedDocumentForm.h"

#include "controls/EnterMovesToNextControl.h"
#include "frame/Generic.h"
#include "frame/Help.h"
#include "journal/EntryFormParts.h"
#include "journal/EntryMaintenance.h"
#include "journal/PostJournalDocument.h"
#include "platform/Dialogs.h"
#include "platform/WindowPlacement.h"
#include "registers/FormBehaviour.h"
#include "registers/LookupAnswers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace journal {

namespace {

// The posting engine's text for a missing month, which each form words its own way.
const QString kEngineMonthNotFound = QStringLiteral("Mes Contabil não encontrado");

} // namespace

// The body reads the captions from m_captions, because the parameter has already been moved from
// when it runs.
PostedDocumentForm::PostedDocumentForm(const QString& name, const QString& title, Captions captions, QWidget* parent)
    : QWidget(parent)
    , m_captions(std::move(captions))
{
    setObjectName(name);
    setWindowTitle(title);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    placement::centreWhenShown(this);
    frame::setHelpContext(this, 2200);

    m_layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    todas_as_empresas = named(new QComboBox(this), "todas_as_empresas");
    todas_as_filiais = named(new QComboBox(this), "todas_as_filiais");
    // Click focus keeps both lists out of the Tab chain, so the keyboard goes from date to number
    // to batch without stopping at them.
    todas_as_empresas->setFocusPolicy(Qt::ClickFocus);
    todas_as_filiais->setFocusPolicy(Qt::ClickFocus);
    lists->addWidget(todas_as_empresas, 2);
    lists->addWidget(todas_as_filiais, 1);
    m_layout->addLayout(lists);

    g0 = named(new QGroupBox(QStringLiteral(" Identificação "), this), "g0");
    auto* ident = new QGridLayout(g0);
    D_DAT = named(new TDataEdit(g0), "D_DAT");
    D_DAT->setTag(1);
    D_LAN = named(new TTextEdit(g0), "D_LAN");
    D_LAN->setMaxLength(3);
    bot_doc = named(new QPushButton(QStringLiteral("..."), g0), "bot_doc");
    bot_doc->setToolTip(QStringLiteral("Consulta Documentos"));
    bot_doc->setFixedWidth(28);
    registers::MakeSpeedButton(bot_doc);
    D_LOT = named(new TTextEdit(g0), "D_LOT");
    D_LOT->setTag(1);
    D_LOT->setMaxLength(2);
    pco = named(new TTextEdit(g0), "pco");
    pco->setMaxLength(3);
    pco->setEnabled(false);
    ident->addWidget(new QLabel(QStringLiteral("Data:"), g0), 0, 0);
    ident->addWidget(D_DAT, 0, 1);
    ident->addWidget(new QLabel(m_captions.numberLabel, g0), 0, 2);
    ident->addWidget(D_LAN, 0, 3);
    ident->addWidget(bot_doc, 0, 4);
    ident->addWidget(new QLabel(QStringLiteral("Nº do Lote:"), g0), 0, 5);
    ident->addWidget(D_LOT, 0, 6);
    ident->addWidget(new QLabel(QStringLiteral("Plano de Contas:"), g0), 0, 7);
    ident->addWidget(pco, 0, 8);
    m_layout->addWidget(g0);

    m_layout->addLayout(documentTotalsRow(this, ValDeb, ValCre, ValDif));

    Lanca = named(new TXStringGrid(this), "Lanca");
    setUpLinesGrid(Lanca,
                   {{"Nº", 32},
                    {"CONTA", 52},
                    {"DESCRIÇÃO", 200},
                    {"VALOR", 90},
                    {"D/C", 32},
                    {"HISTÓRICO", 280},
                    {"C/CUSTO", 60},
                    {"CLASSIFICADOR", 110}},
                   InitialRows,
                   ColAmount);
    Lanca->setMinimumHeight(320);
    m_layout->addWidget(Lanca, 1);

    m_buttons = new QHBoxLayout;
    Limpar = actionButton(this, "Limpar", QStringLiteral("&Limpar"), true);
    Sair = actionButton(this, "Sair", QStringLiteral("&Sair"), true);
    m_buttons->addStretch();
    m_buttons->addWidget(Limpar);
    m_buttons->addWidget(Sair);
    m_layout->addLayout(m_buttons);

    QWidget::setTabOrder(D_DAT, D_LAN);
    QWidget::setTabOrder(D_LAN, D_LOT);
    for (QWidget* w : {static_cast<QWidget*>(D_DAT), static_cast<QWidget*>(D_LAN), static_cast<QWidget*>(D_LOT)})
        w->installEventFilter(enterMovesToNextControlFilter());

    // The callback and the Limpar connection both call LimparClick virtually, so a derived form's
    // override runs as well.
    m_selector = new registers::CompanyBranchSelector(todas_as_empresas,
                                                      todas_as_filiais,
                                                      registers::CompanyFollowUp::ReloadBranchesAndClear,
                                                      registers::BranchFollowUp::Clear,
                                                      [this] { LimparClick(); });
    connect(D_DAT, &EditBase::exited, this, &PostedDocumentForm::D_DATExit);
    connect(D_LAN, &EditBase::exited, this, &PostedDocumentForm::D_LANExit);
    connect(D_LOT, &EditBase::exited, this, &PostedDocumentForm::D_LOTExit);
    connect(bot_doc, &QPushButton::clicked, this, &PostedDocumentForm::bot_docClick);
    connect(Limpar, &QPushButton::clicked, this, &PostedDocumentForm::LimparClick);
    connect(Sair, &QPushButton::clicked, this, &PostedDocumentForm::SairClick);
}

// Inserts at count() - 1, just ahead of the button row, which has to stay the last item of
// m_layout. Rows added one after another therefore appear in the order of the calls.
void PostedDocumentForm::addRow(QWidget* widget)
{
    m_layout->insertWidget(m_layout->count() - 1, widget);
}

// The last three items are the stretch, Limpar and Sair, so count() - 3 is the place just before
// the stretch. The first button goes in at 0 (3 - 3) and the second at 1 (4 - 3): added buttons
// line up on the left in call order.
void PostedDocumentForm::addButton(QPushButton* button)
{
    m_buttons->insertWidget(m_buttons->count() - 3, button);
}

void PostedDocumentForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormActivate();
}

void PostedDocumentForm::closeEvent(QCloseEvent* event)
{
    LimparClick();
    event->accept();
}

void PostedDocumentForm::FormActivate()
{
    m_selector->FormActivate();
    D_DAT->setFocus(Qt::OtherFocusReason);
}

std::optional<QDate> PostedDocumentForm::documentDate() const
{
    return typedDate(D_DAT);
}

void PostedDocumentForm::D_DATExit()
{
    // The lookup stays off until the date has passed the period check, so each early return below
    // leaves it disabled.
    bot_doc->setEnabled(false);
    const std::optional<QDate> date = documentDate();
    if (!date)
        return;
    pco->clear();
    const PeriodCheck period = CheckPostingPeriod(registers::sharedConnection(), session().CurrentCompany, *date);
    // The plan is taken over even when the period is refused. An empty plan leaves the session's
    // earlier one in place, and listDocument reads it from there.
    if (!period.plan.isEmpty()) {
        pco->setText(period.plan);
        session().CurrentPlan = period.plan;
    }
    if (!period.ok()) {
        // Only an exact match with the engine's text is reworded; other refusals are shown as they
        // come.
        dialogs::showMessage(period.message == kEngineMonthNotFound ? m_captions.monthNotFound : period.message);
        // Emptying the date also keeps D_LANExit and D_LOTExit from listing, since both require
        // documentDate() to hold a value.
        D_DAT->clear();
        D_DAT->setFocus(Qt::OtherFocusReason);
        return;
    }
    bot_doc->setEnabled(true);
    if (!D_LAN->text().trimmed().isEmpty() && !D_LOT->text().trimmed().isEmpty())
        listDocument();
}

void PostedDocumentForm::D_LANExit()
{
    if (!D_LAN->text().trimmed().isEmpty() && documentDate() && !D_LOT->text().trimmed().isEmpty())
        listDocument();
}

void PostedDocumentForm::D_LOTExit()
{
    // A blank batch becomes "00", so the batch condition tested by the other two exits is met from
    // here on and needs no test below.
    if (D_LOT->text().trimmed().isEmpty())
        D_LOT->setText(QStringLiteral("00"));
    if (!D_LAN->text().trimmed().isEmpty() && documentDate())
        listDocument();
}

void PostedDocumentForm::bot_docClick()
{
    registers::OpenLookupForm(QStringLiteral("TTdoc2"), m_captions.lookupLetter, this);
}

// A row counts as a line when its number cell is filled, which fillRow does for each line it
// writes. Row 0 holds the headings and is never a line.
bool PostedDocumentForm::isLine(int row) const
{
    return row >= 1 && row < Lanca->rowCount() && !Lanca->cell(ColNumber, row).trimmed().isEmpty();
}

int PostedDocumentForm::lineCount() const
{
    int n = 0;
    for (int row = 1; row < Lanca->rowCount(); ++row)
        n += isLine(row) ? 1 : 0;
    return n;
}

void PostedDocumentForm::clearGrid()
{
    // The cells are blanked before the row count is cut back, because the rows that remain would
    // otherwise keep their old text.
    for (int row = 1; row < Lanca->rowCount(); ++row)
        for (int col = 0; col < ColumnCount; ++col)
            Lanca->setCell(col, row, QString());
    Lanca->setRowCount(InitialRows);
}

void PostedDocumentForm::showTotals()
{
    ValDeb->setValue(m_totals.debits);
    ValCre->setValue(m_totals.credits);
    ValDif->setValue(m_totals.difference());
}

void PostedDocumentForm::fillRow(int row, const ListedLine& line)
{
    if (row >= Lanca->rowCount())
        Lanca->setRowCount(row + 1);
    Lanca->setCell(ColNumber, row, QString::number(line.sequence));
    Lanca->setCell(ColAccount, row, line.account);
    Lanca->setCell(ColDescription, row, line.description);
    Lanca->setCell(ColAmount, row, FormatMoneyPlain(line.amount, 0));
    Lanca->setCell(ColSide, row, sideText(line.side));
    Lanca->setCell(ColHistory, row, historyText(line));
    Lanca->setCell(ColCostCentre, row, line.costCentre);
    Lanca->setCell(ColClassifier, row, line.classifier);
}

void PostedDocumentForm::listDocument()
{
    // The deletion form keeps what it shows until it is cleared, so that the document deleted is
    // always the one on screen.
    if (!m_captions.relistReplaces && isLine(1))
        return;
    // The old document goes before the new one is read, so a blank date or a failed load leaves an
    // empty grid and no key. m_document is not reset here, so it may be read only while m_key is
    // set.
    clearGrid();
    m_key.reset();
    m_totals = {};
    showTotals();
    const std::optional<QDate> date = documentDate();
    if (!date)
        return;
    // The key holds year and month but neither day nor batch. Company and branch come from the
    // session, not from the lists on the form.
    const PostedDocumentKey key {session().CurrentCompany,
                                 session().CurrentBranch,
                                 date->year(),
                                 date->month(),
                                 StripAndZeroPad(D_LAN->text(), 3)};
    const QString plan = session().CurrentPlan;
    std::optional<ListedDocument> document = LoadListedDocument(registers::sharedConnection(), key, plan);
    if (!document)
        return;
    // The stored date replaces the typed one, as the day played no part in the search: typing the
    // 5th for a document dated the 12th of that month ends up showing the 12th.
    D_DAT->setText(controls::formatDate(document->date, controls::displayDatePattern()));
    int row = 0;
    for (const ListedLine& line : document->lines) {
        // The increment comes first, so the first line lands in row 1, under the headings.
        fillRow(++row, line);
        m_totals = TotalsWith(m_totals, line.side, line.amount);
    }
    if (row > 0)
        Lanca->setCurrentCell(row, 0);
    showTotals();
    // Key, plan and header values are all in place before listed() runs, so an override can rely
    // on them.
    m_key = key;
    m_plan = plan;
    m_document = std::move(*document);
    listed();
}

// Returns the form to its opening state with the lookup disabled until a date is checked again.
// The key is dropped together with the grid, so listedKey() does not outlive the lines shown.
void PostedDocumentForm::LimparClick()
{
    clearGrid();
    m_key.reset();
    m_document = {};
    m_totals = {};
    showTotals();
    D_DAT->clear();
    pco->clear();
    D_LAN->clear();
    D_LOT->clear();
    bot_doc->setEnabled(false);
    D_DAT->setFocus(Qt::OtherFocusReason);
}

void PostedDocumentForm::SairClick()
{
    close();
}

void PostedDocumentForm::todas_as_empresasClick()
{
    m_selector->todas_as_empresasClick();
}

void PostedDocumentForm::todas_as_filiaisClick()
{
    m_selector->todas_as_filiaisClick();
}

} // namespace journal
