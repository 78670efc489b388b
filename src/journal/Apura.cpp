/*
 * Lets the user close the period's result: a date, a result account, a history text and up to
 * three account groups are gathered, then posted as one journal request. Leaving the date field
 * finds the plan and month that the account check, the group balances and the posting rely on, so
 * the date comes first. The handlers for the later fields store what they accept and end in
 * RefreshClosingState, which decides whether posting is possible and shows the sum of the groups.
 * Posting reads the widgets again and reports its progress through a callback; success closes the
 * window, and closing clears the form.
 */
#include "journal/Apura.h"

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "frame/Generic.h"
#include "journal/FormParts.h"
#include "journal/PostJournalDocument.h"
#include "journal/ResultClosing.h"
#include "platform/Dialogs.h"
#include "platform/WindowPlacement.h"
#include "registers/FormBehaviour.h"
#include "registers/LookupAnswers.h"
#include "registers/Periods.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace journal::formparts;

namespace {

// Stands in the figure labels at creation and after a clear; showGroup and RefreshClosingState
// replace it with formatted amounts.
const QString kZero = QStringLiteral("0.00");

// Slashes are removed before the blank test, so a field holding only its separators, such as "  /
// /    ", counts as no date, just as unreadable text does. Callers can't tell the two cases apart
// and treat both as "nothing to work with".
std::optional<QDate> typedDate(const TDataEdit* edit)
{
    QDate date;
    if (controls::trimBlanks(QString(edit->text()).remove(QLatin1Char('/'))).isEmpty() ||
        !controls::readDate(edit->text(), controls::displayDatePattern(), controls::today().year(), date))
        return std::nullopt;
    return date;
}

} // namespace

// Builds the widgets first, then the layout and tab order, then the connections, and clears the
// form last, because LimparClick touches nearly every widget made here.
TT_Apura::TT_Apura(QWidget* parent)
    : QWidget(parent)
{
    setUpForm(this, "TT_Apura", QStringLiteral("Apuração de Resultado"), 2000);
    placement::centreWhenShown(this);

    makeCompanyLists(this, todas_as_empresas, todas_as_filiais);
    D_DAT = named(new TDataEdit(this), "D_DAT");
    D_DAT->setTag(1);
    D_LAN = codeField(this, "D_LAN", 3);
    D_LOT = codeField(this, "D_LOT", 2);
    pco = planDisplay(this);
    D_CON = codeField(this, "D_CON");
    help = lookupButton(this, "help", QStringLiteral("Consulta Conta Contabil"));
    des_con = panel(this, "des_con");
    D_DHI = named(new QLineEdit(this), "D_DHI");
    D_DHI->setMaxLength(60);

    auto* groups = new QGroupBox(QStringLiteral(" Contas a Apurar "), this);
    receita = named(new QCheckBox(QStringLiteral("Contas de Receita"), groups), "receita");
    despesa = named(new QCheckBox(QStringLiteral("Contas de Despesa"), groups), "despesa");
    custo = named(new QCheckBox(QStringLiteral("Contas de Custo"), groups), "custo");
    Panel3 = panel(groups, "Panel3", kZero);
    Panel4 = panel(groups, "Panel4", kZero);
    Panel5 = panel(groups, "Panel5", kZero);
    Panel6 = panel(groups, "Panel6", kZero);
    for (QLabel* p : {Panel3, Panel4, Panel5, Panel6})
        p->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* groupGrid = new QGridLayout(groups);
    groupGrid->addWidget(receita, 0, 0);
    groupGrid->addWidget(Panel3, 0, 1);
    groupGrid->addWidget(despesa, 1, 0);
    groupGrid->addWidget(Panel4, 1, 1);
    groupGrid->addWidget(custo, 2, 0);
    groupGrid->addWidget(Panel5, 2, 1);
    groupGrid->addWidget(new QLabel(QStringLiteral("Resultado:"), groups), 3, 0);
    groupGrid->addWidget(Panel6, 3, 1);

    auto* progress = new QGroupBox(QStringLiteral(" Progresso "), this);
    Gauge1 = named(new QProgressBar(progress), "Gauge1");
    (new QVBoxLayout(progress))->addWidget(Gauge1);
    Fechar = button(this, "Fechar", QStringLiteral("&Apurar"), false);
    Limpar = button(this, "Limpar", QStringLiteral("&Limpar"));
    Sair = button(this, "Sair", QStringLiteral("&Sair"));

    auto* grid = new QGridLayout;
    grid->addWidget(todas_as_empresas, 0, 0, 1, 3);
    grid->addWidget(todas_as_filiais, 0, 3, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Data:"), this), 1, 0);
    grid->addWidget(D_DAT, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Nº do Docum:"), this), 1, 2);
    grid->addWidget(D_LAN, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Nº do Lote:"), this), 2, 0);
    grid->addWidget(D_LOT, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Plano de Contas:"), this), 2, 2);
    grid->addWidget(pco, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Cta Resultado:"), this), 3, 0);
    grid->addLayout(registers::KeyFieldRow(D_CON, help), 3, 1);
    grid->addWidget(des_con, 3, 2, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Histórico:"), this), 4, 0);
    grid->addWidget(D_DHI, 4, 1, 1, 4);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Fechar, Limpar, Sair})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(groups);
    layout->addWidget(progress);
    layout->addLayout(buttons);

    setTabOrder(D_DAT, D_LAN);
    setTabOrder(D_LAN, D_LOT);
    setTabOrder(D_LOT, D_CON);
    setTabOrder(D_CON, D_DHI);
    setTabOrder(D_DHI, receita);
    setTabOrder(receita, despesa);
    setTabOrder(despesa, custo);
    setTabOrder(custo, Fechar);
    // The list type is spelled out because the widgets have different classes, from which no
    // common element type could be deduced.
    for (QWidget* w :
         std::initializer_list<QWidget*> {D_DAT, D_LAN, D_LOT, D_CON, D_DHI, receita, despesa, custo, todas_as_filiais})
        w->installEventFilter(enterMovesToNextControlFilter());

    // The dates, balances and account on the form belong to one company and branch, so the
    // selector is given LimparClick to call back and start the form over.
    m_selector = new registers::CompanyBranchSelector(todas_as_empresas,
                                                      todas_as_filiais,
                                                      registers::CompanyFollowUp::Clear,
                                                      registers::BranchFollowUp::Clear,
                                                      [this] { LimparClick(); });

    connect(D_DAT, &EditBase::exited, this, &TT_Apura::D_DATExit);
    connect(D_CON, &EditBase::exited, this, &TT_Apura::D_CONExit);
    connect(D_LOT, &EditBase::exited, this, &TT_Apura::RefreshClosingState);
    // D_DHI is a plain QLineEdit, so it reports through editingFinished, which Qt emits on Enter
    // or when focus leaves, instead of the exited signal used for the other fields.
    connect(D_DHI, &QLineEdit::editingFinished, this, &TT_Apura::RefreshClosingState);
    // The clicked signal comes from the user only. The setChecked calls in LimparClick therefore
    // clear the boxes without starting a balance read for each.
    connect(receita, &QCheckBox::clicked, this, &TT_Apura::receitaClick);
    connect(despesa, &QCheckBox::clicked, this, &TT_Apura::despesaClick);
    connect(custo, &QCheckBox::clicked, this, &TT_Apura::custoClick);
    connect(Fechar, &QPushButton::clicked, this, &TT_Apura::FecharClick);
    connect(Limpar, &QPushButton::clicked, this, &TT_Apura::LimparClick);
    connect(Sair, &QPushButton::clicked, this, &TT_Apura::SairClick);
    connect(help, &QPushButton::clicked, this, &TT_Apura::BitBtn2Click);

    LimparClick();
}

void TT_Apura::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormActivate();
}

void TT_Apura::closeEvent(QCloseEvent* event)
{
    // Clears before hiding, so the same window shown again starts with no date, account or group
    // left over.
    LimparClick();
    QWidget::closeEvent(event);
}

void TT_Apura::FormActivate()
{
    // The result account takes as many digits as the company's access codes.
    D_CON->setMaxLength(static_cast<int>(session().AccountCodeMask.text().trimmed().size()));
    m_selector->FormActivate();
    D_DAT->setFocus();
}

// Emptying the field makes typedDate return nothing, which stops both showGroup and FecharClick
// until another date is entered. Focus goes back to the field for the correction.
void TT_Apura::refuseDate(const QString& message)
{
    dialogs::showMessage(message);
    D_DAT->clear();
    D_DAT->setFocus();
    Fechar->setEnabled(false);
}

// Checks run from the widest to the narrowest: a readable date, a fiscal year for the company, a
// plan tied to that year, then an open month. The first failure ends the handler through
// refuseDate; an empty or unreadable date ends it without a message.
void TT_Apura::D_DATExit()
{
    // The month, the plan shown and the account lookup all derive from the date, so they are
    // withdrawn before the new one is examined.
    m_closingMonth = 0;
    pco->clear();
    help->setEnabled(false);
    const std::optional<QDate> date = typedDate(D_DAT);
    if (!date) {
        RefreshClosingState();
        return;
    }
    Connection& c = registers::sharedConnection();
    SessionState& s = session();
    const std::optional<registers::FiscalYear> year =
        registers::FindFiscalYear(c, s.CurrentCompany, QString::number(date->year()));
    if (!year) {
        refuseDate(QStringLiteral("Exercício Contabil não encontrado..."));
        return;
    }
    pco->setText(year->plan);
    // D_CONExit, showGroup and FecharClick take the plan from the session, not from the pco
    // display.
    s.CurrentPlan = year->plan;
    if (year->plan.trimmed().isEmpty()) {
        refuseDate(QStringLiteral("Plano de Contas não associado ao Exercício Contábil..."));
        return;
    }
    help->setEnabled(true);
    m_closingMonth = date->month();
    const std::optional<registers::AccountingMonth> month = registers::FindAccountingMonth(
        c, s.CurrentCompany, QString::number(date->year()), QString::number(date->month()));
    if (!month) {
        refuseDate(QStringLiteral("Mes Contabil não encontrado !"));
        return;
    }
    // A status other than "AB" refuses the date, so the form accepts no closing in such a month.
    if (month->status != QLatin1String("AB")) {
        refuseDate(QStringLiteral("Mes Contabil não encontra-se ABERTO"));
        return;
    }
    try {
        // Runs each time an accepted date is left, and so replaces a number already in D_LAN. If
        // no number can be given, the message is shown but the date stays accepted.
        D_LAN->setText(journal::NextDocumentNumber(c, s.CurrentCompany, s.CurrentBranch, date->year(), date->month()));
    } catch (const journal::JournalError& e) {
        dialogs::showMessage(e.message());
    }
    RefreshClosingState();
}

void TT_Apura::D_CONExit()
{
    // Description and classifier are emptied first and filled only for an accepted account.
    // RefreshClosingState relies on this: it reads a filled des_con as proof of a valid account.
    des_con->clear();
    m_classifier.clear();
    const QString code = D_CON->text().trimmed();
    if (!code.isEmpty()) {
        const journal::PostingAccount account =
            journal::ValidatePostingAccount(registers::sharedConnection(), session().CurrentPlan, code);
        if (!account.ok()) {
            // The validator's reason is recognised by its exact text. If the wording there
            // changed, this case would fall into the general "not found" message along with the
            // other failures.
            const QString synthetic = QStringLiteral("Conta Contabil não permite Lançamento");
            dialogs::showMessage(account.message == synthetic ? synthetic
                                                              : QStringLiteral("Não encontrei a Conta Contabil"));
            D_CON->clear();
            D_CON->setFocus();
        } else {
            des_con->setText(account.description);
            m_classifier = account.classifier;
        }
    }
    RefreshClosingState();
}

// The index, 0 to 2, picks the same position in the three arrays below and in m_groups, so their
// order must stay revenue, expense, cost.
void TT_Apura::showGroup(int index)
{
    QCheckBox* boxes[] = {receita, despesa, custo};
    QLabel* panels[] = {Panel3, Panel4, Panel5};
    const journal::ClosingGroup groups[] = {
        journal::ClosingGroup::Revenue, journal::ClosingGroup::Expense, journal::ClosingGroup::Cost};
    setFigureColour(panels[index], false);
    Currency amount;
    const std::optional<QDate> date = typedDate(D_DAT);
    // Without a tick or a date the amount keeps its default value, so unticking a box takes its
    // group out of the total without a read.
    if (boxes[index]->isChecked() && date) {
        const SessionState& s = session();
        amount = journal::ClosingGroupBalance(registers::sharedConnection(),
                                              s.CurrentCompany,
                                              s.CurrentBranch,
                                              date->year(),
                                              m_closingMonth,
                                              s.CurrentPlan,
                                              groups[index]);
    }
    m_groups[index] = amount;
    panels[index]->setText(FormatMoneyPlain(amount, 0));
    setFigureColour(panels[index], amount.isNegative());
    RefreshClosingState();
}

void TT_Apura::receitaClick()
{
    showGroup(0);
}

void TT_Apura::despesaClick()
{
    showGroup(1);
}

void TT_Apura::custoClick()
{
    showGroup(2);
}

// Document number and batch are not required here; date, account, history and at least one group
// are.
void TT_Apura::RefreshClosingState()
{
    const bool ready = typedDate(D_DAT) && !des_con->text().isEmpty() && !D_DHI->text().isEmpty() &&
        (receita->isChecked() || despesa->isChecked() || custo->isChecked());
    // Enabling comes before the focus call, since Qt gives no focus to a disabled widget.
    Fechar->setEnabled(ready && !m_running);
    if (ready)
        Fechar->setFocus();
    // A plain sum, so each group brings its own sign: 1000.00, -600.00 and -150.00 give 250.00.
    // Unticked groups were stored by showGroup as the default amount.
    const Currency total = m_groups[0] + m_groups[1] + m_groups[2];
    Panel6->setText(FormatMoneyGrouped(total, 0));
    setFigureColour(Panel6, total.isNegative());
}

void TT_Apura::FecharClick()
{
    const std::optional<QDate> date = typedDate(D_DAT);
    if (m_running || !date)
        return;
    // Set before the posting starts, so a second click arriving meanwhile returns at the test
    // above.
    m_running = true;
    Fechar->setEnabled(false);
    const SessionState& s = session();
    journal::ResultClosingRequest request;
    request.company = s.CurrentCompany;
    request.branch = s.CurrentBranch;
    request.date = *date;
    request.number = D_LAN->text().trimmed();
    request.batch = D_LOT->text().trimmed();
    request.plan = s.CurrentPlan;
    request.classifierMask = s.ClassifierMask;
    request.resultAccount = D_CON->text().trimmed();
    request.resultClassifier = m_classifier;
    request.history = D_DHI->text();
    // Only the choice of groups is handed over, in the order showGroup uses; the amounts on the
    // panels are for display and are not part of the request.
    request.groups = {receita->isChecked(), despesa->isChecked(), custo->isChecked()};
    // The destructor lowers m_running on every way out, including an exception from the posting,
    // which would otherwise leave the form refusing further attempts.
    struct Finish
    {
        TT_Apura* form;
        ~Finish() { form->m_running = false; }
    } finish {this};
    const journal::PostingResult result =
        journal::PostResultClosing(registers::sharedConnection(), request, [this](int done, int total) {
            // A QProgressBar whose minimum and maximum are both 0 shows a busy animation, so a
            // total of 0 is raised to 1.
            Gauge1->setMaximum(qMax(total, 1));
            Gauge1->setValue(done);
            // The posting runs inside this handler, so no event loop is there to paint the bar;
            // repaint draws it at once.
            Gauge1->repaint();
        });
    dialogs::showMessage(result.message);
    // The window closes only when the document was stored. Otherwise the fields keep their
    // contents, so the user can correct them.
    if (result.stored) {
        close();
        return;
    }
    Gauge1->setValue(0);
    RefreshClosingState();
}

// Serves the constructor, the Limpar button, a change of company or branch, and closing.
void TT_Apura::LimparClick()
{
    D_DAT->clear();
    D_LAN->clear();
    D_LOT->clear();
    D_CON->clear();
    des_con->clear();
    D_DHI->clear();
    m_classifier.clear();
    m_closingMonth = 0;
    for (QCheckBox* b : {receita, despesa, custo})
        b->setChecked(false);
    // Stored amounts and labels are reset by hand because clearing the boxes in code does not run
    // showGroup. A leftover amount would enter the next total.
    for (Currency& g : m_groups)
        g = Currency();
    for (QLabel* p : {Panel3, Panel4, Panel5, Panel6}) {
        p->setText(kZero);
        setFigureColour(p, false);
    }
    help->setEnabled(false);
    Fechar->setEnabled(false);
    Gauge1->setValue(0);
    D_DAT->setFocus();
}

// Goes through closeEvent, so leaving also discards what was typed.
void TT_Apura::SairClick()
{
    close();
}

void TT_Apura::BitBtn2Click()
{
    registers::OpenLookupForm(QStringLiteral("TTcco2"), QStringLiteral("H"), this);
}
