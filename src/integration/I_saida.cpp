/*
 * Turns payables events of a period into a journal preview and prints it, leaving the common
 * search and posting cycle to IntegrationFormCycle. The constructor adds five event boxes and four
 * pairs of history texts to the shared controls in c, then gives the cycle hooks through which it
 * calls back to build, mark and print. Pair k occupies his[2k] for debit and his[2k + 1] for
 * credit; tabs, lookup letters, default histories and request templates all rely on that order.
 * registerPayablesForm makes the form available by name and routes each chosen history to its
 * pair.
 */
#include "integration/I_saida.h"

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/XStringGrid.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "integration/PaymentsWorkTable.h"
#include "integration/uqr_int_pagto.h"
#include "journal/EntryFormParts.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"
#include "registers/LookupAnswers.h"
#include "registers/ReportDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>

using namespace integration;

namespace {

constexpr int kDesignRows = 14;
// One name serves as object name, as registration key and for finding the open form, so the three
// cannot drift apart.
const QString kFormClass = QStringLiteral("TT_i_saida");

// Positions matter: kCentredColumns refers to them by index. Columns 12, 14 and 16 have width 0
// and take no room on screen.
const QList<journal::GridColumn>& payablesGridColumns()
{
    static const QList<journal::GridColumn> columns = {{"", 13},
                                                       {"CONTA", 60},
                                                       {"DESCRIÇÃO", 526},
                                                       {"VALOR", 120},
                                                       {"D/C", 29},
                                                       {"HISTÓRICO", 557},
                                                       {"C/CUSTO", 54},
                                                       {"CLASSIFICADOR", 100},
                                                       {"FORN", 64},
                                                       {"NOME", 378},
                                                       {"DOCUMENTO", 143},
                                                       {"PARC", 32},
                                                       {"", 0},
                                                       {"", 13},
                                                       {"", 0},
                                                       {"DESCRIÇÃO", 437},
                                                       {"", 0}};
    return columns;
}

// The columns shown centred; the amount is right-aligned by the grid's set-up.
constexpr int kCentredColumns[] = {0, 1, 4, 6, 7, 8, 11};

// Starts ticked, so a search covers every kind of event until the user unticks some.
QCheckBox* eventBox(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = journal::named(new QCheckBox(caption, parent), name);
    box->setChecked(true);
    box->installEventFilter(enterMovesToNextControlFilter());
    return box;
}

// Finds the form through the registry at the moment of the call; the caller has to cope with a
// null result.
TT_i_saida* payablesForm()
{
    return frame::instanceOf<TT_i_saida>(kFormClass);
}

} // namespace

TT_i_saida::TT_i_saida(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(kFormClass);
    setWindowTitle(QStringLiteral("Integração do Contas a Pagar (Financeiro)"));
    const PreviewColumns columns;
    // Comes first because the boxes, the layout and the cycle below all work on the controls it
    // returns.
    c = MakeIntegrationControls(this, payablesGridColumns(), columns, kDesignRows, PayablesVariant());
    // The narrow and the hidden columns keep the widths given.
    c.Lanca->horizontalHeader()->setMinimumSectionSize(0);
    for (int column = 0; column < payablesGridColumns().size(); ++column)
        c.Lanca->setColumnWidth(column, payablesGridColumns()[column].width);
    for (int column : kCentredColumns)
        c.Lanca->columns()->items(column)->setAlignment(Qt::AlignHCenter);

    evento1 = eventBox(c.origem, "evento1", QStringLiteral("Receitas"));
    evento2 = eventBox(c.origem, "evento2", QStringLiteral("Provisões"));
    evento3 = eventBox(c.origem, "evento3", QStringLiteral("Pagtos C/Provisões"));
    evento4 = eventBox(c.origem, "evento4", QStringLiteral("Pagtos S/Provisões"));
    evento5 = eventBox(c.origem, "evento5", QStringLiteral("Transferências"));

    historicos = journal::named(new QTabWidget(this), "historicos");
    const QString tabs[] = {QStringLiteral("Receitas"),
                            QStringLiteral("Provisões"),
                            QStringLiteral("Pagamentos"),
                            QStringLiteral("Transferências")};
    // Listed in tab order, which is not the numeric order of the names: the first tab has
    // SpeedButton3 and letter D, the second SpeedButton1 and letter E.
    const char* const buttonNames[] = {"SpeedButton3", "SpeedButton1", "SpeedButton2", "SpeedButton4"};
    const QString letters[] = {QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G")};
    std::array<QToolButton*, 4> buttons {};
    // Typing stops at 50 characters; a default history may be longer and is kept whole.
    const QRegularExpression fifty(QStringLiteral("^.{0,50}$"), QRegularExpression::DotMatchesEverythingOption);
    for (int k = 0; k < 4; ++k) {
        auto* page = new QWidget(historicos);
        auto* grid = new QGridLayout(page);
        for (int side = 0; side < 2; ++side) {
            // Two texts per tab, debit then credit. For Provisões k is 1, giving indexes 2 and 3
            // and the object names his3 and his4.
            const int i = 2 * k + side;
            his[std::size_t(i)] =
                journal::named(new QLineEdit(page), QStringLiteral("his%1").arg(i + 1).toLatin1().constData());
            his[std::size_t(i)]->setValidator(new QRegularExpressionValidator(fifty, his[std::size_t(i)]));
            his[std::size_t(i)]->installEventFilter(enterMovesToNextControlFilter());
            grid->addWidget(new QLabel(side == 0 ? QStringLiteral("D") : QStringLiteral("C"), page), side, 0);
            grid->addWidget(his[std::size_t(i)], side, 1);
        }
        buttons[std::size_t(k)] = journal::named(new QToolButton(page), buttonNames[k]);
        buttons[std::size_t(k)]->setText(QStringLiteral("..."));
        buttons[std::size_t(k)]->setToolTip(QStringLiteral("Consulta Histórico"));
        grid->addWidget(buttons[std::size_t(k)], 0, 2);
        // Captured by value below, since the button is clicked long after this loop and its array
        // are gone.
        const QString letter = letters[k];
        connect(buttons[std::size_t(k)], &QToolButton::clicked, this, [this, letter] { openHistoryLookup(letter); });
        historicos->addTab(page, tabs[k]);
    }
    SpeedButton3 = buttons[0];
    SpeedButton1 = buttons[1];
    SpeedButton2 = buttons[2];
    SpeedButton4 = buttons[3];

    IntegrationLayout(this, c, historicos);
    // The boxes join the grid that IntegrationLayout gave to c.origem, so this has to follow that
    // call. They go in column 3, rows 0 to 4, beside the label.
    if (auto* period = qobject_cast<QGridLayout*>(c.origem->layout())) {
        period->addWidget(new QLabel(QStringLiteral("Integrar:"), c.origem), 0, 2);
        int row = 0;
        for (QCheckBox* box : {evento1, evento2, evento3, evento4, evento5})
            period->addWidget(box, row++, 3);
    }
    // Qt's default tab order is the order of creation, which would put the boxes after the shared
    // controls. The chain places them between the final date and Procurar.
    QWidget::setTabOrder(c.d2, evento1);
    QWidget::setTabOrder(evento1, evento2);
    QWidget::setTabOrder(evento2, evento3);
    QWidget::setTabOrder(evento3, evento4);
    QWidget::setTabOrder(evento4, evento5);
    QWidget::setTabOrder(evento5, c.Procurar);

    IntegrationHooks hooks;
    hooks.letter = QStringLiteral("B");
    // The request is put together when the cycle asks for a preview, so it holds the ticks and
    // history texts of that moment.
    hooks.build = [this](Connection& db, const PreviewContext& context) {
        return BuildPayablesPreview(
            db, payablesRequest(context), [](const QString& message) { dialogs::showMessage(message); });
    };
    hooks.marker = MarkPayablesSource;
    // This writes to the shared session, so the value remains for whatever reads StockWarehouse
    // next.
    hooks.activate = [] { session().StockWarehouse = QStringLiteral("001"); };
    hooks.tellNothingFound = true;
    // Row 1's amount cell is filled whenever the preview has a row.
    hooks.offerPosting = [](const Preview& preview) { return !preview.rows.isEmpty(); };
    hooks.print = [this] { ImprimirClick(); };
    hooks.reclassNeedsDate = true;
    // Created after the hooks are complete, because they are moved into it. It must exist before
    // the window is shown, as the show and activation handlers use it unchecked.
    cycle = new IntegrationFormCycle(this, c, PayablesVariant(), columns, kDesignRows, std::move(hooks));
    resize(900, 600);
}

// Joins three sources: the document and period come from the cycle's context, the plan from the
// form's own field and the finance company from the session.
PayablesRequest TT_i_saida::payablesRequest(const PreviewContext& context) const
{
    PayablesRequest r;
    r.document = context.document;
    r.from = context.from;
    r.to = context.to;
    r.stockWarehouse = context.stockWarehouse;
    r.formPlan = c.pco->text().trimmed();
    r.financeCompany = session().FinanceCompany.text();
    r.kinds.receipts = evento1->isChecked();
    r.kinds.provisions = evento2->isChecked();
    r.kinds.paymentsWithProvisions = evento3->isChecked();
    r.kinds.paymentsWithoutProvisions = evento4->isChecked();
    r.kinds.transfers = evento5->isChecked();
    // Same indexes on both sides, so even templates are debit texts and odd ones credit texts.
    for (std::size_t i = 0; i < his.size(); ++i)
        r.templates[i] = his[i]->text();
    return r;
}

// Runs at each showing by the program, so default histories replace texts typed earlier, wherever
// a default exists.
void TT_i_saida::FormShow()
{
    FormActivate();
    LoadDefaultHistories();
}

void TT_i_saida::FormActivate()
{
    cycle->FormActivate();
}

// Default pair k goes to tab k: pair 2 fills his[4] and his[5], under Pagamentos.
void TT_i_saida::LoadDefaultHistories()
{
    const auto histories = DefaultPayablesHistories(registers::sharedConnection(), session().CurrentCompany.text());
    for (std::size_t k = 0; k < histories.size(); ++k) {
        // No default for this pair, so its two fields keep what they hold.
        if (!histories[k])
            continue;
        his[2 * k]->setText(histories[k]->first);
        his[2 * k + 1]->setText(histories[k]->second);
    }
}

// Prints the preview held by the cycle, and does nothing when the cycle has no document. The work
// table is refilled first, and the report receives the rows which that refill returns.
void TT_i_saida::ImprimirClick()
{
    const std::optional<PreviewDocument> d = cycle->document();
    if (!d)
        return;
    // A period date that is not filled in is passed on as a null QDate rather than stopping the
    // print.
    const PaymentsPrinting printing {d->company,
                                     d->date,
                                     journal::typedDate(c.d1).value_or(QDate()),
                                     journal::typedDate(c.d2).value_or(QDate()),
                                     d->number,
                                     d->batch};
    // A database error leaves here for the application's handler.
    const QList<PaymentsWorkRow> rows =
        RefillPaymentsWorkTable(registers::sharedConnection(), printing, cycle->preview().rows);
    Tqr_int_pagto report({session().CompanyName2.text(), QDate::currentDate(), rows});
    registers::ReportDialog::runGraphicReport(report, report::PrintChoices {}, this);
}

// The letter selects which of the answers registered in registerPayablesForm receives the chosen
// history.
void TT_i_saida::openHistoryLookup(const QString& letter)
{
    registers::OpenLookupForm(QStringLiteral("TThis2"), letter, this);
}

void TT_i_saida::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example on a restore from minimised.
    // Skipping them keeps the default histories from overwriting what the user typed.
    if (!event->spontaneous())
        FormShow();
}

void TT_i_saida::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Qt sends this event on losing activation as well, hence the second test. A showing can
    // therefore reach FormActivate twice, once from FormShow and once from here, so it must
    // tolerate repeated calls.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TT_i_saida::closeEvent(QCloseEvent* event)
{
    cycle->FormCloseQuery();
    QWidget::closeEvent(event);
}

namespace integration {

// Registers the form's factory and four lookup answers, which must be in place before a history
// button is used.
void registerPayablesForm()
{
    frame::registerForm(kFormClass, [](QWidget* parent) { return new TT_i_saida(parent); });
    // The history lookup writes the debit and the credit text of the chosen history into the pair of
    // the tab whose button opened it, and runs no handler.
    const QString letters[] = {QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G")};
    for (std::size_t k = 0; k < 4; ++k) {
        registers::LookupAnswer answer;
        // Captures only the index and looks the form up when the answer arrives, so no pointer to
        // a closed form is kept. Letter F has k = 2 and fills his[4] and his[5]; a missing form or
        // an empty row changes nothing.
        answer.ok = [k](const registers::LookupRow& row, QObject*, QWidget*) {
            TT_i_saida* f = payablesForm();
            if (!f || row.isEmpty())
                return;
            f->his[2 * k]->setText(row.value(QStringLiteral("H_DE")));
            f->his[2 * k + 1]->setText(row.value(QStringLiteral("H_DE2")));
        };
        registers::registerLookupAnswer(QStringLiteral("TThis2"), letters[k], answer);
    }
}

} // namespace integration
